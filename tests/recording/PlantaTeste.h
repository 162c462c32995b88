#pragma once

#include "LinhaLida.h"
#include "QtPrinters.h"
#include "TestDatabase.h"

#include "errors/CatalogoErros.h"
#include "errors/LogProducaoAutomatica.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "recording/ContextoLinha.h"
#include "recording/DadosLeitura.h"
#include "recording/EtiquetaProducao.h"
#include "recording/InterpretacaoLeitura.h"
#include "recording/PipelineGravacao.h"
#include "recording/StringLeitura.h"
#include "recording/ValoresLinha.h"
#include "session/ConsultasJanela.h"

#include <gtest/gtest.h>
#include <memory>

// The demo plant with the production day fixed to the server's date, and the
// line's context as the window hands it to a reading thread.
class PlantaTeste : public ::testing::Test
{
protected:
    PlantaTeste()
    {
        // The demo's day starts at 05:00: a test run before that would pack
        // for yesterday and miss the order programmed today.
        exec("update zarvo_pcp.parametros set hora_inicio_dia = null");
    }

    static void exec(const QString &sql)
    {
        platform::Query q;
        q.setSql(sql);
        q.execSql();
    }
    static void exec(const char *sql) { exec(QString::fromUtf8(sql)); }

    // The first row of a select, keyed by upper-case column names.
    static QVariantMap linha(const QString &sql)
    {
        platform::Query q;
        q.setSql(sql);
        q.open();
        return ValoresLinha::linhaAtual(q);
    }
    static QVariantMap linha(const char *sql) { return linha(QString::fromUtf8(sql)); }
    static double numeroDe(const char *sql, const char *coluna) { return ValoresLinha::numero(linha(sql), coluna); }
    static double conta(const QString &tabelaECondicao)
    {
        return ValoresLinha::numero(linha(QStringLiteral("select count(*) n from ") + tabelaECondicao), "N");
    }
    static double conta(const char *tabelaECondicao) { return conta(QString::fromUtf8(tabelaECondicao)); }

    static ContextoLinha contexto(int idLinha)
    {
        ContextoLinha c;
        platform::Query escolhida;
        escolhida.setSql(
            QStringLiteral("select * from zarvo_pcp.linha_producao where id_linha_producao = %1").arg(idLinha));
        escolhida.open();
        c.linha = LinhaEscolhida::de(escolhida);
        c.vEsteira = c.linha ? c.linha->fornecedor_esteira_automat : QString();
        platform::Query processo;
        processo.setSql(ConsultasJanela::processo());
        processo.paramByName(QStringLiteral("ID_LINHA_PRODUCAO")).setAsInteger(idLinha);
        processo.open();
        c.processo = ProcessoLinha::de(processo);
        c.nomeEstacao = QStringLiteral("DEMO-STATION");
        c.linhaSelecionada = QString::number(idLinha);
        c.sqlParametros = ConsultasJanela::parametros();
        c.sqlLinhaProducao = ConsultasJanela::linhaProducao();
        return c;
    }

    // A reading string: product code, pre-label, class "R", line type "1",
    // the unused character, pieces, "%" and the gross weight in grams.
    static QString leitura(const QString &produto, const QString &preEtiqueta, const QString &pecas,
                           const QString &gramas)
    {
        return StringLeitura::monta({.produto = produto,
                                     .preEtiqueta = preEtiqueta,
                                     .temperatura = QStringLiteral("R"),
                                     .tipoLinha = QStringLiteral("1"),
                                     .livre = QStringLiteral("0"),
                                     .pecas = pecas,
                                     .gramas = gramas});
    }

    // A reading thread's readings as the tests drive them: the last
    // reading's cycle (made fresh for each) and what carries between them.
    struct Leituras
    {
        DadosLeitura ultima;
        EntreLeituras entre;

        QString vERRO() const { return ultima.rejeicao ? ultima.rejeicao->texto() : QString(); }
        double vIdLoteEntrada() const { return ultima.apuracao.vIdLoteEntrada; }
    };

    // One reading through a pipeline, as the reading thread runs it.
    static PipelineGravacao::Resultado processa(PipelineGravacao &pipeline, Leituras &leituras, const QString &texto,
                                                PrazoLeitura prazo = {})
    {
        leituras.ultima = {};
        leituras.ultima.leitura.FRetorno = texto;
        leituras.ultima.leitura.prazo = std::move(prazo);
        return pipeline.ProcessaLeitura(leituras.ultima, leituras.entre);
    }

    TestDatabase test{true};
};

// Records how and when the label was asked for; fails it on request.
class EtiquetaTeste : public EtiquetaProducao
{
public:
    bool MontaEtiquetaProducao(const DadosLeitura &dados, const EntreLeituras &) override
    {
        ++chamadas;
        emTransacao = platform::Database::byName(QStringLiteral("Data_Base")).inTransaction();
        caixa = dados.apuracao.numero_caixa;
        return !falha;
    }

    int chamadas = 0;
    bool emTransacao = false;
    bool falha = false;
    QString caixa;
};

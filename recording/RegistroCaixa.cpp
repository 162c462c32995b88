#include "recording/RegistroCaixa.h"

#include "platform/text/StrToFloat.h"
#include "platform/text/StrToInt.h"
#include "platform/text/Variants.h"
#include "recording/ConsultasGravacao.h"
#include "recording/ResolucaoOrdemProducao.h"
#include "recording/ValoresLinha.h"
#include "session/CommonRoutines.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcGravacao)

using namespace ValoresLinha;

RegistroCaixa::RegistroCaixa(const ContextoLinha &contexto, ResolucaoOrdemProducao &ordem, LogProducaoAutomatica &log,
                             Monitor monitora)
    : m_contexto(contexto), m_ordem(ordem), m_log(log), m_monitora(std::move(monitora))
{
    m_idLoteEntrada.setSql(QStringLiteral(" select zarvo_pcp.sq_lote_entrada.nextval id_lote_entrada from dual"));
    m_insere.setSql(ConsultasGravacao::insereLoteEntrada());
}

void RegistroCaixa::monitora(const QString &texto) const
{
    if (m_monitora)
        m_monitora(texto);
}

QString RegistroCaixa::GeraNumeroCaixa(const DadosLeitura &dados)
{
    QString codigoFabrica;
    return m_numeracao.Gera(dados.vLinhaProducao, codigoFabrica);
}

double RegistroCaixa::Grava(DadosLeitura &dados)
{
    m_idLoteEntrada.close();
    m_idLoteEntrada.open();
    dados.vIdLoteEntrada = m_idLoteEntrada.fieldByName(QStringLiteral("id_lote_entrada")).asFloat();
    m_idLoteEntrada.close();

    const QVariant producao = valor(dados.parametros, "PRODUCAO");
    dados.v_especieMovimento = platform::varToStr(
        BuscaValorCampo(QStringLiteral("ZARVO_MAT.TIPO_MOVIMENTACAO"), QStringLiteral("CODIGO_ESPECIE"),
                        QStringLiteral("CODIGO_TIPO_MOVIMENTACAO"), QString(), producao));
    monitora(QStringLiteral("Gerando Numero Caixa"));
    dados.numero_caixa = GeraNumeroCaixa(dados);
    monitora(QStringLiteral("Gerado Numero Caixa:") + dados.numero_caixa);

    const QVariantMap &produto = dados.detalhesProduto;
    platform::Query &q = m_insere;
    q.close();
    q.paramByName(QStringLiteral("id_lote_entrada")).setAsFloat(dados.vIdLoteEntrada);
    q.paramByName(QStringLiteral("numero_caixa")).setAsString(dados.numero_caixa);
    q.paramByName(QStringLiteral("data_producao")).setValue(dados.data_producao);
    q.paramByName(QStringLiteral("sequencial_produto"))
        .setAsFloat(platform::strToFloatDef(dados.FSequencialProduto, 0));
    q.paramByName(QStringLiteral("peso")).setAsFloat(dados.Peso_Gravar);
    q.paramByName(QStringLiteral("tipo_movimento")).setValue(producao);
    q.paramByName(QStringLiteral("especie_movimento")).setAsString(dados.v_especieMovimento);
    q.paramByName(QStringLiteral("data_validade")).setValue(dados.data_Validade);
    q.paramByName(QStringLiteral("quantidade")).setAsInteger(platform::strToIntDef(dados.FPecas, 0));
    q.paramByName(QStringLiteral("tipo_embalagem")).setAsString(QStringLiteral("1"));
    q.paramByName(QStringLiteral("tara_total")).setAsFloat(dados.p_tara);
    q.paramByName(QStringLiteral("reprocessamento")).setAsInteger(dados.reprocessa ? 1 : 0);
    q.paramByName(QStringLiteral("reimpressao")).setAsInteger(dados.reimpressao ? 1 : 0);
    q.paramByName(QStringLiteral("codigo_almoxarifado")).setAsFloat(dados.codigo_almoxarifado);
    q.paramByName(QStringLiteral("tara_embalagem")).setAsFloat(dados.tara_embalagem);
    q.paramByName(QStringLiteral("tara_caixa")).setAsFloat(dados.peso_embalagem_externa);
    q.paramByName(QStringLiteral("data_etiqueta")).setAsDateTime(DataHoraServidor());
    q.paramByName(QStringLiteral("id_idioma")).setAsFloat(dados.idioma != 0 ? dados.idioma : dados.idioma_padrao);
    q.paramByName(QStringLiteral("data_impressa")).setValue(dados.data_impressa);
    q.paramByName(QStringLiteral("sexo")).setAsString(dados.sexo);
    q.paramByName(QStringLiteral("origem")).setAsString(dados.Origem);
    q.paramByName(QStringLiteral("nome_terminal")).setAsString(m_contexto.nomeEstacao);
    q.paramByName(QStringLiteral("id_tabela_pcp")).setAsFloat(dados.ordemProducaoVinculada);
    q.paramByName(QStringLiteral("id_item_tabela_pcp")).setAsFloat(dados.itemOrdemProducao);
    q.paramByName(QStringLiteral("id_parametro_lote")).setAsFloat(dados.parametro_lote);
    q.paramByName(QStringLiteral("id_linha_producao")).setAsInteger(dados.vLinhaProducao);
    q.paramByName(QStringLiteral("codigo_sif")).setAsString(QString::number(dados.codigoSIF));
    q.paramByName(QStringLiteral("id_ordem_venda")).setValue(valor(produto, "ID_ORDEM_VENDA"));
    const QDateTime abate = platform::isNull(dados.data_abate) ? QDateTime() : dados.data_abate.toDateTime();
    q.paramByName(QStringLiteral("data_abate"))
        .setValue(abate.isValid() ? QVariant(abate.date().startOfDay()) : QVariant());
    q.paramByName(QStringLiteral("peso_padrao_real")).setAsFloat(dados.vPesoPadraoReal);
    q.paramByName(QStringLiteral("id_processo")).setAsFloat(dados.vIdProcesso);
    // The columns the line's box stores as fixed values; the label job's
    // own columns stay unbound (Null).
    q.paramByName(QStringLiteral("producao")).setAsInteger(1);
    q.paramByName(QStringLiteral("usuario_do_banco")).setAsInteger(1);
    q.paramByName(QStringLiteral("utiliza_processo_producao")).setAsInteger(0);
    q.paramByName(QStringLiteral("peso_recipiente")).setAsInteger(0);
    q.paramByName(QStringLiteral("qtde_vara")).setAsInteger(0);
    q.paramByName(QStringLiteral("tara_total_vara")).setAsInteger(0);
    q.execSql();

    m_ordem.VerificaQuantidadeProduzida(dados);
    return m_log.GravaSucesso(dados.registro(m_contexto.linhaSelecionada));
}

bool RegistroCaixa::Gravada(const DadosLeitura &dados)
{
    if (m_confirma.sql().isEmpty())
        m_confirma.setSql(QStringLiteral("select count(*) QUANTIDADE from zarvo_pcp.lote_entrada\n"
                                         " where id_lote_entrada = :id_lote_entrada"));
    m_confirma.close();
    m_confirma.paramByName(QStringLiteral("id_lote_entrada")).setAsFloat(dados.vIdLoteEntrada);
    m_confirma.open();
    const bool gravada = m_confirma.fieldByName(QStringLiteral("QUANTIDADE")).asInteger() > 0;
    m_confirma.close();
    return gravada;
}

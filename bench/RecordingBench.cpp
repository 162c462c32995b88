// How many boxes a line records per second through the recording pipeline,
// and the time of one box (p50, p99), on SQLite and on PostgreSQL. The floor
// beside it replays a recorded box's own statements with their values bound
// directly: what the database alone costs per box.
//
//   build-release/bin/recording_bench [N]     (default 1000 boxes per run)
//
// "labelled" is the pipeline with the line's box label: a label job per box
// printing the demo's ZPL layout to a network printer on the loopback; the
// difference to "pipeline" is what the label step adds per box.
//
// PostgreSQL runs when QUORVANT_BENCH_PG names a server's maintenance
// database (postgresql://user@host/postgres); it creates qv_bench_recording.
#include "SinkLoopback.h"

#include "errors/LogProducaoAutomatica.h"
#include "labels/EtiquetaProducaoLinha.h"
#include "platform/ConnectionUri.h"
#include "platform/Database.h"
#include "platform/Query.h"
#include "platform/SchemaInstaller.h"
#include "platform/Transaction.h"
#include "recording/ConsultasGravacao.h"
#include "recording/InterpretacaoLeitura.h"
#include "recording/PipelineGravacao.h"
#include "recording/ValoresLinha.h"
#include "session/CommonRoutines.h"
#include "session/ConsultasJanela.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace platform;

namespace {

const qint64 PRIMEIRA = 1100000000;
// Pre-labels per run: the pipeline, the labelled pipeline, the replay.
const int RODADAS = 3;

void exec(const QString &sql)
{
    Query q;
    q.setSql(sql);
    q.execSql();
}

// The demo plant with n fresh pre-labels of product 100101 on line 10.
std::unique_ptr<Database> planta(const ConnectionUri &uri, int n)
{
    SchemaInstaller::Options options;
    options.demo = true;
    options.force = true;
    SchemaInstaller::install(uri, options);
    auto db = std::make_unique<Database>(QStringLiteral("Data_Base"));
    db->setParams({QStringLiteral("SERVER NAME=") + uri.toString()});
    exec(QStringLiteral("update zarvo_pcp.parametros set hora_inicio_dia = null"));
    exec(QStringLiteral("update zarvo_pcp.item_tabela_pcp set quantidade_produzir = 1000000000"));
    Transaction t(*db);
    Query q;
    q.setSql(QStringLiteral("insert into zarvo_pcp.pre_etiqueta (id_pre_etiqueta, id_linha_producao, "
                            "sequencial_produto, amostra) values (:id, 10, 1001, 'N')"));
    for (int i = 0; i < RODADAS * n; ++i) {
        q.paramByName(QStringLiteral("id")).setAsInteger(PRIMEIRA + i);
        q.execSql();
    }
    t.commit();
    return db;
}

ContextoLinha contexto()
{
    ContextoLinha c;
    Query linha;
    linha.setSql(QStringLiteral("select * from zarvo_pcp.linha_producao where id_linha_producao = 10"));
    linha.open();
    c.linha = ValoresLinha::linhaAtual(linha);
    Query processo;
    processo.setSql(ConsultasJanela::processo());
    processo.paramByName(QStringLiteral("ID_LINHA_PRODUCAO")).setAsInteger(10);
    processo.open();
    c.processo = ValoresLinha::linhaAtual(processo);
    c.vEsteira = QStringLiteral("Torfresma");
    c.nomeEstacao = QStringLiteral("BENCH");
    c.linhaSelecionada = QStringLiteral("10");
    c.sqlParametros = ConsultasJanela::parametros();
    c.sqlLinhaProducao = ConsultasJanela::linhaProducao();
    return c;
}

// The statements a recorded box of line 10 runs, in order, with the values
// the pipeline binds; no decisions between them.
class ReplayCaixa
{
public:
    ReplayCaixa()
    {
        add(ConsultasGravacao::bloqueiaPreEtiqueta());
        add(QStringLiteral(" select id_lote_entrada from zarvo_pcp.producao_automatica\n  where id_pre_etiqueta = "
                           ":id_pre_etiqueta\n  and id_lote_entrada is not null"));
        add(ConsultasGravacao::preEtiquetaLinha());
        add(ConsultasJanela::linhaProducao(), {{"id_linha_producao", 10}});
        add(ConsultasGravacao::sifEmpresa(), {{"codigo_empresa", 1}});
        add(ConsultasJanela::parametros(), {{"codigo_empresa", 1}});
        add(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
        add(ConsultasGravacao::ordemProducaoDefault(), {{"codigo_empresa", 1},
                                                        {"codigo_produto", QStringLiteral("100101")},
                                                        {"id_linha_producao", 10},
                                                        {"id_processo", 2},
                                                        {"data", QDate::currentDate().startOfDay()}});
        add(ConsultasGravacao::prioridadeOP(),
            {{"codigo_produto", QStringLiteral("100101")}, {"id_linha_producao", 10}, {"id_processo", 2}});
        add(QStringLiteral("DELETE ZARVO.CLAUSULA_IN WHERE CHAVE = :Chave"), {{"Chave", 9}}, false);
        add(QStringLiteral("INSERT INTO ZARVO.CLAUSULA_IN ( CHAVE, NUMERO ) VALUES (:Chave, :Valor)"),
            {{"Chave", 9}, {"Valor", 500}}, false);
        add(ConsultasGravacao::ordemProducao(),
            {{"codigo_produto", QStringLiteral("100101")}, {"id_linha_producao", 10}});
        add(QStringLiteral("DELETE ZARVO.CLAUSULA_IN WHERE CHAVE = :Chave"), {{"Chave", 9}}, false);
        add(ConsultasGravacao::detalhesProduto(), {{"ordem_producao", 500},
                                                   {"id_item_tabela_pcp", 5001},
                                                   {"codigo_produto", QStringLiteral("100101")},
                                                   {"origem", QStringLiteral("P")}});
        add(ConsultasGravacao::situacaoItem(), {{"id_item_tabela_pcp", 5001}});
        add(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
        add(ConsultasGravacao::tara(),
            {{"p_qtd_pc", 12}, {"codigo_produto", QStringLiteral("100101")}, {"ID_ITEM_TABELA_PCP", 5001}});
        add(ConsultasGravacao::controlePecaDestino(), {{"id_ordem_venda", QVariant()}});
        add(ConsultasGravacao::destinoOP(), {{"id_tabela_pcp", 500}, {"sequencial_produto", 1001}});
        add(QStringLiteral(" select zarvo_pcp.sq_lote_entrada.nextval id_lote_entrada from dual"));
        add(QStringLiteral(
                "SELECT CODIGO_ESPECIE FROM ZARVO_MAT.TIPO_MOVIMENTACAO WHERE CODIGO_TIPO_MOVIMENTACAO = :1"),
            {{"1", QStringLiteral("10")}});
        add(ConsultasGravacao::codigoFabrica(), {{"id_linha_producao", 10}});
        add(QStringLiteral("SELECT CODIGO_EMPRESA FROM ZARVO_PCP.LINHA_PRODUCAO WHERE ID_LINHA_PRODUCAO = :1"),
            {{"1", QStringLiteral("10")}});
        add(ConsultasGravacao::numeracaoEtiqueta(), {{"codigo_empresa", 1}});
        add(QStringLiteral("SELECT ZARVO_PCP.SQ_NUMERO_CAIXA.NEXTVAL SEQUENCIAL FROM DUAL"));
        add(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
        m_insereCaixa = add(ConsultasGravacao::insereLoteEntrada(), {}, false);
        add(ConsultasGravacao::bloqueiaItem(), {{"id_item_tabela_pcp", 5001}});
        add(ConsultasGravacao::quantidadeProduzida(),
            {{"id_item_tabela_pcp", 5001}, {"codigo_produto", QStringLiteral("100101")}});
        add(QStringLiteral("select zarvo_pcp.sq_producao_automatica.nextval id_producao_automatica from dual"));
        m_insereLog = add(LogProducaoAutomatica::insertSql(), {}, false);
    }

    void grava(qint64 preEtiqueta, qint64 id)
    {
        Transaction t(Database::byName(QStringLiteral("Data_Base")));
        for (Passo &p : m_passos) {
            if (Param *pe = p.q->findParam(QStringLiteral("id_pre_etiqueta")))
                pe->setAsFloat(double(preEtiqueta));
            if (p.q.get() == m_insereCaixa) {
                preencheCaixa(*p.q, id);
            } else if (p.q.get() == m_insereLog) {
                p.q->paramByName(QStringLiteral("id_producao_automatica")).setAsFloat(double(id + 1000000));
                p.q->paramByName(QStringLiteral("id_lote_entrada")).setAsFloat(double(id));
                p.q->paramByName(QStringLiteral("mensagem_erro")).setAsString(QStringLiteral("Gerado Lote Entrada"));
            }
            if (p.abre) {
                p.q->close();
                p.q->open();
                p.q->close();
            } else {
                p.q->execSql();
            }
        }
        t.commit();
    }

private:
    struct Passo
    {
        std::unique_ptr<Query> q;
        bool abre;
    };

    Query *add(const QString &sql, std::initializer_list<std::pair<const char *, QVariant>> valores = {},
               bool abre = true)
    {
        auto q = std::make_unique<Query>();
        q->setSql(sql);
        for (const auto &[nome, valor] : valores)
            q->paramByName(QString::fromLatin1(nome)).setValue(valor);
        Query *p = q.get();
        m_passos.push_back({std::move(q), abre});
        return p;
    }

    static void preencheCaixa(Query &q, qint64 id)
    {
        const QDateTime agora = QDateTime::currentDateTime();
        const std::pair<const char *, QVariant> valores[] = {
            {"id_lote_entrada", double(id)},
            {"numero_caixa", QStringLiteral("%1001").arg(id, 8, 10, QLatin1Char('0'))},
            {"data_producao", agora.date().startOfDay()},
            {"sequencial_produto", 1001.0},
            {"peso", 19.96},
            {"tipo_movimento", 10},
            {"especie_movimento", QStringLiteral("PRD")},
            {"data_validade", agora.addDays(60)},
            {"quantidade", 12},
            {"tipo_embalagem", QStringLiteral("1")},
            {"tara_total", 0.8},
            {"reprocessamento", 0},
            {"reimpressao", 0},
            {"codigo_almoxarifado", 31.0},
            {"tara_embalagem", 0.8},
            {"tara_caixa", 0.8},
            {"data_etiqueta", agora},
            {"id_idioma", 1.0},
            {"data_impressa", agora.date().startOfDay()},
            {"origem", QStringLiteral("P")},
            {"nome_terminal", QStringLiteral("BENCH")},
            {"id_tabela_pcp", 500.0},
            {"id_item_tabela_pcp", 5001.0},
            {"id_parametro_lote", 1.0},
            {"id_linha_producao", 10},
            {"codigo_sif", QStringLiteral("1234")},
            {"data_abate", agora.date().startOfDay()},
            {"peso_padrao_real", 0.0},
            {"id_processo", 2.0}};
        for (const auto &[nome, valor] : valores)
            q.paramByName(QString::fromLatin1(nome)).setValue(valor);
    }

    std::vector<Passo> m_passos;
    Query *m_insereCaixa = nullptr;
    Query *m_insereLog = nullptr;
};

void mede(const char *backend, const char *modo, int n, const std::function<void(int)> &caixa)
{
    std::vector<double> ms;
    ms.reserve(size_t(n));
    QElapsedTimer total;
    total.start();
    for (int i = 0; i < n; ++i) {
        QElapsedTimer t;
        t.start();
        caixa(i);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    const double segundos = double(total.nsecsElapsed()) / 1e9;
    std::sort(ms.begin(), ms.end());
    const auto percentil = [&](double p) { return ms[std::min(ms.size() - 1, size_t(p * double(ms.size())))]; };
    std::printf("%-10s %-9s %6d boxes %8.1f boxes/s   p50 %7.3f ms   p99 %7.3f ms\n", backend, modo, n,
                double(n) / segundos, percentil(0.50), percentil(0.99));
    std::fflush(stdout);
}

void roda(const char *backend, const ConnectionUri &uri, int n)
{
    const auto db = planta(uri, n);
    const ContextoLinha c = contexto();
    PipelineGravacao pipeline(c, {});
    DadosLeitura dados;
    mede(backend, "pipeline", n, [&](int i) {
        dados.LimpaDadosLeitura();
        dados.FRetorno = InterpretacaoLeitura::CompletaZeros(QStringLiteral("100101"), 9) +
                         QString::number(PRIMEIRA + i) + QStringLiteral("R1012%20760g");
        if (!pipeline.ProcessaLeitura(dados).gravada)
            throw std::runtime_error(dados.vERRO.toStdString());
    });
    SinkLoopback impressora;
    ContextoLinha comEtiqueta = c;
    comEtiqueta.parametrosProducao.insert(QStringLiteral("PORTA_IMPRESSORA_1"), impressora.url());
    PipelineGravacao etiquetada(comEtiqueta, {}, std::make_shared<EtiquetaProducaoLinha>(comEtiqueta, nullptr));
    mede(backend, "labelled", n, [&](int i) {
        dados.LimpaDadosLeitura();
        dados.FRetorno = InterpretacaoLeitura::CompletaZeros(QStringLiteral("100101"), 9) +
                         QString::number(PRIMEIRA + n + i) + QStringLiteral("R1012%20760g");
        if (!etiquetada.ProcessaLeitura(dados).gravada || !dados.vERRO.isEmpty())
            throw std::runtime_error(dados.vERRO.toStdString());
    });
    if (impressora.etiquetas() > n)
        throw std::runtime_error("more labels than boxes");
    ReplayCaixa replay;
    mede(backend, "raw", n, [&](int i) { replay.grava(PRIMEIRA + 2 * n + i, 10000000 + i); });
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 1000;
    try {
        QTemporaryDir pasta;
        roda("sqlite", ConnectionUri::parse(QStringLiteral("sqlite:") + pasta.filePath(QStringLiteral("bench.sqlite"))),
             n);
        const QString pg = qEnvironmentVariable("QUORVANT_BENCH_PG");
        if (pg.isEmpty())
            std::printf("postgresql skipped: QUORVANT_BENCH_PG is not set\n");
        else
            roda("postgresql", ConnectionUri::parse(pg).withDatabase(QStringLiteral("qv_bench_recording")), n);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "recording_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}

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
#include "ReplayCaixa.h"
#include "SinkLoopback.h"
#include "Tempos.h"

#include "errors/LogProducaoAutomatica.h"
#include "labels/line/EtiquetaProducaoLinha.h"
#include "platform/db/ConnectionUri.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/SchemaInstaller.h"
#include "platform/db/Transaction.h"
#include "recording/ConsultasGravacao.h"
#include "recording/PipelineGravacao.h"
#include "recording/StringLeitura.h"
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

// The reading of pre-label preEtiqueta: product 100101, 12 pieces, 20.760 kg.
QString leituraDe(qint64 preEtiqueta)
{
    return StringLeitura::monta({.produto = QStringLiteral("100101"),
                                 .preEtiqueta = QString::number(preEtiqueta),
                                 .temperatura = QStringLiteral("R"),
                                 .tipoLinha = QStringLiteral("1"),
                                 .livre = QStringLiteral("0"),
                                 .pecas = QStringLiteral("12"),
                                 .gramas = QStringLiteral("20760")});
}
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
    c.linha = LinhaEscolhida::de(linha);
    Query processo;
    processo.setSql(ConsultasJanela::processo());
    processo.paramByName(QStringLiteral("ID_LINHA_PRODUCAO")).setAsInteger(10);
    processo.open();
    c.processo = ProcessoLinha::de(processo);
    c.vEsteira = QStringLiteral("Torfresma");
    c.nomeEstacao = QStringLiteral("BENCH");
    c.linhaSelecionada = QStringLiteral("10");
    c.sqlParametros = ConsultasJanela::parametros();
    c.sqlLinhaProducao = ConsultasJanela::linhaProducao();
    return c;
}

void mede(const char *backend, const char *modo, int n, const std::function<void(int)> &caixa)
{
    const Tempos t = Tempos::mede(n, caixa);
    std::printf("%-10s %-9s %6d boxes %8.1f boxes/s   p50 %7.3f ms   p99 %7.3f ms\n", backend, modo, n,
                double(n) / t.segundos, percentil(t.ms, 0.50), percentil(t.ms, 0.99));
    std::fflush(stdout);
}

void roda(const char *backend, const ConnectionUri &uri, int n)
{
    const auto db = planta(uri, n);
    const ContextoLinha c = contexto();
    LogProducaoAutomatica log;
    PipelineGravacao pipeline(c, log, {});
    EntreLeituras entre;
    const auto erro = [](const DadosLeitura &dados) {
        return dados.rejeicao ? dados.rejeicao->texto().toStdString() : std::string("no rejection");
    };
    mede(backend, "pipeline", n, [&](int i) {
        DadosLeitura dados;
        dados.leitura.FRetorno = leituraDe(PRIMEIRA + i);
        if (!pipeline.ProcessaLeitura(dados, entre).gravada)
            throw std::runtime_error(erro(dados));
    });
    SinkLoopback impressora;
    ContextoLinha comEtiqueta = c;
    comEtiqueta.parametrosProducao.emplace().porta_impressora_1 = impressora.url();
    PipelineGravacao etiquetada(comEtiqueta, log, {}, std::make_shared<EtiquetaProducaoLinha>(comEtiqueta, nullptr));
    mede(backend, "labelled", n, [&](int i) {
        DadosLeitura dados;
        dados.leitura.FRetorno = leituraDe(PRIMEIRA + n + i);
        if (!etiquetada.ProcessaLeitura(dados, entre).gravada || dados.rejeicao)
            throw std::runtime_error(erro(dados));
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

// How long the window's grid takes to refresh as the day's log grows: the
// reading thread asks for a refresh after every box, so this runs all shift.
//
//   build/bin/grid_refresh_bench [--database postgresql://...]   (default: a temporary SQLite file)
#include "platform/db/ConnectionUri.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/SchemaInstaller.h"
#include "platform/db/Transaction.h"
#include "production/TF_ProducaoAutomatizada.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTime>
#include <benchmark/benchmark.h>
#include <memory>

using namespace platform;

namespace {

QString databaseUri;

// Fills today's log with rows rows spread from midnight to now, as a shift
// leaves them: two in three recorded boxes of line 10, the rest rejections
// without a pre-label on line 20.
void fill(int rows)
{
    Database &db = Database::byName(QStringLiteral("Data_Base"));
    Transaction t(db);
    Query q;
    q.setSql(QStringLiteral("insert into zarvo_pcp.producao_automatica (id_producao_automatica, id_linha_producao, "
                            "id_pre_etiqueta, id_lote_entrada, data_criacao, mensagem_erro) "
                            "values (:id, :linha, :pre, :lote, trunc(sysdate) + :dia, :mensagem)"));
    const double agora = QTime::currentTime().msecsSinceStartOfDay() / 86400000.0;
    for (int i = 0; i < rows; ++i) {
        q.paramByName(QStringLiteral("dia")).setAsFloat(agora * i / rows);
        const bool caixa = i % 3 != 0;
        q.paramByName(QStringLiteral("id")).setAsInteger(1000 + i);
        q.paramByName(QStringLiteral("linha")).setAsInteger(caixa ? 10 : 20);
        if (caixa) {
            q.paramByName(QStringLiteral("pre")).setAsFloat(1000000001);
            q.paramByName(QStringLiteral("lote")).setAsInteger(1);
            q.paramByName(QStringLiteral("mensagem")).setAsString(QStringLiteral("Gerado Lote Entrada"));
        } else {
            q.paramByName(QStringLiteral("pre")).clear();
            q.paramByName(QStringLiteral("lote")).clear();
            q.paramByName(QStringLiteral("mensagem")).setAsString(QStringLiteral("ERROR_0001: sem leitura"));
        }
        q.execSql();
    }
    t.commit();
}

// A demo plant with a day's log of rows rows, registered as "Data_Base".
std::unique_ptr<Database> planta(const QTemporaryDir &folder, const QString &postgresName, int rows)
{
    const ConnectionUri uri =
        databaseUri.isEmpty()
            ? ConnectionUri::parse(QStringLiteral("sqlite:") + folder.filePath(QStringLiteral("b.sqlite")))
            : ConnectionUri::parse(databaseUri).withDatabase(postgresName);
    SchemaInstaller::Options options;
    options.demo = true;
    options.force = true;
    SchemaInstaller::install(uri, options);
    auto db = std::make_unique<Database>(QStringLiteral("Data_Base"));
    db->setParams({QStringLiteral("SERVER NAME=") + uri.toString()});
    fill(rows);
    return db;
}

void BM_GridRefresh(benchmark::State &state)
{
    QTemporaryDir folder;
    const auto db = planta(folder, QStringLiteral("qv_bench_%1").arg(state.range(0)), int(state.range(0)));

    TF_ProducaoAutomatizada janela;
    janela.FormShow();
    janela.escolheLinha(int(state.range(1))); // 0: every line
    for (auto _ : state) {
        janela.btnatualizarClick();
        benchmark::DoNotOptimize(janela.MainTable.recordCount());
    }
    state.counters["rows"] = janela.MainTable.recordCount();
}

// The refresh the reading thread asks for after each box: one new row.
void BM_GridRefreshAfterABox(benchmark::State &state)
{
    QTemporaryDir folder;
    const auto db = planta(folder, QStringLiteral("qv_bench_box_%1").arg(state.range(0)), int(state.range(0)));

    TF_ProducaoAutomatizada janela;
    janela.FormShow();
    janela.escolheLinha(0);
    janela.btnatualizarClick();
    Query q;
    q.setSql(QStringLiteral("insert into zarvo_pcp.producao_automatica (id_producao_automatica, id_linha_producao, "
                            "data_criacao, mensagem_erro) values (:id, 20, sysdate, 'ERROR_0002: x')"));
    int id = 900000;
    for (auto _ : state) {
        state.PauseTiming();
        q.paramByName(QStringLiteral("id")).setAsInteger(++id);
        q.execSql();
        state.ResumeTiming();
        janela.atualizaGrade();
    }
    state.counters["rows"] = janela.MainTable.recordCount();
}

} // namespace

BENCHMARK(BM_GridRefresh)->ArgsProduct({{1000, 10000, 30000}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridRefreshAfterABox)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "--database") == 0)
            databaseUri = QString::fromLocal8Bit(argv[i + 1]);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

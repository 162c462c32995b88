// The plant board's refresh against a full day: --lines automated lines (10)
// and --rows log rows of today (100,000) in zarvo_pcp.producao_automatica,
// nine boxes to a rejection, spread from midnight to now; each box names
// one of a few recorded boxes of the demo's order items (one of them of a
// standard-weight product), so that the board joins them as it does a real
// day's. Times
// ConsultaQuadro::quadro() (its statements read to the end, the JSON built
// from them) two ways: the first refresh of the day (--cold-runs fresh
// boards, each reading the day once) and the steady refresh (--runs refreshes
// of one board, each after --new rows logged now, which are not timed).
// Checks that the steady board ends equal to a fresh one; prints two
// markdown rows as scripts/bench gathers them. Measured, never asserted.
//
//   build-release/bin/board_bench --database URI [--lines N] [--rows N] [--runs N] [--new N] [--cold-runs N]
//
// The database (a SQLite file or a PostgreSQL database) is replaced by the
// demo plant.
#include "Tempos.h"

#include "ConsultaQuadro.h"
#include "platform/db/ConnectionUri.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/SchemaInstaller.h"
#include "platform/db/Transaction.h"
#include "platform/process/LongRunningProcess.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <cstdio>

using namespace platform;

namespace {

void exec(const QString &sql)
{
    Query q;
    q.setSql(sql);
    q.execSql();
}

// Automated lines 10, 20 (the demo's) and copies up to n.
QList<int> linhas(int n)
{
    exec(QStringLiteral("update zarvo_pcp.linha_producao set ativa = 1, utiliza_esteira_automatizada = 1"));
    Query existentes;
    existentes.setSql(QStringLiteral("select id_linha_producao from zarvo_pcp.linha_producao order by 1"));
    existentes.open();
    QList<int> ids;
    for (; !existentes.eof() && ids.size() < n; existentes.next())
        ids << int(existentes.field(0).asInteger());
    Query q;
    q.setSql(QStringLiteral("insert into zarvo_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, "
                            "ativa, utiliza_esteira_automatizada) values (:id, 1, :descricao, 1, 1)"));
    for (int id = 900; ids.size() < n; ++id) {
        q.paramByName(QStringLiteral("id")).setAsInteger(id);
        q.paramByName(QStringLiteral("descricao")).setAsString(QStringLiteral("LINHA BENCH %1").arg(id));
        q.execSql();
        ids << id;
    }
    return ids;
}

constexpr int caixasGravadas = 20;
constexpr qint64 primeiraCaixa = 9000000;

// The recorded boxes the log's boxes name: items 5001, 5002 and 5004 (the
// standard-weight product 1004, its measured net kept).
void caixas()
{
    Query q;
    q.setSql(QStringLiteral(
        "insert into zarvo_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, quantidade, "
        "producao, id_item_tabela_pcp, peso_padrao_real) values (:id, :numero, :produto, :peso, 1, 1, :item, :real)"));
    const struct
    {
        qint64 item;
        qint64 produto;
    } itens[] = {{5001, 1001}, {5002, 1002}, {5004, 1004}};
    for (int i = 0; i < caixasGravadas; ++i) {
        const auto &item = itens[i % 3];
        q.paramByName(QStringLiteral("id")).setAsInteger(primeiraCaixa + i);
        q.paramByName(QStringLiteral("numero")).setAsString(QStringLiteral("BENCH%1").arg(i));
        q.paramByName(QStringLiteral("produto")).setAsInteger(item.produto);
        q.paramByName(QStringLiteral("peso")).setAsFloat(item.produto == 1004 ? 18.0 : 20.0 + i * 0.01);
        q.paramByName(QStringLiteral("item")).setAsInteger(item.item);
        if (item.produto == 1004)
            q.paramByName(QStringLiteral("real")).setAsFloat(18.0 + i * 0.01);
        else
            q.paramByName(QStringLiteral("real")).setValue(QVariant());
        q.execSql();
    }
}

// Rows primeiro..primeiro+n-1 of the log, spread from de to ate.
void registros(const QList<int> &ids, int primeiro, int n, const QDateTime &de, const QDateTime &ate)
{
    const QStringList rejeicoes{
        QStringLiteral("ERROR_0005: Código com etiqueta de caixa gerada (Caixa já utilizada)"),
        QStringLiteral("ERROR_0014: Linha de produção não está ativa ou não pertence a linha automática"),
        QStringLiteral("ERROR_0002: Peso fora da faixa"),
    };
    const qint64 periodo = de.msecsTo(ate);
    Transaction t(Database::byName(QStringLiteral("Data_Base")));
    Query q;
    q.setSql(QStringLiteral(
        "insert into zarvo_pcp.producao_automatica (id_producao_automatica, id_linha_producao, "
        "data_criacao, mensagem_erro, id_lote_entrada, origem_automatica) values (:id, :linha, :data, :mensagem, "
        ":lote, 1)"));
    for (int i = primeiro; i < primeiro + n; ++i) {
        q.paramByName(QStringLiteral("id")).setAsInteger(10000000 + i);
        q.paramByName(QStringLiteral("linha")).setAsInteger(ids[i % ids.size()]);
        q.paramByName(QStringLiteral("data")).setAsDateTime(de.addMSecs(periodo * (i - primeiro) / n));
        const bool caixa = i % 10 != 9;
        q.paramByName(QStringLiteral("mensagem"))
            .setAsString(caixa ? QStringLiteral("Gerado Lote Entrada") : rejeicoes[(i / 10) % rejeicoes.size()]);
        if (caixa)
            q.paramByName(QStringLiteral("lote")).setAsInteger(primeiraCaixa + i % caixasGravadas);
        else
            q.paramByName(QStringLiteral("lote")).setValue(QVariant());
        q.execSql();
    }
    t.commit();
}

qint64 caixasMostradas(const QJsonObject &quadro)
{
    qint64 caixas = 0;
    for (const QJsonValue l : quadro.value(QStringLiteral("linhas")).toArray())
        caixas += qint64(l.toObject().value(QStringLiteral("caixasHoje")).toDouble());
    return caixas;
}

// One board kept and refreshed nVezes times, each after nNovos rows logged
// since the last (the day holds registrados rows before); agora ends at the
// last refresh's time.
struct Estavel
{
    std::vector<double> ms; // each refresh
    int registrados = 0;    // the day's rows at the end
    QJsonObject ultimo;     // the last board
};

Estavel refrescaEstavel(const QList<int> &ids, int registrados, int nVezes, int nNovos, QDateTime &agora)
{
    ConsultaQuadro consulta;
    consulta.quadro(agora);
    Estavel estavel;
    estavel.ms.reserve(size_t(nVezes));
    for (int i = 0; i < nVezes; ++i) {
        const QDateTime antes = agora;
        agora = QDateTime::currentDateTime();
        registros(ids, registrados, nNovos, antes, agora);
        registrados += nNovos;
        QElapsedTimer um;
        um.start();
        estavel.ultimo = consulta.quadro(agora);
        estavel.ms.push_back(double(um.nsecsElapsed()) / 1e6);
    }
    estavel.registrados = registrados;
    return estavel;
}

} // namespace

int main(int argc, char **argv)
{
    // As quorvant-board runs.
    platform::prepareForLongRun();
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("The database (replaced)."),
                                      QStringLiteral("URI"));
    const QCommandLineOption lines(QStringLiteral("lines"), QStringLiteral("Automated lines (10)."),
                                   QStringLiteral("N"), QStringLiteral("10"));
    const QCommandLineOption rows(QStringLiteral("rows"), QStringLiteral("Log rows of the day (100000)."),
                                  QStringLiteral("N"), QStringLiteral("100000"));
    const QCommandLineOption runs(QStringLiteral("runs"), QStringLiteral("Steady refreshes timed (50)."),
                                  QStringLiteral("N"), QStringLiteral("50"));
    const QCommandLineOption novos(QStringLiteral("new"),
                                   QStringLiteral("Rows logged before each steady refresh (20)."), QStringLiteral("N"),
                                   QStringLiteral("20"));
    const QCommandLineOption frios(QStringLiteral("cold-runs"), QStringLiteral("First refreshes timed (5)."),
                                   QStringLiteral("N"), QStringLiteral("5"));
    parser.addOptions({database, lines, rows, runs, novos, frios});
    parser.process(app);
    const int nLinhas = parser.value(lines).toInt();
    const int nRegistros = parser.value(rows).toInt();
    const int nVezes = parser.value(runs).toInt();
    const int nNovos = parser.value(novos).toInt();
    const int nFrios = parser.value(frios).toInt();
    if (!parser.isSet(database) || nLinhas < 1 || nRegistros < 1 || nVezes < 1 || nNovos < 0 || nFrios < 1) {
        std::fprintf(stderr, "board_bench: --database URI is needed; --lines, --rows, --runs, --cold-runs ≥ 1, "
                             "--new ≥ 0\n");
        return 2;
    }
    try {
        const ConnectionUri uri = ConnectionUri::parse(parser.value(database));
        const QString nome =
            uri.backend() == Dialect::Backend::Sqlite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL");
        SchemaInstaller::Options options;
        options.demo = true;
        options.force = true;
        SchemaInstaller::install(uri, options);
        Database db(QStringLiteral("Data_Base"));
        db.setParams({QStringLiteral("SERVER NAME=") + uri.toString()});
        std::fprintf(stderr, "board_bench %s: %d lines, %d rows\n", qPrintable(nome), nLinhas, nRegistros);
        exec(QStringLiteral("delete from zarvo_pcp.producao_automatica"));
        QDateTime agora = QDateTime::currentDateTime();
        const QList<int> ids = linhas(nLinhas);
        caixas();
        registros(ids, 0, nRegistros, agora.date().startOfDay(), agora);
        exec(QStringLiteral("analyze"));

        // Warm-up, then fresh boards: each reads the day once.
        ConsultaQuadro().quadro(agora);
        const Tempos frio = Tempos::mede(nFrios, [&](int) { ConsultaQuadro().quadro(agora); });

        const Estavel estavel = refrescaEstavel(ids, nRegistros, nVezes, nNovos, agora);
        const int registrados = estavel.registrados;
        const QJsonObject &ultimo = estavel.ultimo;
        if (ultimo != ConsultaQuadro().quadro(agora)) {
            std::fprintf(stderr, "board_bench: the steady board differs from a fresh one\n");
            return 1;
        }
        const double p50 = percentil(estavel.ms, 0.5);
        const double p99 = percentil(estavel.ms, 0.99);
        std::printf(
            "| P8 board, first refresh | %s | p50 %.2f ms, p99 %.2f ms the day's rows read once (%d lines, %d rows "
            "of the day) | none | |\n",
            qPrintable(nome), percentil(frio.ms, 0.5), percentil(frio.ms, 0.99), nLinhas, nRegistros);
        std::printf("| P8 board | %s | p50 %.2f ms, p99 %.2f ms a steady refresh after %d new rows (%d lines, %d rows "
                    "of the day, %lld boxes shown) | < 50 ms | %s |\n",
                    qPrintable(nome), p50, p99, nNovos, nLinhas, registrados,
                    static_cast<long long>(caixasMostradas(ultimo)), p99 < 50 ? "met" : "**missed**");
    } catch (const std::exception &e) {
        std::fprintf(stderr, "board_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}

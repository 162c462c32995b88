/*
 * Checks that the counters a production line publishes over HTTP and the figures a plant board
 * shows agree with the rows of the production log. Rows come from the insert helpers or from a
 * simulator process. They are then read back either in process, through the counter and board
 * classes, or from child programs over loopback HTTP, and compared with hand-counted totals or a
 * separate SQL count. Tests that use the database build their TestDatabase first, because the
 * helpers' queries rely on it, and most fix one "now" from which row times and expected times are
 * derived. Tests whose rows must fall within one day skip themselves near midnight.
 */
#include "ProgramasTeste.h"
#include "QtPrinters.h"
#include "TestDatabase.h"
#include "UnexpectedMessages.h"

#include "ConsultaQuadro.h"
#include "LinhaQuadro.h"
#include "ServidorMetricas.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "production/ContadoresLinha.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Goes into the screenshot file names, so a run on one backend does not overwrite the pictures of
// a run on the other.
QString backendName()
{
    return TestDatabase::backend() == platform::Dialect::Backend::Sqlite ? QStringLiteral("sqlite")
                                                                         : QStringLiteral("postgresql");
}

// Reads the process's output until the pattern matches (bounded wait);
// returns the first capture.
QString readUntil(QProcess &p, QString &output, const QRegularExpression &re, int timeoutMs = 20000)
{
    // The output buffer belongs to the caller and keeps growing across calls. The pattern is tried
    // on everything read so far, so a text that arrived during an earlier call matches at once,
    // without waiting.
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        // A pattern without a capture group, or with an empty one, gives the whole match instead.
        // That leaves an empty result to mean that the text did not come.
        if (const auto m = re.match(output); m.hasMatch())
            return m.captured(1).isEmpty() ? m.captured(0) : m.captured(1);
        // Checked after the match, so text appended on the previous pass is still looked at before
        // giving up on a timeout or an ended process.
        if (timer.elapsed() > timeoutMs || p.state() == QProcess::NotRunning)
            return {};
        // Waits in slices of 100 ms, so the time limit and the process state above are looked at
        // again even when the program prints nothing.
        p.waitForReadyRead(100);
        output += QString::fromUtf8(p.readAllStandardOutput());
    }
}

// Starts the demo's line 10 with its metrics on a free loopback port;
// returns that port (0 when it never said).
quint16 iniciaComMetricas(QProcess &line, const TestDatabase &test, QString &output)
{
    // Port 0 lets the system pick a free port, which keeps test runs from colliding. The number is
    // known only from the line the program prints.
    line.start(tool("quorvant-line"),
               {QStringLiteral("--database"), test.uri().toString(), QStringLiteral("--line"), QStringLiteral("10"),
                QStringLiteral("--station"), QStringLiteral("DEMO-ESTEIRA"), QStringLiteral("--metrics"),
                QStringLiteral("0")});
    // On a timeout or an early exit readUntil returns an empty string, and toUShort turns that
    // into the 0 that callers assert against.
    return readUntil(line, output, QRegularExpression(QStringLiteral("metrics: http://127\\.0\\.0\\.1:(\\d+)/metrics")))
        .toUShort();
}

// One plain HTTP/1.0 GET on the loopback: status code and body.
std::pair<int, QByteArray> get(quint16 porta, const QByteArray &caminho, const QByteArray &extra = {})
{
    // Uses blocking socket calls and runs no event loop in the calling thread, so it can be called
    // from a plain test body.
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, porta);
    // Status 0 is no HTTP status, so a refused connection fails a caller's comparison with 200 or
    // 503 instead of passing for an answer.
    if (!s.waitForConnected(5000))
        return {0, {}};
    // The blank line that ends the request follows extra directly, so extra must be whole header
    // lines, each with its own CRLF, as in "Accept: ...\r\n".
    s.write("GET " + caminho + " HTTP/1.0\r\nHost: localhost\r\n" + extra + "\r\n");
    QByteArray resposta;
    QElapsedTimer t;
    t.start();
    // Three things end the wait: the server closing the connection, the body reaching its
    // announced length, or 10 seconds going by.
    while (s.state() == QAbstractSocket::ConnectedState && t.elapsed() < 10000) {
        s.waitForReadyRead(200);
        resposta += s.readAll();
        // The header ends at this blank line, so the body starts 4 bytes further on. Until it has
        // arrived, Content-Length is not looked for.
        if (const qsizetype fim = resposta.indexOf("\r\n\r\n"); fim > 0) {
            const auto m =
                QRegularExpression(QStringLiteral("Content-Length: *(\\d+)"), QRegularExpression::CaseInsensitiveOption)
                    .match(QString::fromLatin1(resposta.left(fim)));
            // With the header ending at byte 120 and Content-Length 50, the reply is complete at
            // 120 + 4 + 50 = 174 bytes. Stopping there spares the wait for a server that keeps the
            // connection open.
            if (m.hasMatch() && resposta.size() >= fim + 4 + m.captured(1).toLongLong())
                break;
        }
    }
    // Picks up bytes that were still buffered when the socket left the connected state and the
    // loop ended.
    resposta += s.readAll();
    // "HTTP/1.0 " is 9 characters long, so the three digits of the status start at index 9. An
    // empty or cut reply converts to 0.
    const int status = resposta.mid(9, 3).toInt();
    const qsizetype fim = resposta.indexOf("\r\n\r\n");
    return {status, fim < 0 ? QByteArray() : resposta.mid(fim + 4)};
}

// The page at url in headless Chromium: its text after the scripts ran,
// and a screenshot of the window's size in png. Bounded waits.
struct Chromium
{
    // Empty when the browser is not installed. Callers test this before using dom() or foto(), and
    // skip the browser part of their test.
    QString programa = QStandardPaths::findExecutable(QStringLiteral("chromium"));

    QStringList comuns() const
    {
        // The profile directory carries this process's id, so test programs running side by side
        // do not share one. Within a process dom() and foto() use the same profile one after the
        // other, each waiting for its browser to finish. The virtual time budget gives the page's
        // scripts and timers up to 4000 ms of simulated time before the page is taken.
        return {QStringLiteral("--headless=new"),
                QStringLiteral("--no-sandbox"),
                QStringLiteral("--disable-gpu"),
                QStringLiteral("--no-first-run"),
                QStringLiteral("--user-data-dir=") + QDir::tempPath() +
                    QStringLiteral("/quorvant-board-chromium-%1").arg(QCoreApplication::applicationPid()),
                QStringLiteral("--virtual-time-budget=4000")};
    }

    QString dom(const QString &url) const
    {
        QProcess p;
        p.start(programa, comuns() + QStringList{QStringLiteral("--dump-dom"), url});
        // An EXPECT, so a browser that hangs marks the test as failed but the function still
        // returns what was printed. Destroying the QProcess on return kills a browser still
        // running.
        EXPECT_TRUE(p.waitForFinished(60000));
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    void foto(const QString &url, const QString &nome, const QString &tamanho) const
    {
        // The directory is a string literal given at build time, which is why it can be joined to
        // "/" without an operator below.
        QDir().mkpath(QStringLiteral(QUORVANT_ARTIFACTS_DIR));
        const QString png = QStringLiteral(QUORVANT_ARTIFACTS_DIR "/") + nome;
        // Removes the picture of an earlier run, so the existence check at the end proves that
        // this run wrote the file.
        QFile::remove(png);
        QProcess p;
        // tamanho is the window's width and height joined by a comma, such as "1280,800", the form
        // the option takes.
        p.start(programa, comuns() + QStringList{QStringLiteral("--window-size=") + tamanho,
                                                 QStringLiteral("--screenshot=") + png, url});
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_TRUE(QFile::exists(png)) << p.readAllStandardError().toStdString();
    }
};

// quorvant-board on the test's database, on a free loopback port: the port,
// 0 when it did not say where it listens.
quint16 iniciaQuadro(QProcess &board, const TestDatabase &test, QString &output)
{
    // Same scheme as for the line's metrics: listen on port 0, then learn the real port from the
    // program's output, with 0 for a board that did not announce itself in time.
    board.start(tool("quorvant-board"),
                {QStringLiteral("--database"), test.uri().toString(), QStringLiteral("--listen"), QStringLiteral("0")});
    return readUntil(board, output, QRegularExpression(QStringLiteral("board: http://127\\.0\\.0\\.1:(\\d+)/")))
        .toUShort();
}

// Counts log rows with a query of its own, as an independent figure to hold the published counters
// against. The condition is pasted into the SQL as it stands, so it must be text written in the
// test.
qint64 contaLinhas(const QString &condicao)
{
    platform::Query q;
    q.setSql(QStringLiteral("select count(*) n from zarvo_pcp.producao_automatica where ") + condicao);
    q.open();
    return q.fieldByName(QStringLiteral("N")).asInteger();
}

// Finds a series by its full name with labels and returns the whole number after it: for the line
// quorvant_boxes_total{line="10"} 13 it gives 13. A missing series gives -1, which keeps it apart
// from one that is present with the value 0.
qint64 metrica(const QByteArray &texto, const QString &serie)
{
    // The name is escaped because the braces of the label set have a meaning of their own in a
    // regular expression.
    const auto m = QRegularExpression(QRegularExpression::escape(serie) + QStringLiteral(" (\\d+)"))
                       .match(QString::fromUtf8(texto));
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

// Writes a log row as the line would, at the given time.
void insereLog(qint64 id, int linha, const QString &mensagem, const QDateTime &quando, qint64 lote = 0,
               const QString &leitura = QStringLiteral("x"))
{
    platform::Query q;
    q.setSql(QStringLiteral(
        "insert into zarvo_pcp.producao_automatica (id_producao_automatica, id_linha_producao, id_lote_entrada,\n"
        " data_criacao, usuario_criacao, string_plc, mensagem_erro, origem_automatica)\n"
        " values (:id, :linha, :lote, :quando, 'QUORVANT', :leitura, :mensagem, 1)"));
    q.paramByName(QStringLiteral("id")).setAsInteger(id);
    q.paramByName(QStringLiteral("linha")).setAsInteger(linha);
    // A lot of 0 is stored as NULL. That is how the rejection and device rows of these tests are
    // written, since they belong to no box.
    if (lote > 0)
        q.paramByName(QStringLiteral("lote")).setAsInteger(lote);
    else
        q.paramByName(QStringLiteral("lote")).setValue(QVariant());
    q.paramByName(QStringLiteral("quando")).setAsDateTime(quando);
    // Bound as a parameter, so a message holding quotes or pieces of SQL is stored as plain text.
    q.paramByName(QStringLiteral("mensagem")).setAsString(mensagem);
    q.paramByName(QStringLiteral("leitura")).setAsString(leitura);
    q.execSql();
}

// A recorded box of an order item as the line leaves it: the box (whose
// triggers keep the item's totals) and its log row with its reading.
void insereCaixa(qint64 id, int linha, qint64 item, qint64 produto, double peso, const QDateTime &quando,
                 double pesoReal = 0, double tara = 0, const QString &leitura = QStringLiteral("x"))
{
    // The box is written first and its log row last. Callers pass a fresh id for each box, usually
    // by advancing one counter that also numbers the plain log rows.
    platform::Query q;
    q.setSql(QStringLiteral(
        "insert into zarvo_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, quantidade,\n"
        " producao, id_item_tabela_pcp, id_linha_producao, peso_padrao_real, tara_total, data_producao)\n"
        " values (:id, :numero, :produto, :peso, 1, 1, :item, :linha, :real, :tara, :quando)"));
    q.paramByName(QStringLiteral("id")).setAsInteger(id);
    q.paramByName(QStringLiteral("numero")).setAsString(QStringLiteral("B%1").arg(id));
    q.paramByName(QStringLiteral("produto")).setAsInteger(produto);
    q.paramByName(QStringLiteral("peso")).setAsFloat(peso);
    q.paramByName(QStringLiteral("item")).setAsInteger(item);
    q.paramByName(QStringLiteral("linha")).setAsInteger(linha);
    // No measured weight is stored as NULL rather than 0, so it cannot be taken for a box that
    // weighed nothing.
    if (pesoReal > 0)
        q.paramByName(QStringLiteral("real")).setAsFloat(pesoReal);
    else
        q.paramByName(QStringLiteral("real")).setValue(QVariant());
    q.paramByName(QStringLiteral("tara")).setAsFloat(tara);
    q.paramByName(QStringLiteral("quando")).setAsDateTime(quando);
    q.execSql();
    // The box's id serves both as the id of the log row and as the lot it points to, so an id must
    // be free in both tables.
    insereLog(id, linha, QStringLiteral("Gerado Lote Entrada"), quando, id, leitura);
}

// A day of two lines: 10 produces now with rejections, 20 stopped producing
// 30 minutes ago; a row of yesterday and one of a line not automated do not
// count.
void diaDeDuasLinhas(const QDateTime &agora)
{
    // Ids run upward from 900001 to 900024. Tests that add rows later choose theirs around this
    // range, for instance 899999 for a row numbered below the ones here.
    qint64 id = 900000;
    const QDateTime base = agora.addSecs(-40 * 60) < agora.date().startOfDay() ? agora : agora.addSecs(-40 * 60);
    // Twelve boxes 20 s apart, the oldest 220 s before now, so they all fall within the last hour.
    for (int i = 0; i < 12; ++i)
        insereLog(++id, 10, QStringLiteral("Gerado Lote Entrada"), agora.addSecs(-i * 20), 5000 + i);
    // Five of code 0005, two of 0009 and one of 0019 make 8 rejections. The differing counts give
    // the ranking of main rejections one possible order.
    for (int i = 0; i < 5; ++i)
        insereLog(++id, 10, QStringLiteral("ERROR_0005: Código com etiqueta de caixa gerada (Caixa já utilizada)"),
                  agora.addSecs(-i * 30));
    // Two rows put this code second in the ranking, between the five of 0005 and the one of 0019.
    for (int i = 0; i < 2; ++i)
        insereLog(++id, 10, QStringLiteral("ERROR_0009: Peso acima do permitido"), agora.addSecs(-i * 40));
    // The text after the code holds a quote and SQL words. The row must still be stored whole and
    // counted under 0019.
    insereLog(++id, 10,
              QStringLiteral("ERROR_0019: Layout de etiqueta com diferença no tamanho de caracteres "
                             "permitidos.: 123'; drop table x;--"),
              agora.addSecs(-5));
    for (int i = 0; i < 3; ++i)
        insereLog(++id, 20, QStringLiteral("Gerado Lote Entrada"), base.addSecs(-i * 10), 6000 + i);
    // Its id follows on from the rows of today, so the date is what must keep it out of the
    // counts.
    insereLog(++id, 10, QStringLiteral("Gerado Lote Entrada"), agora.addDays(-1), 7000);
}

} // namespace

// The line's counters and the endpoint's texts, in process.
TEST(LineMetrics, CountersRebuiltFromTheDayAndExposedByName)
{
    TestDatabase test(true);
    const QDateTime agora = QDateTime::currentDateTime();
    // The oldest rows of the day lie a little over 40 minutes back, so from 00:45 on they are
    // still dated today.
    if (agora.time() < QTime(0, 45))
        GTEST_SKIP() << "too close to midnight for rows of the day";
    diaDeDuasLinhas(agora);
    // The number of lost messages exists only inside this text. Rebuilding must read the 17 back
    // out of it.
    insereLog(990001, 10, QStringLiteral("Fila de leituras cheia: 17 mensagens do equipamento descartadas"), agora);

    auto contadores = std::make_shared<ContadoresLinha>();
    // Nothing was counted live before this call, so the figures checked next come from the log
    // rows alone, as after a restart of the line.
    contadores->reconstroi(QStringLiteral("10"), agora.date());
    ContadoresLinha::Foto f = contadores->foto();
    // Leaves out lot 7000, the row of yesterday, and the ids up to 900000. The fixed 12 checked
    // next keeps two equal but wrong counts from passing.
    EXPECT_EQ(f.caixas, contaLinhas(QStringLiteral("id_linha_producao = 10 and mensagem_erro = 'Gerado Lote Entrada' "
                                                   "and id_producao_automatica > 900000 and id_lote_entrada <> 7000")));
    EXPECT_EQ(f.caixas, 12);
    EXPECT_EQ(f.rejeicoes.value(QStringLiteral("0005")), 5);
    EXPECT_EQ(f.rejeicoes.value(QStringLiteral("0009")), 2);
    EXPECT_EQ(f.rejeicoes.value(QStringLiteral("0019")), 1);
    EXPECT_EQ(f.leiturasDescartadas, 17);
    // Twelve boxes in the last 60 minutes make 0.2 boxes a minute.
    EXPECT_DOUBLE_EQ(f.caixasMinuto60, 12.0 / 60.0);
    // The ranking starts with the highest count, here 0005 with five.
    EXPECT_EQ(f.principaisRejeicoes(3).front(), (std::pair<QString, qint64>{QStringLiteral("0005"), 5}));

    // A box whose label failed counts the box and the label failure row.
    contadores->registraDesfecho(DesfechoLeitura::Sucesso,
                                 QStringLiteral("ERROR_9992: Erro na impressão da etiqueta testeira"), 0.003);
    // The same code as a rejection adds a second 9992 row but no box. Together with the call
    // before it, the totals become 12 + 1 = 13 boxes, two rows of 9992 and one label failure.
    contadores->registraDesfecho(DesfechoLeitura::Rejeicao,
                                 QStringLiteral("ERROR_9992: Erro na impressão da etiqueta testeira"), 0.004);
    // Two seconds is far above the first two durations, so the buckets checked below can tell them
    // apart.
    contadores->registraDesfecho(DesfechoLeitura::Rejeicao,
                                 QStringLiteral("ERROR_0002: Não leitura de peso na balança"), 2.0);
    contadores->setEstadoDispositivo(QStringLiteral("esteira"), true);
    f = contadores->foto();
    EXPECT_EQ(f.caixas, 13);
    EXPECT_EQ(f.falhasEtiqueta, 1);
    EXPECT_EQ(f.rejeicoes.value(QStringLiteral("9992")), 2);

    // False asks for the plain Prometheus text, true for OpenMetrics. The second must end in "#
    // EOF" and declares a counter without its _total suffix; the first must not carry that end
    // mark.
    const QByteArray prom = ServidorMetricas::texto(*contadores, false);
    EXPECT_EQ(metrica(prom, QStringLiteral("quorvant_boxes_total{line=\"10\"}")), 13);
    EXPECT_EQ(metrica(prom, QStringLiteral("quorvant_rejections_total{line=\"10\",code=\"0005\"}")), 5);
    EXPECT_EQ(metrica(prom, QStringLiteral("quorvant_readings_dropped_total{line=\"10\"}")), 17);
    EXPECT_EQ(metrica(prom, QStringLiteral("quorvant_label_failures_total{line=\"10\"}")), 1);
    EXPECT_EQ(metrica(prom, QStringLiteral("quorvant_device_up{line=\"10\",device=\"esteira\"}")), 1);
    // Buckets are cumulative: 0.003 s and 0.004 s fit under 0.005, and +Inf also takes the one of
    // 2.0 s, which makes three.
    EXPECT_EQ(metrica(prom, QStringLiteral("quorvant_box_seconds_bucket{line=\"10\",le=\"0.005\"}")), 2);
    EXPECT_EQ(metrica(prom, QStringLiteral("quorvant_box_seconds_bucket{line=\"10\",le=\"+Inf\"}")), 3);
    // setRodando was not called in this test, so the line is reported as not running although it
    // has counts.
    EXPECT_EQ(metrica(prom, QStringLiteral("quorvant_line_running{line=\"10\"}")), 0);
    EXPECT_FALSE(prom.contains("# EOF"));
    const QByteArray om = ServidorMetricas::texto(*contadores, true);
    EXPECT_TRUE(om.endsWith("# EOF\n"));
    EXPECT_TRUE(om.contains("# TYPE quorvant_boxes counter\n"));

    // Another day's counts are not today's.
    const ContadoresLinha::Foto amanha = contadores->foto(agora.addDays(1));
    // Passing a time of tomorrow is enough to get zeros. No rebuild happens in between, so the
    // counters themselves must notice the change of day.
    EXPECT_EQ(amanha.caixas, 0);
    EXPECT_TRUE(amanha.rejeicoes.isEmpty());
}

// Runs without a database: the test sets the state by hand and watches /healthz change with it.
// get() blocks this thread without running its event loop, so the answers depend on the server not
// needing that loop.
TEST(LineMetrics, HealthFollowsTheLineAndAFloodOfIdleConnectionsLocksNobodyOut)
{
    auto contadores = std::make_shared<ContadoresLinha>();
    ServidorMetricas servidor(contadores);
    const quint16 porta = servidor.escuta(EnderecoEscuta{});
    ASSERT_NE(porta, 0);
    // The server answers from the moment it listens, but the line has not been marked as running
    // yet, so it is not healthy.
    EXPECT_EQ(get(porta, "/healthz").first, 503);
    contadores->setRodando(true);
    EXPECT_EQ(get(porta, "/healthz").first, 200);

    // The flood makes the server warn that its limit is reached. The warning is announced here as
    // expected, before the connections that cause it.
    UnexpectedMessages::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("connection limit reached")));
    // Keeps the sockets alive, and so the connections open, until the test ends. They are held by
    // pointer because a QTcpSocket can be neither copied nor moved.
    std::vector<std::unique_ptr<QTcpSocket>> ociosas;
    for (int i = 0; i < 1000; ++i) {
        ociosas.push_back(std::make_unique<QTcpSocket>());
        ociosas.back()->connectToHost(QHostAddress::LocalHost, porta);
    }
    // The result is ignored on purpose, since the server may turn away connections above its
    // limit. The 100 ms bound the wait for each of them.
    for (auto &s : ociosas)
        s->waitForConnected(100);
    QTcpSocket enorme;
    enorme.connectToHost(QHostAddress::LocalHost, porta);
    ASSERT_TRUE(enorme.waitForConnected(5000));
    // Two megabytes of header and no blank line to end it: a request that is never complete. The
    // requests after it must still be answered.
    enorme.write("GET /metrics HTTP/1.1\r\nX-Big: " + QByteArray(2 * 1024 * 1024, 'a'));
    enorme.waitForBytesWritten(200);
    EXPECT_EQ(get(porta, "/healthz").first, 200);
    // The Accept header selects the OpenMetrics form, which the end mark below confirms.
    const auto [status, corpo] = get(porta, "/metrics", "Accept: application/openmetrics-text\r\n");
    EXPECT_EQ(status, 200);
    EXPECT_TRUE(corpo.endsWith("# EOF\n"));
    // A running line that cannot take readings, or is held on one past its
    // deadline, is not healthy either.
    contadores->setEstadoDispositivo(QStringLiteral("banco"), false, QStringLiteral("recusada"));
    // The body is compared as well as the status, because both faults give 503 and only the text
    // tells an operator which one it is.
    EXPECT_EQ(get(porta, "/healthz"), std::make_pair(503, QByteArray("database unreachable\n")));
    contadores->setEstadoDispositivo(QStringLiteral("banco"), true);
    // A deadline 1 ms in the past makes the reading overdue at once, without a sleep in the test.
    contadores->setPrazoEmCurso(std::chrono::steady_clock::now() - std::chrono::milliseconds(1));
    EXPECT_EQ(get(porta, "/healthz"), std::make_pair(503, QByteArray("reading held past its deadline\n")));
    EXPECT_TRUE(contadores->atrasada());
    // A deadline at the greatest possible time cannot pass, so the line counts as being on time
    // again.
    contadores->setPrazoEmCurso(std::chrono::steady_clock::time_point::max());
    EXPECT_EQ(get(porta, "/healthz").first, 200);
    // Devices and deadline are in order at this point, so the 503 that follows comes from the line
    // having stopped.
    contadores->setRodando(false);
    EXPECT_EQ(get(porta, "/healthz").first, 503);
}

// From outside: a line run with --metrics, driven by the simulator, while a
// thousand idle connections and a huge header sit on the endpoint.
TEST(LineMetrics, ALineUnderAHostileScraperRecordsAndItsCountersMatchTheLog)
{
    // Declared before the processes, so when an ASSERT leaves the test early the child is
    // destroyed, and thereby killed, before the database object goes away.
    TestDatabase test(true);
    portaPropria();
    QProcess line;
    QString output;
    const quint16 porta = iniciaComMetricas(line, test, output);
    ASSERT_NE(porta, 0) << output.toStdString();
    // The endpoint's port is printed before the line is known to be ready. Health is asked for
    // only after the status line has appeared.
    ASSERT_FALSE(readUntil(line, output, QRegularExpression(QStringLiteral("status: ERP Disponível"))).isEmpty())
        << output.toStdString();
    EXPECT_EQ(get(porta, "/healthz").first, 200);

    // The connections are opened but not waited for one by one. They stay open while the simulator
    // works, which is the load this test is about.
    std::vector<std::unique_ptr<QTcpSocket>> ociosas;
    for (int i = 0; i < 1000; ++i) {
        ociosas.push_back(std::make_unique<QTcpSocket>());
        ociosas.back()->connectToHost(QHostAddress::LocalHost, porta);
    }
    QTcpSocket lenta;
    lenta.connectToHost(QHostAddress::LocalHost, porta);
    ASSERT_TRUE(lenta.waitForConnected(5000));
    // A header left unfinished on an open connection, so the endpoint holds a half-read request
    // while the line records boxes.
    lenta.write("GET /metrics HTTP/1.1\r\nX-Big: " + QByteArray(1024 * 1024, 'a'));

    QProcess sim;
    sim.start(tool("quorvant-linesim"),
              {QStringLiteral("torfresma"), QStringLiteral("--database"), test.uri().toString(),
               QStringLiteral("--line"), QStringLiteral("10"), QStringLiteral("--count"), QStringLiteral("20"),
               QStringLiteral("--rate"), QStringLiteral("40")});
    ASSERT_TRUE(sim.waitForFinished(60000));
    EXPECT_EQ(sim.exitCode(), 0) << sim.readAll().toStdString();
    EXPECT_EQ(get(porta, "/healthz").first, 200);

    const QString hoje = QStringLiteral("id_linha_producao = 10 and id_producao_automatica > 1");
    const auto [status, corpo] = get(porta, "/metrics");
    ASSERT_EQ(status, 200);
    // The counter lives in the running process and the count comes from the table, so equality
    // shows that no box was counted without being recorded, or the other way round.
    EXPECT_EQ(metrica(corpo, QStringLiteral("quorvant_boxes_total{line=\"10\"}")),
              contaLinhas(hoje + QStringLiteral(" and mensagem_erro = 'Gerado Lote Entrada'")));
    // The demo has few fresh pre-labels: the simulator sends them again,
    // and the line refuses those as used.
    EXPECT_GT(metrica(corpo, QStringLiteral("quorvant_boxes_total{line=\"10\"}")), 0);
    EXPECT_EQ(metrica(corpo, QStringLiteral("quorvant_rejections_total{line=\"10\",code=\"0005\"}")),
              contaLinhas(hoje + QStringLiteral(" and mensagem_erro like 'ERROR_0005%'")));
    // The duration is taken for each reading, recorded or refused, so the histogram holds 20
    // although fewer boxes were made.
    EXPECT_EQ(metrica(corpo, QStringLiteral("quorvant_box_seconds_count{line=\"10\"}")), 20);
    EXPECT_EQ(metrica(corpo, QStringLiteral("quorvant_line_running{line=\"10\"}")), 1);

    ::kill(pid_t(line.processId()), SIGTERM);
    // SIGTERM must lead to an orderly end: a process killed by the signal would not have finished
    // with exit code 0 of its own.
    ASSERT_TRUE(line.waitForFinished(15000));
    EXPECT_EQ(line.exitCode(), 0);
}

// From outside: a line whose equipment port another program holds says so
// once, naming the port, shows the link down, is unhealthy, keeps trying and
// takes the port once it is free.
TEST(LineMetrics, ALinePortTakenIsToldOnceAndTakenWhenFree)
{
    TestDatabase test(true);
    QTcpServer outro;
    // Takes a free port and holds it. It must be in use before the line starts, so that the line's
    // first attempt to open it fails.
    ASSERT_TRUE(outro.listen(QHostAddress::Any, 0));
    const quint16 portaLinha = outro.serverPort();
    platform::Query q;
    // The line's equipment port is set in its database row, so the row is changed before the
    // program starts.
    q.setSql(QStringLiteral("update zarvo_pcp.linha_producao set port_automatizacao = %1 where id_linha_producao = 10")
                 .arg(portaLinha));
    q.execSql();
    QProcess line;
    QString output;
    const quint16 porta = iniciaComMetricas(line, test, output);
    ASSERT_NE(porta, 0) << output.toStdString();
    const QString nome = QStringLiteral("0.0.0.0:%1").arg(portaLinha);
    ASSERT_FALSE(readUntil(line, output, QRegularExpression(QStringLiteral("status: ERP Disponível"))).isEmpty())
        << output.toStdString();
    // The line reaches its normal status even with the port taken. The message must name address
    // and port, so that the operator knows which one to free.
    EXPECT_TRUE(output.contains(QStringLiteral("Não foi possível abrir a porta de comunicação \"") + nome +
                                QStringLiteral("\" A porta ") + nome +
                                QStringLiteral(" está em uso por outro programa")))
        << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("dispositivo: Esteira inativa desde ")));
    const auto [status, corpo] = get(porta, "/healthz");
    EXPECT_EQ(status, 503);
    EXPECT_TRUE(corpo.startsWith("blocked: a porta " + nome.toUtf8())) << corpo.toStdString();
    // The metrics keep being served while the line is blocked, and show the device as down with a
    // value of 0, not as a missing series.
    EXPECT_EQ(
        metrica(get(porta, "/metrics").second, QStringLiteral("quorvant_device_up{line=\"10\",device=\"esteira\"}")),
        0);
    // Some attempts go by (0.2, 0.4, 0.8 s...): still told only once.
    QElapsedTimer espera;
    espera.start();
    // With the waits named above, retries fall at about 0.2, 0.6 and 1.4 s, so two seconds cover
    // several failed attempts.
    while (espera.elapsed() < 2000) {
        line.waitForReadyRead(100);
        output += QString::fromUtf8(line.readAllStandardOutput());
    }
    // output holds everything printed since the start, so the count includes the first message and
    // would reveal a repeated one.
    EXPECT_EQ(output.count(QStringLiteral("Não foi possível abrir")), 1) << output.toStdString();

    outro.close();
    QElapsedTimer livre;
    livre.start();
    // The wait between attempts grows, so the next one may be seconds away. Health is polled for
    // up to 15 s instead of being expected at once.
    while (get(porta, "/healthz").first != 200 && livre.elapsed() < 15000)
        QThread::msleep(100);
    EXPECT_EQ(get(porta, "/healthz").first, 200) << "the freed port is taken within the longest wait";
    QTcpSocket esteira;
    esteira.connectToHost(QHostAddress::LocalHost, portaLinha);
    ASSERT_TRUE(esteira.waitForConnected(5000));
    // A connection alone would show that something listens on the port. A reply in the line's own
    // form shows that the line has taken it.
    esteira.write("ERRO3");
    esteira.flush();
    QByteArray resposta;
    // Up to 100 waits of 100 ms, so at most about 10 seconds for the first bytes of the answer.
    for (int i = 0; i < 100 && resposta.isEmpty(); ++i) {
        esteira.waitForReadyRead(100);
        resposta += esteira.readAll();
    }
    EXPECT_TRUE(resposta.startsWith("400: ")) << resposta.toStdString();
    ::kill(pid_t(line.processId()), SIGTERM);
    ASSERT_TRUE(line.waitForFinished(15000));
    EXPECT_EQ(line.exitCode(), 0);
}

// A successful read comes first. Without it, the exception expected from the delete could just as
// well come from a connection that did not work at all.
TEST(PlantBoard, TheConnectionIsReadOnly)
{
    TestDatabase test(true);
    // A second, named connection to the same test database. Queries reach it by giving this name,
    // while those without a name use the default one.
    platform::Database leitura(QStringLiteral("Leitura"));
    leitura.setParams({test.serverParam(), QStringLiteral("READ ONLY=TRUE")});
    platform::Query q(QStringLiteral("Leitura"));
    q.setSql(QStringLiteral("select count(*) n from zarvo_pcp.linha_producao"));
    q.open();
    EXPECT_GT(q.fieldByName(QStringLiteral("N")).asInteger(), 0);
    platform::Query escrita(QStringLiteral("Leitura"));
    escrita.setSql(QStringLiteral("delete from zarvo_pcp.producao_automatica"));
    EXPECT_THROW(escrita.execSql(), platform::DatabaseError);
}

// From outside: the board's JSON and, in a headless browser when there is
// one, its page show the day's rows of the database.
TEST(PlantBoard, ShowsEveryActiveLineAsTheLogHasIt)
{
    TestDatabase test(true);
    const QDateTime agora = QDateTime::currentDateTime();
    // Same limit as for the counters: the rows of the day reach back a little over 40 minutes and
    // must still be of today.
    if (agora.time() < QTime(0, 45))
        GTEST_SKIP() << "too close to midnight for rows of the day";
    diaDeDuasLinhas(agora);

    QProcess board;
    QString output;
    const quint16 porta = iniciaQuadro(board, test, output);
    ASSERT_NE(porta, 0) << output.toStdString() << board.readAllStandardError().toStdString();

    const auto [status, corpo] = get(porta, "/api/quadro");
    ASSERT_EQ(status, 200);
    const QJsonArray linhas = QJsonDocument::fromJson(corpo).object().value(QStringLiteral("linhas")).toArray();
    ASSERT_EQ(linhas.size(), 2) << corpo.toStdString();
    // Indexed by line id, so the checks do not depend on the order in which the board lists the
    // lines.
    QHash<int, QJsonObject> porId;
    for (const auto &l : linhas)
        porId.insert(l.toObject().value(QStringLiteral("id")).toInt(), l.toObject());
    const QJsonObject dez = porId.value(10);
    EXPECT_EQ(dez.value(QStringLiteral("caixasHoje")).toInteger(), 12);
    // 5 + 2 + 1 rejections of the three codes. The row of yesterday adds nothing to the 12 boxes
    // above.
    EXPECT_EQ(dez.value(QStringLiteral("rejeicoesHoje")).toInteger(), 8);
    EXPECT_EQ(dez.value(QStringLiteral("caixasUltimaHora")).toInteger(), 12);
    EXPECT_TRUE(dez.value(QStringLiteral("rodando")).toBool());
    EXPECT_FALSE(dez.value(QStringLiteral("semCaixa")).toBool());
    // Rejections over all readings: 8 / (12 + 8) = 0.4.
    EXPECT_NEAR(dez.value(QStringLiteral("participacaoRejeicao")).toDouble(), 8.0 / 20.0, 1e-9);
    const QJsonArray principais = dez.value(QStringLiteral("principaisRejeicoes")).toArray();
    ASSERT_EQ(principais.size(), 3);
    EXPECT_EQ(principais[0].toObject().value(QStringLiteral("codigo")).toString(), QStringLiteral("0005"));
    // The board gives the code and the text apart, so the text must come without the "ERROR_0005:
    // " in front.
    EXPECT_EQ(principais[0].toObject().value(QStringLiteral("texto")).toString(),
              QStringLiteral("Código com etiqueta de caixa gerada (Caixa já utilizada)"));
    EXPECT_EQ(principais[1].toObject().value(QStringLiteral("quantidade")).toInteger(), 2);
    const QJsonObject vinte = porId.value(20);
    EXPECT_EQ(vinte.value(QStringLiteral("caixasHoje")).toInteger(), 3);
    EXPECT_FALSE(vinte.value(QStringLiteral("rodando")).toBool());
    EXPECT_TRUE(vinte.value(QStringLiteral("semCaixa")).toBool());

    const auto [statusPagina, pagina] = get(porta, "/");
    ASSERT_EQ(statusPagina, 200);
    EXPECT_FALSE(pagina.contains("http://") && !pagina.contains("http://www.w3.org/2000/svg"));
    EXPECT_FALSE(pagina.contains("<script src")) << "no external scripts";
    EXPECT_FALSE(pagina.contains(test.uri().toString().toUtf8()));

    const Chromium chromium;
    // The checks of the JSON and the page source have run by now, so only the browser part is
    // skipped. GTEST_SKIP returns from the test, which is why the board is stopped first.
    if (chromium.programa.isEmpty()) {
        board.kill();
        board.waitForFinished();
        GTEST_SKIP() << "chromium is not installed";
    }
    const QString url = QStringLiteral("http://127.0.0.1:%1/").arg(porta);
    const QString texto = chromium.dom(url);
    EXPECT_TRUE(texto.contains(QStringLiteral("ESTEIRA 01 - RESFRIADOS (TORFRESMA)"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("LINHA 02 - CONGELADOS")));
    EXPECT_TRUE(texto.contains(QStringLiteral("ESTEIRA 01 - RESFRIADOS (TORFRESMA): 12 caixas hoje")));
    EXPECT_TRUE(texto.contains(QStringLiteral(": 3 caixas hoje")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Sem caixas desde ")));
    EXPECT_TRUE(texto.contains(QStringLiteral("ERROR_0005 (5): Código com etiqueta de caixa gerada")));

    chromium.foto(url, QStringLiteral("quadro-%1.png").arg(backendName()), QStringLiteral("1280,800"));
    board.kill();
    board.waitForFinished();
}

// In process: a board kept between refreshes adds what was logged since,
// including a row numbered below those already shown, as a transaction of
// another line committing late leaves it, and ends where a fresh board
// starts; the next day starts over.
TEST(PlantBoard, LaterRefreshesAddTheRowsLoggedSinceAndANewDayStartsOver)
{
    TestDatabase test(true);
    const QDateTime agora = QDateTime::currentDateTime();
    // The upper limit is there because rows and refreshes up to 35 s after now must still belong
    // to the same day.
    if (agora.time() < QTime(0, 45) || agora.time() > QTime(23, 55))
        GTEST_SKIP() << "too close to midnight for rows of the day";
    diaDeDuasLinhas(agora);
    // A line that is not in the board gives an empty object, whose fields read as 0 and false.
    // Checks that expect 0 would therefore also accept a missing line.
    const auto linha = [](const QJsonObject &quadro, int id) {
        for (const auto &l : quadro.value(QStringLiteral("linhas")).toArray())
            if (l.toObject().value(QStringLiteral("id")).toInt() == id)
                return l.toObject();
        return QJsonObject();
    };
    const auto numero = [](const QJsonObject &l, const char *chave) {
        return l.value(QLatin1String(chave)).toInteger();
    };

    // Kept through the whole test, because what is being tested is the state it carries from one
    // refresh to the next. The temporary ConsultaQuadro objects below start from nothing each
    // time.
    ConsultaQuadro consulta;
    const QJsonObject primeiro = consulta.quadro(agora);
    EXPECT_EQ(numero(linha(primeiro, 10), "caixasHoje"), 12);
    EXPECT_EQ(numero(linha(primeiro, 20), "caixasHoje"), 3);
    EXPECT_FALSE(linha(primeiro, 20).value(QStringLiteral("rodando")).toBool());

    insereLog(900100, 10, QStringLiteral("Gerado Lote Entrada"), agora.addSecs(10), 8000);
    insereLog(900101, 20, QStringLiteral("Gerado Lote Entrada"), agora.addSecs(20), 8001);
    insereLog(900102, 20, QStringLiteral("ERROR_0009: Peso acima do permitido"), agora.addSecs(25));
    // Numbered below the first row of the day and dated a minute back, yet inserted after the
    // first refresh. A board that asked only for ids above the last one seen would miss it.
    insereLog(899999, 10, QStringLiteral("Gerado Lote Entrada"), agora.addSecs(-60), 8002);
    const QDateTime depois = agora.addSecs(30);
    const QJsonObject segundo = consulta.quadro(depois);
    const QJsonObject dez = linha(segundo, 10);
    // The 12 of the first refresh plus rows 900100 and 899999.
    EXPECT_EQ(numero(dez, "caixasHoje"), 14);
    EXPECT_EQ(numero(dez, "caixasUltimaHora"), 14);
    EXPECT_EQ(numero(dez, "rejeicoesHoje"), 8);
    const QJsonObject vinte = linha(segundo, 20);
    // Three boxes before and row 900101 now. Row 900102 is a rejection and shows up in the next
    // check.
    EXPECT_EQ(numero(vinte, "caixasHoje"), 4);
    EXPECT_EQ(numero(vinte, "rejeicoesHoje"), 1);
    EXPECT_EQ(
        vinte.value(QStringLiteral("principaisRejeicoes")).toArray().first().toObject().value(QStringLiteral("codigo")),
        QStringLiteral("0009"));
    EXPECT_TRUE(vinte.value(QStringLiteral("rodando")).toBool());
    EXPECT_FALSE(vinte.value(QStringLiteral("semCaixa")).toBool());
    // Compares the complete JSON, so any figure that drifts when added up step by step is caught,
    // even one not checked by name above.
    EXPECT_EQ(segundo, ConsultaQuadro().quadro(depois));
    // Nothing new: the rows of the margin read again are not counted twice.
    EXPECT_EQ(consulta.quadro(depois.addSecs(5)), ConsultaQuadro().quadro(depois.addSecs(5)));

    // One in the morning of the next day. The row added next is dated 00:59, the single one that
    // belongs to that day.
    const QDateTime amanha = agora.date().addDays(1).startOfDay().addSecs(3600);
    insereLog(900200, 10, QStringLiteral("Gerado Lote Entrada"), amanha.addSecs(-60), 9000);
    const QJsonObject terceiro = consulta.quadro(amanha);
    // The 14 boxes of the day before must be gone from the kept state, which leaves the new row
    // alone.
    EXPECT_EQ(numero(linha(terceiro, 10), "caixasHoje"), 1);
    EXPECT_EQ(numero(linha(terceiro, 10), "rejeicoesHoje"), 0);
    EXPECT_EQ(numero(linha(terceiro, 20), "caixasHoje"), 0);
    EXPECT_EQ(numero(linha(terceiro, 20), "rejeicoesHoje"), 0);
    EXPECT_EQ(terceiro, ConsultaQuadro().quadro(amanha));
}

namespace {

// One line's rows as the board receives them, seconds before "now".
struct Linha
{
    // An age, not a time of day: a larger number is an older row. The cases list their rows from
    // oldest to newest.
    int segundos;
    // One of a few short codes that the test loop expands to full log texts, or else the text
    // itself.
    const char *mensagem; // "G" a recorded box
    qint64 lote = 0;
};

// Finds a device by name in a line's JSON. A device that is not listed gives an empty object,
// which would read as inactive, so a caller must rule that out before it trusts a false.
QJsonObject dispositivo(const QJsonObject &linha, const QString &nome)
{
    for (const auto &d : linha.value(QStringLiteral("dispositivos")).toArray())
        if (d.toObject().value(QStringLiteral("dispositivo")).toString() == nome)
            return d.toObject();
    return {};
}

} // namespace

// What the log says of each device, and a line flagged within a minute of a
// device going down or its boxes stopping.
TEST(PlantBoard, DevicesAndStopsAsTheLogShowsThem)
{
    // Fixed at ten in the morning, so no row crosses midnight whenever the test runs. No database
    // is involved: rows are handed straight to LinhaQuadro.
    const QDateTime agora = QDateTime::currentDateTime().date().startOfDay().addSecs(10 * 3600);
    const QString desconectada = QStringLiteral("Balança desconectada: /dev/quorvant/COM3 removido");
    // Each case gives the rows of one line and the state expected of one device. A repeated
    // failure does not move the start: the printer fails at 99, 79 and 59 s and is down since 99.
    // Recovery counts from the first good sign: the scale's own message at 30 s, or box 3 at 60 s,
    // which has no label failure.
    const struct
    {
        const char *nome;
        // The equipment's maker is passed to json() along with the time. The cases look for the
        // belt and the printer under one maker and for the PLC under the other.
        const char *fornecedor;
        std::vector<Linha> linhas;
        const char *dispositivo;
        bool ativo;
        int desde; // seconds before now
        // A null pointer leaves the detail unchecked, while an empty string demands that it be
        // empty.
        const char *detalhe;
        // The flag of the whole line, not of the device. With boxes at 125, 105, 85 and 65 s the
        // belt is up, yet the line is flagged because the last box is over a minute old; with the
        // last one 55 s old it is not.
        bool alerta;
    } casos[] = {
        {"the scale unplugged",
         "",
         {{120, "G"}, {100, "G"}, {90, "D"}},
         "balanca",
         false,
         90,
         "/dev/quorvant/COM3 removido",
         true},
        {"the scale back",
         "",
         {{120, "G"}, {100, "G"}, {90, "D"}, {30, "Balança reconectada"}, {20, "G"}},
         "balanca",
         true,
         30,
         nullptr,
         false},
        {"the reader unplugged", "", {{50, "G"}, {40, "Leitor serial desconectado"}}, "leitor", false, 40, "", true},
        {"a printer failing box after box",
         "Torfresma",
         {{100, "G", 1}, {99, "F", 1}, {99, "F", 1}, {80, "G", 2}, {79, "F", 2}, {60, "G", 3}, {59, "F", 3}},
         "impressora",
         false,
         99,
         "Erro na impressão da etiqueta testeira",
         true},
        {"a printer back",
         "Torfresma",
         {{100, "G", 1}, {99, "F", 1}, {80, "G", 2}, {79, "F", 2}, {60, "G", 3}, {50, "R"}, {20, "G", 4}},
         "impressora",
         true,
         60,
         nullptr,
         false},
        {"the last box's label done long ago",
         "Torfresma",
         {{300, "G", 1}, {299, "F", 1}, {200, "G", 2}},
         "impressora",
         true,
         200,
         nullptr,
         false},
        {"the reading thread ended",
         "Torfresma",
         {{100, "G"}, {50, "ERROR_9999: Erro geral - conexão perdida"}},
         "esteira",
         false,
         50,
         "Erro geral - conexão perdida",
         true},
        {"the PLC unreadable", "Asuan", {{100, "G"}, {60, "E9996"}, {40, "E9996"}}, "plc", false, 60, nullptr, true},
        {"the PLC back", "Asuan", {{100, "G"}, {60, "E9996"}, {40, "G"}}, "plc", true, 40, nullptr, false},
        {"boxes stopped for 65 s",
         "Torfresma",
         {{125, "G"}, {105, "G"}, {85, "G"}, {65, "G"}},
         "esteira",
         true,
         125,
         nullptr,
         true},
        {"boxes 55 s apart", "Torfresma", {{115, "G"}, {55, "G"}}, "esteira", true, 115, nullptr, false},
    };
    for (const auto &c : casos) {
        // Adds the case's name to the failure messages, which otherwise would point to the same
        // lines for each case.
        SCOPED_TRACE(c.nome);
        // A new object for each case, so no device state carries over from the one before.
        LinhaQuadro linha;
        for (const Linha &l : c.linhas) {
            LinhaQuadro::Registro r;
            r.quando = agora.addSecs(-l.segundos);
            const QString m = QString::fromUtf8(l.mensagem);
            r.caixa = m == QLatin1String("G");
            // Text that matches none of the short codes goes through unchanged, which lets a case
            // spell out a message such as a scale reconnecting.
            r.mensagem = r.caixa ? QStringLiteral("Gerado Lote Entrada")
                         : m == QLatin1String("F")
                             ? QStringLiteral("ERROR_9992: Erro na impressão da etiqueta testeira")
                         : m == QLatin1String("R")     ? QStringLiteral("ERROR_0009: Peso acima do permitido")
                         : m == QLatin1String("D")     ? desconectada
                         : m == QLatin1String("E9996") ? QStringLiteral("ERROR_9996: Tag referente ao identificador")
                                                       : m;
            r.lote = l.lote;
            linha.registra(r);
        }
        const QJsonObject j = linha.json(agora, QString::fromUtf8(c.fornecedor), {}, {});
        const QJsonObject d = dispositivo(j, QString::fromUtf8(c.dispositivo));
        // Without this, a device missing from the JSON would read as inactive and could pass the
        // cases that expect one to be down.
        ASSERT_FALSE(d.isEmpty()) << QJsonDocument(j).toJson().toStdString();
        EXPECT_EQ(d.value(QStringLiteral("ativo")).toBool(), c.ativo);
        // The JSON has whole seconds. The fixed time has no milliseconds, so the texts can be
        // compared directly.
        EXPECT_EQ(d.value(QStringLiteral("desde")).toString(), agora.addSecs(-c.desde).toString(Qt::ISODate));
        if (c.detalhe) {
            EXPECT_EQ(d.value(QStringLiteral("detalhe")).toString(), QString::fromUtf8(c.detalhe));
        }
        EXPECT_EQ(j.value(QStringLiteral("alerta")).toBool(), c.alerta);
    }
}

// From outside: a day of two lines with order items, a standard-weight
// product and a scale unplugged; the board kept between refreshes ends where
// a fresh one starts, and the page shows it in a headless browser.
TEST(PlantBoard, ShiftOrderItemsGiveAwayAndAnUnpluggedScale)
{
    TestDatabase test(true);
    const QDateTime agora = QDateTime::currentDateTime();
    // The first box lies 90 minutes back, which from 01:45 on is 00:15 or later. The upper limit
    // leaves room for the refresh 70 s after now.
    if (agora.time() < QTime(1, 45) || agora.time() > QTime(23, 55))
        GTEST_SKIP() << "too close to midnight for rows of the day";
    // Line 10: a session of ten minutes 90 minutes ago, then the last half
    // hour, a box every 20 s of item 5001, some refused.
    qint64 id = 700000;
    // From 5400 s down to 4820 s in steps of 20: 30 boxes.
    for (int s = 90 * 60; s > 80 * 60; s -= 20) {
        ++id;
        // Weights go from 20.000 to 20.078 kg with the id, so the item's total is no round
        // multiple that a wrong sum could hit by chance.
        insereCaixa(id, 10, 5001, 1001, 20.0 + (id % 7) * 0.013, agora.addSecs(-s));
    }
    // From 1800 s down to 20 s, 90 boxes. A rejection follows 5 s after those at 1800, 1500, 1200,
    // 900, 600 and 300 s, six in all.
    for (int s = 30 * 60; s >= 10; s -= 20) {
        ++id;
        insereCaixa(id, 10, 5001, 1001, 20.0 + (id % 7) * 0.013, agora.addSecs(-s));
        if (s % 300 == 0)
            insereLog(++id, 10, QStringLiteral("ERROR_0005: Código com etiqueta de caixa gerada (Caixa já utilizada)"),
                      agora.addSecs(-s + 5));
    }
    // Line 20: three standard-weight boxes (type "V": recorded at 18 kg,
    // the measured net kept), then its scale unplugged 45 s ago.
    const double medidos[] = {18.2, 18.3, 18.1};
    // The boxes are 600, 540 and 480 s old. Each is recorded at 18.0 kg with its own measured
    // weight beside it.
    for (int i = 0; i < 3; ++i)
        insereCaixa(++id, 20, 5004, 1004, 18.0, agora.addSecs(-600 + i * 60), medidos[i]);
    // Line 10 also packs two boxes of a type "A" product (recorded at its
    // 10 kg, the gross in the reading): nets 10.150 and 9.980 kg.
    insereCaixa(++id, 10, 5205, 1005, 10.0, agora.addSecs(-900), 0, 0.8,
                QStringLiteral("0001005011000000099R1012%10950g"));
    // The reading ends in the gross weight in grams: 10780 g less the tare of 0.8 kg leaves 9.980
    // kg, and 10950 g in the box before leaves 10.150 kg.
    insereCaixa(++id, 10, 5205, 1005, 10.0, agora.addSecs(-880), 0, 0.8,
                QStringLiteral("0001005011000000098R1012%10780g"));
    // A first refresh 40 s before now fills the kept board. The row of the scale is inserted only
    // afterwards but dated 45 s back, before that refresh, so the next one must still find it.
    const QDateTime antes = agora.addSecs(-40);
    ConsultaQuadro consulta;
    consulta.quadro(antes);
    insereLog(++id, 20, QStringLiteral("Balança desconectada: /dev/quorvant/COM3 removido"), agora.addSecs(-45));
    insereCaixa(++id, 10, 5001, 1001, 20.5, agora.addSecs(-5));

    const QJsonObject quadro = consulta.quadro(agora);
    // The kept board, with the late row and the new box added, must equal one that reads the whole
    // day at once.
    EXPECT_EQ(quadro, ConsultaQuadro().quadro(agora));
    QHash<int, QJsonObject> porId;
    for (const auto &l : quadro.value(QStringLiteral("linhas")).toArray())
        porId.insert(l.toObject().value(QStringLiteral("id")).toInt(), l.toObject());
    const QJsonObject dez = porId.value(10);
    const QJsonObject vinte = porId.value(20);

    EXPECT_TRUE(dez.value(QStringLiteral("rodando")).toBool());
    EXPECT_FALSE(dez.value(QStringLiteral("alerta")).toBool());
    const QJsonObject turno = dez.value(QStringLiteral("turno")).toObject();
    // The boxes of the hours must add up to the day's total, so none is lost or counted twice
    // where one hour ends and the next begins.
    qint64 porHora = 0;
    for (const auto &h : turno.value(QStringLiteral("caixasPorHora")).toArray())
        porHora += h.toInteger();
    EXPECT_EQ(porHora, dez.value(QStringLiteral("caixasHoje")).toInteger());
    qint64 rejeitadasPorHora = 0;
    for (const auto &h : turno.value(QStringLiteral("rejeicoesPorHora")).toArray())
        rejeitadasPorHora += h.toInteger();
    EXPECT_EQ(rejeitadasPorHora, dez.value(QStringLiteral("rejeicoesHoje")).toInteger());
    // About 10 + 30 minutes producing of the 91 since the first box.
    EXPECT_NEAR(turno.value(QStringLiteral("minutosProduzindo")).toInt(), 41, 3);
    // The first session ended about 80 minutes ago and the second began 30 minutes ago, which
    // leaves 50 minutes of standstill.
    EXPECT_NEAR(turno.value(QStringLiteral("minutosParada")).toInt(), 50, 3);

    // The order item: its kept total against what its boxes weigh.
    platform::Query soma;
    // Sums the item's produced boxes with no condition on date or line, so the board's figure is
    // held against the item's whole total, not only today's part.
    soma.setSql(QStringLiteral("select count(*) n, sum(peso) kg from zarvo_pcp.lote_entrada "
                               "where id_item_tabela_pcp = 5001 and producao = 1"));
    soma.open();
    const QJsonArray itens = dez.value(QStringLiteral("itens")).toArray();
    ASSERT_EQ(itens.size(), 2);
    const QJsonObject item = itens.at(0).toObject();
    EXPECT_EQ(item.value(QStringLiteral("item")).toInteger(), 5001);
    EXPECT_EQ(item.value(QStringLiteral("ordem")).toInteger(), 500);
    EXPECT_EQ(item.value(QStringLiteral("caixas")).toInteger(), soma.fieldByName(QStringLiteral("N")).asInteger());
    EXPECT_NEAR(item.value(QStringLiteral("kg")).toDouble(), soma.fieldByName(QStringLiteral("KG")).asFloat(), 1e-6);
    EXPECT_EQ(item.value(QStringLiteral("programado")).toDouble(), 2000.0);
    EXPECT_FALSE(item.value(QStringLiteral("porUnidade")).toBool());

    // The give-away of the standard-weight product.
    const QJsonArray pesos = vinte.value(QStringLiteral("pesoPadrao")).toArray();
    ASSERT_EQ(pesos.size(), 1);
    const QJsonObject p = pesos.at(0).toObject();
    EXPECT_EQ(p.value(QStringLiteral("produto")).toString(), QStringLiteral("100202"));
    EXPECT_EQ(p.value(QStringLiteral("caixas")).toInteger(), 3);
    // Three boxes at 18 kg make 54.0 kg. Measured they are 18.2 + 18.3 + 18.1 = 54.6 kg, so 0.6 kg
    // were given away.
    EXPECT_NEAR(p.value(QStringLiteral("padraoMedidasKg")).toDouble(), 54.0, 1e-9);
    EXPECT_NEAR(p.value(QStringLiteral("medidoKg")).toDouble(), 54.6, 1e-9);
    EXPECT_NEAR(p.value(QStringLiteral("excessoKg")).toDouble(), 0.6, 1e-9);
    const QJsonArray pesosA = dez.value(QStringLiteral("pesoPadrao")).toArray();
    ASSERT_EQ(pesosA.size(), 1);
    EXPECT_EQ(pesosA.at(0).toObject().value(QStringLiteral("tipo")).toString(), QStringLiteral("A"));
    EXPECT_EQ(pesosA.at(0).toObject().value(QStringLiteral("caixasMedidas")).toInteger(), 2);
    // 10.150 + 9.980 = 20.130 kg against two boxes of 10 kg, an excess of 0.13 kg.
    EXPECT_NEAR(pesosA.at(0).toObject().value(QStringLiteral("medidoKg")).toDouble(), 20.13, 1e-9);
    EXPECT_NEAR(pesosA.at(0).toObject().value(QStringLiteral("excessoKg")).toDouble(), 0.13, 1e-9);

    // The unplugged scale flags its line at once.
    EXPECT_TRUE(vinte.value(QStringLiteral("alerta")).toBool());
    const QJsonObject balanca = dispositivo(vinte, QStringLiteral("balanca"));
    EXPECT_FALSE(balanca.value(QStringLiteral("ativo")).toBool());
    // The start is the time in the log row, not the time of the refresh that first saw it.
    EXPECT_EQ(balanca.value(QStringLiteral("desde")).toString(), agora.addSecs(-45).toString(Qt::ISODate));
    // Line 10's boxes stop: flagged once the minute has passed, not before.
    EXPECT_FALSE(consulta.quadro(agora.addSecs(50))
                     .value(QStringLiteral("linhas"))
                     .toArray()
                     .at(0)
                     .toObject()
                     .value(QStringLiteral("alerta"))
                     .toBool());
    const QJsonObject parada =
        consulta.quadro(agora.addSecs(70)).value(QStringLiteral("linhas")).toArray().at(0).toObject();
    ASSERT_EQ(parada.value(QStringLiteral("id")).toInt(), 10);
    EXPECT_TRUE(parada.value(QStringLiteral("alerta")).toBool());
    EXPECT_TRUE(parada.value(QStringLiteral("semCaixa")).toBool());

    // The page in a headless browser, with a screenshot to look at.
    const Chromium chromium;
    // The board program has not been started yet, so there is nothing to stop before skipping.
    if (chromium.programa.isEmpty())
        GTEST_SKIP() << "chromium is not installed";
    QProcess board;
    QString output;
    const quint16 porta = iniciaQuadro(board, test, output);
    ASSERT_NE(porta, 0) << output.toStdString();
    const QString url = QStringLiteral("http://127.0.0.1:%1/").arg(porta);
    const QString texto = chromium.dom(url);
    EXPECT_TRUE(texto.contains(QStringLiteral("Balança inativa desde "))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("/dev/quorvant/COM3 removido")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Turno de hoje")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Produzindo ")));
    EXPECT_TRUE(texto.contains(QStringLiteral("500 / 5001")));
    // The page writes numbers the Brazilian way, with a point for thousands and a comma for
    // decimals.
    EXPECT_TRUE(texto.contains(QStringLiteral("2.000,0 kg")));
    EXPECT_TRUE(texto.contains(QStringLiteral("54,600 kg")));
    // 0.6 kg over the standard 54 kg is 1.11 %.
    EXPECT_TRUE(texto.contains(QStringLiteral("0,600 kg (1,11 %)")));
    EXPECT_TRUE(texto.contains(QStringLiteral("ERROR_0005 (")));
    chromium.foto(url, QStringLiteral("quadro-turno-%1.png").arg(backendName()), QStringLiteral("1400,1100"));
    board.kill();
    board.waitForFinished();
}

// From outside: line 20 running in quorvant-line on the simulator's serial
// scale and reader; the scale's link is removed and the board shows the
// scale down, since when and why, and flags the line on its next refresh.
TEST(PlantBoard, AScaleUnpluggedFromARunningLineIsOnTheBoardAtOnce)
{
    TestDatabase test(true);
    // Declared before the two processes, so the directory with the device links is removed only
    // after they are destroyed.
    QTemporaryDir dispositivos;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Both programs get this environment, so the line looks for its devices where the simulator
    // creates them. It is set before either of them starts.
    env.insert(QStringLiteral("QUORVANT_DEVICE_DIR"), dispositivos.path());
    env.insert(QStringLiteral("ClientName"), QStringLiteral("DEMO-STATION"));
    QProcess sim;
    sim.setProcessEnvironment(env);
    sim.start(tool("quorvant-linesim"), {QStringLiteral("serial"), QStringLiteral("--database"), test.uri().toString(),
                                         QStringLiteral("--line"), QStringLiteral("20"), QStringLiteral("--devices"),
                                         dispositivos.path(), QStringLiteral("--rate"), QStringLiteral("2")});
    QElapsedTimer espera;
    espera.start();
    // The line is started only once the scale's link exists. Waiting for the simulator's output
    // serves as the pause between two looks.
    while (!QFile::exists(dispositivos.filePath(QStringLiteral("COM3"))) && espera.elapsed() < 15000)
        sim.waitForReadyRead(100);
    ASSERT_TRUE(QFile::exists(dispositivos.filePath(QStringLiteral("COM3")))) << sim.readAll().toStdString();
    QProcess line;
    line.setProcessEnvironment(env);
    line.start(tool("quorvant-line"),
               {QStringLiteral("--database"), test.uri().toString(), QStringLiteral("--line"), QStringLiteral("20"),
                QStringLiteral("--station"), QStringLiteral("DEMO-STATION")});
    QString output;
    // First the scale has to be reported active, then a log entry has to appear. With both, the
    // board has something to show before the scale is removed.
    ASSERT_TRUE(readUntil(line, output, QStringLiteral("Balança ativa"), 30000)) << output.toStdString();
    ASSERT_TRUE(readUntil(line, output, QStringLiteral(" log: "), 30000)) << output.toStdString();

    ConsultaQuadro consulta;
    // Refreshes the same kept board at each call, so the loss of the scale must come in through an
    // ordinary refresh and not a fresh start.
    const auto vinte = [&consulta] {
        for (const auto &l : consulta.quadro().value(QStringLiteral("linhas")).toArray())
            if (l.toObject().value(QStringLiteral("id")).toInt() == 20)
                return l.toObject();
        return QJsonObject();
    };
    EXPECT_TRUE(dispositivo(vinte(), QStringLiteral("balanca")).value(QStringLiteral("ativo")).toBool());

    // Taken before the link is removed and set back by one second, because the board gives whole
    // seconds: a loss at 10:00:05.700 is shown as 10:00:05, which would be earlier than a start
    // noted at 10:00:05.650.
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-1);
    // Removing the link is what the line sees as the scale being unplugged. The simulator itself
    // keeps running.
    ASSERT_TRUE(QFile::remove(dispositivos.filePath(QStringLiteral("COM3"))));
    // The board is asked only after the line has announced the loss, and a single refresh must
    // then be enough.
    ASSERT_TRUE(readUntil(line, output, QStringLiteral("Balança desconectada"), 15000)) << output.toStdString();
    const QJsonObject depois = vinte();
    const QJsonObject balanca = dispositivo(depois, QStringLiteral("balanca"));
    EXPECT_FALSE(balanca.value(QStringLiteral("ativo")).toBool()) << QJsonDocument(depois).toJson().toStdString();
    EXPECT_GE(QDateTime::fromString(balanca.value(QStringLiteral("desde")).toString(), Qt::ISODate), antes);
    EXPECT_TRUE(balanca.value(QStringLiteral("detalhe")).toString().contains(QStringLiteral("COM3")));
    EXPECT_TRUE(depois.value(QStringLiteral("alerta")).toBool());

    ::kill(pid_t(line.processId()), SIGTERM);
    // The line is stopped first, while the simulator still holds the other end of its devices. The
    // simulator is then simply killed.
    EXPECT_TRUE(line.waitForFinished(15000));
    sim.kill();
    sim.waitForFinished();
}

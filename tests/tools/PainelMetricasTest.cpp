#include "ProgramasTeste.h"
#include "QtPrinters.h"
#include "TestDatabase.h"
#include "UnexpectedMessages.h"

#include "ConsultaQuadro.h"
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
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

QString backendName()
{
    return TestDatabase::backend() == platform::Dialect::Backend::Sqlite ? QStringLiteral("sqlite")
                                                                         : QStringLiteral("postgresql");
}

// Reads the process's output until the pattern matches (bounded wait);
// returns the first capture.
QString readUntil(QProcess &p, QString &output, const QRegularExpression &re, int timeoutMs = 20000)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        if (const auto m = re.match(output); m.hasMatch())
            return m.captured(1).isEmpty() ? m.captured(0) : m.captured(1);
        if (timer.elapsed() > timeoutMs || p.state() == QProcess::NotRunning)
            return {};
        p.waitForReadyRead(100);
        output += QString::fromUtf8(p.readAllStandardOutput());
    }
}

// One plain HTTP/1.0 GET on the loopback: status code and body.
std::pair<int, QByteArray> get(quint16 porta, const QByteArray &caminho, const QByteArray &extra = {})
{
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, porta);
    if (!s.waitForConnected(5000))
        return {0, {}};
    s.write("GET " + caminho + " HTTP/1.0\r\nHost: localhost\r\n" + extra + "\r\n");
    QByteArray resposta;
    QElapsedTimer t;
    t.start();
    while (s.state() == QAbstractSocket::ConnectedState && t.elapsed() < 10000) {
        s.waitForReadyRead(200);
        resposta += s.readAll();
        if (const qsizetype fim = resposta.indexOf("\r\n\r\n"); fim > 0) {
            const auto m =
                QRegularExpression(QStringLiteral("Content-Length: *(\\d+)"), QRegularExpression::CaseInsensitiveOption)
                    .match(QString::fromLatin1(resposta.left(fim)));
            if (m.hasMatch() && resposta.size() >= fim + 4 + m.captured(1).toLongLong())
                break;
        }
    }
    resposta += s.readAll();
    const int status = resposta.mid(9, 3).toInt();
    const qsizetype fim = resposta.indexOf("\r\n\r\n");
    return {status, fim < 0 ? QByteArray() : resposta.mid(fim + 4)};
}

qint64 contaLinhas(const QString &condicao)
{
    platform::Query q;
    q.setSql(QStringLiteral("select count(*) n from zarvo_pcp.producao_automatica where ") + condicao);
    q.open();
    return q.fieldByName(QStringLiteral("N")).asInteger();
}

qint64 metrica(const QByteArray &texto, const QString &serie)
{
    const auto m = QRegularExpression(QRegularExpression::escape(serie) + QStringLiteral(" (\\d+)"))
                       .match(QString::fromUtf8(texto));
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

// Writes a log row as the line would, at the given time.
void insereLog(qint64 id, int linha, const QString &mensagem, const QDateTime &quando, qint64 lote = 0)
{
    platform::Query q;
    q.setSql(QStringLiteral(
        "insert into zarvo_pcp.producao_automatica (id_producao_automatica, id_linha_producao, id_lote_entrada,\n"
        " data_criacao, usuario_criacao, string_plc, mensagem_erro, origem_automatica)\n"
        " values (:id, :linha, :lote, :quando, 'QUORVANT', 'x', :mensagem, 1)"));
    q.paramByName(QStringLiteral("id")).setAsInteger(id);
    q.paramByName(QStringLiteral("linha")).setAsInteger(linha);
    if (lote > 0)
        q.paramByName(QStringLiteral("lote")).setAsInteger(lote);
    else
        q.paramByName(QStringLiteral("lote")).setValue(QVariant());
    q.paramByName(QStringLiteral("quando")).setAsDateTime(quando);
    q.paramByName(QStringLiteral("mensagem")).setAsString(mensagem);
    q.execSql();
}

// A day of two lines: 10 produces now with rejections, 20 stopped producing
// 30 minutes ago; a row of yesterday and one of a line not automated do not
// count.
void diaDeDuasLinhas(const QDateTime &agora)
{
    qint64 id = 900000;
    const QDateTime base = agora.addSecs(-40 * 60) < agora.date().startOfDay() ? agora : agora.addSecs(-40 * 60);
    for (int i = 0; i < 12; ++i)
        insereLog(++id, 10, QStringLiteral("Gerado Lote Entrada"), agora.addSecs(-i * 20), 5000 + i);
    for (int i = 0; i < 5; ++i)
        insereLog(++id, 10, QStringLiteral("ERROR_0005: Código com etiqueta de caixa gerada (Caixa já utilizada)"),
                  agora.addSecs(-i * 30));
    for (int i = 0; i < 2; ++i)
        insereLog(++id, 10, QStringLiteral("ERROR_0009: Peso acima do permitido"), agora.addSecs(-i * 40));
    insereLog(++id, 10,
              QStringLiteral("ERROR_0019: Layout de etiqueta com diferença no tamanho de caracteres "
                             "permitidos.: 123'; drop table x;--"),
              agora.addSecs(-5));
    for (int i = 0; i < 3; ++i)
        insereLog(++id, 20, QStringLiteral("Gerado Lote Entrada"), base.addSecs(-i * 10), 6000 + i);
    insereLog(++id, 10, QStringLiteral("Gerado Lote Entrada"), agora.addDays(-1), 7000);
}

} // namespace

// The line's counters and the endpoint's texts, in process.
TEST(LineMetrics, CountersRebuiltFromTheDayAndExposedByName)
{
    TestDatabase test(true);
    const QDateTime agora = QDateTime::currentDateTime();
    if (agora.time() < QTime(0, 45))
        GTEST_SKIP() << "too close to midnight for rows of the day";
    diaDeDuasLinhas(agora);
    insereLog(990001, 10, QStringLiteral("Fila de leituras cheia: 17 mensagens do equipamento descartadas"), agora);

    auto contadores = std::make_shared<ContadoresLinha>();
    contadores->reconstroi(QStringLiteral("10"), agora.date());
    ContadoresLinha::Foto f = contadores->foto();
    EXPECT_EQ(f.caixas, contaLinhas(QStringLiteral("id_linha_producao = 10 and mensagem_erro = 'Gerado Lote Entrada' "
                                                   "and id_producao_automatica > 900000 and id_lote_entrada <> 7000")));
    EXPECT_EQ(f.caixas, 12);
    EXPECT_EQ(f.rejeicoes.value(QStringLiteral("0005")), 5);
    EXPECT_EQ(f.rejeicoes.value(QStringLiteral("0009")), 2);
    EXPECT_EQ(f.rejeicoes.value(QStringLiteral("0019")), 1);
    EXPECT_EQ(f.leiturasDescartadas, 17);
    EXPECT_DOUBLE_EQ(f.caixasMinuto60, 12.0 / 60.0);
    EXPECT_EQ(f.principaisRejeicoes(3).front(), (std::pair<QString, qint64>{QStringLiteral("0005"), 5}));

    // A box whose label failed counts the box and the label failure row.
    contadores->registraDesfecho(DesfechoLeitura::Sucesso,
                                 QStringLiteral("ERROR_9992: Erro na impressão da etiqueta testeira"), 0.003);
    contadores->registraDesfecho(DesfechoLeitura::Rejeicao,
                                 QStringLiteral("ERROR_9992: Erro na impressão da etiqueta testeira"), 0.004);
    contadores->registraDesfecho(DesfechoLeitura::Rejeicao,
                                 QStringLiteral("ERROR_0002: Não leitura de peso na balança"), 2.0);
    contadores->setEstadoDispositivo(QStringLiteral("esteira"), true);
    f = contadores->foto();
    EXPECT_EQ(f.caixas, 13);
    EXPECT_EQ(f.falhasEtiqueta, 1);
    EXPECT_EQ(f.rejeicoes.value(QStringLiteral("9992")), 2);

    const QByteArray prom = ServidorMetricas::texto(*contadores, false);
    EXPECT_EQ(metrica(prom, QStringLiteral("quorvant_boxes_total{line=\"10\"}")), 13);
    EXPECT_EQ(metrica(prom, QStringLiteral("quorvant_rejections_total{line=\"10\",code=\"0005\"}")), 5);
    EXPECT_EQ(metrica(prom, QStringLiteral("quorvant_readings_dropped_total{line=\"10\"}")), 17);
    EXPECT_EQ(metrica(prom, QStringLiteral("quorvant_label_failures_total{line=\"10\"}")), 1);
    EXPECT_EQ(metrica(prom, QStringLiteral("quorvant_device_up{line=\"10\",device=\"esteira\"}")), 1);
    EXPECT_EQ(metrica(prom, QStringLiteral("quorvant_box_seconds_bucket{line=\"10\",le=\"0.005\"}")), 2);
    EXPECT_EQ(metrica(prom, QStringLiteral("quorvant_box_seconds_bucket{line=\"10\",le=\"+Inf\"}")), 3);
    EXPECT_EQ(metrica(prom, QStringLiteral("quorvant_line_running{line=\"10\"}")), 0);
    EXPECT_FALSE(prom.contains("# EOF"));
    const QByteArray om = ServidorMetricas::texto(*contadores, true);
    EXPECT_TRUE(om.endsWith("# EOF\n"));
    EXPECT_TRUE(om.contains("# TYPE quorvant_boxes counter\n"));

    // Another day's counts are not today's.
    const ContadoresLinha::Foto amanha = contadores->foto(agora.addDays(1));
    EXPECT_EQ(amanha.caixas, 0);
    EXPECT_TRUE(amanha.rejeicoes.isEmpty());
}

TEST(LineMetrics, HealthFollowsTheLineAndAFloodOfIdleConnectionsLocksNobodyOut)
{
    auto contadores = std::make_shared<ContadoresLinha>();
    ServidorMetricas servidor(contadores);
    const quint16 porta = servidor.escuta(EnderecoEscuta{});
    ASSERT_NE(porta, 0);
    EXPECT_EQ(get(porta, "/healthz").first, 503);
    contadores->setRodando(true);
    EXPECT_EQ(get(porta, "/healthz").first, 200);

    UnexpectedMessages::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("connection limit reached")));
    std::vector<std::unique_ptr<QTcpSocket>> ociosas;
    for (int i = 0; i < 1000; ++i) {
        ociosas.push_back(std::make_unique<QTcpSocket>());
        ociosas.back()->connectToHost(QHostAddress::LocalHost, porta);
    }
    for (auto &s : ociosas)
        s->waitForConnected(100);
    QTcpSocket enorme;
    enorme.connectToHost(QHostAddress::LocalHost, porta);
    ASSERT_TRUE(enorme.waitForConnected(5000));
    enorme.write("GET /metrics HTTP/1.1\r\nX-Big: " + QByteArray(2 * 1024 * 1024, 'a'));
    enorme.waitForBytesWritten(200);
    EXPECT_EQ(get(porta, "/healthz").first, 200);
    const auto [status, corpo] = get(porta, "/metrics", "Accept: application/openmetrics-text\r\n");
    EXPECT_EQ(status, 200);
    EXPECT_TRUE(corpo.endsWith("# EOF\n"));
    // A running line that cannot take readings, or is held on one past its
    // deadline, is not healthy either.
    contadores->setEstadoDispositivo(QStringLiteral("banco"), false, QStringLiteral("recusada"));
    EXPECT_EQ(get(porta, "/healthz"), std::make_pair(503, QByteArray("database unreachable\n")));
    contadores->setEstadoDispositivo(QStringLiteral("banco"), true);
    contadores->setPrazoEmCurso(std::chrono::steady_clock::now() - std::chrono::milliseconds(1));
    EXPECT_EQ(get(porta, "/healthz"), std::make_pair(503, QByteArray("reading held past its deadline\n")));
    EXPECT_TRUE(contadores->atrasada());
    contadores->setPrazoEmCurso(std::chrono::steady_clock::time_point::max());
    EXPECT_EQ(get(porta, "/healthz").first, 200);
    contadores->setRodando(false);
    EXPECT_EQ(get(porta, "/healthz").first, 503);
}

// From outside: a line run with --metrics, driven by the simulator, while a
// thousand idle connections and a huge header sit on the endpoint.
TEST(LineMetrics, ALineUnderAHostileScraperRecordsAndItsCountersMatchTheLog)
{
    TestDatabase test(true);
    portaPropria();
    QProcess line;
    line.start(tool("quorvant-line"),
               {QStringLiteral("--database"), test.uri().toString(), QStringLiteral("--line"), QStringLiteral("10"),
                QStringLiteral("--station"), QStringLiteral("DEMO-ESTEIRA"), QStringLiteral("--metrics"),
                QStringLiteral("0")});
    QString output;
    const quint16 porta =
        readUntil(line, output, QRegularExpression(QStringLiteral("metrics: http://127\\.0\\.0\\.1:(\\d+)/metrics")))
            .toUShort();
    ASSERT_NE(porta, 0) << output.toStdString();
    ASSERT_FALSE(readUntil(line, output, QRegularExpression(QStringLiteral("status: ERP Disponível"))).isEmpty())
        << output.toStdString();
    EXPECT_EQ(get(porta, "/healthz").first, 200);

    std::vector<std::unique_ptr<QTcpSocket>> ociosas;
    for (int i = 0; i < 1000; ++i) {
        ociosas.push_back(std::make_unique<QTcpSocket>());
        ociosas.back()->connectToHost(QHostAddress::LocalHost, porta);
    }
    QTcpSocket lenta;
    lenta.connectToHost(QHostAddress::LocalHost, porta);
    ASSERT_TRUE(lenta.waitForConnected(5000));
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
    EXPECT_EQ(metrica(corpo, QStringLiteral("quorvant_boxes_total{line=\"10\"}")),
              contaLinhas(hoje + QStringLiteral(" and mensagem_erro = 'Gerado Lote Entrada'")));
    // The demo has few fresh pre-labels: the simulator sends them again,
    // and the line refuses those as used.
    EXPECT_GT(metrica(corpo, QStringLiteral("quorvant_boxes_total{line=\"10\"}")), 0);
    EXPECT_EQ(metrica(corpo, QStringLiteral("quorvant_rejections_total{line=\"10\",code=\"0005\"}")),
              contaLinhas(hoje + QStringLiteral(" and mensagem_erro like 'ERROR_0005%'")));
    EXPECT_EQ(metrica(corpo, QStringLiteral("quorvant_box_seconds_count{line=\"10\"}")), 20);
    EXPECT_EQ(metrica(corpo, QStringLiteral("quorvant_line_running{line=\"10\"}")), 1);

    ::kill(pid_t(line.processId()), SIGTERM);
    ASSERT_TRUE(line.waitForFinished(15000));
    EXPECT_EQ(line.exitCode(), 0);
}

TEST(PlantBoard, TheConnectionIsReadOnly)
{
    TestDatabase test(true);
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
    if (agora.time() < QTime(0, 45))
        GTEST_SKIP() << "too close to midnight for rows of the day";
    diaDeDuasLinhas(agora);

    QProcess board;
    board.start(tool("quorvant-board"),
                {QStringLiteral("--database"), test.uri().toString(), QStringLiteral("--listen"), QStringLiteral("0")});
    QString output;
    const quint16 porta =
        readUntil(board, output, QRegularExpression(QStringLiteral("board: http://127\\.0\\.0\\.1:(\\d+)/")))
            .toUShort();
    ASSERT_NE(porta, 0) << output.toStdString() << board.readAllStandardError().toStdString();

    const auto [status, corpo] = get(porta, "/api/quadro");
    ASSERT_EQ(status, 200);
    const QJsonArray linhas = QJsonDocument::fromJson(corpo).object().value(QStringLiteral("linhas")).toArray();
    ASSERT_EQ(linhas.size(), 2) << corpo.toStdString();
    QHash<int, QJsonObject> porId;
    for (const auto &l : linhas)
        porId.insert(l.toObject().value(QStringLiteral("id")).toInt(), l.toObject());
    const QJsonObject dez = porId.value(10);
    EXPECT_EQ(dez.value(QStringLiteral("caixasHoje")).toInteger(), 12);
    EXPECT_EQ(dez.value(QStringLiteral("rejeicoesHoje")).toInteger(), 8);
    EXPECT_EQ(dez.value(QStringLiteral("caixasUltimaHora")).toInteger(), 12);
    EXPECT_TRUE(dez.value(QStringLiteral("rodando")).toBool());
    EXPECT_FALSE(dez.value(QStringLiteral("semCaixa")).toBool());
    EXPECT_NEAR(dez.value(QStringLiteral("participacaoRejeicao")).toDouble(), 8.0 / 20.0, 1e-9);
    const QJsonArray principais = dez.value(QStringLiteral("principaisRejeicoes")).toArray();
    ASSERT_EQ(principais.size(), 3);
    EXPECT_EQ(principais[0].toObject().value(QStringLiteral("codigo")).toString(), QStringLiteral("0005"));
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

    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty()) {
        board.kill();
        board.waitForFinished();
        GTEST_SKIP() << "chromium is not installed";
    }
    const QString url = QStringLiteral("http://127.0.0.1:%1/").arg(porta);
    const QStringList comuns{QStringLiteral("--headless=new"),
                             QStringLiteral("--no-sandbox"),
                             QStringLiteral("--disable-gpu"),
                             QStringLiteral("--no-first-run"),
                             QStringLiteral("--user-data-dir=") + QDir::tempPath() +
                                 QStringLiteral("/quorvant-board-chromium-%1").arg(QCoreApplication::applicationPid()),
                             QStringLiteral("--virtual-time-budget=4000")};
    QProcess dom;
    dom.start(chromium, comuns + QStringList{QStringLiteral("--dump-dom"), url});
    ASSERT_TRUE(dom.waitForFinished(60000));
    const QString texto = QString::fromUtf8(dom.readAllStandardOutput());
    EXPECT_TRUE(texto.contains(QStringLiteral("ESTEIRA 01 - RESFRIADOS (TORFRESMA)"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("LINHA 02 - CONGELADOS")));
    EXPECT_TRUE(texto.contains(QStringLiteral("ESTEIRA 01 - RESFRIADOS (TORFRESMA): 12 caixas hoje")));
    EXPECT_TRUE(texto.contains(QStringLiteral(": 3 caixas hoje")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Sem caixas há mais de 10 minutos")));
    EXPECT_TRUE(texto.contains(QStringLiteral("ERROR_0005 (5): Código com etiqueta de caixa gerada")));

    QDir().mkpath(QStringLiteral(QUORVANT_ARTIFACTS_DIR));
    const QString png = QStringLiteral(QUORVANT_ARTIFACTS_DIR "/quadro-%1.png").arg(backendName());
    QFile::remove(png);
    QProcess foto;
    foto.start(chromium, comuns + QStringList{QStringLiteral("--window-size=1280,800"),
                                              QStringLiteral("--screenshot=") + png, url});
    ASSERT_TRUE(foto.waitForFinished(60000));
    EXPECT_TRUE(QFile::exists(png)) << foto.readAllStandardError().toStdString();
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
    if (agora.time() < QTime(0, 45) || agora.time() > QTime(23, 55))
        GTEST_SKIP() << "too close to midnight for rows of the day";
    diaDeDuasLinhas(agora);
    const auto linha = [](const QJsonObject &quadro, int id) {
        for (const auto &l : quadro.value(QStringLiteral("linhas")).toArray())
            if (l.toObject().value(QStringLiteral("id")).toInt() == id)
                return l.toObject();
        return QJsonObject();
    };
    const auto numero = [](const QJsonObject &l, const char *chave) {
        return l.value(QLatin1String(chave)).toInteger();
    };

    ConsultaQuadro consulta;
    const QJsonObject primeiro = consulta.quadro(agora);
    EXPECT_EQ(numero(linha(primeiro, 10), "caixasHoje"), 12);
    EXPECT_EQ(numero(linha(primeiro, 20), "caixasHoje"), 3);
    EXPECT_FALSE(linha(primeiro, 20).value(QStringLiteral("rodando")).toBool());

    insereLog(900100, 10, QStringLiteral("Gerado Lote Entrada"), agora.addSecs(10), 8000);
    insereLog(900101, 20, QStringLiteral("Gerado Lote Entrada"), agora.addSecs(20), 8001);
    insereLog(900102, 20, QStringLiteral("ERROR_0009: Peso acima do permitido"), agora.addSecs(25));
    insereLog(899999, 10, QStringLiteral("Gerado Lote Entrada"), agora.addSecs(-60), 8002);
    const QDateTime depois = agora.addSecs(30);
    const QJsonObject segundo = consulta.quadro(depois);
    const QJsonObject dez = linha(segundo, 10);
    EXPECT_EQ(numero(dez, "caixasHoje"), 14);
    EXPECT_EQ(numero(dez, "caixasUltimaHora"), 14);
    EXPECT_EQ(numero(dez, "rejeicoesHoje"), 8);
    const QJsonObject vinte = linha(segundo, 20);
    EXPECT_EQ(numero(vinte, "caixasHoje"), 4);
    EXPECT_EQ(numero(vinte, "rejeicoesHoje"), 1);
    EXPECT_EQ(
        vinte.value(QStringLiteral("principaisRejeicoes")).toArray().first().toObject().value(QStringLiteral("codigo")),
        QStringLiteral("0009"));
    EXPECT_TRUE(vinte.value(QStringLiteral("rodando")).toBool());
    EXPECT_FALSE(vinte.value(QStringLiteral("semCaixa")).toBool());
    EXPECT_EQ(segundo, ConsultaQuadro().quadro(depois));
    // Nothing new: the rows of the margin read again are not counted twice.
    EXPECT_EQ(consulta.quadro(depois.addSecs(5)), ConsultaQuadro().quadro(depois.addSecs(5)));

    const QDateTime amanha = agora.date().addDays(1).startOfDay().addSecs(3600);
    insereLog(900200, 10, QStringLiteral("Gerado Lote Entrada"), amanha.addSecs(-60), 9000);
    const QJsonObject terceiro = consulta.quadro(amanha);
    EXPECT_EQ(numero(linha(terceiro, 10), "caixasHoje"), 1);
    EXPECT_EQ(numero(linha(terceiro, 10), "rejeicoesHoje"), 0);
    EXPECT_EQ(numero(linha(terceiro, 20), "caixasHoje"), 0);
    EXPECT_EQ(numero(linha(terceiro, 20), "rejeicoesHoje"), 0);
    EXPECT_EQ(terceiro, ConsultaQuadro().quadro(amanha));
}

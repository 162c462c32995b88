// quorvant-line: runs one automated line headless.
//
//   quorvant-line --database URI --line ID [--station NAME] [--date YYYY-MM-DD] [--monitor]
//                 [--metrics ADDRESS:PORT]
//   quorvant-line --config FILE [options that win over the file's]
//
// Prints one line per new log row, per change of the line's or a device's
// state and per operator message (the same message again is counted, not
// printed); --monitor adds every status, the monitoring log and the
// internal traces (see platform::setUpTerminalTraces). SIGINT or SIGTERM
// stops the line as the window's stop does; the program exits 0 once the
// reading thread has ended. A reading thread that ends on an error (the
// database went away) is started again after a wait growing from 0.2 s to
// --restart-after seconds.
// Exit 1: the start was abandoned (reason on stderr); 2: usage; 3: the
// reading thread ended on an error with --restart-after 0; 4: the database
// cannot be written by this user (checked before the line starts).
#include "LineConfig.h"
#include "LineRunner.h"
#include "ServiceNotifier.h"
#include "ServidorMetricas.h"

#include "platform/db/ConnectionUri.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/WriteCheck.h"
#include "platform/process/ExceptionHandler.h"
#include "platform/process/LongRunningProcess.h"
#include "platform/process/SignalWatcher.h"
#include "platform/process/TerminalTraces.h"
#include "platform/ui/HeadlessOperatorUi.h"
#include "production/LinhaAutomatizada.h"
#include "session/TDataModule_Library.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QTextStream>
#include <QTime>
#include <memory>
#include <optional>
#include <pwd.h>
#include <unistd.h>

namespace {

// What the command line (and the file it names) asks for.
struct Opcoes
{
    QString database;
    int idLinha = 0;
    QDate dia; // invalid: the server's day
    int reinicio = 5;
    bool monitorar = false;
    std::optional<QString> station;
    QString metrics; // as given, for the messages
    std::optional<EnderecoEscuta> enderecoMetricas;
};

// Reads the options; on a usage error (or --help) returns none with the
// exit status in saida and the reason printed.
std::optional<Opcoes> leOpcoes(QTextStream &err, int &saida)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Runs one automated packing line without a window.\n\n"
                       "Exit status: 0 stopped on SIGINT or SIGTERM, 1 the start was abandoned (reason on stderr),\n"
                       "2 usage error, 3 the reading thread ended on an error and --restart-after is 0,\n"
                       "4 the database cannot be written by this user (e.g. a SQLite file of another owner)."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("sqlite:PATH or postgresql://..."),
                                      QStringLiteral("URI"));
    const QCommandLineOption line(QStringLiteral("line"), QStringLiteral("Production line id (0 = every line)."),
                                  QStringLiteral("ID"));
    const QCommandLineOption station(QStringLiteral("station"), QStringLiteral("Workstation name."),
                                     QStringLiteral("NAME"));
    const QCommandLineOption date(QStringLiteral("date"), QStringLiteral("Production date (default: the server's)."),
                                  QStringLiteral("YYYY-MM-DD"));
    const QCommandLineOption monitor(
        QStringLiteral("monitor"),
        QStringLiteral("Also print every status text (those of each box too), the window's monitoring log (readings, "
                       "replies), each operator message and the internal traces."));
    const QCommandLineOption restart(QStringLiteral("restart-after"),
                                     QStringLiteral("Start the line again after its reading thread ended on an error, "
                                                    "0.2 s doubling up to this many seconds (default 5; 0 exits "
                                                    "with status 3)."),
                                     QStringLiteral("SECONDS"), QStringLiteral("5"));
    const QCommandLineOption metrics(
        QStringLiteral("metrics"),
        QStringLiteral("Serve GET /metrics (Prometheus text) and GET /healthz over HTTP on this address "
                       "(a bare PORT listens on the loopback only)."),
        QStringLiteral("ADDRESS:PORT"));
    const QCommandLineOption config(QStringLiteral("config"),
                                    QStringLiteral("Read options from FILE, one \"option = value\" a line (a line "
                                                   "service's /etc/quorvant/lines/INSTANCE.conf); options given "
                                                   "here win."),
                                    QStringLiteral("FILE"));
    parser.addOptions({database, line, station, date, monitor, restart, metrics, config});
    QStringList argumentos;
    QString erroConfig;
    saida = 2;
    if (!LineConfig::expande(QCoreApplication::arguments(), argumentos, erroConfig)) {
        err << "quorvant-line: " << erroConfig << "\n";
        return std::nullopt;
    }
    const bool parsed = parser.parse(argumentos);
    if (parsed && parser.isSet(help))
        parser.showHelp(0);
    Opcoes o;
    bool lineOk = false;
    o.idLinha = parser.value(line).toInt(&lineOk);
    o.dia = parser.isSet(date) ? QDate::fromString(parser.value(date), Qt::ISODate) : QDate();
    bool restartOk = false;
    o.reinicio = parser.value(restart).toInt(&restartOk);
    o.metrics = parser.value(metrics);
    o.enderecoMetricas = parser.isSet(metrics) ? EnderecoEscuta::parse(o.metrics) : std::nullopt;
    if (!parsed || !parser.isSet(database) || !lineOk || (parser.isSet(date) && !o.dia.isValid()) || !restartOk ||
        o.reinicio < 0 || !parser.positionalArguments().isEmpty() || (parser.isSet(metrics) && !o.enderecoMetricas)) {
        err << "quorvant-line: "
            << (parsed ? QStringLiteral("--database and a numeric --line are required; --date is YYYY-MM-DD; "
                                        "--metrics is ADDRESS:PORT or PORT")
                       : parser.errorText())
            << "\n\n"
            << parser.helpText();
        return std::nullopt;
    }
    o.database = parser.value(database);
    o.monitorar = parser.isSet(monitor);
    if (parser.isSet(station))
        o.station = parser.value(station);
    saida = 0;
    return o;
}

// Nobody is there to answer: each operator message is printed and answered
// with its default button. The same message as the one before (a printer
// refusing every box's label) is counted; the count shows before the next
// different one. Main thread; installed while it lives.
class OperadorDoTerminal
{
public:
    OperadorDoTerminal(QTextStream &out, bool monitorar) : m_out(out), m_monitorar(monitorar)
    {
        m_operador.setObserver([this](const platform::OperatorUi::Message &m) {
            QString texto = m.text;
            texto.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
            QMetaObject::invokeMethod(QCoreApplication::instance(),
                                      [this, linha = m.caption + QStringLiteral(" | ") + texto] { imprime(linha); });
        });
        platform::OperatorUi::install(&m_operador);
    }
    ~OperadorDoTerminal() { platform::OperatorUi::install(nullptr); }
    OperadorDoTerminal(const OperadorDoTerminal &) = delete;
    OperadorDoTerminal &operator=(const OperadorDoTerminal &) = delete;

private:
    void imprime(const QString &linha)
    {
        const QString hora = QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz"));
        if (!m_monitorar && linha == m_ultimaMensagem) {
            ++m_repetidas;
            return;
        }
        if (m_repetidas > 0)
            m_out << hora << " message: the previous message came " << m_repetidas << " more time"
                  << (m_repetidas == 1 ? "" : "s") << Qt::endl;
        m_repetidas = 0;
        m_ultimaMensagem = linha;
        m_out << hora << " message: " << linha << Qt::endl;
    }

    platform::HeadlessOperatorUi m_operador;
    QTextStream &m_out;
    const bool m_monitorar;
    QString m_ultimaMensagem;
    int m_repetidas = 0;
};

// A database the line may only read would refuse every box one by one (and
// a service would restart forever): refused here, once. False, with the
// reason printed, when it cannot be written.
bool podeGravar(TDataModule_Library &dataModule, const QString &database, QTextStream &err)
{
    try {
        platform::requireWritable(
            dataModule.Database1.alias(),
            {{QStringLiteral("zarvo_pcp.lote_entrada"), QStringLiteral("id_lote_entrada")},
             {QStringLiteral("zarvo_pcp.producao_automatica"), QStringLiteral("id_producao_automatica")}});
        return true;
    } catch (const platform::DatabaseError &e) {
        const passwd *conta = ::getpwuid(::geteuid());
        const QString usuario = conta ? QString::fromLocal8Bit(conta->pw_name) : QString::number(::geteuid());
        err << "quorvant-line: the database " << platform::ConnectionUri::parse(database).toString()
            << " cannot be written by user " << usuario << ": " << e.message()
            << "\nquorvant-line: no box could be recorded; give " << usuario
            << " write access (for a SQLite file: the file and its folder) and start the line again" << Qt::endl;
        return false;
    }
}

// Runs the line until it is stopped; the program's exit status. corredor
// points at the runner while it exists. Throws when the database fails
// before the line runs.
int executaLinha(const Opcoes &o, QTextStream &out, QTextStream &err, LineRunner *&corredor)
{
    LinhaAutomatizada linha;
    LineRunner runner(linha, out, err);
    runner.setReinicio(o.reinicio);
    runner.setTodosStatus(o.monitorar);
    corredor = &runner;
    const std::unique_ptr<LineRunner *, void (*)(LineRunner **)> esquece(&corredor,
                                                                         [](LineRunner **c) { *c = nullptr; });
    if (o.monitorar) {
        linha.setMonitorar(true);
        QObject::connect(&linha, &LinhaAutomatizada::linhaMonitor, &runner,
                         [&out](const QString &texto) { out << "monitor: " << texto << Qt::endl; });
    }
    platform::SignalWatcher signals;
    QObject::connect(&signals, &platform::SignalWatcher::terminationRequested, &runner, &LineRunner::para);
    QObject::connect(&runner, &LineRunner::finished, QCoreApplication::instance(), &QCoreApplication::exit);
    // Serves from its own thread; goes before the line it reads.
    std::unique_ptr<ServidorMetricas> servidorMetricas;
    if (o.enderecoMetricas) {
        servidorMetricas = std::make_unique<ServidorMetricas>(linha.contadores());
        const quint16 porta = servidorMetricas->escuta(*o.enderecoMetricas);
        if (porta == 0) {
            err << "quorvant-line: cannot listen on " << o.metrics << Qt::endl;
            return 1;
        }
        out << "metrics: http://" << o.enderecoMetricas->endereco.toString() << ':' << porta << "/metrics" << Qt::endl;
    }
    ServiceNotifier servico;
    servico.setSaudavel([contadores = linha.contadores()] { return !contadores->atrasada(); });
    QObject::connect(&signals, &platform::SignalWatcher::terminationRequested, &servico, &ServiceNotifier::parando);
    if (!runner.inicia(o.idLinha, o.dia))
        return 1;
    servico.pronto();
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char **argv)
{
    platform::prepareForLongRun();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quorvant-line"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    int saida = 0;
    const std::optional<Opcoes> opcoes = leOpcoes(err, saida);
    if (!opcoes)
        return saida;
    platform::setUpTerminalTraces(opcoes->monitorar);
    // The workstation name comes from the terminal client's name, as in a
    // remote-desktop session.
    if (opcoes->station)
        qputenv("ClientName", opcoes->station->toUtf8());

    const OperadorDoTerminal operador(out, opcoes->monitorar);
    // Until the runner exists an escaped error is only printed; then it
    // also stops the line, which starts again later.
    LineRunner *corredor = nullptr;
    platform::ExceptionHandler::install([&err, &corredor](const std::exception &e) {
        if (corredor)
            corredor->falha(QString::fromUtf8(e.what()));
        else
            err << "quorvant-line: " << QString::fromUtf8(e.what()) << Qt::endl;
    });
    try {
        TDataModule_Library dataModule;
        dataModule.Database1.setParams(dataModule.Database1.params()
                                       << QStringLiteral("SERVER NAME=") + opcoes->database);
        dataModule.Database1.open();
        if (!podeGravar(dataModule, opcoes->database, err))
            return 4;
        return executaLinha(*opcoes, out, err, corredor);
    } catch (const std::exception &e) {
        err << "quorvant-line: " << QString::fromUtf8(e.what()) << Qt::endl;
        return 1;
    }
}

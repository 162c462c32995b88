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
#include "production/TF_ProducaoAutomatizada.h"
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

int main(int argc, char **argv)
{
    platform::prepareForLongRun();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quorvant-line"));
    QTextStream out(stdout);
    QTextStream err(stderr);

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
    if (!LineConfig::expande(QCoreApplication::arguments(), argumentos, erroConfig)) {
        err << "quorvant-line: " << erroConfig << "\n";
        return 2;
    }
    const bool parsed = parser.parse(argumentos);
    if (parsed && parser.isSet(help))
        parser.showHelp(0);
    bool lineOk = false;
    const int idLinha = parser.value(line).toInt(&lineOk);
    const QDate dia = parser.isSet(date) ? QDate::fromString(parser.value(date), Qt::ISODate) : QDate();
    bool restartOk = false;
    const int reinicio = parser.value(restart).toInt(&restartOk);
    const std::optional<EnderecoEscuta> enderecoMetricas =
        parser.isSet(metrics) ? EnderecoEscuta::parse(parser.value(metrics)) : std::nullopt;
    if (!parsed || !parser.isSet(database) || !lineOk || (parser.isSet(date) && !dia.isValid()) || !restartOk ||
        reinicio < 0 || !parser.positionalArguments().isEmpty() || (parser.isSet(metrics) && !enderecoMetricas)) {
        err << "quorvant-line: "
            << (parsed ? QStringLiteral("--database and a numeric --line are required; --date is YYYY-MM-DD; "
                                        "--metrics is ADDRESS:PORT or PORT")
                       : parser.errorText())
            << "\n\n"
            << parser.helpText();
        return 2;
    }
    const bool monitorar = parser.isSet(monitor);
    platform::setUpTerminalTraces(monitorar);
    // The workstation name comes from the terminal client's name, as in a
    // remote-desktop session.
    if (parser.isSet(station))
        qputenv("ClientName", parser.value(station).toUtf8());

    // Nobody is there to answer: each operator message is printed and
    // answered with its default button.
    platform::HeadlessOperatorUi operador;
    // The same message as the one before (a printer refusing every box's
    // label) is counted; the count shows before the next different one.
    QString ultimaMensagem;
    int repetidas = 0;
    operador.setObserver([&out, &ultimaMensagem, &repetidas, monitorar](const platform::OperatorUi::Message &m) {
        QString texto = m.text;
        texto.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        QMetaObject::invokeMethod(QCoreApplication::instance(), [&, monitorar, caption = m.caption, texto] {
            const QString linha = caption + QStringLiteral(" | ") + texto;
            const QString hora = QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz"));
            if (!monitorar && linha == ultimaMensagem) {
                ++repetidas;
                return;
            }
            if (repetidas > 0)
                out << hora << " message: the previous message came " << repetidas << " more time"
                    << (repetidas == 1 ? "" : "s") << Qt::endl;
            repetidas = 0;
            ultimaMensagem = linha;
            out << hora << " message: " << linha << Qt::endl;
        });
    });
    platform::OperatorUi::install(&operador);
    const std::unique_ptr<platform::HeadlessOperatorUi, void (*)(platform::HeadlessOperatorUi *)> desinstala(
        &operador, [](platform::HeadlessOperatorUi *) { platform::OperatorUi::install(nullptr); });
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
                                       << QStringLiteral("SERVER NAME=") + parser.value(database));
        dataModule.Database1.open();
        // A database the line may only read would refuse every box one by
        // one (and a service would restart forever): refused here, once.
        try {
            platform::requireWritable(
                dataModule.Database1.alias(),
                {{QStringLiteral("zarvo_pcp.lote_entrada"), QStringLiteral("id_lote_entrada")},
                 {QStringLiteral("zarvo_pcp.producao_automatica"), QStringLiteral("id_producao_automatica")}});
        } catch (const platform::DatabaseError &e) {
            const passwd *conta = ::getpwuid(::geteuid());
            const QString usuario = conta ? QString::fromLocal8Bit(conta->pw_name) : QString::number(::geteuid());
            err << "quorvant-line: the database " << platform::ConnectionUri::parse(parser.value(database)).toString()
                << " cannot be written by user " << usuario << ": " << e.message()
                << "\nquorvant-line: no box could be recorded; give " << usuario
                << " write access (for a SQLite file: the file and its folder) and start the line again" << Qt::endl;
            return 4;
        }

        TF_ProducaoAutomatizada janela;
        LineRunner runner(janela, out, err);
        runner.setReinicio(reinicio);
        runner.setTodosStatus(monitorar);
        corredor = &runner;
        const std::unique_ptr<LineRunner *, void (*)(LineRunner **)> esquece(&corredor,
                                                                             [](LineRunner **c) { *c = nullptr; });
        if (monitorar) {
            janela.cbMonitorarClick(true);
            QObject::connect(&janela, &TF_ProducaoAutomatizada::linhaMonitor, &runner,
                             [&out](const QString &linha) { out << "monitor: " << linha << Qt::endl; });
        }
        platform::SignalWatcher signals;
        QObject::connect(&signals, &platform::SignalWatcher::terminationRequested, &runner, &LineRunner::para);
        QObject::connect(&runner, &LineRunner::finished, &app, &QCoreApplication::exit);
        // Serves from its own thread; goes before the window it reads.
        std::unique_ptr<ServidorMetricas> servidorMetricas;
        if (enderecoMetricas) {
            servidorMetricas = std::make_unique<ServidorMetricas>(janela.linha().contadores());
            const quint16 porta = servidorMetricas->escuta(*enderecoMetricas);
            if (porta == 0) {
                err << "quorvant-line: cannot listen on " << parser.value(metrics) << Qt::endl;
                return 1;
            }
            out << "metrics: http://" << enderecoMetricas->endereco.toString() << ':' << porta << "/metrics"
                << Qt::endl;
        }
        ServiceNotifier servico;
        servico.setSaudavel([contadores = janela.linha().contadores()] { return !contadores->atrasada(); });
        QObject::connect(&signals, &platform::SignalWatcher::terminationRequested, &servico, &ServiceNotifier::parando);
        if (!runner.inicia(idLinha, dia))
            return 1;
        servico.pronto();
        return app.exec();
    } catch (const std::exception &e) {
        err << "quorvant-line: " << QString::fromUtf8(e.what()) << Qt::endl;
        return 1;
    }
}

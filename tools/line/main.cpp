// quorvant-line: runs one automated line headless.
//
//   quorvant-line --database URI --line ID [--station NAME] [--date YYYY-MM-DD] [--monitor]
//
// Prints one line per status change and per new log row. SIGINT or SIGTERM
// stops the line as the window's stop does; the program exits 0 once the
// reading thread has ended. Exit 1: the start was abandoned (reason on
// stderr); 2: usage; 3: the reading thread ended on an error.
#include "LineRunner.h"

#include "platform/DatabaseError.h"
#include "platform/ExceptionHandler.h"
#include "platform/SignalWatcher.h"
#include "production/TF_ProducaoAutomatizada.h"
#include "session/TDataModule_Library.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quorvant-line"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Runs one automated packing line without a window.\n\n"
                       "Exit status: 0 stopped on SIGINT or SIGTERM, 1 the start was abandoned "
                       "(reason on stderr),\n"
                       "2 usage error, 3 the reading thread ended on an error."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("sqlite:PATH or postgresql://..."),
                                      QStringLiteral("URI"));
    const QCommandLineOption line(QStringLiteral("line"), QStringLiteral("Production line id (0 = every line)."),
                                  QStringLiteral("ID"));
    const QCommandLineOption station(QStringLiteral("station"), QStringLiteral("Workstation name."),
                                     QStringLiteral("NAME"));
    const QCommandLineOption date(QStringLiteral("date"), QStringLiteral("Production date (default: the server's)."),
                                  QStringLiteral("YYYY-MM-DD"));
    const QCommandLineOption monitor(QStringLiteral("monitor"),
                                     QStringLiteral("Also print the window's monitoring log (readings, replies)."));
    parser.addOptions({database, line, station, date, monitor});
    const bool parsed = parser.parse(QCoreApplication::arguments());
    if (parsed && parser.isSet(help))
        parser.showHelp(0);
    bool lineOk = false;
    const int idLinha = parser.value(line).toInt(&lineOk);
    const QDate dia = parser.isSet(date) ? QDate::fromString(parser.value(date), Qt::ISODate) : QDate();
    if (!parsed || !parser.isSet(database) || !lineOk || (parser.isSet(date) && !dia.isValid()) ||
        !parser.positionalArguments().isEmpty()) {
        err << "quorvant-line: "
            << (parsed ? QStringLiteral(
                             "--database and a numeric --line are required; --date is YYYY-MM-DD")
                       : parser.errorText())
            << "\n\n"
            << parser.helpText();
        return 2;
    }
    // The workstation name comes from the terminal client's name, as in a
    // remote-desktop session.
    if (parser.isSet(station))
        qputenv("ClientName", parser.value(station).toUtf8());

    platform::ExceptionHandler::install([&err](const std::exception &e) {
        err << "quorvant-line: " << QString::fromUtf8(e.what()) << Qt::endl;
    });
    try {
        TDataModule_Library dataModule;
        dataModule.Database1.setParams(dataModule.Database1.params()
                                       << QStringLiteral("SERVER NAME=") + parser.value(database));
        dataModule.Database1.open();

        TF_ProducaoAutomatizada janela;
        LineRunner runner(janela, out, err);
        if (parser.isSet(monitor)) {
            janela.cbMonitorarClick(true);
            QObject::connect(&janela, &TF_ProducaoAutomatizada::linhaMonitor, &runner,
                             [&out](const QString &linha) { out << "monitor: " << linha << Qt::endl; });
        }
        platform::SignalWatcher signals;
        QObject::connect(&signals, &platform::SignalWatcher::terminationRequested, &runner, &LineRunner::para);
        QObject::connect(&runner, &LineRunner::finished, &app, &QCoreApplication::exit);
        if (!runner.inicia(idLinha, dia))
            return 1;
        return app.exec();
    } catch (const std::exception &e) {
        err << "quorvant-line: " << QString::fromUtf8(e.what()) << Qt::endl;
        return 1;
    }
}

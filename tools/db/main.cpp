// quorvant-db: creates a database for the plug-in.
//
//   quorvant-db init --database URI [--demo] [--force]
//
// Exit status: 0 done, 1 failure, 2 usage error, 3 the database already holds
// the schema (without --force).
#include "platform/db/ConnectionUri.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/SchemaInstaller.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

using namespace platform;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quorvant-db"));
    QTextStream err(stderr);
    QTextStream out(stdout);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Creates the plug-in's database.\n\n"
                       "Exit status: 0 done, 1 failure, 2 usage error, 3 the database already holds the schema\n"
                       "(without --force)."));
    const QCommandLineOption help = parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("init"), QStringLiteral("Create the database's schema."));
    const QCommandLineOption database(QStringLiteral("database"),
                                      QStringLiteral("sqlite:PATH or postgresql://user@host:port/dbname"),
                                      QStringLiteral("URI"));
    const QCommandLineOption demo(QStringLiteral("demo"), QStringLiteral("Load the demo plant."));
    const QCommandLineOption force(QStringLiteral("force"),
                                   QStringLiteral("Replace a database that already holds the schema."));
    parser.addOptions({database, demo, force});
    const bool parsed = parser.parse(QCoreApplication::arguments());
    if (parsed && parser.isSet(help))
        parser.showHelp(0);
    if (!parsed || parser.positionalArguments() != QStringList{QStringLiteral("init")} || !parser.isSet(database)) {
        err << "quorvant-db: " << (parsed ? QStringLiteral("init and --database are required") : parser.errorText())
            << "\n\n"
            << parser.helpText();
        return 2;
    }
    try {
        const ConnectionUri uri = ConnectionUri::parse(parser.value(database));
        SchemaInstaller::Options options;
        options.demo = parser.isSet(demo);
        options.force = parser.isSet(force);
        SchemaInstaller::install(uri, options, [&](const QString &step) {
            out << "quorvant-db: " << step << "\n";
            out.flush();
        });
        out << "quorvant-db: " << uri.toString() << " is ready" << (options.demo ? " with the demo plant" : "") << "\n";
        return 0;
    } catch (const SchemaInstaller::AlreadyInstalled &e) {
        err << "quorvant-db: " << e.message() << "\n";
        return 3;
    } catch (const DatabaseError &e) {
        err << "quorvant-db: " << e.message() << "\n";
        return 1;
    }
}

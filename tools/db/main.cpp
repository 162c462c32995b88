// quorvant-db: creates a database for the plug-in, or upgrades one.
//
//   quorvant-db init --database URI [--demo] [--force]
//   quorvant-db upgrade --database URI
//
// Exit status: 0 done, 1 failure, 2 usage error, 3 the database already holds
// the schema (init without --force).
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
        QStringLiteral("Creates the plug-in's database, or upgrades one to this version's schema.\n\n"
                       "Exit status: 0 done, 1 failure, 2 usage error, 3 the database already holds the schema\n"
                       "(init without --force)."));
    const QCommandLineOption help = parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("command"),
                                 QStringLiteral("init: create the database's schema; upgrade: bring an existing "
                                                "database to this version (again changes nothing)."),
                                 QStringLiteral("init|upgrade"));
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
    const QStringList commands = parser.positionalArguments();
    const bool upgrade = commands == QStringList{QStringLiteral("upgrade")};
    if (!parsed || (!upgrade && commands != QStringList{QStringLiteral("init")}) || !parser.isSet(database) ||
        (upgrade && (parser.isSet(demo) || parser.isSet(force)))) {
        err << "quorvant-db: "
            << (parsed ? QStringLiteral("init or upgrade, and --database, are required (--demo and --force go "
                                        "with init)")
                       : parser.errorText())
            << "\n\n"
            << parser.helpText();
        return 2;
    }
    const auto progress = [&](const QString &step) {
        out << "quorvant-db: " << step << "\n";
        out.flush();
    };
    try {
        const ConnectionUri uri = ConnectionUri::parse(parser.value(database));
        if (upgrade) {
            SchemaInstaller::upgrade(uri, progress);
            out << "quorvant-db: " << uri.toString() << " is up to date\n";
            return 0;
        }
        SchemaInstaller::Options options;
        options.demo = parser.isSet(demo);
        options.force = parser.isSet(force);
        SchemaInstaller::install(uri, options, progress);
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

// quorvant-db: creates a database for the plug-in, or upgrades one to the
// schema version this build runs on.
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

// Checks that the command line names one command and a database, leaves the work to
// SchemaInstaller and turns its outcome into the exit status. Progress and results go to stdout
// and errors to stderr, so a script can tell them apart.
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
                                 QStringLiteral("init: create the database's schema; upgrade: bring a database "
                                                "made by an earlier version to this one, keeping its data, in one "
                                                "transaction (a current database is left as it is)."),
                                 QStringLiteral("init|upgrade"));
    const QCommandLineOption database(QStringLiteral("database"),
                                      QStringLiteral("sqlite:PATH or postgresql://user@host:port/dbname"),
                                      QStringLiteral("URI"));
    const QCommandLineOption demo(QStringLiteral("demo"), QStringLiteral("Load the demo plant."));
    const QCommandLineOption force(QStringLiteral("force"),
                                   QStringLiteral("Replace a database that already holds the schema."));
    parser.addOptions({database, demo, force});
    // process() would end with status 1 on an unknown option, and 1 means a failure here; parse()
    // leaves main free to return 2.
    const bool parsed = parser.parse(QCoreApplication::arguments());
    if (parsed && parser.isSet(help))
        parser.showHelp(0);
    const QStringList commands = parser.positionalArguments();
    // The whole list is compared, so exactly one word is accepted: "upgrade now" or "init upgrade"
    // matches neither command and is a usage error.
    const bool upgrade = commands == QStringList{QStringLiteral("upgrade")};
    // --demo and --force are refused with upgrade rather than ignored, so a command that asks for
    // a replacement never runs as a plain upgrade.
    if (!parsed || (!upgrade && commands != QStringList{QStringLiteral("init")}) || !parser.isSet(database) ||
        (upgrade && (parser.isSet(demo) || parser.isSet(force)))) {
        // errorText() is empty when parsing succeeded, so a missing or misplaced argument needs a
        // text of its own.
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
        // Flushed at each step, so that the line is seen at once even when stdout is a pipe.
        out.flush();
    };
    try {
        const ConnectionUri uri = ConnectionUri::parse(parser.value(database));
        if (upgrade) {
            // The result is the version found before the upgrade, not the one left behind. Equal
            // to currentVersion means there was nothing to do; a found 3 with a current 5 would be
            // reported as an upgrade from 3 to 5.
            const int found = SchemaInstaller::upgrade(uri, progress);
            if (found == SchemaInstaller::currentVersion)
                out << "quorvant-db: " << uri.toString() << " is current (schema version " << found
                    << "); nothing was changed\n";
            else
                out << "quorvant-db: " << uri.toString() << " was upgraded from schema version " << found << " to "
                    << SchemaInstaller::currentVersion << "\n";
            return 0;
        }
        SchemaInstaller::Options options;
        options.demo = parser.isSet(demo);
        options.force = parser.isSet(force);
        SchemaInstaller::install(uri, options, progress);
        out << "quorvant-db: " << uri.toString() << " is ready" << (options.demo ? " with the demo plant" : "") << "\n";
        return 0;
    } catch (const SchemaInstaller::AlreadyInstalled &e) {
        // Caught ahead of DatabaseError: if this type derives from it, the other order would turn
        // status 3 into 1.
        err << "quorvant-db: " << e.message() << "\n";
        return 3;
    } catch (const DatabaseError &e) {
        err << "quorvant-db: " << e.message() << "\n";
        return 1;
    }
}

// quorvant-host: stands in for the ERP host. Opens the database, hands its
// session to the plug-in and opens the automated production window.
//
//   quorvant-host --database URI [--language N] [--nonmodal] [--start-line ID] [--plugin-library PATH]
//
// Exit status: 0 the window was closed (SIGINT or SIGTERM close it too; the
// host then calls LibExit), 1 database failure, 2 usage error, 3 no display,
// 4 the plug-in is missing or is not a plug-in of this system. --help needs
// no display.
#include "HostSession.h"

#include "platform/db/DatabaseError.h"
#include "platform/process/InstallPaths.h"
#include "platform/process/LongRunningProcess.h"
#include "platform/process/SignalWatcher.h"
#include "platform/process/TerminalTraces.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QLoggingCategory>
#include <QTextStream>
#include <QTimer>
#include <cstdint>
#include <cstring>
#include <utility>

Q_LOGGING_CATEGORY(lcHost, "quorvant.host", QtInfoMsg)

namespace {

using DBSyncFn = void (*)(int32_t, int32_t, int32_t);
using ExFn = void (*)(int32_t, uint8_t);
using LibExitFn = void (*)();

enum ExitCode { Closed = 0, DatabaseFailure = 1, UsageError = 2, NoDisplay = 3, BadPlugin = 4 };

bool haveDisplay()
{
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// Help is read before the application object exists: a QApplication needs a
// display, the help does not.
bool asksForHelp(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        for (const char *help : {"-h", "--help", "-?", "--help-all"}) {
            if (std::strcmp(argv[i], help) == 0)
                return true;
        }
    }
    return false;
}

struct Options
{
    // Qt's own command line takes "-plugin" and "--plugin", hence the longer name.
    QCommandLineOption database{QStringLiteral("database"), QStringLiteral("sqlite:PATH or postgresql://..."),
                                QStringLiteral("URI")};
    QCommandLineOption language{QStringLiteral("language"), QStringLiteral("1 Portuguese, 2 Spanish, 3 English."),
                                QStringLiteral("N"), QStringLiteral("1")};
    QCommandLineOption nonmodal{QStringLiteral("nonmodal"), QStringLiteral("Open the window non-modally.")};
    QCommandLineOption startLine{QStringLiteral("start-line"),
                                 QStringLiteral("Open the window on this line and start it."), QStringLiteral("ID")};
    QCommandLineOption plugin{
        QStringLiteral("plugin-library"),
        QStringLiteral("The plug-in to load (default: the one beside this program, else the installed one)."),
        QStringLiteral("PATH")};

    void describe(QCommandLineParser &parser) const
    {
        parser.setApplicationDescription(
            QStringLiteral("Opens the automated production window on a database.\n\n"
                           "Exit status: 0 the window was closed, 1 database failure, 2 usage error, 3 no display,\n"
                           "4 the plug-in is missing or is not a plug-in of this system."));
        parser.addHelpOption();
        parser.addOptions({database, language, nonmodal, startLine, plugin});
    }
};

// The plug-in's entry points; the library stays loaded for the life of the
// object and LibExit runs before it is unloaded, whatever ends the session
// (call exit() while the host's session is still open).
class Plugin
{
public:
    explicit Plugin(const QString &path) : m_library(path) { m_library.setLoadHints(QLibrary::ResolveAllSymbolsHint); }
    ~Plugin() { exit(); }
    Q_DISABLE_COPY_MOVE(Plugin)

    // Loads and resolves the three entry points; the reason when that fails.
    QString load()
    {
        if (!QFileInfo(m_library.fileName()).isFile())
            return QStringLiteral("no plug-in at %1").arg(m_library.fileName());
        if (!m_library.load())
            return QStringLiteral("%1 cannot be loaded: %2").arg(m_library.fileName(), m_library.errorString());
        dbSync = reinterpret_cast<DBSyncFn>(m_library.resolve("DBSync"));
        open = reinterpret_cast<ExFn>(m_library.resolve("Ex_F_ProducaoAutomatizada"));
        const auto exit = reinterpret_cast<LibExitFn>(m_library.resolve("LibExit"));
        if (!dbSync || !open || !exit)
            return QStringLiteral("%1 is not a plug-in of this system: it lacks DBSync, Ex_F_ProducaoAutomatizada "
                                  "or LibExit")
                .arg(m_library.fileName());
        libExit = exit;
        return {};
    }

    // LibExit and unload; once.
    void exit()
    {
        if (libExit) {
            std::exchange(libExit, nullptr)();
            m_library.unload();
        }
    }

    DBSyncFn dbSync = nullptr;
    ExFn open = nullptr;

private:
    QLibrary m_library;
    LibExitFn libExit = nullptr;
};

} // namespace

int main(int argc, char **argv)
{
    platform::prepareForLongRun();
    // The window is where the operator looks: the terminal gets warnings
    // only (QT_LOGGING_RULES opens the rest).
    platform::setUpTerminalTraces(false);
    QTextStream err(stderr);
    const Options options;
    if (asksForHelp(argc, argv)) {
        QCoreApplication core(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("quorvant-host"));
        QCommandLineParser parser;
        options.describe(parser);
        parser.showHelp(Closed);
    }
    if (!haveDisplay()) {
        err << "quorvant-host: there is no display on this machine (DISPLAY is not set).\n"
               "Run it under a virtual display:  xvfb-run -a build/bin/quorvant-host --database URI\n"
               "or without any window system:     QT_QPA_PLATFORM=offscreen build/bin/quorvant-host ...\n";
        return NoDisplay;
    }
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quorvant-host"));
    QCommandLineParser parser;
    options.describe(parser);
    if (!parser.parse(QCoreApplication::arguments()) || !parser.isSet(options.database) ||
        !parser.positionalArguments().isEmpty()) {
        err << "quorvant-host: "
            << (parser.errorText().isEmpty() ? QStringLiteral("--database is required") : parser.errorText()) << "\n\n"
            << parser.helpText();
        return UsageError;
    }

    platform::SignalWatcher signals;
    bool terminated = false;
    QObject::connect(&signals, &platform::SignalWatcher::terminationRequested, &app, [&](int) {
        terminated = true;
        QApplication::closeAllWindows();
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    });

    Plugin plugin(parser.isSet(options.plugin)
                      ? parser.value(options.plugin)
                      : platform::InstallPaths::library(QStringLiteral("libquorvant-producao-automatizada.so")));
    if (const QString problem = plugin.load(); !problem.isEmpty()) {
        err << "quorvant-host: " << problem << "\n";
        return BadPlugin;
    }
    try {
        HostSession host(parser.value(options.database), parser.value(options.language).toInt());
        const platform::DatabaseHandle handle = host.handle();
        host.storeParameters();
        plugin.dbSync(0, static_cast<int32_t>(handle), 0);
        // The window reads the line to start when it is first shown.
        if (parser.isSet(options.startLine))
            qputenv("QUORVANT_START_LINE", parser.value(options.startLine).toUtf8());
        qCInfo(lcHost) << "session handed to the plug-in";
        if (parser.isSet(options.nonmodal)) {
            plugin.open(0, 0);
            if (!terminated && !QApplication::topLevelWidgets().isEmpty())
                app.exec();
        } else {
            plugin.open(0, 1);
        }
        plugin.exit();
    } catch (const platform::DatabaseError &e) {
        err << "quorvant-host: " << e.message() << "\n";
        return DatabaseFailure;
    } catch (const std::exception &e) {
        err << "quorvant-host: " << e.what() << "\n";
        return DatabaseFailure;
    }
    return Closed;
}

// quorvant-host: stands in for the ERP host. Opens the database, hands its
// session to the plug-in and opens the automated production window.
//
//   quorvant-host --database URI [--language N] [--nonmodal] [--plugin PATH]
//
// SIGINT or SIGTERM closes the window; the host then calls LibExit and exits 0.
#include "HostSession.h"

#include "platform/DatabaseError.h"
#include "platform/SignalWatcher.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QLibrary>
#include <QLoggingCategory>
#include <QTextStream>
#include <QTimer>
#include <cstdint>

Q_LOGGING_CATEGORY(lcHost, "quorvant.host", QtInfoMsg)

namespace {

using DBSyncFn = void (*)(int32_t, int32_t, int32_t);
using ExFn = void (*)(int32_t, uint8_t);
using LibExitFn = void (*)();

bool haveDisplay()
{
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char **argv)
{
    QTextStream err(stderr);
    if (!haveDisplay()) {
        err << "quorvant-host: there is no display on this machine (DISPLAY is not set).\n"
               "Run it under a virtual display:  xvfb-run -a build/bin/quorvant-host --database URI\n"
               "or without any window system:     QT_QPA_PLATFORM=offscreen build/bin/quorvant-host ...\n";
        return 2;
    }
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quorvant-host"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Opens the automated production window on a database."));
    parser.addHelpOption();
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("sqlite:PATH or postgresql://..."),
                                      QStringLiteral("URI"));
    const QCommandLineOption language(QStringLiteral("language"), QStringLiteral("1 Portuguese, 2 Spanish, 3 English"),
                                      QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption nonmodal(QStringLiteral("nonmodal"), QStringLiteral("Open the window non-modally."));
    const QCommandLineOption plugin(
        QStringLiteral("plugin"), QStringLiteral("The plug-in to load."), QStringLiteral("PATH"),
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libquorvant-producao-automatizada.so")));
    parser.addOptions({database, language, nonmodal, plugin});
    parser.process(app);
    if (!parser.isSet(database)) {
        err << "usage: quorvant-host --database URI [--language N] [--nonmodal] [--plugin PATH]\n";
        return 2;
    }

    platform::SignalWatcher signals;
    bool terminated = false;
    QObject::connect(&signals, &platform::SignalWatcher::terminationRequested, &app, [&](int) {
        terminated = true;
        QApplication::closeAllWindows();
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    });

    QLibrary library(parser.value(plugin));
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    try {
        HostSession host(parser.value(database), parser.value(language).toInt());
        const platform::DatabaseHandle handle = host.handle();
        host.storeParameters();

        if (!library.load()) {
            err << "quorvant-host: cannot load the plug-in: " << library.errorString() << "\n";
            return 1;
        }
        auto dbSync = reinterpret_cast<DBSyncFn>(library.resolve("DBSync"));
        auto open = reinterpret_cast<ExFn>(library.resolve("Ex_F_ProducaoAutomatizada"));
        auto libExit = reinterpret_cast<LibExitFn>(library.resolve("LibExit"));
        if (!dbSync || !open || !libExit) {
            err << "quorvant-host: the plug-in lacks an entry point\n";
            return 1;
        }
        dbSync(0, static_cast<int32_t>(handle), 0);
        qCInfo(lcHost) << "session handed to the plug-in";
        if (parser.isSet(nonmodal)) {
            open(0, 0);
            if (!terminated && !QApplication::topLevelWidgets().isEmpty())
                app.exec();
        } else {
            open(0, 1);
        }
        libExit();
        library.unload();
    } catch (const platform::DatabaseError &e) {
        err << "quorvant-host: " << e.message() << "\n";
        return 1;
    } catch (const std::exception &e) {
        err << "quorvant-host: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

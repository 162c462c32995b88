#include "TestRun.h"
#include "UnexpectedMessages.h"

#include <QApplication>

// Suites that show widgets: a widget application, offscreen unless the
// caller chose a platform.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestRun run(argc, argv);
    QApplication app(argc, argv);
    // The offscreen platform says so for every window it shows.
    UnexpectedMessages::tolerate(
        QtWarningMsg, QStringLiteral("This plugin does not support propagateSizeHints()"));
    return run.exec();
}

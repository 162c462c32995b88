#include "TestRun.h"

#include <QGuiApplication>

// The renderer draws text, which needs the font database of a
// QGuiApplication; no widgets (offscreen without a display).
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestRun run(argc, argv);
    QGuiApplication app(argc, argv);
    return run.exec();
}

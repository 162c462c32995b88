#include "TestRun.h"

#include <QCoreApplication>

// Suites without widgets: a core application, so that timers, sockets and
// settings behave as in the programs, and nothing can reach for a display.
int main(int argc, char **argv)
{
    TestRun run(argc, argv);
    QCoreApplication app(argc, argv);
    return run.exec();
}

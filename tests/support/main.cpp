#include <QApplication>
#include <gtest/gtest.h>

// Every suite runs inside an application object, offscreen unless the caller
// chose a platform, so that timers, sockets, settings and widgets behave as
// in the programs.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

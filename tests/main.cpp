#include <QCoreApplication>
#include <gtest/gtest.h>

// Every suite runs with a core application so that Qt objects, timers and
// settings behave as in the programs.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

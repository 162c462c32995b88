#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Every suite runs inside an application object, offscreen unless the caller
// chose a platform, so that timers, sockets, settings and widgets behave as
// in the programs.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Tests never read or write the user's own settings file.
    QTemporaryDir settingsFolder;
    if (qEnvironmentVariableIsEmpty("QUORVANT_SETTINGS"))
        qputenv("QUORVANT_SETTINGS", settingsFolder.filePath(QStringLiteral("quorvant.ini")).toUtf8());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#pragma once

#include <QTemporaryDir>

// The part of every suite's main() around its application object: make the
// TestRun first (it takes GoogleTest's flags out of argv and points the
// settings file and the runtime folder at folders of its own, so that tests
// never touch the user's), then the QCoreApplication or QApplication, then
// return exec().
class TestRun
{
public:
    TestRun(int &argc, char **argv);
    Q_DISABLE_COPY_MOVE(TestRun)

    // Runs every test; unexpected warnings fail the test that caused them.
    int exec();

private:
    QTemporaryDir m_settings;
    QTemporaryDir m_runtime;
};

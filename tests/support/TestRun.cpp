/*
 * Prepares GoogleTest and the environment before the application object exists, then runs the
 * tests with message checking on.
 */
#include "TestRun.h"

#include "UnexpectedMessages.h"

#include <QFile>
#include <gtest/gtest.h>

TestRun::TestRun(int &argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // A settings path given from outside is kept.
    if (qEnvironmentVariableIsEmpty("QUORVANT_SETTINGS"))
        qputenv("QUORVANT_SETTINGS", m_settings.filePath(QStringLiteral("quorvant.ini")).toUtf8());
    // QTemporaryDir makes the folder 0700, as a runtime folder must be.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
}

int TestRun::exec()
{
    UnexpectedMessages::install();
    return RUN_ALL_TESTS();
}

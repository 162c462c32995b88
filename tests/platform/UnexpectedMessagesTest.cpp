/*
 * Raises log messages on purpose and checks which of them turn into test failures. The gtest-spi
 * macros catch the failure that a statement is expected to cause, so the test around it still
 * passes.
 */
#include "UnexpectedMessages.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Enabled from the information level up, so that the qCInfo below is really emitted.
Q_LOGGING_CATEGORY(lcProbe, "quorvant.tests.probe", QtInfoMsg)

// The suites' own guard: a warning nobody declared is a failure of the test
// that caused it, from whichever thread it came.
TEST(UnexpectedMessages, AnUndeclaredWarningFailsTheTest)
{
    EXPECT_NONFATAL_FAILURE(qWarning("a stray warning"),
                            "unexpected warning message: a stray warning");
    EXPECT_NONFATAL_FAILURE(qCCritical(lcProbe) << "a stray critical",
                            "unexpected critical message (quorvant.tests.probe): a stray critical");
    // The plain macro sees failures of the current thread alone. The join inside the statement
    // makes sure the message has come before the check.
    EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(std::thread([] { qWarning("from a thread"); }).join(),
                                           "from a thread");
    qCInfo(lcProbe) << "information is never a failure";
}

TEST(UnexpectedMessages, EachDeclarationTakesOneMatchingMessage)
{
    UnexpectedMessages::ignoreMessage(QtWarningMsg, QStringLiteral("exactly this"));
    UnexpectedMessages::ignoreMessage(QtWarningMsg,
                                      QRegularExpression(QStringLiteral("^port COM\\d+ busy$")));
    qWarning("exactly this");
    qCWarning(lcProbe) << "port COM3 busy";
    // The declaration was used up by the first such message.
    EXPECT_NONFATAL_FAILURE(qWarning("exactly this"), "unexpected warning message: exactly this");
    // The severity must match as well: the critical leaves this declaration unused, and the last
    // warning then takes it.
    UnexpectedMessages::ignoreMessage(QtWarningMsg, QStringLiteral("a critical is not a warning"));
    EXPECT_NONFATAL_FAILURE(qCritical("a critical is not a warning"),
                            "unexpected critical message");
    qWarning("a critical is not a warning");
}

} // namespace

#pragma once

#include <QRegularExpression>
#include <QString>
#include <QtGlobal>
#include <gtest/gtest.h>

// Fails the running test on a warning or critical message it did not
// declare, as QtTest does: a warning is a fault until a test says otherwise.
// Installed once by TestRun. Every message is still printed.
//
// A test declares each message it expects with ignoreMessage() before the
// code that emits it; each declaration takes one message of that type whose
// text equals (or, for a pattern, contains a match of) the given one. A
// declared message that never came fails the test at its end. Messages from
// any thread count while a test runs.
class UnexpectedMessages : public ::testing::EmptyTestEventListener
{
public:
    static void ignoreMessage(QtMsgType type, const QString &text);
    static void ignoreMessage(QtMsgType type, const QRegularExpression &pattern);
    // For a whole suite, a message that tells nothing about the code under
    // test (a platform's own chatter); any number of times, in every test.
    static void tolerate(QtMsgType type, const QString &text);

    // Installs the message handler and appends the listener (owned by
    // GoogleTest). Call once, after InitGoogleTest.
    static void install();

    void OnTestStart(const ::testing::TestInfo &) override;
    void OnTestEnd(const ::testing::TestInfo &) override;
};

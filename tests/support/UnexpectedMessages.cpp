/*
 * Compares each Qt message with the declarations of the running test and turns mismatches into
 * GoogleTest failures. The message handler removes a declaration when its message arrives; the
 * listener empties the list at a test's start and reports what is left at its end. One mutex
 * guards the lists and the running flag, as messages can come from any thread.
 */
#include "UnexpectedMessages.h"

#include <algorithm>
#include <mutex>
#include <variant>
#include <vector>

namespace {

struct Expected
{
    QtMsgType type;
    std::variant<QString, QRegularExpression> text;

    bool matches(QtMsgType t, const QString &message) const
    {
        if (t != type)
            return false;
        if (const auto *exact = std::get_if<QString>(&text))
            return *exact == message;
        // The pattern may match anywhere in the message; anchor it to require the whole text.
        return std::get<QRegularExpression>(text).match(message).hasMatch();
    }

    std::string describe() const
    {
        if (const auto *exact = std::get_if<QString>(&text))
            return exact->toStdString();
        return "/" + std::get<QRegularExpression>(text).pattern().toStdString() + "/";
    }
};

std::mutex mutex;
std::vector<Expected> expected; // of the running test
std::vector<Expected> tolerated;
bool testRunning = false;
QtMessageHandler previous = nullptr;

const char *typeName(QtMsgType type)
{
    switch (type) {
    case QtWarningMsg:
        return "warning";
    case QtCriticalMsg:
        return "critical";
    case QtFatalMsg:
        return "fatal";
    case QtInfoMsg:
        return "info";
    default:
        return "debug";
    }
}

void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    bool unexpected = false;
    {
        std::lock_guard lock(mutex);
        // The first matching declaration is used up, so a message that comes twice must be
        // declared twice.
        const auto it = std::find_if(expected.begin(), expected.end(),
                                     [&](const Expected &e) { return e.matches(type, message); });
        const bool harmless =
            std::any_of(tolerated.begin(), tolerated.end(),
                        [&](const Expected &e) { return e.matches(type, message); });
        // A declaration is used up even if the message is also tolerated; otherwise it would be
        // reported as missing at the end.
        if (it != expected.end())
            expected.erase(it);
        else
            unexpected =
                testRunning && !harmless && (type == QtWarningMsg || type == QtCriticalMsg);
    }
    // Printing and failing happen after the lock is released: std::mutex is not recursive, and a
    // Qt message sent from here would lock it again.
    if (previous)
        previous(type, context, message);
    if (unexpected)
        ADD_FAILURE() << "unexpected " << typeName(type) << " message"
                      << (context.category && qstrcmp(context.category, "default") != 0
                              ? std::string(" (") + context.category + ")"
                              : std::string())
                      << ": " << message.toStdString();
}

} // namespace

void UnexpectedMessages::ignoreMessage(QtMsgType type, const QString &text)
{
    std::lock_guard lock(mutex);
    expected.push_back({type, text});
}

void UnexpectedMessages::ignoreMessage(QtMsgType type, const QRegularExpression &pattern)
{
    std::lock_guard lock(mutex);
    expected.push_back({type, pattern});
}

void UnexpectedMessages::tolerate(QtMsgType type, const QString &text)
{
    std::lock_guard lock(mutex);
    tolerated.push_back({type, text});
}

void UnexpectedMessages::install()
{
    // The earlier handler is kept so that messages are still passed on to it.
    previous = qInstallMessageHandler(handler);
    ::testing::UnitTest::GetInstance()->listeners().Append(new UnexpectedMessages);
}

void UnexpectedMessages::OnTestStart(const ::testing::TestInfo &)
{
    std::lock_guard lock(mutex);
    expected.clear();
    testRunning = true;
}

// GoogleTest calls OnTestEnd of later listeners first: a failure added here
// still belongs to the test and is printed with it.
void UnexpectedMessages::OnTestEnd(const ::testing::TestInfo &)
{
    // The leftovers are moved out under the lock and reported without it.
    std::vector<Expected> missing;
    {
        std::lock_guard lock(mutex);
        missing.swap(expected);
        testRunning = false;
    }
    for (const Expected &e : missing)
        ADD_FAILURE() << "expected " << typeName(e.type) << " message never came: " << e.describe();
}

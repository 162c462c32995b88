/*
 * Puts a handler in front of Qt's current one that counts repeats of the last message instead of
 * passing them on. The next message that passes prints that count first. Logging threads share the
 * last key and the count behind one mutex.
 */
#include "platform/process/TerminalTraces.h"

#include <QLoggingCategory>
#include <QString>
#include <mutex>
#include <utility>

namespace platform {

namespace {

std::mutex traceMutex;
QtMessageHandler previousHandler = nullptr;
QString lastKey;
int repeats = 0;

void collapsingHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QString key =
        QString::number(int(type)) + QLatin1Char('|') + QLatin1String(context.category) + QLatin1Char('|') + message;
    std::unique_lock lock(traceMutex);
    // A fatal message always passes: the program ends after it, so a count would never be printed.
    if (key == lastKey && type != QtFatalMsg) {
        ++repeats;
        return;
    }
    const int before = std::exchange(repeats, 0);
    lastKey = key;
    // Released before printing, so other threads can log while the previous handler writes.
    lock.unlock();
    if (before > 0) {
        const QString summary = QStringLiteral("(the previous message came %1 more time%2)")
                                    .arg(before)
                                    .arg(before == 1 ? QString() : QStringLiteral("s"));
        previousHandler(QtInfoMsg, QMessageLogContext(nullptr, 0, nullptr, context.category), summary);
    }
    previousHandler(type, context, message);
}

} // namespace

void setUpTerminalTraces(bool monitor)
{
    if (monitor)
        return;
    QLoggingCategory::setFilterRules(QStringLiteral("quorvant.*.debug=false\nquorvant.*.info=false"));
    previousHandler = qInstallMessageHandler(collapsingHandler);
}

} // namespace platform

/*
 * Answers operator requests without a window. ask() goes through show() to record(), which picks a
 * button, stores the message with that answer, logs it and then tells the observer; notify() goes
 * to record() directly. The message list and the observer share one mutex.
 */
#include "platform/ui/HeadlessOperatorUi.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcOperator)

namespace platform {

int HeadlessOperatorUi::ask(Icon icon, const QString &caption, const QString &text, int buttons)
{
    Request request;
    request.icon = icon;
    request.caption = caption;
    request.text = text;
    request.buttons = buttons;
    return show(request);
}

void HeadlessOperatorUi::setObserver(Observer observer)
{
    std::lock_guard lock(m_mutex);
    m_observer = std::move(observer);
}

int HeadlessOperatorUi::show(const Request &request, std::stop_token stop)
{
    return record(request, stop, false);
}

void HeadlessOperatorUi::notify(const Request &request)
{
    record(request, {}, true);
}

int HeadlessOperatorUi::record(const Request &request, const std::stop_token &stop, bool notice)
{
    std::unique_lock lock(m_mutex);
    const int buttons = request.buttons;
    int answer = 0;
    if (notice) {
        answer = Ok; // nobody is asked
    } else {
        // The order decides, not the flag values: Retry | Cancel gives Retry (32), not Cancel (2).
        // With none of these flags the answer stays 0.
        for (int b : {Ok, Yes, Retry, Cancel, No, Abort, Ignore}) {
            if (buttons & b) {
                answer = b;
                break;
            }
        }
    }
    // A stop wins over the choice above, even when Cancel was not offered.
    if (stop.stop_requested())
        answer = Cancel;
    const Message message{request.icon, request.caption, request.text,       buttons,
                          answer,       request.style,   request.fontPoints, request.errorSound};
    m_messages.push_back(message);
    qCInfo(lcOperator).noquote() << request.caption << "|" << request.text;
    // Copied under the lock and called after its release, so an observer may itself call
    // messages() or clear() without deadlock.
    const Observer observer = m_observer;
    lock.unlock();
    if (observer)
        observer(message);
    return answer;
}

std::vector<OperatorUi::Message> HeadlessOperatorUi::messages() const
{
    std::lock_guard lock(m_mutex);
    return m_messages;
}

void HeadlessOperatorUi::clear()
{
    std::lock_guard lock(m_mutex);
    m_messages.clear();
}

} // namespace platform

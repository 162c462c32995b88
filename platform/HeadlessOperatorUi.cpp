/*
 * Stands in for a person at the screen: ask() takes a queued or default answer, records the
 * exchange and logs it, all under one mutex, so answers are used up in the order of the recorded
 * messages.
 */
#include "platform/HeadlessOperatorUi.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcOperator)

namespace platform {

int HeadlessOperatorUi::ask(Icon icon, const QString &caption, const QString &text, int buttons)
{
    std::lock_guard lock(m_mutex);
    int answer = 0;
    // A queued answer is returned as it is, without comparing it with the offered buttons.
    if (!m_answers.empty()) {
        answer = m_answers.front();
        m_answers.erase(m_answers.begin());
    } else {
        // The list order is the preference: Yes and No together (12) give Yes (4). The answer
        // stays 0 if no known button is offered.
        for (int b : {Ok, Yes, Retry, Cancel, No, Abort, Ignore}) {
            if (buttons & b) {
                answer = b;
                break;
            }
        }
    }
    m_messages.push_back({icon, caption, text, buttons, answer});
    qCInfo(lcOperator).noquote() << caption << "|" << text;
    return answer;
}

void HeadlessOperatorUi::queueAnswer(int button)
{
    std::lock_guard lock(m_mutex);
    m_answers.push_back(button);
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
    m_answers.clear();
}

} // namespace platform

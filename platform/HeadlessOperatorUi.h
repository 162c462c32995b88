#pragma once

#include "platform/OperatorUi.h"

namespace platform {

// Records messages and answers them without showing anything. Answers come
// from a queue set by the test, else the first offered of Ok, Yes, Retry.
class HeadlessOperatorUi : public OperatorUi
{
public:
    int ask(Icon icon, const QString &caption, const QString &text, int buttons) override;

    void queueAnswer(int button);
    std::vector<Message> messages() const;
    void clear();

private:
    mutable std::mutex m_mutex;
    std::vector<Message> m_messages;
    std::vector<int> m_answers;
};

} // namespace platform

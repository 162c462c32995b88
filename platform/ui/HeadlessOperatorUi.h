#pragma once

#include "platform/ui/OperatorUi.h"

namespace platform {

// Records messages and answers them without showing anything: with the
// first offered of Ok, Yes, Retry, Cancel, No, Abort, Ignore.
class HeadlessOperatorUi : public OperatorUi
{
public:
    using Observer = std::function<void(const Message &)>;

    int ask(Icon icon, const QString &caption, const QString &text, int buttons) override;
    int show(const Request &request, std::stop_token stop = {}) override;
    // Recorded (answered Ok) as show() records, never through it.
    void notify(const Request &request) override;

    // Called with every message once answered, in the asking thread (a
    // headless runner prints them). Set before messages arrive.
    void setObserver(Observer observer);

    std::vector<Message> messages() const;
    void clear();

private:
    int record(const Request &request, const std::stop_token &stop, bool notice);

    mutable std::mutex m_mutex;
    std::vector<Message> m_messages;
    Observer m_observer;
};

} // namespace platform

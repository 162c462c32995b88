#pragma once

#include "platform/ui/HeadlessOperatorUi.h"

#include <condition_variable>
#include <mutex>

// An operator who never answers: only a stop ends a question; notices are
// recorded and never wait.
class OperadorAusente : public platform::HeadlessOperatorUi
{
public:
    int show(const Request &, std::stop_token stop) override
    {
        std::mutex m;
        std::condition_variable_any cv;
        std::unique_lock lock(m);
        cv.wait(lock, stop, [] { return false; });
        return Cancel;
    }
};

#pragma once

#include <algorithm>
#include <chrono>

namespace platform {

// The wait before each new attempt to reach a device that went away:
// 200 ms, doubling up to 5 s; reset() when the device is back.
class RetryDelay
{
public:
    static constexpr std::chrono::milliseconds first{200};
    static constexpr std::chrono::milliseconds longest{5000};

    // The wait before the next attempt; each call doubles the one after.
    std::chrono::milliseconds next()
    {
        const std::chrono::milliseconds wait = m_next;
        m_next = std::min(m_next * 2, longest);
        return wait;
    }
    void reset() { m_next = first; }

private:
    std::chrono::milliseconds m_next = first;
};

} // namespace platform

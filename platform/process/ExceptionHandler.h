#pragma once

#include <exception>
#include <functional>

namespace platform {

// The application-wide handler of exceptions that escape an event handler.
// Qt event handlers must not throw: the system's handlers run their bodies
// through guarded(), which hands any exception to the installed handler (the
// error window once DBSync installed it; until then a log line).
// Main thread only.
class ExceptionHandler
{
public:
    using Handler = std::function<void(const std::exception &)>;

    static void install(Handler handler); // empty restores the log-only default
    static void handle(const std::exception &e);

    template <typename Fn> static void guarded(Fn &&fn)
    {
        try {
            fn();
        } catch (const std::exception &e) {
            handle(e);
        }
    }
};

} // namespace platform

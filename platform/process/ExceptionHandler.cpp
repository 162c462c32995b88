/*
 * Passes exceptions to one process-wide handler and logs those it does not pass on. guarded()
 * hands what it catches to handle(), which looks for SilentAbort before using the function stored
 * by install().
 */
#include "platform/process/ExceptionHandler.h"

#include "platform/process/SilentAbort.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcExceptions, "quorvant.exceptions", QtInfoMsg)

namespace platform {

namespace {
ExceptionHandler::Handler &current()
{
    static ExceptionHandler::Handler handler;
    return handler;
}
} // namespace

void ExceptionHandler::install(Handler handler)
{
    current() = std::move(handler);
}

void ExceptionHandler::handle(const std::exception &e)
{
    // Tested first, so a SilentAbort or a type derived from it never reaches the installed
    // handler.
    if (dynamic_cast<const SilentAbort *>(&e)) {
        qCInfo(lcExceptions) << "abandoned:" << e.what();
        return;
    }
    if (!current()) {
        qCWarning(lcExceptions) << "unhandled:" << e.what();
        return;
    }
    try {
        current()(e);
    } catch (const std::exception &inner) {
        // A failing handler must not take the event loop down.
        qCWarning(lcExceptions) << "exception handler failed:" << inner.what() << "while handling" << e.what();
    }
}

} // namespace platform

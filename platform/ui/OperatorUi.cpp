/*
 * Holds the process-wide operator interface as an atomic pointer, with a headless object as
 * fallback, and reduces show() to ask() by default.
 */
#include "platform/ui/OperatorUi.h"

#include "platform/ui/HeadlessOperatorUi.h"

#include <QLoggingCategory>
#include <atomic>

Q_LOGGING_CATEGORY(lcOperator, "quorvant.operator", QtInfoMsg)

namespace platform {

namespace {
std::atomic<OperatorUi *> installed{nullptr};
}

OperatorUi &OperatorUi::instance()
{
    static HeadlessOperatorUi headless;
    OperatorUi *ui = installed.load();
    return ui ? *ui : headless;
}

int OperatorUi::show(const Request &request, std::stop_token stop)
{
    // ask() takes no stop token, so this default notices a stop only before asking.
    if (stop.stop_requested())
        return Cancel;
    return ask(request.icon, request.caption, request.text, request.buttons);
}

void OperatorUi::install(OperatorUi *ui)
{
    installed.store(ui);
}

} // namespace platform

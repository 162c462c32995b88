/*
 * Holds the current operator interface in an atomic pointer, so installing and fetching it need no
 * lock.
 */
#include "platform/OperatorUi.h"

#include "platform/HeadlessOperatorUi.h"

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
    // Loaded once, so the null test and the dereference use the same pointer even if install()
    // runs in between.
    OperatorUi *ui = installed.load();
    return ui ? *ui : headless;
}

void OperatorUi::install(OperatorUi *ui)
{
    installed.store(ui);
}

} // namespace platform

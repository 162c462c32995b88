#pragma once

#include "platform/ui/OperatorUi.h"

#include <QObject>
#include <functional>
#include <memory>

class QDialog;

namespace platform {

// Shows the operator's messages as Qt message boxes. Created in the main
// thread; ask() and show() from another thread run the window in the main
// thread and block the caller until the operator answers or, for show(),
// until its stop is requested: the window is then dismissed and the caller
// returns at once, even while the main thread is itself waiting for it.
class WidgetOperatorUi : public QObject, public OperatorUi
{
    Q_OBJECT
public:
    // Makes the window of a Style::Standard request (owned by the caller,
    // shown modally; accepted means Ok). Without one, a message box.
    using StandardWindow = std::function<std::unique_ptr<QDialog>(const Request &)>;

    using QObject::QObject;
    int ask(Icon icon, const QString &caption, const QString &text, int buttons) override;
    int show(const Request &request, std::stop_token stop = {}) override;

    // Main thread, before messages arrive.
    void setStandardWindow(StandardWindow factory) { m_standardWindow = std::move(factory); }

private:
    int present(const Request &request, std::stop_token stop);

    StandardWindow m_standardWindow;
};

} // namespace platform

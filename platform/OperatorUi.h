#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <mutex>
#include <vector>

namespace platform {

// The one way the system's code talks to the operator: message boxes and
// simple dialogs. The window build installs an implementation that shows Qt
// message boxes; headless runs and tests use the default one, which records
// every message, logs it, and answers with a scripted or default button.
//
// Thread: ask() may be called from any thread; the widget implementation
// runs the box in the main thread and blocks the caller until it closes.
class OperatorUi
{
public:
    enum class Icon { None, Information, Warning, Error, Question };
    enum Button { Ok = 1, Cancel = 2, Yes = 4, No = 8, Abort = 16, Retry = 32, Ignore = 64 };

    struct Message
    {
        Icon icon;
        QString caption;
        QString text;
        int buttons;   // Button flags offered
        int answer;    // the Button chosen
    };

    virtual ~OperatorUi() = default;

    // Shows a message and returns the chosen button.
    virtual int ask(Icon icon, const QString &caption, const QString &text, int buttons) = 0;

    // Convenience: a box with one OK button.
    void tell(Icon icon, const QString &caption, const QString &text) { ask(icon, caption, text, Ok); }

    // The process-wide instance (a HeadlessOperatorUi until one is installed).
    static OperatorUi &instance();
    // Installs ui (not owned; must outlive its use); nullptr restores the default.
    static void install(OperatorUi *ui);
};

} // namespace platform

#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <mutex>
#include <stop_token>
#include <vector>

namespace platform {

// The one way the system's code talks to the operator: message boxes and
// simple dialogs. The window build installs an implementation that shows Qt
// message boxes; headless runs and tests use the default one, which records
// every message, logs it, and answers with a scripted or default button.
//
// Thread: ask(), show() and notify() may be called from any thread; the
// widget implementation runs the window in the main thread and, for ask()
// and show(), blocks the caller until it closes.
class OperatorUi
{
public:
    enum class Icon { None, Information, Warning, Error, Question };
    enum Button { Ok = 1, Cancel = 2, Yes = 4, No = 8, Abort = 16, Retry = 32, Ignore = 64 };
    // Box: a message box. Standard: the labels' message window, large text
    // in the given point size, an OK button, the error sound when asked.
    enum class Style { Box, Standard };

    struct Request
    {
        Style style = Style::Box;
        Icon icon = Icon::None;
        QString caption;
        QString text;
        int buttons = Ok;
        int fontPoints = 0;      // Standard: the text's size; 0 = the window's own
        bool errorSound = false; // Standard: play the error sound
    };

    struct Message
    {
        Icon icon;
        QString caption;
        QString text;
        int buttons; // Button flags offered
        int answer;  // the Button chosen
        Style style = Style::Box;
        int fontPoints = 0;
        bool errorSound = false;
    };

    virtual ~OperatorUi() = default;

    // Shows a message and returns the chosen button.
    virtual int ask(Icon icon, const QString &caption, const QString &text, int buttons) = 0;

    // Shows request and returns the chosen button. A stop requested on stop
    // before the answer dismisses the window and returns Cancel at once, so a
    // thread that waits for the asking thread (a line's stop) never waits on
    // an operator who is not there. The default shows a box through ask().
    virtual int show(const Request &request, std::stop_token stop = {});

    // Shows request without waiting for anyone: the caller goes on at once
    // and the message stays on screen until the operator closes it. For
    // messages that must never hold up the line (a label that could not be
    // printed). A Standard notice has one window: a new text replaces the
    // one shown, the same text again is counted on it, never stacked. The
    // default shows it through show(), for implementations that answer at
    // once.
    virtual void notify(const Request &request) { show(request); }

    // Convenience: a box with one OK button.
    void tell(Icon icon, const QString &caption, const QString &text) { ask(icon, caption, text, Ok); }

    // The process-wide instance (a HeadlessOperatorUi until one is installed).
    static OperatorUi &instance();
    // Installs ui (not owned; must outlive its use); nullptr restores the default.
    static void install(OperatorUi *ui);
};

} // namespace platform

/*
 * Turns a question for the operator into a modal Qt message box and the pressed button back into
 * the caller's own value. One table serves both directions, so a button added there is both shown
 * and recognised in the result.
 */
#include "platform/widgets/WidgetOperatorUi.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

namespace platform {

namespace {

QMessageBox::Icon boxIcon(OperatorUi::Icon icon)
{
    switch (icon) {
    case OperatorUi::Icon::Information:
        return QMessageBox::Information;
    case OperatorUi::Icon::Warning:
        return QMessageBox::Warning;
    case OperatorUi::Icon::Error:
        return QMessageBox::Critical;
    case OperatorUi::Icon::Question:
        return QMessageBox::Question;
    default:
        return QMessageBox::NoIcon;
    }
}

const std::pair<int, QMessageBox::StandardButton> buttonMap[] = {
    {OperatorUi::Ok, QMessageBox::Ok},       {OperatorUi::Cancel, QMessageBox::Cancel},
    {OperatorUi::Yes, QMessageBox::Yes},     {OperatorUi::No, QMessageBox::No},
    {OperatorUi::Abort, QMessageBox::Abort}, {OperatorUi::Retry, QMessageBox::Retry},
    {OperatorUi::Ignore, QMessageBox::Ignore}};

} // namespace

int WidgetOperatorUi::ask(Icon icon, const QString &caption, const QString &text, int buttons)
{
    // Widgets belong to the main thread, so another caller re-enters ask() there. The capture by
    // reference is valid only because the blocking connection keeps this frame alive. In the
    // object's own thread that connection would deadlock, hence the test.
    if (QThread::currentThread() != thread()) {
        int answer = 0;
        QMetaObject::invokeMethod(
            this, [&] { answer = ask(icon, caption, text, buttons); }, Qt::BlockingQueuedConnection);
        return answer;
    }
    QMessageBox::StandardButtons standard;
    for (const auto &[ours, qt] : buttonMap) {
        if (buttons & ours)
            standard |= qt;
    }
    QMessageBox box(boxIcon(icon), caption, text, standard, QApplication::activeWindow());
    const int result = box.exec();
    for (const auto &[ours, qt] : buttonMap) {
        if (result == qt)
            return ours;
    }
    return Cancel;
}

} // namespace platform

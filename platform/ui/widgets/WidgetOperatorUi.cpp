#include "platform/ui/widgets/WidgetOperatorUi.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QThread>
#include <condition_variable>
#include <mutex>
#include <optional>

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
    {OperatorUi::Ok, QMessageBox::Ok},        {OperatorUi::Cancel, QMessageBox::Cancel},
    {OperatorUi::Yes, QMessageBox::Yes},      {OperatorUi::No, QMessageBox::No},
    {OperatorUi::Abort, QMessageBox::Abort},  {OperatorUi::Retry, QMessageBox::Retry},
    {OperatorUi::Ignore, QMessageBox::Ignore}};

// The answer of a window shown for another thread: set in the main thread,
// awaited by the asking thread; shared so that either may go first.
struct PendingAnswer
{
    std::mutex mutex;
    std::condition_variable_any answered;
    std::optional<int> answer;
};

} // namespace

int WidgetOperatorUi::ask(Icon icon, const QString &caption, const QString &text, int buttons)
{
    Request request;
    request.icon = icon;
    request.caption = caption;
    request.text = text;
    request.buttons = buttons;
    return show(request);
}

int WidgetOperatorUi::show(const Request &request, std::stop_token stop)
{
    if (QThread::currentThread() == thread())
        return present(request, stop);
    auto pending = std::make_shared<PendingAnswer>();
    // Queued, not blocking-queued: the main thread may be waiting for this
    // thread, and then only the stop ends our wait. A call that runs after
    // the stop shows nothing.
    QMetaObject::invokeMethod(
        this,
        [this, pending, request, stop] {
            const int answer = stop.stop_requested() ? Cancel : present(request, stop);
            std::lock_guard lock(pending->mutex);
            pending->answer = answer;
            pending->answered.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(pending->mutex);
    if (!pending->answered.wait(lock, stop, [&] { return pending->answer.has_value(); }))
        return Cancel;
    return *pending->answer;
}

WidgetOperatorUi::~WidgetOperatorUi() = default;

void WidgetOperatorUi::notify(const Request &request)
{
    if (QThread::currentThread() == thread()) {
        presentNotice(request);
        return;
    }
    QMetaObject::invokeMethod(
        this, [this, request] { presentNotice(request); }, Qt::QueuedConnection);
}

void WidgetOperatorUi::presentNotice(const Request &request)
{
    if (request.style != Style::Standard || !m_standardWindow) {
        // Nothing to keep it in: a box of its own, not waited for.
        auto *box = new QMessageBox(boxIcon(request.icon), request.caption,
                                    QString(request.text).replace(QLatin1Char('\r'), QLatin1Char('\n')),
                                    QMessageBox::Ok, QApplication::activeWindow());
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setModal(false);
        box->setAttribute(Qt::WA_ShowWithoutActivating);
        box->show();
        return;
    }
    const bool shown = m_notice && m_notice->isVisible();
    if (shown && request.text == m_noticeText) {
        ++m_noticeTimes;
    } else {
        m_noticeTimes = 1;
        m_noticeText = request.text;
    }
    if (!m_notice) {
        m_notice = m_standardWindow(request);
        // Owned here alone: it outlives whichever window was active.
        m_notice->setParent(nullptr, m_notice->windowFlags());
        m_notice->setModal(false);
        // The line's own window keeps its keys (F10 stops the line).
        m_notice->setAttribute(Qt::WA_ShowWithoutActivating);
    }
    if (m_noticeUpdate)
        m_noticeUpdate(*m_notice, request, m_noticeTimes);
    // Above the windows that came since, without taking the keyboard.
    if (shown)
        m_notice->raise();
    else
        m_notice->show();
}

int WidgetOperatorUi::present(const Request &request, std::stop_token stop)
{
    std::unique_ptr<QDialog> window;
    QMessageBox *box = nullptr;
    if (request.style == Style::Standard && m_standardWindow) {
        window = m_standardWindow(request);
    } else {
        QMessageBox::StandardButtons standard;
        for (const auto &[ours, qt] : buttonMap) {
            if (request.buttons & ours)
                standard |= qt;
        }
        auto made = std::make_unique<QMessageBox>(boxIcon(request.icon), request.caption, request.text, standard,
                                                  QApplication::activeWindow());
        box = made.get();
        window = std::move(made);
    }
    bool dismissed = false;
    QPointer<QDialog> guard = window.get();
    // The stop may come from any thread: the window is closed in this one.
    std::stop_callback onStop(stop, [this, guard, &dismissed] {
        QMetaObject::invokeMethod(
            this,
            [guard, &dismissed] {
                if (guard) {
                    dismissed = true;
                    guard->reject();
                }
            },
            Qt::QueuedConnection);
    });
    const int result = window->exec();
    guard.clear();
    if (dismissed || stop.stop_requested())
        return Cancel;
    if (!box)
        return result == QDialog::Accepted ? Ok : Cancel;
    for (const auto &[ours, qt] : buttonMap) {
        if (result == qt)
            return ours;
    }
    return Cancel;
}

} // namespace platform

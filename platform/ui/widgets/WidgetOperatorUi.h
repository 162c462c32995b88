#pragma once

#include "platform/ui/OperatorUi.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include <QDialog>

namespace platform {

// Shows the operator's messages as Qt message boxes. Created in the main
// thread; ask() and show() from another thread run the window in the main
// thread and block the caller until the operator answers or, for show(),
// until its stop is requested: the window is then dismissed and the caller
// returns at once, even while the main thread is itself waiting for it.
// notify() never blocks: its window is shown without taking the keyboard
// from the window that has it, and stays until the operator closes it.
class WidgetOperatorUi : public QObject, public OperatorUi
{
    Q_OBJECT
public:
    // Makes the window of a Style::Standard request (owned by the caller,
    // shown modally; accepted means Ok). Without one, a message box.
    using StandardWindow = std::function<std::unique_ptr<QDialog>(const Request &)>;
    // Puts a Standard notice into the notice window made by the
    // StandardWindow factory: its text and the times it came in a row
    // (1 for a new text).
    using NoticeUpdate = std::function<void(QDialog &window, const Request &request, int times)>;

    using QObject::QObject;
    int ask(Icon icon, const QString &caption, const QString &text, int buttons) override;
    int show(const Request &request, std::stop_token stop = {}) override;
    void notify(const Request &request) override;

    // Main thread, before messages arrive.
    void setStandardWindow(StandardWindow factory) { m_standardWindow = std::move(factory); }
    void setNoticeUpdate(NoticeUpdate update) { m_noticeUpdate = std::move(update); }

    // The notice window, while it exists (main thread; tests).
    QDialog *noticeWindow() const { return m_notice.get(); }
    ~WidgetOperatorUi() override;

private:
    int present(const Request &request, std::stop_token stop);
    void presentNotice(const Request &request);

    StandardWindow m_standardWindow;
    NoticeUpdate m_noticeUpdate;
    std::unique_ptr<QDialog> m_notice;
    QString m_noticeText; // what the notice window shows
    int m_noticeTimes = 0;
};

} // namespace platform

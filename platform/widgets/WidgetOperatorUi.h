#pragma once

#include "platform/OperatorUi.h"

#include <QObject>

namespace platform {

// Shows the operator's messages as Qt message boxes. Created in the main
// thread; ask() from another thread runs the box in the main thread and
// blocks the caller until the operator answers.
class WidgetOperatorUi : public QObject, public OperatorUi
{
    Q_OBJECT
public:
    using QObject::QObject;
    int ask(Icon icon, const QString &caption, const QString &text, int buttons) override;
};

} // namespace platform

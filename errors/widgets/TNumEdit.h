#pragma once

#include <QLineEdit>

// A numeric edit: whole numbers only, centred. A text that is not a whole
// number cannot be typed, so value() always reads what the box shows.
class TNumEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TNumEdit(QWidget *parent = nullptr);

    int value() const; // 0 when empty
    void setValue(int value);
};

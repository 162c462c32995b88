/*
 * Limits typing to nine digits, so the largest entry, 999999999, still fits an int when value()
 * converts it.
 */
#include "errors/widgets/TNumEdit.h"

#include <QRegularExpressionValidator>

TNumEdit::TNumEdit(QWidget *parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignCenter);
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), this));
}

int TNumEdit::value() const
{
    return text().toInt();
}

void TNumEdit::setValue(int value)
{
    setText(QString::number(value));
}

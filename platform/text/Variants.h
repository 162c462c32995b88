#pragma once

#include <QString>
#include <QVariant>

namespace platform {

// Null, the database's "no value", as a QVariant: an invalid QVariant, one
// holding std::nullptr_t, or a typed null as Qt SQL returns for a NULL
// column. An empty text is a value, not Null.
bool isNull(const QVariant &value);
QVariant null();
// Null, or a text that is empty.
bool isEmptyOrNull(const QVariant &value);

// Delphi VarToStr: Null gives ""; doubles as floatToStr, integers in
// decimal, dates as dateToStr, date-times as dateTimeToStr, booleans
// "True"/"False"; any other value as QVariant::toString().
QString varToStr(const QVariant &value);

// Null gives nullValue; numbers as they are; true is -1 as in the original;
// a date or date-time its TDateTime number; text is read with the
// workstation's number format. Throws std::invalid_argument for text that is
// not a number and for types that have no number.
double varToFloat(const QVariant &value, double nullValue = 0);

} // namespace platform

#pragma once

#include "platform/text/NumberFormat.h"

#include <QString>

namespace platform {

// Delphi TryStrToFloat: blanks around the text are ignored; then an optional
// sign, digits with at most one of fmt's decimal separators (at least one
// digit in all), and an optional exponent "E[+|-]digits". Thousands
// separators, the other locale's decimal point, text beyond the number and
// values beyond the range of a double are rejected. On failure out is left
// unchanged.
bool tryStrToFloat(const QString &text, double &out, const NumberFormat &fmt = NumberFormat::workstation());

// tryStrToFloat, or def when the text is not a number.
double strToFloatDef(const QString &text, double def, const NumberFormat &fmt = NumberFormat::workstation());

// tryStrToFloat, or std::invalid_argument "'text' is not a valid floating
// point value" when the text is not a number.
double strToFloat(const QString &text, const NumberFormat &fmt = NumberFormat::workstation());

} // namespace platform

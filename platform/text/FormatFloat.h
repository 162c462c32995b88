#pragma once

#include "platform/text/NumberFormat.h"

#include <QString>

namespace platform {

// Formats value with a Delphi FormatFloat picture.
//
// Placeholders: "0" a digit, padded with 0; "#" a digit only when significant.
// The first "." marks the decimal point (later ones are dropped) and shows as
// fmt's decimal separator; a "," anywhere turns on thousands grouping with
// fmt's thousand separator. Any other character, and text in '...' or "...",
// is copied. Up to three sections split by ";": positive;negative;zero. The
// negative section shows no sign unless it writes one; a negative value
// formatted by the positive section gets a leading "-". An empty section
// falls back to the positive one.
//
// The value is taken to 15 significant digits, then rounded half away from
// zero at the picture's decimals. A value that rounds to zero takes the zero
// section (or the positive one) and never shows "-0". Integer digits beyond
// the placeholders are all shown, before the first placeholder. NaN and
// infinities give "NAN", "INF" and "-INF". Exponent pictures ("E+00") are not
// supported: "E" is an ordinary character. An empty picture formats as
// floatToStr does.
QString formatFloat(const QString &picture, double value, const NumberFormat &fmt = NumberFormat::workstation());

} // namespace platform

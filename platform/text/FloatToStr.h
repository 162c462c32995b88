#pragma once

#include "platform/text/NumberFormat.h"

#include <QString>

namespace platform {

// Delphi FloatToStr: the shortest text of value at 15 significant digits,
// with fmt's decimal separator and no grouping. Fixed notation while the
// integer part has at most 15 digits and |value| >= 0.00001, otherwise
// scientific as "1,5E-7" / "1E20". NaN and infinities give "NAN", "INF" and
// "-INF". Negative zero gives "0".
QString floatToStr(double value, const NumberFormat &fmt = NumberFormat::workstation());

} // namespace platform

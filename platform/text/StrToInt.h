#pragma once

#include <QString>

namespace platform {

// Delphi TryStrToInt: leading blanks are skipped, trailing ones are not;
// an optional sign; decimal digits, or hexadecimal after "$" or "0x" (up to
// $FFFFFFFF, which wraps to a negative number as in the original). Anything
// else, or a decimal value outside 32 bits, fails and leaves out unchanged.
bool tryStrToInt(const QString &text, int &out);

// tryStrToInt, or def when the text is not an integer.
int strToIntDef(const QString &text, int def);

} // namespace platform

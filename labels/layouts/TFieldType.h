#pragma once

// The data type of a label parameter, in the order (and with the ordinal
// numbers) that the layouts' error messages report.
enum class TFieldType {
    ftUnknown,
    ftString,
    ftSmallint,
    ftInteger,
    ftWord,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftBCD,
    ftDate,
    ftTime,
    ftDateTime
};

#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// The workstation's 8-bit code page, in which devices, equipment and local
// files exchange text: the setting "locale/codepage" (an ICU or Qt encoding
// name, default "Windows-1252"). An unknown name falls back to Windows-1252,
// and that to Latin-1 where the Qt build has no ICU. Thread-safe; each call
// converts independently (no state carried between chunks, which is right
// for single-byte code pages).
class AnsiCodePage
{
public:
    static QString name();
    static QString toUnicode(const QByteArray &bytes);
    // Characters the code page lacks get its substitution character.
    static QByteArray fromUnicode(const QString &text);
};

} // namespace platform

#pragma once

#include <QString>
#include <QVariant>

namespace platform {

// The installation's settings file (INI). Its path is $QUORVANT_SETTINGS when
// set, else "quorvant/quorvant.ini" in the user's XDG config folder. Reads are
// cheap and thread-safe; a missing file or key gives the default. Values that
// are secrets (the role password, a database password) are read here and must
// never be logged or shown.
class Settings
{
public:
    static QString path();
    static QVariant value(const QString &key, const QVariant &defaultValue = {});
    static void setValue(const QString &key, const QVariant &value);
};

} // namespace platform

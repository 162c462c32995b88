#pragma once

#include <QString>
#include <QVariant>

namespace platform {

// The installation's settings file (INI). Its path is $QUORVANT_SETTINGS when
// set, else "quorvant/quorvant.ini" in the user's XDG config folder when that
// file exists, else the system's file (/etc/quorvant/quorvant.ini) when that
// exists (a service's user has none), else the user's file. Reads are
// cheap and thread-safe; a missing file or key gives the default. Values that
// are secrets (the role password, a database password) are read here and must
// never be logged or shown.
class Settings
{
public:
    static QString path();
    // The secret kept in the file named by the setting `fileKey` (its first
    // line, without the line end); empty when the setting is empty. Throws
    // std::runtime_error, naming the file but never its contents, when it
    // cannot be read or when others than its owner may read it.
    static QString secretFromFile(const QString &fileKey);
    static QVariant value(const QString &key, const QVariant &defaultValue = {});
    static void setValue(const QString &key, const QVariant &value);
};

} // namespace platform

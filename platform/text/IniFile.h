#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace platform {

// An INI file as the Windows profile functions keep it:
// "[section]" headers (an empty name, "[]", is a section like any other),
// "key=value" lines, names matched ignoring case, values trimmed, text in the
// workstation's code page. Lines it does not understand (comments) are kept
// as they are; writing a key changes only its own line.
//
// The file is read once by the constructor (a missing file is empty) and
// written by save(). Not shared between threads.
class IniFile
{
public:
    explicit IniFile(QString path);

    QString path() const { return m_path; }

    bool hasKey(const QString &section, const QString &key) const;
    QString readString(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    // defaultValue also when the text is not a whole number.
    int readInteger(const QString &section, const QString &key, int defaultValue) const;

    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);

    // Writes the whole file at once (a reader never sees half of it),
    // creating it when missing; its folder must exist. Throws
    // std::runtime_error with the path and the system's reason.
    void save() const;

private:
    struct Line
    {
        QString section; // of the section it belongs to
        QString key;     // empty for headers and foreign lines
        QString text;    // the line as written
    };

    int findKey(const QString &section, const QString &key) const;

    QString m_path;
    std::vector<Line> m_lines;
};

} // namespace platform

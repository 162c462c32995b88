/*
 * Holds an INI file as a list of its lines, each with the section it lies in and, for an entry,
 * its key. Reads and writes look up that list by section and key, ignoring case, and a write
 * changes only memory until save() puts every line back. Comments, blank lines and lines it does
 * not understand are kept with an empty key, so they survive a save but are not found by a lookup.
 */
#include "platform/text/IniFile.h"

#include "platform/text/AnsiCodePage.h"

#include <QFile>
#include <QSaveFile>
#include <stdexcept>

namespace platform {

namespace {

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isHeader(const QString &trimmed)
{
    return trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'));
}

} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path))
{
    QFile file(m_path);
    // A file that cannot be opened acts as an empty one, so reads give their defaults.
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QString text = AnsiCodePage::toUnicode(file.readAll());
    QString section;
    bool inSection = false;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (isHeader(trimmed)) {
            section = trimmed.mid(1, trimmed.size() - 2).trimmed();
            inSection = true;
            m_lines.push_back({section, {}, line});
            continue;
        }
        const qsizetype eq = trimmed.indexOf(QLatin1Char('='));
        // An entry needs a section above it and a name before the "=", so "=x" and lines that
        // start with ";" are kept as plain text.
        const bool entry = inSection && eq > 0 && !trimmed.startsWith(QLatin1Char(';'));
        m_lines.push_back({section, entry ? trimmed.left(eq).trimmed() : QString(), line});
    }
    // split() leaves one empty piece after the final line break.
    if (!m_lines.empty() && m_lines.back().key.isEmpty() && m_lines.back().text.isEmpty())
        m_lines.pop_back();
}

// The first match wins, so a later duplicate of a key is neither read nor changed.
int IniFile::findKey(const QString &section, const QString &key) const
{
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const Line &l = m_lines[i];
        if (!l.key.isEmpty() && sameName(l.section, section) && sameName(l.key, key))
            return int(i);
    }
    return -1;
}

bool IniFile::hasKey(const QString &section, const QString &key) const
{
    return findKey(section, key) >= 0;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const int i = findKey(section, key);
    if (i < 0)
        return defaultValue;
    const QString &text = m_lines[size_t(i)].text;
    // Splits at the first "=", so "a=b=c" gives "b=c" for a.
    return text.mid(text.indexOf(QLatin1Char('=')) + 1).trimmed();
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    bool ok = false;
    // A missing key reads as an empty string, which toInt rejects like any other text that is not
    // a number, so both cases give the default.
    const int value = readString(section, key).toInt(&ok);
    return ok ? value : defaultValue;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    const QString text = key + QLatin1Char('=') + value;
    if (const int i = findKey(section, key); i >= 0) {
        // The whole line is replaced, so the caller's spelling of the key and no spacing around
        // "=" take the place of what was there.
        m_lines[size_t(i)].text = text;
        return;
    }
    // After the last line of the section, or a new section at the end.
    int last = -1;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const Line &l = m_lines[i];
        const bool header = l.key.isEmpty() && isHeader(l.text.trimmed());
        // Only the header and entries count, so a new key goes above any blank lines or comments
        // that close the section.
        if (sameName(l.section, section) && (header || !l.key.isEmpty()))
            last = int(i);
    }
    if (last < 0) {
        m_lines.push_back({section, {}, QLatin1Char('[') + section + QLatin1Char(']')});
        last = int(m_lines.size()) - 1;
    }
    m_lines.insert(m_lines.begin() + last + 1, Line{section, key, text});
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::save() const
{
    QString text;
    for (const Line &l : m_lines)
        text += l.text + QStringLiteral("\r\n");
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a failed write
    // leaves the old file as it was.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(AnsiCodePage::fromUnicode(text)) < 0 || !file.commit())
        throw std::runtime_error(QStringLiteral("Cannot write %1: %2").arg(m_path, file.errorString()).toStdString());
}

} // namespace platform

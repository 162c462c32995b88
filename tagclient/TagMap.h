#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <utility>

// The names of a PLC's holding registers, read from a tag map file: one
// "ITEM NAME = REGISTER" a line. The name is everything before the last '=',
// trimmed; names are compared ignoring case. A line that is not of that form
// is skipped with a warning naming the file and the line.
class TagMap
{
public:
    // The map in path, or nothing (with a warning) when it cannot be read.
    static std::optional<TagMap> load(const QString &path);
    static TagMap parse(const QByteArray &text, const QString &origin);

    std::optional<quint16> registerOf(const QString &name) const;
    qsizetype size() const { return m_entries.size(); }
    const QString &nameAt(qsizetype index) const { return m_entries.at(index).first; }

private:
    QList<std::pair<QString, quint16>> m_entries;
};

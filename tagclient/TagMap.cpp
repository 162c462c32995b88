/*
 * Turns the text of a tag map into name and register pairs and finds a register by its name. load
 * gives up on a file it cannot open or one above the size limit, and otherwise hands the bytes to
 * parse. parse keeps the good lines in file order, so a text without any gives an empty map and
 * not a failure.
 */
#include "tagclient/TagMap.h"

#include <QFile>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcTagMap, "quorvant.tagclient.map", QtInfoMsg)

std::optional<TagMap> TagMap::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcTagMap).noquote() << "tag map" << path << "cannot be read:" << file.errorString();
        return std::nullopt;
    }
    // A tag map is a few hundred lines; a huge file is not one.
    constexpr qint64 limit = 4 * 1024 * 1024;
    if (file.size() > limit) {
        qCWarning(lcTagMap).noquote() << "tag map" << path << "is larger than 4 MB";
        return std::nullopt;
    }
    return parse(file.readAll(), path);
}

TagMap TagMap::parse(const QByteArray &text, const QString &origin)
{
    TagMap map;
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = QString::fromUtf8(lines[i]).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char(';')))
            continue;
        // The last '=' splits the line, so "A=B = 7" is the name "A=B" at register 7. Without a
        // '=', or with nothing before it, name stays empty and the check below refuses the line.
        const qsizetype equals = line.lastIndexOf(QLatin1Char('='));
        const QString name = equals > 0 ? line.left(equals).trimmed() : QString();
        bool ok = false;
        const uint address = equals > 0 ? line.mid(equals + 1).trimmed().toUInt(&ok) : 0;
        // The range is checked before the cast to quint16, which would turn 65536 into 0.
        if (name.isEmpty() || !ok || address > 65535) {
            qCWarning(lcTagMap).noquote()
                << origin << "line" << i + 1 << "is not \"ITEM NAME = REGISTER\" (0 to 65535):" << line.left(200);
            continue;
        }
        map.m_entries.append({name, quint16(address)});
    }
    return map;
}

std::optional<quint16> TagMap::registerOf(const QString &name) const
{
    // The first match wins, so of two lines with the same name the earlier one counts.
    for (const auto &[entry, address] : m_entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return address;
    }
    return std::nullopt;
}

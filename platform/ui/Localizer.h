#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace platform {

// Replaces the built-in texts of grids and editors (empty-grid text, filter
// captions...) from a file, as the grids' localizer did.
//
// File layout (INI, UTF-8):
//   [Languages]
//   1=Português
//   2=Español
//   [Português]
//   <built-in text>=<replacement>
//   [Español]
//   ...
// Languages are numbered from 0 in file order; an index beyond the last one
// selects the last. Missing keys keep the built-in text.
class Localizer
{
public:
    bool loadFromFile(const QString &path); // false when missing or unreadable
    QStringList languages() const { return m_languages; }
    void setLanguageIndex(int index);
    void setActive(bool active) { m_active = active; }
    bool isActive() const { return m_active; }

    QString text(const QString &builtIn) const;

private:
    QStringList m_languages;
    QList<QHash<QString, QString>> m_texts;
    int m_index = 0;
    bool m_active = false;
};

} // namespace platform

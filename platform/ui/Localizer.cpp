/*
 * Loads replacement texts from an INI file into one hash per language, in the same order as the
 * language names, and looks texts up in the hash at the chosen index.
 */
#include "platform/ui/Localizer.h"

#include <QFileInfo>
#include <QSettings>

namespace platform {

bool Localizer::loadFromFile(const QString &path)
{
    if (!QFileInfo::exists(path))
        return false;
    QSettings file(path, QSettings::IniFormat);
    if (file.status() != QSettings::NoError)
        return false;
    // Cleared only once the file has passed both checks, so a failed load keeps the earlier texts.
    m_languages.clear();
    m_texts.clear();
    file.beginGroup(QStringLiteral("Languages"));
    QStringList keys = file.childKeys();
    // Compared as numbers, because as text "10" would come before "2".
    std::sort(keys.begin(), keys.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
    for (const QString &key : keys)
        m_languages << file.value(key).toString();
    file.endGroup();
    for (const QString &language : m_languages) {
        QHash<QString, QString> texts;
        file.beginGroup(language);
        for (const QString &key : file.childKeys())
            texts.insert(key, file.value(key).toString());
        file.endGroup();
        m_texts << texts;
    }
    return true;
}

void Localizer::setLanguageIndex(int index)
{
    // The inner max keeps the upper bound at 0 when no languages are loaded. With two languages, 5
    // becomes 1.
    m_index = std::clamp(index, 0, std::max(0, int(m_languages.size()) - 1));
}

QString Localizer::text(const QString &builtIn) const
{
    // Loading does not adjust m_index, so a new file with fewer languages can leave it past the
    // end.
    if (!m_active || m_index >= m_texts.size())
        return builtIn;
    return m_texts[m_index].value(builtIn, builtIn);
}

} // namespace platform

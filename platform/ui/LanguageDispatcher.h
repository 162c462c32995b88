#pragma once

#include <QObject>
#include <QStringList>
#include <QTranslator>
#include <memory>

namespace platform {

// Switches the application's texts between languages at run time. Language 1
// is the source text (no translator); language n > 1 loads the Qt translation
// ":/i18n/<catalog>_<code>.qm" for the n-th code. Widgets retranslate on the
// LanguageChange event Qt sends when the translator changes. Main thread only.
class LanguageDispatcher : public QObject
{
    Q_OBJECT
public:
    // names and codes are parallel, one entry per language, the first being
    // the source language.
    LanguageDispatcher(QString catalog, QStringList names, QStringList codes, QObject *parent = nullptr);
    ~LanguageDispatcher() override;

    // The dispatcher's published properties (NumOfLanguages, LangNames,
    // ActiveLanguage); the library reads only the first.
    int numOfLanguages() const { return int(m_names.size()); }
    QStringList langNames() const { return m_names; }
    int activeLanguage() const { return m_active; }
    // Out-of-range values select language 1. Returns false when the
    // translation file of the language could not be loaded (texts stay in
    // the source language).
    bool setActiveLanguage(int language);

Q_SIGNALS:
    void languageChanged(int language);

private:
    QString m_catalog;
    QStringList m_names;
    QStringList m_codes;
    int m_active = 1;
    std::unique_ptr<QTranslator> m_translator;
};

} // namespace platform

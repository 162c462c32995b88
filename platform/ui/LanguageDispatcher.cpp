/*
 * Keeps at most one translator installed and swaps it when the language changes. The old one is
 * removed before the new one is loaded, and languageChanged is emitted at the end of every switch,
 * even if loading failed or the number is the same as before.
 */
#include "platform/ui/LanguageDispatcher.h"

#include <QCoreApplication>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcLanguage, "quorvant.platform.language", QtInfoMsg)

namespace platform {

LanguageDispatcher::LanguageDispatcher(QString catalog, QStringList names, QStringList codes, QObject *parent)
    : QObject(parent), m_catalog(std::move(catalog)), m_names(std::move(names)), m_codes(std::move(codes))
{
}

LanguageDispatcher::~LanguageDispatcher()
{
    // The application does not own its translators, so this one is taken out before m_translator
    // frees it.
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
}

bool LanguageDispatcher::setActiveLanguage(int language)
{
    if (language < 1 || language > numOfLanguages())
        language = 1;
    if (m_translator) {
        QCoreApplication::removeTranslator(m_translator.get());
        m_translator.reset();
    }
    bool loaded = true;
    if (language > 1) {
        auto translator = std::make_unique<QTranslator>();
        // Languages count from 1, the list from 0: with codes "pt", "es", language 2 takes "es".
        // value() gives an empty code if the list is too short.
        const QString file = QStringLiteral(":/i18n/%1_%2.qm").arg(m_catalog, m_codes.value(language - 1));
        if (translator->load(file)) {
            QCoreApplication::installTranslator(translator.get());
            m_translator = std::move(translator);
        } else {
            qCWarning(lcLanguage) << "no translation" << file;
            loaded = false;
        }
    }
    m_active = language;
    Q_EMIT languageChanged(language);
    return loaded;
}

} // namespace platform

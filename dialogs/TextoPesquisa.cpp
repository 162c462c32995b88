/*
 * Builds LIKE patterns in which the typed text matches literally.
 */
#include "dialogs/TextoPesquisa.h"

namespace TextoPesquisa {

QString padraoLike(const QString &texto, bool antes, bool depois)
{
    QString escapado;
    escapado.reserve(texto.size() + 2);
    for (const QChar c : texto) {
        // "!" is escaped too, or a typed one would escape its neighbour: 50%_a with both flags
        // gives %50!%!_a%.
        if (c == QLatin1Char('!') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escapado += QLatin1Char('!');
        escapado += c;
    }
    const QString curinga = QStringLiteral("%");
    return (antes ? curinga : QString()) + escapado + (depois ? curinga : QString());
}

} // namespace TextoPesquisa

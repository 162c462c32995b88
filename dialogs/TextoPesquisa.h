#pragma once

#include <QString>

// How a typed search text reaches a LIKE: always as a bound value, with the
// wildcards and the escape character of the text escaped, so that "%", "_",
// quotes and ";" are searched for as typed. The statement's LIKE must carry
// clausulaEscape.
namespace TextoPesquisa {

inline const QString clausulaEscape = QStringLiteral(" ESCAPE '!'");

// texto with "!", "%" and "_" escaped, a "%" before it when antes and after
// it when depois.
QString padraoLike(const QString &texto, bool antes, bool depois);

} // namespace TextoPesquisa

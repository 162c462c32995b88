#pragma once

#include <QString>

// The conveyor suppliers a line can name in FORNECEDOR_ESTEIRA_AUTOMAT; any
// other value means a serial bar-code reader and a scale. Only the channel
// factory, the window's caption and the plant board (which devices a line
// uses) compare these names.
namespace FornecedorEsteira {

inline const QString Asuan = QStringLiteral("Asuan");
inline const QString Aplipack = QStringLiteral("Aplipack");
inline const QString Torfresma = QStringLiteral("Torfresma");
inline const QString WRAutomacao = QStringLiteral("WR Automação");

} // namespace FornecedorEsteira

#pragma once

#include <QString>
#include <memory>

class CanalEsteira;

// The channel of a supplier named as in FORNECEDOR_ESTEIRA_AUTOMAT, unopened,
// made in the calling (main) thread; any other name (empty included) is the
// serial reader with its scale.
std::unique_ptr<CanalEsteira> CriaCanalEsteira(const QString &fornecedor);

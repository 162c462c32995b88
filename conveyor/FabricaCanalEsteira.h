#pragma once

#include <QString>
#include <memory>

class CanalEsteira;

// The channel of a supplier named as in FORNECEDOR_ESTEIRA_AUTOMAT; any other
// name (empty included) is the serial reader with its scale. The channel is
// made unopened, in the calling (main) thread.
std::unique_ptr<CanalEsteira> CriaCanalEsteira(const QString &fornecedor);

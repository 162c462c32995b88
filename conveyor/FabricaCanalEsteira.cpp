/*
 * Picks the channel class for a line by comparing the supplier's name with the known ones.
 */
#include "conveyor/FabricaCanalEsteira.h"

#include "conveyor/CanalAplipack.h"
#include "conveyor/CanalAsuan.h"
#include "conveyor/CanalSerial.h"
#include "conveyor/CanalTorfresma.h"
#include "conveyor/CanalWRAutomacao.h"
#include "conveyor/FornecedorEsteira.h"

std::unique_ptr<CanalEsteira> CriaCanalEsteira(const QString &fornecedor)
{
    if (fornecedor == FornecedorEsteira::Asuan)
        return std::make_unique<CanalAsuan>();
    if (fornecedor == FornecedorEsteira::Aplipack)
        return std::make_unique<CanalAplipack>();
    if (fornecedor == FornecedorEsteira::Torfresma)
        return std::make_unique<CanalTorfresma>();
    if (fornecedor == FornecedorEsteira::WRAutomacao)
        return std::make_unique<CanalWRAutomacao>();
    // The name is passed on because this one class serves all remaining names; matching is exact,
    // so "asuan" lands here too.
    return std::make_unique<CanalSerial>(fornecedor);
}

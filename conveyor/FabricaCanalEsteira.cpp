/*
 * Picks the channel class for a line from the supplier's name, or, when all lines are chosen, from
 * the first supplier for which the user has a line.
 */
#include "conveyor/FabricaCanalEsteira.h"

#include "conveyor/CanalAplipack.h"
#include "conveyor/CanalAsuan.h"
#include "conveyor/CanalSerial.h"
#include "conveyor/CanalTorfresma.h"
#include "conveyor/CanalWRAutomacao.h"
#include "conveyor/FornecedorEsteira.h"

namespace {

// Names are compared exactly; one that matches none of the four goes on to CanalSerial as its
// supplier.
std::unique_ptr<CanalEsteira> canalDe(const QString &fornecedor)
{
    if (fornecedor == FornecedorEsteira::Asuan)
        return std::make_unique<CanalAsuan>();
    if (fornecedor == FornecedorEsteira::Aplipack)
        return std::make_unique<CanalAplipack>();
    if (fornecedor == FornecedorEsteira::Torfresma)
        return std::make_unique<CanalTorfresma>();
    if (fornecedor == FornecedorEsteira::WRAutomacao)
        return std::make_unique<CanalWRAutomacao>();
    return std::make_unique<CanalSerial>(fornecedor);
}

} // namespace

std::unique_ptr<CanalEsteira> CriaCanalEsteira(const ContextoLinha &contexto)
{
    // Asuan skips the search even with all lines chosen. Otherwise list order is priority: with
    // lines of both Torfresma and WR Automação, Torfresma is taken.
    if (contexto.todas && contexto.vEsteira != FornecedorEsteira::Asuan) {
        for (const QString *fornecedor :
             {&FornecedorEsteira::Aplipack, &FornecedorEsteira::Torfresma, &FornecedorEsteira::WRAutomacao}) {
            QVariantMap linha = CanalEsteira::linhaDoUsuario(*fornecedor);
            if (!linha.isEmpty()) {
                std::unique_ptr<CanalEsteira> canal = canalDe(*fornecedor);
                // The row found goes along with the channel.
                canal->m_linhaTodas = std::move(linha);
                return canal;
            }
        }
    }
    return canalDe(contexto.vEsteira);
}

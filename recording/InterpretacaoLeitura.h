#pragma once

#include "platform/db/Query.h"
#include "recording/ContextoLinha.h"
#include "recording/DadosLeitura.h"

#include <optional>

// The first stage of a reading: splits the reading string FRetorno into its
// fields (StringLeitura) and checks the pre-label (not consumed, known, of an active
// automated line of the user, no pending sample). Failures are returned as
// the catalogue's rejection; a product code that is not a number raises
// std::runtime_error (the reading thread ends on it).
//
// Runs in the reading thread on its connection, inside the reading's
// transaction: the pre-label's row stays locked until that transaction ends,
// so a second reading of the same pre-label waits and then finds it consumed.
class InterpretacaoLeitura
{
public:
    explicit InterpretacaoLeitura(const ContextoLinha &contexto);
    Q_DISABLE_COPY_MOVE(InterpretacaoLeitura)

    // Fills leitura's parts, the pre-label's line and company and the
    // reading's origin, warehouse and flags; the line and the origin go to
    // entre.
    std::optional<Rejeicao> Interpreta(Leitura &leitura, ApuracaoLeitura &apuracao, EntreLeituras &entre);

private:
    bool PreEtiquetaConsumida(const Leitura &leitura);
    std::optional<Rejeicao> VerificaPreEtiqueta(const Leitura &leitura, ApuracaoLeitura &apuracao,
                                                EntreLeituras &entre);
    void LeSif(ApuracaoLeitura &apuracao);
    void DefineOrigem(ApuracaoLeitura &apuracao, EntreLeituras &entre) const;
    void DefineAlmoxarifado(ApuracaoLeitura &apuracao, const EntreLeituras &entre) const;

    const ContextoLinha &m_contexto;
    platform::Query m_bloqueio;
    platform::Query m_consumida;
    platform::Query m_preEtiqueta;
    platform::Query m_linhaProducao;
    platform::Query m_sif;
};

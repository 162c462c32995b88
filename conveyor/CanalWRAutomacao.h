#pragma once

#include "conveyor/CanalServidorEsteira.h"

// WR Automação: as Torfresma, with the report "NO READ"; only a failure of
// the reading thread is answered.
class CanalWRAutomacao : public CanalServidorEsteira
{
    Q_OBJECT
public:
    CanalWRAutomacao();
    std::optional<QString> resposta(DesfechoLeitura desfecho, const QString &vERRO,
                                    const QString &excecao) const override;

protected:
    std::optional<Rejeicao> erroRelatado(const QString &bruto) const override;
};

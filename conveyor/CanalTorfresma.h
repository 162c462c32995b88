#pragma once

#include "conveyor/CanalServidorEsteira.h"

// Torfresma: the equipment connects and sends one message per box (a reading
// string or an error report "ERRO1" to "ERRO4"); every outcome is answered.
class CanalTorfresma : public CanalServidorEsteira
{
    Q_OBJECT
public:
    CanalTorfresma();
    std::optional<QString> resposta(DesfechoLeitura desfecho, const QString &vERRO,
                                    const QString &excecao) const override;

protected:
    std::optional<Rejeicao> erroRelatado(const QString &bruto) const override;
};

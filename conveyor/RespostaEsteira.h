#pragma once

#include <QString>

// The outcome of a reading, as the equipment is told of it.
enum class DesfechoLeitura { Sucesso, Rejeicao, Excecao };

// The answer texts of the conveyor peers that expect one.
namespace RespostaEsteira {

inline QString sucesso()
{
    return QStringLiteral("200: Transação OK");
}

inline QString rejeicao(const QString &vERRO)
{
    return QStringLiteral("400: ") + vERRO;
}

inline QString excecao(const QString &vERRO, const QString &mensagem)
{
    return QStringLiteral("500: ") + vERRO + QLatin1Char('-') + mensagem;
}

// The answer of a peer that is answered every outcome.
inline QString para(DesfechoLeitura desfecho, const QString &vERRO, const QString &mensagem)
{
    switch (desfecho) {
    case DesfechoLeitura::Sucesso:
        return sucesso();
    case DesfechoLeitura::Rejeicao:
        return rejeicao(vERRO);
    case DesfechoLeitura::Excecao:
        break;
    }
    return excecao(vERRO, mensagem);
}

} // namespace RespostaEsteira

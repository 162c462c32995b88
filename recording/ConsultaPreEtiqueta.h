#pragma once

#include "platform/db/Query.h"
#include "recording/LinhaProducao.h"

#include <optional>

// The look-ups a reading needs before its channel can finish it: the pre-label by its
// number or alphanumeric id, and its line's settings. Made and used in the
// reading thread only (its queries run on that thread's connection).
// Database errors propagate.
class ConsultaPreEtiqueta
{
public:
    struct PreEtiqueta
    {
        double idPreEtiqueta = 0;
        qint32 idLinhaProducao = 0;
    };

    ConsultaPreEtiqueta();
    Q_DISABLE_COPY_MOVE(ConsultaPreEtiqueta)

    std::optional<PreEtiqueta> porNumero(double idPreEtiqueta);
    std::optional<PreEtiqueta> porIdAlfanumerico(const QString &idAlfa);
    // The line idLinhaProducao when it is an active automated line of the
    // user; nothing otherwise.
    std::optional<LinhaProducao> linha(qint32 idLinhaProducao);

private:
    std::optional<PreEtiqueta> primeira();

    platform::Query Q_Aux;
    platform::Query Q_LinhaProducao;
};

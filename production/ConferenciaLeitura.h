#pragma once

#include "conveyor/ConferenciaPreEtiqueta.h"

#include <memory>

struct EntreLeituras;
class ConsultaPreEtiqueta;

// The pre-label check of the reading thread's readings: looks the pre-label
// and its line up (recording's ConsultaPreEtiqueta, made on first use) and
// keeps the line and whether it prints error labels in entre
// (vLinhaProducao, vImprimiEtiquetaErro). Reading thread only; entre
// outlives it.
class ConferenciaLeitura : public ConferenciaPreEtiqueta
{
public:
    explicit ConferenciaLeitura(EntreLeituras &entre);
    ~ConferenciaLeitura() override;
    Q_DISABLE_COPY_MOVE(ConferenciaLeitura)

    // An unknown pre-label has no line: its row goes under the window's
    // line, not the previous reading's.
    Resultado porNumero(double idPreEtiqueta) override;
    // An unknown id leaves the previous line in entre.
    Resultado porIdAlfanumerico(const QString &idAlfa) override;

private:
    ConsultaPreEtiqueta &consulta();
    Resultado linhaDe(double idPreEtiqueta);

    EntreLeituras &m_entre;
    std::unique_ptr<ConsultaPreEtiqueta> m_consulta;
};

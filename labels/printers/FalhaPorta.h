#pragma once

#include <stdexcept>

// A printer port that could not be used, and at which step: the caller words
// the operator's message by the step.
class FalhaPorta : public std::runtime_error
{
public:
    enum class Etapa { Atribuir, Abrir, Enviar, Fechar };

    FalhaPorta(Etapa etapa, const std::string &detalhe) : std::runtime_error(detalhe), m_etapa(etapa) {}
    Etapa etapa() const { return m_etapa; }

private:
    Etapa m_etapa;
};

#pragma once

#include <QString>

// Why a reading was not recorded: a code of the error catalogue
// (CatalogoErros) and what the reading adds to it. The recording steps and
// the channels hand it on; its text is made only where the log row and the
// equipment's answer are written. A value type.
class Rejeicao
{
public:
    // The catalogue's code, e.g. 8 for ERROR_0008.
    explicit Rejeicao(int codigo) : m_codigo(codigo) {}

    // 0019 with the bar code that had the wrong length.
    static Rejeicao codigoBarrasInvalido(const QString &codigoBarras);
    // 0022: another order of the destination still lacks kgRestantes.
    static Rejeicao ordemIncompleta(const QString &idOrdem, double kgRestantes);

    int codigo() const { return m_codigo; }
    const QString &detalhe() const { return m_detalhe; }

    // The catalogue text as logged and answered; throws std::logic_error for
    // a code the catalogue does not have.
    QString texto() const;

    bool operator==(const Rejeicao &) const = default;

private:
    int m_codigo = 0;
    QString m_detalhe;        // 0019: the bar code; 0022: the order
    double m_kgRestantes = 0; // 0022
    bool m_composta = false;  // 0019 or 0022 with what the reading adds
};

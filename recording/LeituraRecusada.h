#pragma once

#include <QString>
#include <stdexcept>

// A reading that may no longer be recorded (see PrazoLeitura): everything it
// wrote was rolled back. The reading thread answers it with the general error
// and goes on with the next reading.
class LeituraRecusada : public std::runtime_error
{
public:
    explicit LeituraRecusada(const QString &motivo) : std::runtime_error(motivo.toStdString()), m_motivo(motivo) {}
    QString motivo() const { return m_motivo; }

private:
    QString m_motivo;
};

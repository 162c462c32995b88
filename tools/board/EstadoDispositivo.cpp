/*
 * Tracks a device's working and failing spells from timestamped signs that may arrive out of
 * order; when both kinds share an instant, the failure wins.
 */
#include "EstadoDispositivo.h"

void EstadoDispositivo::bom(const QDateTime &quando)
{
    if (!m_ultimoBom.isValid() || quando > m_ultimoBom)
        m_ultimoBom = quando;
    const bool depoisDaFalha = !m_ultimaFalha.isValid() || quando > m_ultimaFalha;
    // A start no later than the last failure belongs to an earlier spell, so the next good sign
    // replaces it; otherwise only an earlier sign moves it.
    const bool inicioVelho = !m_primeiroBom.isValid() || (m_ultimaFalha.isValid() && m_primeiroBom <= m_ultimaFalha);
    if (depoisDaFalha && (inicioVelho || quando < m_primeiroBom))
        m_primeiroBom = quando;
}

void EstadoDispositivo::falha(const QDateTime &quando, const QString &detalhe)
{
    if (!m_ultimaFalha.isValid() || quando >= m_ultimaFalha) {
        m_ultimaFalha = quando;
        m_detalhe = detalhe;
    }
    const bool depoisDoBom = !m_ultimoBom.isValid() || quando >= m_ultimoBom;
    const bool inicioVelho = !m_primeiraFalha.isValid() || (m_ultimoBom.isValid() && m_primeiraFalha < m_ultimoBom);
    if (depoisDoBom && (inicioVelho || quando < m_primeiraFalha))
        m_primeiraFalha = quando;
}

bool EstadoDispositivo::ativo() const
{
    return !m_ultimaFalha.isValid() || (m_ultimoBom.isValid() && m_ultimoBom > m_ultimaFalha);
}

#pragma once

#include <QDateTime>
#include <QString>

// What the log shows of one device of a line: its last sign of working and
// of failing, and when the current spell began (the first sign of its kind
// after the last sign of the other kind). Signs read out of time order (a
// row committed late) are taken as they come: a spell's start is then
// approximate, its state exact. Plain value.
class EstadoDispositivo
{
public:
    void bom(const QDateTime &quando);
    void falha(const QDateTime &quando, const QString &detalhe);

    bool conhecido() const { return m_ultimoBom.isValid() || m_ultimaFalha.isValid(); }
    // No failure seen, or a sign of working after the last one.
    bool ativo() const;
    QDateTime desde() const { return ativo() ? m_primeiroBom : m_primeiraFalha; }
    // The last failure's reason ("" when the log gives none).
    const QString &detalhe() const { return m_detalhe; }

private:
    QDateTime m_ultimoBom;
    QDateTime m_ultimaFalha;
    QDateTime m_primeiroBom;
    QDateTime m_primeiraFalha;
    QString m_detalhe;
};

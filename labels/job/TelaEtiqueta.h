#pragma once

#include <QString>

// The caller's screen objects that a label job keeps up to date: status bar,
// progress gauge, the queries it reopens and the weighing confirmation panel.
// Every member runs in the main thread (the job queues the call and waits);
// the object is the caller's and must outlive the job.
class TelaEtiqueta
{
public:
    virtual ~TelaEtiqueta() = default;
    virtual void IniciarStatus(const QString &texto) { (void)texto; }
    virtual void IniciarBarraProgressao(int maximo) { (void)maximo; }
    virtual void AvancarBarraProgressao() {}
    virtual void AtualizarStatusImpressas(const QString &texto) { (void)texto; }
    virtual void AtualizarRastreabilidade() {}
    virtual void AtualizarResumo() {}
    // False when the pallet query could not be reopened.
    virtual bool AtualizarPallet() { return true; }
    virtual void AtualizarSaldoProducao() {}
    // Whether there is a confirmation panel to show after a printed label.
    virtual bool temConfirmaPesagem() const { return false; }
    virtual void MostrarConfirmaPesagem() {}
    virtual void OcultarConfirmaPesagem() {}
};

#pragma once

#include <QString>

class TThreadLeitura;

// The stages a reading thread runs, as one object per thread. The thread
// calls them in this order: Prepara (window's thread, at construction; may
// throw to abandon the start), then per cycle ObtemLeitura and, for a sound
// reading, ProcessaLeitura (reading thread), ImpressaoErro for a failed one,
// and Finaliza once the thread has ended (window's thread again, where the
// devices live).
//
// This default waits for the reading in the window's mailboxes by supplier
// and records nothing; the devices and the recording pipeline override it.
class EtapasLeitura
{
public:
    virtual ~EtapasLeitura() = default;

    virtual void Prepara(TThreadLeitura &) {}
    // The reading string of this cycle, or empty; sets vERRO when the raw
    // reading is an error report. Returns empty at once on a stop request.
    virtual QString ObtemLeitura(TThreadLeitura &thread);
    // Validates and records the reading in FRetorno; sets vERRO on a
    // rejection. Returns true when a box was recorded.
    virtual bool ProcessaLeitura(TThreadLeitura &) { return false; }
    virtual void ImpressaoErro(TThreadLeitura &, int /*qtd*/, double /*idioma*/, const QString & /*numeroCaixa*/) {}
    virtual void Finaliza(TThreadLeitura &) {}
};

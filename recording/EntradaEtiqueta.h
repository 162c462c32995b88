#pragma once

#include "recording/CancelamentoEntrada.h"
#include "recording/DadosEntradaEtiqueta.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <memory>

class LogProducaoAutomatica;
namespace platform {
class Transaction;
}

// Records the production entry of a label job's box: the box row, its log
// row (through the log writer's row of the label job), its internal labels,
// its slaughter lot links, its shelf slot, the earlier box of a reprocessing
// taken out of stock; and cancels it with a reason, marks its second copies
// and marks the carcass register of its badge as printed.
//
// One per job, used only on the job's thread and on its connection to the
// alias. A label's entry steps run in one transaction (Inicia .. Conclui),
// each step from a savepoint (MarcaEtapa), so that a step that fails half way
// is undone alone by Cancela. Conclui commits before the label goes to its
// printer: no lock of the database is held while a device or the operator is
// waited on. Database errors propagate as exceptions; after a failed step the
// caller cancels. An entry still open when the recorder goes is rolled back.
class EntradaEtiqueta
{
public:
    explicit EntradaEtiqueta(QString alias);
    ~EntradaEtiqueta();
    Q_DISABLE_COPY_MOVE(EntradaEtiqueta)

    // A new label: nothing of it recorded, booked or cancelled yet.
    void NovaEtiqueta();
    // Opens the current label's entry.
    void Inicia();
    bool aberta() const { return m_transacao != nullptr; }
    // The start of a step that Cancela undoes when it fails.
    void MarcaEtapa();

    // The id of the label's entry, drawn before anything of it is written:
    // whatever of the entry fails afterwards, its cancellation names this
    // entry and no earlier label's.
    double NovoId();
    // The box row with id, the earlier box of a reprocessing out of stock,
    // the internal labels and the log row when asked for.
    void Grava(const DadosEntradaEtiqueta &dados, double id);
    // Adds each lot's pieces to the entry's link, first to last, inserting
    // the link when there is none. A pair is (id_lote_abate, quantidade_peca).
    void GravaLotesAbate(const QVariant &idLoteEntrada, const QList<QPair<QVariant, QVariant>> &lotes);
    // Puts the box numeroCaixa on a shelf slot of kind tipo ("P": the
    // product's shelves, "A": loose ones; any other kind does nothing).
    void AlocaPrateleira(const QString &tipo, double sequencialProduto, const QString &numeroCaixa);
    // Commits the open entry (nothing when none is open). When the commit
    // fails the entry is gone and the failure propagates.
    void Conclui();

    // Undoes the label's entry once: the failed step (when the entry is
    // open), the shelf slot, the box with its reason, the earlier box's
    // stock movement when this label booked it and it is still booked; all
    // committed together. Writes nothing when none of these was asked for.
    void Cancela(const CancelamentoEntrada &cancelamento);
    bool cancelada() const { return m_cancelada; }

    // The reason of an entry that was never kept (its commit failed), where
    // the cancellation of a kept one leaves it.
    void RegistraNaoGravada(const DadosEntradaEtiqueta &dados, const QVariant &idLoteEntrada, const QString &motivo);

    // The second-copy mark of the box (valor 1 or 0); with 1 also the row of
    // zarvo_pcp.SEGUNDA_VIA. Runs on its own, outside any entry.
    void MarcaSegundaVia(const QString &numeroCaixa, int valor, const QVariant &idLoteEntrada,
                         const QVariant &idMotivoSegundaVia, const QString &estacao);

    // Marks the carcass register rows of the badge (same first four
    // characters of CRACHA), slaughter day (the date of dataAbate) and company
    // as printed (IMPRIMIU = 1); for a second copy, those already printed get
    // the second-copy mark and its user instead, unless none was printed.
    // Runs on its own, outside any entry.
    void MarcaRegistroAbate(const QString &cracha, const QVariant &dataAbate, const QVariant &codigoEmpresa,
                            bool segundaVia);

private:
    void BaixaLoteAnterior(const QVariant &idLoteAnteriorRep);
    void VoltaLoteAnterior(const QVariant &idLoteAnteriorRep);

    QString m_alias;
    std::unique_ptr<platform::Transaction> m_transacao;
    // The job's log writer, made on the job's thread at its first row.
    std::unique_ptr<LogProducaoAutomatica> m_log;
    bool m_cancelada = false;
    // The earlier box's stock movement this label booked (0: none), and
    // whether it was booked after the last savepoint (a rollback to it takes
    // the movement back with it).
    double m_movimentoBaixa = 0;
    bool m_baixaDesdeEtapa = false;
};

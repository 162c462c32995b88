#pragma once

#include "labels/job/TEtiqueta.h"

#include <QList>
#include <QPair>
#include <QString>
#include <future>
#include <memory>
#include <stop_token>

class EntradaEtiqueta;
class NumeracaoCaixa;
class TrabalhadorEtiqueta;
struct DadosEntradaEtiqueta;

// A label job: produces the labels of one request on a thread of its own or
// on a label worker's (numbering, optional validation and production entry,
// printing, second-copy marks, screen refreshes) and frees itself when done.
// Everything it has to say goes to the operator through the standard message
// window; its creator learns that it ended and, when it asked (aoImprimir),
// how each label's printing went.
//
// Threads: the job's database work runs on its thread's own connection to
// its alias, closed before the job reports its end; on a worker's thread it
// stays open for the worker's next job and closes when the worker ends. Jobs
// that print to a port hold the process-wide label lock (TFixCriticalSection)
// from their first label to their last. A stop requested on the creator's
// parada ends the job before its next label and dismisses a message it is
// waiting on.
//
// Its box numbers come from the line's rule (NumeracaoCaixa). A job asked to
// record its boxes has the recording service write each label's entry (box,
// log row, lot links, shelf slot, reprocessing movement) in one transaction
// under an id drawn first, committed before the label goes to its printer,
// and the carcass register's marks of a field-list label on their own. A
// failed entry step cancels that label's entry only. A ZPL label that does
// not come out undoes nothing (the operator is told, the box stays recorded,
// a second copy reprints it); a field-list label whose production or sending
// fails has its entry cancelled with the reason. A spooler queue that holds a
// label (stopped, out of paper) is told and undoes nothing. A job killed at
// any moment leaves the entry whole, absent or cancelled with its reason. No
// lock of the database is held while the printer or the operator is waited
// on: messages raised while the entry is open are shown once it ends.
class TGeraEtiquetaTesteira
{
public:
    // Copies etq, starts the job and returns its completion: ready once the
    // job's Execute has ended, whatever the outcome; a wait on it returns
    // once the job's thread has ended too (the last copy's destruction waits
    // as well). Throws std::system_error when no thread can be started
    // (nothing runs then).
    static std::shared_future<void> CriarEtq(TEtiqueta etq, bool etqInterna, std::stop_token parada = {});
    // The same, queued to trabalhador, behind its earlier jobs.
    static std::shared_future<void> CriarEtq(TEtiqueta etq, bool etqInterna, std::stop_token parada,
                                             TrabalhadorEtiqueta &trabalhador);

    ~TGeraEtiquetaTesteira();
    Q_DISABLE_COPY_MOVE(TGeraEtiquetaTesteira)

private:
    // Ends the job at once (a missing layout, a failed entry).
    struct Interrompe
    {
    };

    TGeraEtiquetaTesteira(TEtiqueta etq, bool etqInterna, std::stop_token parada);
    void Execute();
    void PrepararExecucao();
    // One label of the request: numbered, validated, its entry recorded,
    // printed, the screen refreshed. False ends the request (a return box
    // that failed its validation).
    bool ProduzirEtiqueta();
    void RegistrarEntrada();
    // Both copies of the label; whether they came out.
    bool ImprimirEtiquetas();
    void AtualizarTela(bool impressa);
    // After the last label or a step that ended the job: the open entry
    // rolled back, the deferred messages shown, the connection closed.
    void EncerrarExecucao();
    QString NovoNumeroCaixa();
    void ValidarEtiqueta();
    void GerarLoteEntrada();
    void GravarLoteAbate();
    bool AlocarPrateleira();
    void AtualizarRegistroAbate();
    void CancelarLoteEntrada(const QString &motivo);
    [[noreturn]] void FalhaEntrada(const QString &codigo, const std::exception &e);
    void ConcluirEntrada();
    DadosEntradaEtiqueta DadosEntrada() const;
    void MostrarMensagensAdiadas();
    bool ImprimirEtiqueta(bool Secundaria);
    bool ImprimirEtiquetaListaCampos(double idLayout, const QString &descricao, const QString &sql, bool ativo);
    bool ImprimirArquivoPorta(const QString &Arquivo, const QString &Porta);
    unsigned ImprimirArquivoSpool(const QString &Arquivo, const QString &Impressora);
    void MarcaSegundaVia(int valor);
    void MostrarMensagem(const QString &texto, int tamanho);
    // Tells etiqueta.aoImprimir how the label's printing went.
    void InformarImpressao(bool impressa);
    // A spooler queue took the label but cannot print it now: the operator
    // is told its state (aviso; nothing when empty).
    void AvisarFila(const QString &aviso, int tamanho);
    void naTela(void (TelaEtiqueta::*passo)());

    bool validouEtq = true;
    bool etiquetaImpressa = false; // the last print step's outcome, kept as the job's record; nothing reads it
    bool Impressaodll = false;
    int quantidadeEtiquetasInternas = 0;
    TEtiqueta etiqueta;
    QString dataBaseNameThread;
    std::stop_token m_parada;
    // Writes the labels' entries, on the job's thread and connection.
    std::unique_ptr<EntradaEtiqueta> m_registro;
    // Numbers the labels' boxes; made on the job's thread at its first number.
    std::unique_ptr<NumeracaoCaixa> m_numeracao;
    QList<QPair<QString, int>> m_mensagensAdiadas;
    QString m_ultimaMensagem; // the operator's last message of this job
    QString m_avisoFila;      // the queue's state when one holds the current label
    std::promise<void> m_terminado;
};

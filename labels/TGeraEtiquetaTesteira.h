#pragma once

#include "labels/TEtiqueta.h"

#include <QList>
#include <QPair>
#include <QString>
#include <future>
#include <memory>
#include <stop_token>

class TrabalhadorEtiqueta;
namespace platform {
class Transaction;
}

// A label job: produces the labels of one request on a thread of its own or
// on a label worker's (numbering, optional validation and production entry,
// printing, second-copy marks, screen refreshes) and frees itself when done.
// Everything it has to say goes to the operator through the standard message
// window; its creator learns only that it ended.
//
// Threads: the job's database work runs on its thread's own connection to
// its alias, closed before the job reports its end; on a worker's thread it
// stays open for the worker's next job and closes when the worker ends. Jobs
// that print to a port hold the process-wide label lock (TFixCriticalSection)
// from their first label to their last. A stop requested on the creator's
// parada ends the job before its next label and dismisses a message it is
// waiting on.
//
// A job asked to record its boxes writes each label's entry (box, lot links,
// shelf slot, reprocessing movement) in one transaction of its connection,
// committed once the label is printed or its entry cancelled: a crash leaves
// the whole entry or none. Messages raised while that transaction is open
// are shown once it has ended, so no lock waits on the operator.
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
    QString NovoNumeroCaixa();
    void ValidarEtiqueta();
    void GerarLoteEntrada();
    void GravarLoteAbate();
    bool AlocarPrateleira();
    void AtualizarRegistroAbate();
    void CancelarLoteEntrada(const QString &motivo);
    void BaixarLoteAnterior();
    [[noreturn]] void FalhaEntrada(const QString &codigo, const std::exception &e);
    void IniciarEntrada();
    void MarcarEtapa();
    void ConcluirEntrada();
    void MostrarMensagensAdiadas();
    bool ImprimirEtiqueta(bool Secundaria);
    bool ImprimirEtiquetaListaCampos(double idLayout, const QString &descricao, const QString &sql, bool ativo);
    bool ImprimirArquivoPorta(const QString &Arquivo, const QString &Porta);
    unsigned ImprimirArquivoSpool(const QString &Arquivo, const QString &Impressora);
    void MarcaSegundaVia(int valor);
    void MostrarMensagem(const QString &texto, int tamanho);
    void naTela(void (TelaEtiqueta::*passo)());

    bool validouEtq = true;
    bool etiquetaImpressa = false;
    bool Impressaodll = false;
    int quantidadeEtiquetasInternas = 0;
    TEtiqueta etiqueta;
    QString dataBaseNameThread;
    std::stop_token m_parada;
    // The current label's entry: open from the first entry step until the
    // label is printed or its entry cancelled.
    std::unique_ptr<platform::Transaction> m_entrada;
    bool m_entradaCancelada = false;
    bool m_baixaReprocessamento = false; // this label booked the earlier box out
    QList<QPair<QString, int>> m_mensagensAdiadas;
    std::promise<void> m_terminado;
};

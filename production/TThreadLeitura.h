#pragma once

#include "errors/RegistroLeitura.h"
#include "platform/Query.h"

#include <QDateTime>
#include <QThread>
#include <QVariant>
#include <atomic>
#include <map>
#include <memory>

class EtapasLeitura;
class TF_ProducaoAutomatizada;

// The reading thread of a running line: per cycle it obtains one reading,
// has it recorded, answers the equipment, logs the outcome and has the
// window refresh its grid. Created in the window's thread (which owns it and
// runs its termination handler, ExecutarDepoisThread, when it ends), started
// once, never restarted. Its queries run on the thread's own connection.
class TThreadLeitura : public QThread
{
    Q_OBJECT
public:
    // Runs the construction steps in the calling (window's) thread; throws
    // when the start must be abandoned (nothing is left running then).
    TThreadLeitura(TF_ProducaoAutomatizada &janela, std::unique_ptr<EtapasLeitura> etapas);
    ~TThreadLeitura() override;

    // Closes the devices once the thread has ended; window's thread, once.
    void finalizaDispositivos();

    // Asks the loop to stop; any wait of ObtemLeitura ends at once.
    void Terminate();
    bool Terminated() const { return m_terminated.load(); }
    const std::atomic_bool &terminatedFlag() const { return m_terminated; }

    TF_ProducaoAutomatizada &janela() { return m_janela; }
    EtapasLeitura &etapas() { return *m_etapas; }
    // The thread's copy of a window query template (created by CriaQuerys).
    platform::Query &query(const QString &nome);

    void LimpaDadosLeitura();
    static qint64 TempoEmMilissegundos(const QDateTime &momento);
    // Status updates and the grid refresh, queued to the window's thread.
    void Aguardando();
    void Sincronizar();
    void ExecutaBotaoAtualizar();
    // An answer to the conveyor peer, queued to the window's thread.
    void Responde(const QString &texto);
    // The monitoring log of the window; any thread.
    void Monitora(const QString &texto);
    // The fields the log rows take from this reading.
    RegistroLeitura registro() const;

    // Link to the window and cycle state.
    QString FRetorno;
    QString FStringAnterior;
    QString vEsteira;
    QString vERRO;
    qint32 vImprimiEtiquetaErro = 0;
    qint32 vLinhaProducao = 0;
    qint32 vEtiquetaOP = 0;
    qint32 vPreEtiquetaOP = 0;
    qint32 vLimite = 0;
    bool pesagemAtiva = false;
    QString linhaSelecionada; // id of the window's line row when the thread was made

    // Reading fields.
    QString FCodigoProduto, FSequencialProduto, FNumeroCaixa, FTemperatura, FTipoLinha, FPecas, FPeso, FPesoUN;

    // Production context (the fields the later stages use are added with them).
    QVariant utiliza_rendimento;
    QVariant data_producao, data_impressa, data_Validade, data_abate;
    QString numero_op;
    double idioma_padrao = 0;
    double idioma = 0;
    double vEmpresa = 0;
    double vPesoPadraoReal = 0;
    double vIdProcesso = 0;
    double vIdLoteEntrada = 0;
    double Peso_Gravar = 0;
    bool layout_padrao = true;

protected:
    void run() override;

private:
    void CriaQuerys();
    void LiberaQuerys();
    void cauda(bool gravou);
    void caudaExcecao(const QString &mensagem);
    bool fornecedorRepeteLeitura() const;
    QString textoAguardando() const;
    QString textoSincronizar() const;

    TF_ProducaoAutomatizada &m_janela;
    std::unique_ptr<EtapasLeitura> m_etapas;
    std::atomic_bool m_terminated{false};
    bool m_finalizado = false;
    std::map<QString, std::unique_ptr<platform::Query>> m_queries;
};

#pragma once

#include "labels/job/TEtiqueta.h"

#include <QDateTime>
#include <QString>
#include <functional>

// The checks a label job runs before a label when its creator switches
// validaTesteira on: order, lot, product and pieces given, tare and weight
// sound, the order item open and not overfilled, the product's description
// in the label's language, production and expiry dates, the order started
// in production control, the balance of a traced receipt and, for boxes that
// return raw material, the return balance.
//
// Runs in the job's thread: its statements go to the job's database name on
// that thread's connection (the shared routines DataHoraServidor and
// BuscaValorCampo to "Data_Base"). It reads the job's record and changes
// nothing in it; the only thing it writes to the database is the closing of
// an overfilled order item. Each failure is shown through the message
// callback (text and font size; the job adds the error sound and waits
// while it is on screen) before the chain goes on.
class ValidacaoEtiqueta
{
public:
    using Mensagem = std::function<void(const QString &texto, int tamanho)>;

    ValidacaoEtiqueta(QString databaseName, const TEtiqueta &etiqueta, Mensagem mensagem);

    // Runs the chain once and returns whether the label passed. The first
    // failing check ends it, except the return balance of a return box,
    // which is checked (and may show a second message) anyway. A database
    // error where the chain has no rule for it (the server's clock, the
    // traced receipt) propagates.
    bool ValidarEtiqueta();

private:
    void Falha(const QString &texto, int tamanho);
    void PecasRastreaveis();
    void CodigoFabrica();
    void OrdemLoteProdutoPecas();
    void TaraPeso();
    void QuantidadesPorCaixa();
    void SituacaoItem();
    void OrdemGenerica();
    void IdiomaProduto();
    void PesoMinimoMaximo();
    void DataProducaoFutura();
    void DataValidade();
    void OrdemIniciada();
    void ParametroRendimento();
    void SaldoRastreio();
    void SaldoRetorno();

    QString m_databaseName;
    const TEtiqueta &m_etiqueta;
    Mensagem m_mensagem;
    QDateTime m_agora;
    bool m_valida = true;
};

#pragma once

#include "platform/db/Query.h"
#include "recording/DadosLeitura.h"

#include <QDate>
#include <optional>

// What the box weighs and which dates it carries, once its order item is
// known: package tares, dates and expiry (called by the order resolution
// while it loads the product row), then the piece, net weight and piece
// control checks (0011, 0012, 0015, 0008, 0009, 0017).
//
// Reads the reading's product row and plant parameters. Runs in the reading
// thread on its connection; database errors propagate, and a piece count that
// is not a number raises std::runtime_error.
class TaraLimites
{
public:
    TaraLimites();
    Q_DISABLE_COPY_MOVE(TaraLimites)

    // tipo_movimento, data_producao, data_abate, data_impressa and p_data.
    void DefineDatas(ApuracaoLeitura &apuracao, const QDateTime &agora);
    // data_Validade; Null when neither the order nor the product give days.
    void DefineValidade(const Leitura &leitura, ApuracaoLeitura &apuracao, const EntreLeituras &entre);
    // p_tara and the package fields.
    void BuscaTaras(const Leitura &leitura, ApuracaoLeitura &apuracao);
    // Pieces against the item's limits, then the net weight (standard weight
    // types "A" and "V" or the weight limits), then the piece control. Leaves
    // the weight to record in Peso_Gravar.
    std::optional<Rejeicao> VerificaPecasEPeso(const Leitura &leitura, ApuracaoLeitura &apuracao);

    // The production day: the server's date, or the day before while the
    // server's time ("HH:MM") sorts before the plant's hora_inicio_dia.
    static QDate DiaProducao(const std::optional<ParametrosPlanta> &parametros, const QDateTime &agora);

    // The product's net weight; 0 when there is no such product or on any
    // failure. Runs on a query of its own.
    static double SugerePesoPadrao(const QVariant &codigoProduto);

private:
    // The net weight against the standard weight or the weight limits.
    static std::optional<Rejeicao> VerificaPeso(ApuracaoLeitura &apuracao);

    platform::Query m_tara;
    platform::Query m_validarEtiqueta;
};

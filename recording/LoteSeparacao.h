#pragma once

#include "platform/db/Query.h"
#include "recording/DadosLeitura.h"

#include <QRandomGenerator>
#include <vector>

// Separation lots of destinations that ask for them: puts the box in the
// open lot of its product and day or opens the next lot, updates the
// pre-label with its weight, lot and position, and decides whether the box is
// pulled as a sample. Rejections: 0021 and 0022 (nothing touched), 0018 and
// 0020 (the pre-label update stays: the caller commits it with the rejection's
// log row).
//
// The random sample positions of the lot this object opened live in its
// memory only. Lot decisions of one company run one at a time (the company's
// parameter row is locked until the reading's transaction ends), so two lines
// never open twin lots nor give two boxes one position. Runs in the reading
// thread on its connection, inside the reading's transaction.
class LoteSeparacao
{
public:
    // seed: of the sample draw; tests pass one to repeat a draw.
    explicit LoteSeparacao(quint32 semente = QRandomGenerator::system()->generate());
    Q_DISABLE_COPY_MOVE(LoteSeparacao)

    // Returns true when it updated the pre-label (the destination uses lots
    // and the box passed the order checks).
    bool Aplica(DadosLeitura &dados);

    // The box positions drawn as random samples of the lot opened last.
    const std::vector<int> &posicoesAmostra() const { return m_posicoes; }

private:
    void SorteiaAmostras(const QVariantMap &destino, double limite);

    platform::Query m_destino;
    platform::Query m_bloqueio;
    platform::Query m_lote;
    platform::Query m_loteId;
    platform::Query m_qtdAmostra;
    platform::Query m_preEtiqueta;
    platform::Query m_preEtiquetaPropria;
    platform::Query m_opAtiva;
    platform::Query m_fechaLote;
    platform::Query m_acrescentaLote;
    platform::Query m_sequenciaLote;
    platform::Query m_insereLote;
    platform::Query m_alteraPreEtiqueta;
    std::vector<int> m_posicoes;
    QRandomGenerator m_aleatorio;
};

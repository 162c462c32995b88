#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <memory>

// What the plant board shows, read from the log of the day: one entry per
// active automated line (see LinhaQuadro) with its boxes today and in the
// last hour (per minute), its rejection share and most frequent codes with
// their catalogue texts, its devices as the log shows them and since when,
// whether it produces or stopped (flagged), today's shift per hour, the
// order items it packs against their programmed quantity and the give-away
// of its standard-weight products. Runs its statements (bound) on the
// calling thread's connection to "Data_Base" and writes nothing;
// DatabaseError propagates and the next refresh starts the day over.
//
// The first refresh of a day reads the day's rows once; later ones read
// only the rows logged since the previous refresh (less the margin) and add
// them to what is kept here, plus the kept totals of the order items shown
// (zarvo_pcp.item_tabela_pcp_produzido, one row each). One owner thread;
// not copyable.
class ConsultaQuadro
{
public:
    // A log row becomes visible at most this long after its data_criacao
    // (the server stamps the transaction's start, and transactions of
    // concurrent lines commit out of order): each refresh re-reads the rows
    // of this margin before the previous one and skips those counted by id.
    static constexpr int segundosMargem = 120;

    ConsultaQuadro();
    ~ConsultaQuadro();
    ConsultaQuadro(const ConsultaQuadro &) = delete;
    ConsultaQuadro &operator=(const ConsultaQuadro &) = delete;

    QJsonObject quadro(const QDateTime &agora = QDateTime::currentDateTime());

private:
    struct Dia;
    std::unique_ptr<Dia> m_dia; // null until the first refresh of a day
};

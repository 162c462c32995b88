#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <memory>

// What the plant board shows, read from the log of the day: one entry per
// active automated line with its boxes today and in the last hour (per
// minute), its rejection share and three most frequent codes with their
// catalogue texts, its last event, whether the log shows it running and
// whether it stands while others produce. Runs its statements (bound) on the
// calling thread's connection to "Data_Base"; DatabaseError propagates and
// the next refresh starts the day over.
//
// The first refresh of a day aggregates the day in the database; later ones
// read only the rows logged since the previous refresh (less the margin) and
// add them to the counts kept here. One owner thread; not copyable.
class ConsultaQuadro
{
public:
    // Minutes of log silence after which a line counts as not running.
    static constexpr int minutosParada = 5;
    // A line without a box for this long while another produces is marked.
    static constexpr int minutosSemCaixa = 10;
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

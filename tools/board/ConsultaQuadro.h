#pragma once

#include <QDateTime>
#include <QJsonObject>

// What the plant board shows, read from the log of the day: one entry per
// active automated line with its boxes today and in the last hour (per
// minute), its rejection share and three most frequent codes with their
// catalogue texts, its last event, whether the log shows it running and
// whether it stands while others produce. Runs its statements (bound) on the
// calling thread's connection to "Data_Base"; DatabaseError propagates.
class ConsultaQuadro
{
public:
    // Minutes of log silence after which a line counts as not running.
    static constexpr int minutosParada = 5;
    // A line without a box for this long while another produces is marked.
    static constexpr int minutosSemCaixa = 10;

    QJsonObject quadro(const QDateTime &agora = QDateTime::currentDateTime()) const;
};

#pragma once

#include "recording/OrdemProducao.h"

#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <optional>

// What a reading thread carries from one reading to the next: each member a
// value that a later reading reads while it has not set it itself. One per
// reading thread, owned by it (the line sets utiliza_rendimento and idioma
// before the thread starts); then only that thread touches it.
struct EntreLeituras
{
    // The line of the last pre-label found: the log row of a reading refused
    // before its pre-label is found goes under it (0: the window's line).
    qint32 vLinhaProducao = 0;
    // Whether a refused reading gets an error label: the chosen line's, then
    // the line of the last pre-label whose line was found.
    qint32 vImprimiEtiquetaErro = 0;
    // The error label's language: the last order item's.
    double idioma_padrao = 0;
    // A line process type outside the origin table keeps the origin before.
    QString Origem;
    // Set only when the system chose the order: an order from the pre-label,
    // or a line of process "RE", keeps the last one.
    double generica = 0;
    // Set only from an item with a lot parameter (and not on "RE" or "T"
    // lines): a box of an item without one keeps the last item's.
    double parametro_lote = 0;
    QString operacao_lote;
    QString numero_lote;
    // The first row of Q_OrdemProducao the last resolution read: a reading's
    // warehouse falls back to it, and a line of process "RE" keeps it as its
    // order.
    std::optional<OrdemProducao> ordemProducao;
    // The plant's yield setting, loaded once per thread.
    QVariant utiliza_rendimento;
    // The thread's label language (0: the order item's).
    double idioma = 0;
};

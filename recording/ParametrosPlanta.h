#pragma once

#include <QString>
#include <QVariant>
#include <optional>

namespace platform {
class Query;
}

// The plant parameters of the reading's company that the recording steps
// and the box label use: a row of the window's parameter statement
// (Q_Parametros, zarvo_pcp.parametros). A value type.
struct ParametrosPlanta
{
    QString hora_inicio_dia; // "HH:MM"; empty when unset
    // The movement type of production, bound and looked up as read (Null
    // when unset).
    QVariant producao;
    // Null: the label keeps the production movement type.
    std::optional<double> reprocessamento;
    std::optional<double> reclassificacao;
    double tara_carretilha = 0;
    double tara_gancheira = 0;
    double imprime_empresa = 0;
    double informar_layout_reprocesso = 0;
    double habilitado_ue = 0; // told to the channel (ConfiguracaoCanal::habilitadoUE)

    // The query's current row; nothing when it has none. Throws
    // platform::DatabaseError when the statement lacks one of the columns.
    static std::optional<ParametrosPlanta> de(const platform::Query &q);
};

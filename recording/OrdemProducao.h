#pragma once

#include <optional>

namespace platform {
class Query;
}

// The chosen order and its item for the reading's product: the first row of
// Q_OrdemProducao (the order outer-joined to its open items of the product).
// A value type.
struct OrdemProducao
{
    double id_tabela_pcp = 0;
    // Nothing when the order has no open item of the product.
    std::optional<double> id_item_tabela_pcp;
    double codigo_almoxarifado = 0; // of the product's material

    // The query's current row; nothing when it has none. Throws
    // platform::DatabaseError when the statement lacks one of the columns.
    static std::optional<OrdemProducao> de(const platform::Query &q);
};

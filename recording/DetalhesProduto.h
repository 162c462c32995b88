#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

namespace platform {
class Query;
}

// The product of the reading with its order item and the values derived
// from them: a row of Q_DetalhesProduto (the product of the line's origin,
// outer-joined to the chosen item, so the item's columns are Null when the
// item does not match). Numbers read Null as 0 and texts as ""; a member
// that a step tells apart when Null is optional, and the ids the box label
// carries on are kept as read. A value type.
struct DetalhesProduto
{
    QString sequencial_produto;
    QString codigo_produto;
    double permite_peso_padrao = 0;
    QString tipo_peso_padrao;
    double peso_liquido = 0;
    double peso_bruto = 0;
    QString tipo_classificacao;
    double utiliza_gancheira = 0;
    double tara_gancheira = 0;
    double tara_carretilha = 0;
    double variacao_peso_padrao_minimo = 0;
    double variacao_peso_padrao_maximo = 0;
    QVariant id_tabela_pcp;      // as read; the label carries it on
    QVariant id_item_tabela_pcp; // as read; the label carries it on
    QVariant id_ordem_venda;     // as read; bound and carried on, Null when none
    std::optional<QDateTime> data_producao;
    QString operacao;
    double qtd_minima_pecas = 0;
    double qtd_maxima_pecas = 0;
    double dias_validade = 0;
    QString tipo_unidade_medida;
    double limite_minimo_peso = 0;
    double limite_maximo_peso = 0;
    QString numero_lote;
    QString operacao_lote;
    // Nothing when the item has no lot parameter: the lot values are kept.
    std::optional<double> id_parametro_lote;
    double id_idioma = 0;
    std::optional<QDateTime> data_validade;
    std::optional<QDateTime> data_etiqueta;
    std::optional<QDateTime> data_abate;
    double dias_congelamento = 0;
    QVariant sexo; // as read; the label carries it on

    // The item's id as the steps bind it (0 when Null).
    double itemTabelaPcp() const;

    // The query's current row; nothing when it has none. Throws
    // platform::DatabaseError when the statement lacks one of the columns.
    static std::optional<DetalhesProduto> de(const platform::Query &q);
};

/*
 * Copies the product and order pairs of a line's existing pre-labels into new rows, after checking
 * that the database holds the demo's marker rows. The constructor loads the pairs once; each
 * make() goes on through them from where the last one stopped. The same transaction also gives the
 * line's order items more quantity, so new pre-labels do not meet a closed order.
 */
#include "PreLabelMaker.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <stdexcept>

namespace {

// Gives the first column of the first row, or 0 when there is no row.
qint64 countOf(const QString &sql)
{
    platform::Query q;
    q.setSql(sql);
    q.open();
    return q.eof() ? 0 : qint64(q.field(0).asFloat());
}

} // namespace

PreLabelMaker::PreLabelMaker(int line) : m_line(line)
{
    // The demo's company and conveyor workstation: a plant's own database
    // never gets made-up pre-labels.
    const bool demo = countOf(QStringLiteral("select count(*) from zarvo_fis.empresa where codigo_empresa = 1 "
                                             "and razao_social = 'FRIGORIFICO SERRA DO CAPIM LTDA'")) == 1 &&
                      countOf(QStringLiteral("select count(*) from zarvo_pcp.parametro_balanca "
                                             "where estacao = 'DEMO-ESTEIRA'")) == 1;
    if (!demo)
        throw std::runtime_error("the database is not the demo plant's (quorvant-db init --demo): "
                                 "pre-labels are made only there");
    // Samples are left out, with a null amostra taken as not a sample. distinct gives each product
    // and order pair one turn however many pre-labels it has, and the ordering makes the turns
    // repeatable.
    platform::Query q;
    q.setSql(QStringLiteral("select distinct sequencial_produto, id_tabela_pcp from zarvo_pcp.pre_etiqueta\n"
                            " where id_linha_producao = :linha and nvl(amostra,'N') = 'N'\n"
                            " order by sequencial_produto"));
    q.paramByName(QStringLiteral("linha")).setAsInteger(line);
    q.open();
    for (; !q.eof(); q.next())
        m_models << Model{q.field(0).value(), q.field(1).value()};
    if (m_models.isEmpty())
        throw std::runtime_error(QStringLiteral("line %1 has no pre-label to copy").arg(line).toStdString());
}

void PreLabelMaker::make(int count)
{
    platform::Transaction t(platform::Database::byName(QStringLiteral("Data_Base")));
    // New ids count on from the highest one; in an empty table the first is 1.
    qint64 id = countOf(QStringLiteral("select nvl(max(id_pre_etiqueta),0) from zarvo_pcp.pre_etiqueta"));
    platform::Query q;
    q.setSql(QStringLiteral("insert into zarvo_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao,\n"
                            "  sequencial_produto, id_tabela_pcp, amostra, amostra_automatica, ultima_etiqueta_lote)\n"
                            "values (:id, :alfa, :linha, :produto, :ordem, 'N', 0, 0)"));
    q.paramByName(QStringLiteral("linha")).setAsInteger(m_line);
    for (int i = 0; i < count; ++i) {
        const Model &model = m_models.at(m_turn);
        // The turn outlives the call: with 3 models, a batch of 50 ends after the second one, and
        // the next batch starts with the third.
        m_turn = (m_turn + 1) % m_models.size();
        // The alfa is the id's last six digits behind an A: id 42 gives A000042 and id 1234567
        // gives A234567, so it repeats after a million ids while the id does not.
        ++id;
        q.paramByName(QStringLiteral("id")).setValue(id);
        // Seven characters as the demo's, for the Aplipack record.
        q.paramByName(QStringLiteral("alfa"))
            .setAsString(QLatin1Char('A') + QString::number(id % 1000000).rightJustified(6, QLatin1Char('0')));
        q.paramByName(QStringLiteral("produto")).setValue(model.product);
        q.paramByName(QStringLiteral("ordem")).setValue(model.order);
        q.execSql();
    }
    // Done before the commit, so the pre-labels and the room for them become visible together.
    keepItemsOpen(count);
    t.commit();
}

void PreLabelMaker::keepItemsOpen(int count)
{
    // A concluded item would refuse the line's next boxes of its product
    // (no open order): the planner adds to it before it runs out.
    platform::Query items;
    // Everything is in the item's own unit: boxes for type U, otherwise kilograms, with the
    // produced grams divided by 1000. por_caixa is what one box adds in that unit. The left join
    // keeps items with nothing produced yet, which count as 0.
    items.setSql(QStringLiteral(
        "select i.id_item_tabela_pcp, i.situacao, nvl(i.quantidade_produzir,0) programado,\n"
        "       decode(nvl(p.tipo_unidade_medida,'U'), 'U', nvl(q.caixas,0), nvl(q.peso_gramas,0) / 1000.0) "
        "produzido,\n"
        "       decode(nvl(p.tipo_unidade_medida,'U'), 'U', 1, nvl(p.peso_bruto,0)) por_caixa\n"
        "  from zarvo_pcp.item_tabela_pcp i\n"
        "  join zarvo_ven.produto p on p.sequencial_produto = i.sequencial_produto\n"
        "  left join zarvo_pcp.item_tabela_pcp_produzido q on q.id_item_tabela_pcp = i.id_item_tabela_pcp\n"
        " where i.id_linha_producao = :linha and i.situacao in ('A', 'C')"));
    items.paramByName(QStringLiteral("linha")).setAsInteger(m_line);
    items.open();
    struct Reopen
    {
        QVariant item;
        double quantity;
    };
    // The rows are collected first and updated after the query is closed, so the update does not
    // change what is being read.
    QList<Reopen> reopen;
    for (; !items.eof(); items.next()) {
        const double produced = items.fieldByName(QStringLiteral("PRODUZIDO")).asFloat();
        // Room for every box of the next two batches to be of this item.
        const double room = 2.0 * count * std::max(1.0, items.fieldByName(QStringLiteral("POR_CAIXA")).asFloat());
        // With batches of 50 and an item counted in boxes, room is 2 * 50 * 1 = 100. If 500 are
        // programmed and 420 produced, the 80 left are too few and the quantity becomes 420 + 200
        // = 620; the item is then left alone until fewer than 100 remain. A concluded item is
        // reopened whatever its quantity.
        if (items.fieldByName(QStringLiteral("SITUACAO")).asString() == QLatin1String("C") ||
            items.fieldByName(QStringLiteral("PROGRAMADO")).asFloat() - produced < room)
            reopen << Reopen{items.fieldByName(QStringLiteral("ID_ITEM_TABELA_PCP")).value(), produced + 2 * room};
    }
    items.close();
    platform::Query update;
    update.setSql(
        QStringLiteral("update zarvo_pcp.item_tabela_pcp set situacao = 'A', quantidade_produzir = :quantidade\n"
                       " where id_item_tabela_pcp = :item"));
    for (const Reopen &r : reopen) {
        update.paramByName(QStringLiteral("quantidade")).setAsFloat(r.quantity);
        update.paramByName(QStringLiteral("item")).setValue(r.item);
        update.execSql();
    }
}

/*
 * Checks that the running totals of produced boxes, kept by database triggers, stay equal to sums
 * taken from the boxes themselves. Two long selects compute the reference figures, and confere
 * compares them item by item with the recording queries and with the total row. One test drives
 * that comparison through random inserts, cancellations, deletions, column changes and a rollback.
 * Another strips the database back to schema version 1 and lets the installer rebuild the totals,
 * and a last one expects the installer to refuse. The tests write boxes but never rows of the
 * totals, so a difference points at the triggers, the upgrade or the queries.
 */
#include "PlantaTeste.h"

#include "platform/db/SchemaInstaller.h"
#include "platform/db/Transaction.h"
#include "recording/ConsultasGravacao.h"

#include <cmath>
#include <random>

using namespace ValoresLinha;

namespace {

// The produced quantity as the item's boxes give it, counted and summed at
// the moment: what the running total must always equal.
const char *const quantidadeDasCaixas =
    "select decode(nvl(p.tipo_unidade_medida,'U'), 'U', count(le.id_lote_entrada), nvl(sum(le.peso),0)) produzido,\n"
    "       count(le.id_lote_entrada) caixas, nvl(sum(le.peso),0) peso\n"
    "  from zarvo_pcp.item_tabela_pcp i\n"
    "  join zarvo_ven.produto p on p.sequencial_produto = i.sequencial_produto\n"
    "  left join zarvo_pcp.lote_entrada le on le.id_item_tabela_pcp = i.id_item_tabela_pcp and le.producao = 1\n"
    " where i.id_item_tabela_pcp = :id_item_tabela_pcp\n"
    " group by p.tipo_unidade_medida";

// The pieces the order still needs of an item's product as the order's boxes
// give them, summed at the moment (%1: how the group's other products are
// rounded): what the check on the kept pieces must always equal.
const char *const pecasRestantesDasCaixas =
    "select round(\n"
    "         (select count(distinct pd.id_pesagem_desossa)\n"
    "            from zarvo_pec.pesagem_desossa pd\n"
    "            join zarvo_pcp.ordem_producao op on op.id_ordem_producao = pd.id_ordem_producao\n"
    "            join zarvo_pcp.linha_producao lo on lo.id_linha_producao = op.id_linha_producao\n"
    "            join zarvo_ven.produto mp on mp.sequencial_produto = pd.sequencial_produto\n"
    "            join zarvo_pcp.familia_materia_prima fm on fm.codigo_material = mp.codigo_material\n"
    "            join zarvo_pcp.grupo g on g.id_familia = fm.id_familia\n"
    "           where op.id_tabela_pcp = t.id_tabela_pcp\n"
    "             and lo.tipo_processo = 'D'\n"
    "             and g.id_grupo = p.id_grupo)\n"
    "       + (select count(*)\n"
    "            from zarvo_pec.registro_abate ra\n"
    "            join zarvo_pcp.linha_producao la on la.id_linha_producao = ra.id_linha_producao\n"
    "           where trunc(ra.data_abate) = trunc(t.data_abate)\n"
    "             and ra.codigo_empresa = t.codigo_empresa\n"
    "             and la.tipo_processo = 'M'\n"
    "             and (ra.resultado_classificacao = 'EX'\n"
    "                  or (ra.resultado_classificacao = 'NR' and nvl(d.modelo_rastreabilidade,'N') = "
    "'N')))\n"
    "       - round(nvl((select sum(le.quantidade) from zarvo_pcp.lote_entrada le\n"
    "                     where le.id_tabela_pcp = t.id_tabela_pcp\n"
    "                       and le.sequencial_produto = p.sequencial_produto\n"
    "                       and le.producao = 1), 0)\n"
    "               / decode(nvl(i.fator_rastreabilidade_desossa,0), 0, 1.0, "
    "i.fator_rastreabilidade_desossa * "
    "1.0)\n"
    "               + 0.49999)\n"
    "       - round(nvl((select sum(le.quantidade\n"
    "                          / decode(nvl(io.fator_rastreabilidade_desossa,1), 0, 1.0,\n"
    "                                   nvl(io.fator_rastreabilidade_desossa,1) * 1.0))\n"
    "                      from zarvo_pcp.lote_entrada le\n"
    "                      join zarvo_ven.produto po on po.sequencial_produto = le.sequencial_produto\n"
    "                      left join zarvo_pcp.item_tabela_pcp io on io.id_item_tabela_pcp = "
    "le.id_item_tabela_pcp\n"
    "                     where le.id_tabela_pcp = t.id_tabela_pcp\n"
    "                       and le.producao = 1\n"
    "                       and po.id_grupo = p.id_grupo\n"
    "                       and po.sequencial_produto <> p.sequencial_produto), 0)\n"
    "               %1)\n"
    "       - round((nvl((select sum(le.quantidade)\n"
    "                       from zarvo_pcp.lote_entrada le\n"
    "                       join zarvo_ven.produto pc on pc.sequencial_produto = le.sequencial_produto\n"
    "                       join zarvo_pcp.familia_composicao_produto fc on fc.id_grupo = pc.id_grupo\n"
    "                      where le.id_tabela_pcp = t.id_tabela_pcp\n"
    "                        and le.producao = 1\n"
    "                        and fc.sequencial_produto = p.sequencial_produto\n"
    "                      group by le.sequencial_produto\n"
    "                      order by nvl(sum(le.quantidade),0) desc\n"
    "                      fetch first 1 rows only), 0)\n"
    "                + nvl((select sum(le.quantidade)\n"
    "                         from zarvo_pcp.lote_entrada le\n"
    "                         join zarvo_pcp.familia_composicao_produto fc on fc.sequencial_produto = "
    "le.sequencial_produto\n"
    "                        where le.id_tabela_pcp = t.id_tabela_pcp\n"
    "                          and le.producao = 1\n"
    "                          and fc.id_grupo = p.id_grupo), 0))\n"
    "               / decode(nvl(i.fator_rastreabilidade_desossa,0), 0, 1.0, "
    "i.fator_rastreabilidade_desossa * "
    "1.0)\n"
    "               + 0.49999), 2) QUANTIDADE_PC_RESTANTE\n"
    "  from zarvo_pcp.item_tabela_pcp i\n"
    "  join zarvo_pcp.tabela_pcp t on t.id_tabela_pcp = i.id_tabela_pcp\n"
    "  join zarvo_ven.produto p on p.sequencial_produto = i.sequencial_produto\n"
    "  left join zarvo_ven.ordem_venda ov on ov.id_ordem_venda = nvl(i.id_ordem_venda, t.id_ordem_venda)\n"
    "  left join zarvo_pec.destino_abate d on d.id_destino_abate =\n"
    "       nvl(ov.id_destino_abate, (select min(x.id_destino_abate) from zarvo_pec.destino_abate x\n"
    "                                  where x.mercado_interno = 1 and x.tipo_destino = 'D'))\n"
    " where i.id_item_tabela_pcp = :ID_ITEM_TABELA_PCP\n"
    "   and p.codigo_produto = :CODIGO_PRODUTO";

// Items that boxes are put on. 5002 is counted by the unit, so its produced figure is a number of
// boxes, while 5001 and 5004 give a sum of weights. The draws index this array with ate(3) and %
// 3, so its length and those moduli have to change together.
const int itens[] = {5001, 5002, 5004};
// Every item of the demo's orders, for the remaining pieces.
const int todosItens[] = {5001, 5002, 5004, 5006, 5101, 5205, 5302};
// A box's product is drawn independently of its item. The remaining pieces go by the box's order
// and product, so a box put on item 5001 still changes the figure of another item whose order and
// product it carries. Drawn with ate(7) and % 7, the length of this array.
const int produtos[] = {1001, 1002, 1003, 1004, 1005, 1006, 1900};
// Orders a box can be given, whatever order its item belongs to. Drawn with ate(4) and % 4, the
// length of this array.
const int tabelas[] = {500, 501, 502, 503};

// Adds to the demo plant the units, factors and product compositions that the totals depend on,
// the comparison of totals with boxes, and small writers for one box or one column of it.
class QuantidadeProduzidaTest : public PlantaTeste
{
protected:
    // Runs after the base class has opened the test database and reset the start of the day, so
    // these updates work on the complete demo data. They come before the first box a test writes,
    // which means that unit and factor stay fixed while the totals grow.
    QuantidadeProduzidaTest()
    {
        // One item counted by the unit, the others by weight.
        exec("update zarvo_ven.produto set tipo_unidade_medida = 'P'");
        // Has to follow the update of the whole table, which would otherwise set this product back
        // to weight and leave the counting branch of the produced quantity untested.
        exec("update zarvo_ven.produto set tipo_unidade_medida = 'U' where sequencial_produto = "
             "(select sequencial_produto from zarvo_pcp.item_tabela_pcp where id_item_tabela_pcp = 5002)");
        // Traceability factors of every kind (0 and null count as 1) and
        // products made of other groups, so that each part of the remaining
        // pieces has boxes to read.
        exec("update zarvo_pcp.item_tabela_pcp set fator_rastreabilidade_desossa = case id_item_tabela_pcp "
             "when 5001 then 2 when 5002 then 0 when 5004 then null when 5101 then 3 when 5006 then 1.5 "
             "else 1 end");
        // The remaining pieces read such a row in both directions. For product 1001 they take the
        // pieces of the single product of group 2 that has the most in the order, and for an item
        // whose product is in group 2 they add up the pieces of 1001.
        exec("insert into zarvo_pcp.familia_composicao_produto (id_familia_composicao_produto, sequencial_produto, "
             "id_grupo) values (91, 1001, 2)");
        // Group 1 gets two composed products, 1004 here and 1005 below. For an item of that group
        // the pieces of both are summed, unlike the other direction, where only the largest
        // product counts.
        exec("insert into zarvo_pcp.familia_composicao_produto (id_familia_composicao_produto, sequencial_produto, "
             "id_grupo) values (92, 1004, 1)");
        exec("insert into zarvo_pcp.familia_composicao_produto (id_familia_composicao_produto, sequencial_produto, "
             "id_grupo) values (93, 1005, 1)");
    }

    // Runs one select for one item and gives back its first row. It serves the reference texts of
    // this file and those of ConsultasGravacao alike, so both sides of a comparison are bound in
    // the same way.
    static QVariantMap comParametro(const QString &sql, int item)
    {
        platform::Query q;
        q.setSql(sql);
        q.paramByName(QStringLiteral("id_item_tabela_pcp")).setAsInteger(item);
        // Only the selects of the remaining pieces name the product code, and the reference text
        // writes it in upper case, so the search ignores case. The code is looked up from the item
        // itself, because the select filters on it as well and another product's code would give
        // no row.
        if (sql.contains(QLatin1String(":codigo_produto"), Qt::CaseInsensitive))
            q.paramByName(QStringLiteral("codigo_produto"))
                .setAsString(linha(QStringLiteral("select p.codigo_produto from zarvo_pcp.item_tabela_pcp i join "
                                                  "zarvo_ven.produto p on p.sequencial_produto = i.sequencial_produto "
                                                  "where i.id_item_tabela_pcp = %1")
                                       .arg(item))
                                 .value(QStringLiteral("CODIGO_PRODUTO"))
                                 .toString());
        q.open();
        return linhaAtual(q);
    }

    // Every item's remaining pieces, both roundings, read from the kept
    // pieces and from the boxes: equal to the hundredth.
    static void conferePecas(const std::string &quando)
    {
        using ConsultasGravacao::OutrosProdutos;
        // The two variants differ only in how the group's other products are rounded. With 13
        // pieces on boxes of an item with factor 2, those products count 6.5. Adding 0.49999
        // before rounding makes that 7, while rounding to two places leaves 6.5.
        for (const OutrosProdutos outros : {OutrosProdutos::ArredondadosParaCima, OutrosProdutos::DuasCasas}) {
            // The text put in for %1 completes an open round call: either an addition inside its
            // argument or a second argument giving the number of places.
            const QString dasCaixas =
                QString::fromLatin1(pecasRestantesDasCaixas)
                    .arg(outros == OutrosProdutos::ArredondadosParaCima ? QStringLiteral("+ 0.49999")
                                                                        : QStringLiteral(", 2"));
            // Goes through the items without boxes of their own too, since their orders and
            // products can still receive some. The item's own pieces are divided by its factor and
            // rounded up: with factor 2 on item 5001, 13 pieces give 6.99999 and so 7, and 12 give
            // 6.49999 and so 6.
            for (int item : todosItens) {
                const double esperado = numero(comParametro(dasCaixas, item), "QUANTIDADE_PC_RESTANTE");
                const double lido =
                    numero(comParametro(ConsultasGravacao::pecasRestantes(outros), item), "QUANTIDADE_PC_RESTANTE");
                // The reference select rounds its result to two places, so a hundredfold value is
                // a whole number but for binary noise, which llround removes.
                EXPECT_EQ(std::llround(lido * 100), std::llround(esperado * 100))
                    << quando << ", item " << item << (outros == OutrosProdutos::DuasCasas ? ", two places" : "");
            }
        }
    }

    // Every item's check reads what its boxes give, and its total row holds
    // their count and their weight in grams.
    static void confere(const std::string &quando)
    {
        // The remaining pieces are compared here as well, so each call of confere covers both
        // kinds of totals.
        conferePecas(quando);
        for (int item : itens) {
            // The left join keeps the item's row when it has no produced box, and the count and
            // the sum are then 0 rather than a missing row.
            const QVariantMap caixas = comParametro(QString::fromLatin1(quantidadeDasCaixas), item);
            const QVariantMap verificacao = comParametro(ConsultasGravacao::quantidadeProduzida(), item);
            // An aggregate without grouping returns one row even when the item has no total row
            // yet, and nvl turns its nulls into 0. A total that was never created therefore
            // compares equal to an item without boxes.
            const QVariantMap total = linha(QStringLiteral("select nvl(max(caixas),0) caixas, "
                                                           "nvl(max(peso_gramas),0) peso_gramas from "
                                                           "zarvo_pcp.item_tabela_pcp_produzido where "
                                                           "id_item_tabela_pcp = %1")
                                                .arg(item));
            // Weights have three decimals: grams compare exactly (SQLite's
            // sum of binary fractions is off in the last bits).
            EXPECT_EQ(std::llround(numero(verificacao, "PRODUZIDO") * 1000),
                      std::llround(numero(caixas, "PRODUZIDO") * 1000))
                << quando << ", item " << item;
            // Box counts are whole numbers and need no rounding. The count is checked for the
            // items measured by weight too, although their produced figure does not show it.
            EXPECT_EQ(numero(total, "CAIXAS"), numero(caixas, "CAIXAS")) << quando << ", item " << item;
            // The total row holds grams while the boxes hold thousandths as decimals: a box of
            // 3.25 has to appear as 3250.
            EXPECT_EQ(std::llround(numero(total, "PESO_GRAMAS")), std::llround(numero(caixas, "PESO") * 1000))
                << quando << ", item " << item;
        }
    }

    // Inserts one box directly into the table, so that only the triggers can carry it into the
    // totals. An empty QVariant is a null column, which is how the random test gets boxes without
    // item, weight, product, order or pieces. The defaults suit a test that cares only about item
    // and weight.
    static void caixa(qint64 id, const QVariant &item, const QVariant &producao, const QVariant &peso,
                      const QVariant &produto = 1001, const QVariant &tabela = 500, const QVariant &quantidade = 12)
    {
        platform::Query q;
        q.setSql(QStringLiteral("insert into zarvo_pcp.lote_entrada (id_lote_entrada, numero_caixa, "
                                "sequencial_produto, peso, producao, id_item_tabela_pcp, id_tabela_pcp, quantidade) "
                                "values (:id, :numero, :produto, :peso, :producao, :item, :tabela, :quantidade)"));
        // The 64-bit id is bound as a double, which is exact for whole numbers up to 2^53 and so
        // for the ids used here.
        q.paramByName(QStringLiteral("id")).setAsFloat(double(id));
        q.paramByName(QStringLiteral("numero")).setAsString(QString::number(id));
        q.paramByName(QStringLiteral("produto")).setValue(produto);
        q.paramByName(QStringLiteral("peso")).setValue(peso);
        q.paramByName(QStringLiteral("producao")).setValue(producao);
        q.paramByName(QStringLiteral("item")).setValue(item);
        q.paramByName(QStringLiteral("tabela")).setValue(tabela);
        q.paramByName(QStringLiteral("quantidade")).setValue(quantidade);
        q.execSql();
    }

    // Changes one column of one box, the case in which a trigger has to take out the old value and
    // add the new one. The column name goes into the text because a name cannot be bound, so
    // callers pass literals; the value is bound and may be null.
    static void altera(const char *coluna, qint64 id, const QVariant &valor)
    {
        platform::Query q;
        q.setSql(QStringLiteral("update zarvo_pcp.lote_entrada set %1 = :v where id_lote_entrada = :id")
                     .arg(QLatin1String(coluna)));
        q.paramByName(QStringLiteral("v")).setValue(valor);
        q.paramByName(QStringLiteral("id")).setAsFloat(double(id));
        q.execSql();
    }
};

// Random operations reach combinations that are tedious to list, such as a box not counted as
// produced that changes item and is counted later. The ids in existentes mirror the boxes this
// test has written and not yet removed, so each operation hits a row that exists.
TEST_F(QuantidadeProduzidaTest, RandomBoxesCancellationsAndChangesKeepTheTotalOfTheBoxes)
{
    // The fixed seed makes a run of the same build repeatable, so the step named in a failure
    // message can be reached again.
    std::mt19937 aleatorio(20240611);
    // Gives 0 to n - 1. n must be positive, since it is the divisor.
    const auto ate = [&](int n) { return int(aleatorio() % unsigned(n)); };
    // One box in twelve on average has no item and must count for none.
    const auto item = [&]() -> QVariant { return ate(12) == 0 ? QVariant() : QVariant(itens[ate(3)]); };
    // Three quarters of the draws give 1, the only value that counts as produced. The rest are
    // split between 0 and 2, so a trigger that merely tests for a value other than 0 would be
    // caught.
    const auto producao = [&]() -> QVariant { return ate(4) == 0 ? QVariant(ate(2) == 0 ? 0 : 2) : QVariant(1); };
    // Weights run from 0.001 to 40 in steps of a thousandth, so each is a whole number of grams. A
    // null weight still counts as a box but adds nothing to the sum.
    const auto peso = [&]() -> QVariant { return ate(15) == 0 ? QVariant() : QVariant((1 + ate(40000)) / 1000.0); };
    const auto produto = [&]() -> QVariant { return ate(15) == 0 ? QVariant() : QVariant(produtos[ate(7)]); };
    const auto tabela = [&]() -> QVariant { return ate(12) == 0 ? QVariant() : QVariant(tabelas[ate(4)]); };
    const auto quantidade = [&]() -> QVariant { return ate(15) == 0 ? QVariant() : QVariant(ate(30)); };
    std::vector<qint64> existentes;
    qint64 proximo = 900000;
    // Needs at least one box, as ate would otherwise divide by zero. The loop guarantees it by
    // forcing an insert while the list is empty.
    const auto qualquer = [&] { return existentes[size_t(ate(int(existentes.size())))]; };
    confere("with the demo's box");

    for (int passo = 0; passo < 400; ++passo) {
        // Of ten draws four insert, two cancel, one deletes and three change columns, so the
        // number of boxes tends to grow.
        const int operacao = existentes.empty() ? 0 : ate(10);
        if (operacao < 4) {
            caixa(++proximo, item(), producao(), peso(), produto(), tabela(), quantidade());
            existentes.push_back(proximo);
        } else if (operacao < 6) {
            // Cancelled as a label job cancels a box it could not print.
            const auto i = existentes.begin() + ate(int(existentes.size()));
            // The delete runs between raising and lowering the package's cancelling flag, all in
            // one block, so the totals are also checked on the path that a plain delete does not
            // take.
            platform::Query q;
            q.addLine(QStringLiteral("begin"));
            q.addLine(QStringLiteral("  zarvo_pcp.pkg_lote_entrada.v_cancelando_impressao ::= 1;"));
            q.addLine(QStringLiteral("  zarvo_pcp.pkg_lote_entrada.v_motivo_nao_impressao ::= :motivo;"));
            q.addLine(QStringLiteral("  delete zarvo_pcp.lote_entrada where id_lote_entrada = :id_lote_entrada;"));
            q.addLine(QStringLiteral("  zarvo_pcp.pkg_lote_entrada.v_cancelando_impressao ::= 0;"));
            q.addLine(QStringLiteral("end;"));
            q.paramByName(QStringLiteral("motivo")).setAsString(QStringLiteral("04-Falha na impressão"));
            q.paramByName(QStringLiteral("id_lote_entrada")).setAsFloat(double(*i));
            q.execSql();
            existentes.erase(i);
        } else if (operacao == 6) {
            const auto i = existentes.begin() + ate(int(existentes.size()));
            exec(QStringLiteral("delete from zarvo_pcp.lote_entrada where id_lote_entrada = %1").arg(*i));
            existentes.erase(i);
        } else if (operacao == 7) {
            altera("producao", qualquer(), producao());
        } else if (operacao == 8) {
            // The two calls draw their boxes separately, so weight and quantity usually change on
            // different rows.
            altera("peso", qualquer(), peso());
            altera("quantidade", qualquer(), quantidade());
        } else {
            // Moving a box to another item must lower one total and raise the other. The second
            // change moves it between products or orders, which the remaining pieces are grouped
            // by.
            altera("id_item_tabela_pcp", qualquer(), item());
            if (ate(2) == 0)
                altera("sequencial_produto", qualquer(), produto());
            else
                altera("id_tabela_pcp", qualquer(), tabela());
        }
        // Checks after steps 24, 49 and so on up to 399, sixteen times in all, because each check
        // runs many selects.
        if (passo % 25 == 24)
            confere("after step " + std::to_string(passo));
    }
    confere("at the end");

    // A transaction rolled back takes its changes of the total with it.
    {
        // The block ends without a commit, which undoes the insert, the delete and the update
        // together. existentes is left alone for that reason: the deleted box is back afterwards.
        platform::Transaction t(platform::Database::byName(QStringLiteral("Data_Base")));
        caixa(++proximo, itens[0], 1, 12.5);
        exec(QStringLiteral("delete from zarvo_pcp.lote_entrada where id_lote_entrada = %1").arg(existentes.front()));
        exec("update zarvo_pcp.lote_entrada set peso = peso + 1");
    }
    confere("after a rollback");
    // Several rows in one statement.
    exec("update zarvo_pcp.lote_entrada set producao = 1 - nvl(producao,0), peso = nvl(peso,0) + 0.5, "
         "quantidade = nvl(quantidade,0) + 1");
    confere("after changing every box at once");
    // Removing the boxes in one statement must bring each total down to exactly 0, so any
    // remainder left by earlier steps shows here.
    exec("delete from zarvo_pcp.lote_entrada");
    confere("with no box");
}

// Builds the state an older installation would have, with boxes but no totals, and checks that the
// upgrade computes them from those boxes and that the new triggers continue from there.
TEST_F(QuantidadeProduzidaTest, AnUpgradeComputesTheTotalsOfTheBoxesWrittenBeforeAndRunsTwice)
{
    // A database of schema version 1: no total table, no triggers keeping it,
    // no version recorded.
    if (TestDatabase::backend() == platform::Dialect::Backend::Sqlite) {
        for (const char *total : {"produzido", "pecas"})
            for (const char *t : {"inc", "exc", "alt"})
                exec(QStringLiteral("drop trigger zarvo_pcp.tg_lote_entrada_%1_%2")
                         .arg(QLatin1String(total), QLatin1String(t)));
    } else {
        // Dropping the trigger functions with cascade removes the triggers that depend on them, so
        // they need no drops of their own here.
        exec("drop function zarvo_pcp.tg_lote_entrada_produzido() cascade");
        exec("drop function zarvo_pcp.soma_item_produzido(numeric, numeric, numeric)");
        exec("drop function zarvo_pcp.tg_lote_entrada_pecas() cascade");
        exec("drop function zarvo_pcp.soma_pecas_produzidas(numeric, numeric, numeric, numeric)");
    }
    // The triggers go first and the tables after them; otherwise the boxes inserted below would
    // fire triggers that write to tables no longer there.
    exec("drop table zarvo_pcp.item_tabela_pcp_produzido");
    exec("drop table zarvo_pcp.tabela_pcp_pecas_produzidas");
    exec("drop table zarvo.versao_esquema");
    std::mt19937 aleatorio(7);
    // Sixty boxes, ids 800000 to 800059, written while nothing keeps a total. About one in five is
    // not produced and must be left out of the computed figures.
    for (int i = 0; i < 60; ++i)
        caixa(800000 + i, itens[aleatorio() % 3], aleatorio() % 5 == 0 ? 0 : 1, (1 + aleatorio() % 30000) / 1000.0,
              produtos[aleatorio() % 7], tabelas[aleatorio() % 4], int(aleatorio() % 20));

    QStringList passos;
    // upgrade returns the version it found, which is 1 when none is recorded, and reports each
    // step through the callback.
    EXPECT_EQ(platform::SchemaInstaller::upgrade(test.uri(), [&](const QString &p) { passos << p; }), 1);
    const QStringList produzidas{QStringLiteral("creating the table zarvo_pcp.item_tabela_pcp_produzido"),
                                 QStringLiteral("installing the triggers on the boxes"),
                                 QStringLiteral("computing the order items' produced quantities")};
    const QStringList pecas{QStringLiteral("creating the table zarvo_pcp.tabela_pcp_pecas_produzidas"),
                            QStringLiteral("installing the triggers on the boxes"),
                            QStringLiteral("computing the orders' pieces per product")};
    // The trigger step has the same text in both groups, so each group is located by its first
    // step, which is unique, and its three steps must follow one another. If that first step is
    // missing, indexOf gives -1 and the slice is too short to match.
    for (const QStringList &esperados : {produzidas, pecas}) {
        const qsizetype inicio = passos.indexOf(esperados.first());
        EXPECT_EQ(passos.mid(inicio, esperados.size()), esperados) << passos.join(QLatin1Char('\n')).toStdString();
    }
    confere("after the upgrade");

    // Boxes after the upgrade are kept by the triggers; a second upgrade
    // finds the database current and changes nothing.
    caixa(800100, itens[1], 1, 3.25);
    // Box 800001 dates from before the upgrade, so its removal makes a new trigger subtract from a
    // total that the upgrade computed.
    exec("delete from zarvo_pcp.lote_entrada where id_lote_entrada = 800001");
    confere("after boxes written since");
    passos.clear();
    EXPECT_EQ(platform::SchemaInstaller::upgrade(test.uri(), [&](const QString &p) { passos << p; }),
              platform::SchemaInstaller::currentVersion);
    // The single message shows that no step ran, where comparing the totals alone would not reveal
    // a harmless recomputation.
    EXPECT_EQ(passos, QStringList{QStringLiteral("schema version %1 is current: nothing to change")
                                      .arg(platform::SchemaInstaller::currentVersion)});
    confere("after a second upgrade");
}

TEST_F(QuantidadeProduzidaTest, AnUpgradeRefusesADatabaseWithoutTheSchema)
{
    // An upgrade needs an existing schema to start from. The call uses a fresh database of its own
    // rather than the fixture's, and has to end in an error instead of creating the tables.
    EXPECT_THROW(platform::SchemaInstaller::upgrade(TestDatabase::freshUri()), platform::DatabaseError);
}

} // namespace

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

const int itens[] = {5001, 5002, 5004};

class QuantidadeProduzidaTest : public PlantaTeste
{
protected:
    QuantidadeProduzidaTest()
    {
        // One item counted by the unit, the others by weight.
        exec("update zarvo_ven.produto set tipo_unidade_medida = 'P'");
        exec("update zarvo_ven.produto set tipo_unidade_medida = 'U' where sequencial_produto = "
             "(select sequencial_produto from zarvo_pcp.item_tabela_pcp where id_item_tabela_pcp = 5002)");
    }

    static QVariantMap comParametro(const QString &sql, int item)
    {
        platform::Query q;
        q.setSql(sql);
        q.paramByName(QStringLiteral("id_item_tabela_pcp")).setAsInteger(item);
        if (sql.contains(QLatin1String(":codigo_produto")))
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

    // Every item's check reads what its boxes give, and its total row holds
    // their count and their weight in grams.
    static void confere(const std::string &quando)
    {
        for (int item : itens) {
            const QVariantMap caixas = comParametro(QString::fromLatin1(quantidadeDasCaixas), item);
            const QVariantMap verificacao = comParametro(ConsultasGravacao::quantidadeProduzida(), item);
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
            EXPECT_EQ(numero(total, "CAIXAS"), numero(caixas, "CAIXAS")) << quando << ", item " << item;
            EXPECT_EQ(std::llround(numero(total, "PESO_GRAMAS")), std::llround(numero(caixas, "PESO") * 1000))
                << quando << ", item " << item;
        }
    }

    static void caixa(qint64 id, const QVariant &item, const QVariant &producao, const QVariant &peso)
    {
        platform::Query q;
        q.setSql(QStringLiteral("insert into zarvo_pcp.lote_entrada (id_lote_entrada, numero_caixa, "
                                "sequencial_produto, peso, producao, id_item_tabela_pcp) values (:id, :numero, 1001, "
                                ":peso, :producao, :item)"));
        q.paramByName(QStringLiteral("id")).setAsFloat(double(id));
        q.paramByName(QStringLiteral("numero")).setAsString(QString::number(id));
        q.paramByName(QStringLiteral("peso")).setValue(peso);
        q.paramByName(QStringLiteral("producao")).setValue(producao);
        q.paramByName(QStringLiteral("item")).setValue(item);
        q.execSql();
    }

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

TEST_F(QuantidadeProduzidaTest, RandomBoxesCancellationsAndChangesKeepTheTotalOfTheBoxes)
{
    std::mt19937 aleatorio(20240611);
    const auto ate = [&](int n) { return int(aleatorio() % unsigned(n)); };
    const auto item = [&]() -> QVariant { return ate(12) == 0 ? QVariant() : QVariant(itens[ate(3)]); };
    const auto producao = [&]() -> QVariant { return ate(4) == 0 ? QVariant(ate(2) == 0 ? 0 : 2) : QVariant(1); };
    const auto peso = [&]() -> QVariant { return ate(15) == 0 ? QVariant() : QVariant((1 + ate(40000)) / 1000.0); };
    std::vector<qint64> existentes;
    qint64 proximo = 900000;
    const auto qualquer = [&] { return existentes[size_t(ate(int(existentes.size())))]; };
    confere("with the demo's box");

    for (int passo = 0; passo < 400; ++passo) {
        const int operacao = existentes.empty() ? 0 : ate(10);
        if (operacao < 4) {
            caixa(++proximo, item(), producao(), peso());
            existentes.push_back(proximo);
        } else if (operacao < 6) {
            // Cancelled as a label job cancels a box it could not print.
            const auto i = existentes.begin() + ate(int(existentes.size()));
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
            altera("peso", qualquer(), peso());
        } else {
            altera("id_item_tabela_pcp", qualquer(), item());
        }
        if (passo % 25 == 24)
            confere("after step " + std::to_string(passo));
    }
    confere("at the end");

    // A transaction rolled back takes its changes of the total with it.
    {
        platform::Transaction t(platform::Database::byName(QStringLiteral("Data_Base")));
        caixa(++proximo, itens[0], 1, 12.5);
        exec(QStringLiteral("delete from zarvo_pcp.lote_entrada where id_lote_entrada = %1").arg(existentes.front()));
        exec("update zarvo_pcp.lote_entrada set peso = peso + 1");
    }
    confere("after a rollback");
    // Several rows in one statement.
    exec("update zarvo_pcp.lote_entrada set producao = 1 - nvl(producao,0), peso = nvl(peso,0) + 0.5");
    confere("after changing every box at once");
    exec("delete from zarvo_pcp.lote_entrada");
    confere("with no box");
}

TEST_F(QuantidadeProduzidaTest, AnUpgradeComputesTheTotalsOfTheBoxesWrittenBeforeAndRunsTwice)
{
    // A database of schema version 1: no total table, no triggers keeping it,
    // no version recorded.
    if (TestDatabase::backend() == platform::Dialect::Backend::Sqlite) {
        for (const char *t : {"inc", "exc", "alt"})
            exec(QStringLiteral("drop trigger zarvo_pcp.tg_lote_entrada_produzido_%1").arg(QLatin1String(t)));
    } else {
        exec("drop function zarvo_pcp.tg_lote_entrada_produzido() cascade");
        exec("drop function zarvo_pcp.soma_item_produzido(numeric, numeric, numeric)");
    }
    exec("drop table zarvo_pcp.item_tabela_pcp_produzido");
    exec("drop table zarvo.versao_esquema");
    std::mt19937 aleatorio(7);
    for (int i = 0; i < 60; ++i)
        caixa(800000 + i, itens[aleatorio() % 3], aleatorio() % 5 == 0 ? 0 : 1, (1 + aleatorio() % 30000) / 1000.0);

    QStringList passos;
    EXPECT_EQ(platform::SchemaInstaller::upgrade(test.uri(), [&](const QString &p) { passos << p; }), 1);
    const QStringList produzidas{QStringLiteral("creating the table zarvo_pcp.item_tabela_pcp_produzido"),
                                 QStringLiteral("installing the triggers on the boxes"),
                                 QStringLiteral("computing the order items' produced quantities")};
    const qsizetype inicio = passos.indexOf(produzidas.first());
    EXPECT_EQ(passos.mid(inicio, produzidas.size()), produzidas) << passos.join(QLatin1Char('\n')).toStdString();
    confere("after the upgrade");

    // Boxes after the upgrade are kept by the triggers; a second upgrade
    // finds the database current and changes nothing.
    caixa(800100, itens[1], 1, 3.25);
    exec("delete from zarvo_pcp.lote_entrada where id_lote_entrada = 800001");
    confere("after boxes written since");
    passos.clear();
    EXPECT_EQ(platform::SchemaInstaller::upgrade(test.uri(), [&](const QString &p) { passos << p; }),
              platform::SchemaInstaller::currentVersion);
    EXPECT_EQ(passos, QStringList{QStringLiteral("schema version %1 is current: nothing to change")
                                      .arg(platform::SchemaInstaller::currentVersion)});
    confere("after a second upgrade");
}

TEST_F(QuantidadeProduzidaTest, AnUpgradeRefusesADatabaseWithoutTheSchema)
{
    EXPECT_THROW(platform::SchemaInstaller::upgrade(TestDatabase::freshUri()), platform::DatabaseError);
}

} // namespace

/*
 * Checks how the static de of the typed rows turns the current row of an open query into an
 * optional struct. No row gives nothing, a missing column throws, and a Null reads as 0 or an
 * empty string except where the type keeps it as an optional. de leaves the cursor where it
 * stands, so a test that walks a list calls next() itself. The rows come from the plant's tables,
 * altered by updates before the query is opened.
 */
#include "PlantaTeste.h"

#include "platform/db/DatabaseError.h"
#include "recording/ConsultasGravacao.h"
#include "recording/DetalhesProduto.h"
#include "recording/LinhaEscolhida.h"
#include "recording/LinhaProducao.h"
#include "recording/OrdemProducao.h"
#include "recording/ParametrosBalanca.h"
#include "recording/ParametrosPlanta.h"
#include "recording/ProcessoLinha.h"

#include <functional>

namespace {

class LinhasTipadasTest : public PlantaTeste
{
protected:
    // Serves statements without parameters: the query comes back open and standing on its first
    // row, if there is one. Statements with parameters are built in the tests, as their values
    // must be bound before open().
    static platform::Query aberta(const QString &sql)
    {
        platform::Query q;
        q.setSql(sql);
        q.open();
        return q;
    }
};

// A statement that lacks a column the steps read is a loud failure naming
// it, not a silent 0; a statement with no row is no row.
TEST_F(LinhasTipadasTest, AMissingColumnFailsAndNoRowIsNothing)
{
    // Each de returns a different optional type; wrapping it in a function that gives just
    // has_value() lets one loop run them all. linha_producao appears twice because two types read
    // from it.
    const struct
    {
        const char *tabela;
        std::function<bool(const platform::Query &)> de;
    } tipos[] = {
        {"zarvo_pcp.linha_producao", [](const platform::Query &q) { return LinhaProducao::de(q).has_value(); }},
        {"zarvo_pcp.parametros", [](const platform::Query &q) { return ParametrosPlanta::de(q).has_value(); }},
        {"zarvo_ven.produto", [](const platform::Query &q) { return DetalhesProduto::de(q).has_value(); }},
        {"zarvo_pcp.tabela_pcp", [](const platform::Query &q) { return OrdemProducao::de(q).has_value(); }},
        {"zarvo_pcp.linha_producao", [](const platform::Query &q) { return LinhaEscolhida::de(q).has_value(); }},
        {"zarvo_pcp.linha_producao_processo",
         [](const platform::Query &q) { return ProcessoLinha::de(q).has_value(); }},
        {"zarvo_pcp.parametro_balanca", [](const platform::Query &q) { return ParametrosBalanca::de(q).has_value(); }},
    };
    for (const auto &t : tipos) {
        SCOPED_TRACE(t.tabela);
        // The rows are real but carry a single column x, so a failure can come from the missing
        // columns alone.
        const platform::Query falta = aberta(QStringLiteral("select 1 x from %1").arg(QLatin1String(t.tabela)));
        // With an empty table de would return nothing instead of throwing, and the test would fail
        // for the wrong reason.
        ASSERT_FALSE(falta.eof());
        try {
            t.de(falta);
            ADD_FAILURE() << "a row without the columns was read";
        } catch (const platform::DatabaseError &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String("not found"))) << e.message().toStdString();
        }
        // The opposite case, every column but no row, must give an empty optional and not throw.
        EXPECT_FALSE(t.de(aberta(QStringLiteral("select * from %1 where 1 = 0").arg(QLatin1String(t.tabela)))));
    }
}

// The columns a step tells apart when Null stay Null; the others read as 0
// or "".
TEST_F(LinhasTipadasTest, NullStaysNullWhereAStepTellsItApart)
{
    exec("update zarvo_pcp.linha_producao set codigo_almoxarifado_producao = null, codigo_fabrica = null "
         "where id_linha_producao = 10");
    // reclassificacao gets a number while the other two go Null, which shows that each column is
    // judged by itself.
    exec("update zarvo_pcp.parametros set reprocessamento = null, reclassificacao = 7, tara_carretilha = null");

    platform::Query linha;
    linha.setSql(ConsultasJanela::linhaProducao());
    linha.paramByName(QStringLiteral("id_linha_producao")).setAsInteger(10);
    linha.open();
    const auto l = LinhaProducao::de(linha);
    ASSERT_TRUE(l);
    EXPECT_FALSE(l->codigo_almoxarifado_producao) << "the warehouse then comes from the order item";
    // A null QString equals an empty one in Qt, so either passes.
    EXPECT_EQ(l->codigo_fabrica, QString());

    platform::Query parametros;
    parametros.setSql(ConsultasJanela::parametros());
    parametros.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(1);
    parametros.open();
    const auto p = ParametrosPlanta::de(parametros);
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->reprocessamento) << "the label then keeps the production movement";
    EXPECT_EQ(p->reclassificacao, 7);
    EXPECT_EQ(p->tara_carretilha, 0);

    exec("update zarvo_pcp.linha_producao set codigo_almoxarifado_producao = 3 where id_linha_producao = 10");
    // The open query still holds the old row; closing and opening it runs the statement again with
    // the bound id 10. Reading 3 now shows that the earlier gap came from the Null.
    linha.close();
    linha.open();
    EXPECT_EQ(LinhaProducao::de(linha)->codigo_almoxarifado_producao, 3);
}

// The line's own rows as the window's statements give them: the chosen line
// of the line list (whose "TODAS" row is literals and Nulls), the line's
// process and the station's parameters; a statement without a row leaves
// nothing, which the readers tell from a row of zeros.
TEST_F(LinhasTipadasTest, TheLinesOwnRowsReadAsTheWindowsStatementsGiveThem)
{
    exec("update zarvo_pcp.linha_producao set id_layout_pre_etq_erro = 5, imprime_etiqueta_erro = 0 "
         "where id_linha_producao = 20");
    exec("update zarvo_pcp.parametro_balanca set porta_impressora_1 = ' COM7 ' where estacao = 'DEMO-STATION'");

    platform::Query empresa = aberta(ConsultasJanela::empresa());
    // The entries must follow the order in which the statement lists the lines, as each pass reads
    // the current row and then steps on.
    const struct
    {
        qint64 id;
        qint32 imprime;
        double layoutErro;
        const char *fornecedor;
    } linhas[] = {{0, 1, 0, ""}, {10, 1, 2, "Torfresma"}, {20, 0, 5, ""}};
    for (const auto &esperada : linhas) {
        SCOPED_TRACE(esperada.id);
        const std::optional<LinhaEscolhida> l = LinhaEscolhida::de(empresa);
        ASSERT_TRUE(l);
        EXPECT_EQ(l->id_linha_producao, esperada.id);
        EXPECT_EQ(l->codigo_empresa, 1);
        EXPECT_EQ(l->imprime_etiqueta_erro, esperada.imprime);
        EXPECT_EQ(l->id_layout_pre_etq_erro, esperada.layoutErro);
        EXPECT_EQ(l->fornecedor_esteira_automat, QString::fromLatin1(esperada.fornecedor));
        empresa.next();
    }
    EXPECT_FALSE(LinhaEscolhida::de(empresa)) << "past the last line";

    // The label takes the process's grouping and its sibling count.
    exec("update zarvo_pcp.linha_producao_processo set id_processo = 1 where id_linha_producao = 20");
    exec("update zarvo_pcp.processo set agrupar = 'S', possui_processo_irmao = 2 where id_processo = 2");
    const struct
    {
        int linha;
        std::optional<double> almoxarifado;
        const char *agrupar;
        double irmaos;
    } processos[] = {{10, 31, "S", 2}, {20, 32, "N", 0}, {0, std::nullopt, "", 0}};
    for (const auto &c : processos) {
        SCOPED_TRACE(c.linha);
        platform::Query processo;
        processo.setSql(ConsultasJanela::processo());
        processo.paramByName(QStringLiteral("ID_LINHA_PRODUCAO")).setAsInteger(c.linha);
        processo.open();
        const std::optional<ProcessoLinha> p = ProcessoLinha::de(processo);
        // A mismatch must stop the test here: a row found where none was expected would lead to
        // reading an empty almoxarifado below.
        ASSERT_EQ(p.has_value(), c.almoxarifado.has_value());
        if (p) {
            EXPECT_EQ(p->codigo_almoxarifado, *c.almoxarifado);
            EXPECT_GT(p->id_processo, 0);
            EXPECT_EQ(p->agrupar, QString::fromLatin1(c.agrupar));
            EXPECT_EQ(p->possui_processo_irmao, c.irmaos);
        }
    }

    const struct
    {
        // The lower-case name must find the station stored as DEMO-STATION, so the lookup ignores
        // case; NENHUMA has no row.
        const char *estacao;
        std::optional<QString> porta;
    } estacoes[] = {{"demo-station", QStringLiteral(" COM7 ")}, {"NENHUMA", std::nullopt}};
    for (const auto &c : estacoes) {
        SCOPED_TRACE(c.estacao);
        platform::Query parametros;
        parametros.setSql(ConsultasJanela::parametrosProducao());
        parametros.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsInteger(1);
        parametros.paramByName(QStringLiteral("NOME_ESTACAO")).setAsString(QString::fromLatin1(c.estacao));
        parametros.open();
        const std::optional<ParametrosBalanca> p = ParametrosBalanca::de(parametros);
        ASSERT_EQ(p.has_value(), c.porta.has_value());
        if (p) {
            EXPECT_EQ(p->porta_impressora_1, *c.porta) << "kept as read: the error label trims it, the box label not";
            EXPECT_EQ(p->estacao, QStringLiteral("DEMO-STATION"));
        }
    }
}

} // namespace

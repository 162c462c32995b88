#include "PlantaTeste.h"

#include "platform/db/DatabaseError.h"
#include "recording/ConsultasGravacao.h"
#include "recording/DetalhesProduto.h"
#include "recording/LinhaProducao.h"
#include "recording/OrdemProducao.h"
#include "recording/ParametrosPlanta.h"

#include <functional>

namespace {

class LinhasTipadasTest : public PlantaTeste
{
protected:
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
    const struct
    {
        const char *tabela;
        std::function<bool(const platform::Query &)> de;
    } tipos[] = {
        {"zarvo_pcp.linha_producao", [](const platform::Query &q) { return LinhaProducao::de(q).has_value(); }},
        {"zarvo_pcp.parametros", [](const platform::Query &q) { return ParametrosPlanta::de(q).has_value(); }},
        {"zarvo_ven.produto", [](const platform::Query &q) { return DetalhesProduto::de(q).has_value(); }},
        {"zarvo_pcp.tabela_pcp", [](const platform::Query &q) { return OrdemProducao::de(q).has_value(); }},
    };
    for (const auto &t : tipos) {
        SCOPED_TRACE(t.tabela);
        const platform::Query falta = aberta(QStringLiteral("select 1 x from %1").arg(QLatin1String(t.tabela)));
        ASSERT_FALSE(falta.eof());
        try {
            t.de(falta);
            ADD_FAILURE() << "a row without the columns was read";
        } catch (const platform::DatabaseError &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String("not found"))) << e.message().toStdString();
        }
        EXPECT_FALSE(t.de(aberta(QStringLiteral("select * from %1 where 1 = 0").arg(QLatin1String(t.tabela)))));
    }
}

// The columns a step tells apart when Null stay Null; the others read as 0
// or "".
TEST_F(LinhasTipadasTest, NullStaysNullWhereAStepTellsItApart)
{
    exec("update zarvo_pcp.linha_producao set codigo_almoxarifado_producao = null, codigo_fabrica = null "
         "where id_linha_producao = 10");
    exec("update zarvo_pcp.parametros set reprocessamento = null, reclassificacao = 7, tara_carretilha = null");

    platform::Query linha;
    linha.setSql(ConsultasJanela::linhaProducao());
    linha.paramByName(QStringLiteral("id_linha_producao")).setAsInteger(10);
    linha.open();
    const auto l = LinhaProducao::de(linha);
    ASSERT_TRUE(l);
    EXPECT_FALSE(l->codigo_almoxarifado_producao) << "the warehouse then comes from the order item";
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
    linha.close();
    linha.open();
    EXPECT_EQ(LinhaProducao::de(linha)->codigo_almoxarifado_producao, 3);
}

} // namespace

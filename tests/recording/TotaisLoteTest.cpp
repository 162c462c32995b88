/*
 * Holds the database's kept lot totals to the figures worked out afresh from pre-labels and lots.
 * The reference statements here aggregate the source rows directly; confere runs them beside the
 * statements of ConsultasGravacao and beside the kept tables, and the results must agree as text.
 * One test mixes random inserts, updates, deletions, rollbacks and boxes sent through the
 * recording pipeline, calling confere at intervals. The other strips the totals from the schema,
 * writes rows without them, upgrades and compares again. The tests themselves never write to the
 * kept tables, apart from dropping them.
 */
#include "PlantaTeste.h"

#include "platform/db/SchemaInstaller.h"
#include "platform/db/Transaction.h"
#include "recording/ConsultasGravacao.h"

#include <QDateTime>
#include <cmath>
#include <optional>
#include <random>

using namespace ValoresLinha;

namespace {

// The lot statements as they read the day's pre-labels and lots themselves:
// what the statements on the kept totals must always return.
const char *const preEtiquetaDoDia =
    "select x.*\n"
    "  from (select pe.id_pre_etiqueta, pe.id_lote_separacao, pe.sequencia_etiqueta, pe.sequencial_produto,\n"
    "               pe.id_tabela_pcp, pe.peso_liquido, pe.amostra, pe.amostra_automatica,\n"
    "               pe.data_separacao_amostra, pe.user_separacao_amostra, pe.data_criacao,\n"
    "               nvl(sum(pe.peso_liquido) over (partition by pe.id_lote_separacao),0) total_peso_liquido,\n"
    "               nvl(max(pe.sequencia_etiqueta) over (partition by pe.id_lote_separacao),0) ultima_sequencia,\n"
    "               sum(nvl(pe.amostra_automatica,0)) over (partition by pe.id_lote_separacao) "
    "total_amostra_automatica,\n"
    "               round(nvl(sum(pe.peso_liquido) over (partition by pe.id_lote_separacao),0)\n"
    "                     / (count(*) over (partition by pe.id_lote_separacao) * 1.0), 2) media_peso_liquido\n"
    "          from zarvo_pcp.pre_etiqueta pe\n"
    "          join zarvo_pcp.lote_separacao l on l.id_lote_separacao = pe.id_lote_separacao\n"
    "         where trunc(l.data_lote) = trunc(:data)) x\n"
    " where (:sequencial_produto = 0 or x.sequencial_produto = :sequencial_produto)\n"
    "   and (:id_pre_etiqueta = 0 or x.id_pre_etiqueta = :id_pre_etiqueta)\n"
    "   and (:id_tabela_pcp = 0 or x.id_tabela_pcp = :id_tabela_pcp)\n"
    " order by x.id_lote_separacao desc, x.sequencia_etiqueta desc";

// With an id of 0 this finds the highest lot id of the day and product; with another id, day and
// product play no part. When nothing matches, max gives null and the statement returns no row.
const char *const loteDoDia = "select l.*\n"
                              "  from zarvo_pcp.lote_separacao l\n"
                              " where l.id_lote_separacao =\n"
                              "       (select max(x.id_lote_separacao) from zarvo_pcp.lote_separacao x\n"
                              "         where (:id_lote_separacao = 0\n"
                              "                and trunc(x.data_lote) = trunc(:data_lote)\n"
                              "                and x.sequencial_produto = :sequencial_produto)\n"
                              "            or x.id_lote_separacao = :id_lote_separacao)";

const char *const amostrasDoLote = "select count(*) qtd_amostras from zarvo_pcp.pre_etiqueta pe\n"
                                   " where pe.id_lote_separacao = :id_lote_separacao\n"
                                   "   and pe.amostra = 'S'";

const char *const opAtivaDasPreEtiquetas =
    "select t.id_tabela_pcp,\n"
    "       d.qtde_maxima_kg_lote - nvl((select sum(pe.peso_liquido) from zarvo_pcp.pre_etiqueta pe\n"
    "                                      where pe.id_tabela_pcp = t.id_tabela_pcp\n"
    "                                        and pe.sequencial_produto = i.sequencial_produto\n"
    "                                        and pe.id_lote_separacao is not null),0) restante,\n"
    "       nvl((select sum(pe.peso_liquido) from zarvo_pcp.pre_etiqueta pe\n"
    "             where pe.id_tabela_pcp = t.id_tabela_pcp\n"
    "               and pe.sequencial_produto = i.sequencial_produto\n"
    "               and pe.id_lote_separacao is not null),0) peso_liquido\n"
    "  from zarvo_pcp.tabela_pcp t\n"
    "  join zarvo_pcp.item_tabela_pcp i on i.id_tabela_pcp = t.id_tabela_pcp\n"
    "  left join zarvo_ven.ordem_venda ov on ov.id_ordem_venda = t.id_ordem_venda\n"
    "  join zarvo_pec.destino_abate d on d.id_destino_abate = nvl(t.id_destino_abate, ov.id_destino_abate)\n"
    " where trunc(t.data_programacao) = trunc(:data)\n"
    "   and i.id_linha_producao = :id_linha_producao\n"
    "   and i.sequencial_produto = :sequencial_produto\n"
    "   and d.id_destino_abate = :id_destino_abate\n"
    "   and not exists (select 1 from zarvo_pcp.pre_etiqueta pu\n"
    "                    where pu.id_tabela_pcp = t.id_tabela_pcp\n"
    "                      and pu.sequencial_produto = i.sequencial_produto\n"
    "                      and pu.ultima_etiqueta_lote = 1)\n"
    " order by t.prioridade, t.id_tabela_pcp";

// Each kept table against the pre-labels and lots it follows.
const struct
{
    // Worked out from the source rows. Weights are summed as whole grams, so 9.999 becomes 9999
    // and no binary fraction builds up. The third statement joins the lots from the left: a label
    // whose lot row is gone still counts, with a null date. The fourth adds weight just for labels
    // in a lot but counts last labels in or out of one.
    const char *dasPreEtiquetas;
    // The kept side in the same column order. Rows left at zero are skipped in the first and
    // fourth pair, since the source may have no group to set against them, and rows with neither
    // date nor product in the second, where just labels name the lot. The third pair has no such
    // filter, so there a row must vanish when its last label leaves.
    const char *mantidos;
} tabelas[] = {
    {"select id_lote_separacao, count(*), sum(round(nvl(peso_liquido, 0) * 1000)), nvl(max(sequencia_etiqueta), 0), "
     "sum(nvl(amostra_automatica, 0)), sum(decode(amostra, 'S', 1, 0)) from zarvo_pcp.pre_etiqueta "
     "where id_lote_separacao is not null group by id_lote_separacao order by 1",
     "select id_lote_separacao, etiquetas, peso_gramas, ultima_sequencia, amostras_automaticas, amostras "
     "from zarvo_pcp.lote_separacao_total where etiquetas <> 0 order by 1"},
    {"select id_lote_separacao, trunc(data_lote), sequencial_produto from zarvo_pcp.lote_separacao order by 1",
     "select id_lote_separacao, data_lote, sequencial_produto from zarvo_pcp.lote_separacao_total "
     "where data_lote is not null or sequencial_produto is not null order by 1"},
    {"select pe.sequencial_produto, pe.id_tabela_pcp, pe.id_lote_separacao, count(*), max(trunc(l.data_lote)) "
     "from zarvo_pcp.pre_etiqueta pe left join zarvo_pcp.lote_separacao l on l.id_lote_separacao = "
     "pe.id_lote_separacao where pe.id_lote_separacao is not null and pe.sequencial_produto is not null "
     "and pe.id_tabela_pcp is not null group by pe.sequencial_produto, pe.id_tabela_pcp, pe.id_lote_separacao "
     "order by 1, 2, 3",
     "select sequencial_produto, id_tabela_pcp, id_lote_separacao, etiquetas, data_lote "
     "from zarvo_pcp.lote_separacao_op order by 1, 2, 3"},
    {"select * from (select id_tabela_pcp, sequencial_produto, sum(decode(id_lote_separacao, null, 0, "
     "round(nvl(peso_liquido, 0) * 1000))) gramas, sum(decode(ultima_etiqueta_lote, 1, 1, 0)) ultimas "
     "from zarvo_pcp.pre_etiqueta where sequencial_produto is not null and id_tabela_pcp is not null "
     "group by id_tabela_pcp, sequencial_produto) x where gramas <> 0 or ultimas <> 0 order by 1, 2",
     "select id_tabela_pcp, sequencial_produto, peso_gramas, ultimas_etiquetas from zarvo_pcp.tabela_pcp_peso_lotes "
     "where peso_gramas <> 0 or ultimas_etiquetas <> 0 order by 1, 2"},
};

// The random test draws indexes with ate(3) and ate(4), so the sizes of these two arrays and those
// calls must change together.
const int produtos[] = {1001, 1002, 1003};
const int ordens[] = {500, 501, 502, 503};

// A value as text: numbers to the thousandth (sums of binary fractions on
// SQLite are off in the last bits), dates to the second.
QString comoTexto(const platform::Field &f)
{
    const QVariant v = f.value();
    // Null stays apart from zero here, so a total that one side gives as null and the other as 0
    // is a mismatch.
    if (v.isNull())
        return QStringLiteral("null");
    // The two sides may return one figure in different types. An integer 3 and a double 3 both
    // become 3.000, and a number delivered as text takes the same form in the default branch.
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return QString::number(f.asFloat(), 'f', 3);
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return f.asDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default: {
        bool numerico = false;
        const double d = v.toString().toDouble(&numerico);
        if (numerico)
            return QString::number(d, 'f', 3);
        const QDateTime data = f.asDateTime();
        return data.isValid() ? data.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : v.toString();
    }
    }
}

QStringList linhas(platform::Query &q, const QStringList &colunas = {})
{
    q.open();
    // Without column names each field is taken by position, which suits pairs of statements whose
    // columns are named differently. With names, each value carries its own, as in
    // QTD_AMOSTRAS=2.000. A statement that finds nothing gives an empty list.
    QStringList out;
    for (; !q.eof(); q.next()) {
        QStringList campos;
        if (colunas.isEmpty())
            for (int i = 0; i < q.fieldCount(); ++i)
                campos << comoTexto(q.field(i));
        else
            for (const QString &c : colunas)
                campos << c + QLatin1Char('=') + comoTexto(q.fieldByName(c));
        out << campos.join(QLatin1Char('|'));
    }
    q.close();
    return out;
}

QStringList linhas(const QString &sql)
{
    platform::Query q;
    q.setSql(sql);
    return linhas(q);
}

// Binds the parameters that a statement has (others are ignored).
void liga(platform::Query &q, const QVariantMap &valores)
{
    for (auto it = valores.begin(); it != valores.end(); ++it)
        if (platform::Param *p = q.findParam(it.key()))
            p->setValue(it.value());
}

QStringList primeira(const QString &sql, const QVariantMap &valores, const QStringList &colunas)
{
    platform::Query q;
    q.setSql(sql);
    liga(q, valores);
    // Just the first row is kept, so the statement's own ordering decides what is compared; no row
    // at all gives an empty list.
    return linhas(q, colunas).mid(0, 1);
}

// Line 20 packs product 1003 of the export order 501 (destination 2: lots,
// first, last and one random box as samples) in 100 kg lots; every order is
// programmed for today so that the active orders' check has rows.
class TotaisLoteTest : public PlantaTeste
{
protected:
    TotaisLoteTest()
    {
        exec("update zarvo_pec.destino_abate set qtde_maxima_kg_lote = 100 where id_destino_abate = 2");
        exec("update zarvo_pcp.tabela_pcp set data_programacao = trunc(sysdate)");
        exec("update zarvo_pcp.item_tabela_pcp set quantidade_produzir = 100000");
    }

    // Every kept figure against the statements on the pre-labels and lots.
    static void confere(const std::string &quando)
    {
        for (const auto &t : tabelas)
            EXPECT_EQ(linhas(QString::fromLatin1(t.mantidos)), linhas(QString::fromLatin1(t.dasPreEtiquetas)))
                << quando << "\n"
                << t.mantidos;
        const QDate hoje = QDate::currentDate();
        const QStringList totais{QStringLiteral("ID_PRE_ETIQUETA"),          QStringLiteral("ID_LOTE_SEPARACAO"),
                                 QStringLiteral("SEQUENCIA_ETIQUETA"),       QStringLiteral("DATA_CRIACAO"),
                                 QStringLiteral("TOTAL_PESO_LIQUIDO"),       QStringLiteral("ULTIMA_SEQUENCIA"),
                                 QStringLiteral("TOTAL_AMOSTRA_AUTOMATICA"), QStringLiteral("MEDIA_PESO_LIQUIDO")};
        for (const QDate dia : {hoje, hoje.addDays(-1)}) {
            const QVariant data = dia.startOfDay();
            for (int p : produtos) {
                for (int o : ordens) {
                    // A zero id leaves the label open, so the first row is the highest sequence in
                    // the highest lot for this product and order. The reference sums over the
                    // whole lot before it filters: in a lot with 10 kg of order 500 and 20 kg of
                    // order 501, both orders must see a total of 30.
                    const QVariantMap v{{QStringLiteral("sequencial_produto"), p},
                                        {QStringLiteral("id_tabela_pcp"), o},
                                        {QStringLiteral("id_pre_etiqueta"), 0},
                                        {QStringLiteral("data"), data}};
                    EXPECT_EQ(primeira(ConsultasGravacao::preEtiqueta(), v, totais),
                              primeira(QString::fromLatin1(preEtiquetaDoDia), v, totais))
                        << quando << ", product " << p << ", order " << o << ", " << qPrintable(dia.toString());
                }
                const QVariantMap v{{QStringLiteral("sequencial_produto"), p},
                                    {QStringLiteral("id_lote_separacao"), 0},
                                    {QStringLiteral("data_lote"), data}};
                EXPECT_EQ(primeira(ConsultasGravacao::loteSeparacao(), v, {QStringLiteral("ID_LOTE_SEPARACAO")}),
                          primeira(QString::fromLatin1(loteDoDia), v, {QStringLiteral("ID_LOTE_SEPARACAO")}))
                    << quando << ", product " << p << ", " << qPrintable(dia.toString());
            }
            for (const QString &id : linhas(QStringLiteral("select id_pre_etiqueta from zarvo_pcp.pre_etiqueta"))) {
                // Zero switches the product and order filters off and leaves the id to choose. The
                // day still applies, so a label is found on its lot's day and gives an empty list
                // on the other.
                const QVariantMap v{{QStringLiteral("sequencial_produto"), 0},
                                    {QStringLiteral("id_tabela_pcp"), 0},
                                    {QStringLiteral("id_pre_etiqueta"), id.toDouble()},
                                    {QStringLiteral("data"), data}};
                const QStringList colunas{QStringLiteral("ID_LOTE_SEPARACAO"), QStringLiteral("AMOSTRA_AUTOMATICA"),
                                          QStringLiteral("DATA_SEPARACAO_AMOSTRA"),
                                          QStringLiteral("USER_SEPARACAO_AMOSTRA"),
                                          QStringLiteral("TOTAL_PESO_LIQUIDO")};
                EXPECT_EQ(primeira(ConsultasGravacao::preEtiquetaPropria(), v, colunas),
                          primeira(QString::fromLatin1(preEtiquetaDoDia), v, colunas))
                    << quando << ", pre-label " << qPrintable(id);
            }
            for (int linhaProducao : {10, 20})
                for (int p : produtos)
                    for (int destino : {1, 2}) {
                        const QVariantMap v{{QStringLiteral("data"), data},
                                            {QStringLiteral("id_linha_producao"), linhaProducao},
                                            {QStringLiteral("sequencial_produto"), p},
                                            {QStringLiteral("id_destino_abate"), destino}};
                        platform::Query novo, antigo;
                        novo.setSql(ConsultasGravacao::buscaOPAtiva());
                        antigo.setSql(QString::fromLatin1(opAtivaDasPreEtiquetas));
                        liga(novo, v);
                        liga(antigo, v);
                        EXPECT_EQ(linhas(novo), linhas(antigo))
                            << quando << ", line " << linhaProducao << ", product " << p << ", destination " << destino;
                    }
        }
        // The union brings in lots known only from their labels, either because the lot was
        // deleted or because it never existed; their samples must still be counted.
        for (const QString &lote : linhas(
                 QStringLiteral("select id_lote_separacao from zarvo_pcp.lote_separacao union select "
                                "id_lote_separacao from zarvo_pcp.pre_etiqueta where id_lote_separacao is not null"))) {
            const QVariantMap v{{QStringLiteral("id_lote_separacao"), lote.toDouble()}};
            EXPECT_EQ(primeira(ConsultasGravacao::preEtiquetaQtdAmostra(), v, {QStringLiteral("QTD_AMOSTRAS")}),
                      primeira(QString::fromLatin1(amostrasDoLote), v, {QStringLiteral("QTD_AMOSTRAS")}))
                << quando << ", lot " << qPrintable(lote);
        }
    }

    LogProducaoAutomatica logProducao;
    // Built after logProducao, which it takes as an argument: members are initialised in the order
    // they are declared, so these two must not be swapped.
    PipelineGravacao pipeline{contexto(20), logProducao, {}, {}, 11};
    Leituras dados;
};

TEST_F(TotaisLoteTest, RandomBoxesLotsSamplesDeletionsAndRollbacksKeepEveryFigureOfTheLotStatements)
{
    // A fixed seed makes the draws repeat, and mt19937 gives the same numbers with each standard
    // library, so a failing step can be run again.
    std::mt19937 aleatorio(20270102);
    // Gives 0 to n - 1. An n of 0 would divide by zero, so a list must have entries before
    // qualquer picks from it.
    const auto ate = [&](int n) { return int(aleatorio() % unsigned(n)); };
    const QDate hoje = QDate::currentDate();
    // What the test believes the database holds. It is kept in one struct so that a single copy
    // can take it back together with a transaction.
    struct Estado
    {
        std::vector<qint64> preEtiquetas;
        std::vector<qint64> lotes;
        qint64 proximaPre = 1500000000;
        // Ids are raised before use, so the first random lot is 700001. The line's own lots are
        // recognised by lying below 700000, both when they are gathered and when the random ones
        // are deleted at the end.
        qint64 proximoLote = 700000;
        // Every sequence given once, far from the line's own (1, 2, ... in its
        // lots, a random one + 1 after it): the first row of a lot is never a tie.
        int sequencia = 100000;
    } e;
    const auto qualquer = [&](const std::vector<qint64> &v) { return v[size_t(ate(int(v.size())))]; };
    // One draw in six gives no real lot: half of those are null, half an id 50 ahead. Should
    // enough lots follow, that id comes into being after its labels, and the kept row must then
    // take on the lot's day and product.
    const auto lote = [&]() -> QVariant {
        if (e.lotes.empty() || ate(6) == 0)
            return ate(2) == 0 ? QVariant() : QVariant(double(e.proximoLote + 50)); // none, or a lot not there
        return double(qualquer(e.lotes));
    };
    // One weight in twelve is null, the others run from 0.001 to 30.000 in whole thousandths, so
    // the gram figures lose nothing to rounding.
    const auto peso = [&]() -> QVariant { return ate(12) == 0 ? QVariant() : QVariant((1 + ate(30000)) / 1000.0); };
    const auto produto = [&]() -> QVariant { return ate(15) == 0 ? QVariant() : QVariant(produtos[ate(3)]); };
    const auto ordem = [&]() -> QVariant { return ate(15) == 0 ? QVariant() : QVariant(ordens[ate(4)]); };
    const auto amostra = [&]() -> QVariant {
        const int a = ate(5);
        return a == 0 ? QVariant() : QVariant(a == 1 ? QStringLiteral("S") : QStringLiteral("N"));
    };
    const auto zeroUm = [&]() -> QVariant { return ate(8) == 0 ? QVariant() : QVariant(ate(3) == 0 ? 1 : 0); };
    const auto dia = [&]() -> QVariant {
        // Lots of today and yesterday, now and then with a time of day.
        const QDate d = ate(4) == 0 ? hoje.addDays(-1) : hoje;
        return ate(3) == 0 ? QVariant(d.startOfDay().addSecs(ate(86400))) : QVariant(d.startOfDay());
    };

    const auto insereLote = [&] {
        platform::Query q;
        q.setSql(QStringLiteral("insert into zarvo_pcp.lote_separacao (id_lote_separacao, codigo_empresa, data_lote, "
                                "sequencial_produto, sequencia_lote, peso_limite_lote, peso_produzido, "
                                "total_amostras, situacao) values (:id, 1, :dia, :produto, :n, 100, 0, 3, 'A')"));
        q.paramByName(QStringLiteral("id")).setAsFloat(double(++e.proximoLote));
        q.paramByName(QStringLiteral("dia")).setValue(dia());
        q.paramByName(QStringLiteral("produto")).setValue(produtos[ate(3)]);
        q.paramByName(QStringLiteral("n")).setAsInteger(ate(50));
        q.execSql();
        e.lotes.push_back(e.proximoLote);
    };
    const auto inserePre = [&] {
        // Drawn once and kept, because the sequence further down depends on it: a label outside a
        // lot has no sequence.
        const QVariant l = lote();
        platform::Query q;
        q.setSql(QStringLiteral(
            "insert into zarvo_pcp.pre_etiqueta (id_pre_etiqueta, id_linha_producao, sequencial_produto, "
            "id_tabela_pcp, peso_liquido, id_lote_separacao, sequencia_etiqueta, amostra, amostra_automatica, "
            "ultima_etiqueta_lote, data_criacao) values (:id, 20, :produto, :ordem, :peso, :lote, :seq, :amostra, "
            ":automatica, :ultima, :criacao)"));
        q.paramByName(QStringLiteral("id")).setAsFloat(double(++e.proximaPre));
        q.paramByName(QStringLiteral("produto")).setValue(produto());
        q.paramByName(QStringLiteral("ordem")).setValue(ordem());
        q.paramByName(QStringLiteral("peso")).setValue(peso());
        q.paramByName(QStringLiteral("lote")).setValue(l);
        q.paramByName(QStringLiteral("seq")).setValue(l.isNull() ? QVariant() : QVariant(e.sequencia += 100));
        q.paramByName(QStringLiteral("amostra")).setValue(amostra());
        q.paramByName(QStringLiteral("automatica")).setValue(zeroUm());
        q.paramByName(QStringLiteral("ultima")).setValue(zeroUm());
        q.paramByName(QStringLiteral("criacao")).setValue(QDateTime::currentDateTime().addSecs(-ate(3600)));
        q.execSql();
        e.preEtiquetas.push_back(e.proximaPre);
    };
    const auto alteraPre = [&] {
        const qint64 id = qualquer(e.preEtiquetas);
        platform::Query q;
        // Seven equally likely changes, each aimed at a different set of kept figures. All of them
        // bind :id at the end, so a new branch must have that parameter too.
        switch (ate(7)) {
        case 0: {
            // Into another lot (or out of lots) with a new sequence.
            const QVariant l = lote();
            // Lot and sequence change in one statement, so the old lot must give up the label's
            // weight, count and samples as the new one gains them. If the label held the old lot's
            // highest sequence, that maximum has to be found again among the rest.
            q.setSql(QStringLiteral("update zarvo_pcp.pre_etiqueta set id_lote_separacao = :lote, "
                                    "sequencia_etiqueta = :seq where id_pre_etiqueta = :id"));
            q.paramByName(QStringLiteral("lote")).setValue(l);
            q.paramByName(QStringLiteral("seq")).setValue(l.isNull() ? QVariant() : QVariant(e.sequencia += 100));
            break;
        }
        case 1:
            q.setSql(QStringLiteral("update zarvo_pcp.pre_etiqueta set peso_liquido = :v where id_pre_etiqueta = :id"));
            q.paramByName(QStringLiteral("v")).setValue(peso());
            break;
        case 2:
            // A sample drawn, or collected and given back to the line.
            q.setSql(QStringLiteral("update zarvo_pcp.pre_etiqueta set amostra = :a, amostra_automatica = :b, "
                                    "data_coleta_amostra = sysdate where id_pre_etiqueta = :id"));
            q.paramByName(QStringLiteral("a")).setValue(amostra());
            q.paramByName(QStringLiteral("b")).setValue(zeroUm());
            break;
        case 3:
            q.setSql(QStringLiteral("update zarvo_pcp.pre_etiqueta set ultima_etiqueta_lote = :v "
                                    "where id_pre_etiqueta = :id"));
            q.paramByName(QStringLiteral("v")).setValue(zeroUm());
            break;
        case 4:
            // The lot's own totals stay as they are, while weight and counts pass from one product
            // and order to another, or to none when a null is drawn.
            q.setSql(QStringLiteral("update zarvo_pcp.pre_etiqueta set sequencial_produto = :p, id_tabela_pcp = :o "
                                    "where id_pre_etiqueta = :id"));
            q.paramByName(QStringLiteral("p")).setValue(produto());
            q.paramByName(QStringLiteral("o")).setValue(ordem());
            break;
        case 5:
            q.setSql(QStringLiteral("update zarvo_pcp.pre_etiqueta set sequencia_etiqueta = :v "
                                    "where id_pre_etiqueta = :id and id_lote_separacao is not null"));
            q.paramByName(QStringLiteral("v")).setAsInteger(e.sequencia += 100);
            break;
        default:
            q.setSql(QStringLiteral("delete from zarvo_pcp.pre_etiqueta where id_pre_etiqueta = :id"));
            std::erase(e.preEtiquetas, id);
        }
        q.paramByName(QStringLiteral("id")).setAsFloat(double(id));
        q.execSql();
    };
    const auto alteraLote = [&] {
        const qint64 id = qualquer(e.lotes);
        platform::Query q;
        switch (ate(4)) {
        case 0:
            q.setSql(
                QStringLiteral("update zarvo_pcp.lote_separacao set situacao = 'F' where id_lote_separacao = :id"));
            break;
        case 1:
            // A lot that changes day takes its labels along: the day is also kept beside each
            // product and order of the lot, and both copies must follow.
            q.setSql(QStringLiteral("update zarvo_pcp.lote_separacao set data_lote = :dia, sequencial_produto = :p "
                                    "where id_lote_separacao = :id"));
            q.paramByName(QStringLiteral("dia")).setValue(dia());
            q.paramByName(QStringLiteral("p")).setValue(produtos[ate(3)]);
            break;
        default:
            // Two draws in four end here. The labels go on naming the deleted lot, so its counts
            // and weights must survive while its day and product go.
            q.setSql(QStringLiteral("delete from zarvo_pcp.lote_separacao where id_lote_separacao = :id"));
            std::erase(e.lotes, id);
        }
        q.paramByName(QStringLiteral("id")).setAsFloat(double(id));
        q.execSql();
    };
    int caixas = 0;
    // Inserts a bare label, with no weight or lot, then sends its reading through the pipeline.
    // Lots that the line opened are added to e.lotes once each, so that later steps may change or
    // delete them as well without drawing them more often than the others.
    const auto caixaDaLinha = [&] {
        // A box of the line: its lot step decides lots, closings and samples.
        const qint64 id = ++e.proximaPre;
        exec(QStringLiteral("insert into zarvo_pcp.pre_etiqueta (id_pre_etiqueta, id_linha_producao, "
                            "sequencial_produto, id_tabela_pcp, amostra) values (%1, 20, 1003, 501, 'N')")
                 .arg(id));
        e.preEtiquetas.push_back(id);
        const int gramas = 15000 + ate(12000);
        processa(pipeline, dados,
                 leitura(QStringLiteral("100201"), QString::number(id), QStringLiteral("01"), QString::number(gramas)));
        ++caixas;
        // The line's lots join the random ones.
        for (const QString &l :
             linhas(QStringLiteral("select id_lote_separacao from zarvo_pcp.lote_separacao where id_lote_separacao "
                                   "< 700000")))
            if (std::find(e.lotes.begin(), e.lotes.end(), qint64(l.toDouble())) == e.lotes.end())
                e.lotes.push_back(qint64(l.toDouble()));
    };
    const auto passo = [&](int operacao) {
        // Takes 0 to 9. An empty list turns the step into an insert, because qualquer cannot draw
        // from nothing: with no lots a 9 inserts a lot, and with lots but no labels a 9 inserts a
        // label.
        if (operacao < 2 || e.lotes.empty())
            insereLote();
        else if (operacao < 5 || e.preEtiquetas.empty())
            inserePre();
        else if (operacao < 8)
            alteraPre();
        else
            alteraLote();
    };

    confere("with the demo's pre-labels");
    for (int i = 0; i < 240; ++i) {
        // Of 14 equal chances, ten go to single changes, three to boxes of the line and one to a
        // transaction rolled back. Over 240 rounds that makes about 51 boxes, well above the 30
        // asked for at the end.
        const int operacao = ate(14);
        if (operacao < 10) {
            passo(operacao);
        } else if (operacao < 13) {
            caixaDaLinha();
        } else {
            // Changes of a transaction rolled back leave no trace.
            const Estado antes = e;
            {
                platform::Transaction t(platform::Database::byName(QStringLiteral("Data_Base")));
                for (int k = 0; k < 4; ++k)
                    passo(ate(10));
            }
            // Sequence numbers are not taken back with the rest, so none is given twice. Ids are,
            // so the next insert uses again an id that was rolled back, and a row left behind
            // would show up beside it.
            const int sequencia = e.sequencia;
            e = antes;
            e.sequencia = sequencia;
        }
        if (i % 20 == 19)
            confere("after step " + std::to_string(i));
    }
    EXPECT_GT(caixas, 30);
    EXPECT_GT(conta("zarvo_pcp.pre_etiqueta where amostra_automatica = 1 and id_tabela_pcp = 501"), 3)
        << "the line drew samples";
    // Several rows in one statement.
    exec("update zarvo_pcp.pre_etiqueta set peso_liquido = nvl(peso_liquido, 0) + 0.5, "
         "amostra = decode(amostra, 'S', 'N', 'S')");
    // In that statement a null weight became 0.5, and S and N were swapped with null turning into
    // S, so one statement changed several labels of one lot.
    confere("after changing every pre-label at once");
    exec("delete from zarvo_pcp.lote_separacao where id_lote_separacao >= 700000");
    confere("after deleting the random lots");
    exec("delete from zarvo_pcp.pre_etiqueta");
    confere("with no pre-label");
}

TEST_F(TotaisLoteTest, AnUpgradeComputesTheLotTotalsOfPreLabelsWrittenBefore)
{
    // The line's lots and samples, then a database of schema version 4: no
    // kept totals, and pre-labels and lots written without them.
    for (int i = 0; i < 12; ++i) {
        exec(QStringLiteral("insert into zarvo_pcp.pre_etiqueta (id_pre_etiqueta, id_linha_producao, "
                            "sequencial_produto, id_tabela_pcp, amostra) values (%1, 20, 1003, 501, 'N')")
                 .arg(1500000000 + i));
        // Weights climb from 18.0 to 23.5 kg and add up to 249 kg, which is why at least two lots
        // of 100 kg are expected below.
        processa(pipeline, dados,
                 leitura(QStringLiteral("100201"), QString::number(1500000000 + i), QStringLiteral("01"),
                         QString::number(18000 + 500 * i)));
    }
    ASSERT_GE(conta("zarvo_pcp.lote_separacao"), 2);
    if (TestDatabase::backend() == platform::Dialect::Backend::Sqlite) {
        // The triggers go before the tables, because one left behind would fail on the missing
        // table at the next write to a label or lot.
        for (const char *t : {"pre_etiqueta_lote_inc", "pre_etiqueta_lote_exc", "pre_etiqueta_lote_alt",
                              "lote_separacao_total_inc", "lote_separacao_total_alt", "lote_separacao_total_exc"})
            exec(QStringLiteral("drop trigger zarvo_pcp.tg_%1").arg(QLatin1String(t)));
    } else {
        exec("drop function zarvo_pcp.tg_pre_etiqueta_lote() cascade");
        exec("drop function zarvo_pcp.tg_lote_separacao_total() cascade");
    }
    for (const char *t : {"lote_separacao_total", "lote_separacao_op", "tabela_pcp_peso_lotes"})
        exec(QStringLiteral("drop table zarvo_pcp.%1").arg(QLatin1String(t)));
    exec("update zarvo.versao_esquema set versao = 4");
    // Midday, so the upgrade has to cut the time off the lot's day to match the reference.
    exec("insert into zarvo_pcp.lote_separacao (id_lote_separacao, codigo_empresa, data_lote, sequencial_produto, "
         "sequencia_lote, peso_limite_lote, peso_produzido, total_amostras, situacao) "
         "values (900, 1, trunc(sysdate) + 0.5, 1001, 70, 500, 0, 3, 'A')");
    exec("insert into zarvo_pcp.lote_separacao (id_lote_separacao, codigo_empresa, data_lote, sequencial_produto, "
         "sequencia_lote, peso_limite_lote, peso_produzido, total_amostras, situacao) "
         "values (901, 1, trunc(sysdate) - 1, 1003, 71, 500, 0, 3, 'F')");
    // One label carries each kept figure at once: 9999 grams, sequence 1, a sample, an automatic
    // sample and the last mark.
    exec("update zarvo_pcp.pre_etiqueta set id_lote_separacao = 900, sequencia_etiqueta = 1, peso_liquido = 9.999, "
         "amostra = 'S', amostra_automatica = 1, ultima_etiqueta_lote = 1, data_criacao = sysdate "
         "where id_pre_etiqueta = 1000000002");
    // Takes the fourth box out of its lot into yesterday's, with no trigger to record the move;
    // the totals of both lots now rest on the upgrade's computation.
    exec("update zarvo_pcp.pre_etiqueta set id_lote_separacao = 901, sequencia_etiqueta = 40 "
         "where id_pre_etiqueta = 1500000003");
    exec("delete from zarvo_pcp.pre_etiqueta where id_pre_etiqueta = 1500000007");

    QStringList passos;
    EXPECT_EQ(platform::SchemaInstaller::upgrade(test.uri(), [&](const QString &p) { passos << p; }), 4);
    for (const char *p :
         {"version 5: the separation lots' totals kept by the database",
          "creating the table zarvo_pcp.lote_separacao_total", "installing the triggers on the pre-labels and lots",
          "computing the separation lots' totals"})
        EXPECT_TRUE(passos.contains(QString::fromLatin1(p))) << p << "\n"
                                                             << passos.join(QLatin1Char('\n')).toStdString();
    confere("after the upgrade");
    // The line goes on where the lots stood.
    for (int i = 12; i < 16; ++i) {
        // Four boxes of 20.8 kg written after the upgrade: from here the installed triggers, not
        // the upgrade's computation, must keep the totals.
        exec(QStringLiteral("insert into zarvo_pcp.pre_etiqueta (id_pre_etiqueta, id_linha_producao, "
                            "sequencial_produto, id_tabela_pcp, amostra) values (%1, 20, 1003, 501, 'N')")
                 .arg(1500000000 + i));
        processa(pipeline, dados,
                 leitura(QStringLiteral("100201"), QString::number(1500000000 + i), QStringLiteral("01"),
                         QStringLiteral("20800")));
    }
    confere("after boxes written since");
}

} // namespace

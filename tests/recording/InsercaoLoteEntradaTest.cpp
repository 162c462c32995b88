/*
 * Checks that the shared box insert stores the same row as two reference inserts, one for the line
 * and one for the label job. First the statement text is taken apart and its columns and
 * parameters are compared with both references. Then each path writes a box, the row is read back,
 * and its values are fed to the matching reference insert under another key; the two rows must
 * agree in everything but that key. The row tests lean on the text test, since the reference takes
 * its values from the stored row.
 */
#include "InsercaoReferencia.h"
#include "PlantaTeste.h"

#include "recording/ConsultasGravacao.h"
#include "recording/DadosEntradaEtiqueta.h"
#include "recording/EntradaEtiqueta.h"

#include <map>
#include <set>

namespace {

// The box inserts as the line and the label job each had their own, kept
// as the reference of the row each stores.
const QString INSERE_CAIXA_LINHA = QStringLiteral(
    "insert into zarvo_pcp.lote_entrada\n"
    "  (id_lote_entrada, numero_caixa, data_producao, sequencial_produto, peso, tipo_movimento,\n"
    "   especie_movimento, data_validade, quantidade, tipo_embalagem, tara_total, estorno, segunda_via,\n"
    "   reprocessamento, reimpressao, producao, liberado, codigo_almoxarifado, tara_embalagem, tara_caixa,\n"
    "   data_etiqueta, usuario_criacao, id_idioma, data_impressa, sexo, origem, nome_terminal,\n"
    "   id_tabela_pcp, id_item_tabela_pcp, id_parametro_lote, id_linha_producao, codigo_sif,\n"
    "   utiliza_processo_producao, peso_recipiente, qtde_vara, tara_total_vara, id_ordem_venda,\n"
    "   data_abate, peso_padrao_real, id_processo)\n"
    "values\n"
    "  (:id_lote_entrada, :numero_caixa, :data_producao, :sequencial_produto, :peso, :tipo_movimento,\n"
    "   :especie_movimento, :data_validade, :quantidade, :tipo_embalagem, :tara_total, 0, 0,\n"
    "   :reprocessamento, :reimpressao, 1, 0, :codigo_almoxarifado, :tara_embalagem, :tara_caixa,\n"
    "   :data_etiqueta, user, :id_idioma, :data_impressa, :sexo, :origem, :nome_terminal,\n"
    "   :id_tabela_pcp, :id_item_tabela_pcp, :id_parametro_lote, :id_linha_producao, :codigo_sif,\n"
    "   0, 0, 0, 0, :id_ordem_venda,\n"
    "   :data_abate, decode(:peso_padrao_real,0,null,:peso_padrao_real), "
    "decode(:id_processo,0,null,:id_processo))");

// Unlike the line's text it names no usuario_criacao, estorno, segunda_via, liberado,
// codigo_almoxarifado or data_etiqueta, so those are left to the table's defaults. It also binds
// peso_padrao_real and ID_PROCESSO as they come, without the decode that turns 0 into Null.
const QString INSERE_CAIXA_ETIQUETA =
    QStringLiteral("insert into zarvo_pcp.lote_entrada\n"
                   "  (id_lote_entrada, numero_caixa, data_producao, sequencial_produto, peso,\n"
                   "   tipo_movimento, especie_movimento, id_parametro_lote, data_validade, quantidade,\n"
                   "   tipo_embalagem, tara_total, reimpressao, producao, reprocessamento, tara_embalagem,\n"
                   "   tara_caixa, id_tabela_pcp, id_idioma, id_item_tabela_pcp, data_impressa, data_abate,\n"
                   "   id_lote_anterior, data_congelamento, sexo, codigo_sif, id_local_producao,\n"
                   "   id_linha_producao, id_ordem_venda, sequencial_pedido, id_pallet, nome_terminal,\n"
                   "   peso_padrao_real, ID_PROCESSO, AGRUPARPROCESSO, UTILIZA_PROCESSO_PRODUCAO, QTDE_VARA,\n"
                   "   ID_RECIPIENTE_INDUSTRIAL, TARA_TOTAL_VARA, PESO_RECIPIENTE, ID_RECEPCAO_ORIGEM,\n"
                   "   ID_RASTREIO_ORIGEM)\n"
                   "values\n"
                   "  (:id_lote_entrada, :numero_caixa, :data_producao, :sequencial_produto, :peso,\n"
                   "   :tipo_movimento, :especie_movimento, :id_parametro_lote, :data_validade, :quantidade,\n"
                   "   :tipo_embalagem, :tara_total, :reimpressao, :producao, :reprocessamento,\n"
                   "   :tara_embalagem, :tara_caixa, :id_tabela_pcp, :id_idioma, :id_item_tabela_pcp,\n"
                   "   :data_impressa, :data_abate, :id_lote_anterior, :data_congelamento, :sexo,\n"
                   "   :codigo_sif, :id_local_producao, :id_linha_producao, :id_ordem_venda,\n"
                   "   :sequencial_pedido, :id_pallet, :nome_terminal, :peso_padrao_real, :ID_PROCESSO,\n"
                   "   :AGRUPARPROCESSO, :UTILIZA_PROCESSO_PRODUCAO, :QTDE_VARA, :ID_RECIPIENTE_INDUSTRIAL,\n"
                   "   :TARA_TOTAL_VARA, :PESO_RECIPIENTE, :ID_RECEPCAO_ORIGEM, :ID_RASTREIO_ORIGEM)");

const QString TABELA = QStringLiteral("zarvo_pcp.lote_entrada");
const QString CHAVE = QStringLiteral("id_lote_entrada");

// The set folds repeated names into one, which lets the size check below find a column named
// twice: the list of pairs would then be longer than the set.
std::set<QString> colunas(const QString &sql)
{
    std::set<QString> out;
    for (const auto &[coluna, valor] : colunasEValores(sql))
        out.insert(coluna);
    return out;
}

// The one insert names every column either path stored, each parameter in
// its own column: what the row comparisons below read back relies on it.
TEST(InsercaoLoteEntrada, NamesTheColumnsOfBothPathsEachParameterInItsColumn)
{
    const auto pares = colunasEValores(ConsultasGravacao::insereLoteEntrada());
    // An empty result would let the loop at the end pass without comparing a single column.
    ASSERT_FALSE(pares.empty());
    std::set<QString> ambos = colunas(INSERE_CAIXA_LINHA);
    ambos.merge(colunas(INSERE_CAIXA_ETIQUETA));
    EXPECT_EQ(colunas(ConsultasGravacao::insereLoteEntrada()), ambos);
    EXPECT_EQ(colunas(ConsultasGravacao::insereLoteEntrada()).size(), pares.size()) << "a column named twice";

    // Columns whose value is not simply their own parameter. The decode on usuario_do_banco gives
    // the database user for 1 and Null otherwise, so one statement serves the line, which stores a
    // user, and the label job, which stores none. The decodes on 0 turn 0 into Null and pass other
    // values on, so 2 stays 2.
    const std::map<QString, QString> calculadas = {
        {QStringLiteral("estorno"), QStringLiteral("0")},
        {QStringLiteral("segunda_via"), QStringLiteral("0")},
        {QStringLiteral("liberado"), QStringLiteral("0")},
        {QStringLiteral("usuario_criacao"), QStringLiteral("decode(:usuario_do_banco,1,user,null)")},
        {QStringLiteral("peso_padrao_real"), QStringLiteral("decode(:peso_padrao_real,0,null,:peso_padrao_real)")},
        {QStringLiteral("id_processo"), QStringLiteral("decode(:id_processo,0,null,:id_processo)")}};
    for (const auto &[coluna, valor] : pares) {
        const auto c = calculadas.find(coluna);
        // A column outside the map must be bound to the parameter of its own name, as peso to
        // :peso. The value is lowered first, so the case used in the statement does not matter.
        EXPECT_EQ(valor.toLower(), c != calculadas.end() ? c->second : QLatin1Char(':') + coluna)
            << coluna.toStdString();
    }
}

// Shared by the row tests of both paths. The caller must have finished writing the box before it
// compares, as the row is read back from the table.
class InsercaoLoteEntradaTest : public PlantaTeste
{
protected:
    // The box row the path wrote beside the row the reference text writes
    // for the same values, with the key referenciaId.
    void comparaComReferencia(double id, const QString &referencia, double referenciaId)
    {
        const QVariantMap gravada = linhaGravada(TABELA, CHAVE, id);
        // A fatal failure here leaves just this helper; the calling test goes on with its next
        // statement.
        ASSERT_FALSE(gravada.isEmpty()) << "box " << id;
        // The line's text stored 0 as Null through its decode.
        const QVariantMap zeroNulo = {{QStringLiteral("PESO_PADRAO_REAL"), 0.0}, {QStringLiteral("ID_PROCESSO"), 0.0}};
        // The stored row supplies the values, and by now its two decoded columns may hold Null
        // where 0 was given. The zeros go along for the line's text alone; the label's text stores
        // both columns without a decode and gets an empty map.
        const double outra = insereReferencia(referencia, TABELA, CHAVE, gravada, referenciaId,
                                              referencia == INSERE_CAIXA_LINHA ? zeroNulo : QVariantMap());
        const QVariantMap esperada = linhaGravada(TABELA, CHAVE, outra);
        // The key is passed so that it can be left out, as the two rows differ there by
        // construction.
        EXPECT_EQ(diferencas(gravada, esperada, CHAVE), QStringList()) << "box " << id;
    }
};

// The line's box, for a reading of each line (line 20's item has a
// standard weight).
TEST_F(InsercaoLoteEntradaTest, TheLinesBoxIsTheRowItsOwnInsertStored)
{
    // The parts of the reading are kept as text so that leading zeros, as in 01 pieces, are not
    // lost.
    struct Caso
    {
        int linha;
        const char *produto, *preEtiqueta, *pecas, *gramas;
    };
    const Caso casos[] = {{10, "100101", "1000000002", "12", "20760"}, {20, "100202", "1000000007", "01", "18800"}};
    LogProducaoAutomatica log;
    auto etiqueta = std::make_shared<EtiquetaTeste>();
    // Counted down before each use, which gives the reference rows the keys -1 and -2, apart from
    // each other and from any positive box id.
    double referencia = 0;
    for (const Caso &c : casos) {
        PipelineGravacao pipeline{contexto(c.linha), log, {}, etiqueta};
        Leituras dados;
        const QString lido = leitura(QString::fromLatin1(c.produto), QString::fromLatin1(c.preEtiqueta),
                                     QString::fromLatin1(c.pecas), QString::fromLatin1(c.gramas));
        ASSERT_TRUE(processa(pipeline, dados, lido).gravada) << c.linha << ": " << dados.vERRO().toStdString();
        comparaComReferencia(dados.vIdLoteEntrada(), INSERE_CAIXA_LINHA, --referencia);
        const QVariantMap caixa = linhaGravada(TABELA, CHAVE, dados.vIdLoteEntrada());
        EXPECT_FALSE(caixa.value(QStringLiteral("USUARIO_CRIACAO")).toString().isEmpty()) << c.linha;
        EXPECT_EQ(ValoresLinha::numero(caixa, "PRODUCAO"), 1) << c.linha;
    }
}

// Fields not set here keep the defaults of DadosEntradaEtiqueta, so this case shows how unset
// values are stored.
DadosEntradaEtiqueta entradaMinima()
{
    DadosEntradaEtiqueta d;
    d.numeroCaixa = QStringLiteral("00000090001");
    d.sequencialProduto = 1001;
    d.pesoLiquido = 19.5;
    d.idLinhaProducao = 10;
    return d;
}

// Starts from the minimal entry but takes its own box number, as both entries are stored in the
// same test.
DadosEntradaEtiqueta entradaCompleta()
{
    DadosEntradaEtiqueta d = entradaMinima();
    d.numeroCaixa = QStringLiteral("00000090002");
    d.dataProducao = QDateTime(QDate(2025, 1, 6), QTime(8, 30));
    d.tipoMovimento = 10;
    d.especieMovimento = QStringLiteral("PRD");
    d.idParametroLote = 1;
    d.dataValidade = QDateTime(QDate(2025, 3, 7), QTime(0, 0));
    d.qtdPC = 12;
    d.tipoEmbalagem = 2;
    // Total tare: the 0.3 of packaging plus the 0.5 of box set below.
    d.tara = 0.8;
    d.reimpressao = 1;
    d.producao = 1;
    d.taraEmbalagem = 0.3;
    d.taraCaixa = 0.5;
    d.idTabelaPcp = 500;
    d.idIdioma = 1;
    d.idItemTabelaPcp = 5001;
    d.dataImpressa = QDateTime(QDate(2025, 1, 6), QTime(9, 15));
    d.dataAbate = QDateTime(QDate(2025, 1, 5), QTime(6, 0));
    d.idLoteAnteriorRep = 1;
    d.dataCongelamento = QDateTime(QDate(2025, 1, 7), QTime(0, 0));
    d.sexo = QStringLiteral("M");
    d.codigoSif = QStringLiteral("1234");
    d.idLocalProducao = 3;
    d.idOrdemVenda = 77;
    d.sequencialPedido = 4;
    d.idPallet = 88;
    d.nomeTerminal = QStringLiteral("DEMO-STATION");
    // Like idProcesso below, a value other than 0 takes the side of the decode that passes it on,
    // where the minimal entry takes the Null side.
    d.pesoPadraoReal = 20;
    d.idProcesso = 2;
    d.agruparProcesso = QStringLiteral("G1");
    d.utilizaProcessoProducao = true;
    d.qtdeVara = 3;
    d.idRecipienteIndustrial = 9;
    d.taraTotalVara = 1.25;
    d.pesoRecipiente = 0.75;
    d.idRecepcaoOrigem = 11;
    d.idRastreioOrigem = 12;
    return d;
}

// The label job's entry, from a request that sets little (its Null-for-0
// columns at 0, no dates) to one that sets every column.
TEST_F(InsercaoLoteEntradaTest, TheLabelJobsEntryIsTheRowItsOwnInsertStored)
{
    const std::pair<const char *, DadosEntradaEtiqueta> casos[] = {{"minimal", entradaMinima()},
                                                                   {"complete", entradaCompleta()}};
    double referencia = 0;
    for (const auto &[caso, dados] : casos) {
        SCOPED_TRACE(caso);
        EntradaEtiqueta entrada(QStringLiteral("Data_Base"));
        // The id is drawn before Grava because Grava takes it as an argument, and the comparison
        // waits for Conclui, when the entry is complete.
        entrada.NovaEtiqueta();
        entrada.Inicia();
        const double id = entrada.NovoId();
        entrada.Grava(dados, id);
        entrada.Conclui();
        comparaComReferencia(id, INSERE_CAIXA_ETIQUETA, --referencia);
        // Null here means that this path does not pass 1 for usuario_do_banco; the line's test
        // expects a user in the same column.
        EXPECT_TRUE(linhaGravada(TABELA, CHAVE, id).value(QStringLiteral("USUARIO_CRIACAO")).isNull());
    }
}

} // namespace

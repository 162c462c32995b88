/*
 * Runs reading strings through the recording pipeline against the demo plant's database and checks
 * what each leaves behind: the box row, the log row, the error code and the call for a label. A
 * string built by leitura or comPeso goes to processa, which clears the last cycle and calls
 * ProcessaLeitura; the test then queries the tables. The database and the values carried between
 * readings persist within a test, so the order of readings matters: a recorded reading uses up its
 * pre-label and takes the next box id. The last tests call the production-day and box-number
 * routines directly, without the pipeline.
 */
#include "PlantaTeste.h"

#include "errors/LogProducaoAutomatica.h"
#include "recording/LeituraRecusada.h"
#include "recording/NumeracaoCaixa.h"
#include "recording/RegistroCaixa.h"
#include "recording/TaraLimites.h"
#include "session/CommonRoutines.h"

#include <QRegularExpression>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <utility>

using namespace ValoresLinha;

namespace {

// Members are initialised in the order they are declared, so monitor, etiqueta and log must stay
// above the two pipelines that are built from them. Both pipelines get the same etiqueta, so its
// call count covers both lines.
class PipelineGravacaoTest : public PlantaTeste
{
protected:
    QStringList monitor;
    std::shared_ptr<EtiquetaTeste> etiqueta = std::make_shared<EtiquetaTeste>();
    LogProducaoAutomatica log;
    // contexto reads the line and process rows while the fixture is built. An update in a test
    // body therefore reaches this pipeline only through what the pipeline reads from the database
    // itself; a test that needs a changed context builds its own pipeline.
    PipelineGravacao linha10{contexto(10), log, [this](const QString &t) { monitor << t; }, etiqueta};
    PipelineGravacao linha20{contexto(20), log, {}, etiqueta};
    // processa replaces ultima for each reading and leaves entre alone, which is how a later
    // reading can see something of an earlier one.
    Leituras dados;
};

TEST_F(PipelineGravacaoTest, RecordsAGoodReadingWithTheOrdersValuesAndOneSuccessRow)
{
    const QString lido =
        leitura(QStringLiteral("100101"), QStringLiteral("1000000002"), QStringLiteral("12"), QStringLiteral("20760"));
    const PipelineGravacao::Resultado r = processa(linha10, dados, lido);
    // Stops the test on a refusal, with the error text, because the checks below all need box 2 to
    // exist.
    ASSERT_TRUE(r.gravada) << dados.vERRO().toStdString();
    EXPECT_EQ(log.rejeicaoGravada(), 0);
    EXPECT_TRUE(dados.vERRO().isEmpty());
    EXPECT_EQ(dados.vIdLoteEntrada(), 2) << "the demo's box took 1";

    // The fixture clears the plant's starting hour, so the production day is simply the server's
    // date and the dates below can be derived from it.
    const QDate hoje = DataHoraServidor().date();
    const QVariantMap caixa = linha("select * from zarvo_pcp.lote_entrada where id_lote_entrada = 2");
    EXPECT_EQ(texto(caixa, "NUMERO_CAIXA"), QStringLiteral("00000002001")) << "picture 00000000 and factory 001";
    EXPECT_DOUBLE_EQ(numero(caixa, "PESO"), 19.96) << "20.760 gross less the item's 0.800 carton";
    EXPECT_DOUBLE_EQ(numero(caixa, "TARA_TOTAL"), 0.8);
    EXPECT_DOUBLE_EQ(numero(caixa, "TARA_EMBALAGEM"), 0.8);
    EXPECT_DOUBLE_EQ(numero(caixa, "TARA_CAIXA"), 0.8);
    EXPECT_EQ(numero(caixa, "QUANTIDADE"), 12);
    EXPECT_EQ(dataHora(caixa, "DATA_PRODUCAO"), hoje.startOfDay());
    EXPECT_EQ(dataHora(caixa, "DATA_VALIDADE"), hoje.addDays(60).startOfDay()) << "the product's 60 days";
    EXPECT_EQ(dataHora(caixa, "DATA_IMPRESSA"), hoje.startOfDay());
    EXPECT_EQ(dataHora(caixa, "DATA_ABATE"), hoje.startOfDay());
    EXPECT_EQ(numero(caixa, "SEQUENCIAL_PRODUTO"), 1001);
    EXPECT_EQ(numero(caixa, "TIPO_MOVIMENTO"), 10);
    EXPECT_EQ(texto(caixa, "ESPECIE_MOVIMENTO"), QStringLiteral("PRD"));
    EXPECT_EQ(numero(caixa, "CODIGO_ALMOXARIFADO"), 31) << "the window's process";
    EXPECT_EQ(numero(caixa, "ID_TABELA_PCP"), 500);
    EXPECT_EQ(numero(caixa, "ID_ITEM_TABELA_PCP"), 5001);
    EXPECT_EQ(numero(caixa, "ID_PROCESSO"), 2);
    EXPECT_EQ(numero(caixa, "ID_LINHA_PRODUCAO"), 10);
    EXPECT_EQ(numero(caixa, "PRODUCAO"), 1);
    EXPECT_EQ(numero(caixa, "ESTORNO"), 0);
    EXPECT_EQ(texto(caixa, "ORIGEM"), QStringLiteral("P"));
    EXPECT_EQ(texto(caixa, "CODIGO_SIF"), QStringLiteral("1234"));
    EXPECT_EQ(texto(caixa, "NOME_TERMINAL"), QStringLiteral("DEMO-STATION"));
    // Filled for standard weight "V", as the Caixas cases show; an item weighed normally leaves it
    // null.
    EXPECT_TRUE(nulo(caixa, "PESO_PADRAO_REAL"));

    // This local hides the fixture's log from here on, so rejeicaoGravada has to be asked before
    // it. The condition on the id skips the row the demo already holds.
    const QVariantMap log = linha("select * from zarvo_pcp.producao_automatica where id_producao_automatica > 1");
    EXPECT_EQ(conta("zarvo_pcp.producao_automatica where id_producao_automatica > 1"), 1);
    EXPECT_EQ(texto(log, "MENSAGEM_ERRO"), MENSAGEM_LOTE_GERADO);
    EXPECT_EQ(numero(log, "ID_LOTE_ENTRADA"), 2);
    EXPECT_EQ(numero(log, "ID_PRE_ETIQUETA"), 1000000002);
    EXPECT_EQ(numero(log, "ID_TABELA_PCP"), 500);
    EXPECT_EQ(texto(log, "STRING_PLC"), lido);

    EXPECT_TRUE(monitor.contains(QStringLiteral("Gerado Numero Caixa:00000002001")));
    EXPECT_EQ(etiqueta->chamadas, 1);
    // The flag starts out false, so this proves something only together with the check above that
    // the label was called.
    EXPECT_FALSE(etiqueta->emTransacao) << "the label comes after the commit";
    EXPECT_EQ(etiqueta->caixa, QStringLiteral("00000002001"));
    EXPECT_EQ(conta("zarvo.clausula_in"), 0) << "the order work list does not outlive the reading";

    // The same pre-label again, on either line.
    const PipelineGravacao::Resultado denovo = processa(linha20, dados, lido);
    // The repeat goes through the other pipeline object, so the refusal cannot come from anything
    // linha10 alone remembers. The two boxes counted below are the demo's and the one just
    // recorded.
    EXPECT_FALSE(denovo.gravada);
    EXPECT_EQ(dados.vERRO(), ERROR_0005);
    EXPECT_EQ(conta("zarvo_pcp.lote_entrada"), 2);
    EXPECT_EQ(etiqueta->chamadas, 1);
}

// Rejections of the interpretation, the order and the limits: the code, and
// nothing written by the pipeline.
struct Rejeicao
{
    // Also becomes the test's name, so two cases must still differ once their punctuation and
    // spaces are replaced.
    const char *caso;
    int linha;
    QString leitura;
    // Points at the catalogue text and is read only when the case runs.
    const QString *erro;
};

// Each case gets a fixture of its own, so the counts in the test start from the demo's rows and
// not from what another case did.
class Rejeicoes : public PipelineGravacaoTest, public ::testing::WithParamInterface<Rejeicao>
{
};

TEST_P(Rejeicoes, GiveTheirCodeAndWriteNothing)
{
    const Rejeicao &c = GetParam();
    // One number stands for the state of the pre-labels: writing a net weight or linking a lot to
    // one of them changes the sum. It is taken before the reading and compared afterwards because
    // the demo's pre-labels may already hold values.
    const double preEtiquetas =
        numeroDe("select sum(nvl(peso_liquido,0)) + count(id_lote_separacao) n from zarvo_pcp.pre_etiqueta", "N");
    const PipelineGravacao::Resultado r = processa(c.linha == 10 ? linha10 : linha20, dados, c.leitura);
    EXPECT_FALSE(r.gravada);
    EXPECT_EQ(log.rejeicaoGravada(), 0);
    EXPECT_EQ(dados.vERRO(), *c.erro);
    EXPECT_EQ(dados.vIdLoteEntrada(), 0);
    EXPECT_EQ(conta("zarvo_pcp.lote_entrada"), 1);
    // Still the demo's single row: the pipeline does not log a refusal itself, but leaves that row
    // to the thread that called it.
    EXPECT_EQ(conta("zarvo_pcp.producao_automatica"), 1);
    EXPECT_EQ(conta("zarvo_pcp.lote_separacao"), 0);
    EXPECT_EQ(numeroDe("select sum(nvl(peso_liquido,0)) + count(id_lote_separacao) n from zarvo_pcp.pre_etiqueta", "N"),
              preEtiquetas);
    EXPECT_EQ(etiqueta->chamadas, 0);
}

QString comPeso(const QString &gramas, const char *pre = "1000000002", const char *produto = "100101",
                const char *pecas = "12")
{
    return StringLeitura::monta({.produto = QString::fromLatin1(produto),
                                 .preEtiqueta = QString::fromLatin1(pre),
                                 .temperatura = QStringLiteral("R"),
                                 .tipoLinha = QStringLiteral("1"),
                                 .livre = QStringLiteral("0"),
                                 .pecas = QString::fromLatin1(pecas),
                                 .gramas = gramas});
}
// A plain literal selects this overload. It decodes UTF-8, so the full-width digits arrive intact,
// but it stops at a NUL; the NUL case passes a QString with an explicit length instead.
QString comPeso(const char *gramas, const char *pre = "1000000002", const char *produto = "100101",
                const char *pecas = "12")
{
    return comPeso(QString::fromUtf8(gramas), pre, produto, pecas);
}

// The limit cases sit one step outside the accepted range. With the 0.800 carton, 15799 grams nets
// 14.999 against a minimum of 15.000, and 25801 nets 25.001 against 25.000. For weight "V", 19301
// nets 18.501 and is refused, while 18.3 is recorded in Caixas. A pre-label with both a
// switched-off line and a pending sample must give the sample's code, which fixes the order of
// those two checks. The NUL literal is split in two because "\060" would be read as one octal
// escape.
INSTANTIATE_TEST_SUITE_P(
    Casos, Rejeicoes,
    ::testing::Values(
        Rejeicao{"too short for a pre-label", 10, QStringLiteral("100101"), &ERROR_0001},
        Rejeicao{"pre-label of zeros", 10, comPeso("20760", "0000000000"), &ERROR_0001},
        Rejeicao{"product zero", 10, comPeso("20760", "1000000002", "0"), &ERROR_0001},
        Rejeicao{"consumed pre-label", 10, comPeso("20760", "1000000001"), &ERROR_0005},
        Rejeicao{"unknown pre-label", 10, comPeso("20760", "1999999999"), &ERROR_0004},
        Rejeicao{"pre-label of a switched-off line", 10, comPeso("20760", "1000000011"), &ERROR_0014},
        Rejeicao{"switched-off line and a pending sample", 10, comPeso("20760", "1000000013"), &ERROR_0018},
        Rejeicao{"pending sample", 20, comPeso("20760", "1000000012", "100201"), &ERROR_0018},
        Rejeicao{"letters in the weight", 10, comPeso("20a60"), &ERROR_0002},
        Rejeicao{"NUL in the weight", 10,
                 comPeso(QString::fromUtf8("207\0"
                                           "60",
                                           6)),
                 &ERROR_0002},
        Rejeicao{"non-ASCII digits in the weight", 10, comPeso("２０７６０"), &ERROR_0002},
        Rejeicao{"zero weight", 10, comPeso("00000"), &ERROR_0002},
        Rejeicao{"10,000 characters", 10, comPeso("20760") + QString(9970, QLatin1Char('9')), &ERROR_0002},
        Rejeicao{"pre-label without the order its line needs", 20, comPeso("20760", "1000000014", "100201"),
                 &ERROR_0006},
        Rejeicao{"product no order makes", 10, comPeso("20760", "1000000002", "100202"), &ERROR_0006},
        Rejeicao{"pieces below the item's minimum", 10, comPeso("20760", "1000000002", "100101", "00"), &ERROR_0011},
        Rejeicao{"pieces above the item's maximum", 10, comPeso("20760", "1000000002", "100101", "41"), &ERROR_0012},
        Rejeicao{"net below the item's minimum", 10, comPeso("15799"), &ERROR_0008},
        Rejeicao{"net above the item's maximum", 10, comPeso("25801"), &ERROR_0009},
        Rejeicao{"standard weight V out of its band", 20, comPeso("19301", "1000000007", "100202"), &ERROR_0015}),
    [](const ::testing::TestParamInfo<Rejeicao> &p) {
        // Google Test accepts only letters, digits and underscores in a parameter name, so "zero
        // weight" becomes "zero_weight".
        QString nome = QString::fromLatin1(p.param.caso);
        nome.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
        return nome.toStdString();
    });

// A later reading reads of an earlier one only what carries over: the
// warehouse of a line and process without one is the material's of the order
// item the previous reading resolved (none on the thread's first reading),
// and a refused reading keeps nothing of the box before it.
TEST_F(PipelineGravacaoTest, ALaterReadingReadsOnlyWhatCarriesOver)
{
    // Together with the zeroed process below, this removes both direct sources of a warehouse and
    // leaves the one carried over from the previous reading. It must come before contexto, which
    // reads the line's row.
    exec("update zarvo_pcp.linha_producao set codigo_almoxarifado_producao = null where id_linha_producao = 10");
    ContextoLinha c = contexto(10);
    ASSERT_TRUE(c.processo);
    c.processo->codigo_almoxarifado = 0;
    PipelineGravacao pipeline{c, log, {}};
    // The converted text is a temporary that lives until the whole expression ends, so the pointer
    // from constData stays valid during the query. Storing that pointer in a variable first would
    // leave it dangling.
    const auto almoxarifado = [](int caixa) {
        return numeroDe(
            QStringLiteral("select codigo_almoxarifado from zarvo_pcp.lote_entrada where id_lote_entrada = %1")
                .arg(caixa)
                .toUtf8()
                .constData(),
            "CODIGO_ALMOXARIFADO");
    };

    ASSERT_TRUE(processa(pipeline, dados, comPeso("20760", "1000000002")).gravada) << dados.vERRO().toStdString();
    EXPECT_EQ(almoxarifado(2), 0) << "no order was resolved before the thread's first reading";
    ASSERT_TRUE(dados.entre.ordemProducao);
    EXPECT_EQ(dados.entre.ordemProducao->id_tabela_pcp, 500);
    // Needs another pre-label, since the first reading has used up 1000000002. That used-up one
    // serves below to provoke a refusal.
    ASSERT_TRUE(processa(pipeline, dados, comPeso("20760", "1000000004")).gravada) << dados.vERRO().toStdString();
    EXPECT_EQ(almoxarifado(3), 31) << "the material of the item the first reading resolved";

    EXPECT_FALSE(processa(pipeline, dados, comPeso("20760", "1000000002")).gravada);
    EXPECT_EQ(dados.vERRO(), ERROR_0005);
    EXPECT_EQ(dados.vIdLoteEntrada(), 0);
    // processa cleared the cycle beforehand, so these show that the refused reading filled in
    // neither number before it stopped.
    EXPECT_TRUE(dados.ultima.apuracao.numero_op.isEmpty());
    EXPECT_TRUE(dados.ultima.apuracao.numero_caixa.isEmpty());
    EXPECT_EQ(dados.entre.vLinhaProducao, 10) << "its row goes under the last pre-label's line";
}

// The accepting side of the 15799 and 25801 gram rejections: both limits are inclusive and apply
// to the net weight. The two readings use different pre-labels because the first is used up once
// its box is recorded.
TEST_F(PipelineGravacaoTest, LimitsOfTheItemAreAcceptedAsWritten)
{
    // 15.800 - 0.800 = 15.000 and 25.800 - 0.800 = 25.000: both ends pass.
    EXPECT_TRUE(processa(linha10, dados, comPeso("15800")).gravada) << dados.vERRO().toStdString();
    EXPECT_TRUE(processa(linha10, dados, comPeso("25800", "1000000004", "100101")).gravada)
        << dados.vERRO().toStdString();
}

// Unlike the cases in Rejeicoes, a product code that cannot be read as a number leaves
// ProcessaLeitura as an exception instead of an error code, so a caller has to expect both
// outcomes.
TEST_F(PipelineGravacaoTest, AProductCodeThatIsNotANumberEndsTheThreadAndWritesNothing)
{
    EXPECT_THROW(processa(linha10, dados, QStringLiteral("ABC101") + comPeso("20760").mid(6)), std::runtime_error);
    // The explicit length of 9 carries the text past the NUL, and the literal is split so that the
    // digits after it are not taken into the octal escape. The rest of the reading follows from
    // position 9.
    EXPECT_THROW(processa(linha10, dados,
                          QString::fromUtf8("0001\0"
                                            "0101",
                                            9) +
                              comPeso("20760").mid(9)),
                 std::runtime_error);
    EXPECT_EQ(conta("zarvo_pcp.lote_entrada"), 1);
    EXPECT_EQ(conta("zarvo_pcp.producao_automatica"), 1);
}

// A reading may be recorded only while its equipment waits for the answer
// on a connection that is still there: otherwise nothing of it stays.
TEST_F(PipelineGravacaoTest, AReadingPastItsDeadlineOrWithoutItsPeerIsRolledBack)
{
    const QString lido = comPeso("20760");
    // Returns the reason of the refusal. "recorded" means just that nothing was thrown, which is
    // why the last count of boxes is needed to show that a box was really written.
    const auto recusada = [&](PrazoLeitura prazo) {
        try {
            processa(linha10, dados, lido, std::move(prazo));
        } catch (const LeituraRecusada &e) {
            return e.motivo();
        }
        return QStringLiteral("recorded");
    };
    // A deadline one millisecond in the past has expired whatever the speed of the run. The peer
    // check is left empty, so the refusal can come only from the time.
    const auto passado = PrazoLeitura::Relogio::now() - std::chrono::milliseconds(1);
    EXPECT_EQ(recusada({passado, {}}), QStringLiteral("Prazo da leitura esgotado antes da gravação"));
    // std::exchange answers true on the first call and false from then on. The pipeline therefore
    // sees the peer present at first and finds it gone when it asks again, while the one-minute
    // deadline is still far off.
    bool presente = true;
    // The peer goes while the box's statements run: the commit is refused.
    const PrazoLeitura semPar{PrazoLeitura::Relogio::now() + std::chrono::minutes(1),
                              [&] { return std::exchange(presente, false); }};
    EXPECT_EQ(recusada(semPar), QStringLiteral("Conexão do equipamento encerrada antes da gravação"));
    EXPECT_EQ(dados.vIdLoteEntrada(), 0);
    EXPECT_EQ(conta("zarvo_pcp.lote_entrada"), 1) << "only the demo's box";
    EXPECT_EQ(conta("zarvo_pcp.producao_automatica"), 1);
    EXPECT_EQ(etiqueta->chamadas, 0) << "no label for a box that is not there";

    // The same reading in time is recorded.
    EXPECT_EQ(recusada({PrazoLeitura::Relogio::now() + std::chrono::minutes(1), [] { return true; }}),
              QStringLiteral("recorded"));
    // The same pre-label is accepted after two refusals, so the rollback also undid its use;
    // otherwise this reading would have met ERROR_0005.
    EXPECT_EQ(conta("zarvo_pcp.lote_entrada"), 2);
}

// How each product finds its order and what its box weighs.
struct Caixa
{
    const char *caso;
    int linha;
    const char *produto;
    const char *preEtiqueta;
    const char *gramas;
    // The ids are doubles because numero returns column values as double. peso is the net weight
    // the box must carry and tara what was taken off, both in kilograms.
    double ordem, item, peso, tara;
    // When empty, the column must be null, not zero.
    std::optional<double> pesoPadraoReal;
};

class Caixas : public PipelineGravacaoTest, public ::testing::WithParamInterface<Caixa>
{
};

// Each reading carries one piece and its gross weight in grams. The weights are compared with a
// small tolerance because they come from decimal subtractions that a double cannot hold exactly.
TEST_P(Caixas, AreBoundToTheirOrderWithTheirWeights)
{
    const Caixa &c = GetParam();
    const PipelineGravacao::Resultado r =
        processa(c.linha == 10 ? linha10 : linha20, dados, comPeso(c.gramas, c.preEtiqueta, c.produto, "01"));
    ASSERT_TRUE(r.gravada) << dados.vERRO().toStdString();
    const QVariantMap caixa = linha(
        QStringLiteral("select * from zarvo_pcp.lote_entrada where id_lote_entrada = %1").arg(dados.vIdLoteEntrada()));
    EXPECT_EQ(numero(caixa, "ID_TABELA_PCP"), c.ordem);
    EXPECT_EQ(numero(caixa, "ID_ITEM_TABELA_PCP"), c.item);
    EXPECT_NEAR(numero(caixa, "PESO"), c.peso, 1e-9);
    EXPECT_NEAR(numero(caixa, "TARA_TOTAL"), c.tara, 1e-9);
    if (c.pesoPadraoReal)
        EXPECT_NEAR(numero(caixa, "PESO_PADRAO_REAL"), *c.pesoPadraoReal, 1e-9);
    else
        EXPECT_TRUE(nulo(caixa, "PESO_PADRAO_REAL"));
}

// Each case takes a different route to its order. The weights work out as follows: 20050 grams
// less 0.05 gives 20, and 61650 less 1.65 gives 60. For "A" the box weighs 10 although the scale
// said 23.456. For "V", 19100 less 0.8 measures 18.3, the box is recorded with 18 and the measure
// goes to PESO_PADRAO_REAL.
INSTANTIATE_TEST_SUITE_P(
    Casos, Caixas,
    ::testing::Values(
        // The company's default order; standard weight "A" ignores the scale.
        Caixa{"default order, standard weight A", 10, "100301", "1000000009", "23456", 502, 5205, 10, 0.8, {}},
        // Programmed for today; the carton's plastic bag: tare 0.850 less 0.800.
        Caixa{"programmed order, plastic bag", 10, "100102", "1000000003", "20050", 503, 5302, 20, 0.05, {}},
        // By priority; a carcass hangs on the plant's trolley and hook.
        Caixa{"priority order, carcass", 10, "100401", "1000000010", "61650", 500, 5006, 60, 1.65, {}},
        // The order on the pre-label; standard weight "V" keeps the measure.
        Caixa{"pre-label's order, standard weight V", 20, "100202", "1000000008", "19100", 500, 5004, 18, 0.8, 18.3}),
    [](const ::testing::TestParamInfo<Caixa> &p) {
        QString nome = QString::fromLatin1(p.param.caso);
        nome.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
        return nome.toStdString();
    });

// Choosing all lines leaves the context with a row whose company is not the plant's. The orders
// must still be searched under the company of the line the pre-label belongs to.
TEST_F(PipelineGravacaoTest, UnderAllLinesAPlantOfAnotherCompanyKeepsItsProgrammedOrders)
{
    // The plant is company 7; the window's "TODAS" row says company 1.
    for (const char *tabela :
         {"zarvo.empresas_permitidas", "zarvo_fis.empresa", "zarvo_mat.almoxarifado", "zarvo_mat.parametro_materiais",
          "zarvo_pcp.linha_producao", "zarvo_pcp.parametro_balanca", "zarvo_pcp.parametro_lote",
          "zarvo_pcp.parametro_numero_etiqueta", "zarvo_pcp.parametros", "zarvo_pcp.tabela_pcp",
          "zarvo_pec.registro_abate", "zarvo_ven.ordem_venda"})
        exec(QStringLiteral("update %1 set codigo_empresa = 7 where codigo_empresa = 1").arg(QLatin1String(tabela)));
    ContextoLinha todas = contexto(10);
    platform::Query linhas;
    linhas.setSql(ConsultasJanela::empresa());
    linhas.open();
    todas.linha = LinhaEscolhida::de(linhas);
    // Guards the dereferences below; the next two checks make sure the row really is the one that
    // disagrees with the plant's company.
    ASSERT_TRUE(todas.linha);
    ASSERT_EQ(todas.linha->descricao, QStringLiteral("TODAS"));
    ASSERT_EQ(todas.linha->codigo_empresa, 1);
    todas.processo.reset();
    todas.linhaSelecionada = QStringLiteral("0");
    todas.todas = true;
    PipelineGravacao pipeline{todas, log, {}, etiqueta};

    // Alcatra on line 10: order 503 is programmed for today, order 500 only
    // comes first by priority.
    ASSERT_TRUE(processa(pipeline, dados, comPeso("20050", "1000000003", "100102", "01")).gravada)
        << dados.vERRO().toStdString();
    const QVariantMap caixa = linha(
        QStringLiteral("select * from zarvo_pcp.lote_entrada where id_lote_entrada = %1").arg(dados.vIdLoteEntrada()));
    // Order 500 here would mean that the programmed order was missed and priority decided instead.
    EXPECT_EQ(numero(caixa, "ID_TABELA_PCP"), 503);
    EXPECT_EQ(numero(caixa, "ID_ITEM_TABELA_PCP"), 5302);
}

// The same product and pre-label are bound to default order 502 in Caixas; with the line on
// process "I" they must go to order 500.
TEST_F(PipelineGravacaoTest, ADefaultOrderIsIgnoredOnALineOfProcessI)
{
    exec("update zarvo_pcp.linha_producao set tipo_processo = 'I' where id_linha_producao = 10");
    exec("update zarvo_ven.linha set origem = 'I' where id_linha = 1");
    exec("insert into zarvo_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, "
         "id_linha_producao, id_processo, situacao, prioridade_producao, quantidade_produzir, qtd_minima_pecas, "
         "qtd_maxima_pecas, tara_embalagem) values (5009, 500, 1005, 10, 2, 'A', 1, 100, 1, 40, 0.8)");
    ASSERT_TRUE(processa(linha10, dados, comPeso("12000", "1000000009", "100301", "01")).gravada)
        << dados.vERRO().toStdString();
    EXPECT_EQ(numeroDe("select id_tabela_pcp from zarvo_pcp.lote_entrada where id_lote_entrada = 2", "ID_TABELA_PCP"),
              500);
}

TEST_F(PipelineGravacaoTest, TheItemIsConcludedByTheBoxThatReachesItsQuantity)
{
    // Order 500's standard-weight item of line 20: two 18 kg boxes make 36.
    exec("update zarvo_pcp.item_tabela_pcp set quantidade_produzir = 36 where id_item_tabela_pcp = 5004");
    // A third unused pre-label for the same order, because the first two readings use up
    // 1000000007 and 1000000008. Without it the last refusal would be about the pre-label and not
    // about the concluded item.
    exec("insert into zarvo_pcp.pre_etiqueta (id_pre_etiqueta, id_linha_producao, sequencial_produto, id_tabela_pcp, "
         "amostra) values (1000000020, 20, 1004, 500, 'N')");
    ASSERT_TRUE(processa(linha20, dados, comPeso("18800", "1000000007", "100202", "01")).gravada)
        << dados.vERRO().toStdString();
    // 18 of 36 is recorded, so the item stays open. The second box reaches exactly 36 and turns it
    // to "C" within its own reading, which is why the third meets ERROR_0016.
    EXPECT_EQ(linha("select situacao from zarvo_pcp.item_tabela_pcp where id_item_tabela_pcp = 5004")
                  .value(QStringLiteral("SITUACAO")),
              QVariant(QStringLiteral("A")));
    ASSERT_TRUE(processa(linha20, dados, comPeso("18800", "1000000008", "100202", "01")).gravada)
        << dados.vERRO().toStdString();
    EXPECT_EQ(linha("select situacao from zarvo_pcp.item_tabela_pcp where id_item_tabela_pcp = 5004")
                  .value(QStringLiteral("SITUACAO")),
              QVariant(QStringLiteral("C")));
    EXPECT_FALSE(processa(linha20, dados, comPeso("18800", "1000000020", "100202", "01")).gravada);
    EXPECT_EQ(dados.vERRO(), ERROR_0016);
}

TEST_F(PipelineGravacaoTest, PieceControlRefusesMorePiecesThanTheRawMaterialGave)
{
    exec("update zarvo_pec.destino_abate set utiliza_controle_peca = 1 where id_destino_abate = 1");
    // The control is now on for the destination, but the line's own switch overrides it, so 40
    // pieces pass with no raw material recorded.
    EXPECT_TRUE(processa(linha10, dados, comPeso("20760", "1000000004", "100101", "40")).gravada)
        << "the demo's line 10 switches the control off";
    // linha10 has already processed a reading with the old setting, so the refusal below also
    // shows that the switch is read again from the database.
    exec("update zarvo_pcp.linha_producao set desativar_controle_pc_produz = 0 where id_linha_producao = 10");
    // Takes the 40 pieces just recorded out of the count. The pre-label 1000000004 remains used,
    // so the next readings turn to others.
    exec("delete from zarvo_pcp.lote_entrada where id_lote_entrada = 2");
    EXPECT_FALSE(processa(linha10, dados, comPeso("20760")).gravada);
    EXPECT_EQ(dados.vERRO(), ERROR_0017) << "no half carcass deboned for order 500 yet";

    // Twenty half carcasses deboned for order 500 on line 10.
    exec("insert into zarvo_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, id_item_tabela_pcp, "
         "sequencial_produto, id_linha_producao, codigo_empresa, situacao) values (1, 500, 5001, 1001, 10, 1, 'A')");
    // Each weighing counts as one half carcass and allows one piece. Of the 20, 12 are taken: 9
    // more would make 21 and are refused, 8 make exactly 20 and pass, and after that even a single
    // piece is too many.
    for (int i = 1; i <= 20; ++i)
        exec(QStringLiteral("insert into zarvo_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, "
                            "sequencial_produto, codigo_empresa, peso) values (%1, 1, 1900, 1, 120)")
                 .arg(i));
    // The demo's earlier box of order 500 took 12 pieces: 8 are left.
    EXPECT_FALSE(processa(linha10, dados, comPeso("20760", "1000000002", "100101", "09")).gravada);
    EXPECT_EQ(dados.vERRO(), ERROR_0017);
    EXPECT_TRUE(processa(linha10, dados, comPeso("20760", "1000000002", "100101", "08")).gravada)
        << dados.vERRO().toStdString();
    // Uses another pre-label because 1000000002 was used up by the box just recorded. The refusal
    // before that box had left it usable.
    EXPECT_FALSE(processa(linha10, dados, comPeso("20760", "1000000003", "100101", "01")).gravada);
    EXPECT_EQ(dados.vERRO(), ERROR_0017);
}

// The label is requested after the commit, so its failure cannot undo the box. gravada is then
// true while vERRO is also set, and a caller must not take the first to mean that no error
// occurred.
TEST_F(PipelineGravacaoTest, AFailedLabelKeepsTheBoxAndLogsTheFailure)
{
    etiqueta->falha = true;
    const PipelineGravacao::Resultado r = processa(linha10, dados, comPeso("20760"));
    EXPECT_TRUE(r.gravada);
    EXPECT_EQ(log.rejeicaoGravada(), 0) << "the thread writes the rejection row after it";
    EXPECT_EQ(dados.vERRO(), ERROR_9992);
    EXPECT_EQ(conta("zarvo_pcp.lote_entrada where id_lote_entrada = 2"), 1);
    // Row 1 is the demo's and row 2 the success row of this box, so the label failure lands in row
    // 3 and points to the same box 2.
    const QVariantMap falha = linha("select * from zarvo_pcp.producao_automatica where id_producao_automatica = 3");
    EXPECT_EQ(texto(falha, "MENSAGEM_ERRO"), ERROR_9992);
    EXPECT_EQ(numero(falha, "ID_LOTE_ENTRADA"), 2);
}

// With a 06:00 start, 05:59 on 10 March still counts as 9 March, while 06:00 sharp belongs to the
// 10th. With no starting hour even 00:01 belongs to its own date.
TEST(DiaProducao, StartsAtThePlantsHour)
{
    ParametrosPlanta seisHoras;
    seisHoras.hora_inicio_dia = QStringLiteral("06:00");
    const QDate dia(2025, 3, 10);
    EXPECT_EQ(TaraLimites::DiaProducao(seisHoras, QDateTime(dia, QTime(5, 59))), dia.addDays(-1));
    EXPECT_EQ(TaraLimites::DiaProducao(seisHoras, QDateTime(dia, QTime(6, 0))), dia);
    EXPECT_EQ(TaraLimites::DiaProducao({}, QDateTime(dia, QTime(0, 1))), dia);
}

// The line's boxes and the label job's are numbered by one routine: one
// sequence, the picture of the line's company, the line's factory code.
TEST_F(PipelineGravacaoTest, BoxNumbersFollowTheLinesCompanyAndFactory)
{
    NumeracaoCaixa numeracao;
    QString fabrica;
    // The second argument is also an output: Gera replaces it with the line's factory code. The
    // number has 11 characters, eight digits from the picture and three for the factory.
    const QString primeiro = numeracao.Gera(10, fabrica);
    EXPECT_EQ(fabrica, QStringLiteral("1"));
    ASSERT_EQ(primeiro.size(), 11) << primeiro.toStdString();
    EXPECT_TRUE(primeiro.endsWith(QStringLiteral("001")));
    const QString segundo = numeracao.Gera(20, fabrica);
    EXPECT_EQ(fabrica, QStringLiteral("2"));
    // Cuts off the factory suffix before comparing, since 001 and 002 would hide that the first
    // eight digits simply go up by one between the two lines.
    EXPECT_EQ(segundo.left(8).toLongLong(), primeiro.left(8).toLongLong() + 1) << "one sequence";
    EXPECT_TRUE(segundo.endsWith(QStringLiteral("002")));

    // Changes the parameters of every company at once. The nine characters expected next are the
    // picture alone, as the factory is no longer appended.
    exec("update zarvo_pcp.parametro_numero_etiqueta set formato_numero_caixa = 'CX-000000', imprime_empresa = 0");
    const QString semFabrica = numeracao.Gera(10, fabrica);
    EXPECT_TRUE(semFabrica.startsWith(QStringLiteral("CX-"))) << semFabrica.toStdString();
    EXPECT_EQ(semFabrica.size(), 9);

    // A line that does not exist: no company, so the default picture; the
    // factory code the label job holds stays.
    QString doPedido = QStringLiteral("7");
    EXPECT_EQ(numeracao.Gera(99, doPedido).size(), 8);
    EXPECT_EQ(doPedido, QStringLiteral("7"));
}

// In a picture, "0" keeps leading zeros and "#" drops them: 1234 gives 001234 under 000000 but
// 1234 under #####0. With no picture the number is padded to eight digits. The factory code is
// padded to three, so "7" becomes 007, and a code that is not a number throws instead of producing
// a malformed box number.
TEST(NumeroCaixa, FollowsThePictureAndTheFactoryCode)
{
    EXPECT_EQ(NumeracaoCaixa::Formata(1234, QString(), false, QStringLiteral("7")), QStringLiteral("00001234"));
    EXPECT_EQ(NumeracaoCaixa::Formata(1234, QString(), true, QStringLiteral("7")), QStringLiteral("00001234007"));
    EXPECT_EQ(NumeracaoCaixa::Formata(1234, QStringLiteral("CX-000000"), false, {}), QStringLiteral("CX-001234"));
    EXPECT_EQ(NumeracaoCaixa::Formata(1234, QStringLiteral("#####0"), false, {}), QStringLiteral("1234"));
    EXPECT_THROW(NumeracaoCaixa::Formata(1234, QString(), true, QStringLiteral("A")), std::runtime_error);
}

} // namespace

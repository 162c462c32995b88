/*
 * Checks how boxes are placed in separation lots and when one is held back as a sample. A test
 * sets the rules of the destination, the product weight or the order with plain updates, sends
 * readings through the pipeline, and then looks at the error in dados, the rejection kept by
 * logProducao, and the pre-label and lot rows. The fixture's pipeline, log and readings live
 * through the whole test, so a call to caixa() builds on the lots left by the one before. A rule
 * must therefore be set before the box it is meant for.
 */
#include "PlantaTeste.h"

#include "session/CommonRoutines.h"

using namespace ValoresLinha;

namespace {

// Line 20 packs product 100201 (1003) for the export order 501, whose
// destination 2 groups boxes in separation lots. Each box weighs 20.800 kg
// gross, 20.000 net.
class LoteSeparacaoTest : public PlantaTeste
{
protected:
    // Adds twelve unused pre-labels, 1000000101 to 1000000112, for the same product and order. A
    // pre-label gives one box, so each further box of a test needs another.
    LoteSeparacaoTest()
    {
        for (int i = 1; i <= 12; ++i)
            exec(QStringLiteral("insert into zarvo_pcp.pre_etiqueta (id_pre_etiqueta, id_linha_producao, "
                                "sequencial_produto, id_tabela_pcp, amostra) values (%1, 20, 1003, 501, 'N')")
                     .arg(preEtiqueta(i)));
    }

    static QString preEtiqueta(int i) { return QString::number(1000000100 + i); }

    // The result says whether the box was recorded, and dados.vERRO() why not. dados is shared
    // between calls, so the error has to be read before the next one.
    PipelineGravacao::Resultado caixa(int i, const char *gramas = "20800")
    {
        return processa(
            pipeline, dados,
            leitura(QStringLiteral("100201"), preEtiqueta(i), QStringLiteral("01"), QString::fromLatin1(gramas)));
    }

    QVariantMap preEtiquetaGravada(int i)
    {
        return linha(QStringLiteral("select * from zarvo_pcp.pre_etiqueta where id_pre_etiqueta = ") + preEtiqueta(i));
    }

    // Lots with no sample rules: the lot arithmetic alone.
    void semAmostras(const char *limite)
    {
        // Turning utiliza_coleta_lote off removes the sampling, while the maximum still limits the
        // lot: 50 leaves room for two boxes of 20 kg.
        exec(QStringLiteral("update zarvo_pec.destino_abate set utiliza_coleta_lote = 0, qtde_maxima_kg_lote = %1 "
                            "where id_destino_abate = 2")
                 .arg(QString::fromLatin1(limite)));
    }

    // Declared before pipeline because members are initialised in order and pipeline is handed
    // this log; the tests read from it what the pipeline recorded.
    LogProducaoAutomatica logProducao;
    // The 7 is the seed of the random draw, which makes the sample positions repeatable from run
    // to run.
    PipelineGravacao pipeline{contexto(20), logProducao, {}, {}, 7};
    Leituras dados;
};

TEST_F(LoteSeparacaoTest, BoxesFillALotUntilTheNextOneOpens)
{
    semAmostras("50");
    // Another product's lot of the same day holds number 7.
    exec("insert into zarvo_pcp.lote_separacao (id_lote_separacao, codigo_empresa, data_lote, sequencial_produto, "
         "sequencia_lote, peso_limite_lote, peso_produzido, total_amostras, situacao) "
         "values (900, 1, trunc(sysdate), 1001, 7, 500, 0, 0, 'A')");

    // The first lot's weight goes to 20, then 40; another 20 would make 60 against the limit of
    // 50, so the third box opens lot 9.
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(caixa(i).gravada) << i << dados.vERRO().toStdString();

    const QVariantMap primeiro = linha("select * from zarvo_pcp.lote_separacao where sequencial_produto = 1003 "
                                       "and sequencia_lote = 8");
    const QVariantMap segundo = linha("select * from zarvo_pcp.lote_separacao where sequencial_produto = 1003 "
                                      "and sequencia_lote = 9");
    ASSERT_FALSE(primeiro.isEmpty()) << "numbered after the day's highest lot of any product";
    ASSERT_FALSE(segundo.isEmpty());
    EXPECT_DOUBLE_EQ(numero(primeiro, "PESO_PRODUZIDO"), 40);
    EXPECT_EQ(texto(primeiro, "SITUACAO"), QStringLiteral("F")) << "an average box no longer fits after the second";
    EXPECT_DOUBLE_EQ(numero(primeiro, "PESO_LIMITE_LOTE"), 50);
    EXPECT_DOUBLE_EQ(numero(segundo, "PESO_PRODUZIDO"), 20);
    EXPECT_EQ(texto(segundo, "SITUACAO"), QStringLiteral("A"));

    const double lotes[] = {numero(primeiro, "ID_LOTE_SEPARACAO"), numero(primeiro, "ID_LOTE_SEPARACAO"),
                            numero(segundo, "ID_LOTE_SEPARACAO")};
    // Positions count within a lot, so the third box starts again at 1.
    const int sequencias[] = {1, 2, 1};
    for (int i = 1; i <= 3; ++i) {
        const QVariantMap pe = preEtiquetaGravada(i);
        EXPECT_EQ(numero(pe, "ID_LOTE_SEPARACAO"), lotes[i - 1]) << i;
        EXPECT_EQ(numero(pe, "SEQUENCIA_ETIQUETA"), sequencias[i - 1]) << i;
        EXPECT_DOUBLE_EQ(numero(pe, "PESO_LIQUIDO"), 20) << i;
        EXPECT_DOUBLE_EQ(numero(pe, "TARA"), 0.8) << i;
        EXPECT_EQ(numero(pe, "ID_TABELA_PCP"), 501) << i;
        EXPECT_EQ(texto(pe, "AMOSTRA"), QStringLiteral("N")) << i;
    }
}

TEST_F(LoteSeparacaoTest, TheFirstBoxIsASampleKeptOnThePreLabelUntilCollected)
{
    // The demo's destination: first, last and one random box per 500 kg lot.
    const PipelineGravacao::Resultado r = caixa(1);
    // A sample is not a recorded box: the box table keeps the one row it had, yet the pre-label
    // gets its position and sample mark.
    EXPECT_FALSE(r.gravada);
    EXPECT_EQ(dados.vERRO(), ERROR_0020);
    ASSERT_GT(logProducao.rejeicaoGravada(), 0) << "the sample's row goes with the pre-label's update";
    const QVariantMap log =
        linha(QStringLiteral("select * from zarvo_pcp.producao_automatica where id_producao_automatica = %1")
                  .arg(logProducao.rejeicaoGravada()));
    EXPECT_EQ(texto(log, "MENSAGEM_ERRO"), ERROR_0020);
    EXPECT_TRUE(nulo(log, "ID_LOTE_ENTRADA"));
    EXPECT_EQ(conta("zarvo_pcp.lote_entrada"), 1);

    const QVariantMap pe = preEtiquetaGravada(1);
    EXPECT_EQ(texto(pe, "AMOSTRA"), QStringLiteral("S"));
    EXPECT_EQ(numero(pe, "AMOSTRA_AUTOMATICA"), 1);
    EXPECT_EQ(texto(pe, "USER_SEPARACAO_AMOSTRA"), UsuarioBanco());
    EXPECT_FALSE(nulo(pe, "DATA_SEPARACAO_AMOSTRA"));
    EXPECT_EQ(numero(pe, "SEQUENCIA_ETIQUETA"), 1);
    const QVariantMap lote = linha("select * from zarvo_pcp.lote_separacao");
    EXPECT_DOUBLE_EQ(numero(lote, "TOTAL_AMOSTRAS"), 3);
    EXPECT_DOUBLE_EQ(numero(lote, "PESO_LIMITE_LOTE"), 500);

    // 25 boxes fit the lot: its one random sample lies among boxes 2 to 26.
    ASSERT_EQ(pipeline.posicoesAmostra().size(), 1u);
    EXPECT_GE(pipeline.posicoesAmostra()[0], 2);
    EXPECT_LT(pipeline.posicoesAmostra()[0], 27);

    // The same pre-label again: already marked as a sample, it is refused with another error, and
    // the log keeps no new rejection for it.
    const PipelineGravacao::Resultado denovo = caixa(1);
    EXPECT_EQ(dados.vERRO(), ERROR_0018) << "not collected yet";
    EXPECT_EQ(logProducao.rejeicaoGravada(), 0);
    EXPECT_EQ(conta("zarvo_pcp.producao_automatica"), 2);
}

TEST_F(LoteSeparacaoTest, RandomSamplesAreSpreadOverTheLotAndNeverAdjacent)
{
    exec("update zarvo_pec.destino_abate set qtde_maxima_kg_lote = 100, qtde_caixa_coleta_lote = 2 "
         "where id_destino_abate = 2");
    exec("update zarvo_ven.produto set peso_liquido = 10 where sequencial_produto = 1003");
    for (quint32 semente : {1u, 2u, 3u, 4u, 5u, 6u}) {
        // The draw happens when a lot opens, so each seed needs a new lot. Deleting the old one
        // and clearing the pre-label's link and sample mark lets box 1 open it again.
        exec("delete from zarvo_pcp.lote_separacao");
        exec("update zarvo_pcp.pre_etiqueta set id_lote_separacao = null, amostra = 'N' where id_tabela_pcp = 501");
        PipelineGravacao p{contexto(20), logProducao, {}, {}, semente};
        processa(p, dados,
                 leitura(QStringLiteral("100201"), preEtiqueta(1), QStringLiteral("01"), QStringLiteral("20800")));
        // 10 boxes of 10 kg, 2 samples: a step of 5 after the first box.
        ASSERT_EQ(p.posicoesAmostra().size(), 2u);
        // With a step of 5 the first sample lies in 2 to 6 and the second 2 to 6 places after it,
        // so at least one box stands between them. With the first at 4, the second lies in 6 to
        // 10.
        const int a = p.posicoesAmostra()[0];
        const int b = p.posicoesAmostra()[1];
        EXPECT_GE(a, 2);
        EXPECT_LT(a, 7);
        EXPECT_GE(b, a + 2);
        EXPECT_LT(b, a + 7);
    }
}

TEST_F(LoteSeparacaoTest, NoRandomDrawWithoutACountOrAProductWeight)
{
    // With the first and last box no longer collected, the random draw is the one rule left that
    // could hold a box back.
    exec("update zarvo_pec.destino_abate set coleta_primeira_caixa_lote = 0, coleta_ultima_caixa_lote = 0 "
         "where id_destino_abate = 2");
    // At weight 0 the lot's limit cannot be turned into a number of boxes, so nothing is drawn,
    // and the box is recorded all the same.
    exec("update zarvo_ven.produto set peso_liquido = 0 where sequencial_produto = 1003");
    EXPECT_TRUE(caixa(1).gravada) << dados.vERRO().toStdString();
    EXPECT_TRUE(pipeline.posicoesAmostra().empty());
    exec("update zarvo_pec.destino_abate set qtde_caixa_coleta_lote = 0 where id_destino_abate = 2");
    exec("update zarvo_ven.produto set peso_liquido = 20 where sequencial_produto = 1003");
    // Closes the first lot and takes away its room; otherwise box 2 would join it and no new draw
    // would be tried.
    exec("update zarvo_pcp.lote_separacao set situacao = 'F', peso_limite_lote = 0");
    EXPECT_TRUE(caixa(2).gravada) << dados.vERRO().toStdString();
    EXPECT_EQ(conta("zarvo_pcp.lote_separacao"), 2);
}

TEST_F(LoteSeparacaoTest, WithoutRandomCollectionEveryOtherBoxWaitsForItsSample)
{
    exec("update zarvo_pec.destino_abate set coleta_primeira_caixa_lote = 0, coleta_ultima_caixa_lote = 0, "
         "coleta_aleatoria_caixa_lote = 0 where id_destino_abate = 2");
    const PipelineGravacao::Resultado r = caixa(1);
    EXPECT_EQ(dados.vERRO(), ERROR_0018);
    EXPECT_GT(logProducao.rejeicaoGravada(), 0);
    EXPECT_EQ(texto(preEtiquetaGravada(1), "AMOSTRA"), QStringLiteral("N"));
    // The lot is assigned even though the box is refused, so the pre-label already belongs to a
    // lot when it is read again.
    EXPECT_FALSE(nulo(preEtiquetaGravada(1), "ID_LOTE_SEPARACAO"));
}

TEST_F(LoteSeparacaoTest, AnOrderControlledLotStopsAtTheOrdersQuantity)
{
    semAmostras("500");
    exec("update zarvo_pec.destino_abate set controle_lote_por_op = 1 where id_destino_abate = 2");
    // The order asks for less than the destination's 500 kg, so its 30 becomes the lot's limit.
    // The first box brings 20; the second would make 40 and is refused.
    exec("update zarvo_pcp.item_tabela_pcp set quantidade_produzir = 30 where id_item_tabela_pcp = 5101");
    ASSERT_TRUE(caixa(1).gravada) << dados.vERRO().toStdString();
    EXPECT_DOUBLE_EQ(numeroDe("select peso_limite_lote from zarvo_pcp.lote_separacao", "PESO_LIMITE_LOTE"), 30);
    EXPECT_FALSE(caixa(2).gravada);
    EXPECT_EQ(dados.vERRO(), ERROR_0021);
    EXPECT_TRUE(nulo(preEtiquetaGravada(2), "ID_LOTE_SEPARACAO")) << "the lot is not touched";
    EXPECT_DOUBLE_EQ(numeroDe("select peso_produzido from zarvo_pcp.lote_separacao", "PESO_PRODUZIDO"), 20);
}

TEST_F(LoteSeparacaoTest, AnotherOrderOfTheDestinationThatLacksWeightComesFirst)
{
    semAmostras("500");
    exec("update zarvo_pec.destino_abate set controle_lote_por_op = 1 where id_destino_abate = 2");
    exec("insert into zarvo_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, descricao, situacao, operacao, prioridade, "
         "data_programacao, id_destino_abate) values (504, 1, 'EXPORTACAO - LOTE ABERTO', 'A', 'P', 1, trunc(sysdate), "
         "2)");
    exec("insert into zarvo_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, "
         "id_linha_producao, situacao, quantidade_produzir) values (5401, 504, 1003, 20, 'A', 500)");
    exec("insert into zarvo_pcp.lote_separacao (id_lote_separacao, codigo_empresa, data_lote, sequencial_produto, "
         "sequencia_lote, peso_limite_lote, peso_produzido, total_amostras, situacao) "
         "values (900, 1, trunc(sysdate), 1003, 1, 500, 20, 0, 'A')");
    // Ties order 504 to lot 900: the lot row inserted above names no order, so the link runs
    // through a pre-label that carries both ids.
    exec("insert into zarvo_pcp.pre_etiqueta (id_pre_etiqueta, id_linha_producao, sequencial_produto, id_tabela_pcp, "
         "amostra, id_lote_separacao, peso_liquido, sequencia_etiqueta, data_criacao) "
         "values (1000000200, 20, 1003, 504, 'N', 900, 20, 1, sysdate)");
    EXPECT_FALSE(caixa(1).gravada);
    // The 500 kg to produce less the 20 already in lot 900 leave the 480,00 of the message.
    EXPECT_EQ(dados.vERRO(), QStringLiteral("ERROR_0022: Operação não permitida! A O.P ( 504 ), falta pesar 480,00 Kg, "
                                            "é necessário concluir a mesma!"));
    EXPECT_TRUE(nulo(preEtiquetaGravada(1), "ID_LOTE_SEPARACAO"));
}

TEST_F(LoteSeparacaoTest, ALotWithNothingToDrawRecordsItsBoxesWithoutRandomSamples)
{
    // No random count or no product weight leaves nothing to spread a draw
    // over: each box that opens a lot, and the next one in it, is recorded
    // as no sample, and the reading goes on (no exception).
    exec("update zarvo_pec.destino_abate set coleta_primeira_caixa_lote = 0, coleta_ultima_caixa_lote = 0, "
         "coleta_aleatoria_caixa_lote = 1, qtde_maxima_kg_lote = 100 where id_destino_abate = 2");
    const struct
    {
        const char *caso;
        int quantas;
        const char *liquido;
    } casos[] = {{"no random count", 0, "10"}, {"no product weight", 2, "0"}, {"neither", 0, "0"}};
    // Runs on across the cases, two boxes in each, so boxes 1 to 6 are used and no pre-label comes
    // up twice.
    int i = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // Closes the lots of the case before, so that the next box has to open a new one; in the
        // first case there is no lot yet and nothing changes.
        exec("update zarvo_pcp.lote_separacao set situacao = 'F', peso_limite_lote = 0");
        exec(QStringLiteral("update zarvo_pec.destino_abate set qtde_caixa_coleta_lote = %1 where id_destino_abate = 2")
                 .arg(c.quantas));
        exec(QStringLiteral("update zarvo_ven.produto set peso_liquido = %1 where sequencial_produto = 1003")
                 .arg(QLatin1String(c.liquido)));
        const double lotes = conta("zarvo_pcp.lote_separacao");
        for (int emLote = 1; emLote <= 2; ++emLote) {
            ++i;
            const PipelineGravacao::Resultado r = caixa(i);
            ASSERT_TRUE(r.gravada) << dados.vERRO().toStdString();
            EXPECT_TRUE(pipeline.posicoesAmostra().empty());
            const QVariantMap pe = preEtiquetaGravada(i);
            EXPECT_EQ(texto(pe, "AMOSTRA"), QStringLiteral("N"));
            EXPECT_EQ(numero(pe, "SEQUENCIA_ETIQUETA"), emLote);
            // One row with this message is expected for each box, the second included, although it
            // opened no lot.
            EXPECT_EQ(conta(QStringLiteral("zarvo_pcp.producao_automatica where mensagem_erro = '%1' and "
                                           "id_pre_etiqueta = %2")
                                .arg(MENSAGEM_LOTE_GERADO, preEtiqueta(i))),
                      1);
        }
        EXPECT_EQ(conta("zarvo_pcp.lote_separacao"), lotes + 1) << "one new lot for both boxes";
    }
}

} // namespace

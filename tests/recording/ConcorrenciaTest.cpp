/*
 * Drives the recording pipeline from several threads at once, and then breaks it halfway through a
 * record, checking after each run what the database holds. The two concurrent tests hand jobs to
 * emParalelo; every job builds its own log, pipeline and readings and shares just the line context
 * and atomic counters. Results are judged after the join, from those counters and from the tables.
 * The last test runs on one thread and compares the tables with their state before the failure.
 */
#include "PlantaTeste.h"

#include <atomic>
#include <latch>
#include <thread>

using namespace ValoresLinha;

namespace {

class ConcorrenciaTest : public PlantaTeste
{
protected:
    // Runs each job on its own thread (its own connection and pipeline),
    // all released at once.
    static void emParalelo(const std::vector<std::function<void()>> &trabalhos)
    {
        // The count equals the number of jobs, so the last thread to arrive releases the rest; a
        // larger count would leave them waiting for ever.
        std::latch largada(std::ptrdiff_t(trabalhos.size()));
        std::vector<std::thread> threads;
        for (const auto &trabalho : trabalhos) {
            // The job is copied into the thread, while the latch is taken by reference and must
            // outlive it, which the joins below see to.
            threads.emplace_back([&largada, trabalho] {
                largada.arrive_and_wait();
                trabalho();
            });
        }
        for (std::thread &t : threads)
            t.join();
    }
};

TEST_F(ConcorrenciaTest, ThePreLabelReadOnTwoLinesAtOnceGivesOneBox)
{
    const QString lido =
        leitura(QStringLiteral("100101"), QStringLiteral("1000000002"), QStringLiteral("12"), QStringLiteral("20760"));
    const ContextoLinha c = contexto(10);
    std::atomic<int> gravadas = 0;
    std::atomic<int> consumidas = 0;
    std::atomic<int> falhas = 0;
    const auto linha = [&] {
        // An exception leaving a std::thread's function ends the whole process, so the job catches
        // it and reports it as a test failure.
        try {
            LogProducaoAutomatica log;
            PipelineGravacao pipeline{c, log, {}};
            Leituras dados;
            // A reading refused for another reason than ERROR_0005 enters no counter, so the
            // numbers expected below would no longer add up to the three jobs.
            if (processa(pipeline, dados, lido).gravada)
                ++gravadas;
            else if (dados.vERRO() == ERROR_0005)
                ++consumidas;
        } catch (const std::exception &e) {
            ADD_FAILURE() << e.what();
            ++falhas;
        }
    };
    emParalelo({linha, linha, linha});
    EXPECT_EQ(falhas, 0);
    EXPECT_EQ(gravadas, 1);
    EXPECT_EQ(consumidas, 2);
    EXPECT_EQ(conta("zarvo_pcp.lote_entrada"), 2);
    EXPECT_EQ(conta("zarvo_pcp.producao_automatica where id_pre_etiqueta = 1000000002"), 1);
}

TEST_F(ConcorrenciaTest, TwoLinesFillingOneLotLoseNoWeightNorPosition)
{
    exec("update zarvo_pec.destino_abate set utiliza_coleta_lote = 0 where id_destino_abate = 2");
    const int porLinha = 5;
    for (int i = 0; i < 2 * porLinha; ++i)
        exec(QStringLiteral("insert into zarvo_pcp.pre_etiqueta (id_pre_etiqueta, id_linha_producao, "
                            "sequencial_produto, id_tabela_pcp, amostra) values (%1, 20, 1003, 501, 'N')")
                 .arg(1000000300 + i));
    const ContextoLinha c = contexto(20);
    std::atomic<int> gravadas = 0;
    const auto linha = [&](int primeira) {
        // primeira is a parameter that is gone once linha returns, so the inner lambda copies it;
        // the other captures are locals of the test and live until the join.
        return [&, primeira] {
            try {
                LogProducaoAutomatica log;
                PipelineGravacao pipeline{c, log, {}};
                Leituras dados;
                for (int i = primeira; i < primeira + porLinha; ++i) {
                    if (processa(pipeline, dados,
                                 leitura(QStringLiteral("100201"), QString::number(1000000300 + i),
                                         QStringLiteral("01"), QStringLiteral("20800")))
                            .gravada)
                        ++gravadas;
                    else
                        ADD_FAILURE() << dados.vERRO().toStdString();
                }
            } catch (const std::exception &e) {
                ADD_FAILURE() << e.what();
            }
        };
    };
    // The first job takes pre-labels 1000000300 to 1000000304 and the second 1000000305 to
    // 1000000309, so they compete for the lot and not for a pre-label.
    emParalelo({linha(0), linha(porLinha)});
    EXPECT_EQ(gravadas, 2 * porLinha);
    EXPECT_EQ(conta("zarvo_pcp.lote_separacao"), 1);
    // Ten boxes of 20 kg net make 200; one update lost between the lines would leave 180.
    EXPECT_DOUBLE_EQ(numeroDe("select peso_produzido from zarvo_pcp.lote_separacao", "PESO_PRODUZIDO"),
                     20.0 * 2 * porLinha);
    // Ten distinct positions with 10 as the highest mean 1 to 10 without a repeat or a gap.
    EXPECT_EQ(numeroDe("select count(distinct sequencia_etiqueta) n from zarvo_pcp.pre_etiqueta "
                       "where id_lote_separacao is not null",
                       "N"),
              2 * porLinha);
    EXPECT_EQ(numeroDe("select max(sequencia_etiqueta) n from zarvo_pcp.pre_etiqueta", "N"), 2 * porLinha);
}

TEST_F(ConcorrenciaTest, AFailureMidRecordLeavesNothingHalfWritten)
{
    // The box, its lot and its pre-label are written; then the log row's
    // sequence is gone.
    exec("update zarvo_pec.destino_abate set utiliza_coleta_lote = 0 where id_destino_abate = 2");
    // On SQLite a sequence is a row of ora_sequence, so deleting that row takes the place of the
    // drop.
    if (TestDatabase::backend() == platform::Dialect::Backend::Sqlite)
        exec("delete from ora_sequence where name = 'zarvo_pcp.sq_producao_automatica'");
    else
        exec("drop sequence zarvo_pcp.sq_producao_automatica");
    const QVariantMap antes = linha("select * from zarvo_pcp.pre_etiqueta where id_pre_etiqueta = 1000000005");

    LogProducaoAutomatica log;
    PipelineGravacao pipeline{contexto(20), log, {}};
    Leituras dados;
    EXPECT_ANY_THROW(processa(pipeline, dados,
                              leitura(QStringLiteral("100201"), QStringLiteral("1000000005"), QStringLiteral("01"),
                                      QStringLiteral("20800"))));
    EXPECT_EQ(dados.vIdLoteEntrada(), 0) << "the 9999 row must not name a box that does not exist";
    EXPECT_EQ(conta("zarvo_pcp.lote_entrada"), 1);
    EXPECT_EQ(conta("zarvo_pcp.lote_separacao"), 0);
    EXPECT_EQ(linha("select * from zarvo_pcp.pre_etiqueta where id_pre_etiqueta = 1000000005"), antes);
    EXPECT_EQ(conta("zarvo.clausula_in"), 0);
    // A transaction left open here would carry over into the next use of this connection.
    EXPECT_FALSE(platform::Database::byName(QStringLiteral("Data_Base")).inTransaction());
}

} // namespace

/*
 * Writes rows to zarvo_pcp.producao_automatica through LogProducaoAutomatica and reads them back
 * on separate queries to check what each column holds. Most tests fill a RegistroLeitura with the
 * fixture's helper, set the fields that matter, call one of the writers and look up the row by the
 * id it returns. The log object keeps state between calls, namely the reused insert and the id of
 * the current reading's rejection, so several tests write more than one row to see what carries
 * over. The last tests check the insert statement itself and compare each writer's row with one
 * stored by a reference insert.
 */
#include "InsercaoReferencia.h"
#include "QtPrinters.h"
#include "TestDatabase.h"

#include "errors/CatalogoErros.h"
#include "errors/LogProducaoAutomatica.h"
#include "platform/db/Query.h"
#include "session/CommonRoutines.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>

using platform::Query;

namespace {

// A column of a log row; nullopt for Null.
using Numero = std::optional<double>;

class LogProducaoAutomaticaTest : public ::testing::Test
{
protected:
    // The row as stored, read on a query of its own.
    Query linha(double id)
    {
        // EXPECT is used because the function returns a value, and gtest's ASSERT macros only work
        // in functions returning void. A missing row is therefore reported with its id, and the
        // test goes on with an empty query.
        Query q;
        q.setSql(QStringLiteral("select * from zarvo_pcp.producao_automatica where id_producao_automatica = :id"));
        q.paramByName(QStringLiteral("id")).setAsFloat(id);
        q.open();
        EXPECT_EQ(q.recordCount(), 1) << "row " << id;
        return q;
    }

    // Null and zero must stay apart here: an all-zero pre-label is stored as 0, while one that
    // does not exist is stored as Null. Reading the field as a plain number could blur the two, so
    // Null becomes nullopt.
    static Numero numero(const Query &q, const char *coluna)
    {
        const platform::Field f = q.fieldByName(QLatin1String(coluna));
        return f.isNull() ? Numero() : Numero(f.asFloat());
    }

    // A Null and an empty text compare equal as QString, so this cannot tell them apart. Tests
    // that need a Null ask the field's isNull instead.
    static QString texto(const Query &q, const char *coluna) { return q.fieldByName(QLatin1String(coluna)).asString(); }

    // The rows of the log.
    static qint64 contagem()
    {
        // Counts the whole table, the demo's seeded row included, so tests take the count before
        // they write and compare differences, never absolute numbers.
        Query q;
        q.setSql(QStringLiteral("select count(*) n from zarvo_pcp.producao_automatica"));
        q.open();
        return q.field(0).asInteger();
    }

    // Builds a reading whose returned text agrees with its pre-label. Only the last nine digits go
    // into the text: 1000000002 gives 0001001011, then 000000002, then R1012%20760g. Box, date,
    // order and error stay unset, so a test sets just those its row should carry.
    static RegistroLeitura leitura(const QString &preEtiqueta)
    {
        RegistroLeitura r;
        r.FRetorno = QStringLiteral("0001001011") + preEtiqueta.right(9) + QStringLiteral("R1012%20760g");
        r.FNumeroCaixa = preEtiqueta;
        r.vLinhaProducao = 10;
        r.linhaSelecionada = QStringLiteral("10");
        return r;
    }

    // The label job's row of a box, every column set.
    static RegistroSaidaProducao saidaProducao()
    {
        // The values are chosen to be recognised in the stored row: 3 pieces and a weight of 19.5
        // come back inside STRING_PLC as 03 and 19500g, and box 7 is what the test's query selects
        // by.
        RegistroSaidaProducao saida;
        saida.idLinhaProducao = 10;
        saida.PreEtiquetaID = 1000000002;
        saida.idLoteEntrada = 7;
        saida.dataProducao = QDateTime(QDate(2025, 1, 6), QTime(8, 30));
        saida.PreEtiquetasLeitura = QStringLiteral("0001001011000000002R10");
        saida.PreEtiquetaQtdePecas = 3;
        saida.pesoLiquido = 19.5;
        saida.idTabelaPcp = 500;
        return saida;
    }

    // Declared before the log because members are built in order and destroyed in reverse: the
    // database is there before the log is constructed and until after it is destroyed.
    TestDatabase test{true};
    LogProducaoAutomatica log;
};

TEST_F(LogProducaoAutomaticaTest, SuccessRowRecordsTheBoxAndTheServersStamp)
{
    // The date is given without a time and the order as text. They must read back as midnight of
    // that day and as the number 500.
    RegistroLeitura r = leitura(QStringLiteral("1000000002"));
    r.vIdLoteEntrada = 2;
    r.data_producao = QDate(2025, 1, 6);
    r.numero_op = QStringLiteral("500");

    const double id = log.GravaSucesso(r);
    // The exact id holds only while nothing else has drawn from the sequence since the seeded row,
    // so no other write may come before this one in the test.
    EXPECT_EQ(id, 2) << "the demo's seeded row took 1";
    const Query q = linha(id);
    EXPECT_EQ(numero(q, "ID_LINHA_PRODUCAO"), Numero(10));
    EXPECT_EQ(numero(q, "ID_PRE_ETIQUETA"), Numero(1000000002));
    EXPECT_EQ(numero(q, "ID_LOTE_ENTRADA"), Numero(2));
    EXPECT_EQ(q.fieldByName(QStringLiteral("DATA_PRODUCAO")).asDateTime(), QDateTime(QDate(2025, 1, 6), QTime(0, 0)));
    EXPECT_EQ(texto(q, "STRING_PLC"), r.FRetorno);
    EXPECT_EQ(texto(q, "MENSAGEM_ERRO"), QStringLiteral("Gerado Lote Entrada"));
    EXPECT_EQ(numero(q, "ID_TABELA_PCP"), Numero(500));
    EXPECT_EQ(numero(q, "ORIGEM_AUTOMATICA"), Numero(1));
    EXPECT_EQ(texto(q, "USUARIO_CRIACAO"), UsuarioBanco());
    // The row's stamp and DataHoraServidor are taken at two different moments, so they are
    // compared within five seconds. The absolute value accepts a difference either way.
    EXPECT_LE(qAbs(q.fieldByName(QStringLiteral("DATA_CRIACAO")).asDateTime().secsTo(DataHoraServidor())), 5);

    EXPECT_EQ(log.GravaSucesso(leitura(QStringLiteral("1000000003"))), id + 1) << "a fresh id for every row";
}

TEST_F(LogProducaoAutomaticaTest, RejectionRowReferencesOnlyWhatIsKnown)
{
    const struct
    {
        const char *caso;
        QString vERRO;
        QString preEtiqueta;
        qint32 linhaLeitura;
        QVariant dataProducao;
        QString op;
        // The code in vERRO decides this column as much as the pre-label does. With ERROR_0004 the
        // number 1000000099 is left Null although it would convert, and with ERROR_0001 the ten
        // zeros are stored as 0.
        Numero preEtiquetaGravada;
        Numero linhaGravada;
    } casos[] = {
        // Every column set first, so that a value left on the reused insert would show below.
        {"after the date is known", ERROR_0008, QStringLiteral("1000000002"), 10, QDate(2025, 1, 7),
         QStringLiteral("500"), 1000000002, 10},
        {"before the date is known", ERROR_0006, QStringLiteral("1000000002"), 10, {}, {}, 1000000002, 10},
        {"a pre-label that does not exist", ERROR_0004, QStringLiteral("1000000099"), 10, {}, {}, {}, 10},
        {"an all-zero pre-label", ERROR_0001, QStringLiteral("0000000000"), 10, {}, {}, 0, 10},
        {"no reading at all, on the chosen line", ERROR_0024, QString(), 0, {}, {}, {}, 20},
    };
    for (const auto &c : casos) {
        RegistroLeitura r = leitura(c.preEtiqueta);
        r.vERRO = c.vERRO;
        r.vLinhaProducao = c.linhaLeitura;
        r.linhaSelecionada = QStringLiteral("20");
        r.data_producao = c.dataProducao;
        r.numero_op = c.op;
        const Query q = linha(log.GravaRejeicao(r));
        EXPECT_EQ(texto(q, "MENSAGEM_ERRO"), c.vERRO) << c.caso;
        EXPECT_EQ(texto(q, "STRING_PLC"), r.FRetorno) << c.caso;
        EXPECT_EQ(numero(q, "ID_PRE_ETIQUETA"), c.preEtiquetaGravada) << c.caso;
        EXPECT_EQ(numero(q, "ID_LINHA_PRODUCAO"), c.linhaGravada) << c.caso;
        EXPECT_EQ(numero(q, "ID_TABELA_PCP"), c.op.isEmpty() ? Numero() : Numero(c.op.toDouble())) << c.caso;
        // Null because these readings have no box, not because rejections leave it out: after a
        // failed label the rejection row carries box 5.
        EXPECT_EQ(numero(q, "ID_LOTE_ENTRADA"), Numero()) << c.caso;
        // The column is Null when the date was not known yet. Otherwise it is the start of that
        // day, so 2025-01-07 reads back as 2025-01-07 00:00.
        if (c.dataProducao.isValid())
            EXPECT_EQ(q.fieldByName(QStringLiteral("DATA_PRODUCAO")).asDateTime(), c.dataProducao.toDate().startOfDay())
                << c.caso;
        else
            EXPECT_TRUE(q.fieldByName(QStringLiteral("DATA_PRODUCAO")).isNull()) << c.caso;
    }
}

// The pre-label is converted to a number before the insert runs, so a letter in it raises and the
// table keeps its count. Callers of GravaRejeicao and GravaExcecao must expect this exception,
// even while they are logging another one.
TEST_F(LogProducaoAutomaticaTest, PreLabelThatIsNotANumberRaisesWithoutARow)
{
    const qint64 antes = contagem();
    RegistroLeitura r = leitura(QStringLiteral("10000A0002"));
    r.vERRO = ERROR_0006;
    EXPECT_THROW(log.GravaRejeicao(r), std::runtime_error);
    r.vERRO = ERROR_9999;
    EXPECT_THROW(log.GravaExcecao(r, QStringLiteral("boom")), std::runtime_error);
    EXPECT_EQ(contagem(), antes);

    // The same unreadable pre-label goes through once the error is ERROR_0004, since the column is
    // then Null and no conversion is tried.
    r.vERRO = ERROR_0004;
    EXPECT_NO_THROW(log.GravaRejeicao(r)) << "a pre-label that does not exist is never converted";
}

TEST_F(LogProducaoAutomaticaTest, ExceptionRowAppendsTheExceptionAndKeepsTheDrawnBox)
{
    RegistroLeitura r = leitura(QStringLiteral("1000000004"));
    r.vERRO = ERROR_9999;
    // The box id was drawn before the failure, so the row must name it even though the exception
    // speaks of the box's own insert failing.
    r.vIdLoteEntrada = 7;
    r.data_producao = QDateTime(QDate(2025, 1, 8), QTime(0, 0));
    r.numero_op = QStringLiteral("500");
    const QString excecao = QStringLiteral("ORA-00001: unique constraint (ZARVO_PCP.PK_LOTE_ENTRADA) violated");

    const Query q = linha(log.GravaExcecao(r, excecao));
    EXPECT_EQ(texto(q, "MENSAGEM_ERRO"), ERROR_9999 + QStringLiteral("-") + excecao);
    // The code must still be readable from the stored message after the exception's text is
    // appended to it.
    EXPECT_EQ(CodigoDoErro(texto(q, "MENSAGEM_ERRO")), 9999);
    EXPECT_EQ(numero(q, "ID_LINHA_PRODUCAO"), Numero(10));
    EXPECT_EQ(numero(q, "ID_PRE_ETIQUETA"), Numero(1000000004));
    EXPECT_EQ(numero(q, "ID_LOTE_ENTRADA"), Numero(7));
    EXPECT_EQ(q.fieldByName(QStringLiteral("DATA_PRODUCAO")).asDateTime(), QDateTime(QDate(2025, 1, 8), QTime(0, 0)));
    // The reading does have order 500. GravaExcecao leaves the column Null all the same, unlike
    // GravaSucesso and GravaRejeicao.
    EXPECT_EQ(numero(q, "ID_TABELA_PCP"), Numero()) << "the exception row names no order";
}

// Follows a box that was recorded but whose label failed: the success row first, then the label
// failure, then the reading's rejection. Each call draws a higher id, so ordering by id gives the
// order of the calls.
TEST_F(LogProducaoAutomaticaTest, FailedLabelLeavesThreeRowsInOrder)
{
    RegistroLeitura r = leitura(QStringLiteral("1000000003"));
    r.vIdLoteEntrada = 5;
    r.data_producao = QDate(2025, 1, 6);
    r.numero_op = QStringLiteral("500");
    const double sucesso = log.GravaSucesso(r);
    // Set only after the success row, and both later rows take their message from it.
    r.vERRO = ERROR_9992;
    log.GravaFalhaEtiqueta(r);
    log.GravaRejeicao(r);

    Query q;
    q.setSql(QStringLiteral("select mensagem_erro, id_lote_entrada, id_pre_etiqueta, id_tabela_pcp"
                            " from zarvo_pcp.producao_automatica where id_producao_automatica >= :id"
                            " order by id_producao_automatica"));
    // Starting at the success row's id leaves out the seeded row, so exactly the three rows of
    // this test are read.
    q.paramByName(QStringLiteral("id")).setAsFloat(sucesso);
    q.open();
    // ASSERT stops the test here, as the loop below steps through three rows and would otherwise
    // read past the end.
    ASSERT_EQ(q.recordCount(), 3);
    const QString mensagens[] = {QStringLiteral("Gerado Lote Entrada"), ERROR_9992, ERROR_9992};
    const Numero ordens[] = {500, {}, 500}; // the label failure row names no order
    for (int i = 0; i < 3; ++i, q.next()) {
        EXPECT_EQ(texto(q, "MENSAGEM_ERRO"), mensagens[i]) << i;
        EXPECT_EQ(numero(q, "ID_LOTE_ENTRADA"), Numero(5)) << i;
        EXPECT_EQ(numero(q, "ID_PRE_ETIQUETA"), Numero(1000000003)) << i;
        EXPECT_EQ(numero(q, "ID_TABELA_PCP"), ordens[i]) << i;
    }
}

TEST_F(LogProducaoAutomaticaTest, StartUpRowsNameOnlyTheLineAndTheMessage)
{
    const struct
    {
        // The message is handed over directly, as no reading exists yet at start-up.
        QString mensagem;
        // The line may come as text or as a number, and both are stored as a number: the text 10
        // becomes 10. A line of 0 is stored as 0, neither as Null nor replaced by a chosen line.
        QVariant linha;
        Numero linhaGravada;
    } casos[] = {
        {ERROR_9994, QStringLiteral("10"), 10},
        {ERROR_9993, QStringLiteral("20"), 20},
        {ERROR_9996, qint32(0), 0},
    };
    // A full row first: nothing of it may reach the start-up rows.
    RegistroLeitura r = leitura(QStringLiteral("1000000002"));
    r.vIdLoteEntrada = 3;
    r.data_producao = QDate(2025, 1, 6);
    r.numero_op = QStringLiteral("500");
    log.GravaSucesso(r);
    for (const auto &c : casos) {
        const Query q = linha(log.GravaFalhaInicio(c.mensagem, c.linha));
        EXPECT_EQ(texto(q, "MENSAGEM_ERRO"), c.mensagem);
        EXPECT_EQ(numero(q, "ID_LINHA_PRODUCAO"), c.linhaGravada);
        for (const char *coluna :
             {"ID_PRE_ETIQUETA", "ID_LOTE_ENTRADA", "DATA_PRODUCAO", "STRING_PLC", "ID_TABELA_PCP"})
            EXPECT_TRUE(q.fieldByName(QLatin1String(coluna)).isNull()) << coluna << " " << c.mensagem.toStdString();
        EXPECT_EQ(texto(q, "USUARIO_CRIACAO"), UsuarioBanco());
        EXPECT_FALSE(q.fieldByName(QStringLiteral("DATA_CRIACAO")).isNull());
    }
}

// A sample's rejection row is written with its pre-label's update, inside
// the pipeline; the reading thread's rejection row at the end of the same
// reading must be that row, not a second one, and the next reading's its own.
TEST_F(LogProducaoAutomaticaTest, AReadingHasOneRejectionRow)
{
    // NovaLeitura sets rejeicaoGravada back to 0 and GravaRejeicao puts its row's id there.
    // GravaRejeicaoDaLeitura returns that id if there is one and writes a row only when it is 0.
    // Without the NovaLeitura call between readings, the second reading would get the first one's
    // row.
    const qint64 antes = contagem();
    RegistroLeitura r = leitura(QStringLiteral("1000000002"));
    r.vERRO = ERROR_0020;
    log.NovaLeitura();
    EXPECT_EQ(log.rejeicaoGravada(), 0);
    const double amostra = log.GravaRejeicao(r);
    EXPECT_EQ(log.rejeicaoGravada(), amostra);
    // The same id comes back and the count grows by one only, so the second call inserted nothing.
    EXPECT_EQ(log.GravaRejeicaoDaLeitura(r), amostra);
    EXPECT_EQ(contagem(), antes + 1);

    log.NovaLeitura();
    r.vERRO = ERROR_0018;
    const double seguinte = log.GravaRejeicaoDaLeitura(r);
    EXPECT_GT(seguinte, amostra);
    EXPECT_EQ(texto(linha(seguinte), "MENSAGEM_ERRO"), ERROR_0018);
    EXPECT_EQ(contagem(), antes + 2);

    // Rows of other kinds are not the reading's rejection.
    log.NovaLeitura();
    // A label failure row leaves rejeicaoGravada at 0, so the reading still gets its rejection row
    // afterwards.
    r.vERRO = ERROR_9992;
    r.vIdLoteEntrada = 2;
    log.GravaFalhaEtiqueta(r);
    EXPECT_EQ(log.rejeicaoGravada(), 0);
    EXPECT_NE(log.GravaRejeicaoDaLeitura(r), 0);
    // Two rejections from the first two readings, then the label failure and the rejection of the
    // third: four rows in all.
    EXPECT_EQ(contagem(), antes + 4);
}

// The label job's row of a box it recorded for a pre-label: origem_automatica
// 0, the text columns as they fit.
TEST_F(LogProducaoAutomaticaTest, TheLabelJobsRowNamesItsPreLabelsPiecesAndWeight)
{
    RegistroSaidaProducao saida = saidaProducao();
    log.GravaSaidaProducao(saida);
    // 250 characters already overfill the column's 200, so the pieces and weight that would follow
    // are cut off and only 200 ones are stored. The date and the order are emptied too, and must
    // become Null rather than keep the first row's values on the same log object.
    saida.PreEtiquetasLeitura = QString(250, QLatin1Char('1'));
    saida.dataProducao = {};
    saida.idTabelaPcp = QVariant();
    log.GravaSaidaProducao(saida);

    Query q;
    // Both rows are found by box 7, which saidaProducao sets and the second write keeps. Ordering
    // by id puts the full row first.
    q.setSql(QStringLiteral("select * from zarvo_pcp.producao_automatica where id_lote_entrada = 7 "
                            "order by id_producao_automatica"));
    q.open();
    ASSERT_EQ(q.recordCount(), 2);
    EXPECT_EQ(numero(q, "ID_LINHA_PRODUCAO"), Numero(10));
    EXPECT_EQ(numero(q, "ID_PRE_ETIQUETA"), Numero(1000000002));
    EXPECT_EQ(q.fieldByName(QStringLiteral("DATA_PRODUCAO")).asDateTime(), QDateTime(QDate(2025, 1, 6), QTime(8, 30)));
    // Pieces and weight are appended after percent signs, the pieces padded to two digits and the
    // weight times 1000: 3 and 19.5 give %03%19500g.
    EXPECT_EQ(texto(q, "STRING_PLC"), QStringLiteral("0001001011000000002R10%03%19500g"));
    EXPECT_EQ(texto(q, "MENSAGEM_ERRO"), QStringLiteral("Gerado Lote Entrada (Saída de Produção)"));
    EXPECT_EQ(numero(q, "ID_TABELA_PCP"), Numero(500));
    EXPECT_EQ(numero(q, "ORIGEM_AUTOMATICA"), Numero(0));
    EXPECT_EQ(texto(q, "USUARIO_CRIACAO"), UsuarioBanco());
    q.next();
    EXPECT_EQ(texto(q, "STRING_PLC"), QString(200, QLatin1Char('1')));
    EXPECT_TRUE(q.fieldByName(QStringLiteral("DATA_PRODUCAO")).isNull());
    EXPECT_TRUE(q.fieldByName(QStringLiteral("ID_TABELA_PCP")).isNull());
}

// A peer's text with a NUL and longer than the column stopped the line on
// PostgreSQL: the insert failed, and so did the exception row after it.
TEST_F(LogProducaoAutomaticaTest, PeerTextIsStoredAsTheColumnsHoldIt)
{
    const QString longo = QStringLiteral("0001001011000000002R1012%") + QString(225, QLatin1Char('9'));
    // Guards the sample itself: 25 characters of prefix and 225 nines make 250, which is 50 more
    // than the column holds.
    ASSERT_EQ(longo.size(), 250);
    QString comNul = longo;
    // Inserted within the first 200 characters, so the order of the steps shows. Removing the NUL
    // before cutting leaves 200 characters, while cutting first would leave 199.
    comNul.insert(5, QChar(0));
    // One character outside the basic plane, which QString holds as two units. After 199 sevens
    // the pair takes positions 200 and 201, so a plain cut at 200 would store half of it. The
    // whole pair is dropped and 199 characters remain.
    const QString emoji = QStringLiteral("\U0001F600");
    const struct
    {
        const char *caso;
        QString FRetorno;
        QString guardado;
    } casos[] = {
        {"250 characters", longo, longo.left(200)},
        {"a NUL among them", comNul, longo.left(200)},
        {"a pair of surrogates across the width", QString(199, QLatin1Char('7')) + emoji,
         QString(199, QLatin1Char('7'))},
        {"only NUL", QString(3, QChar(0)), QString()},
    };
    for (const auto &c : casos) {
        RegistroLeitura r = leitura(QStringLiteral("1000000002"));
        r.FRetorno = c.FRetorno;
        // The message column is wider than STRING_PLC, so the same text is kept whole there and
        // only its NULs are removed.
        r.vERRO = ERROR_0019 + c.FRetorno;
        const Query rejeicao = linha(log.GravaRejeicao(r));
        EXPECT_EQ(texto(rejeicao, "STRING_PLC"), c.guardado) << c.caso;
        EXPECT_EQ(texto(rejeicao, "MENSAGEM_ERRO"), ERROR_0019 + QString(c.FRetorno).remove(QChar(0))) << c.caso;

        r.vERRO = ERROR_9999;
        // The 4000 letters exceed the message's limit as soon as the code's text is put in front,
        // so each case is cut. The peer's text sits in the middle, between the two runs.
        const QString excecao =
            QString(2000, QLatin1Char('x')) + QChar(0) + c.FRetorno + QString(2000, QLatin1Char('y'));
        const Query falha = linha(log.GravaExcecao(r, excecao));
        EXPECT_EQ(texto(falha, "STRING_PLC"), c.guardado) << c.caso;
        const QString mensagem = texto(falha, "MENSAGEM_ERRO");
        // The NULs go first and the cut to 4000 comes last, so a removed NUL makes room for one
        // more character of the text.
        EXPECT_EQ(mensagem, (ERROR_9999 + QLatin1Char('-') + QString(excecao).remove(QChar(0))).left(4000)) << c.caso;
        EXPECT_EQ(CodigoDoErro(mensagem), 9999) << c.caso;
    }
}

TEST_F(LogProducaoAutomaticaTest, OnlyARowWithABoxConsumesThePreLabel)
{
    Query aux;
    // The function is static and runs on the caller's query, so one Query serves all the checks in
    // turn and no log object is needed.
    auto consumida = [&aux](double preEtiqueta) {
        return LogProducaoAutomatica::PreEtiquetaConsumida(aux, preEtiqueta);
    };
    EXPECT_TRUE(consumida(1000000001)) << "the demo's recorded box";

    RegistroLeitura r = leitura(QStringLiteral("1000000003"));
    // Two rejections of the same pre-label, neither with a box. However many there are, they must
    // not block recording it later.
    for (const QString &erro : {ERROR_0008, ERROR_0006}) {
        r.vERRO = erro;
        log.GravaRejeicao(r);
    }
    EXPECT_FALSE(consumida(1000000003)) << "rejected readings may be recorded later";
    r.vERRO.clear();
    r.vIdLoteEntrada = 4;
    r.data_producao = QDate(2025, 1, 6);
    log.GravaSucesso(r);
    EXPECT_TRUE(consumida(1000000003));

    RegistroLeitura e = leitura(QStringLiteral("1000000004"));
    e.vERRO = ERROR_9999;
    log.GravaExcecao(e, QStringLiteral("before the box id"));
    EXPECT_FALSE(consumida(1000000004));
    // The only change from the row before is the box id, so that alone makes the pre-label
    // consumed.
    e.vIdLoteEntrada = 6;
    log.GravaExcecao(e, QStringLiteral("after the box id"));
    EXPECT_TRUE(consumida(1000000004)) << "the drawn box id consumes it although no box row exists";
}

// The log's inserts as the line's writers and the label job each had their
// own, kept as the reference of the row each stores.
const QString INSERE_LOG_LINHA = QStringLiteral(
    "insert into zarvo_pcp.producao_automatica\n"
    "  (id_producao_automatica, id_linha_producao, id_pre_etiqueta, id_lote_entrada, data_producao,\n"
    "   data_criacao, usuario_criacao, string_plc, mensagem_erro, id_tabela_pcp)\n"
    "values\n"
    "  (:id_producao_automatica, :id_linha_producao, :id_pre_etiqueta, :id_lote_entrada, :data_producao,\n"
    "   sysdate, user, :string_plc, :mensagem_erro, :id_tabela_pcp)");

// Differs from the line's insert in two places: the id is drawn by the statement itself instead of
// being a parameter, and origem_automatica is written as 0 instead of being left to the table's
// default.
const QString INSERE_LOG_SAIDA =
    QStringLiteral("insert into zarvo_pcp.producao_automatica\n"
                   "  (id_producao_automatica, id_linha_producao, id_pre_etiqueta, id_lote_entrada,\n"
                   "   data_producao, data_criacao, usuario_criacao, string_plc, mensagem_erro,\n"
                   "   id_tabela_pcp, origem_automatica)\n"
                   "values\n"
                   "  (zarvo_pcp.sq_producao_automatica.nextval, :id_linha_producao, :id_pre_etiqueta,\n"
                   "   :id_lote_entrada, :data_producao, sysdate, user, :string_plc, :mensagem_erro,\n"
                   "   :id_tabela_pcp, 0)");

// The one insert: each parameter in the column of its name, the server's
// stamp and user in the statement.
TEST(InsercaoLog, NamesEachParameterInItsColumn)
{
    const auto pares = colunasEValores(LogProducaoAutomatica::insertSql());
    ASSERT_EQ(pares.size(), 11u);
    for (const auto &[coluna, valor] : pares) {
        // Two of the eleven columns are filled by the server. The other nine must take the
        // parameter of their own name, for example :string_plc for string_plc, so swapped
        // parameters show up here.
        const QString esperado = coluna == QLatin1String("data_criacao")      ? QStringLiteral("sysdate")
                                 : coluna == QLatin1String("usuario_criacao") ? QStringLiteral("user")
                                                                              : QLatin1Char(':') + coluna;
        EXPECT_EQ(valor.toLower(), esperado) << coluna.toStdString();
    }
    EXPECT_EQ(pares.back().first, QStringLiteral("origem_automatica"));
}

// Every writer's row is the row its own insert stored, column by column:
// the line's rows with the table's default origem_automatica, the label
// job's with 0 and its id the sequence's next value at its insert.
TEST_F(LogProducaoAutomaticaTest, EachWritersRowIsTheRowItsOwnInsertStored)
{
    RegistroLeitura completa = leitura(QStringLiteral("1000000002"));
    completa.vIdLoteEntrada = 2;
    completa.data_producao = QDate(2025, 1, 6);
    completa.numero_op = QStringLiteral("500");
    // Copies the complete reading and changes only the error, so the cases cannot affect one
    // another.
    const auto com = [&completa](const QString &erro) {
        RegistroLeitura r = completa;
        r.vERRO = erro;
        return r;
    };
    RegistroLeitura vazia = leitura(QString());
    vazia.FRetorno.clear();
    vazia.vLinhaProducao = 0;
    vazia.linhaSelecionada = QStringLiteral("20");
    vazia.vERRO = ERROR_0024;

    RegistroSaidaProducao saida = saidaProducao();

    // Gives the newest row's id to the label job's case, which looks its row up this way rather
    // than by a returned id.
    const auto maiorId = [] {
        Query q;
        q.setSql(QStringLiteral("select max(id_producao_automatica) from zarvo_pcp.producao_automatica"));
        q.open();
        return q.field(0).asFloat();
    };
    const struct
    {
        const char *caso;
        std::function<double()> grava;
        // A reference member, which is sound because it is bound to the two constants above and
        // they outlive the table.
        const QString &referencia;
    } casos[] = {
        {"success", [&] { return log.GravaSucesso(completa); }, INSERE_LOG_LINHA},
        {"rejection", [&] { return log.GravaRejeicao(com(ERROR_0008)); }, INSERE_LOG_LINHA},
        {"rejection of nothing on the chosen line", [&] { return log.GravaRejeicao(vazia); }, INSERE_LOG_LINHA},
        {"exception", [&] { return log.GravaExcecao(com(ERROR_9999), QStringLiteral("boom")); }, INSERE_LOG_LINHA},
        {"label failure", [&] { return log.GravaFalhaEtiqueta(com(ERROR_9992)); }, INSERE_LOG_LINHA},
        {"start-up failure, line as a number", [&] { return log.GravaFalhaInicio(ERROR_9996, 0); }, INSERE_LOG_LINHA},
        {"start-up failure, line as text", [&] { return log.GravaFalhaInicio(ERROR_9993, QStringLiteral("10")); },
         INSERE_LOG_LINHA},
        {"the label job's row",
         [&] {
             // Asking for the next value uses it up, so the first row takes the value after it. If
             // the query gives 9, proximo is 10 and the two rows take 10 and 11.
             Query q;
             q.setSql(QStringLiteral("select zarvo_pcp.sq_producao_automatica.nextval id from dual"));
             q.open();
             const double proximo = q.field(0).asFloat() + 1;
             q.close();
             LogProducaoAutomatica daEtiqueta;
             daEtiqueta.GravaSaidaProducao(saida);
             // The second write on the same object shows that the id is drawn at each insert and
             // not once for the object.
             daEtiqueta.GravaSaidaProducao(saida);
             const double id = maiorId();
             EXPECT_EQ(id, proximo + 1) << "each row takes the next value at its insert";
             return id;
         },
         INSERE_LOG_SAIDA},
    };
    const QString tabela = QStringLiteral("zarvo_pcp.producao_automatica");
    const QString chave = QStringLiteral("id_producao_automatica");
    // Counts down from zero, so the reference rows get the keys -1, -2 and so on and do not meet
    // the ids that the sequence gives out.
    double referencia = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        log.NovaLeitura();
        const QVariantMap gravada = linhaGravada(tabela, chave, c.grava());
        // An empty map would mean that the row was not found by its id, and the comparison below
        // would prove nothing.
        ASSERT_FALSE(gravada.isEmpty());
        const QVariantMap esperada =
            linhaGravada(tabela, chave, insereReferencia(c.referencia, tabela, chave, gravada, --referencia));
        // The two rows differ in key by design and were stamped at separate moments, which is why
        // those two columns are named to the comparison.
        EXPECT_EQ(diferencas(gravada, esperada, chave, QStringLiteral("DATA_CRIACAO")), QStringList());
    }
}

} // namespace

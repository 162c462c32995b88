/*
 * Follows a label from its layout to the bytes a printer receives. PreencheModelo is tested alone
 * on hand-made rows; the Zpl tests then store a layout under id 90, hand ImprimirEtiquetaZPL a
 * parameter list and compare what a loopback TCP sink got. On that path the layout is loaded, its
 * SQL and template are checked, the parameters are looked up and bound, and one label goes out per
 * result row. layout() has to run before a print call, except where the missing layout is the
 * point of the check.
 */
#include "QtPrinters.h"
#include "ScopedEnvironment.h"
#include "SinkTcp.h"
#include "TestDatabase.h"

#include "labels/layouts/EtiquetaZPL.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "session/CommonRoutines.h"

#include <QFile>
#include <gtest/gtest.h>

using EtiquetaZPL::LinhaResultado;

namespace {

// A file that cannot be opened gives a placeholder text instead of an empty array, so a missing
// file cannot match a label that came out empty.
QByteArray esperado(const char *nome)
{
    QFile f(QStringLiteral(QUORVANT_LABELS_EXPECTED "/") + QLatin1String(nome));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing expected file>");
}

void exec(const QString &sql)
{
    platform::Query q;
    q.setSql(sql);
    q.execSql();
}

TEST(PreencheModelo, MarkersAreFilledColumnByColumn)
{
    // The first list holds column names, the second the values in the same order. NOME holds
    // UTF-16 code units in hex, low byte first: 4100 is U+0041 and C700 is U+00C7, which gives AÇ.
    // OBS carries the marker of QTD, a later column, so its result depends on columns being filled
    // from left to right.
    const LinhaResultado linha{
        {QStringLiteral("PESO"), QStringLiteral("NOME"), QStringLiteral("OBS"), QStringLiteral("QTD")},
        {QStringLiteral("18,5"), QStringLiteral("4100C700"), QStringLiteral("ver <<QTD>> pc"), QStringLiteral("12")}};
    // Letter case counts only for deciding whether a column is present: <<peso>> alone stays, but
    // once <<PESO>> is in the template both spellings are replaced. A marker without a column
    // stays in the text.
    const struct
    {
        const char *caso;
        QString modelo;
        QString saida;
    } casos[] = {
        {"both occurrences", QStringLiteral("<<PESO>>|<<PESO>>"), QStringLiteral("18,5|18,5")},
        {"lower case alone stays", QStringLiteral("<<peso>>"), QStringLiteral("<<peso>>")},
        {"exact one present: every case replaced", QStringLiteral("<<PESO>> <<peso>>"), QStringLiteral("18,5 18,5")},
        {"a column the SQL does not return", QStringLiteral("<<LOTE>>"), QStringLiteral("<<LOTE>>")},
        {"unicode hex decoded", QStringLiteral("^FD<<UNICODE NOME>>^FS"), QStringLiteral("^FDAÇ^FS")},
        {"plain marker of a hex column", QStringLiteral("<<NOME>>"), QStringLiteral("4100C700")},
        {"a value's marker of a later column is filled too", QStringLiteral("<<OBS>>"), QStringLiteral("ver 12 pc")},
        {"blank template", QString(), QString()},
    };
    for (const auto &c : casos)
        EXPECT_EQ(EtiquetaZPL::PreencheModelo(c.modelo, linha), c.saida) << c.caso;
}

TEST(PreencheModelo, ANulOrMarkerTextInAValueIsKeptAsData)
{
    // A's value has a NUL in the middle and ends in <<, and B's value starts with >>. The text
    // after the NUL must survive, and the marker signs inside values must not be paired with those
    // of the template.
    const LinhaResultado linha{{QStringLiteral("A"), QStringLiteral("B")},
                               {QStringLiteral("x\u0000y<<"), QStringLiteral(">>z")}};
    EXPECT_EQ(EtiquetaZPL::PreencheModelo(QStringLiteral("[<<A>>][<<B>>]"), linha),
              QStringLiteral("[x\u0000y<<][>>z]"));
}

// A ZPL layout of the test's own, on the backend under test.
class Zpl : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(impressora.ouvindo()); }

    // Layout 90: one row per label of zarvo_pcp.lote_entrada-like constants.
    void layout(const QString &sql, const QString &dpi203, const QString &dpi300 = {}, const QString &dpi600 = {})
    {
        // The SQL and the templates go in as bound values because they contain quotes and :NAME
        // markers of their own, which must reach the table unread. A resolution left out is bound
        // from a null string, the case behind the empty template message.
        platform::Query q;
        q.setSql(QStringLiteral("insert into zarvo_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout, sql, "
                                "layout_etiqueta, layout_etiqueta_300dpi, layout_etiqueta_600dpi) "
                                "values (90, 'TESTE', 0, 1, :sql, :l1, :l2, :l3)"));
        q.paramByName(QStringLiteral("sql")).setAsString(sql);
        q.paramByName(QStringLiteral("l1")).setAsString(dpi203);
        q.paramByName(QStringLiteral("l2")).setAsString(dpi300);
        q.paramByName(QStringLiteral("l3")).setAsString(dpi600);
        q.execSql();
    }
    // Gives the text of the exception, or an empty string when the call ends normally; the call's
    // own bool is dropped. The default id is the one layout() writes, and another id stands for a
    // layout that does not exist.
    QString falhaDe(const TParametrosEtiquetaList &lista, const QString &resolucao, double id = 90)
    {
        try {
            EtiquetaZPL::ImprimirEtiquetaZPL(lista, impressora.url(), QString(), resolucao, id);
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }

    // GoogleTest builds a new fixture for each test, so the database, the sink's labels and the
    // parameter list do not carry over.
    TestDatabase test{true};
    SinkTcp impressora;
    TParametrosEtiquetaList params;
};

// Each branch of the union yields one row per row of zarvo_fis.empresa, so the three labels
// expected below rely on that table holding exactly one. With box 00001234 the CAIXA column reads
// 00001234-1, 00001234-2 and 00001234-3.
const char *const sqlTres = "select n.n NUMERO, :NUMERO_CAIXA || '-' || n.n CAIXA, '4100C700' NOME from "
                            "(select 1 n from zarvo_fis.empresa union all select 2 from zarvo_fis.empresa union all "
                            "select 3 from zarvo_fis.empresa) n order by n.n";

TEST_F(Zpl, EachRowPrintsOneLabelAtTheChosenResolution)
{
    // Each template differs in its fixed text, so a wrong pick shows in the bytes. <<LOTE>> is no
    // column of the statement and therefore reaches the printer as it stands.
    layout(
        QString::fromLatin1(sqlTres), QStringLiteral("^XA203 <<CAIXA>>^XZ"),
        QStringLiteral("^XA^CI28^PW1218^FO60,60^A0N,45,45^FD<<CAIXA>>^FS^FO60,120^FD<<UNICODE NOME>> <<LOTE>>^FS^XZ"),
        QStringLiteral("^XA600^XZ"));
    // The parameter is listed twice. The first entry has to win although its name is in lower
    // case; if the exact-case duplicate were bound, its text would turn up in the labels.
    params.Add({QStringLiteral("numero_caixa"), QStringLiteral("00001234"), TFieldType::ftString});
    params.Add({QStringLiteral("NUMERO_CAIXA"), QStringLiteral("not this one"), TFieldType::ftString});
    ASSERT_TRUE(EtiquetaZPL::ImprimirEtiquetaZPL(params, impressora.url(), QString(), QStringLiteral("2"), 90));
    const QList<QByteArray> etiquetas = impressora.espera(3);
    ASSERT_EQ(etiquetas.size(), 3);
    // Joining the labels in the order they arrived lets one expected file check their content,
    // their line ends and the row order together.
    EXPECT_EQ(etiquetas.join(), esperado("tres_linhas_300dpi.zpl"));
    platform::Query uso;
    uso.setSql(QStringLiteral("select data_utilizacao from zarvo_ven.layout_exp where id_layout_exp = 90"));
    uso.open();
    EXPECT_FALSE(uso.field(0).isNull()) << "the layout's use is recorded";
}

TEST_F(Zpl, TheWorkstationsResolutionPicksTheTemplate)
{
    layout(QStringLiteral("select 'A' X from zarvo_fis.empresa"), QStringLiteral("203:<<X>>"),
           QStringLiteral("300:<<X>>"), QStringLiteral("600:<<X>>"));
    ScopedEnvironment estacao{"ClientName", "DEMO-STATION"};
    exec(QStringLiteral("BEGIN ZARVO.PKG_ZARVO.SET_EMPRESA(1); END;"));
    const QVariant empresa = EmpresaAtual();
    ASSERT_TRUE(empresa.isValid());
    // This update has no where clause and inserts nothing: it relies on a row for DEMO-STATION
    // being there already. The company must be that of the session, hence SET_EMPRESA before
    // EmpresaAtual. Resolution 3 stands for the 600 dpi template.
    exec(QStringLiteral("update zarvo_pcp.parametro_balanca set resolucao_impressora_zebra = '3', codigo_empresa = %1")
             .arg(empresa.toInt()));
    EtiquetaZPL::ImprimirEtiquetaZPL(params, impressora.url(), QString(), QString(), 90);
    exec(QStringLiteral("delete from zarvo_pcp.parametro_balanca"));
    EtiquetaZPL::ImprimirEtiquetaZPL(params, impressora.url(), QString(), QString(), 90);
    EXPECT_EQ(impressora.espera(2), (QList<QByteArray>{"600:A\r\n", "203:A\r\n"})) << "no row for the station: 203 dpi";
}

TEST_F(Zpl, AnUnknownResolutionSendsNothingAndStillSucceeds)
{
    layout(QString::fromLatin1(sqlTres), QStringLiteral("^XA<<CAIXA>>^XZ"));
    params.Add({QStringLiteral("NUMERO_CAIXA"), QStringLiteral("1"), TFieldType::ftString});
    // The values 1, 2 and 3 pick the 203, 300 and 600 dpi templates. 4 picks none, and the call
    // still returns true without opening a connection.
    EXPECT_TRUE(EtiquetaZPL::ImprimirEtiquetaZPL(params, impressora.url(), QString(), QStringLiteral("4"), 90));
    EXPECT_EQ(impressora.conexoes(), 0);
}

TEST_F(Zpl, LayoutProblemsGiveTheirMessages)
{
    // The bad PESO value is there from the start but is reported only near the end. Each step
    // below mends one problem so that the next check is reached: layout row, SQL text, template,
    // parameter names, parameter values.
    params.Add({QStringLiteral("PESO"), QStringLiteral("dezoito"), TFieldType::ftFloat});
    EXPECT_EQ(falhaDe(params, QStringLiteral("1"), 91),
              QStringLiteral("Layout Etiqueta (91) não localizado. Por favor verifique."));
    layout(QStringLiteral("  "), QStringLiteral("^XA^XZ"));
    EXPECT_EQ(falhaDe(params, QStringLiteral("1")),
              QStringLiteral("O campo Comando SQL do Layout Etiqueta (90) está vazio. Por favor verifique."));
    exec(QStringLiteral("update zarvo_ven.layout_exp set sql = 'select :PESO P, :TARA T from zarvo_fis.empresa' "
                        "where id_layout_exp = 90"));
    EXPECT_EQ(falhaDe(params, QStringLiteral("2")),
              QStringLiteral("O campo Código ZPL 300 dpi do Layout Etiqueta (90) está vazio. Por favor verifique."))
        << "the 203 dpi text does not stand in";
    // Every parameter is looked up before any is given its value: the
    // missing TARA is told although PESO, before it, has a bad value.
    EXPECT_EQ(falhaDe(params, QStringLiteral("1")),
              QStringLiteral(
                  "Parâmetro (TARA) informado no SQL do Layout de Etiqueta (90) não previsto na Rotina de Impressão"));
    params.Add({QStringLiteral("TARA"), 0.8, TFieldType::ftFloat});
    // With TARA present the lookup passes and the conversion of PESO fails; the 6 in the message
    // is the number of ftFloat.
    EXPECT_EQ(falhaDe(params, QStringLiteral("1")),
              QStringLiteral("Atenção Problemas no parâmetro PESO com valor dezoito e tipo de dados 6"));
    params.Get(0)->valor = 18.5;
    EXPECT_EQ(falhaDe(params, QStringLiteral("1")), QString());
    EXPECT_EQ(impressora.espera(1), QList<QByteArray>{QByteArray("^XA^XZ\r\n")});
}

TEST_F(Zpl, BoxValuesReachTheLayoutsStatementOnlyAsBoundValues)
{
    layout(QStringLiteral("select numero_caixa CAIXA from zarvo_pcp.lote_entrada where numero_caixa = :NUMERO_CAIXA"),
           QStringLiteral("^XA<<CAIXA>>^XZ"));
    // Pasted into the statement, this value would close the quote and make the condition true for
    // every box. Bound, it is compared as plain text and matches no row, which counts as success
    // with nothing sent.
    params.Add({QStringLiteral("NUMERO_CAIXA"), QStringLiteral("x' or '1'='1"), TFieldType::ftString});
    EXPECT_TRUE(EtiquetaZPL::ImprimirEtiquetaZPL(params, impressora.url(), QString(), QStringLiteral("1"), 90));
    EXPECT_EQ(impressora.conexoes(), 0) << "no box has that number";
}

TEST_F(Zpl, AMegabyteTemplateIsSentWhole)
{
    const QString grande = QStringLiteral("^XA") + QString(1024 * 1024, QLatin1Char('G')) + QStringLiteral("<<X>>^XZ");
    layout(QStringLiteral("select 'fim' X from zarvo_fis.empresa"), grande);
    ASSERT_TRUE(EtiquetaZPL::ImprimirEtiquetaZPL(params, impressora.url(), QString(), QStringLiteral("1"), 90));
    const QList<QByteArray> etiquetas = impressora.espera(1);
    ASSERT_EQ(etiquetas.size(), 1);
    // The marker <<X>> takes 5 characters, its value fim 3 and the line end 2. The template has 3
    // + 1048576 + 8 = 1048587 characters, so the label comes to the same 1048587 bytes, and the
    // check of its ending shows that the marker was filled.
    EXPECT_EQ(etiquetas[0].size(), grande.size() - 5 + 3 + 2);
    EXPECT_TRUE(etiquetas[0].endsWith("Gfim^XZ\r\n"));
}

} // namespace

/*
 * Drives the label tool's preview command as a separate process and judges it by exit code, by
 * what it prints and by the PNG it leaves. The picture is read back with barcode readers found on
 * the machine, so the proof is that a scanner gets the data, not that pixels match. Input comes
 * either from a layout in a test database or from a ZPL file, which needs no database. The
 * expected codes are 0 for a drawn label, 1 for input that is not found or holds no label, and 2
 * for a wrong command line.
 */
#include "QtPrinters.h"
#include "TestDatabase.h"

#include "platform/db/Query.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Result of one process. The exit code starts at -1, a value no case expects, so a run that did
// not end normally cannot pass for a good one.
struct Ended
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Blocks until the program ends, 60 seconds at most, and keeps standard output and error apart
// because the cases look for results in one and reasons in the other. A timeout is recorded with
// ADD_FAILURE, which, unlike a fatal assertion, may be used in a function that returns a value;
// the caller then goes on with whatever was printed.
Ended run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    Ended r;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << program.toStdString() << " did not end";
    }
    // The exit code means nothing for a process that crashed or was killed, hence the -1.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// The folder is a macro from the build, joined to the name at compile time, so it must expand to a
// string literal.
QString label()
{
    return QStringLiteral(QUORVANT_BIN_DIR "/quorvant-label");
}

// Reads the first column of the first row with a query of its own each time, so a second call sees
// what the tool changed in between. The callers keep their TestDatabase alive meanwhile.
QVariant valor(const QString &sql)
{
    platform::Query q;
    q.setSql(sql);
    q.open();
    return q.field(0).value();
}

// Records one box, previews it through layout 1 and scans the picture. Values read before and
// after the run show that a preview leaves the layout's last use and the number of boxes as they
// were.
TEST(LabelPreview, LayoutFilledWithARecordedBoxDecodesToItsNumberAndRecordsNothing)
{
    // Checked before the database is made: without a scanner the main claim cannot be tested.
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        GTEST_SKIP() << "zbarimg is not installed";
    TestDatabase test(true);
    platform::Query box;
    box.setSql(QStringLiteral(
        "insert into zarvo_pcp.lote_entrada (id_lote_entrada, numero_caixa, data_producao, sequencial_produto, peso,\n"
        "  quantidade, data_validade, id_linha_producao, nome_terminal)\n"
        "values (777, '00000077701', :producao, 1001, 19.5, 12, :validade, 10, 'DEMO-ESTEIRA')"));
    // Dates go in as parameters, so the SQL needs no date format of one backend. A null QTime
    // gives midnight.
    box.paramByName(QStringLiteral("producao")).setAsDateTime(QDateTime(QDate(2025, 1, 6), QTime()));
    box.paramByName(QStringLiteral("validade")).setAsDateTime(QDateTime(QDate(2025, 3, 7), QTime()));
    box.execSql();
    // Counted after the insert above, so box 777 is already in it and any difference later comes
    // from the tool.
    const int caixasAntes = valor(QStringLiteral("select count(*) from zarvo_pcp.lote_entrada")).toInt();
    const QVariant usoAntes =
        valor(QStringLiteral("select data_utilizacao from zarvo_ven.layout_exp where id_layout_exp = 1"));

    QTemporaryDir pasta;
    const QString png = pasta.filePath(QStringLiteral("caixa.png"));
    const Ended r = run(label(), {QStringLiteral("preview"), QStringLiteral("--layout"), QStringLiteral("1"),
                                  QStringLiteral("--station"), QStringLiteral("DEMO-ESTEIRA"), QStringLiteral("--box"),
                                  QStringLiteral("777"), QStringLiteral("--database"), test.uri().toString(),
                                  QStringLiteral("--png"), png});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // 812 / 203 = 4 and 1218 / 203 = 6: a label of 4 by 6 inches.
    EXPECT_TRUE(r.out.contains(QStringLiteral("812 x 1218 dots, 203 dpi"))) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("not rendered"))) << r.out.toStdString();
    // With --raw zbarimg leaves out the symbology's name, so the output is the bare data and a
    // newline, which trimmed() removes. The number differs from the id 777, so a preview showing
    // the id would fail.
    const Ended lido = run(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), png});
    EXPECT_EQ(lido.out.trimmed(), QStringLiteral("00000077701"));
    EXPECT_EQ(valor(QStringLiteral("select data_utilizacao from zarvo_ven.layout_exp where id_layout_exp = 1")),
              usoAntes)
        << "a preview records no use of the layout";
    EXPECT_EQ(valor(QStringLiteral("select count(*) from zarvo_pcp.lote_entrada")).toInt(), caixasAntes);

    // Without a box each marker shows its column's name.
    const Ended exemplo =
        run(label(), {QStringLiteral("preview"), QStringLiteral("--layout"), QStringLiteral("1"),
                      QStringLiteral("--station"), QStringLiteral("DEMO-ESTEIRA"), QStringLiteral("--database"),
                      test.uri().toString(), QStringLiteral("--png"), png});
    ASSERT_EQ(exemplo.exitCode, 0) << exemplo.err.toStdString();
    // The same PNG path is used again: had the tool not rewritten it, the scan would still give
    // 00000077701.
    EXPECT_EQ(run(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), png}).out.trimmed(),
              QStringLiteral("NUMERO_CAIXA"));

    // A box and then a layout that are not in the database, in otherwise complete commands: exit
    // 1, not the 2 of a usage error.
    const Ended semCaixa = run(label(), {QStringLiteral("preview"), QStringLiteral("--layout"), QStringLiteral("1"),
                                         QStringLiteral("--station"), QStringLiteral("DEMO-ESTEIRA"),
                                         QStringLiteral("--box"), QStringLiteral("778"), QStringLiteral("--database"),
                                         test.uri().toString(), QStringLiteral("--png"), png});
    EXPECT_EQ(semCaixa.exitCode, 1);
    const Ended semLayout =
        run(label(), {QStringLiteral("preview"), QStringLiteral("--layout"), QStringLiteral("99"),
                      QStringLiteral("--station"), QStringLiteral("DEMO-ESTEIRA"), QStringLiteral("--database"),
                      test.uri().toString(), QStringLiteral("--png"), png});
    EXPECT_EQ(semLayout.exitCode, 1);
    EXPECT_TRUE(semLayout.err.contains(QStringLiteral("Layout Etiqueta (99) não localizado")))
        << semLayout.err.toStdString();
}

// Previews ZPL from files, without a database: first a label with parts that cannot be drawn
// whole, then wrong command lines, then files that are absent or hold no label.
TEST(LabelPreview, ZplFileListsWhatItDoesNotDrawAndUsageErrors)
{
    QTemporaryDir pasta;
    const QString zpl = pasta.filePath(QStringLiteral("etiqueta.zpl"));
    QFile arquivo(zpl);
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    // One field that fits, one command the preview does not draw (^ZQ) and one field that starts
    // inside the label but runs over its right edge.
    arquivo.write("^XA^FO20,20^A0N,30,30^FDCAIXA^FS^ZQ2,1^FO700,20^A0N,30,30^FDFORA^FS^XZ");
    arquivo.close();
    const QString png = pasta.filePath(QStringLiteral("etiqueta.png"));
    const Ended r = run(label(), {QStringLiteral("preview"), QStringLiteral("--zpl"), zpl, QStringLiteral("--dpi"),
                                  QStringLiteral("300"), QStringLiteral("--size"), QStringLiteral("60x40"),
                                  QStringLiteral("--png"), png});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // 60 mm / 25.4 x 300 = 708.7, rounded to 709 dots; 40 mm gives 472.4, rounded to 472. FORA
    // starts at x = 700, only 9 dots before the edge, so a field partly outside is listed too.
    EXPECT_TRUE(r.out.contains(QStringLiteral("(709 x 472 dots, 300 dpi)"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("not rendered: ^ZQ"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("outside the label: ^FO700,20 FORA"))) << r.out.toStdString();
    EXPECT_TRUE(QFile::exists(png));

    // Each command breaks one rule: no PNG to write, a density of 400, a size without its height,
    // a layout with neither station nor database, and two sources at once.
    const QStringList erros[] = {
        {QStringLiteral("preview"), QStringLiteral("--zpl"), zpl},
        {QStringLiteral("preview"), QStringLiteral("--zpl"), zpl, QStringLiteral("--dpi"), QStringLiteral("400"),
         QStringLiteral("--png"), png},
        {QStringLiteral("preview"), QStringLiteral("--zpl"), zpl, QStringLiteral("--size"), QStringLiteral("60"),
         QStringLiteral("--png"), png},
        {QStringLiteral("preview"), QStringLiteral("--layout"), QStringLiteral("1"), QStringLiteral("--png"), png},
        {QStringLiteral("preview"), QStringLiteral("--zpl"), zpl, QStringLiteral("--layout"), QStringLiteral("1"),
         QStringLiteral("--png"), png},
    };
    for (const QStringList &args : erros) {
        const Ended e = run(label(), args);
        EXPECT_EQ(e.exitCode, 2) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(e.err.contains(QStringLiteral("--png"))) << "the help follows the reason";
    }
    // The command is well formed and just the file is absent, so this is exit 1.
    EXPECT_EQ(run(label(), {QStringLiteral("preview"), QStringLiteral("--zpl"), pasta.filePath(QStringLiteral("none")),
                            QStringLiteral("--png"), png})
                  .exitCode,
              1);

    // Text and a field without the ^XA and ^XZ that enclose a ZPL label. The PNG gets a name of
    // its own because etiqueta.png exists from the first run and would spoil the check that no
    // picture is left.
    QFile vazio(pasta.filePath(QStringLiteral("vazio.zpl")));
    ASSERT_TRUE(vazio.open(QIODevice::WriteOnly));
    vazio.write("CAIXA 0001 ^FO10,10^FDsem etiqueta^FS\n");
    vazio.close();
    const Ended semEtiqueta = run(label(), {QStringLiteral("preview"), QStringLiteral("--zpl"), vazio.fileName(),
                                            QStringLiteral("--png"), pasta.filePath(QStringLiteral("vazio.png"))});
    EXPECT_EQ(semEtiqueta.exitCode, 1);
    EXPECT_TRUE(semEtiqueta.err.contains(QStringLiteral("no label"))) << semEtiqueta.err.toStdString();
    EXPECT_FALSE(QFile::exists(pasta.filePath(QStringLiteral("vazio.png"))));
}

// A label with graphics and every common symbology, kept as an artifact to
// look at: what is not drawn and the bad GS1 element string are listed.
TEST(LabelPreview, EveryCommonSymbologyIsDrawnAndWhatIsNotIsListed)
{
    QDir().mkpath(QStringLiteral(QUORVANT_ARTIFACTS_DIR));
    const QString png = QStringLiteral(QUORVANT_ARTIFACTS_DIR "/previa-todas-simbologias.png");
    // A picture from an earlier run would satisfy the check that the file exists even if nothing
    // was drawn now.
    QFile::remove(png);
    const Ended r =
        run(label(), {QStringLiteral("preview"), QStringLiteral("--zpl"),
                      QStringLiteral(QUORVANT_FIXTURES_DIR "/todas-simbologias.zpl"), QStringLiteral("--png"), png});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList linhas = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Comparing the whole filtered list, not just looking for ^BD, makes any further command left
    // undrawn fail the test.
    EXPECT_EQ(linhas.filter(QStringLiteral("not rendered: ")), QStringList{QStringLiteral("not rendered: ^BD")});
    EXPECT_EQ(linhas.filter(QStringLiteral("bad GS1 data: ")).size(), 1);
    // Application identifier 01 takes a 14-digit number, and 123 has three digits.
    EXPECT_TRUE(r.out.contains(QStringLiteral("bad GS1 data: ^BC (01)123(10)X: "))) << r.out.toStdString();
    EXPECT_TRUE(linhas.filter(QStringLiteral("outside the label")).isEmpty());
    ASSERT_TRUE(QFile::exists(png));

    // Every symbol on the one label reads back.
    if (!QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty()) {
        // zbar reports UPC symbols as EAN-13 unless these two types are enabled. Without --raw
        // each line carries the symbology's name, which the expected texts include.
        const QStringList lidos = run(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("-Supca.enable"),
                                                                  QStringLiteral("-Supce.enable"), png})
                                      .out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The order of the lines does not matter. GS1 data is read without brackets:
        // (01)09501101020917(10)L42 comes back as 010950110102091710L42.
        for (const char *esperado :
             {"UPC-A:036000291452", "UPC-E:04252614", "EAN-8:96385074", "I2/5:12345670", "CODE-93:CAIXA-93",
              "DataBar:0109501101020917", "DataBar-Exp:0109501101020917310300125010L42",
              "CODE-128:010950110102091710L42", "QR-Code:Caixa 0001"})
            EXPECT_TRUE(lidos.contains(QLatin1String(esperado))) << esperado << "\n" << lidos.join('\n').toStdString();
    }
    // PDF417 and Data Matrix go to readers of their own; where one is not installed its check is
    // left out and the test can still pass. This output is compared untrimmed, so an extra newline
    // would fail.
    if (!QStandardPaths::findExecutable(QStringLiteral("ZXingReader")).isEmpty())
        EXPECT_EQ(run(QStringLiteral("ZXingReader"),
                      {QStringLiteral("-format"), QStringLiteral("PDF417"), QStringLiteral("-bytes"), png})
                      .out,
                  QStringLiteral("Caixa 00000001001 peso 12,345 kg"));
    if (!QStandardPaths::findExecutable(QStringLiteral("dmtxread")).isEmpty())
        EXPECT_EQ(run(QStringLiteral("dmtxread"), {QStringLiteral("-N1"), png}).out.trimmed(),
                  QStringLiteral("LOTE 42/2024"));
}

} // namespace

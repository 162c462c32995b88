/*
 * Draws one label to a PNG file and reports on it. executaPrevia parses the command line, makes
 * the checks common to both sources and hands the parser to previaDoZpl or previaDoLayout. Each of
 * these first refuses the options that belong to the other, then gets a rendering result, saves
 * its image and passes the result to relata. Reports go to stdout and reasons for failure to
 * stderr; the returned number becomes the exit status. The layout path also needs the station in
 * the environment and an open data module before it draws.
 */
#include "Previa.h"

#include "labels/render/PreviaEtiqueta.h"
#include "labels/render/RenderizadorZPL.h"
#include "platform/db/Query.h"
#include "session/TDataModule_Library.h"

#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTextStream>
#include <stdexcept>

namespace {

// Called only once the PNG is saved, so a failed run leaves no "label:" line on stdout.
void relata(QTextStream &out, const QString &png, const RenderizadorZPL::Resultado &r, int dpi)
{
    out << "label: " << png << " (" << r.imagem.width() << " x " << r.imagem.height() << " dots, " << dpi << " dpi)"
        << Qt::endl;
    // These three lists are remarks about a label that was drawn: entries in them do not change
    // the exit status, which stays 0.
    for (const QString &c : r.naoRenderizados)
        out << "not rendered: " << c << Qt::endl;
    for (const QString &c : r.foraDaEtiqueta)
        out << "outside the label: " << c << Qt::endl;
    for (const QString &c : r.gs1Invalidos)
        out << "bad GS1 data: " << c << Qt::endl;
}

// A usage error: the reason and the help on stderr, exit status 2.
int uso(QTextStream &err, const QCommandLineParser &parser, const QString &motivo)
{
    // Hands back the status itself, so a caller can refuse and leave in one statement: return
    // uso(...).
    err << "quorvant-label: " << motivo << "\n\n" << parser.helpText();
    return 2;
}

// --zpl FILE drawn at --dpi and --size to --png.
int previaDoZpl(const QCommandLineParser &parser, QTextStream &out, QTextStream &err)
{
    const QString saida = parser.value(QStringLiteral("png"));
    if (parser.isSet(QStringLiteral("station")) || parser.isSet(QStringLiteral("box")) ||
        parser.isSet(QStringLiteral("database")))
        return uso(err, parser, QStringLiteral("--station, --box and --database go with --layout"));
    RenderizadorZPL::Opcoes opcoes;
    // toInt() gives 0 for text that is not a whole number, so "abc" is refused by the same test as
    // 204.
    opcoes.dpi = parser.value(QStringLiteral("dpi")).toInt();
    if (opcoes.dpi != 203 && opcoes.dpi != 300 && opcoes.dpi != 600)
        return uso(err, parser, QStringLiteral("--dpi must be 203, 300 or 600"));
    if (parser.isSet(QStringLiteral("size"))) {
        // Width comes first and decimals need a point: "100x150" gives 100 and 150, "101.6X152.4"
        // also passes, while "100 x 150", "-4x6" and "100x150mm" do not match.
        static const QRegularExpression formato(QStringLiteral("^(\\d+(?:\\.\\d+)?)[xX](\\d+(?:\\.\\d+)?)$"));
        const QRegularExpressionMatch m = formato.match(parser.value(QStringLiteral("size")));
        // The pattern lets zero through ("0x150"), so both sides are also compared as numbers.
        if (!m.hasMatch() || m.captured(1).toDouble() <= 0 || m.captured(2).toDouble() <= 0)
            return uso(err, parser, QStringLiteral("--size must be WxH in mm, e.g. 100x150"));
        opcoes.tamanhoMm = QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    QFile arquivo(parser.value(QStringLiteral("zpl")));
    if (!arquivo.open(QIODevice::ReadOnly)) {
        err << "quorvant-label: cannot read " << arquivo.fileName() << ": " << arquivo.errorString() << Qt::endl;
        return 1;
    }
    const RenderizadorZPL::Resultado r = RenderizadorZPL::renderiza(arquivo.readAll(), opcoes);
    // Tested before saving, so input without a label neither creates nor overwrites the PNG.
    if (r.etiquetas == 0) {
        err << "quorvant-label: no label (^XA ... ^XZ) in " << arquivo.fileName() << Qt::endl;
        return 1;
    }
    if (!r.imagem.save(saida, "PNG")) {
        err << "quorvant-label: cannot write " << saida << Qt::endl;
        return 1;
    }
    relata(out, saida, r, opcoes.dpi);
    return 0;
}

// --layout ID filled as --station's label job fills it (with --box, else
// with each marker's column name) from --database, to --png.
int previaDoLayout(const QCommandLineParser &parser, QTextStream &out, QTextStream &err)
{
    const QString saida = parser.value(QStringLiteral("png"));
    // isSet() is false for an option that only has its default, so the 203 declared for --dpi does
    // not trip this test; only a --dpi typed by the user does.
    if (parser.isSet(QStringLiteral("dpi")) || parser.isSet(QStringLiteral("size")))
        return uso(err, parser,
                   QStringLiteral("--dpi and --size go with --zpl; a layout is drawn at its station's resolution"));
    if (!parser.isSet(QStringLiteral("station")))
        return uso(err, parser, QStringLiteral("--station NAME is required with --layout"));
    bool ok = false;
    const double idLayout = parser.value(QStringLiteral("layout")).toDouble(&ok);
    if (!ok)
        return uso(err, parser, QStringLiteral("--layout must be a number"));
    // Stays 0 without --box and is then not used: the choice below asks isSet(), not the value, so
    // "--box 0" still means box 0.
    double idCaixa = 0;
    if (parser.isSet(QStringLiteral("box"))) {
        idCaixa = parser.value(QStringLiteral("box")).toDouble(&ok);
        if (!ok)
            return uso(err, parser, QStringLiteral("--box must be a number"));
    }
    // Set before the data module is created, so that code reading ClientName from then on finds
    // the station given on the command line.
    qputenv("ClientName", parser.value(QStringLiteral("station")).toUtf8());
    const QString uri = parser.isSet(QStringLiteral("database")) ? parser.value(QStringLiteral("database"))
                                                                 : TDataModule_Library::uriDemo();
    try {
        // The drawing calls below receive only ids, not this object; keep it alive and opened
        // until they return.
        TDataModule_Library dataModule;
        dataModule.abre(uri);
        const PreviaEtiqueta::Resultado r = parser.isSet(QStringLiteral("box"))
                                                ? PreviaEtiqueta::daCaixa(idLayout, idCaixa)
                                                : PreviaEtiqueta::comExemplos(idLayout);
        if (r.desenho.etiquetas == 0) {
            err << "quorvant-label: no label (^XA ... ^XZ) in layout " << parser.value(QStringLiteral("layout"))
                << Qt::endl;
            return 1;
        }
        if (!r.desenho.imagem.save(saida, "PNG")) {
            err << "quorvant-label: cannot write " << saida << Qt::endl;
            return 1;
        }
        relata(out, saida, r.desenho, r.dpi);
        // This is the count for the whole preview, not the one tested against 0 above. With 3
        // labels the line reads "labels: 3 (the first is drawn)"; with 1 it is left out.
        if (r.etiquetas > 1)
            out << "labels: " << r.etiquetas << " (the first is drawn)" << Qt::endl;
        return 0;
    } catch (const std::exception &e) {
        err << "quorvant-label: " << QString::fromUtf8(e.what()) << Qt::endl;
        return 1;
    }
}

} // namespace

int executaPrevia(int argc, char **argv)
{
    // Fonts need a GUI application; no display is needed or used.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform plug-in while this object is constructed, so the default above has to
    // be in place by now; a QT_QPA_PLATFORM that is already set and not empty wins.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quorvant-label"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Draws a label as the printer would print it, to a PNG file, without printing or recording.\n"
        "  quorvant-label preview --zpl FILE [--dpi 203|300|600] [--size WxH] --png OUT\n"
        "  quorvant-label preview --layout ID --station NAME [--box ID] [--database URI] --png OUT\n"
        "A layout is filled with recorded box ID (zarvo_pcp.lote_entrada) as the label job fills it,\n"
        "at the station's printer resolution; without --box each marker shows its column's name.\n"
        "Exit status: 0 drawn, 1 failure (reason on stderr; also input with no ^XA label), 2 usage error."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("preview"), QStringLiteral("The preview command."));
    const QCommandLineOption zpl(QStringLiteral("zpl"), QStringLiteral("ZPL file to draw."), QStringLiteral("FILE"));
    const QCommandLineOption dpi(QStringLiteral("dpi"), QStringLiteral("Printer resolution (default 203)."),
                                 QStringLiteral("DPI"), QStringLiteral("203"));
    const QCommandLineOption size(QStringLiteral("size"),
                                  QStringLiteral("Label size in mm when the ZPL gives no ^PW/^LL (default 4 x 6 in)."),
                                  QStringLiteral("WxH"));
    const QCommandLineOption png(QStringLiteral("png"), QStringLiteral("PNG file to write."), QStringLiteral("OUT"));
    const QCommandLineOption layout(QStringLiteral("layout"), QStringLiteral("ZPL layout id (zarvo_ven.layout_exp)."),
                                    QStringLiteral("ID"));
    const QCommandLineOption station(QStringLiteral("station"), QStringLiteral("Workstation name."),
                                     QStringLiteral("NAME"));
    const QCommandLineOption box(QStringLiteral("box"), QStringLiteral("Recorded box (id_lote_entrada)."),
                                 QStringLiteral("ID"));
    const QCommandLineOption database(QStringLiteral("database"),
                                      QStringLiteral("sqlite:PATH or postgresql://... (default: the demo plant)"),
                                      QStringLiteral("URI"));
    parser.addOptions({zpl, dpi, size, png, layout, station, box, database});
    // parse() only records errors, whereas process() would end the program itself with status 1;
    // usage errors here must return 2.
    if (!parser.parse(app.arguments()))
        return uso(err, parser, parser.errorText());
    // Answered before the required options are checked, so "preview --help" works alone.
    if (parser.isSet(QStringLiteral("help"))) {
        out << parser.helpText();
        return 0;
    }
    // Compares the whole list: a missing "preview", a second one or a stray file name all fail.
    if (parser.positionalArguments() != QStringList{QStringLiteral("preview")})
        return uso(err, parser, QStringLiteral("unexpected arguments"));
    if (!parser.isSet(png))
        return uso(err, parser, QStringLiteral("--png OUT is required"));
    // Equal means both or neither was given. Past this point exactly one is set, which is why the
    // last line tests only zpl.
    if (parser.isSet(zpl) == parser.isSet(layout))
        return uso(err, parser, QStringLiteral("give either --zpl FILE or --layout ID"));

    return parser.isSet(zpl) ? previaDoZpl(parser, out, err) : previaDoLayout(parser, out, err);
}

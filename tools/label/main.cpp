// quorvant-label: runs one label job the way a creator that asks for the
// job's own steps (validation, production entry, shelves, slaughter lots)
// would, without a display, and tells what it left in the database.
//
//   quorvant-label --job FILE [--database URI] [--station NAME]
//   quorvant-label --fields
//   quorvant-label preview ... (see Previa.h)
//
// FILE is an INI file whose [etiqueta] group sets the request's fields (see
// --fields and schema/demo-label-job.ini). Operator messages are printed as
// they come and answered with their default button. Then one line per box
// the job recorded (with its slaughter lots and shelf slot) and per entry it
// cancelled (with the reason). Without --database the demo plant of
// scripts/run is used. Exit status: 0 the job ran (whatever it printed),
// 1 failure (reason on stderr), 2 usage error.
#include "PedidoEtiqueta.h"
#include "Previa.h"

#include "labels/job/TGeraEtiquetaTesteira.h"
#include "platform/db/Query.h"
#include "platform/ui/HeadlessOperatorUi.h"
#include "session/TDataModule_Library.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

namespace {

double ultimo(const QString &sql)
{
    platform::Query q;
    q.setSql(sql);
    q.open();
    return q.field(0).isNull() ? 0 : q.field(0).asFloat();
}

// One line per box recorded after entry `antes`: its number, weight,
// slaughter lots and shelf slot.
void relataCaixas(QTextStream &out, double antes)
{
    platform::Query caixas;
    caixas.setSql(
        QStringLiteral("select l.id_lote_entrada, l.numero_caixa, l.peso,\n"
                       "       (select count(*) from zarvo_pcp.lote_entrada_lote_abate a\n"
                       "         where a.id_lote_entrada = l.id_lote_entrada) lotes,\n"
                       "       (select max(i.id_item_prateleira) from zarvo_pcp.item_prateleira i\n"
                       "         where i.id_lote_entrada = l.id_lote_entrada) vaga\n"
                       "  from zarvo_pcp.lote_entrada l where l.id_lote_entrada > :antes order by l.id_lote_entrada"));
    caixas.paramByName(QStringLiteral("antes")).setAsFloat(antes);
    caixas.open();
    for (; !caixas.eof(); caixas.next())
        out << "recorded: entry " << caixas.field(0).asString() << " box " << caixas.field(1).asString() << " weight "
            << caixas.field(2).asString() << " lots " << caixas.field(3).asString() << " shelf slot "
            << (caixas.field(4).isNull() ? QStringLiteral("-") : caixas.field(4).asString()) << Qt::endl;
}

// One line per entry cancelled after the first `antes`, with its reason.
void relataCanceladas(QTextStream &out, double antes)
{
    platform::Query canceladas;
    canceladas.setSql(QStringLiteral("select id_lote_entrada, numero_caixa, motivo\n"
                                     "  from zarvo_pcp.lote_entrada_nao_impressa\n"
                                     " order by data_cancelamento, id_lote_entrada"));
    canceladas.open();
    for (int n = 0; !canceladas.eof(); canceladas.next(), ++n) {
        if (n < antes)
            continue;
        QString motivo = canceladas.field(2).asString();
        motivo.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        out << "cancelled: entry " << canceladas.field(0).asString() << " box " << canceladas.field(1).asString()
            << " reason " << motivo << Qt::endl;
    }
}

// Runs the job on `uri` and reports what it recorded and cancelled.
// Returns the exit status: 0 ran, 1 failure (reason on `err`).
int executaJob(const TEtiqueta &etiqueta, const QString &uri, QTextStream &out, QTextStream &err)
{
    try {
        TDataModule_Library dataModule;
        dataModule.abre(uri);
        const double antes = ultimo(QStringLiteral("select max(id_lote_entrada) from zarvo_pcp.lote_entrada"));
        const double canceladasAntes =
            ultimo(QStringLiteral("select count(*) from zarvo_pcp.lote_entrada_nao_impressa"));
        out << "job: started" << Qt::endl;
        TGeraEtiquetaTesteira::CriarEtq(etiqueta, false).wait();
        out << "job: ended" << Qt::endl;

        relataCaixas(out, antes);
        relataCanceladas(out, canceladasAntes);
        return 0;
    } catch (const std::exception &e) {
        err << "quorvant-label: " << QString::fromUtf8(e.what()) << Qt::endl;
        return 1;
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], "preview") == 0)
        return executaPrevia(argc, argv);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quorvant-label"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Runs one label job and tells what it recorded.\n"
                                                    "quorvant-label preview --help: draws a label to a PNG file."));
    parser.addHelpOption();
    const QCommandLineOption job(QStringLiteral("job"), QStringLiteral("INI file of the label request."),
                                 QStringLiteral("FILE"));
    const QCommandLineOption database(QStringLiteral("database"),
                                      QStringLiteral("sqlite:PATH or postgresql://... (default: the demo plant)"),
                                      QStringLiteral("URI"));
    const QCommandLineOption station(QStringLiteral("station"), QStringLiteral("Workstation name (default: host's)."),
                                     QStringLiteral("NAME"));
    const QCommandLineOption fields(QStringLiteral("fields"), QStringLiteral("Lists the fields a request may set."));
    parser.addOptions({job, database, station, fields});
    if (!parser.parse(app.arguments())) {
        err << "quorvant-label: " << parser.errorText() << "\n\n" << parser.helpText();
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        out << parser.helpText();
        return 0;
    }
    if (parser.isSet(fields)) {
        out << PedidoEtiqueta::campos().join(QLatin1Char('\n')) << "\n";
        return 0;
    }
    if (!parser.isSet(job) || !parser.positionalArguments().isEmpty()) {
        err << "quorvant-label: --job FILE is required\n\n" << parser.helpText();
        return 2;
    }
    QStringList erros;
    const TEtiqueta etiqueta = PedidoEtiqueta::ler(parser.value(job), erros);
    if (!erros.isEmpty()) {
        err << "quorvant-label: " << erros.join(QStringLiteral("\nquorvant-label: ")) << "\n";
        return 2;
    }
    if (parser.isSet(station))
        qputenv("ClientName", parser.value(station).toUtf8());
    const QString uri = parser.isSet(database) ? parser.value(database) : TDataModule_Library::uriDemo();

    // Nobody is there to answer: each message is printed and answered with
    // its default button, on the job's thread.
    platform::HeadlessOperatorUi operador;
    operador.setObserver([&out](const platform::OperatorUi::Message &m) {
        QString texto = m.text;
        texto.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        out << "message: " << texto << Qt::endl;
    });
    platform::OperatorUi::install(&operador);
    const std::unique_ptr<platform::HeadlessOperatorUi, void (*)(platform::HeadlessOperatorUi *)> desinstala(
        &operador, [](platform::HeadlessOperatorUi *) { platform::OperatorUi::install(nullptr); });
    return executaJob(etiqueta, uri, out, err);
}

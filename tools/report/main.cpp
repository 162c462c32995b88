// quorvant-report: writes a printed report of the plug-in as a PDF file,
// without a display.
//
//   quorvant-report errors --pdf FILE [--database URI]
//
// "errors" is the error table of the automated production window. Without
// --database the demo plant of scripts/run is used. Exit status: 0 written,
// 1 failure (reason on stderr), 2 usage error.
#include "errors/widgets/RelatorioTabelaErros.h"
#include "platform/db/Query.h"
#include "session/ConsultasJanela.h"
#include "session/TDataModule_Library.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    // Fonts and the PDF writer need a GUI application, not a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quorvant-report"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes a report of the automated production as PDF."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("report"), QStringLiteral("errors: the error table"));
    const QCommandLineOption pdf(QStringLiteral("pdf"), QStringLiteral("The PDF file to write."),
                                 QStringLiteral("FILE"));
    const QCommandLineOption database(QStringLiteral("database"),
                                      QStringLiteral("sqlite:PATH or postgresql://... (default: the demo plant)"),
                                      QStringLiteral("URI"));
    parser.addOptions({pdf, database});
    parser.process(app);

    if (parser.positionalArguments() != QStringList{QStringLiteral("errors")} || parser.value(pdf).isEmpty()) {
        err << "usage: quorvant-report errors --pdf FILE [--database URI]\n";
        return 2;
    }
    const QString uri = parser.isSet(database) ? parser.value(database) : TDataModule_Library::uriDemo();
    try {
        TDataModule_Library dataModule;
        dataModule.abre(uri);
        platform::Query Q_ListError;
        Q_ListError.setSql(ConsultasJanela::listError());
        RelatorioTabelaErros ppRListError(Q_ListError);
        ppRListError.gravaPdf(parser.value(pdf));
        out << "quorvant-report: " << ppRListError.paginas() << " page(s) written to " << parser.value(pdf) << "\n";
        return 0;
    } catch (const std::exception &e) {
        err << "quorvant-report: " << QString::fromUtf8(e.what()) << "\n";
        return 1;
    }
}

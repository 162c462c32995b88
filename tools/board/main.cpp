// quorvant-board: the plant board, a read-only web page of every automated line.
//
//   quorvant-board --database URI [--listen ADDRESS:PORT]
//
// Serves GET / (the page) and GET /api/quadro (its JSON) until SIGINT or
// SIGTERM. Exit 0 stopped, 1 the database or the address cannot be used, 2
// usage error.
#include "ConsultaQuadro.h"
#include "EnderecoEscuta.h"
#include "PaginaQuadro.h"
#include "ServidorTcpLimitado.h"

#include "platform/db/Database.h"
#include "platform/process/LongRunningProcess.h"
#include "platform/process/SignalWatcher.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QTextStream>

// Info is the lowest level enabled by default, so debug messages in this category stay off unless
// logging rules turn them on.
Q_LOGGING_CATEGORY(lcQuadro, "quorvant.board", QtInfoMsg)

namespace {

// The page needs nothing from elsewhere; a browser is told so.
void cabecalhosSeguros(QHttpServerResponse &r)
{
    // The board changes constantly, so no copy may be kept by the browser or a proxy; a stored
    // answer would show old counts as current.
    r.addHeader(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-store"));
    r.addHeader(QByteArrayLiteral("X-Content-Type-Options"), QByteArrayLiteral("nosniff"));
    // Everything is denied first and then opened one by one. The page's script and style are
    // inline, so both need 'unsafe-inline', and its fetch of the JSON needs connect-src 'self'.
    // Moving either into a separate file, or loading a font, requires a change here too, or the
    // browser blocks it.
    r.addHeader(QByteArrayLiteral("Content-Security-Policy"),
                QByteArrayLiteral("default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; "
                                  "connect-src 'self'; img-src 'self'; base-uri 'none'; form-action 'none'; "
                                  "frame-ancestors 'none'"));
}

// The page and its JSON. A failed query drops a broken connection and
// answers 503 without its detail.
void roteia(QHttpServer &servidor, ConsultaQuadro &consulta, platform::Database &banco)
{
    // Captures nothing, because the page does not depend on the database.
    servidor.route(QStringLiteral("/"), QHttpServerRequest::Method::Get, [] {
        QHttpServerResponse r(QByteArrayLiteral("text/html; charset=utf-8"), PaginaQuadro::html());
        cabecalhosSeguros(r);
        return r;
    });
    // Both objects are captured by reference and used at each request, so they must outlive the
    // server.
    servidor.route(QStringLiteral("/api/quadro"), QHttpServerRequest::Method::Get, [&consulta, &banco] {
        try {
            // The query runs to its end before a response exists, so an exception leaves no
            // half-sent answer and the catch can still choose the status.
            QHttpServerResponse r(QByteArrayLiteral("application/json"),
                                  QJsonDocument(consulta.quadro()).toJson(QJsonDocument::Compact));
            cabecalhosSeguros(r);
            return r;
        } catch (const std::exception &e) {
            // The detail stays in the log; the page only learns it failed.
            qCWarning(lcQuadro) << "board query failed:" << e.what();
            banco.dropBrokenConnection();
            // The page looks only at the status: it shows "Falha ao atualizar: HTTP 503", keeps
            // the last tiles and asks again after its interval. The `erro` text is for other
            // readers of the JSON.
            QHttpServerResponse r(QByteArrayLiteral("application/json"),
                                  QByteArrayLiteral(R"({"erro":"Banco de dados indisponível"})"),
                                  QHttpServerResponse::StatusCode::ServiceUnavailable);
            cabecalhosSeguros(r);
            return r;
        }
    });
}

} // namespace

// Works from the cheapest check to the last: arguments, then the database, then the port. A usage
// error thus touches neither of the others, and a database that cannot be opened ends the program
// before it listens.
int main(int argc, char **argv)
{
    // A server for the day: the time zone read once, not at every row's time.
    platform::prepareForLongRun();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quorvant-board"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Serves the plant board: one tile per active automated line with its devices and since when, "
                       "whether it produces or stopped (flagged), today's boxes, the last hour, today's shift per "
                       "hour with the top rejections, its order items against their programmed quantity and the "
                       "give-away of standard-weight products, read from the database without writing.\n\n"
                       "Exit status: 0 stopped on SIGINT or SIGTERM, 1 the database or the address cannot be used, "
                       "2 usage error."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("sqlite:PATH or postgresql://..."),
                                      QStringLiteral("URI"));
    const QCommandLineOption listen(QStringLiteral("listen"),
                                    QStringLiteral("Address to serve on (default 127.0.0.1:8088; a bare PORT "
                                                   "listens on the loopback only)."),
                                    QStringLiteral("ADDRESS:PORT"), QStringLiteral("127.0.0.1:8088"));
    parser.addOptions({database, listen});
    // `parse` only reports an error, while `process` would print it and exit with 1 by itself,
    // which here means a database or address failure rather than wrong usage.
    const bool parsed = parser.parse(QCoreApplication::arguments());
    // Tested before the required options, so --help alone works without --database. `showHelp`
    // ends the process and does not return.
    if (parsed && parser.isSet(help))
        parser.showHelp(0);
    // Without --listen, `value` gives the option's default, so the default address goes through
    // the same parsing as a given one.
    const std::optional<EnderecoEscuta> endereco = EnderecoEscuta::parse(parser.value(listen));
    // Stray words are refused as well, so a port typed without --listen is an error instead of
    // being ignored while the default is used.
    if (!parsed || !parser.isSet(database) || !endereco || !parser.positionalArguments().isEmpty()) {
        err << "quorvant-board: "
            << (parsed ? QStringLiteral("--database is required; --listen is ADDRESS:PORT or PORT")
                       : parser.errorText())
            << "\n\n"
            << parser.helpText();
        return 2;
    }

    platform::Database banco(QStringLiteral("Data_Base"));
    // Set before `open`, so that the connection is made with the read-only parameter.
    banco.setParams({QStringLiteral("SERVER NAME=") + parser.value(database), QStringLiteral("READ ONLY=TRUE")});
    try {
        banco.open();
    } catch (const std::exception &e) {
        err << "quorvant-board: " << QString::fromUtf8(e.what()) << Qt::endl;
        return 1;
    }

    // Declared after the database and before the server: locals are destroyed in reverse order, so
    // the server and its handlers go first, while what they refer to still exists.
    ConsultaQuadro consulta;
    QHttpServer servidor;
    roteia(servidor, consulta, banco);
    // On the heap because a successful `bind` makes the HTTP server its parent, which then deletes
    // it. Until then it belongs to this function, hence the delete when listening fails.
    auto *tcp = new ServidorTcpLimitado;
    if (!tcp->listen(endereco->endereco, endereco->porta)) {
        err << "quorvant-board: cannot listen on " << parser.value(listen) << ": " << tcp->errorString() << Qt::endl;
        delete tcp;
        return 1;
    }
    // Asked of the socket rather than taken from the option, since a requested port 0 lets the
    // system pick one.
    const quint16 porta = tcp->serverPort();
    // Must follow `listen`: `bind` does not accept a TCP server that is not listening yet.
    servidor.bind(tcp);
    const QString host = endereco->endereco.protocol() == QAbstractSocket::IPv6Protocol
                             ? QLatin1Char('[') + endereco->endereco.toString() + QLatin1Char(']')
                             : endereco->endereco.toString();
    // Printed only once the port is open, and flushed by `Qt::endl`, so a program reading the
    // output can take this line as the sign that it may connect.
    out << "board: http://" << host << ':' << porta << '/' << Qt::endl;

    platform::SignalWatcher sinais;
    // Leaves the event loop instead of ending the process on the spot, so `exec` returns 0 and the
    // locals above are destroyed in order.
    QObject::connect(&sinais, &platform::SignalWatcher::terminationRequested, &app, [&app] { app.exit(0); });
    return app.exec();
}

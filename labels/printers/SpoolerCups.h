#pragma once

#include <QByteArray>
#include <QString>

// Print jobs through CUPS (the server of $CUPS_SERVER or the client's
// configuration), bytes passed unchanged. The application's current printer
// is process-wide: the default destination until SelecionaImpressora picks
// another, then that one for the rest of the process. Talking to the server
// is bounded by the setting labels/cups_timeout_ms (default 10000). Any
// thread. A queue that is stopped or out of paper still takes the job, which
// prints once the queue resumes; the result names the queue's state.
class SpoolerCups
{
public:
    enum class Etapa { Nenhuma, Abrir, Adicionar, Transferir, Escalonar };
    struct Resultado
    {
        Etapa etapa = Etapa::Nenhuma; // where the job failed; Nenhuma: the queue has it
        int codigo = 0;               // the server's status code of the failure
        QString detalhe;              // the server's text of it
        // The queue took the job but cannot print it now: the operator's
        // text of its state (see impedimento); "" while it prints.
        QString aviso;
        bool ok() const { return etapa == Etapa::Nenhuma; }
    };

    // Makes the first destination whose name, upper-cased, contains parteNome
    // upper-cased the current printer; without one the current printer stays.
    static void SelecionaImpressora(const QString &parteNome);
    // The current printer's name; "" while it is the default destination.
    static QString impressoraAtual();
    // The operator's text for queue fila in printer-state estado (3 idle,
    // 4 processing, 5 stopped) with printer-state-reasons razoes (keywords
    // separated by commas); "" while it prints. Paper comes first: a
    // queue stopped for want of paper is told as out of paper.
    static QString impedimento(const QString &fila, int estado, const QString &razoes);

    // Forgets the selection (tests).
    static void reinicia();

    // One job of one document on impressora ("" = the current printer), of
    // format "application/vnd.cups-raw" or "text/plain".
    static Resultado Imprime(const QString &impressora, const QByteArray &dados, const QString &titulo,
                             const char *formato);
    static Resultado ImprimeRaw(const QString &impressora, const QByteArray &dados, const QString &titulo);
    static Resultado ImprimeTexto(const QString &impressora, const QByteArray &dados, const QString &titulo);
};

#pragma once

#include "labels/layouts/TParametrosEtiquetaList.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

// ZPL layouts (zarvo_ven.LAYOUT_EXP rows with NOVO_LAYOUT = 1): the layout's
// statement run with the label's parameters, one filled label per result row,
// and the printer ports. Runs in the label job's thread on its connection to
// "Data_Base". Failures throw std::runtime_error with the operator's message
// (UTF-8); database errors pass through as DatabaseError.
namespace EtiquetaZPL {

// A result row as the fill sees it: column names as the database reports
// them, and each column's text.
struct LinhaResultado
{
    QStringList nomes;
    QStringList textos;
};

// The template filled with one row: column by column, "<<NAME>>" (when
// present with the exact case) and then "<<UNICODE NAME>>" (the column's
// hexadecimal UTF-16LE text decoded) replaced everywhere, ignoring case.
// Later columns see what earlier ones inserted.
QString PreencheModelo(QString modelo, const LinhaResultado &linha);

// The workstation's printer resolution setting: "1" 203 dpi, "2" 300 dpi,
// "3" 600 dpi; "1" when the workstation has no row.
QString ResolucaoEstacao();

// Fills layout IdLayout as ImprimirEtiquetaZPL does, handing each filled
// label to porEtiqueta instead of a printer; records nothing. Fails as
// ImprimirEtiquetaZPL.
void PreencheEtiquetaZPL(const TParametrosEtiquetaList &Params, const QString &SqlFixa, const QString &Resolucao,
                         double IdLayout, const std::function<void(const QString &)> &porEtiqueta);

// Prints layout IdLayout with Params to Porta; see EnviarParaPorta for the
// ports. A non-empty SqlFixa replaces the layout's statement, a non-empty
// Resolucao ("1" 203 dpi, "2" 300 dpi, "3" 600 dpi) the workstation's
// setting. Returns true once every row was sent (none: nothing printed);
// aviso, when given, gets the queue's state when a spooler queue took a
// label it cannot print now. Labels of earlier rows stay printed when a
// later row fails.
bool ImprimirEtiquetaZPL(const TParametrosEtiquetaList &Params, const QString &Porta, const QString &SqlFixa,
                         const QString &Resolucao, double IdLayout, QString *aviso = nullptr);

// Sends one label text (UTF-8) to Porta: nothing when Texto is blank;
// "GENERIC" in any case: a raw job on the CUPS destination whose name holds
// "GENERIC" (else the current printer); "TSPRN": the text as one line, a
// plain-text job on the current printer; any other name: the port of
// PortaImpressora, the text followed by CR LF. Throws "Problemas ao abrir
// conexão com a porta <Porta> da impressora !" on any failure. Returns the
// operator's text of the queue's state when a spooler queue took the label
// but cannot print it now (stopped, out of paper: it prints once the queue
// resumes), else "". Unicode changes nothing.
QString EnviarParaPorta(const QString &Texto, const QString &Porta, bool Unicode);

// A raw job of Texto's UTF-8 bytes on the first CUPS destination whose name
// holds NomeImpressora (ignoring case; it stays the current printer), else
// on the current printer. False when the job could not be queued. One of
// the layouts' published routines: the line and the label job print through
// EnviarParaPorta instead.
bool ImprimirSpoolRaw(const QString &NomeImpressora, const QString &Texto);

} // namespace EtiquetaZPL

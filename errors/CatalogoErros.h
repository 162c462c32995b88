#pragma once

#include "errors/LinhaTabelaErros.h"

#include <QString>
#include <QtGlobal>
#include <vector>

// The closed catalogue of automation errors. A message is "ERROR_" + a
// four-digit code + ": " + a description, so the code always sits at
// characters 7 to 10 (1-based), also in the composed texts of 0019, 0022 and
// 9999. The constants are initialised when the library loads; read them only
// after static initialisation (not from another file's static initialisers).

extern const QString ERROR_0001;
extern const QString ERROR_0002;
extern const QString ERROR_0003;
extern const QString ERROR_0004;
extern const QString ERROR_0005;
extern const QString ERROR_0006;
extern const QString ERROR_0007;
extern const QString ERROR_0008;
extern const QString ERROR_0009;
extern const QString ERROR_0010;
extern const QString ERROR_0011;
extern const QString ERROR_0012;
extern const QString ERROR_0013;
extern const QString ERROR_0014;
extern const QString ERROR_0015;
extern const QString ERROR_0016;
extern const QString ERROR_0017;
extern const QString ERROR_0018;
extern const QString ERROR_0019;
extern const QString ERROR_0020;
extern const QString ERROR_0021;
extern const QString ERROR_0022;
extern const QString ERROR_0023;
extern const QString ERROR_0024;
extern const QString ERROR_0025;
extern const QString ERROR_0026;
extern const QString ERROR_0027;
extern const QString ERROR_0028;
extern const QString ERROR_9992;
extern const QString ERROR_9993;
extern const QString ERROR_9994;
extern const QString ERROR_9995;
extern const QString ERROR_9996;
extern const QString ERROR_9997;
extern const QString ERROR_9998;
extern const QString ERROR_9999;

// The text logged for a recorded box; it carries no code.
extern const QString MENSAGEM_LOTE_GERADO;

// The texts logged when a serial device of the line goes down (followed by
// ": " and the reason) and when it is back; they carry no code. The plant
// board reads the devices' states from them.
extern const QString MENSAGEM_LEITOR_DESCONECTADO;
extern const QString MENSAGEM_LEITOR_RECONECTADO;
extern const QString MENSAGEM_BALANCA_DESCONECTADA;
extern const QString MENSAGEM_BALANCA_RECONECTADA;

// The code of a logged message: characters 7 to 10 of the trimmed text as an
// integer; 0 when the text does not contain "ERROR" or those characters are
// not an integer.
int CodigoDoErro(const QString &mensagem);

// How the window's log grid paints a row, from its message.
enum class CorLinhaLog {
    Padrao,           // the grid's own colours
    CaixaJaUtilizada, // code 5
    ErrosGerais,      // codes 1 to 4 and 6 to 9999
};
CorLinhaLog CorDaLinhaLog(const QString &mensagem);

// The legend's swatches, ARGB as QRgb holds them.
inline constexpr quint32 COR_CAIXA_JA_UTILIZADA = 0xFFFFFF80;
inline constexpr quint32 COR_ERROS_GERAIS = 0xFFFF7575;

// 0019 with the bar code that had the wrong length.
QString MensagemErro0019(const QString &codigoBarras);
// 0022 as raised: the order that still has weight to pack and the kilograms
// left, in the workstation's number format.
QString MensagemErro0022(const QString &idOrdem, double kgRestantes);

// The rows of the printed error table: codes 0001 to 0022, then 9992 to 9999.
const std::vector<LinhaTabelaErros> &TabelaErros();

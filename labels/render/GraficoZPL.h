#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// A ZPL bitmap (^GF's field data, ~DG's data) turned into the dots it lays
// down: ASCII hex with the printer's compression (G..Y and g..z repeat
// counts, "," a row of zeros to its end, "!" of ones, ":" the row before),
// base64 (":B64:") and base64 of zlib-deflated data (":Z64:"), each with its
// CRC-16 checked, and plain binary. Stateless and reentrant; a failure shows
// in erro with a null image.
class GraficoZPL
{
public:
    struct Resultado
    {
        QImage imagem; // Format_Mono, 1 (black) for a set bit; null on failure
        QString erro;
    };

    // formato: 'A' ASCII hex (also ":B64:" / ":Z64:" data), 'B' binary;
    // totalBytes: the bitmap's bytes; bytesPorLinha: one row's bytes.
    static Resultado decodifica(char formato, int totalBytes, int bytesPorLinha, const QByteArray &dados);

    // CRC-16 (polynomial 0x1021, initial 0) of the encoded text, as the
    // printer checks a ":B64:" or ":Z64:" field.
    static quint16 crc16(const QByteArray &texto);
};

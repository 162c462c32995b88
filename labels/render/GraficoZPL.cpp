/*
 * Turns the text or bytes of a ZPL bitmap into a monochrome image in two stages: first the encoded
 * data becomes packed bytes, then the bytes are laid out as image rows. The entry point checks the
 * header sizes before anything is allocated, picks one decoder by the data's prefix and the format
 * letter, and leaves early when that decoder set the error text. The decoders may return fewer
 * bytes than announced; the shared tail fills the gap with white. No state outlives a call.
 */
#include "labels/render/GraficoZPL.h"

#include <QtEndian>
#include <algorithm>

namespace {

// Repeat count of a compression letter: G..Y 1..19, g..z 20..400 by 20.
int repeticao(char c)
{
    // The two letter ranges do not overlap the hex digits, so the caller can test for a count
    // first. Counts in a row add up there: "hK5" is 40 + 5, forty-five nibbles of value 5.
    if (c >= 'G' && c <= 'Y')
        return c - 'G' + 1;
    if (c >= 'g' && c <= 'z')
        return (c - 'g' + 1) * 20;
    return 0;
}

// Value 0 to 15 of a hex digit in either case. Zero is a real digit, so -1 is what tells a foreign
// character apart.
int valorHex(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// ASCII hex with the compression scheme, row by row; a short last row is
// padded with zeros, as the printer does.
QByteArray hexComprimido(const QByteArray &dados, int totalBytes, int bytesPorLinha, QString &erro)
{
    const int digitosPorLinha = 2 * bytesPorLinha;
    QByteArray digitos; // every nibble of the bitmap, one per byte
    digitos.reserve(2 * totalBytes);
    QByteArray linha;
    // Starts as zeros, so a ":" before the first row gives a blank row.
    QByteArray anterior(digitosPorLinha, 0);
    const auto fechaLinha = [&](char preenche) {
        // Pads the row under construction to its full width, stores it and remembers it for a
        // later ":". The min keeps the pad count from going negative when the row is already full.
        linha.append(digitosPorLinha - std::min<qsizetype>(linha.size(), digitosPorLinha), preenche);
        digitos += linha.left(digitosPorLinha);
        anterior = linha.left(digitosPorLinha);
        linha.clear();
    };
    int repete = 0;
    for (const char c : dados) {
        // Once the bitmap is full the rest of the data is ignored, invalid characters included.
        if (digitos.size() >= 2 * totalBytes)
            break;
        if (c == ' ' || c == '\t')
            continue;
        if (const int r = repeticao(c)) {
            // The cap keeps a long string of count letters from overflowing the int.
            repete = std::min(repete + r, 1 << 24);
            continue;
        }
        if (c == ',') {
            fechaLinha(0);
        } else if (c == '!') {
            fechaLinha(15);
        } else if (c == ':') {
            // An unfinished row is closed first, and then it is that row which gets repeated.
            if (!linha.isEmpty())
                fechaLinha(0);
            digitos += anterior;
        } else if (const int v = valorHex(c); v >= 0) {
            // No run longer than what the bitmap still lacks.
            const qsizetype falta = 2 * qsizetype(totalBytes) - digitos.size() - linha.size();
            linha.append(std::clamp<qsizetype>(repete, 1, std::max<qsizetype>(1, falta)), char(v));
            // One run may span several rows. With 4 digits a row, six F's close one row and leave
            // two digits in the next. The remainder is saved first because closing the row clears
            // linha.
            while (linha.size() >= digitosPorLinha) {
                const QByteArray resto = linha.mid(digitosPorLinha);
                linha.truncate(digitosPorLinha);
                fechaLinha(0);
                linha = resto;
            }
        } else {
            erro = QStringLiteral("caractere inválido '%1' nos dados").arg(QLatin1Char(c));
            return {};
        }
        // A count applies to the next data character alone; blanks and further count letters skip
        // this reset.
        repete = 0;
    }
    if (!linha.isEmpty())
        fechaLinha(0);
    QByteArray bytes(totalBytes, 0);
    // Two nibbles make a byte, high one first: 10 and 3 give 0xA3. Data that ends early leaves the
    // remaining bytes at zero.
    for (int i = 0; i < totalBytes && 2 * i + 1 < digitos.size(); ++i)
        bytes[i] = char((digitos.at(2 * i) << 4) | digitos.at(2 * i + 1));
    return bytes;
}

// ":B64:data:crc" or ":Z64:data:crc" to the bitmap's bytes.
QByteArray base64(const QByteArray &dados, int totalBytes, QString &erro)
{
    const bool z64 = dados.startsWith(":Z64:");
    const QByteArray corpo = dados.mid(5);
    // The CRC part is optional: without a second colon the whole remainder is taken as data and
    // nothing is compared.
    const qsizetype fim = corpo.indexOf(':');
    const QByteArray texto = (fim < 0 ? corpo : corpo.left(fim)).trimmed();
    if (fim >= 0) {
        bool ok = false;
        const uint crc = corpo.mid(fim + 1, 4).toUInt(&ok, 16);
        // The CRC covers the encoded text, not the decoded bytes, so it is checked before
        // decoding.
        if (!ok || crc != GraficoZPL::crc16(texto)) {
            erro =
                QStringLiteral("CRC %1 não confere com os dados (calculado %2)")
                    .arg(QString::fromLatin1(corpo.mid(fim + 1, 4)),
                         QString::number(GraficoZPL::crc16(texto), 16).toUpper().rightJustified(4, QLatin1Char('0')));
            return {};
        }
    }
    const auto decodificado = QByteArray::fromBase64Encoding(texto, QByteArray::AbortOnBase64DecodingErrors);
    if (!decodificado) {
        erro = QStringLiteral("base64 inválido");
        return {};
    }
    if (!z64)
        return *decodificado;
    // qUncompress takes the expected size first, big-endian.
    QByteArray comTamanho(4, 0);
    qToBigEndian(quint32(totalBytes), comTamanho.data());
    const QByteArray bytes = qUncompress(comTamanho + *decodificado);
    if (bytes.isEmpty())
        erro = QStringLiteral("dados zlib inválidos");
    return bytes;
}

} // namespace

// Works bit by bit from the top of each byte, with no reflection and no final xor; the text
// "123456789" gives 0x31C3.
quint16 GraficoZPL::crc16(const QByteArray &texto)
{
    quint16 crc = 0;
    for (const char c : texto) {
        crc ^= quint16(quint8(c)) << 8;
        for (int b = 0; b < 8; ++b)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
    }
    return crc;
}

GraficoZPL::Resultado GraficoZPL::decodifica(char formato, int totalBytes, int bytesPorLinha, const QByteArray &dados)
{
    Resultado r;
    // A bitmap beyond any label (32,000 dots a side) is a corrupt header,
    // not a picture.
    constexpr int maximoPontos = 32000;
    // Besides rejecting corrupt headers, these limits keep 2 * totalBytes, the nibble count used
    // while decoding hex, well inside an int. A row wider than the whole bitmap is refused too, so
    // at least one row exists below.
    if (bytesPorLinha <= 0 || totalBytes <= 0 || bytesPorLinha > totalBytes || bytesPorLinha > maximoPontos / 8 ||
        totalBytes / bytesPorLinha > maximoPontos) {
        r.erro = QStringLiteral("tamanho inválido (%1 bytes, %2 por linha)").arg(totalBytes).arg(bytesPorLinha);
        return r;
    }
    QByteArray bytes;
    // Binary comes first because raw bytes could happen to begin like a base64 tag. The tags are
    // tested before 'A', so they are honoured under other format letters as well.
    if (formato == 'B')
        bytes = dados.left(totalBytes);
    else if (dados.startsWith(":Z64:") || dados.startsWith(":B64:"))
        bytes = base64(dados, totalBytes, r.erro);
    else if (formato == 'A')
        bytes = hexComprimido(dados, totalBytes, bytesPorLinha, r.erro);
    else
        r.erro = QStringLiteral("formato %1 não desenhado").arg(QLatin1Char(formato));
    if (!r.erro.isEmpty())
        return r;
    // The copy below reads linhas * bytesPorLinha bytes, which is at most totalBytes, so short
    // data must be filled up first. Surplus bytes are not read, nor is a last partial row: 10
    // bytes at 4 a row give 2 rows.
    bytes.append(std::max<qsizetype>(0, totalBytes - bytes.size()), '\0');
    const int linhas = totalBytes / bytesPorLinha;
    QImage imagem(bytesPorLinha * 8, std::max(1, linhas), QImage::Format_Mono);
    imagem.setColor(0, qRgb(255, 255, 255));
    imagem.setColor(1, qRgb(0, 0, 0));
    // Copied row by row because QImage aligns its scan lines to 32 bits, so its rows can be longer
    // than bytesPorLinha.
    for (int l = 0; l < linhas; ++l)
        std::copy_n(bytes.constData() + qsizetype(l) * bytesPorLinha, bytesPorLinha, imagem.scanLine(l));
    r.imagem = imagem;
    return r;
}

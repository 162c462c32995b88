/*
 * Decodes text from a scale into FPeso and FPesoEstavel. A byte stream first goes through
 * geraStringLeitura, which buffers fragments and cuts out one message per call; processarString
 * then checks the length, looks for a new weighing when FFormaEnvioPeso is 1, and takes either the
 * protocol 2 path or the positional path. Both paths compare with values left by earlier messages,
 * so messages must be passed in order, and FPesoAnterior may be updated only after those
 * comparisons. A field that cannot be read yields the previous value.
 */
#include "peripherals/TBalanca.h"

#include "peripherals/Logging.h"
#include "peripherals/TextoNumerico.h"

#include "platform/text/AnsiCodePage.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/StrToFloat.h"
#include "platform/text/Variants.h"

#include <charconv>
#include <exception>

namespace {

constexpr qsizetype tamanhoMensagemPadrao = 25;
// Limits what FStringSerial keeps between calls, so that input without a start character cannot
// grow it endlessly. A partial message that grows beyond this loses its start character.
constexpr qsizetype maximoStringSerial = 200;

// The message without carriage returns and line feeds.
QString limpa(QString s)
{
    s.remove(QLatin1Char('\r'));
    s.remove(QLatin1Char('\n'));
    return s;
}

// Delphi's Copy with 1-based positions: a position before the text counts
// as 1, one past its end and a count of 0 or less give "".
QString copia(const QString &s, qint64 posicao, qint64 quantidade)
{
    if (posicao < 1)
        posicao = 1;
    if (quantidade <= 0 || posicao > s.size())
        return {};
    // The count is cut to the text length before the cast, so a large 64-bit count cannot overflow
    // qsizetype.
    return s.mid(qsizetype(posicao - 1), qsizetype(qMin<qint64>(quantidade, s.size())));
}

// Removes one occurrence only. Callers rely on a second one staying in the text, where the later
// checks can see it.
QString semPrimeiro(QString s, QChar c)
{
    if (const qsizetype i = s.indexOf(c); i >= 0)
        s.remove(i, 1);
    return s;
}

// The text of a number as the workstation writes it (blanks around
// allowed), read at extended precision.
bool paraExtended(const QString &texto, long double &valor)
{
    const platform::NumberFormat formato = platform::NumberFormat::workstation();
    double validado = 0;
    if (!platform::tryStrToFloat(texto, validado, formato))
        return false;
    // from_chars knows neither blanks, a leading plus nor a decimal comma, so the text is brought
    // to its form first. It must then consume the whole text; on failure valor is left untouched.
    QString normal = texto.trimmed();
    normal.replace(formato.decimalSeparator, QLatin1Char('.'));
    if (normal.startsWith(QLatin1Char('+')))
        normal.remove(0, 1);
    const QByteArray ascii = normal.toLatin1();
    long double lido = 0;
    const auto [fim, erro] = std::from_chars(ascii.constData(), ascii.constData() + ascii.size(), lido);
    if (erro != std::errc() || fim != ascii.constData() + ascii.size())
        return false;
    valor = lido;
    return true;
}

// A weight field that is a clean number: digits and blanks, after its first
// "," and first "." went, with at most one more ".".
bool numeroLimpo(const QString &campo)
{
    QString referencia = semPrimeiro(campo, QLatin1Char('.'));
    referencia.remove(QLatin1Char(' '));
    // A minus or a letter is missing from the digits but not from referencia, so "-12" fails ("12"
    // against "-12"). An empty field passes here and is turned down by paraExtended.
    return ApenasNumeros(campo) == referencia;
}

QChar caractere(qint32 codigo)
{
    // Codes 128 to 255 depend on the workstation's code page, as the received text does, so a
    // start character in that range must be converted the same way to be found.
    if (codigo >= 0x80 && codigo <= 0xFF) {
        const QString texto = platform::AnsiCodePage::toUnicode(QByteArray(1, char(codigo)));
        if (texto.size() == 1)
            return texto.front();
    }
    return QChar(char16_t(codigo));
}

} // namespace

QString TBalanca::ExtrairCaracterEstabilizacao(const QString &s) const
{
    return copia(limpa(s), FPosicaoCaracterEstabilizacao, 1);
}

// Gives 100 for 2 decimals and 0.1 for -1; dividing by it therefore shifts the point left for
// positive settings and right for negative ones.
long double TBalanca::FatorDecimais() const
{
    long double fator = 1;
    for (int i = 0; i < FCasasDecimaisPeso; ++i)
        fator *= 10;
    for (int i = 0; i > FCasasDecimaisPeso; --i)
        fator /= 10;
    return fator;
}

long double TBalanca::ExtrairPeso(const QString &s) const
{
    // Positions count from 1 after line breaks are gone. The separator is dropped because the
    // scale of the number comes from FCasasDecimaisPeso: "012,34" becomes "01234", and with 2
    // decimals 1234 / 100 = 12.34.
    const QString campo =
        semPrimeiro(semPrimeiro(copia(limpa(s), FPosicaoInicioPeso, FTamanhoPeso), QLatin1Char(',')), QLatin1Char('.'));
    long double valor = 0;
    if (numeroLimpo(campo) && paraExtended(campo, valor))
        return valor / FatorDecimais();
    return FPesoAnterior;
}

// Reads the indicator, which ends at the next blank, and as a side effect sets where ExtrairPeso
// will look, so it must run first. For "12 00345" from position 1 the blank is at index 2, the
// width is 3, the weight starts at 4 and the result is 12. Without a blank the width is 0 and the
// previous indicator is returned, which the caller takes as the same weighing.
long double TBalanca::ExtrairSequenciaPesagem(const QString &s)
{
    const QString t = limpa(s);
    const QString resto = copia(t, FPosicaoInicioIndicadorPesagem, t.size());
    FTamanhoIndicadorPesagem = qint16(resto.indexOf(QLatin1Char(' ')) + 1);
    FPosicaoInicioPeso = qint16(FPosicaoInicioIndicadorPesagem + FTamanhoIndicadorPesagem);
    const QString campo =
        semPrimeiro(semPrimeiro(copia(t, FPosicaoInicioIndicadorPesagem, FTamanhoIndicadorPesagem), QLatin1Char(',')),
                    QLatin1Char('.'));
    long double indicador = 0;
    if (numeroLimpo(campo) && paraExtended(campo, indicador))
        return indicador;
    return vSeqPesagemAnterior;
}

// Lets through at most one "[", one "]", one "." and one "U", the last only at the front once the
// brackets are gone. ExtrairPesoProtocolo2 removes just one of each and depends on this check.
bool TBalanca::PreVerificacaoProtocolo2(const QString &s) const
{
    QString t = semPrimeiro(semPrimeiro(s, QLatin1Char('[')), QLatin1Char(']'));
    if (t.contains(QLatin1Char('[')) || t.contains(QLatin1Char(']')))
        return false;
    t = semPrimeiro(t, QLatin1Char('.'));
    if (t.contains(QLatin1Char('.')))
        return false;
    if (t.indexOf(QLatin1Char('U')) > 0)
        return false;
    return !semPrimeiro(t, QLatin1Char('U')).contains(QLatin1Char('U'));
}

long double TBalanca::ExtrairPesoProtocolo2(const QString &s)
{
    QString t = semPrimeiro(semPrimeiro(limpa(s), QLatin1Char('[')), QLatin1Char(']'));
    t.replace(QLatin1Char('.'), platform::NumberFormat::workstation().decimalSeparator);
    // A leading digit or minus marks the reading as stable and a leading U does not: "[12.5]"
    // starts as stable and "U12.5" as unstable, both with the value 12.5.
    FPesoEstavel = !t.isEmpty() &&
                   (t.front() == QLatin1Char('-') || (t.front() >= QLatin1Char('0') && t.front() <= QLatin1Char('9')));
    if (t.startsWith(QLatin1Char('U')))
        t.remove(0, 1);
    long double valor = 0;
    if (!paraExtended(t, valor))
        return FPesoAnterior;
    if (valor == FPesoAnterior)
        ++QuantidadeVezesPesoVerificado;
    else
        QuantidadeVezesPesoVerificado = 0;
    // When the scale's own stability sign is not used, the weight must also repeat the configured
    // number of times; a configured number of 0 leaves every reading unstable.
    if (FUtilizaEstabilizacaoBalanca == 0 && QuantidadeVezesPesoVerificado < FQuantidadeVerificacoesPeso)
        FPesoEstavel = false;
    if (FQuantidadeVerificacoesPeso == 0 && FUtilizaEstabilizacaoBalanca == 0)
        FPesoEstavel = false;
    // FPeso still holds the weight from before this message, since the caller stores the returned
    // value afterwards. Saving it here is what lets ChecagemTripla put it back.
    FPesoAnterior = FPeso;
    return valor;
}

// Accepts a protocol 2 weight when a changed value has been read three times in a row. Coming from
// 0, three readings of 10 give the counts 0, 1 and 2: the first two set FPeso back to 0 and leave
// FStringProcessada false, the third keeps 10.
void TBalanca::ChecagemTripla()
{
    if (FPeso == FPesoAnteriorChecagem)
        ++QuantidadeChecagemPeso;
    else
        QuantidadeChecagemPeso = 0;
    FPesoAnteriorChecagem = FPeso;
    if (QuantidadeChecagemPeso >= 2) {
        FStringProcessada = true;
    } else {
        FPeso = FPesoAnterior;
        FPesoEstavelAnterior = FPesoEstavel;
        FStringProcessada = false;
    }
}

void TBalanca::Restaurar()
{
    FPeso = FPesoAnterior;
    FPesoEstavel = FPesoEstavelAnterior;
}

void TBalanca::processarString(const QVariant &stringBalanca)
{
    FStringProcessada = false;
    try {
        QString s = platform::varToStr(stringBalanca);
        // With a configured length, extra characters at the end are cut off and a shorter message
        // is not decoded at all, because its fields could be incomplete. A length of 0 turns the
        // check off.
        if (FTamanhoBuffer > 0) {
            if (s.size() > FTamanhoBuffer) {
                s.truncate(FTamanhoBuffer);
            } else if (s.size() < FTamanhoBuffer) {
                Restaurar();
                return;
            }
        }

        if (FFormaEnvioPeso == 1) {
            const long double indicador = ExtrairSequenciaPesagem(s);
            // A changed indicator only announces the next weighing. The weight in this message is
            // not read; it is taken from the following messages that carry the same indicator.
            if (indicador != vSeqPesagemAnterior) {
                // A new weighing: the scale is empty between two boxes.
                FPesoAnterior = FPeso;
                FPeso = 0;
                FPesoEstavel = true;
                QuantidadeVezesPesoVerificado = 0;
                FStringProcessada = true;
                vSeqPesagemAnterior = indicador;
                return;
            }
        }

        if (FProtocoloCapturaPeso == 2) {
            if (!PreVerificacaoProtocolo2(s)) {
                Restaurar();
                return;
            }
            FStringProcessada = true;
            FPeso = ExtrairPesoProtocolo2(s);
            ChecagemTripla();
            return;
        }

        FPeso = ExtrairPeso(s);
        // The count starts at 0 for a changed weight. With FQuantidadeVerificacoesPeso at 3, the
        // weight becomes stable on its fourth equal message.
        if (FPeso == FPesoAnterior)
            ++QuantidadeVezesPesoVerificado;
        else
            QuantidadeVezesPesoVerificado = 0;

        bool estavel = false;
        if (FFormaEnvioPeso == 1)
            estavel = true;
        else if (FUtilizaEstabilizacaoBalanca == 1)
            estavel = ExtrairCaracterEstabilizacao(s) == FCaracterPesoEstavel;
        else if (FUtilizaEstabilizacaoBalanca == 0)
            estavel = QuantidadeVezesPesoVerificado >= FQuantidadeVerificacoesPeso;
        // These two overrides depend on their order: without any stability criterion the reading
        // is unstable, even when FFormaEnvioPeso is 1, but FUtilizaProtocoloPrt1 comes last and
        // wins over everything above.
        if (FQuantidadeVerificacoesPeso == 0 && FUtilizaEstabilizacaoBalanca == 0)
            estavel = false;
        if (FUtilizaProtocoloPrt1)
            estavel = true;

        FPesoEstavel = estavel;
        FPesoAnterior = FPeso;
        FPesoEstavelAnterior = FPesoEstavel;
        FStringProcessada = true;
    } catch (const std::exception &e) {
        qCWarning(lcPeripheralScale) << "scale message not decoded:" << e.what();
        Restaurar();
    }
}

QString TBalanca::geraStringLeitura(const QString &str)
{
    try {
        const qsizetype tamanho = FTamanhoBuffer > 0 ? FTamanhoBuffer : tamanhoMensagemPadrao;
        FStringSerial += str;
        if (FStringSerial.size() < tamanho)
            return {};
        QString mensagem;
        const qsizetype inicio = FStringSerial.indexOf(caractere(FCaracterInicioString));
        if (inicio >= 0) {
            // With a length of 4 and "$" as start character, "ab$1234$5" yields "1234", drops 2 +
            // 1 + 4 characters and keeps "$5" for a later call. If the message is still
            // incomplete, only the text before the start character is dropped.
            const QString candidata = FStringSerial.mid(inicio + 1, tamanho);
            if (candidata.size() < tamanho) {
                FStringSerial.remove(0, inicio);
            } else {
                mensagem = candidata;
                FStringSerial.remove(0, inicio + 1 + tamanho);
            }
        }
        if (FStringSerial.size() > maximoStringSerial)
            FStringSerial = FStringSerial.right(maximoStringSerial);
        return mensagem;
    } catch (const std::exception &e) {
        qCWarning(lcPeripheralScale) << "scale bytes dropped:" << e.what();
        FStringSerial.clear();
        return {};
    }
}

void TBalanca::iniciaPesagem()
{
    FPeso = 0;
    // Restaurar, ChecagemTripla and unreadable fields copy this value back into the weight, so
    // clearing FPeso alone would let the old weight return.
    FPesoAnterior = 0;
    FPesoAnteriorChecagem = 0;
    FPesoEstavel = false;
    FPesoEstavelAnterior = false;
}

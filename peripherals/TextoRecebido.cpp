/*
 * Converts received bytes to text through the workstation's code page, with or without trimming
 * the ends.
 */
#include "peripherals/TextoRecebido.h"

#include "platform/text/AnsiCodePage.h"

namespace {

// Delphi's Trim: blanks and control characters at both ends.
QString aparado(const QString &texto)
{
    qsizetype inicio = 0;
    qsizetype fim = texto.size();
    // Works by character code, so control characters such as NUL go too, which QString::trimmed
    // would keep. Text made only of such characters ends as "".
    while (inicio < fim && texto.at(inicio).unicode() <= 32)
        ++inicio;
    while (fim > inicio && texto.at(fim - 1).unicode() <= 32)
        --fim;
    return texto.mid(inicio, fim - inicio);
}

} // namespace

QString TextoRecebidoLeitor(const QByteArray &pacote)
{
    return aparado(platform::AnsiCodePage::toUnicode(pacote));
}

QString TextoRecebidoBalanca(const QByteArray &pacote)
{
    return aparado(platform::AnsiCodePage::toUnicode(pacote));
}

// Not trimmed, because a start character may itself be a control code and positions count from the
// first character.
QString TextoRecebidoSocketBalanca(const QByteArray &dados)
{
    return platform::AnsiCodePage::toUnicode(dados);
}

QString TextoRecebidoSocketAutomatizacao(const QByteArray &dados)
{
    return aparado(platform::AnsiCodePage::toUnicode(dados));
}

QString TextoRecebidoServidorAutomatizacao(const QByteArray &dados)
{
    return platform::AnsiCodePage::toUnicode(dados);
}

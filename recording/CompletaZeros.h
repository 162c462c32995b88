#pragma once

#include <QString>

// texto left-padded with "0" to tamanho characters; a text already as long or
// longer is returned unchanged.
inline QString CompletaZeros(const QString &texto, int tamanho)
{
    return texto.size() >= tamanho ? texto : QString(tamanho - texto.size(), QLatin1Char('0')) + texto;
}

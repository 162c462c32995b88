#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// One bar code encoded by libzint, as the modules the printer would lay
// down: rows of dark and light modules, no quiet zone. Stateless and
// reentrant; failures show in erro (libzint's text) with no modules.
class SimboloZint
{
public:
    enum class Tipo { Code128, Gs1_128, Ean13, Interleaved2de5, Code39, DataMatrix, QrCode };

    struct Pedido
    {
        Tipo tipo = Tipo::Code128;
        // The data as the symbol carries it (UTF-8 bytes); for GS1-128 the
        // application identifiers in brackets: "[01]09501101020917[10]AB1".
        QByteArray dados;
        bool digitoVerificador = false; // Code 39 mod 43, Interleaved 2 of 5 mod 10
        int correcaoQr = 2;             // 1 L, 2 M, 3 Q, 4 H
    };

    struct Modulos
    {
        int linhas = 0;
        int colunas = 0;
        QVector<QVector<bool>> escuro; // [linha][coluna]
        QString textoLegivel;          // the human-readable line libzint gives
        QString erro;

        bool valido() const { return erro.isEmpty() && linhas > 0 && colunas > 0; }
    };

    static Modulos codifica(const Pedido &pedido);
};

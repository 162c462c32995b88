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
    enum class Tipo {
        Code128,
        Gs1_128,
        Ean13,
        Ean8,
        UpcA,
        UpcE,
        Interleaved2de5,
        Code39,
        Code93,
        Pdf417,
        Pdf417Compacto,
        DataBarOmni,
        DataBarEmpilhado,
        DataBarEmpilhadoOmni,
        DataBarLimitado,
        DataBarExpandido,
        DataBarExpandidoEmpilhado,
        DataMatrix,
        QrCode
    };

    struct Pedido
    {
        Tipo tipo = Tipo::Code128;
        // The data as the symbol carries it (UTF-8 bytes); for GS1-128 and
        // GS1 DataBar Expanded the application identifiers in brackets:
        // "[01]09501101020917[10]AB1".
        QByteArray dados;
        bool digitoVerificador = false; // Code 39 mod 43, Interleaved 2 of 5 mod 10
        int correcaoQr = 2;             // 1 L, 2 M, 3 Q, 4 H
        int seguranca = 0;              // PDF417 error correction level 0..8, -1 libzint's choice
        int colunas = 0;                // PDF417 data columns, DataBar Expanded Stacked columns; 0 free
        int linhas = 0;                 // PDF417 rows; 0 free
    };

    struct Modulos
    {
        int linhas = 0;
        int colunas = 0;
        QVector<QVector<bool>> escuro; // [linha][coluna]
        QVector<double> alturas;       // each row's height in modules (stacked symbols), 0: the symbol's height
        QString textoLegivel;          // the human-readable line libzint gives
        QString erro;
        // GS1 data libzint's verification refused (libzint's text); the
        // symbol is then encoded unchecked, as a printer prints it.
        QString erroGs1;

        bool valido() const { return erro.isEmpty() && linhas > 0 && colunas > 0; }
    };

    static Modulos codifica(const Pedido &pedido);
    static bool usaGs1(Tipo tipo)
    {
        return tipo == Tipo::Gs1_128 || tipo == Tipo::DataBarExpandido || tipo == Tipo::DataBarExpandidoEmpilhado;
    }
};

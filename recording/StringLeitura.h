#pragma once

#include "errors/Rejeicao.h"

#include <QString>
#include <optional>

// The reading string (FRetorno): one box's pre-label bar code and gross
// weight in one text. Every channel that builds it and the interpretation
// that splits it go through this type; the positions are written here only.
//
//   1-9    product code, digits
//   10-19  pre-label number, digits
//   20     temperature class
//   21     line type
//   22     not used
//   23-24  piece count, digits
//   25     separator ("%" in the strings built here)
//   26-    gross weight in grams, then "g"
//
// The first 25 characters are the printed pre-label bar code. A value type,
// usable from any thread.
class StringLeitura
{
public:
    // A field's 0-based start and width.
    struct Campo
    {
        qsizetype inicio;
        qsizetype tamanho;
    };
    static constexpr Campo Produto{0, 9};
    static constexpr Campo PreEtiqueta{9, 10};
    static constexpr Campo Temperatura{19, 1};
    static constexpr Campo TipoLinha{20, 1};
    static constexpr Campo Livre{21, 1};
    static constexpr Campo Pecas{22, 2};
    static constexpr Campo Separador{24, 1};
    static constexpr qsizetype InicioPeso = 25;
    static constexpr qsizetype TamanhoCodigoBarras = InicioPeso;

    // What a reading string is built from. Product and pre-label are
    // left-padded with "0" to their widths (a longer text is kept whole);
    // the other fields are copied as given.
    struct Campos
    {
        QString produto;
        QString preEtiqueta;
        QString temperatura;
        QString tipoLinha;
        QString livre;
        QString pecas;
        QString separador = QStringLiteral("%");
        QString gramas; // the gross weight in grams, as text
    };
    static QString monta(const Campos &campos);
    // The printed bar code: the fields without the weight.
    static QString codigoBarras(const Campos &campos);
    // A printed bar code followed by the weight in grams and "g".
    static QString comPeso(const QString &codigoBarras, const QString &gramas);
    // The reading of a serial bar code that is not TamanhoCodigoBarras long:
    // 29 zeros and "g".
    static QString semCodigo();

    explicit StringLeitura(QString texto) : m_texto(std::move(texto)) {}

    const QString &texto() const { return m_texto; }
    // A field as it stands in the text (shorter or empty past its end).
    QString campo(Campo c) const { return m_texto.mid(c.inicio, c.tamanho); }
    QString produto() const { return campo(Produto); }
    QString preEtiqueta() const { return campo(PreEtiqueta); }
    QString temperatura() const { return campo(Temperatura); }
    QString tipoLinha() const { return campo(TipoLinha); }
    QString pecas() const { return campo(Pecas); }
    // Positions 26 to the end without their first "g".
    QString peso() const;

    // The product code as a number's text (no leading zeros); empty when
    // the field is. Throws std::runtime_error when the field is not a number.
    QString codigoProduto() const;
    // The gross weight in grams; nothing when it is not a number.
    std::optional<double> gramas() const;

    // The checks of the interpretation, each the rejection of its failure
    // or nothing. Product: 0001 for an empty or zero code (throws as
    // codigoProduto). Pre-label: 0001 for an empty or all-zero number.
    // Weight: 0002 when not a number or not above zero. Pieces: 0010 for an
    // empty or "00" count when the equipment must report it.
    std::optional<Rejeicao> erroProduto() const;
    std::optional<Rejeicao> erroPreEtiqueta() const;
    std::optional<Rejeicao> erroPeso() const;
    std::optional<Rejeicao> erroPecas(bool contagemObrigatoria) const;

private:
    QString m_texto;
};

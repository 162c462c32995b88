/*
 * Builds the reading string from its fields and takes it apart again by fixed positions. The
 * builders do not check widths, so a field of the wrong length shifts the ones after it. On the
 * reading side the accessors cut the text, codigoProduto and gramas turn the cuts into numbers,
 * and the erro methods turn bad values into rejections.
 */
#include "recording/StringLeitura.h"

#include "errors/CatalogoErros.h"
#include "platform/text/StrToFloat.h"
#include "platform/text/StrToInt.h"
#include "recording/CompletaZeros.h"

#include <stdexcept>

QString StringLeitura::codigoBarras(const Campos &campos)
{
    return CompletaZeros(campos.produto, int(Produto.tamanho)) +
           CompletaZeros(campos.preEtiqueta, int(PreEtiqueta.tamanho)) + campos.temperatura + campos.tipoLinha +
           campos.livre + campos.pecas + campos.separador;
}

QString StringLeitura::monta(const Campos &campos)
{
    return comPeso(codigoBarras(campos), campos.gramas);
}

QString StringLeitura::comPeso(const QString &codigoBarras, const QString &gramas)
{
    return codigoBarras + gramas + QLatin1Char('g');
}

QString StringLeitura::semCodigo()
{
    // The zeros cover the bar code and four weight digits, so the product reads as "0" and
    // erroProduto rejects the string with 0001.
    return QString(TamanhoCodigoBarras + 4, QLatin1Char('0')) + QLatin1Char('g');
}

QString StringLeitura::peso() const
{
    // Takes everything after the bar code, however many digits: a tail of "12500g" gives "12500".
    QString peso = m_texto.mid(InicioPeso);
    const qsizetype g = peso.indexOf(QLatin1Char('g'));
    if (g >= 0)
        peso.remove(g, 1);
    return peso;
}

QString StringLeitura::codigoProduto() const
{
    const QString texto = produto();
    if (texto.isEmpty())
        return {};
    int codigo = 0;
    if (!platform::tryStrToInt(texto, codigo))
        throw std::runtime_error(QStringLiteral("'%1' is not a valid integer value").arg(texto).toStdString());
    // Going through a number drops the padding: "000001234" becomes "1234" and nine zeros become
    // "0".
    return QString::number(codigo);
}

std::optional<double> StringLeitura::gramas() const
{
    double gramas = 0;
    if (!platform::tryStrToFloat(peso(), gramas))
        return std::nullopt;
    return gramas;
}

std::optional<Rejeicao> StringLeitura::erroProduto() const
{
    const QString codigo = codigoProduto();
    if (codigo.isEmpty() || codigo == QLatin1String("0"))
        return Rejeicao(1);
    return std::nullopt;
}

std::optional<Rejeicao> StringLeitura::erroPreEtiqueta() const
{
    const QString numero = preEtiqueta();
    if (numero.isEmpty() || numero == QString(PreEtiqueta.tamanho, QLatin1Char('0')))
        return Rejeicao(1);
    return std::nullopt;
}

std::optional<Rejeicao> StringLeitura::erroPeso() const
{
    const std::optional<double> g = gramas();
    // Text that is not a number is rejected just like zero or a negative weight.
    if (!g || *g / 1000 <= 0)
        return Rejeicao(2);
    return std::nullopt;
}

std::optional<Rejeicao> StringLeitura::erroPecas(bool contagemObrigatoria) const
{
    const QString pecas = this->pecas();
    if (contagemObrigatoria && (pecas.isEmpty() || pecas == QLatin1String("00")))
        return Rejeicao(10);
    return std::nullopt;
}

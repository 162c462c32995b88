/*
 * Checks the fixed-position reading string both ways, building it from fields and splitting it
 * again, then judges damaged strings. Two tables drive the parameterised tests: field sets with
 * the string they must produce, and bad strings with the answer due from each check. The layout
 * behind the rows is 9 characters of product, 10 of pre-label, one each of temperature, line type
 * and free field, 2 of pieces, a separator, then the grams and a closing g. No state passes
 * between rows, so one can be added or moved freely while its name stays unique in its table.
 */
#include "QtPrinters.h"

#include "errors/CatalogoErros.h"
#include "recording/StringLeitura.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// A check's rejection as the log writes it; empty when the check holds.
QString texto(const std::optional<Rejeicao> &r)
{
    return r ? r->texto() : QString();
}

std::string nome(const char *caso)
{
    // GoogleTest takes only letters, digits and underscores in a parameter's name, so "padded
    // pre-label" becomes padded_pre_label. Two cases that differ just in punctuation would end up
    // with the same name, which GoogleTest refuses.
    return QString::fromLatin1(caso)
        .replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"))
        .toStdString();
}

struct Montagem
{
    const char *caso;
    // Fields a row leaves out keep their defaults: the first two rows name no separator and still
    // expect a %.
    StringLeitura::Campos campos;
    QString texto;
};

class Montagens : public ::testing::TestWithParam<Montagem>
{
};

// What a channel builds is what the interpretation splits: every field comes
// back at its place, and the sound string passes every check.
TEST_P(Montagens, BuildThenSplitGivesEveryFieldBack)
{
    const Montagem &c = GetParam();
    const StringLeitura::Campos &f = c.campos;
    // Stops here on a mismatch, since the later lines split this same text and would just repeat
    // the failure.
    ASSERT_EQ(StringLeitura::monta(f), c.texto);
    EXPECT_EQ(StringLeitura::codigoBarras(f), c.texto.left(StringLeitura::TamanhoCodigoBarras));
    // Adding the grams to the bar code must lead to the same string as building it in one go.
    EXPECT_EQ(StringLeitura::comPeso(StringLeitura::codigoBarras(f), f.gramas), c.texto);

    const StringLeitura s(c.texto);
    // The product comes back zero-padded to 9, as 100101 gives 000100101, while codigoProduto
    // drops the zeros again and gives 100101.
    EXPECT_EQ(s.produto(), f.produto.rightJustified(9, QLatin1Char('0')));
    EXPECT_EQ(s.codigoProduto(), QString::number(f.produto.toInt()));
    EXPECT_EQ(s.preEtiqueta(), f.preEtiqueta.rightJustified(10, QLatin1Char('0')));
    EXPECT_EQ(s.temperatura(), f.temperatura);
    EXPECT_EQ(s.tipoLinha(), f.tipoLinha);
    EXPECT_EQ(s.campo(StringLeitura::Livre), f.livre);
    EXPECT_EQ(s.pecas(), f.pecas);
    EXPECT_EQ(s.campo(StringLeitura::Separador), f.separador);
    EXPECT_EQ(s.peso(), f.gramas);
    // No row has negative grams, so the -1 makes a weight that could not be read differ from the
    // expected number.
    EXPECT_EQ(s.gramas().value_or(-1), f.gramas.toDouble());
    EXPECT_EQ(texto(s.erroProduto()), QString());
    EXPECT_EQ(texto(s.erroPreEtiqueta()), QString());
    EXPECT_EQ(texto(s.erroPeso()), QString());
    EXPECT_EQ(texto(s.erroPecas(true)), QString());
}

INSTANTIATE_TEST_SUITE_P(Casos, Montagens,
                         ::testing::Values(
                             // A PLC's or a peer's string as the demo plant sends it.
                             Montagem{"padded product",
                                      {.produto = QStringLiteral("100101"),
                                       .preEtiqueta = QStringLiteral("1000000002"),
                                       .temperatura = QStringLiteral("R"),
                                       .tipoLinha = QStringLiteral("1"),
                                       .livre = QStringLiteral("0"),
                                       .pecas = QStringLiteral("12"),
                                       .gramas = QStringLiteral("20760")},
                                      QStringLiteral("0001001011000000002R1012%20760g")},
                             // Aplipack: a short pre-label id is padded too.
                             Montagem{"padded pre-label",
                                      {.produto = QStringLiteral("7"),
                                       .preEtiqueta = QStringLiteral("42"),
                                       .temperatura = QStringLiteral("R"),
                                       .tipoLinha = QStringLiteral("1"),
                                       .livre = QStringLiteral(" "),
                                       .pecas = QStringLiteral("03"),
                                       .gramas = QStringLiteral("5")},
                                      QStringLiteral("0000000070000000042R1 03%5g")},
                             Montagem{"every field full",
                                      {.produto = QStringLiteral("123456789"),
                                       .preEtiqueta = QStringLiteral("1234567890"),
                                       .temperatura = QStringLiteral("C"),
                                       .tipoLinha = QStringLiteral("2"),
                                       .livre = QStringLiteral("X"),
                                       .pecas = QStringLiteral("99"),
                                       .separador = QStringLiteral("#"),
                                       .gramas = QStringLiteral("1234567")},
                                      QStringLiteral("1234567891234567890C2X99#1234567g")}),
                         [](const ::testing::TestParamInfo<Montagem> &p) { return nome(p.param.caso); });

struct Malformada
{
    const char *caso;
    QString texto;
    // In this column alone nullptr has a meaning; the other three are dereferenced without a test,
    // so a check that holds must be given as &nenhum.
    const QString *produto; // nullptr: the product code raises
    const QString *preEtiqueta;
    const QString *peso;
    const QString *pecas; // when the equipment must report them
};

const QString nenhum;

class Malformadas : public ::testing::TestWithParam<Malformada>
{
};

// Each check gives the catalogue code the interpretation logs for it; a
// product code that is not a number raises (the thread ends on it).
TEST_P(Malformadas, GiveTheInterpretationsCodes)
{
    const Malformada &c = GetParam();
    const StringLeitura s(c.texto);
    // When the product raises, the remaining checks still run on the same object: in ABC101001
    // followed by 1000000002 the pre-label, weight and pieces are sound and must be judged so.
    if (c.produto)
        EXPECT_EQ(texto(s.erroProduto()), *c.produto);
    else
        EXPECT_THROW(s.erroProduto(), std::runtime_error);
    EXPECT_EQ(texto(s.erroPreEtiqueta()), *c.preEtiqueta);
    EXPECT_EQ(texto(s.erroPeso()), *c.peso);
    EXPECT_EQ(texto(s.erroPecas(true)), *c.pecas);
    EXPECT_EQ(texto(s.erroPecas(false)), nenhum) << "a count is required only of a PLC";
}

// Most rows damage one field of 0001001011000000002R1012%20760g and expect the other checks to
// stay quiet. The string 100101 is different: six characters still make a product, but nothing is
// left for pre-label, weight and pieces, so three checks reject it.
INSTANTIATE_TEST_SUITE_P(
    Casos, Malformadas,
    ::testing::Values(Malformada{"product zero", QStringLiteral("0000000001000000002R1012%20760g"), &ERROR_0001,
                                 &nenhum, &nenhum, &nenhum},
                      Malformada{"product of letters", QStringLiteral("ABC1010011000000002R1012%20760g"), nullptr,
                                 &nenhum, &nenhum, &nenhum},
                      Malformada{"too short for a pre-label", QStringLiteral("100101"), &nenhum, &ERROR_0001,
                                 &ERROR_0002, &ERROR_0010},
                      Malformada{"pre-label of zeros", QStringLiteral("0001001010000000000R1012%20760g"), &nenhum,
                                 &ERROR_0001, &nenhum, &nenhum},
                      Malformada{"letters in the weight", QStringLiteral("0001001011000000002R1012%20a60g"), &nenhum,
                                 &nenhum, &ERROR_0002, &nenhum},
                      Malformada{"zero weight", QStringLiteral("0001001011000000002R1012%00000g"), &nenhum, &nenhum,
                                 &ERROR_0002, &nenhum},
                      Malformada{"negative weight", QStringLiteral("0001001011000000002R1012%-5g"), &nenhum, &nenhum,
                                 &ERROR_0002, &nenhum},
                      Malformada{"a second g", QStringLiteral("0001001011000000002R1012%20760gg"), &nenhum, &nenhum,
                                 &ERROR_0002, &nenhum},
                      Malformada{"no pieces", QStringLiteral("0001001011000000002R1000%20760g"), &nenhum, &nenhum,
                                 &nenhum, &ERROR_0010},
                      // A serial code of the wrong length becomes this reading.
                      Malformada{"unreadable serial code", StringLeitura::semCodigo(), &ERROR_0001, &ERROR_0001,
                                 &ERROR_0002, &ERROR_0010}),
    [](const ::testing::TestParamInfo<Malformada> &p) { return nome(p.param.caso); });

TEST(StringLeitura, TheUnreadableReadingIs29ZerosAndAG)
{
    // Cut by the layout, 29 zeros fill the 25 places up to and including the separator and leave
    // 0000 as the weight, so product, pre-label, pieces and weight all come out zero and are
    // rejected.
    EXPECT_EQ(StringLeitura::semCodigo(), QString(29, QLatin1Char('0')) + QLatin1Char('g'));
}

} // namespace

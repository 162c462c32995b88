/*
 * Checks that a Rejeicao built from a code gives the catalogue's text for it, that CodigoDoErro
 * reads the same code back, and that rejections composed with details of the reading keep their
 * text, code and detail.
 */
#include "errors/Rejeicao.h"
#include "errors/CatalogoErros.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Each code gives its catalogue text, and the code the log's colours and
// the line's counters read back from it.
TEST(Rejeicao, EveryCodeGivesItsCatalogueText)
{
    const struct
    {
        int codigo;
        // Bound by reference to the catalogue's own texts, so the table holds no copy of the
        // wording.
        const QString &mensagem;
    } catalogo[] = {
        {1, ERROR_0001},    {2, ERROR_0002},    {3, ERROR_0003},    {4, ERROR_0004},    {5, ERROR_0005},
        {6, ERROR_0006},    {7, ERROR_0007},    {8, ERROR_0008},    {9, ERROR_0009},    {10, ERROR_0010},
        {11, ERROR_0011},   {12, ERROR_0012},   {13, ERROR_0013},   {14, ERROR_0014},   {15, ERROR_0015},
        {16, ERROR_0016},   {17, ERROR_0017},   {18, ERROR_0018},   {19, ERROR_0019},   {20, ERROR_0020},
        {21, ERROR_0021},   {22, ERROR_0022},   {23, ERROR_0023},   {24, ERROR_0024},   {25, ERROR_0025},
        {26, ERROR_0026},   {27, ERROR_0027},   {28, ERROR_0028},   {9992, ERROR_9992}, {9993, ERROR_9993},
        {9994, ERROR_9994}, {9995, ERROR_9995}, {9996, ERROR_9996}, {9997, ERROR_9997}, {9998, ERROR_9998},
        {9999, ERROR_9999},
    };
    for (const auto &c : catalogo) {
        const Rejeicao r(c.codigo);
        EXPECT_EQ(r.texto(), c.mensagem) << c.codigo;
        EXPECT_EQ(CodigoDoErro(r.texto()), c.codigo) << c.codigo;
        // A rejection made from a bare code has no detail; only the composed ones add some.
        EXPECT_TRUE(r.detalhe().isEmpty()) << c.codigo;
    }
    // The code runs on from 28 to 9992, so 29 is the first gap. The constructor accepts it or not,
    // but asking for its text must end in a logic_error. The cast to void only silences the unused
    // result.
    EXPECT_THROW((void)Rejeicao(29).texto(), std::logic_error) << "not in the catalogue";
}

TEST(Rejeicao, ComposedTextsKeepWhatTheReadingAdds)
{
    const struct
    {
        Rejeicao rejeicao;
        QString texto;
        int codigo;
    } casos[] = {
        {Rejeicao::codigoBarrasInvalido(QStringLiteral("000100101100000000")),
         MensagemErro0019(QStringLiteral("000100101100000000")), 19},
        // An empty bar code still composes: ": " and nothing.
        {Rejeicao::codigoBarrasInvalido(QString()), MensagemErro0019(QString()), 19},
        {Rejeicao::ordemIncompleta(QStringLiteral("504"), 480), MensagemErro0022(QStringLiteral("504"), 480), 22},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(c.rejeicao.texto(), c.texto);
        EXPECT_EQ(c.rejeicao.codigo(), c.codigo);
        // Comparison looks beyond the code: a composed rejection differs from the plain one with
        // the same number, even when the bar code is empty.
        EXPECT_NE(c.rejeicao, Rejeicao(c.codigo)) << "the plain catalogue text is another rejection";
    }
    EXPECT_EQ(Rejeicao::codigoBarrasInvalido(QStringLiteral("12345")).detalhe(), QStringLiteral("12345"));
}

} // namespace

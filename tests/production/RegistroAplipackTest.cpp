#include "conveyor/CanalAplipack.h"
#include "errors/CatalogoErros.h"

#include <gtest/gtest.h>

namespace {

struct Caso
{
    const char *nome;
    QString registro;
    QString idAlfa, produto, meio, gramas;
    const QString *erro;
};

} // namespace

TEST(RegistroAplipack, FieldsAreReadByPosition)
{
    const Caso casos[] = {
        {"a box", QStringLiteral("01A000002 100101012 20.76"), QStringLiteral("A000002"), QStringLiteral("100101"),
         QStringLiteral("012"), QStringLiteral("20760"), nullptr},
        {"no id", QStringLiteral("01000000  100101012 20.76"), QString(), QString(), QString(), QString(), &ERROR_0001},
        {"no weight", QStringLiteral("01A000002 100101012 00000"), QString(), QString(), QString(), QString(),
         &ERROR_0002},
        {"cut short", QStringLiteral("01A000002 1001"), QString(), QString(), QString(), QString(), &ERROR_0002},
    };
    for (const Caso &c : casos) {
        const CanalAplipack::Registro r = CanalAplipack::LeRegistro(c.registro);
        if (c.erro) {
            EXPECT_EQ(r.erro ? r.erro->texto() : QString(), *c.erro) << c.nome;
            continue;
        }
        EXPECT_FALSE(r.erro) << c.nome;
        EXPECT_EQ(r.idAlfa, c.idAlfa) << c.nome;
        EXPECT_EQ(r.produto, c.produto) << c.nome;
        EXPECT_EQ(r.meio, c.meio) << c.nome;
        EXPECT_EQ(r.gramas, c.gramas) << c.nome;
    }
}

// A product or weight that is not a number raises (the reading thread ends
// with ERROR_9999); a product in exponent form beyond any code used to be
// converted to an integer it did not fit (undefined behaviour; found by
// fuzzing).
TEST(RegistroAplipack, ANumberThatIsNoCodeRaises)
{
    for (const char *registro : {"01A000002 1x0101012 20.76", "01A000002 100101012 2x.76", "01A000002 199e61012 20.76",
                                 "01A000002 -9e99 012 20.76"})
        EXPECT_ANY_THROW(CanalAplipack::LeRegistro(QString::fromLatin1(registro))) << registro;
}

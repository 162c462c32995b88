#include "peripherals/TBalanca.h"

#include "QtPrinters.h"
#include "ScopedEnvironment.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

struct Passo
{
    QString mensagem;
    long double peso;
    bool estavel;
    bool processada;
};

struct CasoDecodificacao
{
    const char *nome;
    std::function<void(TBalanca &)> configura;
    std::vector<Passo> passos;
};

// "?S  012345": stability letter at 2 ('S' stable), six weight digits from 5
// with three implied decimals.
void posicional(TBalanca &b)
{
    b.setPosicaoInicioPeso(5);
    b.setTamanhoPeso(6);
    b.setCasasDecimaisPeso(3);
    b.setPosicaoCaracterEstabilizacao(2);
    b.setCaracterPesoEstavel(QStringLiteral("S"));
    b.setUtilizaEstabilizacaoBalanca(1);
    b.setTamanhoBuffer(0);
}

void porContagem(TBalanca &b, qint16 quantidade)
{
    posicional(b);
    b.setUtilizaEstabilizacaoBalanca(0);
    b.setQuantidadeVerificacoesPeso(quantidade);
}

const QString cr = QStringLiteral("\r");

std::vector<CasoDecodificacao> casos()
{
    return {
        {"stability character decides",
         posicional,
         {{QStringLiteral("?S  012345") + cr, 12.345L, true, true},
          {QStringLiteral("?M  012345") + cr, 12.345L, false, true},
          {QStringLiteral("?S  000500") + cr, 0.5L, true, true}}},
        {"a field that is not a clean number keeps the previous weight",
         posicional,
         {{QStringLiteral("?S  012345") + cr, 12.345L, true, true},
          {QStringLiteral("?S  -12345") + cr, 12.345L, true, true},
          {QStringLiteral("?M  01A345") + cr, 12.345L, false, true},
          {QStringLiteral("?S  1.2.45") + cr, 12.345L, true, true}}},
        {"separators and blanks inside the field",
         posicional,
         {{QStringLiteral("?S  12.345") + cr, 12.345L, true, true},
          {QStringLiteral("?S    1234") + cr, 1.234L, true, true},
          {QStringLiteral("?S  12,345") + cr, 12.345L, true, true},
          {QStringLiteral("?S  1 2345") + cr, 12.345L, true, true}}},
        {"counting mode: the fourth equal weight is the first stable one",
         [](TBalanca &b) { porContagem(b, 3); },
         {{QStringLiteral("?M  001000"), 1.0L, false, true},
          {QStringLiteral("?M  001000"), 1.0L, false, true},
          {QStringLiteral("?M  001000"), 1.0L, false, true},
          {QStringLiteral("?M  001000"), 1.0L, true, true},
          {QStringLiteral("?M  0X1000"), 1.0L, true, true},
          {QStringLiteral("?M  002000"), 2.0L, false, true}}},
        {"counting mode with no count is never stable",
         [](TBalanca &b) { porContagem(b, 0); },
         {{QStringLiteral("?S  001000"), 1.0L, false, true}, {QStringLiteral("?S  001000"), 1.0L, false, true}}},
        {"protocol Prt1 makes every weight stable",
         [](TBalanca &b) {
             porContagem(b, 0);
             b.setUtilizaProtocoloPrt1(true);
         },
         {{QStringLiteral("?M  001000"), 1.0L, true, true}}},
        {"fixed message length: short messages restore, long ones are cut",
         [](TBalanca &b) {
             posicional(b);
             b.setTamanhoBuffer(20);
             b.setPosicaoInicioPeso(15);
             b.setTamanhoPeso(8);
         },
         {{QStringLiteral("?S            01234599999"), 12.345L, true, true},
          {QStringLiteral("?M            01234"), 12.345L, true, false},
          {QStringLiteral("?M            000100"), 0.1L, false, true}}},
        {"sequence indicator: a new weighing reads 0, then the weight after the blank",
         [](TBalanca &b) {
             posicional(b);
             b.setFormaEnvioPeso(1);
             b.setPosicaoInicioIndicadorPesagem(1);
         },
         {{QStringLiteral("0001 012345") + cr, 0.0L, true, true},
          {QStringLiteral("0001 012345") + cr, 12.345L, true, true},
          {QStringLiteral("0001 012400") + cr, 12.4L, true, true},
          {QStringLiteral("0002 013000") + cr, 0.0L, true, true}}},
        {"bracket protocol: accepted on the third equal weight, malformed ones restore",
         [](TBalanca &b) {
             posicional(b);
             b.setProtocoloCapturaPeso(2);
         },
         {{QStringLiteral("[1.230]"), 0.0L, true, false},
          {QStringLiteral("[1.230]"), 0.0L, true, false},
          {QStringLiteral("[1.230]") + cr, 1.23L, true, true},
          {QStringLiteral("[U1.230]"), 1.23L, false, true},
          {QStringLiteral("[-0.500]"), 1.23L, true, false},
          {QStringLiteral("[1.2.3]"), 1.23L, true, false},
          {QStringLiteral("[[1]"), 1.23L, true, false},
          {QStringLiteral("[1U.230]"), 1.23L, true, false}}},
    };
}

class TBalancaTest : public ::testing::Test
{
protected:
    // Default settings: decimal comma, Windows-1252.
    QTemporaryDir config;
    ScopedEnvironment settings{"QUORVANT_SETTINGS", (config.path() + QStringLiteral("/none.ini")).toLocal8Bit()};
};

TEST_F(TBalancaTest, DecodesMessageSequences)
{
    for (const CasoDecodificacao &caso : casos()) {
        SCOPED_TRACE(caso.nome);
        TBalanca balanca;
        caso.configura(balanca);
        int n = 0;
        for (const Passo &p : caso.passos) {
            SCOPED_TRACE(::testing::Message() << "message " << ++n << ": " << p.mensagem.toStdString());
            balanca.processarString(p.mensagem);
            // Exact: weights are extended values compared for equality.
            EXPECT_EQ(balanca.Peso(), p.peso);
            EXPECT_EQ(balanca.PesoEstavel(), p.estavel);
            EXPECT_EQ(balanca.StringProcessada(), p.processada);
        }
    }
}

TEST_F(TBalancaTest, FramesTcpBytes)
{
    struct Caso
    {
        const char *nome;
        qint16 tamanho;
        qint32 inicio;
        std::vector<std::pair<QString, QString>> entradas; // bytes in, message out
    };
    const QString stx(QChar(2));
    const QString mensagem25 = QStringLiteral("?S  012345ABCDEFGHIJKLMNO");
    const std::vector<Caso> casos{
        {"a message split over two reads (default length 25)",
         0,
         2,
         {{stx + mensagem25.left(9), QString()}, {mensagem25.mid(9) + QStringLiteral("xxxxxxxxxxxxxx"), mensagem25}}},
        {"garbage before the start character and a second message",
         5,
         '<',
         {{QStringLiteral("ab<12345<678"), QStringLiteral("12345")},
          {QStringLiteral("90"), QStringLiteral("67890")},
          {QStringLiteral("<1"), QString()}}},
        {"no start character gives nothing", 5, 2, {{QStringLiteral("1234567890"), QString()}}},
        {"a start character with too few bytes after it waits for more",
         5,
         2,
         {{QStringLiteral("zzzzzzz") + stx + QStringLiteral("123"), QString()},
          {QStringLiteral("45"), QStringLiteral("12345")}}},
        {"a start code above 127 is a character of the code page",
         3,
         0x80,
         {{QStringLiteral("x\u20ACabc"), QStringLiteral("abc")}}},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        TBalanca balanca;
        balanca.setTamanhoBuffer(caso.tamanho);
        balanca.setCaracterInicioString(caso.inicio);
        for (const auto &[entrada, saida] : caso.entradas)
            EXPECT_EQ(balanca.geraStringLeitura(entrada), saida);
    }
}

} // namespace

/*
 * Pins the texts, codes and row colours of the error catalogue. Messages begin with "ERROR_", four
 * digits and a colon, and CodigoDoErro reads the number back out of that text, so the tests go
 * from constant to code, from composed message to code, and from code to the colour chosen by
 * CorDaLinhaLog. The last test covers the printed table, whose rows are found by position, so
 * their order is proved before a row is looked up. The expected strings are written out in full,
 * so changing a message means changing it here too.
 */
#include "QtPrinters.h"

#include "errors/CatalogoErros.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

TEST(CatalogoErros, EveryMessageCarriesItsCodeAtCharactersSevenToTen)
{
    const struct
    {
        // A reference, so the table points at the catalogue's string instead of keeping a second
        // one.
        const QString &mensagem;
        int codigo;
    } catalogo[] = {
        {ERROR_0001, 1},    {ERROR_0002, 2},    {ERROR_0003, 3},    {ERROR_0004, 4},    {ERROR_0005, 5},
        {ERROR_0006, 6},    {ERROR_0007, 7},    {ERROR_0008, 8},    {ERROR_0009, 9},    {ERROR_0010, 10},
        {ERROR_0011, 11},   {ERROR_0012, 12},   {ERROR_0013, 13},   {ERROR_0014, 14},   {ERROR_0015, 15},
        {ERROR_0016, 16},   {ERROR_0017, 17},   {ERROR_0018, 18},   {ERROR_0019, 19},   {ERROR_0020, 20},
        {ERROR_0021, 21},   {ERROR_0022, 22},   {ERROR_0023, 23},   {ERROR_0024, 24},   {ERROR_0025, 25},
        {ERROR_0026, 26},   {ERROR_0027, 27},   {ERROR_0028, 28},   {ERROR_9992, 9992}, {ERROR_9993, 9993},
        {ERROR_9994, 9994}, {ERROR_9995, 9995}, {ERROR_9996, 9996}, {ERROR_9997, 9997}, {ERROR_9998, 9998},
        {ERROR_9999, 9999},
    };
    // Collects the texts so that two codes sharing one message would leave the set short of the
    // final count.
    QSet<QString> distintas;
    for (const auto &c : catalogo) {
        // Pads the code to four digits: 7 becomes "0007" and the prefix "ERROR_0007: ", whose
        // digits are characters seven to ten counted from one.
        const QString prefixo = QStringLiteral("ERROR_%1: ").arg(c.codigo, 4, 10, QLatin1Char('0'));
        EXPECT_TRUE(c.mensagem.startsWith(prefixo)) << c.mensagem.toStdString();
        // A message made of the prefix alone would pass the check above, so some text must follow
        // it.
        EXPECT_GT(c.mensagem.size(), prefixo.size()) << c.codigo;
        EXPECT_EQ(CodigoDoErro(c.mensagem), c.codigo) << c.mensagem.toStdString();
        distintas << c.mensagem;
    }
    // Codes 1 to 28 and 9992 to 9999 give 28 + 8 = 36; a new constant needs both a row above and a
    // new total here.
    EXPECT_EQ(distintas.size(), 36);
    // The equipment's texts are kept as the line has always logged them, slips included.
    EXPECT_EQ(ERROR_0026, QStringLiteral("ERROR_0026: Falha comunicaçõa balança (ERRO3) Torfresma"));
    EXPECT_EQ(ERROR_9993,
              QStringLiteral("ERROR_9993: Erro ao montar estrutura de leitura: Quantidade de tag's divergente"));
}

TEST(CatalogoErros, ComposedMessagesKeepTheirCode)
{
    const QString raw = QStringLiteral("000100101100000000");
    // The raw reading goes after the fixed text unchanged, leading zeros included.
    EXPECT_EQ(MensagemErro0019(raw),
              QStringLiteral("ERROR_0019: Layout de etiqueta com diferença no tamanho de caracteres permitidos.: "
                             "000100101100000000"));
    EXPECT_EQ(CodigoDoErro(MensagemErro0019(raw)), 19);

    // The missing weight is written in the Brazilian form with two decimals: 1234.5 becomes
    // "1.234,50", and 0.456 below is rounded to "0,46".
    EXPECT_EQ(MensagemErro0022(QStringLiteral("501"), 1234.5),
              QStringLiteral("ERROR_0022: Operação não permitida! A O.P ( 501 ), falta pesar 1.234,50 Kg, é "
                             "necessário concluir a mesma!"));
    EXPECT_EQ(MensagemErro0022(QStringLiteral("500"), 0.456),
              QStringLiteral("ERROR_0022: Operação não permitida! A O.P ( 500 ), falta pesar 0,46 Kg, é "
                             "necessário concluir a mesma!"));
    EXPECT_EQ(CodigoDoErro(MensagemErro0022(QStringLiteral("500"), 0.456)), 22);
    // The colour is worked out from the message text, so a composed message must be coloured like
    // its plain constant.
    EXPECT_EQ(CorDaLinhaLog(MensagemErro0022(QStringLiteral("500"), 0.456)), CorLinhaLog::ErrosGerais);
}

TEST(CatalogoErros, CodeAndRowColourOfALoggedMessage)
{
    // Code 0 with the default colour means the text is no catalogue error. Blanks around a message
    // are ignored, but the prefix must be upper case and followed by four digits that are not all
    // zero; text after the message does not disturb the code.
    const struct
    {
        QString mensagem;
        int codigo;
        CorLinhaLog cor;
    } casos[] = {
        {ERROR_0005, 5, CorLinhaLog::CaixaJaUtilizada},
        {QStringLiteral("  ") + ERROR_0005 + QStringLiteral("  "), 5, CorLinhaLog::CaixaJaUtilizada},
        {ERROR_0001, 1, CorLinhaLog::ErrosGerais},
        {ERROR_0004, 4, CorLinhaLog::ErrosGerais},
        {ERROR_0006, 6, CorLinhaLog::ErrosGerais},
        {ERROR_0014, 14, CorLinhaLog::ErrosGerais},
        {ERROR_9999 + QStringLiteral("-ORA-00942: table or view does not exist"), 9999, CorLinhaLog::ErrosGerais},
        {QStringLiteral("Gerado Lote Entrada"), 0, CorLinhaLog::Padrao},
        {QString(), 0, CorLinhaLog::Padrao},
        {QStringLiteral("Falha 0005 sem prefixo"), 0, CorLinhaLog::Padrao},
        {QStringLiteral("error_0005: minúsculas"), 0, CorLinhaLog::Padrao},
        {QStringLiteral("ERROR_00A5: código com letra"), 0, CorLinhaLog::Padrao},
        {QStringLiteral("ERROR_0000: código zero"), 0, CorLinhaLog::Padrao},
        {QStringLiteral("ERROR"), 0, CorLinhaLog::Padrao},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(CodigoDoErro(c.mensagem), c.codigo) << c.mensagem.toStdString();
        EXPECT_EQ(CorDaLinhaLog(c.mensagem), c.cor) << c.mensagem.toStdString();
    }
    // The mask drops the top byte, so just the red, green and blue parts of the constant are
    // compared.
    EXPECT_EQ(COR_CAIXA_JA_UTILIZADA & 0xFFFFFF, 0xFFFF80u);
    EXPECT_EQ(COR_ERROS_GERAIS & 0xFFFFFF, 0xFF7575u);
}

TEST(TabelaErros, RowsInCatalogueOrderWithThePrintedTexts)
{
    const std::vector<LinhaTabelaErros> &linhas = TabelaErros();
    QStringList codigos;
    for (const LinhaTabelaErros &l : linhas)
        codigos << l.CODIGO;
    QStringList esperados;
    // The printed table goes from 22 straight to 9992, although the catalogue also has codes 23 to
    // 28; 22 + 8 gives 30 rows.
    for (int c = 1; c <= 22; ++c)
        esperados << QStringLiteral("ERROR_%1").arg(c, 4, 10, QLatin1Char('0'));
    for (int c = 9992; c <= 9999; ++c)
        esperados << QStringLiteral("ERROR_%1").arg(c);
    // Stops the test on a mismatch, because the lookup below turns a code into a position and
    // would otherwise read the wrong row.
    ASSERT_EQ(codigos, esperados);

    // Codes up to 22 sit at code - 1, and the high block follows: 9992 gives 22 + 9992 - 9992 =
    // 22, and 9999 gives 29. A code between the blocks, such as 23, wraps to a huge index and at()
    // throws.
    const auto linha = [&](int codigo) { return linhas.at(size_t(codigo <= 22 ? codigo - 1 : 22 + codigo - 9992)); };
    EXPECT_EQ(linha(1).DESCRICAO, QStringLiteral("Não leitura de pré-etiqueta na balança"));
    EXPECT_EQ(linha(10).DESCRICAO, QStringLiteral("ERROR_0010: Não leitura de quantidade de peças"));
    EXPECT_EQ(linha(20).DESCRICAO, QStringLiteral("Caixa selecionada para Coleta de Amostra."));
    EXPECT_EQ(linha(21).DESCRICAO, QStringLiteral("O.P já atingiu a quantidade de peso programada para este produto."));
    EXPECT_EQ(linha(22).DESCRICAO, QStringLiteral("Falta pesar o restante da O.P"));
    EXPECT_EQ(linha(9999).DESCRICAO, QStringLiteral("Erro geral"));

    // Sample labels differ by error: code 6 leaves the weight and its "%" out of LABEL2, and code
    // 10 ends the label in "00" where LABEL1 still shows "PP".
    const struct
    {
        int codigo;
        QString label1;
        QString label2;
    } amostras[] = {
        {1, QStringLiteral("CB1_Balanza = 0000000000000000000000 Peso = 12345g"),
         QStringLiteral("0000000000000000000000%12345g")},
        {2, QStringLiteral("CB1_Balanza = CCCCCCCCCSSSSSSSSSSTPP Peso = 00000g"),
         QStringLiteral("CCCCCCCCCSSSSSSSSSSTPP%00000g")},
        {5, QStringLiteral("CB1_Balanza = CCCCCCCCCSSSSSSSSSSTPP Peso = 12345g"),
         QStringLiteral("CCCCCCCCCSSSSSSSSSSTPP%12345g")},
        {6, QStringLiteral("CB1_Balanza = CCCCCCCCCSSSSSSSSSSTPP Peso = 12345g"),
         QStringLiteral("CCCCCCCCCSSSSSSSSSSTPP")},
        {10, QStringLiteral("CB1_Balanza = CCCCCCCCCSSSSSSSSSSTPP Peso = 12345g"),
         QStringLiteral("CCCCCCCCCSSSSSSSSSST00%12345g")},
    };
    for (const auto &a : amostras) {
        EXPECT_EQ(linha(a.codigo).LABEL1, a.label1) << a.codigo;
        EXPECT_EQ(linha(a.codigo).LABEL2, a.label2) << a.codigo;
    }
    // Index 10 is code 11, so from there to the end of the table neither sample label is filled
    // in.
    for (size_t i = 10; i < linhas.size(); ++i) {
        EXPECT_TRUE(linhas[i].LABEL1.isEmpty() && linhas[i].LABEL2.isEmpty()) << linhas[i].CODIGO.toStdString();
    }
}

} // namespace

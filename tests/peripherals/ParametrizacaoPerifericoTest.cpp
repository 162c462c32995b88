/*
 * Loads peripheral records from a test database and checks how the item, the workstation's header
 * and the scale model combine into one TParametrizacaoPeriferico. SetUp adds rows with deliberate
 * gaps and odd values, and a table of cases then calls CarregarParametrizacaoPeriferico with a
 * company, a workstation and an item, handing the record to the case's own checks. The remaining
 * tests cover the text conversions: parity and flow names, digit filtering and numbers that depend
 * on the locale.
 */
#include "peripherals/ParametrizacaoPeriferico.h"
#include "peripherals/TextoNumerico.h"

#include "QtPrinters.h"
#include "ScopedEnvironment.h"
#include "TestDatabase.h"

#include "platform/db/Query.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Runs one statement through a Query made without a connection of its own, so the fixture's
// TestDatabase must already exist; it does, as members are constructed before SetUp.
void executa(const QString &sql)
{
    platform::Query q;
    q.setSql(sql);
    q.execSql();
}

class ParametrizacaoPerifericoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Workstation TESTE: a header with a lower-case port and an odd
        // stability text, items that lean on it and on the model, and a
        // model that carries the sequence-indicator settings.
        executa(QStringLiteral("INSERT INTO zarvo_pcp.balanca (id_balanca, nome_modelo_balanca, rotina, "
                               "forma_envio_peso, "
                               "posicao_inicio_seq_pesagem, tamanho_seq_pesagem) VALUES (70, 'seq-1', 'x', 1, 3, 4)"));
        // The header's values are chosen to show conversion: lower-case names, a two-character
        // stability text, fractions, and a NULL flow control that has to end as none.
        executa(QStringLiteral("INSERT INTO zarvo_pcp.parametro_balanca (id_parametro_balanca, "
                               "codigo_empresa, estacao, balanca, porta, "
                               "bits_segundos, bits_parada, paridade, controle_fluxo, "
                               "caracter_estab, variacao_verificacao_peso, "
                               "porta_leitor, equip_clas_bits_parada) VALUES (90, 1, 'TESTE', "
                               "'modelo-h', 'com5', 19200, 1.5, 'par', NULL, "
                               "'SX', 0.4, 'com4', 1.5)"));
        // Item 91 is the default one. It has no port and no model, so those must come from the
        // header, while its accented parity contradicts the header's 'par'.
        executa(QStringLiteral("INSERT INTO zarvo_pcp.parametro_balanca_item "
                               "(id_parametro_balanca_item, id_parametro_balanca, id_balanca, "
                               "padrao, comunicacao, porta, paridade, ip, ip_porta) VALUES (91, "
                               "90, NULL, 1, 'I', NULL, 'ímpar', '10.0.0.9', "
                               "40000)"));
        // Item 92 has its own port, rate and flow control and points at model 70. Its parity is
        // spelled without the accent.
        executa(QStringLiteral("INSERT INTO zarvo_pcp.parametro_balanca_item "
                               "(id_parametro_balanca_item, id_parametro_balanca, id_balanca, "
                               "padrao, comunicacao, porta, paridade, controle_fluxo, "
                               "bits_segundos) VALUES (92, 90, 70, 0, 'S', 'com6', "
                               "'Impar', 'software', 4800)"));
        // Item 93 shares model 70 but stores a zero for the sending form, where the model has 1,
        // to tell a stored zero from a missing value.
        executa(QStringLiteral("INSERT INTO zarvo_pcp.parametro_balanca_item "
                               "(id_parametro_balanca_item, id_parametro_balanca, id_balanca, "
                               "padrao, comunicacao, forma_envio_peso, tamanho_buffer, "
                               "detectar_porta_serial) VALUES (93, 90, 70, 0, 'S', "
                               "0, 18, 1)"));
        // A workstation without items.
        executa(QStringLiteral("INSERT INTO zarvo_pcp.parametro_balanca (id_parametro_balanca, "
                               "codigo_empresa, estacao, "
                               "balanca, porta) VALUES (95, 1, 'SEM-ITEM', 'avulsa', 'COM2')"));
    }

    QTemporaryDir config;
    // The path must be set before a test runs, but the file does not exist at first, so defaults
    // apply until TextRoutines writes it.
    ScopedEnvironment settings{"QUORVANT_SETTINGS", (config.path() + QStringLiteral("/none.ini")).toLocal8Bit()};
    TestDatabase test{true};
};

TEST_F(ParametrizacaoPerifericoTest, LoadsItemsWithTheirFallbacks)
{
    // Item 0 asks for the workstation's default item, while another number names an item by id.
    // The checks are a function because the cases look at different fields.
    struct Caso
    {
        const char *nome;
        qint32 empresa;
        QString estacao;
        qint32 item;
        std::function<void(const TParametrizacaoPeriferico &)> confere;
    };
    const std::vector<Caso> casos{
        {"demo default item", 1, QStringLiteral("DEMO-STATION"), 0,
         [](const TParametrizacaoPeriferico &p) {
             EXPECT_TRUE(p.Parametrizado);
             EXPECT_EQ(p.PortaComunicacao, QStringLiteral("COM3"));
             EXPECT_EQ(p.Balanca, QStringLiteral("BP-300"));
             EXPECT_EQ(p.TipoRotinaBalanca, QStringLiteral("G"));
             EXPECT_EQ(p.BitsSegundos, 9600);
             EXPECT_EQ(p.BitsDados, 8);
             EXPECT_EQ(p.BitsParada, 1.0);
             EXPECT_EQ(p.Paridade, ppNenhum);
             EXPECT_EQ(p.CaracterEstab, QStringLiteral("S"));
             EXPECT_EQ(p.CaracterOsc, QStringLiteral("M"));
             EXPECT_EQ(p.PosicoesInicioPeso, 5);
             EXPECT_EQ(p.PosicoesInicioEstab, 2);
             EXPECT_EQ(p.TamanhoString, 6);
             EXPECT_EQ(p.NumeroDecimais, 3);
             EXPECT_EQ(p.CaracterFim, 13);
             EXPECT_EQ(p.PortaComunicacaoLeitor, QStringLiteral("COM4"));
             EXPECT_EQ(p.balancaComunicacao, QStringLiteral("S"));
             EXPECT_EQ(p.portaImpressora1, QStringLiteral("etiquetas-linha20.txt"));
             // Ids from a loaded record are held as doubles; the integer form appears only in the
             // unparametrised case below.
             EXPECT_EQ(p.id_parametro_balanca_item, QVariant(1.0));
             EXPECT_EQ(p.id_parametro_balanca, QVariant(1.0));
         }},
        {"demo item chosen by id", 1, QStringLiteral("DEMO-STATION"), 2,
         [](const TParametrizacaoPeriferico &p) {
             EXPECT_EQ(p.PortaComunicacao, QStringLiteral("COM1"));
             EXPECT_EQ(p.Balanca, QStringLiteral("BB-30"));
             EXPECT_EQ(p.id_parametro_balanca_item, QVariant(2.0));
         }},
        {"another company's workstation is not parametrised", 2, QStringLiteral("DEMO-STATION"), 0,
         [](const TParametrizacaoPeriferico &p) {
             // Nothing matches company 2, so the record keeps its initial values. These include
             // stabilisation switched on, whereas a loaded record without that setting has 0.
             EXPECT_FALSE(p.Parametrizado);
             EXPECT_TRUE(p.PortaComunicacao.isEmpty());
             EXPECT_EQ(p.UtilizaEstabilizacaoBalanca, 1);
             EXPECT_EQ(p.UtilizaEstabilizacaoBalancao, 1);
             EXPECT_EQ(p.id_parametro_balanca_item, QVariant(0));
             // An integer zero and a double zero compare equal as variants, so the type has to be
             // checked separately to tell this record from a loaded one without an item.
             EXPECT_EQ(p.id_parametro_balanca_item.typeId(), QMetaType::Int);
         }},
        {"item without port or model falls back to the workstation", 1, QStringLiteral("TESTE"), 0,
         [](const TParametrizacaoPeriferico &p) {
             EXPECT_TRUE(p.Parametrizado);
             // The item's port is NULL, so the header's 'com5' is used and put in upper case, as
             // is the model name two lines down.
             EXPECT_EQ(p.PortaComunicacao, QStringLiteral("COM5"));
             // Without a linked model the routine falls back to "G"; item 92 takes its own from
             // the model, as "X".
             EXPECT_EQ(p.TipoRotinaBalanca, QStringLiteral("G"));
             EXPECT_EQ(p.Balanca, QStringLiteral("MODELO-H"));
             EXPECT_EQ(p.BitsSegundos, 19200);
             EXPECT_EQ(p.BitsParada, 1.5);
             // The item's text wins over the header's 'par', so fallback is decided field by field
             // and not for the whole item.
             EXPECT_EQ(p.Paridade, ppImpar);
             EXPECT_EQ(p.ControleFluxo, cfNenhum);
             // The header holds 'SX', and just the first character reaches the record.
             EXPECT_EQ(p.CaracterEstab, QStringLiteral("S"));
             // Stored as 0.4, this arrives as 0, and the equipment's 1.5 stop bits arrive as 2:
             // both are rounded to whole numbers. The scale's own stop bits keep their 1.5.
             EXPECT_EQ(p.VariacaoVerificacaoPeso, 0.0);
             EXPECT_EQ(p.EquipClasBitsParada, 2.0);
             EXPECT_EQ(p.PortaComunicacaoLeitor, QStringLiteral("COM4"));
             EXPECT_EQ(p.balancaComunicacao, QStringLiteral("I"));
             EXPECT_EQ(p.balancaIP, QStringLiteral("10.0.0.9"));
             EXPECT_EQ(p.balancaIpPorta, qint16(-25536)); // 40000 in a SmallInt
             EXPECT_EQ(p.id_parametro_balanca_item, QVariant(91.0));
         }},
        {"item values override the workstation; model values complete the item", 1, QStringLiteral("TESTE"), 92,
         [](const TParametrizacaoPeriferico &p) {
             // Port, rate and flow control come from the item, so the header's com5, 19200 and
             // NULL are not used.
             EXPECT_EQ(p.PortaComunicacao, QStringLiteral("COM6"));
             EXPECT_EQ(p.BitsSegundos, 4800);
             EXPECT_EQ(p.Paridade, ppEspaco); // "Impar" lacks the accent
             EXPECT_EQ(p.ControleFluxo, cfSoftware);
             EXPECT_EQ(p.Balanca, QStringLiteral("SEQ-1"));
             EXPECT_EQ(p.TipoRotinaBalanca, QStringLiteral("X"));
             // The item leaves this NULL, so model 70 supplies 1, along with start 3 and length 4
             // for the sequence indicator.
             EXPECT_EQ(p.FormaEnvioPeso, 1);
             EXPECT_EQ(p.PosicaoInicioIndicadorPesagem, 3);
             EXPECT_EQ(p.TamanhoIndicadorPesagem, 4);
             // No size was inserted for the item or the model, so the number ends as 0 instead of
             // failing the load.
             EXPECT_EQ(p.TamanhoBuffer, 0);
             EXPECT_EQ(p.detectar_porta_serial, 0);
         }},
        {"item's own zero beats the model", 1, QStringLiteral("TESTE"), 93,
         [](const TParametrizacaoPeriferico &p) {
             // The fallback tests for a missing value, not for zero: the item's 0 stands although
             // the model has 1.
             EXPECT_EQ(p.FormaEnvioPeso, 0);
             EXPECT_EQ(p.PosicaoInicioIndicadorPesagem, 3);
             EXPECT_EQ(p.TamanhoBuffer, 18);
             EXPECT_EQ(p.detectar_porta_serial, 1);
         }},
        {"a workstation without items still loads for the default item", 1, QStringLiteral("SEM-ITEM"), 0,
         [](const TParametrizacaoPeriferico &p) {
             // For item 0 a header is enough to count as parametrised. Naming item 91, which
             // belongs to another workstation, leaves the record unparametrised in the last case.
             EXPECT_TRUE(p.Parametrizado);
             EXPECT_EQ(p.PortaComunicacao, QStringLiteral("COM2"));
             EXPECT_EQ(p.TipoRotinaBalanca, QStringLiteral("G"));
             EXPECT_EQ(p.Balanca, QStringLiteral("AVULSA"));
             // A parity never filled in becomes space parity, not none, because space is what
             // unmatched text maps to.
             EXPECT_EQ(p.Paridade, ppEspaco);
             EXPECT_EQ(p.ControleFluxo, cfNenhum);
             EXPECT_EQ(p.UtilizaEstabilizacaoBalanca, 0);
             EXPECT_TRUE(p.balancaComunicacao.isEmpty());
             // With no item to point at, the id is a zero held as a double.
             EXPECT_EQ(p.id_parametro_balanca_item, QVariant(0.0));
         }},
        {"but not for a named item", 1, QStringLiteral("SEM-ITEM"), 91,
         [](const TParametrizacaoPeriferico &p) { EXPECT_FALSE(p.Parametrizado); }},
    };
    for (const Caso &c : casos) {
        // The checks run inside lambdas, so without this trace a failure would not say which case
        // it came from.
        SCOPED_TRACE(c.nome);
        c.confere(CarregarParametrizacaoPeriferico(c.empresa, c.estacao, c.item));
    }
}

TEST_F(ParametrizacaoPerifericoTest, MapsParityAndFlowTexts)
{
    // Matching ignores case, also for the accented letter, but wants the exact word otherwise: a
    // missing accent or a leading blank ends in ppEspaco.
    const std::vector<std::pair<QString, TParidadePeriferico>> paridades{
        {QStringLiteral("NENHUM"), ppNenhum}, {QStringLiteral("par"), ppPar},
        {QStringLiteral("Ímpar"), ppImpar},   {QStringLiteral("íMPAR"), ppImpar},
        {QStringLiteral("Impar"), ppEspaco},  {QStringLiteral("marca"), ppMarca},
        {QStringLiteral("ESPAÇO"), ppEspaco}, {QString(), ppEspaco},
        {QStringLiteral(" PAR"), ppEspaco}};
    for (const auto &[texto, esperada] : paridades)
        EXPECT_EQ(ParidadePorTexto(texto), esperada) << texto.toStdString();
    // Unknown flow texts mean no flow control, so the two mappings differ in what they do with
    // text they do not know.
    const std::vector<std::pair<QString, TControleFluxo>> fluxos{{QStringLiteral("hardware"), cfHardware},
                                                                 {QStringLiteral("Software"), cfSoftware},
                                                                 {QStringLiteral("XON"), cfNenhum},
                                                                 {QString(), cfNenhum}};
    for (const auto &[texto, esperado] : fluxos)
        EXPECT_EQ(ControleFluxoPorTexto(texto), esperado) << texto.toStdString();
}

TEST_F(ParametrizacaoPerifericoTest, TextRoutines)
{
    // Separators, letters and the sign are all dropped, so "12.3" loses its scale and becomes 123;
    // the result is a run of digits, not a value.
    EXPECT_EQ(ApenasNumeros(QStringLiteral("12.3 kg-")), QStringLiteral("123"));
    EXPECT_EQ(ApenasNumeros(QStringLiteral("a١2")), QStringLiteral("2")); // only 0-9

    // The workstation writes numbers with a decimal comma (the default).
    EXPECT_EQ(TextoParaReal(QStringLiteral("1.234,5"), 0), 1234.5);
    // Guards the precision: a single-precision float has steps of 64 at this size and would turn
    // 1000000004 into 1000000000.
    EXPECT_EQ(TextoParaReal(QStringLiteral("1000000004"), 0), 1000000004.0);
    // The second argument is what comes back when the text is not a number, and empty text counts
    // as such.
    EXPECT_EQ(TextoParaReal(QStringLiteral("abc"), 7), 7.0);
    EXPECT_EQ(TextoParaReal(QString(), 7), 7.0);

    // Under a decimal point the text converts as it stands.
    QFile ini(config.path() + QStringLiteral("/none.ini"));
    // Creates the file the environment variable already names. The calls after it must notice the
    // change, so the number format cannot be fixed at the first conversion.
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[locale]\nnumbers=en_US\n");
    // Closing flushes the buffered text, so the next conversion finds the complete file.
    ini.close();
    EXPECT_EQ(TextoParaReal(QStringLiteral("1234.5"), 0), 1234.5);
    // The text that gave 1234.5 under the decimal comma is not a number here, so the fallback 7
    // comes back.
    EXPECT_EQ(TextoParaReal(QStringLiteral("1.234,5"), 7), 7.0);
}

} // namespace

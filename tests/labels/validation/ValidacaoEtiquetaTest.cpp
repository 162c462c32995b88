/*
 * Drives the label validator against a seeded database and pins down, for each label, whether it
 * passes, which messages it shows and what it changes in the production order item. A fixture
 * seeds one plant and offers a label that passes; the tests spoil one thing at a time, in the
 * label or in the tables, and run the validator through a helper that records the messages it
 * emits. A derived fixture adds a traced receipt for the balance checks. Rows changed by one step
 * stay changed for the rest of that test, so steps undo or reopen what they touched before the
 * next call.
 */
#include "ConsultaDeTeste.h"
#include "QtPrinters.h"
#include "TestDatabase.h"
#include "UnexpectedMessages.h"

#include "labels/validation/RastreioOrigem.h"
#include "labels/validation/ValidacaoEtiqueta.h"
#include "platform/db/Query.h"
#include "platform/text/DateTimeFormat.h"
#include "session/CommonRoutines.h"

#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

namespace {

// One call of the validator's message callback: the text and the integer passed along with it.
// Both are compared, so a right text with a wrong number also fails a test.
struct Mensagem
{
    QString texto;
    int tamanho;
    // EXPECT_EQ on whole vectors of messages needs this operator; the defaulted form compares the
    // text and the number.
    friend bool operator==(const Mensagem &, const Mensagem &) = default;
    // GoogleTest finds this by argument-dependent lookup when an assertion fails. Without it the
    // failure output would show the raw bytes of the struct instead of the number and the text.
    friend void PrintTo(const Mensagem &m, std::ostream *os) { *os << m.tamanho << ": " << m.texto.toStdString(); }
};

// A plant with one deboning order (500) of one product (1001, group 1, made
// from the raw material of material 9) on a deboning line, its lot 2501,
// the material parameters of its company and its description in language 1.
class Validacao : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char *sql : {
                 "insert into zarvo_fis.empresa (codigo_empresa, razao_social, sif) values (1, 'EMPRESA', '1234')",
                 "insert into zarvo_pcp.parametros (codigo_empresa) values (1)",
                 "insert into zarvo_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, tipo_processo) "
                 "values (10, 1, 'DESOSSA', 'D')",
                 "insert into zarvo_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, tipo_processo) "
                 "values (11, 1, 'ABATE', 'M')",
                 "insert into zarvo_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, tipo_processo) "
                 "values (12, 1, 'TESTEIRA', 'T')",
                 "insert into zarvo_pcp.parametro_lote (id_parametro_lote, codigo_empresa, descricao, numero_lote) "
                 "values (1, 1, 'LOTE', '2501')",
                 "insert into zarvo_mat.almoxarifado (codigo_almoxarifado, codigo_empresa, descricao) "
                 "values (30, 1, 'CAMARA')",
                 "insert into zarvo_mat.parametro_materiais (codigo_empresa, dias_futuros_estoque) values (1, 2)",
                 "insert into zarvo_mat.material (codigo_material, descricao, codigo_almoxarifado) "
                 "values (1, 'CORTES', 30)",
                 "insert into zarvo_mat.material (codigo_material, descricao, codigo_almoxarifado) "
                 "values (8, 'OUTRO BOI', 30)",
                 "insert into zarvo_mat.material (codigo_material, descricao, codigo_almoxarifado) "
                 "values (9, 'BOI', 30)",
                 "insert into zarvo_pcp.familia (id_familia, descricao) values (1, 'BOVINOS')",
                 "insert into zarvo_pcp.grupo (id_grupo, descricao, id_familia) values (1, 'CORTES', 1)",
                 "insert into zarvo_pcp.grupo (id_grupo, descricao, id_familia) values (2, 'MIUDOS', null)",
                 "insert into zarvo_pcp.familia_materia_prima (id_familia_materia_prima, id_familia, codigo_material) "
                 "values (1, 1, 9)",
                 "insert into zarvo_ven.produto (sequencial_produto, codigo_produto, descricao, id_grupo, "
                 "codigo_material, tipo_peca, tipo_unidade_medida, codigo_unidade_medida) "
                 "values (1001, 'P1001', 'PICANHA', 1, 1, null, 'P', 'KG')",
                 "insert into zarvo_ven.produto (sequencial_produto, codigo_produto, descricao, id_grupo, "
                 "codigo_material, tipo_peca, tipo_unidade_medida, codigo_unidade_medida) "
                 "values (1900, 'MP1900', 'DIANTEIRO', null, 9, 'DIANT', 'P', 'KG')",
                 "insert into zarvo_ven.produto (sequencial_produto, codigo_produto, descricao, id_grupo, "
                 "codigo_material, tipo_peca, tipo_unidade_medida, codigo_unidade_medida) "
                 "values (1901, 'MP1901', 'TRASEIRO', null, 8, 'TRAS', 'P', 'KG')",
                 "insert into zarvo_ven.produto_pcp (sequencial_produto, id_idioma, descricao) "
                 "values (1001, 1, 'PICANHA')",
                 "insert into zarvo_pec.destino_abate (id_destino_abate, descricao, mercado_interno, tipo_destino, "
                 "modelo_rastreabilidade) values (1, 'MERCADO INTERNO', 1, 'D', 'N')",
                 "insert into zarvo_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, descricao, situacao, operacao, "
                 "data_programacao, data_abate) values (500, 1, 'DESOSSA', 'A', 'P', null, '2025-01-06 00:00:00')",
                 "insert into zarvo_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, "
                 "id_linha_producao, situacao, quantidade_produzir, quantidade_produzida, tolerancia, "
                 "fator_rastreabilidade_desossa) values (5001, 500, 1001, 10, 'A', 100, 0, 5, 2)",
             })
            executa(QString::fromLatin1(sql));
        // The tests place their relative dates as offsets from this one reading, so the expected
        // results hold on whatever day they run.
        agora = DataHoraServidor();
    }

    // A box of order 500 that every check passes.
    TEtiqueta caixa() const
    {
        // Tests take a fresh copy, spoil it and switch on the flags of the optional checks they
        // are after. The ids must keep matching the rows seeded in SetUp.
        TEtiqueta e;
        e.qtdEtiquetas = 1;
        e.idTabelaPcp = 500;
        e.idItemTabelaPcp = 5001;
        // Matches the text '2501' of the seeded parametro_lote row; a number without such a row,
        // such as 2502, is refused with the lot message.
        e.numeroLote = 2501;
        e.codigoProduto = QStringLiteral("P1001");
        e.sequencialProduto = 1001;
        e.unidadeMedidaProduto = QStringLiteral("KG");
        e.idLinhaProducao = 10;
        e.qtdPC = 10;
        e.tara = 0.8;
        e.pesoLiquido = 20;
        e.idIdioma = 1;
        // Midnight of the server's day, whereas the expiry date below keeps the time of day. The
        // expiry check looks at the time too, so the two are not interchangeable.
        e.dataProducao = agora.date().startOfDay();
        e.dataValidade = agora.addDays(30);
        return e;
    }

    // Runs one validation and returns its verdict, leaving in mensagens just the messages of this
    // run, in the order they were emitted. A new validator is built for each call, so what one
    // label leaves behind for the next is only what was written to the database.
    bool valida(const TEtiqueta &e)
    {
        mensagens.clear();
        // The callback captures the fixture by this; that is sound because the validator is a
        // local that ends with this call.
        ValidacaoEtiqueta v(QStringLiteral("data_base"), e, [this](const QString &texto, int tamanho) {
            mensagens.push_back({texto, tamanho});
        });
        return v.ValidarEtiqueta();
    }

    // GoogleTest builds a new fixture object for each test, so each test has its own TestDatabase.
    // As a member it is constructed before SetUp runs the first insert.
    TestDatabase test;
    // Server time read at the end of SetUp; not valid before that.
    QDateTime agora;
    // Messages of the latest valida call only; an assertion about an earlier call must come before
    // the next one.
    std::vector<Mensagem> mensagens;
};

// Several limits are set exactly on the label's own values, which proves them inclusive: a label
// equal to a minimum or a maximum passes.
TEST_F(Validacao, ABoxThatMeetsEveryCheckPassesSilently)
{
    TEtiqueta e = caixa();
    e.validaTara = e.validaPeso = true;
    e.validaQtdMinima = e.validaQtdMaxima = true;
    // The box holds 10 pieces, so 10 is the lowest and the highest allowed count at once.
    e.qtdPcMinima = 10;
    e.qtdPcMaxima = 10;
    e.validaIdiomaProduto = true;
    e.validaPesoMinimoMaximo = true;
    // Same idea for the weight: 20 kg against a range from 20 to 20.
    e.pesoMinimo = 20;
    e.pesoMaximo = 20;
    e.validarDataValidade = true;
    // The seeded dias_futuros_estoque is 2, so today plus two days is the last production date
    // accepted. The failing table below tries plus three.
    e.dataProducao = agora.date().addDays(2).startOfDay();
    e.OrdemProducaoGenerica = true;
    e.utilizaRendimento = true;
    // With utilizaRendimento on, process D brings in the check that the order has started and the
    // one for the yield parameter. Both pass here: the order's data_programacao is null, which
    // counts as started, and product 1001 reaches raw material 9 through group 1 and family 1.
    e.origemProcessoLinha = QStringLiteral("D");
    e.producao = 1;
    EXPECT_TRUE(valida(e));
    EXPECT_TRUE(mensagens.empty());
}

// Each row breaks one thing in a label that otherwise passes. Expecting exactly one message shows
// that the chain ends at the first failure: a label without an order, for instance, does not go on
// to complain about its item.
TEST_F(Validacao, EachFailingCheckShowsItsMessageAndStopsTheChain)
{
    // The expected date texts go through the same dateToStr as the other dates here. Three rows
    // cover expiry dates that are refused: yesterday, midnight today, which is already past
    // because the time of day counts, and an empty date, whose message shows 30/12/1899, the zero
    // day of OLE dates.
    const QString ontem = platform::dateToStr(agora.date().addDays(-1));
    const QString hoje = platform::dateToStr(agora.date());
    const struct
    {
        const char *caso;
        // Changes the label; an empty function means the row works through the database alone.
        std::function<void(TEtiqueta &)> altera;
        // Statement run before the validation, or null. The ones without a where clause are fine
        // because the fixture holds a single order and a single item.
        const char *sql;
        // Statement that puts the row back, or null. It must restore the seeded value exactly,
        // since all rows of the table run on the same database.
        const char *desfaz;
        QString texto;
        int tamanho;
    } casos[] = {
        {"line of process T without factory code",
         [](TEtiqueta &e) {
             // Process T with the factory code wanted in the bar code but none given. The message
             // ends with the label's line id, hence the 12 in the expected text.
             e.origemProcessoLinha = QStringLiteral("T");
             e.imprimeCodigoFabricaCodBar = true;
             e.idLinhaProducao = 12;
         },
         nullptr, nullptr,
         QStringLiteral("É necessário parametrizar o Código de Fábrica no Cadastro de Linhas de Produção! Linha código "
                        "=> 12"),
         20},
        {"order missing", [](TEtiqueta &e) { e.idTabelaPcp = QVariant(); }, nullptr, nullptr,
         QStringLiteral("Ordem de Produção não informada!\rÉ necessário Informar!"), 24},
        {"order unknown", [](TEtiqueta &e) { e.idTabelaPcp = 599; }, nullptr, nullptr,
         QStringLiteral("Ordem de Produção não informada!\rÉ necessário Informar!"), 24},
        {"lot unknown", [](TEtiqueta &e) { e.numeroLote = 2502; }, nullptr, nullptr, QStringLiteral("Informe o Lote!"),
         35},
        {"product blank", [](TEtiqueta &e) { e.codigoProduto = QStringLiteral("  "); }, nullptr, nullptr,
         QStringLiteral("Informe o Produto!"), 35},
        {"no pieces", [](TEtiqueta &e) { e.qtdPC = 0; }, nullptr, nullptr,
         QStringLiteral("Informe a Quantidade de Peças!"), 35},
        {"negative tare",
         [](TEtiqueta &e) {
             // A thousandth below zero is enough to be refused, so the test is on the sign and not
             // on a rounded tare.
             e.validaTara = true;
             e.tara = -0.001;
         },
         nullptr, nullptr, QStringLiteral("Tara inválida, não pode ser negativa!"), 30},
        {"zero weight",
         [](TEtiqueta &e) {
             e.validaPeso = true;
             e.pesoLiquido = 0;
         },
         nullptr, nullptr, QStringLiteral("Peso inválido!\rPeso 0(zerado)!"), 30},
        {"too few pieces",
         [](TEtiqueta &e) {
             // One more than the 10 pieces in the box; the message quotes the limit and not the
             // count.
             e.validaQtdMinima = true;
             e.qtdPcMinima = 11;
         },
         nullptr, nullptr,
         QStringLiteral("Quantidade inferior à quantidade mínima exigida para cada caixa!\r( Mínimo: 11 )"), 20},
        {"too many pieces",
         [](TEtiqueta &e) {
             // One less than the 10 pieces in the box.
             e.validaQtdMaxima = true;
             e.qtdPcMaxima = 9;
         },
         nullptr, nullptr,
         QStringLiteral("Quantidade superior à quantidade máxima permitida para cada caixa! ( Máximo: 9 )"), 20},
        {"item paused", nullptr, "update zarvo_pcp.item_tabela_pcp set situacao = 'P'",
         "update zarvo_pcp.item_tabela_pcp set situacao = 'A'", QStringLiteral("Item em Pausa!"), 35},
        {"item concluded", nullptr, "update zarvo_pcp.item_tabela_pcp set situacao = 'C'",
         "update zarvo_pcp.item_tabela_pcp set situacao = 'A'", QStringLiteral("Item já concluído!"), 35},
        {"manual production on the item", nullptr, "update zarvo_pcp.item_tabela_pcp set quantidade_produzida = 0.5",
         "update zarvo_pcp.item_tabela_pcp set quantidade_produzida = 0",
         QStringLiteral("Operação não permitida! Já existe lançamento de produção manual para este produto P1001 e OP "
                        "500 !"),
         18},
        {"no description in the label's language",
         [](TEtiqueta &e) {
             // The only description seeded for product 1001 is in language 1, so the lookup for
             // language 2 finds nothing.
             e.validaIdiomaProduto = true;
             e.idIdioma = 2;
         },
         nullptr, nullptr, QStringLiteral("Idioma não cadastrado para o produto selecionado!"), 20},
        {"no label language",
         [](TEtiqueta &e) {
             // A null language is treated like one without a description: same text, same number,
             // no database error.
             e.validaIdiomaProduto = true;
             e.idIdioma = QVariant();
         },
         nullptr, nullptr, QStringLiteral("Idioma não cadastrado para o produto selecionado!"), 20},
        {"weight above the range",
         [](TEtiqueta &e) {
             // The comparison uses unrounded values while the message rounds to three decimals. 20
             // kg is above 19.9995 and is refused, yet the text gives the upper limit as 20,000,
             // the very weight of the box.
             e.validaPesoMinimoMaximo = true;
             e.pesoMinimo = 15;
             e.pesoMaximo = 19.9995;
         },
         nullptr, nullptr, QStringLiteral("Peso inválido!\rDeve estar entre 15,000 Kg e 20,000 Kg"), 23},
        {"production date beyond the stock days ahead",
         [this](TEtiqueta &e) {
             // One day past the limit of today plus two. The extra hour shows that the message
             // prints just the date, without the time.
             e.validarDataValidade = true;
             e.dataProducao = agora.date().addDays(3).startOfDay().addSecs(3600);
         },
         nullptr, nullptr,
         QStringLiteral("Data de Produção(") + platform::dateToStr(agora.date().addDays(3)) +
             QStringLiteral(") inválida!!\rA maior data possível setada nos parâmetros de Materiais (parâmetro \"Dias "
                            "Futuro Estoque\") é ") +
             platform::dateToStr(agora.date().addDays(2)) +
             QStringLiteral(".\rAltere o parâmetro ou modifique a data de produção na Ordem de Produção."),
         20},
        {"expired yesterday", [this](TEtiqueta &e) { e.dataValidade = agora.addDays(-1); }, nullptr, nullptr,
         QStringLiteral("Data de Validade(") + ontem + QStringLiteral(") inválida!!"), 20},
        {"expiring today at midnight", [this](TEtiqueta &e) { e.dataValidade = agora.date().startOfDay(); }, nullptr,
         nullptr, QStringLiteral("Data de Validade(") + hoje + QStringLiteral(") inválida!!"), 20},
        {"no expiry date", [](TEtiqueta &e) { e.dataValidade = QDateTime(); }, nullptr, nullptr,
         QStringLiteral("Data de Validade(30/12/1899) inválida!!"), 20},
        {"order not started in production control",
         [](TEtiqueta &e) {
             // The order's data_programacao is moved to 2099: a planned date in the future means
             // not started. Null, which the undo restores, does not block.
             e.utilizaRendimento = true;
             e.origemProcessoLinha = QStringLiteral("D");
         },
         "update zarvo_pcp.tabela_pcp set data_programacao = '2099-01-01 00:00:00'",
         "update zarvo_pcp.tabela_pcp set data_programacao = null",
         QStringLiteral("Ordem de Produção não Iniciada pelo Controle de Produção!"), 25},
        {"no yield parameter",
         [](TEtiqueta &e) {
             // Moving the product to group 2 cuts the path to its raw material, because that group
             // has no family and familia_materia_prima hangs on the family.
             e.utilizaRendimento = true;
             e.origemProcessoLinha = QStringLiteral("D");
             e.producao = 1;
         },
         "update zarvo_ven.produto set id_grupo = 2 where sequencial_produto = 1001",
         "update zarvo_ven.produto set id_grupo = 1 where sequencial_produto = 1001",
         QStringLiteral("Rendimento ativado!!!\rProduto P1001 não possui \"parâmetro de rendimento\" cadastrado.\r"
                        "Processo abortado!"),
         25},
    };
    // A new label for each row, then the label change, the SQL, the check and the undo. The order
    // matters: the undo comes after the assertions and before the next row.
    for (const auto &c : casos) {
        TEtiqueta e = caixa();
        // Calling an empty std::function would throw std::bad_function_call, so rows that only use
        // SQL must be skipped here.
        if (c.altera)
            c.altera(e);
        // QString::fromLatin1 on a null pointer yields a null string, which would then be run as a
        // statement.
        if (c.sql)
            executa(QString::fromLatin1(c.sql));
        // EXPECT and not ASSERT: an ASSERT would leave the test at once, skipping the undo and the
        // remaining rows. The case name tells the rows apart in the output.
        EXPECT_FALSE(valida(e)) << c.caso;
        // Comparing the whole list catches a missing message, a wrong one and a second one alike.
        EXPECT_EQ(mensagens, (std::vector<Mensagem>{{c.texto, c.tamanho}})) << c.caso;
        if (c.desfaz)
            executa(QString::fromLatin1(c.desfaz));
    }
    // Guards the table itself: a forgotten or wrong undo in a row would leave the plain label
    // failing.
    EXPECT_TRUE(valida(caixa())) << "every case was undone";
}

// The label here breaks the order, lot, piece and weight rules all together and must still pass,
// so a single one of these checks running by mistake makes the test fail.
TEST_F(Validacao, TheOrderChecksAreSkippedOnProcessTAndForOperationsREAndRP)
{
    // Each row supplies one reason only. The middle one keeps process D and the last one leaves
    // the process empty, so the operation alone has to be enough.
    const struct
    {
        const char *caso;
        const char *origem;
        const char *operacao;
    } casos[] = {{"process T", "T", ""}, {"operation RE", "D", "RE"}, {"operation RP", "", "RP"}};
    for (const auto &c : casos) {
        TEtiqueta e = caixa();
        e.origemProcessoLinha = QString::fromLatin1(c.origem);
        e.operacaoProcessoTela = QString::fromLatin1(c.operacao);
        // No order, no lot, no pieces and zero weight: on an ordinary deboning label each of these
        // checks can refuse the box.
        e.idTabelaPcp = QVariant();
        e.numeroLote = 0;
        e.qtdPC = 0;
        e.validaPeso = true;
        e.pesoLiquido = 0;
        // The factory code check is not part of what is skipped: on process T it refuses a label
        // that wants the code and has none, so a code is given.
        e.imprimeCodigoFabricaCodBar = true;
        e.codigoFabricaCodBar = QStringLiteral("7");
        EXPECT_TRUE(valida(e)) << c.caso;
        EXPECT_TRUE(mensagens.empty()) << c.caso;

        // The date checks still run.
        e.dataValidade = agora.addSecs(-60);
        // One minute in the past is enough to fail, so the expiry is compared with its time and
        // not just by day.
        EXPECT_FALSE(valida(e)) << c.caso;
        // ASSERT because the next line reads element 0, which must not happen on an empty list.
        ASSERT_EQ(mensagens.size(), 1u) << c.caso;
        EXPECT_TRUE(mensagens[0].texto.startsWith(QStringLiteral("Data de Validade("))) << c.caso;
    }
}

// Closing an item is a side effect of validating: the item row turns to 'C' even when the label is
// accepted. The return value and the row are therefore checked separately.
TEST_F(Validacao, AnOverfilledOrderItemIsClosedAndOnlyOrderAndReturnBoxesFail)
{
    // Item 5001: 100 kg + 5 % tolerance = 105 kg; 90 kg already produced.
    executa(QStringLiteral("insert into zarvo_pcp.lote_entrada (id_lote_entrada, id_tabela_pcp, id_item_tabela_pcp, "
                           "sequencial_produto, peso, quantidade, producao) values (9101, 500, 5001, 1001, 60, 6, 1)"));
    executa(QStringLiteral("insert into zarvo_pcp.lote_entrada (id_lote_entrada, id_tabela_pcp, id_item_tabela_pcp, "
                           "sequencial_produto, peso, quantidade, producao) values (9102, 500, 5001, 1001, 30, 3, 1)"));
    // Reads the row afresh on each call, since the validator reports the closing neither through
    // its result nor, for an accepted box, through a message.
    const auto situacao = [] {
        return valor(QStringLiteral("select situacao from zarvo_pcp.item_tabela_pcp where id_item_tabela_pcp = 5001"))
            .toString();
    };
    // Needed before each further step once an item was closed: the next label would otherwise stop
    // at "Item já concluído!" and never reach the quantity check.
    const auto reabre = [] { executa(QStringLiteral("update zarvo_pcp.item_tabela_pcp set situacao = 'A'")); };
    TEtiqueta e = caixa();
    e.OrdemProducaoGenerica = true;

    // 60 + 30 already entered plus 15 makes 105, the limit itself, so the item stays open.
    e.pesoLiquido = 15; // exactly the quantity to produce
    EXPECT_TRUE(valida(e));
    EXPECT_EQ(situacao(), QStringLiteral("A"));

    // 90 + 15.001 = 105.001 is a gram over 105. The item is closed although the box passes.
    e.pesoLiquido = 15.001;
    EXPECT_TRUE(valida(e)) << "a box of no sales order item still passes";
    EXPECT_TRUE(mensagens.empty());
    EXPECT_EQ(situacao(), QStringLiteral("C"));

    reabre();
    // Same weight as before, but the label now belongs to a sales order item, and that alone turns
    // the silent closing into a refusal.
    e.sequencialPedido = 7;
    EXPECT_FALSE(valida(e));
    EXPECT_EQ(mensagens, (std::vector<Mensagem>{{QStringLiteral("Atenção Quantidade Produzida não pode ser maior que a "
                                                                "quantidade programada para o item de Encomenda!"),
                                                 20}}));
    // The refusal does not take the closing back: the item remains 'C' after a label that was not
    // accepted.
    EXPECT_EQ(situacao(), QStringLiteral("C"));

    reabre();
    TEtiqueta retorno = caixa();
    retorno.OrdemProducaoGenerica = true;
    retorno.etiquetaRetornoMateriaPrima = true;
    // 90 + 15.5 = 105.5 is over the limit, while 90 + 1 from pesoLiquido would fit. The refusal
    // proves which weight was used.
    retorno.pesoRetornoMateriaPrima = 15.5; // the return's weight counts, not the box's
    retorno.pesoLiquido = 1;
    EXPECT_FALSE(valida(retorno));
    EXPECT_EQ(mensagens,
              (std::vector<Mensagem>{
                  {QStringLiteral("Peso do retorno Matéria-Prima, ultrapassou o item programado na OP!"), 35}}));

    // Counted in units: 2 boxes + this one against 2 to produce.
    reabre();
    // With the tolerance at 0 the limit is 2 itself; two entries plus this label make 3.
    executa(QStringLiteral("update zarvo_pcp.item_tabela_pcp set quantidade_produzir = 2, tolerancia = 0"));
    TEtiqueta unidades = caixa();
    unidades.OrdemProducaoGenerica = true;
    unidades.unidadeMedidaProduto = QStringLiteral("U");
    unidades.pesoLiquido = 0.001;
    // Passes for the same reason as the 15.001 kg box: no sequencialPedido. Only the item row
    // shows that the quantity was exceeded.
    EXPECT_TRUE(valida(unidades));
    EXPECT_EQ(situacao(), QStringLiteral("C"));

    // An item without entries is never closed, whatever the box.
    reabre();
    // The label still weighs 15.001 kg and carries a sales order item, against a quantity and a
    // tolerance of 0. It would be refused if the comparison ran, so passing shows that entries
    // must exist first.
    executa(QStringLiteral("delete from zarvo_pcp.lote_entrada"));
    executa(QStringLiteral("update zarvo_pcp.item_tabela_pcp set quantidade_produzir = 0"));
    EXPECT_TRUE(valida(e));
    EXPECT_EQ(situacao(), QStringLiteral("A"));
}

// Receipt 300 of 02/01/2025, traced item 400: 150.5 kg received in two
// receiving entries, 30.25 kg produced; a devolution's entry and an entry of
// no order do not count as produced. Item 401 belongs to an ignored receipt.
class Rastreio : public Validacao
{
protected:
    // The columns filled in decide how an entry counts: with id_item_recepcao_produto it is
    // received, with id_tabela_pcp and no id_item_lote_devolucao it is produced. Item 401 has an
    // entry of 80 kg of its own, so a failed lookup is due to ignorar_recepcao and not to a lack
    // of weight.
    void SetUp() override
    {
        // Must come first: the rows below refer to company 1, product 1900 and order 500, which
        // the base fixture creates.
        Validacao::SetUp();
        for (const char *sql : {
                 "insert into zarvo_ven.recepcao_produto (id_recepcao_produto, codigo_empresa, data_recepcao, "
                 "tipo_documento, numero_documento) values (300, 1, '2025-01-02 10:30:00', 'NF', '123')",
                 "insert into zarvo_pcp.recepcao_item_rastreado (id_recepcao_item_rastreado, id_recepcao_produto, "
                 "sequencial_produto, lote, ignorar_recepcao) values (400, 300, 1900, 'L1', 0)",
                 "insert into zarvo_pcp.recepcao_item_rastreado (id_recepcao_item_rastreado, id_recepcao_produto, "
                 "sequencial_produto, lote, ignorar_recepcao) values (401, 300, 1900, 'L2', 1)",
                 "insert into zarvo_pcp.lote_entrada (id_lote_entrada, peso, id_item_recepcao_produto, "
                 "id_rastreio_origem) values (9001, 100.5, 1, 400)",
                 "insert into zarvo_pcp.lote_entrada (id_lote_entrada, peso, id_item_recepcao_produto, "
                 "id_rastreio_origem) values (9002, 50, 2, 400)",
                 "insert into zarvo_pcp.lote_entrada (id_lote_entrada, peso, id_tabela_pcp, id_rastreio_origem) "
                 "values (9003, 30.25, 500, 400)",
                 "insert into zarvo_pcp.lote_entrada (id_lote_entrada, peso, id_tabela_pcp, id_item_lote_devolucao, "
                 "id_rastreio_origem) values (9004, 20, 500, 5, 400)",
                 "insert into zarvo_pcp.lote_entrada (id_lote_entrada, peso, id_rastreio_origem) values (9005, 7, 400)",
                 "insert into zarvo_pcp.lote_entrada (id_lote_entrada, peso, id_item_recepcao_produto, "
                 "id_rastreio_origem) values (9006, 80, 3, 401)",
             })
            executa(QString::fromLatin1(sql));
    }
};

// Received is 100.5 + 50 = 150.5 and produced 30.25, leaving 120.25. Counting the devolution's 20
// kg as produced would give 100.25 instead, and the 7 kg without an order would lower it further.
TEST_F(Rastreio, TheTracedItemsBalanceIsReceivedMinusProduced)
{
    TRastreioOrigem r;
    // ASSERT because the checks that follow read the record this call fills.
    ASSERT_TRUE(BuscarRastreioOrigem(r, 400, QStringLiteral("data_base")));
    EXPECT_EQ(r.idOrdemRecebimento, 300);
    EXPECT_EQ(r.dataRecebimento, QDateTime(QDate(2025, 1, 2), QTime(10, 30)));
    EXPECT_EQ(r.idRastreioOrigem, 400);
    EXPECT_DOUBLE_EQ(r.pesoRecepcionado, 150.5);
    EXPECT_DOUBLE_EQ(r.pesoProduzido, 30.25);
    EXPECT_DOUBLE_EQ(r.saldoProduzir, 120.25);
    // The unit is that of product 1900, the product of the traced item; the balance check on
    // labels depends on it.
    EXPECT_EQ(r.unidadeMedida, QStringLiteral("KG"));

    // The record still holds item 400 from the call above. The next line makes sure that a failed
    // lookup does not leave the old unit in it.
    EXPECT_FALSE(BuscarRastreioOrigem(r, 401)) << "an ignored receipt";
    EXPECT_EQ(r.unidadeMedida, QString());
    EXPECT_FALSE(BuscarRastreioOrigem(r, 402));
}

TEST_F(Rastreio, ABoxHeavierThanTheBalanceOfAKilogramItemFails)
{
    TEtiqueta e = caixa();
    e.idRastreioOrigem = 400;
    // Exactly the balance, which is still allowed; the next weight is 0.01 kg more.
    e.pesoLiquido = 120.25;
    EXPECT_TRUE(valida(e));

    e.pesoLiquido = 120.26;
    EXPECT_FALSE(valida(e));
    EXPECT_EQ(mensagens, (std::vector<Mensagem>{
                             {QStringLiteral("Atenção! Saldo a produzir insuficiente! Quantidade recepcionada: 150,50 "
                                             "Kg, Quantidade Produzida 30,25 Kg. Ordem de Recebimento 300 de "
                                             "02/01/2025 ID. Rastreio: 400"),
                              18}}));

    // The label is unchanged and still 0.01 kg too heavy, so only the unit of the traced product
    // can make it pass.
    executa(
        QStringLiteral("update zarvo_ven.produto set codigo_unidade_medida = 'UN' where sequencial_produto = 1900"));
    EXPECT_TRUE(valida(e)) << "an item not counted in kilograms has no weight balance";

    // Lower case on purpose: 'kg' must bring the balance check back just as 'KG' does.
    executa(
        QStringLiteral("update zarvo_ven.produto set codigo_unidade_medida = 'kg' where sequencial_produto = 1900"));
    TEtiqueta retorno = caixa();
    retorno.idRastreioOrigem = 400;
    retorno.etiquetaRetornoMateriaPrima = true;
    retorno.pesoLiquido = 1;
    // 121 exceeds the 120.25 left, while the 1 kg in pesoLiquido would fit easily.
    retorno.pesoRetornoMateriaPrima = 121;
    EXPECT_FALSE(valida(retorno)) << "a return box is weighed by what it returns";
    ASSERT_EQ(mensagens.size(), 1u);
    // The number that goes with the balance message above; the text is not compared again.
    EXPECT_EQ(mensagens[0].tamanho, 18);
}

// Order 500's raw material that may return as product 1001 (piece type
// DIANT): deboning order 70 weighed 500 kg of it (and 1000 kg of another
// piece type) and got 100 kg back; order 71 weighed 800 kg and got 600 kg
// back. The largest balance is 400 kg.
TEST_F(Validacao, AReturnBoxNeedsTheLargestReturnBalanceAndMayGetASecondMessage)
{
    // Order 70 leaves 300 + 200 - 100 = 400 and order 71 leaves 800 - 600 = 200. The last return
    // row, 50 kg of product 1900, must not be deducted because it is not product 1001; if it were,
    // order 70 would drop to 350 and the 400 kg label below would fail.
    for (const char *sql : {
             "insert into zarvo_pcp.parametros_produto_retorno (id_parametros_produto_retorno, codigo_empresa, "
             "sequencial_produto, tipo_peca_retorno) values (1, 1, 1001, 'DIANT')",
             "insert into zarvo_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, id_linha_producao, "
             "codigo_empresa) values (70, 500, 10, 1)",
             "insert into zarvo_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, id_linha_producao, "
             "codigo_empresa) values (71, 500, 10, 1)",
             "insert into zarvo_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, sequencial_produto, peso) "
             "values (1, 70, 1900, 300)",
             "insert into zarvo_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, sequencial_produto, peso) "
             "values (2, 70, 1900, 200)",
             "insert into zarvo_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, sequencial_produto, peso) "
             "values (3, 70, 1901, 1000)",
             "insert into zarvo_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, sequencial_produto, peso) "
             "values (4, 71, 1900, 800)",
             "insert into zarvo_pec.entrada_desossa_retorno (id_entrada_desossa_retorno, id_ordem_producao, "
             "sequencial_produto, peso) values (1, 70, 1001, 100)",
             "insert into zarvo_pec.entrada_desossa_retorno (id_entrada_desossa_retorno, id_ordem_producao, "
             "sequencial_produto, peso) values (2, 71, 1001, 600)",
             "insert into zarvo_pec.entrada_desossa_retorno (id_entrada_desossa_retorno, id_ordem_producao, "
             "sequencial_produto, peso) values (3, 70, 1900, 50)",
         })
        executa(QString::fromLatin1(sql));
    TEtiqueta e = caixa();
    e.etiquetaRetornoMateriaPrima = true;
    // Equal to the largest balance, so still accepted.
    e.pesoRetornoMateriaPrima = 400;
    EXPECT_TRUE(valida(e));
    EXPECT_TRUE(mensagens.empty());

    // The weight quoted is the shortfall and not the balance: 1650.5 - 400 = 1250.5. Adding up
    // both orders would give 1650.5 - 600 = 1050.5, so the text also proves that the largest
    // balance is taken.
    const Mensagem semSaldo{QStringLiteral("Atenção! Não há saldo para realizar o Retorno de Estoque. Para esta "
                                           "operação é necessário que exista ao menos 1.250,500Kg lançados na Entrada "
                                           "da Produção !"),
                            25};
    e.pesoRetornoMateriaPrima = 1650.5;
    EXPECT_FALSE(valida(e));
    EXPECT_EQ(mensagens, std::vector<Mensagem>{semSaldo});

    // The missing pieces end the ordinary chain, but the return balance is checked regardless and
    // adds its message after it. This is the one case here where a label gets two messages, and
    // their order is part of the expectation.
    e.qtdPC = 0;
    EXPECT_FALSE(valida(e));
    EXPECT_EQ(mensagens, (std::vector<Mensagem>{{QStringLiteral("Informe a Quantidade de Peças!"), 35}, semSaldo}));

    // A return box also needs its order started.
    e.qtdPC = 10;
    // Well within the 400 kg, so the balance stays quiet and only the start of the order can
    // refuse the label.
    e.pesoRetornoMateriaPrima = 10;
    executa(QStringLiteral("update zarvo_pcp.tabela_pcp set data_programacao = '2099-01-01 00:00:00'"));
    EXPECT_FALSE(valida(e));
    EXPECT_EQ(mensagens, (std::vector<Mensagem>{
                             {QStringLiteral("Ordem de Produção não Iniciada pelo Controle de Produção!"), 25}}));
}

// Order 500 (slaughter of 06/01/2025, company 1, domestic destination of
// model N), item 5001 of product 1001 (group 1) with factor 2:
//  entered: 6 deboning weighings of raw material of group 1 on deboning
//    lines (a weighing of another material and one on a line of process T
//    do not count) + 4 carcasses on the slaughter line classified EX or NR
//    (one XX, one of another day and one on the deboning line do not) = 10;
//  product 1001: 3 pieces / 2 = 1.5, rounded up: 2 (an entry that is not
//    production does not count);
//  group 1: product 1002 of item 5002 (factor 3) 2 pieces = 0.667, product
//    1003 without item (factor 1) 1 piece, product 1004 of item 5004
//    (factor 0: as is) 1 piece: 2.67;
//  composition: of group 2, which makes up 1001, the largest product total
//    (1005: 4, 1006: 1) is 4; product 1007, made of group 1, 1 piece; 5 / 2
//    = 2.5, rounded up: 3.
//  Remaining: 10 - 2 - 2.67 - 3 = 2.33.
TEST_F(Validacao, TheTraceablePiecesLeftAreWhatEnteredMinusWhatWasProduced)
{
    // Rows that must not count differ from counted ones in what excludes them: weighing 7 in its
    // product, weighing 8 in its order's line, carcasses 5, 6 and 7 in classification, day and
    // line. An added row has to respect this, or the total of 10 and the texts below change.
    for (const char *sql : {
             "insert into zarvo_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, id_linha_producao) "
             "values (70, 500, 10)",
             "insert into zarvo_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, id_linha_producao) "
             "values (71, 500, 12)",
             "insert into zarvo_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, sequencial_produto) "
             "values (1, 70, 1900)",
             "insert into zarvo_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, sequencial_produto) "
             "values (2, 70, 1900)",
             "insert into zarvo_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, sequencial_produto) "
             "values (3, 70, 1900)",
             "insert into zarvo_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, sequencial_produto) "
             "values (4, 70, 1900)",
             "insert into zarvo_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, sequencial_produto) "
             "values (5, 70, 1900)",
             "insert into zarvo_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, sequencial_produto) "
             "values (6, 70, 1900)",
             "insert into zarvo_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, sequencial_produto) "
             "values (7, 70, 1901)",
             "insert into zarvo_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, sequencial_produto) "
             "values (8, 71, 1900)",
             "insert into zarvo_pec.registro_abate (id_registro_abate, codigo_empresa, data_abate, id_linha_producao, "
             "resultado_classificacao) values (1, 1, '2025-01-06 07:00:00', 11, 'EX')",
             "insert into zarvo_pec.registro_abate (id_registro_abate, codigo_empresa, data_abate, id_linha_producao, "
             "resultado_classificacao) values (2, 1, '2025-01-06 07:01:00', 11, 'NR')",
             "insert into zarvo_pec.registro_abate (id_registro_abate, codigo_empresa, data_abate, id_linha_producao, "
             "resultado_classificacao) values (3, 1, '2025-01-06 07:02:00', 11, 'EX')",
             "insert into zarvo_pec.registro_abate (id_registro_abate, codigo_empresa, data_abate, id_linha_producao, "
             "resultado_classificacao) values (4, 1, '2025-01-06 07:03:00', 11, 'EX')",
             "insert into zarvo_pec.registro_abate (id_registro_abate, codigo_empresa, data_abate, id_linha_producao, "
             "resultado_classificacao) values (5, 1, '2025-01-06 07:04:00', 11, 'XX')",
             "insert into zarvo_pec.registro_abate (id_registro_abate, codigo_empresa, data_abate, id_linha_producao, "
             "resultado_classificacao) values (6, 1, '2025-01-07 07:00:00', 11, 'EX')",
             "insert into zarvo_pec.registro_abate (id_registro_abate, codigo_empresa, data_abate, id_linha_producao, "
             "resultado_classificacao) values (7, 1, '2025-01-06 07:00:00', 10, 'EX')",
             "insert into zarvo_ven.produto (sequencial_produto, codigo_produto, descricao, id_grupo) "
             "values (1002, 'P1002', 'ALCATRA', 1)",
             "insert into zarvo_ven.produto (sequencial_produto, codigo_produto, descricao, id_grupo) "
             "values (1003, 'P1003', 'MAMINHA', 1)",
             "insert into zarvo_ven.produto (sequencial_produto, codigo_produto, descricao, id_grupo) "
             "values (1004, 'P1004', 'CUPIM', 1)",
             "insert into zarvo_ven.produto (sequencial_produto, codigo_produto, descricao, id_grupo) "
             "values (1005, 'P1005', 'FIGADO', 2)",
             "insert into zarvo_ven.produto (sequencial_produto, codigo_produto, descricao, id_grupo) "
             "values (1006, 'P1006', 'RIM', 2)",
             "insert into zarvo_ven.produto (sequencial_produto, codigo_produto, descricao, id_grupo) "
             "values (1007, 'P1007', 'KIT CHURRASCO', null)",
             "insert into zarvo_pcp.familia_composicao_produto (id_familia_composicao_produto, sequencial_produto, "
             "id_grupo) values (1, 1001, 2)",
             "insert into zarvo_pcp.familia_composicao_produto (id_familia_composicao_produto, sequencial_produto, "
             "id_grupo) values (2, 1007, 1)",
             "insert into zarvo_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, "
             "situacao, fator_rastreabilidade_desossa) values (5002, 500, 1002, 'A', 3)",
             "insert into zarvo_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, "
             "situacao, fator_rastreabilidade_desossa) values (5004, 500, 1004, 'A', 0)",
             "insert into zarvo_pcp.lote_entrada (id_lote_entrada, id_tabela_pcp, id_item_tabela_pcp, "
             "sequencial_produto, quantidade, producao) values (1, 500, 5001, 1001, 3, 1)",
             "insert into zarvo_pcp.lote_entrada (id_lote_entrada, id_tabela_pcp, id_item_tabela_pcp, "
             "sequencial_produto, quantidade, producao) values (2, 500, 5001, 1001, 50, 0)",
             "insert into zarvo_pcp.lote_entrada (id_lote_entrada, id_tabela_pcp, id_item_tabela_pcp, "
             "sequencial_produto, quantidade, producao) values (3, 500, 5002, 1002, 2, 1)",
             "insert into zarvo_pcp.lote_entrada (id_lote_entrada, id_tabela_pcp, id_item_tabela_pcp, "
             "sequencial_produto, quantidade, producao) values (4, 500, null, 1003, 1, 1)",
             "insert into zarvo_pcp.lote_entrada (id_lote_entrada, id_tabela_pcp, id_item_tabela_pcp, "
             "sequencial_produto, quantidade, producao) values (5, 500, 5004, 1004, 1, 1)",
             "insert into zarvo_pcp.lote_entrada (id_lote_entrada, id_tabela_pcp, id_item_tabela_pcp, "
             "sequencial_produto, quantidade, producao) values (6, 500, null, 1005, 3, 1)",
             "insert into zarvo_pcp.lote_entrada (id_lote_entrada, id_tabela_pcp, id_item_tabela_pcp, "
             "sequencial_produto, quantidade, producao) values (7, 500, null, 1005, 1, 1)",
             "insert into zarvo_pcp.lote_entrada (id_lote_entrada, id_tabela_pcp, id_item_tabela_pcp, "
             "sequencial_produto, quantidade, producao) values (8, 500, null, 1006, 1, 1)",
             "insert into zarvo_pcp.lote_entrada (id_lote_entrada, id_tabela_pcp, id_item_tabela_pcp, "
             "sequencial_produto, quantidade, producao) values (9, 500, null, 1007, 1, 1)",
         })
        executa(QString::fromLatin1(sql));
    // Builds the expected refusal. Both figures are passed as text because the message's own
    // formatting is under test: two decimals and a decimal comma for what is left.
    const auto excedeu = [](const char *quantidade, const char *restante) {
        return Mensagem{QStringLiteral("Rastreabilidade Ativada para esta OP!\r\rQuantidade de Peças informada (") +
                            QLatin1String(quantidade) +
                            QStringLiteral(") ultrapassou a quantidade restante possível(") + QLatin1String(restante) +
                            QStringLiteral(") em Relação a Matéria Prima que Entrou na Produção!"),
                        18};
    };
    TEtiqueta e = caixa();
    e.validaPcPrdRastreabilidade = true;
    // 2 fits into the 2.33 left and 3 does not, so these are the two whole numbers on either side
    // of the limit.
    e.qtdPC = 2;
    EXPECT_TRUE(valida(e));
    e.qtdPC = 3;
    EXPECT_FALSE(valida(e));
    EXPECT_EQ(mensagens, std::vector<Mensagem>{excedeu("3", "2,33")});

    // A return box is counted by its labels, then by its pieces.
    TEtiqueta retorno = e;
    // The copy keeps validaPcPrdRastreabilidade on. With one piece but three labels, the 3 in the
    // message can only come from the labels.
    retorno.etiquetaRetornoMateriaPrima = true;
    retorno.qtdPC = 1;
    retorno.qtdEtiquetas = 3;
    EXPECT_FALSE(valida(retorno));
    EXPECT_EQ(mensagens, std::vector<Mensagem>{excedeu("3", "2,33")});
    // Two labels now fit into 2.33, so the first count passes and the 4 in the message comes from
    // the pieces.
    retorno.qtdEtiquetas = 2;
    retorno.qtdPC = 4;
    EXPECT_FALSE(valida(retorno));
    EXPECT_EQ(mensagens, std::vector<Mensagem>{excedeu("4", "2,33")});

    // An item without a factor counts 1: 10 - 3 - 2.67 - 5.
    executa(QStringLiteral("update zarvo_pcp.item_tabela_pcp set fator_rastreabilidade_desossa = null "
                           "where id_item_tabela_pcp = 5001"));
    // The factor of the label's own item divides both its own 3 pieces and the 5 of the
    // composition, so clearing it raises the deductions from 2 and 3 to 3 and 5. That leaves
    // -0.67: even one piece is refused, and the negative figure is shown as it is.
    e.qtdPC = 1;
    EXPECT_FALSE(valida(e));
    EXPECT_EQ(mensagens, std::vector<Mensagem>{excedeu("1", "-0,67")});
}

// A failing query never lets a label through, but the two checks report it differently: the trace
// check only logs a warning, the item check hands the database's text to the message callback.
TEST_F(Validacao, DatabaseErrorsFailTheTraceCheckSilentlyAndTheItemCheckWithTheirText)
{
    // Registered before the failing call, because the trace check logs a warning that starts with
    // this text when its query breaks.
    UnexpectedMessages::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^traceable pieces of item")));
    // The carcasses counted as entered pieces come from this table, so the trace query fails while
    // the checks on order and item still work.
    executa(QStringLiteral("drop table zarvo_pec.registro_abate"));
    TEtiqueta e = caixa();
    e.validaPcPrdRastreabilidade = true;
    EXPECT_FALSE(valida(e));
    EXPECT_TRUE(mensagens.empty());

    // Dropped second, since the first half expects no message at all and an item check without its
    // table would emit one. The plain label is used here, without the trace flag.
    executa(QStringLiteral("drop table zarvo_pcp.item_tabela_pcp"));
    EXPECT_FALSE(valida(caixa()));
    ASSERT_EQ(mensagens.size(), 1u);
    EXPECT_EQ(mensagens[0].tamanho, 12);
    // The rest of the text is the database's own, so only the table name is looked for, and
    // without regard to case because databases differ in how they write names in errors.
    EXPECT_TRUE(mensagens[0].texto.contains(QStringLiteral("item_tabela_pcp"), Qt::CaseInsensitive))
        << mensagens[0].texto.toStdString();
}

} // namespace

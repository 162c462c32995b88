/*
 * Runs label jobs through TGeraEtiquetaTesteira::CriarEtq, and in one test through the
 * command-line tool, then checks which rows of the box's entry stay in the database and which
 * bytes reach the printer. The fixture prepares a demo database, a recording operator interface
 * and a loopback printer; caixa() builds a complete request, and a test changes just the fields
 * its case needs. Jobs run asynchronously, so a test takes its baseline before starting one and
 * waits for its future or process before judging the result, except where it looks at a job
 * deliberately held on its printer. Vestigios counts the rows such a job can touch, so "nothing
 * was left" becomes one text comparison. Failures are provoked from outside the job: refused
 * ports, occupied ids, invalid requests, failing commits and stopped queues.
 */
#include "ConsultaDeTeste.h"
#include "QtPrinters.h"
#include "ScopedEnvironment.h"
#include "SinkTcp.h"
#include "TestDatabase.h"
#include "UnexpectedMessages.h"

#include "labels/job/TGeraEtiquetaTesteira.h"
#include "labels/printers/SpoolerCups.h"
#include "platform/db/Query.h"
#include "platform/db/SqliteFunctions.h"
#include "platform/db/SqliteSession.h"
#include "platform/db/Transaction.h"
#include "platform/ui/HeadlessOperatorUi.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <csignal>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <utility>

using platform::OperatorUi;

namespace {

// Tests that look up a box id this way follow it with ASSERT_GT(id, 1), which rejects both 0 and
// the demo's box 1 before the id is pasted into further SQL.
double numero(const QString &sql)
{
    return valor(sql).toDouble();
}

// Rows of a two-column statement as "a=b" texts, in the statement's order.
QStringList pares(const QString &sql)
{
    // Columns past the second are never read, so callers that need more join them into the second
    // one with ||. No rows give an empty list, which fails a comparison with expected texts
    // instead of passing unnoticed.
    platform::Query q;
    q.setSql(sql);
    q.open();
    QStringList out;
    for (; !q.eof(); q.next())
        out << q.field(0).asString() + QLatin1Char('=') + q.field(1).asString();
    return out;
}

// The wait is bounded so that a stuck job fails its test after a minute instead of hanging the
// run. It only waits: get() is not called, so an exception stored in the future would not surface
// here.
bool termina(const std::shared_future<void> &job)
{
    return job.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
}

// A raw-port printer on the loopback that takes no connection: its queue of
// connections (none allowed beyond one) is held full, so a client's
// connection attempt waits, unanswered, until the printer goes away.
class ImpressoraSemConexao
{
public:
    ImpressoraSemConexao()
    {
        // Each early exit leaves m_pronta false, so a test must check pronta() before relying on
        // the printer. The descriptor is already stored in its member by then, and the destructor
        // closes it in that case too.
        m_servidor = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in endereco{};
        endereco.sin_family = AF_INET;
        endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t tamanho = sizeof endereco;
        // Port 0, left by the zero initialisation, lets the system choose a free port, and
        // getsockname reads the choice back into endereco. The later connect uses that same
        // structure, so it needs this call to have succeeded.
        if (::bind(m_servidor, reinterpret_cast<sockaddr *>(&endereco), sizeof endereco) != 0 ||
            ::listen(m_servidor, 0) != 0 ||
            ::getsockname(m_servidor, reinterpret_cast<sockaddr *>(&endereco), &tamanho) != 0)
            return;
        m_porta = ntohs(endereco.sin_port);
        // This connection is never accepted. The kernel completes its handshake by itself and
        // leaves it in the queue, taking the one place there is, so the next client gets no answer
        // to its SYN.
        m_ocupante = ::socket(AF_INET, SOCK_STREAM, 0);
        m_pronta = ::connect(m_ocupante, reinterpret_cast<sockaddr *>(&endereco), sizeof endereco) == 0;
    }
    ~ImpressoraSemConexao() { fecha(); }
    // A copy would close the same descriptors a second time, by then possibly belonging to
    // something else.
    ImpressoraSemConexao(const ImpressoraSemConexao &) = delete;
    ImpressoraSemConexao &operator=(const ImpressoraSemConexao &) = delete;

    bool pronta() const { return m_pronta; }
    QString url() const { return QStringLiteral("tcp://127.0.0.1:%1").arg(m_porta); }
    // Whether some socket of this machine is trying to connect to it.
    bool alguemEspera() const
    {
        QFile tcp(QStringLiteral("/proc/net/tcp"));
        if (!tcp.open(QIODevice::ReadOnly))
            return false;
        const QByteArray destino = QByteArrayLiteral("0100007F:") + QByteArray::number(m_porta, 16).toUpper();
        for (const QByteArray &linha : tcp.readAll().split('\n')) {
            // After simplified() removes the padding, column 2 is the remote address and column 3
            // the state. The size check skips the empty piece after the last line break, and the
            // heading line fails the address comparison.
            const QList<QByteArray> colunas = linha.simplified().split(' ');
            if (colunas.size() > 3 && colunas[2] == destino && colunas[3] == "02") // SYN_SENT
                return true;
        }
        return false;
    }
    // The printer goes: the waiting connection is refused.
    void fecha()
    {
        // The loop takes the addresses of the members so that -1 is stored in the members
        // themselves. That makes a second call harmless: a test may call fecha() and the
        // destructor will find nothing left to close.
        for (int *fd : {&m_ocupante, &m_servidor})
            if (*fd >= 0) {
                ::close(*fd);
                *fd = -1;
            }
    }

private:
    int m_servidor = -1;
    int m_ocupante = -1;
    // In host byte order, as url() and alguemEspera() need it, and 0 until the constructor has
    // read the port back.
    quint16 m_porta = 0;
    bool m_pronta = false;
};

// What a job may leave of a box, beside the demo plant's own box 1.
struct Vestigios
{
    // These initialisers run their queries when an object is constructed, so the place where a
    // Vestigios is declared decides the moment it describes. One declared before a job never sees
    // that job's rows.
    double entradas = numero(QStringLiteral("select count(*) from zarvo_pcp.lote_entrada where id_lote_entrada > 1"));
    double lotes = numero(QStringLiteral("select count(*) from zarvo_pcp.lote_entrada_lote_abate"));
    double vagas =
        numero(QStringLiteral("select count(*) from zarvo_pcp.item_prateleira where id_lote_entrada is not null"));
    // Not filtered by box, so it also counts movements the demo plant starts with. Tests therefore
    // compare differences: a reprocessed box adds 2, one entry for the new box and one exit for
    // the earlier one.
    double movimentos = numero(QStringLiteral("select count(*) from zarvo_pcp.conta_corrente_lote"));
    double registros = numero(QStringLiteral("select count(*) from zarvo_pcp.producao_automatica"));
    // Adds the two marks of box 1, so 1 + 1 = 2 means it is fully out of stock, and a cancellation
    // that restored only one of them would show as 1.
    double anteriorBaixado = numero(
        QStringLiteral("select reprocessamento + cancelado from zarvo_pcp.lote_entrada where id_lote_entrada = 1"));

    QString texto() const
    {
        // One text holding all six figures lets a single EXPECT_EQ cover them, and a failure
        // prints which of them moved.
        return QStringLiteral("entries %1 lots %2 slots %3 movements %4 log rows %5 earlier box out %6")
            .arg(entradas)
            .arg(lotes)
            .arg(vagas)
            .arg(movimentos)
            .arg(registros)
            .arg(anteriorBaixado);
    }
};

// Label jobs of the demo plant whose creator asks them to record the box:
// product 1001 of order 500 on line 10, the ZPL layout 1 reduced to the box
// number, printed to a loopback printer.
class Entrada : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An assertion that fails in SetUp keeps the test body from running, so no job starts
        // without a printer to reach.
        ASSERT_TRUE(impressora.ouvindo());
        OperatorUi::install(&ui);
        // Column N of the statement fills <<N>>, so box 00000099001 prints as just that number.
        // The statement reads the box from lote_entrada, so the entry has to be recorded by the
        // time the label is composed.
        executa(QStringLiteral("update zarvo_ven.layout_exp set sql = 'select le.numero_caixa N from "
                               "zarvo_pcp.lote_entrada le where le.numero_caixa = :NUMERO_CAIXA', "
                               "layout_etiqueta = '<<N>>' where id_layout_exp = 1"));
        // Taken after the layout change and before the job, as the baseline for tests that expect
        // an unchanged plant.
        antes = Vestigios().texto();
    }
    // The interface is installed by pointer and ui is a member of the fixture, so it is
    // uninstalled here, before the members are destroyed.
    void TearDown() override { OperatorUi::install(nullptr); }

    // Builds a request with every kind of record switched on: box entry, log row, shelf slot and
    // lot links. Callers change the copy they receive, and the calls differ in the box number,
    // which the checks use to find the rows again.
    TEtiqueta caixa(const QString &numeroCaixa) const
    {
        TEtiqueta e;
        e.imprimeTesteira = true;
        e.geraLoteEntrada = true;
        e.geraProducaoAutomatica = true;
        e.atualizaPrateleira = true;
        e.tipoPrateleira = QStringLiteral("P");
        e.atualizaLoteAbate = 1;
        // Lot 9001 is listed twice on purpose, with 4 and 1 pieces, so a job that merges them
        // records 9001=5 and 9002=2. The sum of 7 differs from qtdPC, showing that the box's own
        // quantity of 12 does not come from this list.
        e.listaLoteAbate = {{9001.0, 4.0}, {9002.0, 2.0}, {9001.0, 1.0}};
        e.qtdEtiquetas = 1;
        e.numeroCaixa = numeroCaixa;
        e.idLinhaProducao = 10;
        e.codigoEmpresa = 1.0;
        e.idLayoutImpressao = 1;
        e.portaImpressora = impressora.url();
        e.nomeTerminal = QStringLiteral("DEMO-ESTEIRA");
        e.sequencialProduto = 1001;
        e.codigoProduto = QStringLiteral("100101");
        e.idTabelaPcp = 500.0;
        e.idItemTabelaPcp = 5001.0;
        e.idParametroLote = 1;
        e.qtdPC = 12;
        e.pesoLiquido = 19.5;
        e.tara = 0.8;
        e.tipoMovimento = 10;
        e.especieMovimento = QStringLiteral("PRD");
        e.dataProducao = QDateTime(QDate(2025, 1, 6), QTime(10, 30));
        e.dataValidade = QDateTime(QDate(2025, 3, 7), QTime(0, 0));
        // This reading comes back in the log row's string_plc, followed by the pieces and the
        // weight in grams: 0001001011000000002R10%12%19500g.
        e.PreEtiquetasLeitura = QStringLiteral("0001001011000000002R10");
        e.PreEtiquetaQtdePecas = 12;
        return e;
    }
    QStringList mensagens() const
    {
        // Keeps the texts in the order they were shown and drops the font size and sound; tests
        // that check those read ui.messages() directly.
        QStringList textos;
        for (const auto &m : ui.messages())
            textos << m.text;
        return textos;
    }
    static quint16 portaRecusada()
    {
        // The sink is destroyed on return, after its port has been read, so the number returned is
        // one where nobody listens any more and a connection is refused at once.
        SinkTcp fechada;
        return fechada.porta();
    }

    // Declaration order matters here. pasta must exist before temporaria takes its path, and since
    // members are destroyed in reverse, the directory is removed only after the environment entry,
    // the database and the printer have ended.
    QTemporaryDir pasta;
    ScopedEnvironment temporaria{"XDG_RUNTIME_DIR", pasta.path().toUtf8()};
    platform::HeadlessOperatorUi ui;
    TestDatabase test{true};
    SinkTcp impressora;
    QString antes;
};

TEST_F(Entrada, APrintedLabelKeepsItsWholeEntry)
{
    // Box 1 of the demo plant is reprocessed into the new box.
    TEtiqueta e = caixa(QStringLiteral("00000099001"));
    e.reprocessamento = 1;
    e.idLoteAnteriorRep = 1.0;
    ASSERT_TRUE(termina(TGeraEtiquetaTesteira::CriarEtq(e, false)));
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(QLatin1Char('|')).toStdString();
    // Comparing the whole list also proves that no second label was sent for the one requested.
    EXPECT_EQ(impressora.espera(1), QList<QByteArray>{QByteArray("00000099001\r\n")});

    const double id = numero(QStringLiteral("select id_lote_entrada from zarvo_pcp.lote_entrada "
                                            "where numero_caixa = '00000099001'"));
    ASSERT_GT(id, 1);
    const QString onde = QStringLiteral(" where id_lote_entrada = %1").arg(id);
    // Weight is compared as whole thousandths, 19.5 * 1000 = 19500, so the text does not depend on
    // how a backend prints decimals. The rest reads: 1 production, 12 pieces, 1 reprocessed, made
    // from box 1.
    EXPECT_EQ(pares(QStringLiteral("select cast(peso * 1000 as integer), producao || '/' || quantidade || '/' || "
                                   "reprocessamento || '/' || "
                                   "id_lote_anterior from zarvo_pcp.lote_entrada") +
                    onde),
              QStringList{QStringLiteral("19500=1/12/1/1")});
    EXPECT_EQ(
        pares(QStringLiteral("select mensagem_erro, string_plc || ' ' || origem_automatica "
                             "from zarvo_pcp.producao_automatica") +
              onde),
        QStringList{QStringLiteral("Gerado Lote Entrada (Saída de Produção)=0001001011000000002R10%12%19500g 0")});
    // The ordering is needed because a database promises no row order without it, and the
    // comparison is by position.
    EXPECT_EQ(pares(QStringLiteral("select id_lote_abate, quantidade_peca from zarvo_pcp.lote_entrada_lote_abate") +
                    onde + QStringLiteral(" order by id_lote_abate")),
              (QStringList{QStringLiteral("9001=5"), QStringLiteral("9002=2")}))
        << "a lot named twice gets its pieces added";
    EXPECT_EQ(pares(QStringLiteral("select id_item_prateleira, ordem from zarvo_pcp.item_prateleira") + onde),
              QStringList{QStringLiteral("1=1")})
        << "the first slot of the product's shelf";
    EXPECT_EQ(pares(QStringLiteral("select reprocessamento, cancelado from zarvo_pcp.lote_entrada "
                                   "where id_lote_entrada = 1")),
              QStringList{QStringLiteral("1=1")});
    // Box 1 has other movements of its own, hence the filter on exits. The weight booked out is
    // 19.96, not the 19.5 of the new box, so a job that used the new box's weight would fail here.
    EXPECT_EQ(pares(QStringLiteral(
                  "select entrada_saida, codigo_almoxarifado || ' ' || cast(peso * 1000 as integer) || ' ' || "
                  "id_lote_origem "
                  "from zarvo_pcp.conta_corrente_lote where id_lote_entrada = 1 and entrada_saida = 'S'")),
              QStringList{QStringLiteral("S=31 19960 1")})
        << "the earlier box leaves its material's warehouse";
    EXPECT_EQ(pares(QStringLiteral("select entrada_saida, codigo_almoxarifado || ' ' || quantidade "
                                   "from zarvo_pcp.conta_corrente_lote") +
                    onde),
              QStringList{QStringLiteral("E=31 12")})
        << "the new box enters its material's warehouse";
}

TEST_F(Entrada, LotsGoWithTheFirstLabelAndSlotsFillInOrder)
{
    TEtiqueta e = caixa(QStringLiteral("00000099002"));
    // One request, two labels: each gets its own box entry, which is why ids 2 and 3 are expected
    // below after the demo's box 1.
    e.qtdEtiquetas = 2;
    ASSERT_TRUE(termina(TGeraEtiquetaTesteira::CriarEtq(e, false)));
    EXPECT_EQ(impressora.espera(2).size(), 2);
    // Counts links per box, not pieces. The three list items merge into 2 rows for the first box,
    // and the second box has 0 because the lots must not be counted again for it.
    EXPECT_EQ(
        pares(QStringLiteral("select l.id_lote_entrada, (select count(*) from zarvo_pcp.lote_entrada_lote_abate a "
                             "where a.id_lote_entrada = l.id_lote_entrada) || ' lots, slot ' || "
                             "(select i.ordem from zarvo_pcp.item_prateleira i "
                             "where i.id_lote_entrada = l.id_lote_entrada) "
                             "from zarvo_pcp.lote_entrada l where l.id_lote_entrada > 1 "
                             "order by l.id_lote_entrada")),
        (QStringList{QStringLiteral("2=2 lots, slot 1"), QStringLiteral("3=0 lots, slot 2")}));

    // A loose-shelf box takes the loose shelf's next slot.
    TEtiqueta solta = caixa(QStringLiteral("00000099003"));
    solta.tipoPrateleira = QStringLiteral("A");
    // Without lots, this box checks only the shelf choice.
    solta.listaLoteAbate.clear();
    ASSERT_TRUE(termina(TGeraEtiquetaTesteira::CriarEtq(solta, false)));
    // The order restarts in each shelf: slot 4 has order 1 here although orders 1 and 2 of the
    // product's shelf have just been filled.
    EXPECT_EQ(pares(QStringLiteral("select i.id_item_prateleira, i.ordem from zarvo_pcp.item_prateleira i "
                                   "join zarvo_pcp.lote_entrada l on l.id_lote_entrada = i.id_lote_entrada "
                                   "where l.numero_caixa = '00000099003'")),
              QStringList{QStringLiteral("4=1")});
}

// A ZPL label that does not come out undoes nothing: the box stays recorded
// for a second copy. A field-list label that is not produced or not sent
// leaves nothing but its reason.
TEST_F(Entrada, WhatALabelThatDoesNotPrintUndoes)
{
    // Told by the ZPL printing, the field-list printing and the direct mode.
    for (int i = 0; i < 3; ++i)
        UnexpectedMessages::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("printer port .* refused")));
    // A secondary ZPL layout whose statement asks for a parameter no label
    // offers, and a field-list layout of one Unicode field (direct mode).
    executa(QStringLiteral("insert into zarvo_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout, sql, "
                           "layout_etiqueta) values (91, 'SECUNDARIA', 1, 1, "
                           "'select :NAO_PREVISTO X from zarvo_fis.empresa', '<<X>>')"));
    // The doubled quotes stand for single ones inside the SQL literal, so the stored statement
    // returns a constant in column NOME. The field created below takes its content from that
    // column by name.
    executa(QStringLiteral("insert into zarvo_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout, sql) "
                           "values (92, 'UNICODE', 1, 0, 'select le.numero_caixa N, ''4100C700'' NOME "
                           "from zarvo_pcp.lote_entrada le where le.numero_caixa = :NUMERO_CAIXA')"));
    // The ids chain the three levels: layout 92 owns record 9201, and record 9201 owns field
    // 92011. Changing one of them means changing the row that refers to it.
    executa(QStringLiteral("insert into zarvo_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, "
                           "fixo) values (9201, 92, 1, 0)"));
    executa(QStringLiteral("insert into zarvo_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, "
                           "ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio) "
                           "values (92011, 9201, 1, 'U', NULL, 10, 'NOME', 'NOME', 1)"));
    // Drawn once and shared, because the loop recognises the refusing cases by comparing their
    // port with this text.
    const QString recusada = QStringLiteral("tcp://127.0.0.1:%1").arg(portaRecusada());
    // The cases run in one database, one after the other, so each needs its own box number. An
    // empty motivo selects both the shape of the request and the checks that follow it.
    const struct
    {
        const char *caso;
        QString caixa;
        double layout;
        double secundaria;
        QString porta;
        bool layoutInativo;
        QString motivo; // "": the box stays recorded
    } casos[] = {
        {"ZPL layout, printer refuses", QStringLiteral("00000099011"), 1, 0, recusada, false, QString()},
        {"ZPL main label out, secondary layout fails", QStringLiteral("00000099014"), 1, 91, impressora.url(), false,
         QString()},
        {"Unicode field-list layout, printer refuses", QStringLiteral("00000099015"), 92, 0, recusada, false,
         QString()},
        {"field-list layout, printer refuses", QStringLiteral("00000099012"), 3, 0, recusada, false,
         QStringLiteral("04-Falha na impressão")},
        {"inactive field-list layout", QStringLiteral("00000099013"), 3, 0, impressora.url(), true,
         QStringLiteral("03-Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !\r3 - ETIQUETA CAIXA PESO "
                        "PADRAO (CAMPOS)!\r\rO Layout Informado(3) encontra-se inativo! Por favor, verifique!")},
    };
    for (const auto &c : casos) {
        // Messages of the previous case would otherwise satisfy the check that the operator was
        // told about this one.
        ui.clear();
        // Written for every case, not only the inactive one, so layout 3 is active again whatever
        // the order of the table.
        executa(QStringLiteral("update zarvo_ven.layout_exp set ativo = %1 where id_layout_exp = 3")
                    .arg(c.layoutInativo ? 0 : 1));
        // The boxes kept by earlier cases are still in the database, so the fixture's baseline no
        // longer fits and each case takes its own.
        const Vestigios antesDoCaso;
        TEtiqueta e = caixa(c.caixa);
        e.idLayoutImpressao = c.layout;
        e.idLayoutImpressaoSecundaria = c.secundaria;
        e.portaImpressora = c.porta;
        // A single lot makes the expected change in the link table exactly one row.
        e.listaLoteAbate = {{9001.0, 4.0}};
        // A cancelled box also gives back the demo's box 1 it reprocessed.
        if (!c.motivo.isEmpty()) {
            e.reprocessamento = 1;
            e.idLoteAnteriorRep = 1.0;
        }
        ASSERT_TRUE(termina(TGeraEtiquetaTesteira::CriarEtq(e, false))) << c.caso;
        EXPECT_FALSE(mensagens().isEmpty()) << c.caso << ": the operator is told";
        if (c.porta == recusada) {
            EXPECT_TRUE(mensagens().back().contains(recusada)) << c.caso << ": the printer's message";
        }
        // Read for both outcomes: a box that stays recorded must have no reason, and a cancelled
        // one exactly one, such as 00000099012=04-Falha na impressão.
        const QStringList motivos =
            pares(QStringLiteral("select numero_caixa, motivo from "
                                 "zarvo_pcp.lote_entrada_nao_impressa where numero_caixa = '%1'")
                      .arg(c.caixa));
        const Vestigios depois;
        if (c.motivo.isEmpty()) {
            EXPECT_TRUE(motivos.isEmpty()) << c.caso << ": " << motivos.join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(conta(QStringLiteral("select count(*) from zarvo_pcp.lote_entrada where numero_caixa = '%1'")
                                .arg(c.caixa)),
                      1)
                << c.caso;
            EXPECT_EQ(depois.lotes, antesDoCaso.lotes + 1) << c.caso;
            EXPECT_EQ(depois.vagas, antesDoCaso.vagas + 1) << c.caso;
            EXPECT_EQ(depois.registros, antesDoCaso.registros + 1) << c.caso;
        } else {
            // The comparison includes the marks of box 1 and its movements, so it also fails if
            // the cancellation removes the new box but leaves the earlier one out of stock.
            EXPECT_EQ(depois.texto(), antesDoCaso.texto()) << c.caso;
            EXPECT_EQ(motivos, QStringList{c.caixa + QLatin1Char('=') + c.motivo}) << c.caso;
        }
    }
    // Two cases point at the live printer, the secondary layout and the inactive one. A single
    // label in total therefore also shows that the inactive layout sent nothing.
    EXPECT_EQ(impressora.espera(1).size(), 1);
    EXPECT_EQ(impressora.conexoes(), 1) << "only the main label of the secondary layout's case";
}

// The second label's entry fails (its log row takes an id already used):
// its cancellation touches its own entry only, and the first label's box,
// printed, stays whole with its lots, its slot and the earlier box it
// reprocessed out of stock.
TEST_F(Entrada, ALaterLabelsFailedEntryLeavesTheEarlierBoxWhole)
{
    // Sets the sequence so that the next id is 101 on either backend. The first label's log row
    // takes 101 and the second's would take 102, which the insert below occupies.
    if (TestDatabase::backend() == platform::Dialect::Backend::Sqlite)
        executa(QStringLiteral("update ora_sequence set value = 100 where name = 'zarvo_pcp.sq_producao_automatica'"));
    else
        executa(QStringLiteral("select setval('zarvo_pcp.sq_producao_automatica', 100, true)"));
    executa(QStringLiteral("insert into zarvo_pcp.producao_automatica (id_producao_automatica, mensagem_erro) "
                           "values (102, 'ocupado')"));
    const Vestigios inicial;
    TEtiqueta e = caixa(QStringLiteral("00000099101"));
    e.qtdEtiquetas = 2;
    e.reprocessamento = 1;
    e.idLoteAnteriorRep = 1.0;
    ASSERT_TRUE(termina(TGeraEtiquetaTesteira::CriarEtq(e, false)));
    ASSERT_EQ(ui.messages().size(), 1u) << mensagens().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(ui.messages()[0].text.startsWith(QStringLiteral("Problemas ao gerar Etiqueta Testeira! \r")));
    // The second label is never sent: its entry failed first, and a label goes out only after its
    // entry is kept.
    EXPECT_EQ(impressora.espera(1), QList<QByteArray>{QByteArray("00000099101\r\n")});

    const double id = numero(QStringLiteral("select id_lote_entrada from zarvo_pcp.lote_entrada "
                                            "where numero_caixa = '00000099101'"));
    ASSERT_GT(id, 1) << "the printed box is still recorded";
    const QString onde = QStringLiteral(" where id_lote_entrada = %1").arg(id);
    // Two rows, not three, because the repeated lot 9001 is merged into one link.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from zarvo_pcp.lote_entrada_lote_abate") + onde), 2);
    EXPECT_EQ(pares(QStringLiteral("select id_item_prateleira, ordem from zarvo_pcp.item_prateleira") + onde),
              QStringList{QStringLiteral("1=1")});
    const Vestigios depois;
    EXPECT_EQ(depois.entradas, inicial.entradas + 1) << "the second box left nothing";
    EXPECT_EQ(depois.vagas, inicial.vagas + 1);
    EXPECT_EQ(depois.movimentos, inicial.movimentos + 2) << "the first box in, the earlier one out once";
    EXPECT_EQ(depois.anteriorBaixado, 2) << "the earlier box stays out of stock: its replacement stands";
    // The operator's message is the only trace expected of the second label.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from zarvo_pcp.lote_entrada_nao_impressa")), 0);
}

TEST_F(Entrada, AFailingEntryStepIsUndoneAndEndsTheJob)
{
    // A lot without its id cannot be linked: the box recorded just before
    // goes, the operator is told and the second label is never made.
    TEtiqueta e = caixa(QStringLiteral("00000099021"));
    e.qtdEtiquetas = 2;
    // The valid lot comes first, so the step is already under way when it meets the null id.
    // Comparing the counts with the baseline shows that no link of lot 9001 survives either.
    e.listaLoteAbate = {{9001.0, 4.0}, {QVariant(), 2.0}};
    ASSERT_TRUE(termina(TGeraEtiquetaTesteira::CriarEtq(e, false)));
    const auto m = ui.messages();
    ASSERT_EQ(m.size(), 1u) << mensagens().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(m[0].text.startsWith(QStringLiteral("Problemas ao gerar Etiqueta Testeira! \r")))
        << m[0].text.toStdString();
    EXPECT_EQ(m[0].fontPoints, 12);
    EXPECT_TRUE(m[0].errorSound);
    EXPECT_EQ(Vestigios().texto(), antes);
    // The stored reason is the prefix 06- followed by the text the operator saw. Only the fixed
    // beginning is compared, as what follows it depends on the error.
    EXPECT_TRUE(valor(QStringLiteral("select motivo from zarvo_pcp.lote_entrada_nao_impressa "
                                     "where numero_caixa = '00000099021'"))
                    .toString()
                    .startsWith(QStringLiteral("06-Problemas ao gerar Etiqueta Testeira! \r")));
    EXPECT_EQ(impressora.conexoes(), 0);
}

TEST_F(Entrada, ALabelThatFailsValidationRecordsNothing)
{
    TEtiqueta e = caixa(QStringLiteral("00000099051"));
    e.validaTesteira = true;
    e.qtdEtiquetas = 2;
    e.numeroLote = 2501;
    e.qtdPC = 0;
    ASSERT_TRUE(termina(TGeraEtiquetaTesteira::CriarEtq(e, false)));
    // The same text twice, once per label: a label that fails validation is skipped and the job
    // goes on, whereas a failing entry step ends the job.
    EXPECT_EQ(mensagens(), (QStringList{QStringLiteral("Informe a Quantidade de Peças!"),
                                        QStringLiteral("Informe a Quantidade de Peças!")}));
    EXPECT_EQ(Vestigios().texto(), antes);
    // A reason is kept for an entry that was begun and given up. Validation stops the label before
    // any entry, so there is none to explain.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from zarvo_pcp.lote_entrada_nao_impressa")).toInt(), 0);
    EXPECT_EQ(impressora.conexoes(), 0);
}

TEST_F(Entrada, TheCarcassRegisterIsMarkedPrintedThenSecondCopy)
{
    // The field-list layout marks the badge's carcasses of the day.
    const QString arquivo = pasta.filePath(QStringLiteral("etiquetas.txt"));
    // The port here is a plain file path, so the label is written to the file and the fixture's
    // network printer plays no part.
    TEtiqueta e = caixa(QStringLiteral("00000099031"));
    e.idLayoutImpressao = 3;
    e.portaImpressora = arquivo;
    e.setaImpressaoClassificacaoFinalRastreabilidade = true;
    e.cracha = QStringLiteral("A123-9");
    e.dataAbate = QDateTime(QDate(2025, 1, 6), QTime(0, 0));
    ASSERT_TRUE(termina(TGeraEtiquetaTesteira::CriarEtq(e, false)));
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(QLatin1Char('|')).toStdString();
    // The coalesce is needed because joining a null with || makes the whole text null, and a
    // carcass without a second copy has no user to show. Each text reads printed/second copy/user.
    const QString registro = QStringLiteral("select cracha, imprimiu || '/' || segunda_via || '/' || "
                                            "coalesce(usuario_segunda_via, '-') from zarvo_pec.registro_abate "
                                            "order by id_registro_abate");
    // The query has no filter, so these are all the rows of the register. Both are marked although
    // the request names A123-9, so the match does not require the complete badge text.
    EXPECT_EQ(pares(registro), (QStringList{QStringLiteral("A123-1=1/0/-"), QStringLiteral("A123-2=1/0/-")}));

    // Copied from the first request so that badge and slaughter date stay the same and the same
    // carcasses are found again; only the box number and the second-copy flag differ.
    TEtiqueta segunda = e;
    segunda.numeroCaixa = QStringLiteral("00000099032");
    segunda.seta2ViaImpressa = true;
    ASSERT_TRUE(termina(TGeraEtiquetaTesteira::CriarEtq(segunda, false)));
    const QStringList marcados = pares(registro);
    ASSERT_EQ(marcados.size(), 2);
    for (const QString &r : marcados)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^A123-.=1/1/\\S+$")).match(r).hasMatch()) << r.toStdString();
}

// The tool a plant uses to try a job, killed while the job waits on its
// printer: the entry was kept before the label went out, and stays whole.
TEST_F(Entrada, AKilledJobLeavesTheWholeEntryOrNone)
{
    const Vestigios inicial;
    // A printer port that is a pipe nobody reads: opening it blocks the job
    // in the middle of its label, its entry kept.
    const QString fifo = pasta.filePath(QStringLiteral("impressora-parada"));
    // Opening a pipe for writing blocks until somebody opens it for reading, which gives a printer
    // that stalls the job at a known point.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Writes a request file for the tool and returns its path, or an empty text if the file cannot
    // be opened. Each call replaces the same file, so the earlier process must have finished with
    // it first. The file is closed, and so fully written, when the function returns.
    const auto pedido = [&](const QString &porta, const QByteArray &numeroCaixa) {
        const QString ini = pasta.filePath(QStringLiteral("pedido.ini"));
        QFile f(ini);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QString();
        // Here the lots are written as id:pieces, 6 + 6 making up the box's 12. Layout 3 is the
        // field-list one, whose failed print would cancel the entry, so what survives the kill was
        // not kept merely because of a lenient layout.
        f.write("[etiqueta]\nimprimeTesteira = 1\ngeraLoteEntrada = 1\ngeraProducaoAutomatica = 1\n"
                "atualizaLoteAbate = 1\nlistaLoteAbate = \"9001:6, 9002:6\"\natualizaPrateleira = 1\n"
                "tipoPrateleira = P\nreprocessamento = 1\nidLoteAnteriorRep = 1\nqtdEtiquetas = 1\n"
                "idLinhaProducao = 10\nidLayoutImpressao = 3\nsequencialProduto = 1001\nidTabelaPcp = 500\n"
                "idItemTabelaPcp = 5001\nqtdPC = 12\npesoLiquido = 19.5\ndataProducao = 2025-01-06\n");
        f.write("numeroCaixa = " + numeroCaixa + "\n");
        f.write("portaImpressora = " + QFile::encodeName(porta) + "\n");
        return ini;
    };
    QProcess ferramenta;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    // Points the tool's user data directory into the temporary one, away from the data of whoever
    // runs the tests.
    ambiente.insert(QStringLiteral("XDG_DATA_HOME"), pasta.path());
    ferramenta.setProcessEnvironment(ambiente);
    // The tool opens the same database as the test, which is how the counts below can see what the
    // dead process left.
    const QStringList argumentos{QStringLiteral("--database"), test.uri().toString(), QStringLiteral("--job")};
    ferramenta.start(QStringLiteral(QUORVANT_LABEL_TOOL), argumentos + QStringList{pedido(fifo, "00000099041")});
    ASSERT_TRUE(ferramenta.waitForStarted());
    // The job is stuck once the tool holds the pipe it is opening (bounded).
    const QString fd = QStringLiteral("/proc/%1/fd").arg(ferramenta.processId());
    bool parado = false;
    // At 20 ms a turn, 1500 turns allow at least 30 seconds for the tool to start, record the
    // entry and reach the pipe.
    for (int i = 0; i < 1500 && !parado; ++i) {
        QThread::msleep(20);
        // QDir::System is needed because a pipe is not an ordinary file and would be left out of a
        // listing of files alone.
        const auto abertos = QDir(fd).entryInfoList(QDir::Files | QDir::System);
        for (const QFileInfo &a : abertos)
            parado = parado || a.symLinkTarget() == fifo;
        // Opening a pipe shows in the thread's wait channel, not yet as a fd.
        const auto tarefas = QDir(QStringLiteral("/proc/%1/task").arg(ferramenta.processId())).entryList(QDir::Dirs);
        for (const QString &t : tarefas) {
            QFile canal(QStringLiteral("/proc/%1/task/%2/wchan").arg(ferramenta.processId()).arg(t));
            // A thread may end between the listing and this read, so a channel that cannot be
            // opened counts as empty. The names looked for are the kernel functions in which the
            // opening of a pipe waits for its other end.
            const QByteArray onde = canal.open(QIODevice::ReadOnly) ? canal.readAll() : QByteArray();
            parado = parado || onde.contains("fifo_open") || onde.contains("wait_for_partner");
        }
    }
    ASSERT_TRUE(parado) << ferramenta.readAllStandardError().toStdString();
    ::kill(pid_t(ferramenta.processId()), SIGKILL);
    // SIGKILL cannot be caught, so the tool has no chance to commit or clean up. Waiting for its
    // end makes sure that the counts below describe a dead process, whose open transaction could
    // not survive.
    ASSERT_TRUE(ferramenta.waitForFinished());
    Vestigios morto;
    EXPECT_EQ(morto.entradas, 1) << "the whole entry";
    // Whole means all parts together: box, both lots, slot, movements, log row and the earlier
    // box's marks. A job that committed piece by piece could leave some of them behind.
    EXPECT_EQ(morto.lotes, 2);
    EXPECT_EQ(morto.vagas, 1);
    EXPECT_EQ(morto.movimentos, inicial.movimentos + 2) << "the new box in, the earlier one out";
    EXPECT_EQ(morto.registros, inicial.registros + 1);
    EXPECT_EQ(morto.anteriorBaixado, 2);

    // A second run with a port that does not block shows that the killed one left nothing that
    // hinders the next. The totals double: 2 boxes, 4 lot links, 2 slots.
    ferramenta.start(QStringLiteral(QUORVANT_LABEL_TOOL),
                     argumentos + QStringList{pedido(pasta.filePath(QStringLiteral("etiquetas.txt")), "00000099042")});
    ASSERT_TRUE(ferramenta.waitForFinished(60000));
    EXPECT_EQ(ferramenta.exitCode(), 0) << ferramenta.readAllStandardError().toStdString();
    EXPECT_TRUE(ferramenta.readAllStandardOutput().contains("box 00000099042 weight"));
    Vestigios depois;
    EXPECT_EQ(depois.entradas, 2);
    EXPECT_EQ(depois.lotes, 4);
    EXPECT_EQ(depois.vagas, 2);
}

TEST_F(Entrada, AFailedStepTakesBackOnlyTheMovementItBooked)
{
    // The log row of the box fails after the earlier box was booked out: the
    // step's rollback takes that booking back, and the earlier box's own
    // movements of the day stay.
    const QString doAnterior =
        QStringLiteral("select count(*) from zarvo_pcp.conta_corrente_lote where id_lote_entrada = 1");
    // Checked to be above 0 because a rollback that wrongly deleted every movement of box 1 could
    // not be noticed if there were none to lose.
    const double movimentosAnterior = numero(doAnterior);
    ASSERT_GT(movimentosAnterior, 0);
    // Makes the next id 1 on either backend, which the test counts on being taken already. With
    // false, PostgreSQL hands out the value itself next, whereas true, used with 100 in the
    // earlier test, gives 101.
    if (TestDatabase::backend() == platform::Dialect::Backend::Sqlite)
        executa(QStringLiteral("update ora_sequence set value = 0 where name = 'zarvo_pcp.sq_producao_automatica'"));
    else
        executa(QStringLiteral("select setval('zarvo_pcp.sq_producao_automatica', 1, false)"));
    TEtiqueta e = caixa(QStringLiteral("00000099061"));
    e.reprocessamento = 1;
    e.idLoteAnteriorRep = 1.0;
    ASSERT_TRUE(termina(TGeraEtiquetaTesteira::CriarEtq(e, false)));
    ASSERT_EQ(ui.messages().size(), 1u) << mensagens().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(ui.messages()[0].text.startsWith(QStringLiteral("Problemas ao gerar Etiqueta Testeira! \r")));
    EXPECT_EQ(numero(doAnterior), movimentosAnterior);
    EXPECT_EQ(Vestigios().texto(), antes);
    EXPECT_EQ(impressora.conexoes(), 0);
}

TEST_F(Entrada, LotsOfAnInvalidFirstLabelGoWithTheFirstRecordedOne)
{
    // The first label lacks the factory code it must print; the second
    // draws its number, and the code with it, and is recorded.
    TEtiqueta e = caixa(QStringLiteral("00000099071"));
    e.validaTesteira = true;
    e.numeroLote = 2501;
    e.origemProcessoLinha = QStringLiteral("T");
    e.imprimeCodigoFabricaCodBar = true;
    // A date relative to today stays in the future whenever the test runs, which the fixture's
    // fixed 7 March 2025 does not.
    e.dataValidade = QDateTime::currentDateTime().addDays(60);
    e.qtdEtiquetas = 2;
    ASSERT_TRUE(termina(TGeraEtiquetaTesteira::CriarEtq(e, false)));
    // Only the first label complains, so the job went on to the second after the failed
    // validation.
    ASSERT_EQ(mensagens().size(), 1) << mensagens().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(mensagens()[0].startsWith(QStringLiteral("É necessário parametrizar o Código de Fábrica")));
    EXPECT_EQ(impressora.espera(1).size(), 1);
    // The second label's box number is drawn by the job and not known here, so the query looks for
    // lots of a box other than the requested one. All of them, 5 and 2 pieces, must have moved to
    // it.
    EXPECT_EQ(pares(QStringLiteral("select a.id_lote_abate, a.quantidade_peca from zarvo_pcp.lote_entrada_lote_abate a "
                                   "join zarvo_pcp.lote_entrada l on l.id_lote_entrada = a.id_lote_entrada "
                                   "where l.numero_caixa <> '00000099071' order by a.id_lote_abate")),
              (QStringList{QStringLiteral("9001=5"), QStringLiteral("9002=2")}));
}

TEST_F(Entrada, NoLockIsHeldWhileThePrinterIsWaitedOn)
{
    UnexpectedMessages::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("printer port .* refused")));
    const QString ajustes = pasta.filePath(QStringLiteral("quorvant.ini"));
    {
        // The inner scope closes the file, so its text is on disk before the job reads the
        // settings.
        QFile f(ajustes);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Two minutes keep the connection attempt pending throughout the checks. With a short
        // timeout the job could give up by itself and the write below would prove nothing.
        f.write("[labels]\nconnect_timeout_ms=120000\n");
    }
    ScopedEnvironment comAjustes{"QUORVANT_SETTINGS", QFile::encodeName(ajustes)};
    ImpressoraSemConexao parada;
    ASSERT_TRUE(parada.pronta());
    TEtiqueta e = caixa(QStringLiteral("00000099081"));
    e.portaImpressora = parada.url();
    const std::shared_future<void> job = TGeraEtiquetaTesteira::CriarEtq(e, false);
    bool esperando = false;
    // Polls for at least 30 seconds at 10 ms a turn, and sleeps only while the connection has not
    // appeared, so the checks start as soon as the job is waiting.
    for (int i = 0; i < 3000 && !esperando; ++i) {
        esperando = parada.alguemEspera();
        if (!esperando)
            QThread::msleep(10);
    }
    ASSERT_TRUE(esperando) << "the job never reached its printer";

    // Another connection on the same database writes while the job waits.
    {
        platform::Transaction escrita(test.db());
        // Changes no value but is a real write, so it needs the write lock. SQLite admits one
        // writer at a time, and a job that kept its transaction open while printing would make
        // this wait or fail.
        executa(QStringLiteral("update zarvo_ven.layout_exp set descricao = descricao where id_layout_exp = 3"));
        escrita.commit();
    }
    // Rules out the other explanation for the write getting through, namely that the job had
    // already finished and released its locks. A zero wait only asks for the state.
    EXPECT_NE(job.wait_for(std::chrono::seconds(0)), std::future_status::ready)
        << "the writer went through while the job still waited on the printer";
    EXPECT_EQ(
        valor(QStringLiteral("select count(*) from zarvo_pcp.lote_entrada where numero_caixa = '00000099081'")).toInt(),
        1)
        << "the entry was kept before the label went out";

    // Closing the printer is what ends the wait: termina allows 60 seconds, less than the two
    // minutes the job would spend on its timeout.
    parada.fecha();
    ASSERT_TRUE(termina(job));
    EXPECT_FALSE(mensagens().isEmpty());
    EXPECT_EQ(
        valor(QStringLiteral("select count(*) from zarvo_pcp.lote_entrada where numero_caixa = '00000099081'")).toInt(),
        1)
        << "a ZPL label that did not come out undoes nothing";
    EXPECT_EQ(conta(QStringLiteral("select count(*) from zarvo_pcp.lote_entrada_nao_impressa")), 0);
}

// The private CUPS daemon of scripts/test: its raw queue QV_GENERIC, the
// server's default destination, sends each job to a socket on
// QUORVANT_TEST_CUPS_SINK_PORT. Stopped while this lives.
class FilaParada
{
public:
    // The flag records whether the command succeeded, so the queue is enabled again only if it was
    // stopped here, and a test can check parada() before going on.
    FilaParada() { m_parada = comando("cupsdisable") == 0; }
    ~FilaParada()
    {
        if (m_parada)
            comando("cupsenable");
    }
    FilaParada(const FilaParada &) = delete;
    FilaParada &operator=(const FilaParada &) = delete;

    bool parada() const { return m_parada; }
    void retoma()
    {
        // Clears the flag while reading it, so the destructor does not enable the queue again
        // after an explicit call.
        if (std::exchange(m_parada, false))
            comando("cupsenable");
    }

private:
    static int comando(const char *programa)
    {
        // Waits for the command and returns its exit code, or a negative value if it could not be
        // started, so 0 alone means that the queue obeyed.
        return QProcess::execute(
            QString::fromLatin1(programa),
            {QStringLiteral("-h"), qEnvironmentVariable("CUPS_SERVER"), QStringLiteral("QV_GENERIC")});
    }
    bool m_parada = false;
};

// A stopped queue takes the label and prints it once it resumes: the
// operator is told the queue's state and the box stays recorded.
TEST_F(Entrada, AStoppedQueueHoldsTheLabelAndUndoesNothing)
{
    const QByteArray porta = qgetenv("QUORVANT_TEST_CUPS_SINK_PORT");
    if (porta.isEmpty() || qEnvironmentVariableIsEmpty("CUPS_SERVER"))
        GTEST_SKIP() << "no private CUPS server (scripts/test starts one)";
    SpoolerCups::reinicia();
    // The port is dictated by the queue's configuration, so the sink cannot choose a free one as
    // the fixture's printer does.
    SinkTcp fila(quint16(porta.toUInt()));
    ASSERT_TRUE(fila.ouvindo());
    // Declared after the sink and so destroyed before it: if a check ends the test early, the
    // queue resumes while something still listens for its jobs.
    FilaParada parada;
    ASSERT_TRUE(parada.parada());
    // The two printing paths show the same text in different sizes, 20 and 9 points. The second
    // case names no port and still reports QV_GENERIC, the default destination.
    const struct
    {
        const char *caso;
        QString caixa;
        double layout;
        QString porta;
        bool spool;
        int tamanho;
    } casos[] = {
        {"ZPL layout on GENERIC", QStringLiteral("00000099111"), 1, QStringLiteral("GENERIC"), false, 20},
        {"field-list layout through the spooler", QStringLiteral("00000099112"), 3, QString(), true, 9},
    };
    for (const auto &c : casos) {
        UnexpectedMessages::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("held by its queue")));
        ui.clear();
        TEtiqueta e = caixa(c.caixa);
        e.idLayoutImpressao = c.layout;
        e.portaImpressora = c.porta;
        e.usaSpoolImpressora = c.spool;
        e.listaLoteAbate.clear();
        ASSERT_TRUE(termina(TGeraEtiquetaTesteira::CriarEtq(e, false))) << c.caso;
        EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Impressora QV_GENERIC parada !")}) << c.caso;
        if (!ui.messages().empty()) {
            EXPECT_EQ(ui.messages()[0].fontPoints, c.tamanho) << c.caso;
        }
        EXPECT_EQ(
            conta(QStringLiteral("select count(*) from zarvo_pcp.lote_entrada where numero_caixa = '%1'").arg(c.caixa)),
            1)
            << c.caso;
    }
    EXPECT_EQ(conta(QStringLiteral("select count(*) from zarvo_pcp.lote_entrada_nao_impressa")), 0);
    // Checked before the queue resumes; afterwards there would be no telling whether a label had
    // been held or had gone straight through.
    EXPECT_TRUE(fila.recebidas().isEmpty()) << "the stopped queue printed";
    parada.retoma();
    const QList<QByteArray> etiquetas = fila.espera(2, std::chrono::seconds(60));
    ASSERT_EQ(etiquetas.size(), 2) << "the queue prints what it held once it resumes";
    // Labels arrive in the order they were queued. The ZPL one is the bare box number and can be
    // compared whole, while the field-list one carries other content, so only its number is looked
    // for.
    EXPECT_EQ(etiquetas[0], QByteArray("00000099111"));
    EXPECT_TRUE(etiquetas[1].contains("00000099112")) << etiquetas[1].toStdString();
    SpoolerCups::reinicia();
}

// Makes the next commit of the connection that calls it fail, once.
std::atomic<int> commitsAFalhar{0};

TEST_F(Entrada, AnEntryThatCannotBeKeptIsToldAndLeavesItsReason)
{
    UnexpectedMessages::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not committed")));
    if (TestDatabase::backend() == platform::Dialect::Backend::Sqlite) {
        // The function runs inside the job's insert, so the session it receives is the job's own
        // connection, which the test could not otherwise reach to install a hook.
        platform::SqliteFunctions::registerFunction(
            QStringLiteral("teste_falha_commit"), 0, [](platform::SqliteSession &s, const QVariantList &) {
                commitsAFalhar = 1;
                // A non-zero result makes SQLite turn the commit into a rollback. exchange(0)
                // resets the counter as it reads it, so only the first commit fails and the later
                // one, which stores the reason, goes through.
                sqlite3_commit_hook(
                    s.db(), [](void *) { return commitsAFalhar.exchange(0) > 0 ? 1 : 0; }, nullptr);
                return QVariant(0);
            });
        // Fires on a box insert, so the failure is armed inside the entry's own transaction and no
        // earlier commit uses it up.
        executa(QStringLiteral("CREATE TRIGGER zarvo_pcp.tg_teste_falha_commit AFTER INSERT ON "
                               "zarvo_pcp.lote_entrada BEGIN SELECT teste_falha_commit(); END"));
    } else {
        executa(QStringLiteral("CREATE FUNCTION zarvo_pcp.teste_falha_commit() RETURNS trigger LANGUAGE plpgsql "
                               "AS $$ BEGIN RAISE EXCEPTION 'a caixa nao pode ser mantida'; END $$"));
        // Being deferred, the trigger raises its error at the commit and not at the insert, so the
        // entry's steps all succeed first, as on SQLite. No counter is needed: the reason goes to
        // another table, which has no such trigger.
        executa(QStringLiteral("CREATE CONSTRAINT TRIGGER tg_teste_falha_commit AFTER INSERT ON "
                               "zarvo_pcp.lote_entrada DEFERRABLE INITIALLY DEFERRED FOR EACH ROW "
                               "EXECUTE FUNCTION zarvo_pcp.teste_falha_commit()"));
    }
    const TEtiqueta e = caixa(QStringLiteral("00000099091"));
    ASSERT_TRUE(termina(TGeraEtiquetaTesteira::CriarEtq(e, false)));
    const auto m = ui.messages();
    ASSERT_EQ(m.size(), 1u) << mensagens().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(m[0].text.startsWith(QStringLiteral("Problemas ao gerar Etiqueta Testeira! \r")))
        << m[0].text.toStdString();
    EXPECT_TRUE(m[0].errorSound);
    EXPECT_EQ(impressora.conexoes(), 0) << "no label for a box that is not recorded";
    EXPECT_EQ(Vestigios().texto(), antes);
    // The prefix tells the causes apart: 05- here for an entry that could not be committed, 06- in
    // the earlier test for a step that failed before the commit.
    EXPECT_TRUE(valor(QStringLiteral("select motivo from zarvo_pcp.lote_entrada_nao_impressa "
                                     "where numero_caixa = '00000099091'"))
                    .toString()
                    .startsWith(QStringLiteral("05-Problemas ao gerar Etiqueta Testeira! \r")));
}

} // namespace

/*
 * Runs label jobs that also record the produced box, and compares what reaches the printer, the
 * operator and the database. The fixture installs a headless operator service, reduces layout 1 to
 * the box number and takes a snapshot of the affected tables before each job. A test builds a
 * request with caixa(), changes the fields it cares about, waits for the job and then reads the
 * tables. Successful jobs must leave the complete entry, while failed or killed ones must bring
 * the snapshot back unchanged.
 */
#include "ConsultaDeTeste.h"
#include "QtPrinters.h"
#include "ScopedEnvironment.h"
#include "SinkTcp.h"
#include "TestDatabase.h"
#include "UnexpectedMessages.h"

#include "labels/TGeraEtiquetaTesteira.h"
#include "platform/db/Query.h"
#include "platform/ui/HeadlessOperatorUi.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>

using platform::OperatorUi;

namespace {

double numero(const QString &sql)
{
    return valor(sql).toDouble();
}

// Rows of a two-column statement as "a=b" texts, in the statement's order.
QStringList pares(const QString &sql)
{
    // With several rows the statement needs its own "order by", since the texts are compared as an
    // ordered list.
    platform::Query q;
    q.setSql(sql);
    q.open();
    QStringList out;
    for (; !q.eof(); q.next())
        out << q.field(0).asString() + QLatin1Char('=') + q.field(1).asString();
    return out;
}

// Returns false if the job is still running after a minute, so a stuck job fails the test instead
// of hanging it. A job that ended by an exception also counts as finished, since the result is not
// fetched.
bool termina(const std::shared_future<void> &job)
{
    return job.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
}

// What a job may leave of a box, beside the demo plant's own box 1.
struct Vestigios
{
    // Each member runs its query when the object is built, so constructing a new object takes a
    // new snapshot. Box 1 is left out by its id; with one new box this count is 1.
    double entradas = numero(QStringLiteral("select count(*) from zarvo_pcp.lote_entrada where id_lote_entrada > 1"));
    double lotes = numero(QStringLiteral("select count(*) from zarvo_pcp.lote_entrada_lote_abate"));
    double vagas =
        numero(QStringLiteral("select count(*) from zarvo_pcp.item_prateleira where id_lote_entrada is not null"));
    double movimentos = numero(QStringLiteral("select count(*) from zarvo_pcp.conta_corrente_lote"));
    double registros = numero(QStringLiteral("select count(*) from zarvo_pcp.producao_automatica"));
    // Adds the two marks of box 1: 0 means untouched and 2 means both reprocessed and cancelled.
    double anteriorBaixado = numero(
        QStringLiteral("select reprocessamento + cancelado from zarvo_pcp.lote_entrada where id_lote_entrada = 1"));

    // Joins the counts into one labelled text, so a single comparison covers them all and a
    // failure shows which one moved.
    QString texto() const
    {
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
        // Without a listening printer the later checks on connections and received bytes would
        // mean nothing, so the test stops here.
        ASSERT_TRUE(impressora.ouvindo());
        OperatorUi::install(&ui);
        // The query returns the box number as N and the layout prints just that field, so the
        // bytes expected at the printer are the number and a line end.
        executa(QStringLiteral("update zarvo_ven.layout_exp set sql = 'select le.numero_caixa N from "
                               "zarvo_pcp.lote_entrada le where le.numero_caixa = :NUMERO_CAIXA', "
                               "layout_etiqueta = '<<N>>' where id_layout_exp = 1"));
        // Taken before the test body starts a job; the failure tests compare against this text
        // afterwards.
        antes = Vestigios().texto();
    }
    // Runs before the fixture's members are destroyed, so the global service pointer never
    // outlives ui.
    void TearDown() override { OperatorUi::install(nullptr); }

    // Gives a request with every recording step switched on: entry, production log, shelf slot and
    // slaughter lots. Tests switch steps off or break one value, so a change here affects all of
    // them.
    TEtiqueta caixa(const QString &numeroCaixa) const
    {
        TEtiqueta e;
        e.imprimeTesteira = true;
        e.geraLoteEntrada = true;
        e.geraProducaoAutomatica = true;
        e.atualizaPrateleira = true;
        e.tipoPrateleira = QStringLiteral("P");
        e.atualizaLoteAbate = 1;
        // Lot 9001 is named twice on purpose: 4 and 1 must end as one row of 5 pieces, beside 2
        // pieces for lot 9002.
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
        // This text, the 12 pieces and the weight of 19.5 reappear in the production log as
        // "0001001011000000002R10%12%19500g".
        e.PreEtiquetasLeitura = QStringLiteral("0001001011000000002R10");
        e.PreEtiquetaQtdePecas = 12;
        return e;
    }
    QStringList mensagens() const
    {
        QStringList textos;
        for (const auto &m : ui.messages())
            textos << m.text;
        return textos;
    }
    // Takes a port the system has just assigned and closes it on return, so that a connection to
    // it is refused.
    static quint16 portaRecusada()
    {
        SinkTcp fechada;
        return fechada.porta();
    }

    // Must stay ahead of temporaria, whose initialiser reads this folder's path.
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
    // Makes the job touch box 1 as well, so this test covers both the new entry and the one it
    // replaces.
    e.reprocessamento = 1;
    e.idLoteAnteriorRep = 1.0;
    ASSERT_TRUE(termina(TGeraEtiquetaTesteira::CriarEtq(e, false)));
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(impressora.espera(1), QList<QByteArray>{QByteArray("00000099001\r\n")});

    const double id = numero(QStringLiteral("select id_lote_entrada from zarvo_pcp.lote_entrada "
                                            "where numero_caixa = '00000099001'"));
    // The new id must exceed 1, otherwise the filter built from it below would select the demo
    // plant's box or nothing.
    ASSERT_GT(id, 1);
    const QString onde = QStringLiteral(" where id_lote_entrada = %1").arg(id);
    // The weight is multiplied by 1000 and cast, so 19.5 compares as 19500 without depending on
    // how decimals are written. The second text holds production, quantity, reprocessing mark and
    // earlier box id.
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
    // Box 1 must have one outgoing movement, with its own weight (19960 after the same scaling)
    // and itself as the origin lot.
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
    e.qtdEtiquetas = 2;
    ASSERT_TRUE(termina(TGeraEtiquetaTesteira::CriarEtq(e, false)));
    EXPECT_EQ(impressora.espera(2).size(), 2);
    // Each label gets its own entry. Entry 2 takes both lots and slot 1; entry 3 has no lots and
    // takes slot 2, so pieces are not linked twice.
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
    // Only the shelf type and the empty lot list differ from the standard request. The expected
    // slot has id 4 but position 1, so the order starts again on that shelf.
    solta.tipoPrateleira = QStringLiteral("A");
    solta.listaLoteAbate.clear();
    ASSERT_TRUE(termina(TGeraEtiquetaTesteira::CriarEtq(solta, false)));
    EXPECT_EQ(pares(QStringLiteral("select i.id_item_prateleira, i.ordem from zarvo_pcp.item_prateleira i "
                                   "join zarvo_pcp.lote_entrada l on l.id_lote_entrada = i.id_lote_entrada "
                                   "where l.numero_caixa = '00000099003'")),
              QStringList{QStringLiteral("4=1")});
}

TEST_F(Entrada, ALabelThatDoesNotPrintLeavesNothingButItsReason)
{
    // Told by the ZPL printing and by the field-list printing.
    for (int i = 0; i < 2; ++i)
        UnexpectedMessages::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("printer port .* refused")));
    // The port is already closed when the address is built, so both refused cases fail at
    // connection.
    const QString recusada = QStringLiteral("tcp://127.0.0.1:%1").arg(portaRecusada());
    const struct
    {
        const char *caso;
        QString caixa;
        double layout;
        QString porta;
        bool layoutInativo;
        QString motivo;
    } casos[] = {
        {"ZPL layout, printer refuses", QStringLiteral("00000099011"), 1, recusada, false,
         QStringLiteral("04-Falha na impressão")},
        {"field-list layout, printer refuses", QStringLiteral("00000099012"), 3, recusada, false,
         QStringLiteral("04-Falha na impressão")},
        {"inactive field-list layout", QStringLiteral("00000099013"), 3, impressora.url(), true,
         QStringLiteral("03-Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !\r3 - ETIQUETA CAIXA PESO "
                        "PADRAO (CAMPOS)!\r\rO Layout Informado(3) encontra-se inativo! Por favor, verifique!")},
    };
    for (const auto &c : casos) {
        // Clears the previous case's messages; otherwise they would satisfy the check that this
        // case told the operator something.
        ui.clear();
        // Layout 3 is switched off just for the last case and set active for the others, so no
        // case depends on what the one before left.
        executa(QStringLiteral("update zarvo_ven.layout_exp set ativo = %1 where id_layout_exp = 3")
                    .arg(c.layoutInativo ? 0 : 1));
        TEtiqueta e = caixa(c.caixa);
        e.idLayoutImpressao = c.layout;
        e.portaImpressora = c.porta;
        // Reprocessing is requested here too, so the snapshot also proves that the marks and
        // movement of box 1 were taken back.
        e.reprocessamento = 1;
        e.idLoteAnteriorRep = 1.0;
        ASSERT_TRUE(termina(TGeraEtiquetaTesteira::CriarEtq(e, false))) << c.caso;
        EXPECT_FALSE(mensagens().isEmpty()) << c.caso << ": the operator is told";
        EXPECT_EQ(Vestigios().texto(), antes) << c.caso;
        // The unprinted-box table is outside the snapshot: its row must survive although the entry
        // is undone. It holds the reason with a two-digit prefix, 04 for the printing failure and
        // 03 for the inactive layout.
        EXPECT_EQ(pares(QStringLiteral("select numero_caixa, motivo from zarvo_pcp.lote_entrada_nao_impressa "
                                       "where numero_caixa = '%1'")
                            .arg(c.caixa)),
                  QStringList{c.caixa + QLatin1Char('=') + c.motivo})
            << c.caso;
    }
    // The inactive-layout case points at the working printer, so zero connections shows that it
    // stopped before sending.
    EXPECT_EQ(impressora.conexoes(), 0);
}

TEST_F(Entrada, AFailingEntryStepIsUndoneAndEndsTheJob)
{
    // A lot without its id cannot be linked: the box recorded just before
    // goes, the operator is told and the second label is never made.
    TEtiqueta e = caixa(QStringLiteral("00000099021"));
    e.qtdEtiquetas = 2;
    // The first lot is valid and the second has a null id, so the failure comes with part of the
    // entry already recorded.
    e.listaLoteAbate = {{9001.0, 4.0}, {QVariant(), 2.0}};
    ASSERT_TRUE(termina(TGeraEtiquetaTesteira::CriarEtq(e, false)));
    const auto m = ui.messages();
    // Exactly one message for two requested labels shows that the job ended at the first.
    ASSERT_EQ(m.size(), 1u) << mensagens().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(m[0].text.startsWith(QStringLiteral("Problemas ao gerar Etiqueta Testeira! \r")))
        << m[0].text.toStdString();
    EXPECT_EQ(m[0].fontPoints, 12);
    EXPECT_TRUE(m[0].errorSound);
    EXPECT_EQ(Vestigios().texto(), antes);
    // The stored reason is the operator's text behind the prefix "06-". Only the start is
    // compared, because the rest carries the details of the failure.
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
    // Two labels give two identical messages: a rejected label does not end the job, unlike a
    // failing entry step.
    e.qtdEtiquetas = 2;
    e.numeroLote = 2501;
    e.qtdPC = 0;
    ASSERT_TRUE(termina(TGeraEtiquetaTesteira::CriarEtq(e, false)));
    EXPECT_EQ(mensagens(), (QStringList{QStringLiteral("Informe a Quantidade de Peças!"),
                                        QStringLiteral("Informe a Quantidade de Peças!")}));
    EXPECT_EQ(Vestigios().texto(), antes);
    // A label rejected by validation leaves no reason row either, in contrast to one that fails
    // while printing.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from zarvo_pcp.lote_entrada_nao_impressa")).toInt(), 0);
    EXPECT_EQ(impressora.conexoes(), 0);
}

TEST_F(Entrada, TheCarcassRegisterIsMarkedPrintedThenSecondCopy)
{
    // The field-list layout marks the badge's carcasses of the day.
    const QString arquivo = pasta.filePath(QStringLiteral("etiquetas.txt"));
    TEtiqueta e = caixa(QStringLiteral("00000099031"));
    e.idLayoutImpressao = 3;
    // A plain file path serves as the port, so the loopback printer plays no part in this test.
    e.portaImpressora = arquivo;
    e.setaImpressaoClassificacaoFinalRastreabilidade = true;
    // The badge ends in -9, yet the carcasses marked are A123-1 and A123-2, so they are matched by
    // the part before the dash and the day.
    e.cracha = QStringLiteral("A123-9");
    e.dataAbate = QDateTime(QDate(2025, 1, 6), QTime(0, 0));
    ASSERT_TRUE(termina(TGeraEtiquetaTesteira::CriarEtq(e, false)));
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(QLatin1Char('|')).toStdString();
    // The columns read printed, second copy and the user of the second copy; a null user shows as
    // "-", so the first printing gives "1/0/-".
    const QString registro = QStringLiteral("select cracha, imprimiu || '/' || segunda_via || '/' || "
                                            "coalesce(usuario_segunda_via, '-') from zarvo_pec.registro_abate "
                                            "order by id_registro_abate");
    EXPECT_EQ(pares(registro), (QStringList{QStringLiteral("A123-1=1/0/-"), QStringLiteral("A123-2=1/0/-")}));

    // The copy keeps the badge and the date and so reaches the same two carcasses, now flagged as
    // second copy.
    TEtiqueta segunda = e;
    segunda.numeroCaixa = QStringLiteral("00000099032");
    segunda.seta2ViaImpressa = true;
    ASSERT_TRUE(termina(TGeraEtiquetaTesteira::CriarEtq(segunda, false)));
    const QStringList marcados = pares(registro);
    // The size is asserted first, because an empty result would let the loop pass without checking
    // a row.
    ASSERT_EQ(marcados.size(), 2);
    for (const QString &r : marcados)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^A123-.=1/1/\\S+$")).match(r).hasMatch()) << r.toStdString();
}

// The tool a plant uses to try a job, killed while the job waits on its
// printer: the entry is all there or not there at all.
TEST_F(Entrada, AKilledJobLeavesTheWholeEntryOrNone)
{
    const Vestigios inicial;
    // A printer port that is a pipe nobody reads: opening it blocks the job
    // in the middle of its label, its entry recorded and not yet committed.
    const QString fifo = pasta.filePath(QStringLiteral("impressora-parada"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Writes the job request for the given port, over the previous one, and returns its path, or
    // an empty text if the file cannot be opened. The file is closed on return, so the tool reads
    // complete contents.
    const auto pedido = [&](const QString &porta) {
        const QString ini = pasta.filePath(QStringLiteral("pedido.ini"));
        QFile f(ini);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QString();
        f.write("[etiqueta]\nimprimeTesteira = 1\ngeraLoteEntrada = 1\ngeraProducaoAutomatica = 1\n"
                "atualizaLoteAbate = 1\nlistaLoteAbate = \"9001:6, 9002:6\"\natualizaPrateleira = 1\n"
                "tipoPrateleira = P\nreprocessamento = 1\nidLoteAnteriorRep = 1\nqtdEtiquetas = 1\n"
                "idLinhaProducao = 10\nidLayoutImpressao = 3\nsequencialProduto = 1001\nidTabelaPcp = 500\n"
                "idItemTabelaPcp = 5001\nqtdPC = 12\npesoLiquido = 19.5\ndataProducao = 2025-01-06\n"
                "numeroCaixa = 00000099041\n");
        f.write("portaImpressora = " + QFile::encodeName(porta) + "\n");
        return ini;
    };
    QProcess ferramenta;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("XDG_DATA_HOME"), pasta.path());
    ferramenta.setProcessEnvironment(ambiente);
    const QStringList argumentos{QStringLiteral("--database"), test.uri().toString(), QStringLiteral("--job")};
    ferramenta.start(QStringLiteral(QUORVANT_LABEL_TOOL), argumentos + QStringList{pedido(fifo)});
    ASSERT_TRUE(ferramenta.waitForStarted());
    // The job is stuck once the tool holds the pipe it is opening (bounded).
    const QString fd = QStringLiteral("/proc/%1/fd").arg(ferramenta.processId());
    bool parado = false;
    // Polls every 20 ms for at most 1500 rounds, about 30 seconds, and ends as soon as either sign
    // of the blocked job appears.
    for (int i = 0; i < 1500 && !parado; ++i) {
        QThread::msleep(20);
        const auto abertos = QDir(fd).entryInfoList(QDir::Files | QDir::System);
        for (const QFileInfo &a : abertos)
            parado = parado || a.symLinkTarget() == fifo;
        // Opening a pipe shows in the thread's wait channel, not yet as a fd.
        const auto tarefas = QDir(QStringLiteral("/proc/%1/task").arg(ferramenta.processId())).entryList(QDir::Dirs);
        for (const QString &t : tarefas) {
            // Reads the name of the kernel function each thread sleeps in. Opening a pipe for
            // writing blocks until a reader comes, which shows as fifo_open or wait_for_partner.
            // An unreadable file counts as no sign.
            QFile canal(QStringLiteral("/proc/%1/task/%2/wchan").arg(ferramenta.processId()).arg(t));
            const QByteArray onde = canal.open(QIODevice::ReadOnly) ? canal.readAll() : QByteArray();
            parado = parado || onde.contains("fifo_open") || onde.contains("wait_for_partner");
        }
    }
    // Killing the tool before it is known to be blocked could hit it before any entry was
    // recorded, and the check below would then prove nothing.
    ASSERT_TRUE(parado) << ferramenta.readAllStandardError().toStdString();
    ::kill(pid_t(ferramenta.processId()), SIGKILL);
    // SIGKILL cannot be caught, so the tool gets no chance to clean up; what disappears does so
    // because it was never committed. The process must be gone before the tables are read.
    ASSERT_TRUE(ferramenta.waitForFinished());
    EXPECT_EQ(Vestigios().texto(), antes) << "none of the entry";

    // The same box is requested again with an ordinary file as the port, so this also shows that
    // the killed run left nothing that blocks a repeat.
    ferramenta.start(QStringLiteral(QUORVANT_LABEL_TOOL),
                     argumentos + QStringList{pedido(pasta.filePath(QStringLiteral("etiquetas.txt")))});
    ASSERT_TRUE(ferramenta.waitForFinished(60000));
    EXPECT_EQ(ferramenta.exitCode(), 0) << ferramenta.readAllStandardError().toStdString();
    EXPECT_TRUE(ferramenta.readAllStandardOutput().contains("box 00000099041 weight"));
    Vestigios depois;
    // One new entry, its two lots 9001 and 9002, and one shelf slot.
    EXPECT_EQ(depois.entradas, 1);
    EXPECT_EQ(depois.lotes, 2);
    EXPECT_EQ(depois.vagas, 1);
    EXPECT_EQ(depois.movimentos, inicial.movimentos + 2) << "the new box in, the earlier one out";
    // The two marks of box 1, reprocessed and cancelled, add up to 2.
    EXPECT_EQ(depois.anteriorBaixado, 2);
}

} // namespace

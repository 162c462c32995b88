/*
 * Opens the automated production window on a test database, drives it with clicks, keys, signals
 * and calls on its state object, and checks what the widgets then show. The fixture writes log
 * rows straight into the table, and a refresh or a new choice of line or date brings them to the
 * grid, while the counters strip is rebuilt or updated separately. Lines are started with a test
 * channel where the start itself matters, so that no port is opened. Results that Qt posts or
 * defers need the event queue run before they are checked. The state is closed before the window
 * is deleted.
 */
#include "QtPrinters.h"
#include "ScopedEnvironment.h"
#include "TestDatabase.h"
#include "UnexpectedMessages.h"

#include "conveyor/CanalEsteira.h"
#include "conveyor/FabricaCanalEsteira.h"
#include "errors/CatalogoErros.h"
#include "errors/widgets/TF_Preview.h"
#include "errors/widgets/VisualizadorRelatorio.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/process/ExceptionHandler.h"
#include "platform/ui/LanguageDispatcher.h"
#include "production/TF_ProducaoAutomatizada.h"
#include "production/widgets/DialogoEtiqueta.h"
#include "production/widgets/EditorDataLimpavel.h"
#include "production/widgets/FaixaDispositivos.h"
#include "production/widgets/ModeloMainTable.h"
#include "production/widgets/ProducaoAutomatizadaWindow.h"

#include "production/widgets/FaixaContadores.h"
#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QWindow>
#include <gtest/gtest.h>
#include <stdexcept>

using platform::Query;

namespace {

// A line's channel that opens (or fails to, with motivo) and waits for a
// stop: the window's start and stop without any port.
class CanalDeTeste : public CanalEsteira
{
public:
    explicit CanalDeTeste(QString motivo = {}) : CanalEsteira(QStringLiteral("Torfresma")), m_motivo(std::move(motivo))
    {
    }
    // The reason is thrown as the exception's text, and the tests look for it again in the
    // conveyor chip's tool tip and in the guidance.
    void abre(const ConfiguracaoCanal &) override
    {
        if (!m_motivo.isEmpty())
            throw std::runtime_error(m_motivo.toStdString());
    }
    // Nothing was opened, so there is nothing to release.
    void fecha() override {}

protected:
    LeituraEsteira obtem(ConferenciaPreEtiqueta &, const std::atomic_bool &parada) override
    {
        // The base class does the waiting and is handed the stop flag; whatever ends the wait, an
        // empty reading goes back.
        proximaMensagem(parada);
        return {};
    }

private:
    QString m_motivo;
};

LinhaAutomatizada::FabricaCanal canalDeTeste(const QString &motivo = {})
{
    // The reason is captured by value, because the line keeps the factory and calls it at a later
    // start, when the caller's string may be gone. Each call makes a new channel.
    return [motivo](const ContextoLinha &) { return std::make_unique<CanalDeTeste>(motivo); };
}

// The window's hides and native windows (a window made again is hidden
// first).
class Escondidas : public QObject
{
public:
    int vezes = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Adds 1 for a hide and 0 for another event. Returning false lets the event go on to the
        // window, so watching changes nothing.
        vezes += event->type() == QEvent::Hide;
        return false;
    }
};

// The exceptions the window's handlers hand over, instead of a warning.
class ExcecoesCapturadas
{
public:
    // inicios: the starts abandoned meanwhile, each warned of.
    explicit ExcecoesCapturadas(int inicios = 0)
    {
        // One pattern is registered for each abandoned start, matched from the beginning of the
        // message because the reason after it varies.
        for (int i = 0; i < inicios; ++i)
            UnexpectedMessages::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^start abandoned: ")));
        // The handler writes into this object, so it may stay installed only while the object
        // lives; the tests therefore hold the object in a short block around the failing step.
        platform::ExceptionHandler::install([this](const std::exception &e) { textos << QString::fromUtf8(e.what()); });
    }
    // An empty handler replaces the one that captured this.
    ~ExcecoesCapturadas() { platform::ExceptionHandler::install({}); }
    QStringList textos;
};

// The same constants are written to the log and expected in the grid. The code before the colon is
// what the strip counts by, and rows with different codes are painted differently.
const QString mensagem0005 = QStringLiteral("ERROR_0005: Código com etiqueta de caixa gerada (Caixa já utilizada)");
const QString mensagem0014 =
    QStringLiteral("ERROR_0014: Linha de produção não está ativa ou não pertence a linha automática");
const QString mensagem9999 = QStringLiteral("ERROR_9999: Erro geral-ORA-00942: table or view does not exist");
const QString loteGerado = QStringLiteral("Gerado Lote Entrada");

// Members are built in their declared order before SetUp, so the station name and the database are
// in place when the window is created. TearDown deletes the window while both still exist.
class JanelaProducao : public ::testing::Test
{
protected:
    void SetUp() override
    {
        janela = new ProducaoAutomatizadaWindow;
        // Started lines wait for readings and touch no device.
        janela->show();
    }

    void TearDown() override
    {
        // The pointer clears itself if the window is destroyed elsewhere, so it is not deleted
        // twice.
        if (janela) {
            // Closed first, so that the state has ended its work before the widgets it reports to
            // are gone.
            janela->estado().FormClose();
            delete janela.data();
        }
    }

    template <typename T> T *filho(const char *nome)
    {
        T *w = janela->findChild<T *>(QLatin1String(nome));
        // Fails the test with the child's name. EXPECT is used because an ASSERT cannot return
        // from a function that has a result.
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }

    // A log row written today by the server's clock; preEtiqueta 0 for none.
    static void registra(int id, int linha, qint64 preEtiqueta, const QString &mensagem, int loteEntrada = 0)
    {
        Query q;
        q.setSql(QStringLiteral(
            "insert into zarvo_pcp.producao_automatica (id_producao_automatica, id_linha_producao, id_pre_etiqueta,"
            " id_lote_entrada, data_criacao, usuario_criacao, mensagem_erro)"
            " values (:id, :linha, :pre, :lote, sysdate, user, :mensagem)"));
        q.paramByName(QStringLiteral("id")).setAsInteger(id);
        q.paramByName(QStringLiteral("linha")).setAsInteger(linha);
        // A zero leaves the parameter unset instead of storing 0 as an identifier, as for the
        // entry lot below.
        if (preEtiqueta)
            q.paramByName(QStringLiteral("pre")).setAsInteger(preEtiqueta);
        if (loteEntrada)
            q.paramByName(QStringLiteral("lote")).setAsInteger(loteEntrada);
        q.paramByName(QStringLiteral("mensagem")).setAsString(mensagem);
        q.execSql();
    }

    // Today's rows of both demo lines, one of each colour.
    static void registraDia()
    {
        // The ids rise in the order of writing, and the grid is expected newest first, so 104
        // comes out on top and 101 last. Only 101 has an entry lot and so shows a box; 102 is a
        // second use of the same pre-label, hence its rejection.
        registra(101, 10, 1000000001, loteGerado, 1);
        registra(102, 10, 1000000001, mensagem0005);
        registra(103, 20, 0, mensagem0014);
        registra(104, 20, 1000000005, mensagem9999);
    }

    // Turns a line's id into its row in the combo; row 0 is the entry for all lines.
    int linhaDoCombo(int idLinha) { return janela->estado().linhaDoId(idLinha); }

    void escolheLinha(int row)
    {
        auto *combo = filho<QComboBox>("DBLookupComboBox1");
        // Qt emits activated only for a choice made by the user, so after setting the index the
        // signal is sent by hand.
        combo->setCurrentIndex(row);
        Q_EMIT combo->activated(row);
    }

    QAbstractItemModel *grade() { return filho<QTableView>("cxGrid1DBTableView1")->model(); }

    // The grid's column by its caption, -1 when missing.
    int coluna(const QString &titulo)
    {
        // Captions are compared as shown, so the lookup works only while the window is in its
        // source language.
        for (int c = 0; c < grade()->columnCount(); ++c)
            if (grade()->headerData(c, Qt::Horizontal).toString() == titulo)
                return c;
        return -1;
    }

    QStringList mensagensNaGrade()
    {
        QStringList mensagens;
        const int c = coluna(QStringLiteral("Mensagem"));
        // Reads only the rows loaded so far: on a day with more than one page, the first page
        // until the grid is scrolled.
        for (int row = 0; row < grade()->rowCount(); ++row)
            mensagens << grade()->index(row, c).data().toString();
        return mensagens;
    }

    void teclaF10(QWidget *alvo)
    {
        QKeyEvent tecla(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier);
        // sendEvent delivers at once, so the effect of the key can be checked on the next line
        // without running the event queue.
        QApplication::sendEvent(alvo, &tecla);
    }

    // Declared before the database and the window, so the station's name is already set when they
    // look for it.
    ScopedEnvironment estacao{"ClientName", "DEMO-STATION"};
    TestDatabase test{true};
    QPointer<ProducaoAutomatizadaWindow> janela;
};

TEST_F(JanelaProducao, StatusLineIsRedExactlyWhenStopped)
{
    auto *status = filho<QLineEdit>("edtprogresso");
    EXPECT_EQ(status->text(), QStringLiteral("Aguardando iniciar o processo..."));
    EXPECT_EQ(status->palette().color(QPalette::Text), QColor(Qt::black));
    EXPECT_EQ(status->font().pointSize(), 24);

    // The text must match exactly: "Parado." with a full stop stays black. "Parado" comes twice to
    // show that red returns after black.
    const struct
    {
        const char *texto;
        QColor cor;
    } casos[] = {
        {"Parado", Qt::red},
        {"Lendo Peso...", Qt::black},
        {"Parado.", Qt::black},
        {"Parado", Qt::red},
        {"ERP Disponível - Aguardando...", Qt::black},
    };
    for (const auto &caso : casos) {
        janela->estado().setEdtprogresso(QString::fromUtf8(caso.texto));
        EXPECT_EQ(status->text(), QString::fromUtf8(caso.texto));
        EXPECT_EQ(status->palette().color(QPalette::Text), caso.cor) << caso.texto;
    }
}

// Takes the start panel through its colours: green when ready, grey without a date, red while
// running. F10 is tried in each, and the button's text, the date editor and the window's close
// button must follow.
TEST_F(JanelaProducao, ClearedDateGreysTheStartPanelAndDisarmsF10)
{
    auto *editor = filho<EditorDataLimpavel>("cxDateEdit1");
    auto *painel = filho<QFrame>("pnInicio");
    auto *botao = filho<QPushButton>("btnInicio");
    auto *grade = filho<QTableView>("cxGrid1DBTableView1");
    TF_ProducaoAutomatizada &estado = janela->estado();
    ASSERT_TRUE(estado.cxDateEdit1().isValid());
    EXPECT_EQ(editor->dataEscolhida(), estado.cxDateEdit1()) << "the server's date is shown";
    EXPECT_EQ(painel->palette().color(QPalette::Window).rgb(), TF_ProducaoAutomatizada::corVerde);

    // Delete empties the editor; the checks below follow the change through the state object to
    // the panel and the button.
    QKeyEvent apaga(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(editor, &apaga);
    EXPECT_FALSE(estado.cxDateEdit1().isValid()) << "a cleared date reaches the state as no date";
    EXPECT_EQ(painel->palette().color(QPalette::Window).rgb(), TF_ProducaoAutomatizada::corCinza);
    EXPECT_FALSE(painel->isEnabled());
    EXPECT_FALSE(botao->isEnabled());
    // Without a date the key must do nothing: no line is switched on and no thread is created.
    teclaF10(grade);
    EXPECT_FALSE(estado.linha().ligada());
    EXPECT_EQ(estado.threadAtual(), nullptr);

    // With a date again F10, pressed anywhere in the window, starts and stops.
    editor->setDataEscolhida(QDate(2025, 1, 6));
    EXPECT_EQ(estado.cxDateEdit1(), QDate(2025, 1, 6));
    EXPECT_TRUE(botao->isEnabled());
    teclaF10(grade);
    EXPECT_EQ(botao->text(), QStringLiteral("Parar"));
    EXPECT_EQ(painel->palette().color(QPalette::Window).rgb(), TF_ProducaoAutomatizada::corVermelha);
    EXPECT_FALSE(editor->isEnabled()) << "the inputs are locked while running";
    EXPECT_FALSE(janela->windowFlags() & Qt::WindowCloseButtonHint);
    // The first F10 went to the grid, this one goes to the window itself; the same key now stops
    // the line.
    teclaF10(janela);
    EXPECT_EQ(botao->text(), QStringLiteral("Iniciar"));
    EXPECT_EQ(filho<QLineEdit>("edtprogresso")->palette().color(QPalette::Text), QColor(Qt::red));
    EXPECT_TRUE(editor->isEnabled());
    EXPECT_TRUE(janela->windowFlags() & Qt::WindowCloseButtonHint);
}

TEST_F(JanelaProducao, RefreshShowsTheDaysRowsOfTheChosenLineOrOfAll)
{
    registraDia();
    const int linha10 = linhaDoCombo(10);
    // Row 0 would mean all lines, so a line that was found has to be above it.
    ASSERT_GT(linha10, 0);
    EXPECT_EQ(filho<QComboBox>("DBLookupComboBox1")->itemText(0), QStringLiteral("TODAS"));

    escolheLinha(linha10);
    filho<QToolButton>("btnatualizar")->click();
    EXPECT_EQ(mensagensNaGrade(), (QStringList{mensagem0005, loteGerado})) << "newest first, line 10 only";

    escolheLinha(0);
    filho<QToolButton>("btnatualizar")->click();
    // Ids 104, 103, 102 and 101 in that order: rows of both lines mixed by age, not grouped by
    // line.
    EXPECT_EQ(mensagensNaGrade(), (QStringList{mensagem9999, mensagem0014, mensagem0005, loteGerado}));

    // The combo still stands on all lines, so only the date limits the result; none of today's
    // four rows may appear.
    janela->estado().setCxDateEdit1(QDate(2025, 1, 6));
    filho<QToolButton>("btnatualizar")->click();
    EXPECT_EQ(mensagensNaGrade(), QStringList{loteGerado}) << "the demo's earlier shift only";
}

TEST_F(JanelaProducao, CountersStripShowsTheDayAndAClickOnACodeFiltersTheGrid)
{
    registraDia();
    registra(105, 0, 0, mensagem0014);
    escolheLinha(0);
    // The line rebuilds its counters from the log when it starts.
    janela->estado().linha().contadores()->reconstroi(QStringLiteral("0"), QDate::currentDate());
    filho<QToolButton>("btnatualizar")->click();
    auto *faixa = filho<FaixaContadores>("faixaContadores");
    faixa->atualiza();
    // The labels are joined into one string, so the check does not depend on which label holds the
    // count.
    QString textos;
    for (const QLabel *l : faixa->findChildren<QLabel *>())
        textos += l->text() + QLatin1Char('|');
    EXPECT_TRUE(textos.contains(QStringLiteral("Caixas hoje: 1"))) << textos.toStdString();
    auto *primeiro = filho<QPushButton>("btnCodigo1");
    EXPECT_TRUE(primeiro->text().startsWith(QStringLiteral("ERROR_0014: 2"))) << primeiro->text().toStdString();

    primeiro->click();
    EXPECT_EQ(mensagensNaGrade(), (QStringList{mensagem0014, mensagem0014}));
    // The same button removes its own filter: the four rows of the day and the extra one are back.
    primeiro->click();
    EXPECT_EQ(mensagensNaGrade().size(), 5);
}

TEST_F(JanelaProducao, GridShowsTheColumnsFormattedAndPaintsRowsByCode)
{
    registraDia();
    escolheLinha(0);
    janela->estado().btnatualizarClick(); // as the reading thread asks for it
    QAbstractItemModel *m = grade();
    ASSERT_EQ(m->rowCount(), 4);

    QStringList titulos;
    for (int c = 0; c < m->columnCount(); ++c)
        titulos << m->headerData(c, Qt::Horizontal).toString();
    // The order matters as well as the names: the checks below take the first column as the time
    // and the last as the message.
    EXPECT_EQ(titulos, (QStringList{"Registro", "Serial", "Produto", "Descrição", "Peso Bruto", "Tara", "Peso Liquido",
                                    "Qtd", "OP", "Número", "Mensagem"}));

    // The demo's box 1: 19.960 kg net in a 0.800 kg carton, 12 pieces.
    const int box = 3;
    QStringList textos;
    // Leaves out the first and last columns, time and message, so 9 of the 11 are compared. Row 3
    // is the oldest of the four, id 101. Gross is net plus carton: 19,960 + 0,800 = 20,760.
    for (int c = 1; c < m->columnCount() - 1; ++c)
        textos << m->index(box, c).data().toString();
    EXPECT_EQ(textos, (QStringList{"1000000001", "100101", "PICANHA BOVINA RESFRIADA", "20,760", "0,800", "19,960",
                                   "12", "500", "00000001001"}));
    const QDateTime registro =
        QDateTime::fromString(m->index(box, 0).data().toString(), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    // The row was stamped by the database's clock and is compared with this machine's, so two
    // minutes of difference are allowed.
    EXPECT_LE(qAbs(registro.secsTo(QDateTime::currentDateTime())), 120)
        << m->index(box, 0).data().toString().toStdString();
    for (const char *titulo : {"Peso Bruto", "Tara", "Peso Liquido"}) {
        EXPECT_TRUE(m->index(box, coluna(QLatin1String(titulo))).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
        EXPECT_TRUE(m->headerData(coluna(QLatin1String(titulo)), Qt::Horizontal, Qt::TextAlignmentRole).toInt() &
                    Qt::AlignRight);
    }

    // Rows are found by their message, not by position. An ordinary row has to give no colour at
    // all, which reads back as an invalid QColor equal to the one listed.
    const struct
    {
        QString mensagem;
        QColor cor; // invalid: the grid's own colours
    } casos[] = {
        {mensagem0005, QColor(0xFF, 0xFF, 0x80)},
        {mensagem0014, QColor(0xFF, 0x75, 0x75)},
        {mensagem9999, QColor(0xFF, 0x75, 0x75)},
        {loteGerado, QColor()},
    };
    const int colunaMensagem = coluna(QStringLiteral("Mensagem"));
    for (const auto &caso : casos) {
        int row = 0;
        while (row < m->rowCount() && m->index(row, colunaMensagem).data().toString() != caso.mensagem)
            ++row;
        // Stops here when the message was not found, since the row would then be one past the end.
        ASSERT_LT(row, m->rowCount()) << caso.mensagem.toStdString();
        // Checking the first and last columns shows that the colour belongs to the row and not
        // just to the message cell.
        for (int c : {0, colunaMensagem})
            EXPECT_EQ(m->index(row, c).data(Qt::BackgroundRole).value<QColor>(), caso.cor)
                << caso.mensagem.toStdString();
    }
    // The legend has to use the same colours as the rows it explains.
    EXPECT_EQ(filho<QLabel>("pnERROR_9999")->palette().color(QPalette::Window), QColor(0xFF, 0x75, 0x75));
    EXPECT_EQ(filho<QLabel>("pnERROR_0005")->palette().color(QPalette::Window), QColor(0xFF, 0xFF, 0x80));
}

// Fills the day with 20 rows more than one page, so the first load is full and the second is
// short. The rows must join without a gap or a repeat, and a refresh must drop the older ones
// again.
TEST_F(JanelaProducao, ScrollingToTheEndBringsOlderRowsUntilTheNextRefresh)
{
    const int pagina = TF_ProducaoAutomatizada::paginaGrade;
    {
        // One transaction holds all the inserts, so they become visible together at the commit.
        platform::Transaction t(platform::Database::byName(QStringLiteral("Data_Base")));
        for (int n = 1; n <= pagina + 20; ++n)
            registra(1000 + n, n % 2 ? 10 : 20, 0, QStringLiteral("ERROR_0001: %1").arg(n));
        t.commit();
    }
    escolheLinha(0);
    filho<QToolButton>("btnatualizar")->click();
    QAbstractItemModel *m = grade();
    ASSERT_EQ(m->rowCount(), pagina);
    // The newest row is number pagina + 20, so the last on the first page is number 21: were the
    // page 100, it would run from 120 down to 21.
    EXPECT_EQ(mensagensNaGrade().constLast(), QStringLiteral("ERROR_0001: 21"));

    auto *view = filho<QTableView>("cxGrid1DBTableView1");
    // Reaching the end makes the view ask the model for more; the test does not call fetchMore
    // itself.
    view->scrollToBottom();
    ASSERT_EQ(m->rowCount(), pagina + 20) << "the older rows follow at the end";
    const QStringList mensagens = mensagensNaGrade();
    // Starts on the last row of the first page to check the joint: row pagina - 1 is number 21,
    // the next is 20, and the last row, pagina + 19, is number 1.
    for (int row = pagina - 1; row < pagina + 20; ++row)
        EXPECT_EQ(mensagens[row], QStringLiteral("ERROR_0001: %1").arg(pagina + 20 - row)) << row;
    EXPECT_FALSE(m->canFetchMore({})) << "the day's first row is shown";

    filho<QToolButton>("btnatualizar")->click();
    EXPECT_EQ(m->rowCount(), pagina) << "the refresh starts from the newest page";
    EXPECT_TRUE(m->canFetchMore({}));
}

TEST_F(JanelaProducao, LabelActionShowsTheChosenBoxsLabelWithZoom)
{
    registraDia();
    escolheLinha(0);
    filho<QToolButton>("btnatualizar")->click();
    auto *view = filho<QTableView>("cxGrid1DBTableView1");
    auto *acao = filho<QAction>("acaoVisualizarEtiqueta");
    const int colunaMensagem = coluna(QStringLiteral("Mensagem"));
    // Gives the row count when no row has the message, an index that selects nothing.
    const auto linhaDe = [&](const QString &mensagem) {
        int row = 0;
        while (row < grade()->rowCount() && grade()->index(row, colunaMensagem).data().toString() != mensagem)
            ++row;
        return row;
    };
    EXPECT_TRUE(acao->isEnabled()) << "no row chosen: the newest box's label";
    view->selectRow(linhaDe(mensagem0005));
    EXPECT_FALSE(acao->isEnabled()) << "a rejection recorded no box";
    view->selectRow(linhaDe(mensagem9999));
    EXPECT_FALSE(acao->isEnabled());
    view->selectRow(linhaDe(loteGerado));
    ASSERT_TRUE(acao->isEnabled());

    acao->trigger();
    auto *dialogo = janela->findChild<DialogoEtiqueta *>();
    ASSERT_NE(dialogo, nullptr);
    EXPECT_TRUE(dialogo->isVisible());
    EXPECT_FALSE(dialogo->isModal()) << "the line keeps running behind it";
    EXPECT_TRUE(dialogo->windowTitle().contains(QStringLiteral("00000001001"))) << dialogo->windowTitle().toStdString();
    // Layout 1 at the station's 203 dpi: ^PW812 ^LL1218.
    EXPECT_EQ(dialogo->imagem().size(), QSize(812, 1218));
    // Grey levels make one threshold enough: a pixel below 128 counts as black. The picture has
    // 812 x 1218 = 989016 pixels, so 10000 is about one in a hundred, more than a few stray marks
    // would give.
    const QImage desenho = dialogo->imagem().convertToFormat(QImage::Format_Grayscale8);
    qint64 pretos = 0;
    for (int y = 0; y < desenho.height(); ++y)
        for (int x = 0; x < desenho.width(); ++x)
            pretos += qGray(desenho.pixel(x, y)) < 128;
    EXPECT_GT(pretos, 10000) << "text and a bar code were drawn";
    EXPECT_FALSE(dialogo->findChild<QListWidget *>(QStringLiteral("lstNaoDesenhados"))->isVisible())
        << "everything drawn, nothing listed";

    // Fit shows the whole label; zoom steps are undone by the opposite step.
    const double ajustado = dialogo->zoom();
    // The size of the area around the picture; at the fitted zoom the label must stay within both
    // its width and its height.
    const QSize livre = dialogo->findChild<QWidget *>(QStringLiteral("areaEtiqueta"))->size();
    EXPECT_LE(812 * ajustado, livre.width());
    EXPECT_LE(1218 * ajustado, livre.height());
    dialogo->findChild<QAction *>(QStringLiteral("acaoAmpliar"))->trigger();
    dialogo->findChild<QAction *>(QStringLiteral("acaoAmpliar"))->trigger();
    EXPECT_GT(dialogo->zoom(), ajustado);
    // The picture's widget is exactly the label scaled by the zoom, so the surrounding area knows
    // how far it can scroll.
    EXPECT_EQ(dialogo->findChild<QLabel *>(QStringLiteral("imgEtiqueta"))->size(),
              (QSizeF(812, 1218) * dialogo->zoom()).toSize());
    dialogo->findChild<QAction *>(QStringLiteral("acaoReduzir"))->trigger();
    dialogo->findChild<QAction *>(QStringLiteral("acaoReduzir"))->trigger();
    EXPECT_DOUBLE_EQ(dialogo->zoom(), ajustado);
    // Many more steps than were taken inwards, to reach the lower bound of the zoom.
    for (int i = 0; i < 40; ++i)
        dialogo->findChild<QAction *>(QStringLiteral("acaoReduzir"))->trigger();
    EXPECT_GT(dialogo->zoom(), 0) << "zooming out stops short of nothing";
    dialogo->findChild<QAction *>(QStringLiteral("acaoAjustar"))->trigger();
    EXPECT_DOUBLE_EQ(dialogo->zoom(), ajustado);

    const QString pasta = QStringLiteral(QUORVANT_ARTIFACTS_DIR);
    ASSERT_TRUE(QDir().mkpath(pasta));
    const QString caminho = QDir(pasta).filePath(QStringLiteral("visualizar-etiqueta.png"));
    // An old picture is removed first, so that the size check below speaks for the one just saved.
    QFile::remove(caminho);
    ASSERT_TRUE(dialogo->grab().save(caminho));
    EXPECT_GT(QFileInfo(caminho).size(), 0);

    // A second label replaces the first.
    view->clearSelection();
    // With no row selected the action falls back to the newest box, so a label is opened again.
    acao->trigger();
    QApplication::processEvents();
    // processEvents does not deliver deferred deletions asked for at this level, so they are sent
    // explicitly; otherwise the replaced dialog would still be counted.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(janela->findChildren<DialogoEtiqueta *>().size(), 1);
}

TEST_F(JanelaProducao, LabelDialogListsWhatTheRendererDidNotDraw)
{
    Query layout;
    // A small layout with one drawable text and two things to report: ^JUS, which is not drawn,
    // and a box that starts at 390 and is 100 wide, ending at 490 on a label only 400 wide.
    layout.setSql(QStringLiteral(
        "update zarvo_ven.layout_exp set layout_etiqueta = "
        "'^XA^PW400^LL200^FO10,10^A0N,30,30^FD<<NUMERO_CAIXA>>^FS^FO10,60^JUS^FS^FO390,150^GB100,20,20^FS^XZ'"
        " where id_layout_exp = 1"));
    // Runs before the label is opened, so the dialog is built from the changed layout.
    layout.execSql();
    registraDia();
    escolheLinha(0);
    filho<QToolButton>("btnatualizar")->click();
    filho<QAction>("acaoVisualizarEtiqueta")->trigger();
    auto *dialogo = janela->findChild<DialogoEtiqueta *>();
    ASSERT_NE(dialogo, nullptr);
    EXPECT_EQ(dialogo->imagem().size(), QSize(400, 200));
    auto *lista = dialogo->findChild<QListWidget *>(QStringLiteral("lstNaoDesenhados"));
    ASSERT_TRUE(lista->isVisible());
    QStringList itens;
    for (int i = 0; i < lista->count(); ++i)
        itens << lista->item(i)->text();
    // Stops here unless there are exactly two entries, because both are then read by index, in the
    // order of the layout.
    ASSERT_EQ(itens.size(), 2) << itens.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(itens[0].contains(QStringLiteral("^JU"))) << itens[0].toStdString();
    EXPECT_TRUE(itens[1].startsWith(QStringLiteral("Fora da etiqueta: "))) << itens[1].toStdString();
}

TEST(EditorDataLimpavel, ClearsAndStartsAgainFromToday)
{
    EditorDataLimpavel editor;
    // Collects each notified date, so that a missed or repeated notice shows up as well as a wrong
    // value.
    QList<QDate> avisadas;
    QObject::connect(&editor, &EditorDataLimpavel::dataAlterada, [&](const QDate &d) { avisadas << d; });
    const auto tecla = [&](Qt::Key key, const QString &texto = {}) {
        QKeyEvent evento(QEvent::KeyPress, key, Qt::NoModifier, texto);
        QApplication::sendEvent(&editor, &evento);
    };
    // Read once, so the expectations below agree with each other.
    const QDate hoje = QDate::currentDate();
    EXPECT_FALSE(editor.dataEscolhida().isValid()) << "starts without a date";

    editor.setDataEscolhida(QDate(2025, 1, 6));
    tecla(Qt::Key_Delete);
    EXPECT_FALSE(editor.dataEscolhida().isValid());
    // Two changes give two notices, and clearing is told as an invalid date, not left silent.
    EXPECT_EQ(avisadas, (QList<QDate>{QDate(2025, 1, 6), QDate()}));

    tecla(Qt::Key_Up);
    EXPECT_EQ(editor.dataEscolhida(), hoje) << "a step from the blank lands on today, not near the year 100";

    editor.limpa();
    // From the blank, 0 and 7 are typed into the day, while month and year come from today.
    tecla(Qt::Key_0, QStringLiteral("0"));
    tecla(Qt::Key_7, QStringLiteral("7"));
    EXPECT_EQ(editor.dataEscolhida(), QDate(hoje.year(), hoje.month(), 7)) << "typing starts at today's day";
}

// A language whose every text is the source text in «».
class Marcador : public QTranslator
{
public:
    QString translate(const char *, const char *texto, const char *, int) const override
    {
        // The context and the other arguments are ignored, so a text asked for through Qt's
        // translation is marked wherever it comes from.
        return QStringLiteral("«") + QString::fromUtf8(texto) + QStringLiteral("»");
    }
    // A translator with no file loaded counts as empty, and Qt then announces no change of
    // language; answering false makes the windows hear of it.
    bool isEmpty() const override { return false; }
};

TEST_F(JanelaProducao, CaptionsFollowTheLanguage)
{
    // Reads the widgets anew on each call, covering labels, a legend, a tool tip and grid headers,
    // which get their texts in different ways.
    const auto textos = [this] {
        return QStringList{filho<QLabel>("lblLinha")->text(),
                           filho<QLabel>("lblData")->text(),
                           filho<QLabel>("lblEstacao")->text(),
                           filho<QLabel>("pnERROR_0005")->text(),
                           filho<QToolButton>("btnatualizar")->toolTip(),
                           grade()->headerData(0, Qt::Horizontal).toString(),
                           grade()->headerData(ModeloMainTable::Mensagem, Qt::Horizontal).toString()};
    };
    const QStringList fonte{
        "Linha de Produção", "Data de Produção", "Estação de Trabalho", "Caixa já utilizada", "Atualizar registros",
        "Registro",          "Mensagem"};
    EXPECT_EQ(textos(), fonte);

    Marcador marcador;
    QCoreApplication::installTranslator(&marcador);
    // The change of language reaches the widgets through posted events, so the captions are new
    // only after these have run.
    QApplication::processEvents();
    QStringList marcados;
    for (const QString &texto : fonte)
        marcados << QStringLiteral("«") + texto + QStringLiteral("»");
    EXPECT_EQ(textos(), marcados);

    // Removed before the local object is destroyed, and its removal must bring the source texts
    // back.
    QCoreApplication::removeTranslator(&marcador);
    QApplication::processEvents();
    EXPECT_EQ(textos(), fonte);
}

TEST_F(JanelaProducao, ErrorTableButtonOpensThePreview)
{
    int paginas = 0;
    // The click below blocks in the preview's own event loop until it is closed. The timer is set
    // before it and fires inside that loop, where it counts the pages and closes the window.
    QTimer::singleShot(0, [&] {
        if (F_Preview && QApplication::activeModalWidget() == F_Preview) {
            paginas = F_Preview->ppViewer1->paginas();
            F_Preview->close();
        }
    });
    filho<QToolButton>("btnTabelaErros")->click();
    // The count stays 0 if no preview was open when the timer fired, so this also proves that it
    // appeared.
    EXPECT_GE(paginas, 2) << "the catalogue in the preview";
    EXPECT_EQ(F_Preview, nullptr) << "released when closed";
}

TEST_F(JanelaProducao, ScreenshotOfTheWindow)
{
    registraDia();
    escolheLinha(0);
    filho<QToolButton>("btnatualizar")->click();
    // The offscreen screen is smaller than a line's workstation: show the
    // window at a common plant monitor's size instead of maximised.
    janela->showNormal();
    janela->resize(1366, 768);
    // Lets the new size and layout take effect before the picture is taken.
    QApplication::processEvents();

    const QString pasta = QStringLiteral(QUORVANT_ARTIFACTS_DIR);
    ASSERT_TRUE(QDir().mkpath(pasta));
    const QString caminho = QDir(pasta).filePath(QStringLiteral("producao-automatizada.png"));
    QFile::remove(caminho);
    ASSERT_TRUE(janela->grab().save(caminho));
    EXPECT_GT(QFileInfo(caminho).size(), 0);
}

// Starting and stopping changes the close button, which must happen without hiding, moving or
// recreating the window. Each placement is put through 20 cycles, so that even a small shift per
// cycle would add up and show.
TEST_F(JanelaProducao, StartAndStopLeaveTheWindowWhereTheOperatorPutIt)
{
    TF_ProducaoAutomatizada &estado = janela->estado();
    // Set before the first start, which builds its channel from this factory.
    estado.linha().setFabricaCanal(canalDeTeste());
    Escondidas escondidas;
    janela->installEventFilter(&escondidas);
    const struct
    {
        const char *como;
        std::function<void()> poe;
        Qt::WindowStates esperado;
    } casos[] = {
        {"maximised", [&] { janela->showMaximized(); }, Qt::WindowMaximized},
        {"moved and resized",
         [&] {
             janela->showNormal();
             janela->setGeometry(120, 90, 1000, 650);
         },
         Qt::WindowNoState},
        {"full screen", [&] { janela->showFullScreen(); }, Qt::WindowFullScreen},
    };
    for (const auto &caso : casos) {
        caso.poe();
        QApplication::processEvents();
        // Kept to compare afterwards: a window made again would have another native object.
        const QWindow *nativa = janela->windowHandle();
        const QRect onde = janela->geometry();
        // Reset after the window was placed, because the placing itself may hide it; only the
        // cycles are counted.
        escondidas.vezes = 0;
        for (int ciclo = 0; ciclo < 20; ++ciclo) {
            // The same call starts a stopped line and, further down, stops the running one.
            ASSERT_TRUE(estado.btnInicioClick());
            QApplication::processEvents();
            ASSERT_EQ(estado.linha().estado(), LinhaAutomatizada::Estado::Rodando);
            EXPECT_FALSE(janela->windowFlags() & Qt::WindowCloseButtonHint);
            // The widget's flags and those of the native window are separate, so both are checked.
            EXPECT_FALSE(nativa->flags() & Qt::WindowCloseButtonHint) << "the native window is told in place";
            ASSERT_TRUE(estado.btnInicioClick());
            QApplication::processEvents();
            EXPECT_TRUE(nativa->flags() & Qt::WindowCloseButtonHint);
        }
        EXPECT_EQ(escondidas.vezes, 0) << caso.como;
        EXPECT_EQ(janela->windowHandle(), nativa) << caso.como;
        EXPECT_EQ(janela->geometry(), onde) << caso.como;
        EXPECT_EQ(janela->windowState(), caso.esperado) << caso.como;
        EXPECT_TRUE(janela->isVisible());
    }
}

TEST_F(JanelaProducao, StartLineStartsOnceTheWindowIsShownAndKeepsItMaximised)
{
    // The window from SetUp was made without the variable, so it is closed and replaced by one
    // created while the variable is set.
    janela->estado().FormClose();
    delete janela.data();
    const ScopedEnvironment linha("QUORVANT_START_LINE", "10");
    janela = new ProducaoAutomatizadaWindow;
    // The channel and the event filter are put in place before the window is shown, because
    // showing it starts the line.
    janela->estado().linha().setFabricaCanal(canalDeTeste());
    Escondidas escondidas;
    janela->installEventFilter(&escondidas);
    janela->showMaximized();
    QApplication::processEvents();
    // A second round runs what the first one queued.
    QApplication::processEvents();
    EXPECT_EQ(janela->estado().linha().estado(), LinhaAutomatizada::Estado::Rodando);
    EXPECT_EQ(janela->estado().idLinhaEscolhida(), 10);
    EXPECT_EQ(filho<QComboBox>("DBLookupComboBox1")->currentText(), janela->estado().textoLinha());
    EXPECT_EQ(escondidas.vezes, 0);
    EXPECT_TRUE(janela->isMaximized());
}

TEST_F(JanelaProducao, ChoosingAnotherLineShowsItsRowsCountersAndLabel)
{
    registraDia();
    auto *faixa = filho<FaixaContadores>("faixaContadores");
    // Refreshes the strip, then lists its labels followed by its buttons; unused buttons are
    // hidden and left out. The separator lets a check for "Caixas hoje: 1|" refuse 10 or 12.
    const auto contadores = [&] {
        faixa->atualiza();
        QStringList textos;
        for (const QLabel *l : faixa->findChildren<QLabel *>())
            textos << l->text();
        for (const QPushButton *b : faixa->findChildren<QPushButton *>())
            if (b->isVisibleTo(faixa))
                textos << b->text();
        return textos.join(QLatin1Char('|'));
    };
    auto *acao = filho<QAction>("acaoVisualizarEtiqueta");
    // A closed dialog may still be waiting for its deletion; this is carried out first, so the
    // lookup finds only a live one.
    const auto dialogo = [&] {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return janela->findChild<DialogoEtiqueta *>();
    };

    escolheLinha(linhaDoCombo(10));
    EXPECT_EQ(mensagensNaGrade(), (QStringList{mensagem0005, loteGerado})) << "no refresh asked for";
    EXPECT_TRUE(contadores().contains(QStringLiteral("Caixas hoje: 1|"))) << contadores().toStdString();
    EXPECT_TRUE(contadores().contains(QStringLiteral("ERROR_0005: 1"))) << contadores().toStdString();
    acao->trigger();
    ASSERT_NE(dialogo(), nullptr);
    EXPECT_TRUE(dialogo()->windowTitle().contains(QStringLiteral("00000001001")));
    dialogo()->close();

    escolheLinha(linhaDoCombo(20));
    EXPECT_EQ(mensagensNaGrade(), (QStringList{mensagem9999, mensagem0014}));
    const QString linha20 = contadores();
    EXPECT_TRUE(linha20.contains(QStringLiteral("Caixas hoje: 0|"))) << linha20.toStdString();
    EXPECT_TRUE(linha20.contains(QStringLiteral("ERROR_0014: 1")) && linha20.contains(QStringLiteral("ERROR_9999: 1")))
        << linha20.toStdString();
    EXPECT_FALSE(linha20.contains(QStringLiteral("ERROR_0005"))) << linha20.toStdString();
    {
        // Line 20 recorded no box: line 10's is not shown for it.
        ExcecoesCapturadas excecoes;
        acao->trigger();
        EXPECT_EQ(dialogo(), nullptr);
        EXPECT_EQ(excecoes.textos, QStringList{QStringLiteral("Nenhuma caixa registrada para visualizar a etiqueta.")});
    }

    janela->estado().setCxDateEdit1(QDate(2025, 1, 6));
    EXPECT_TRUE(mensagensNaGrade().isEmpty()) << "another date shows its rows at once";
}

TEST_F(JanelaProducao, ChipsGuidanceAndTheLastBoxFollowTheLine)
{
    TF_ProducaoAutomatizada &estado = janela->estado();
    LinhaAutomatizada &linha = estado.linha();
    // The strip keeps each chip's colour as a number in a property of its indicator; the cast
    // turns it back into the enum.
    const auto cor = [&](const char *dispositivo) {
        return AvisosOperador::Cor(filho<FaixaDispositivos>("faixaDispositivos")
                                       ->indicador(QLatin1String(dispositivo))
                                       ->property("cor")
                                       .toInt());
    };
    auto *orientacao = filho<QLabel>("lblOrientacao");
    auto *resultado = filho<QLabel>("lblUltimoResultado");
    auto *peso = filho<QLabel>("lblUltimoPeso");
    EXPECT_FALSE(orientacao->isVisible());
    EXPECT_EQ(resultado->text(), QStringLiteral("Nenhuma caixa ainda"));

    linha.setFabricaCanal(canalDeTeste(QStringLiteral("porta 5001 em uso por outro programa")));
    {
        // The start fails once inside this block, so one warning is expected and the exception is
        // caught instead of being shown.
        ExcecoesCapturadas excecoes(1);
        EXPECT_FALSE(estado.btnInicioClick());
    }
    EXPECT_EQ(cor("esteira"), AvisosOperador::Cor::Vermelho) << "a failed start does not leave the link green";
    EXPECT_TRUE(filho<FaixaDispositivos>("faixaDispositivos")
                    ->indicador(QStringLiteral("esteira"))
                    ->toolTip()
                    .contains(QStringLiteral("porta 5001 em uso")));
    EXPECT_TRUE(orientacao->isVisible());
    EXPECT_TRUE(orientacao->text().startsWith(QStringLiteral("A linha não iniciou: porta 5001 em uso por outro")))
        << orientacao->text().toStdString();

    linha.setFabricaCanal(canalDeTeste());
    ASSERT_TRUE(estado.btnInicioClick());
    EXPECT_FALSE(orientacao->isVisible()) << "a start that works clears it";
    EXPECT_EQ(cor("esteira"), AvisosOperador::Cor::Verde);
    EXPECT_EQ(cor("balanca"), AvisosOperador::Cor::Cinza);

    // The outcome itself is left at its default, which the window counts as a rejection; the
    // weight is left too, so none may be shown.
    DesfechoCaixa rejeitada;
    rejeitada.vERRO = ERROR_0001;
    rejeitada.quando = QDateTime::currentDateTime();
    // The line's signal is sent directly, in place of readings from its thread. The limit is
    // reached at 3, the number in the text below.
    for (int i = 0; i < AvisosOperador::rejeicoesSeguidas; ++i)
        Q_EMIT linha.leituraRespondida(rejeitada);
    EXPECT_TRUE(orientacao->isVisible());
    EXPECT_TRUE(orientacao->text().startsWith(QStringLiteral("3 caixas seguidas rejeitadas: ") + ERROR_0001));
    EXPECT_EQ(resultado->text(), ERROR_0001);
    EXPECT_TRUE(peso->text().isEmpty()) << "no weight was read";

    DesfechoCaixa aprovada;
    aprovada.desfecho = DesfechoLeitura::Sucesso;
    aprovada.numeroCaixa = QStringLiteral("00000001001");
    aprovada.peso = 19.96;
    aprovada.quando = QDateTime::currentDateTime();
    Q_EMIT linha.leituraRespondida(aprovada);
    EXPECT_FALSE(orientacao->isVisible());
    EXPECT_EQ(resultado->text(), QStringLiteral("Aprovada"));
    // The weight is shown with three decimals and a decimal comma: 19.96 becomes 19,960.
    EXPECT_EQ(peso->text(), QStringLiteral("19,960 kg"));
    EXPECT_GE(QFontInfo(peso->font()).pointSize(), 24) << "readable from a few metres";
    EXPECT_TRUE(filho<QLabel>("lblUltimaCaixa")->text().contains(QStringLiteral("00000001001")));

    // The chip turns red at once; the grace period applies only to the guidance text.
    linha.contadores()->setEstadoDispositivo(QStringLiteral("impressora"), false, QStringLiteral("Connection refused"));
    EXPECT_EQ(cor("impressora"), AvisosOperador::Cor::Vermelho);

    // Stops the line while the printer is still reported down, so its chip must turn from red to
    // grey along with the others.
    ASSERT_TRUE(estado.btnInicioClick());
    for (const QString &nome : ContadoresLinha::nomesDispositivos())
        EXPECT_EQ(cor(nome.toLatin1().constData()), AvisosOperador::Cor::Cinza)
            << "stopped, not down: " << nome.toStdString();
}

TEST_F(JanelaProducao, TextsFollowTheOperatorsLanguageAndNumbersTheWorkstation)
{
    // Languages are chosen by their place in these lists, counted from 1: 1 is Portuguese, 2
    // Spanish and 3 English.
    platform::LanguageDispatcher lingua(
        QStringLiteral("quorvant"),
        {QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")},
        {QStringLiteral("pt"), QStringLiteral("es"), QStringLiteral("en")});
    TF_ProducaoAutomatizada &estado = janela->estado();
    const std::shared_ptr<ContadoresLinha> contadores = estado.linha().contadores();
    // Four digits are needed to see the thousands separator: the count is 1.438 in all three
    // languages, English included, because numbers follow the workstation and not the chosen
    // language.
    for (int i = 0; i < 1438; ++i)
        contadores->registraDesfecho(DesfechoLeitura::Sucesso, QString(), -1);
    // The reason is put into the translated sentence unchanged, so COM9 appears in each of the
    // three texts.
    estado.linha().setFabricaCanal(canalDeTeste(QStringLiteral("COM9")));
    {
        ExcecoesCapturadas excecoes(1);
        EXPECT_FALSE(estado.btnInicioClick());
    }
    // Built before the language changes, to show that a dialog that already exists is translated
    // as well. It needs no real label for that.
    DialogoEtiqueta etiqueta(PreviaEtiqueta::Resultado{}, QStringLiteral("1"), janela);

    const auto textos = [&] {
        // The strip writes its texts when it is refreshed, so this is done before its first label
        // is read.
        filho<FaixaContadores>("faixaContadores")->atualiza();
        QStringList t{filho<QLineEdit>("edtprogresso")->text(),
                      filho<QPushButton>("btnInicio")->text(),
                      filho<FaixaDispositivos>("faixaDispositivos")->indicador(QStringLiteral("esteira"))->text(),
                      filho<QLabel>("lblUltimoResultado")->text(),
                      filho<QLabel>("lblOrientacao")->text(),
                      etiqueta.findChild<QPushButton *>(QStringLiteral("btnFechar"))->text()};
        t << filho<FaixaContadores>("faixaContadores")->findChildren<QLabel *>().constFirst()->text();
        return t;
    };
    // Each row is the full list in the order built above. The languages run from 3 down to 1,
    // ending with the source language, so going back to it is tested too.
    const struct
    {
        int idioma;
        QStringList esperados;
    } casos[] = {
        {3,
         {"Waiting for the process to start...", "Start", "Conveyor", "No box yet",
          "The line did not start: COM9. Fix the cause and press Start (F10).", "Close", "Boxes today: 1.438"}},
        {2,
         {"Esperando iniciar el proceso...", "Iniciar", "Cinta", "Ninguna caja todavía",
          "La línea no inició: COM9. Corrija la causa y pulse Iniciar (F10).", "Cerrar", "Cajas hoy: 1.438"}},
        {1,
         {"Aguardando iniciar o processo...", "Iniciar", "Esteira", "Nenhuma caixa ainda",
          "A linha não iniciou: COM9. Corrija a causa e pressione Iniciar (F10).", "Fechar", "Caixas hoje: 1.438"}},
    };
    for (const auto &caso : casos) {
        ASSERT_TRUE(lingua.setActiveLanguage(caso.idioma)) << caso.idioma;
        // The widgets take their new texts from posted events, which have to run before the
        // comparison.
        QApplication::processEvents();
        EXPECT_EQ(textos(), caso.esperados) << caso.idioma;
    }
}

} // namespace

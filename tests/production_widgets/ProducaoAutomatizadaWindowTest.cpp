/*
 * Drives the production window through its real widgets against a test database and checks what an
 * operator would see. Log rows are inserted straight into the log table, a line is picked in the
 * combo and the refresh button loads them, and the grid's model is then read back as text and
 * colours. A test that skips the refresh sees none of its new rows, unless it calls the state's
 * refresh handler itself. Widgets are found by object name, while dates, status text and the
 * running thread are also read or set through the window's state object. The label and
 * error-catalogue dialogs and the date editor are exercised the same way.
 */
#include "QtPrinters.h"
#include "ScopedEnvironment.h"
#include "TestDatabase.h"

#include "errors/widgets/TF_Preview.h"
#include "errors/widgets/VisualizadorRelatorio.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "production/TF_ProducaoAutomatizada.h"
#include "production/widgets/DialogoEtiqueta.h"
#include "production/widgets/EditorDataLimpavel.h"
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
#include <gtest/gtest.h>

using platform::Query;

namespace {

// The grid is searched and compared by these whole texts, so an inserted row and the expected
// value must use the same constant.
const QString mensagem0005 = QStringLiteral("ERROR_0005: Código com etiqueta de caixa gerada (Caixa já utilizada)");
const QString mensagem0014 =
    QStringLiteral("ERROR_0014: Linha de produção não está ativa ou não pertence a linha automática");
const QString mensagem9999 = QStringLiteral("ERROR_9999: Erro geral-ORA-00942: table or view does not exist");
// The only one of the four texts without an ERROR code: its row is expected to keep the grid's own
// colours.
const QString loteGerado = QStringLiteral("Gerado Lote Entrada");

// Each test gets a new database and a new window. The window is built in SetUp, after the members,
// and destroyed in TearDown, before them, so the environment variable and the database are there
// for its whole life.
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
        // The QPointer turns null if a test already destroyed the window, which avoids a second
        // delete. FormClose comes first because the state belongs to the window and is gone after
        // the delete.
        if (janela) {
            janela->estado().FormClose();
            delete janela.data();
        }
    }

    // Searches the window's whole widget tree by type and object name. A wrong name only records a
    // failure and returns null, so a caller that dereferences the result at once stops there.
    template <typename T> T *filho(const char *nome)
    {
        T *w = janela->findChild<T *>(QLatin1String(nome));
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
        // Both optional ids are bound only when non-zero, so a row without a box or lot does not
        // carry the number 0.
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
        // The ids rise with insertion, so newest first the grid reads 104, 103, 102, 101. Row 102
        // repeats the box of row 101 but has no lot, and only 101 counts as an accepted box.
        registra(101, 10, 1000000001, loteGerado, 1);
        registra(102, 10, 1000000001, mensagem0005);
        registra(103, 20, 0, mensagem0014);
        registra(104, 20, 1000000005, mensagem9999);
    }

    // Returns the line's position in the lookup query, which the tests use directly as the combo's
    // row. It moves the query's cursor and leaves it on the row found, or on the last one when it
    // returns -1.
    int linhaDoCombo(int idLinha)
    {
        Query &linhas = janela->estado().Q_Empresa;
        for (int row = 0; row < linhas.recordCount(); ++row) {
            linhas.moveTo(row);
            if (linhas.fieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).asInteger() == idLinha)
                return row;
        }
        return -1;
    }

    void escolheLinha(int row)
    {
        auto *combo = filho<QComboBox>("DBLookupComboBox1");
        combo->setCurrentIndex(row);
        // Changing the index in code does not emit activated, which Qt reserves for a choice by
        // the user, so it is emitted by hand to reach whatever listens for that choice.
        Q_EMIT combo->activated(row);
    }

    QAbstractItemModel *grade() { return filho<QTableView>("cxGrid1DBTableView1")->model(); }

    // The grid's column by its caption, -1 when missing.
    int coluna(const QString &titulo)
    {
        // Compares with the caption as currently translated, so callers pass the source-language
        // text while no translator is installed.
        for (int c = 0; c < grade()->columnCount(); ++c)
            if (grade()->headerData(c, Qt::Horizontal).toString() == titulo)
                return c;
        return -1;
    }

    // Reads only the rows the model has loaded so far; older ones appear here after the view has
    // fetched them.
    QStringList mensagensNaGrade()
    {
        QStringList mensagens;
        const int c = coluna(QStringLiteral("Mensagem"));
        for (int row = 0; row < grade()->rowCount(); ++row)
            mensagens << grade()->index(row, c).data().toString();
        return mensagens;
    }

    void teclaF10(QWidget *alvo)
    {
        // sendEvent delivers the key before it returns, so its effect can be checked on the next
        // line. A key press the target does not accept passes on to its parents, which is how F10
        // on the grid can reach the window.
        QKeyEvent tecla(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier);
        QApplication::sendEvent(alvo, &tecla);
    }

    // Declaration order matters: the station name is set before the database object is built, and
    // it is restored last because members are destroyed in reverse.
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

    // The cases run in order on one widget. "Parado" comes twice to show that red returns after
    // black, and "Parado." shows that the whole text is matched, not its beginning.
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
        // The texts are decoded as UTF-8 because of the accent in "Disponível"; Latin-1 would turn
        // that letter into two.
        janela->estado().setEdtprogresso(QString::fromUtf8(caso.texto));
        EXPECT_EQ(status->text(), QString::fromUtf8(caso.texto));
        EXPECT_EQ(status->palette().color(QPalette::Text), caso.cor) << caso.texto;
    }
}

TEST_F(JanelaProducao, ClearedDateGreysTheStartPanelAndDisarmsF10)
{
    auto *editor = filho<EditorDataLimpavel>("cxDateEdit1");
    auto *painel = filho<QFrame>("pnInicio");
    auto *botao = filho<QPushButton>("btnInicio");
    auto *grade = filho<QTableView>("cxGrid1DBTableView1");
    TF_ProducaoAutomatizada &estado = janela->estado();
    // The rest of the test depends on starting with a date, so it stops here without one.
    ASSERT_TRUE(estado.cxDateEdit1().isValid());
    EXPECT_EQ(editor->dataEscolhida(), estado.cxDateEdit1()) << "the server's date is shown";
    EXPECT_EQ(painel->palette().color(QPalette::Window).rgb(), TF_ProducaoAutomatizada::corVerde);

    QKeyEvent apaga(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(editor, &apaga);
    EXPECT_FALSE(estado.cxDateEdit1().isValid()) << "a cleared date reaches the state as no date";
    EXPECT_EQ(painel->palette().color(QPalette::Window).rgb(), TF_ProducaoAutomatizada::corCinza);
    EXPECT_FALSE(painel->isEnabled());
    EXPECT_FALSE(botao->isEnabled());
    // The disabled button does not by itself block the key, so F10 is tried too: the caption must
    // stay "Iniciar" and no thread may exist.
    teclaF10(grade);
    EXPECT_EQ(estado.btnInicioCaption(), QStringLiteral("Iniciar"));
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
    // Sent to the window itself this time, while the start went through the grid. The checks
    // follow at once, so the stop has to be complete when the key handler returns.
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
    // Greater than zero rejects both -1, line not found, and row 0, which is the "TODAS" entry.
    ASSERT_GT(linha10, 0);
    EXPECT_EQ(filho<QComboBox>("DBLookupComboBox1")->itemText(0), QStringLiteral("TODAS"));

    escolheLinha(linha10);
    filho<QToolButton>("btnatualizar")->click();
    EXPECT_EQ(mensagensNaGrade(), (QStringList{mensagem0005, loteGerado})) << "newest first, line 10 only";

    escolheLinha(0);
    filho<QToolButton>("btnatualizar")->click();
    EXPECT_EQ(mensagensNaGrade(), (QStringList{mensagem9999, mensagem0014, mensagem0005, loteGerado}));

    // The date is set through the state while the combo still stands on all lines, so the date
    // alone narrows the result.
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
    QString textos;
    // The separator keeps the end of one label from joining the start of the next into a false
    // match.
    for (const QLabel *l : faixa->findChildren<QLabel *>())
        textos += l->text() + QLatin1Char('|');
    EXPECT_TRUE(textos.contains(QStringLiteral("Caixas hoje: 1"))) << textos.toStdString();
    auto *primeiro = filho<QPushButton>("btnCodigo1");
    EXPECT_TRUE(primeiro->text().startsWith(QStringLiteral("ERROR_0014: 2"))) << primeiro->text().toStdString();

    // The first click leaves rows 105 and 103 without another refresh. The second lifts the filter
    // and brings back all five, the four of the day plus row 105.
    primeiro->click();
    EXPECT_EQ(mensagensNaGrade(), (QStringList{mensagem0014, mensagem0014}));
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
    EXPECT_EQ(titulos, (QStringList{"Registro", "Serial", "Produto", "Descrição", "Peso Bruto", "Tara", "Peso Liquido",
                                    "Qtd", "OP", "Número", "Mensagem"}));

    // The demo's box 1: 19.960 kg net in a 0.800 kg carton, 12 pieces.
    const int box = 3;
    // Columns 1 to 9 of the 11 are compared here. The first holds the time of insertion, checked
    // separately with a tolerance, and the last holds the message. The gross weight is net plus
    // carton: 19,960 + 0,800 = 20,760.
    QStringList textos;
    for (int c = 1; c < m->columnCount() - 1; ++c)
        textos << m->index(box, c).data().toString();
    EXPECT_EQ(textos, (QStringList{"1000000001", "100101", "PICANHA BOVINA RESFRIADA", "20,760", "0,800", "19,960",
                                   "12", "500", "00000001001"}));
    const QDateTime registro =
        QDateTime::fromString(m->index(box, 0).data().toString(), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    // The row was stamped by the database and is compared with this machine's clock, so either may
    // be ahead and two minutes are allowed.
    EXPECT_LE(qAbs(registro.secsTo(QDateTime::currentDateTime())), 120)
        << m->index(box, 0).data().toString().toStdString();
    for (const char *titulo : {"Peso Bruto", "Tara", "Peso Liquido"}) {
        // Tested as a bit because the role's value may also carry a vertical alignment flag.
        EXPECT_TRUE(m->index(box, coluna(QLatin1String(titulo))).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
        EXPECT_TRUE(m->headerData(coluna(QLatin1String(titulo)), Qt::Horizontal, Qt::TextAlignmentRole).toInt() &
                    Qt::AlignRight);
    }

    // A model that returns nothing for the background yields a default QColor, which equals the
    // invalid colour expected for the accepted box.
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
        ASSERT_LT(row, m->rowCount()) << caso.mensagem.toStdString();
        // The first and the message column stand for the row: the colour must not be limited to
        // the cell holding the code.
        for (int c : {0, colunaMensagem})
            EXPECT_EQ(m->index(row, c).data(Qt::BackgroundRole).value<QColor>(), caso.cor)
                << caso.mensagem.toStdString();
    }
    // The legend labels must show the same colours as the rows they explain.
    EXPECT_EQ(filho<QLabel>("pnERROR_9999")->palette().color(QPalette::Window), QColor(0xFF, 0x75, 0x75));
    EXPECT_EQ(filho<QLabel>("pnERROR_0005")->palette().color(QPalette::Window), QColor(0xFF, 0xFF, 0x80));
}

TEST_F(JanelaProducao, ScrollingToTheEndBringsOlderRowsUntilTheNextRefresh)
{
    // Twenty rows more than one page, numbered from 1. Newest first, the first page runs from
    // pagina + 20 down to 21, and 20 to 1 remain for the second.
    const int pagina = TF_ProducaoAutomatizada::paginaGrade;
    {
        platform::Transaction t(platform::Database::byName(QStringLiteral("Data_Base")));
        for (int n = 1; n <= pagina + 20; ++n)
            registra(1000 + n, n % 2 ? 10 : 20, 0, QStringLiteral("ERROR_0001: %1").arg(n));
        t.commit();
    }
    escolheLinha(0);
    filho<QToolButton>("btnatualizar")->click();
    QAbstractItemModel *m = grade();
    ASSERT_EQ(m->rowCount(), pagina);
    EXPECT_EQ(mensagensNaGrade().constLast(), QStringLiteral("ERROR_0001: 21"));

    auto *view = filho<QTableView>("cxGrid1DBTableView1");
    // Reaching the end of the scroll bar makes the Qt view ask the model for more rows, so the
    // count has grown when this call returns.
    view->scrollToBottom();
    ASSERT_EQ(m->rowCount(), pagina + 20) << "the older rows follow at the end";
    const QStringList mensagens = mensagensNaGrade();
    // Starts on the last row of the first page to cover the seam: row pagina - 1 shows 21, row
    // pagina shows 20 and the final row shows 1, with no number repeated or skipped.
    for (int row = pagina - 1; row < pagina + 20; ++row)
        EXPECT_EQ(mensagens[row], QStringLiteral("ERROR_0001: %1").arg(pagina + 20 - row)) << row;
    EXPECT_FALSE(m->canFetchMore({})) << "the day's first row is shown";

    // The same model pointer is used after the refresh, so the model must be reloaded in place and
    // not replaced.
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
    // Returns the row count, not -1, when no row carries the message.
    const auto linhaDe = [&](const QString &mensagem) {
        int row = 0;
        while (row < grade()->rowCount() && grade()->index(row, colunaMensagem).data().toString() != mensagem)
            ++row;
        return row;
    };
    EXPECT_TRUE(acao->isEnabled()) << "no row chosen: the newest box's label";
    // This row names the same box as the accepted one but has no lot, so a box number alone must
    // not enable the action.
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
    // Counts the pixels darker than mid-grey. The image has 812 x 1218 = 989016 of them, so the
    // threshold asks for about one percent, more than a few stray lines would give.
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
    const QSize livre = dialogo->findChild<QWidget *>(QStringLiteral("areaEtiqueta"))->size();
    // Both directions are checked, since a fit computed from one side alone could overflow the
    // other.
    EXPECT_LE(812 * ajustado, livre.width());
    EXPECT_LE(1218 * ajustado, livre.height());
    // Two steps in and two out must return to the fitted value almost to the last bit, so the
    // steps have to be exact opposites.
    dialogo->findChild<QAction *>(QStringLiteral("acaoAmpliar"))->trigger();
    dialogo->findChild<QAction *>(QStringLiteral("acaoAmpliar"))->trigger();
    EXPECT_GT(dialogo->zoom(), ajustado);
    EXPECT_EQ(dialogo->findChild<QLabel *>(QStringLiteral("imgEtiqueta"))->size(),
              (QSizeF(812, 1218) * dialogo->zoom()).toSize());
    dialogo->findChild<QAction *>(QStringLiteral("acaoReduzir"))->trigger();
    dialogo->findChild<QAction *>(QStringLiteral("acaoReduzir"))->trigger();
    EXPECT_DOUBLE_EQ(dialogo->zoom(), ajustado);
    // Far more steps than needed to reach the lower limit; the fit action must then restore the
    // same zoom from there.
    for (int i = 0; i < 40; ++i)
        dialogo->findChild<QAction *>(QStringLiteral("acaoReduzir"))->trigger();
    EXPECT_GT(dialogo->zoom(), 0) << "zooming out stops short of nothing";
    dialogo->findChild<QAction *>(QStringLiteral("acaoAjustar"))->trigger();
    EXPECT_DOUBLE_EQ(dialogo->zoom(), ajustado);

    const QString pasta = QStringLiteral(QUORVANT_ARTIFACTS_DIR);
    ASSERT_TRUE(QDir().mkpath(pasta));
    const QString caminho = QDir(pasta).filePath(QStringLiteral("visualizar-etiqueta.png"));
    // Removes the image of an earlier run, so the size check below can only pass on the one saved
    // now.
    QFile::remove(caminho);
    ASSERT_TRUE(dialogo->grab().save(caminho));
    EXPECT_GT(QFileInfo(caminho).size(), 0);

    // A second label replaces the first.
    view->clearSelection();
    acao->trigger();
    QApplication::processEvents();
    // Objects released with deleteLater are not destroyed by processEvents when called outside an
    // event loop. Without this line a replaced dialog could still be counted.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(janela->findChildren<DialogoEtiqueta *>().size(), 1);
}

TEST_F(JanelaProducao, LabelDialogListsWhatTheRendererDidNotDraw)
{
    Query layout;
    // The layout is changed before the dialog opens and holds one case of each kind: ^JUS is a
    // printer setting with nothing to draw, and the box at x = 390, 100 dots wide, would end at
    // 490 on a label 400 wide.
    layout.setSql(QStringLiteral(
        "update zarvo_ven.layout_exp set layout_etiqueta = "
        "'^XA^PW400^LL200^FO10,10^A0N,30,30^FD<<NUMERO_CAIXA>>^FS^FO10,60^JUS^FS^FO390,150^GB100,20,20^FS^XZ'"
        " where id_layout_exp = 1"));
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
    // Stops on any other count, because the two items are read by index below.
    ASSERT_EQ(itens.size(), 2) << itens.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(itens[0].contains(QStringLiteral("^JU"))) << itens[0].toStdString();
    EXPECT_TRUE(itens[1].startsWith(QStringLiteral("Fora da etiqueta: "))) << itens[1].toStdString();
}

// Needs neither window nor database, so it stands outside the fixture.
TEST(EditorDataLimpavel, ClearsAndStartsAgainFromToday)
{
    EditorDataLimpavel editor;
    QList<QDate> avisadas;
    QObject::connect(&editor, &EditorDataLimpavel::dataAlterada, [&](const QDate &d) { avisadas << d; });
    // The digits need their text as well as the key code, because an edit field inserts the
    // event's text.
    const auto tecla = [&](Qt::Key key, const QString &texto = {}) {
        QKeyEvent evento(QEvent::KeyPress, key, Qt::NoModifier, texto);
        QApplication::sendEvent(&editor, &evento);
    };
    const QDate hoje = QDate::currentDate();
    EXPECT_FALSE(editor.dataEscolhida().isValid()) << "starts without a date";

    editor.setDataEscolhida(QDate(2025, 1, 6));
    tecla(Qt::Key_Delete);
    EXPECT_FALSE(editor.dataEscolhida().isValid());
    // The exact list shows that setting and clearing each notify once, and that clearing is
    // announced as an invalid date.
    EXPECT_EQ(avisadas, (QList<QDate>{QDate(2025, 1, 6), QDate()}));

    tecla(Qt::Key_Up);
    EXPECT_EQ(editor.dataEscolhida(), hoje) << "a step from the blank lands on today, not near the year 100";

    editor.limpa();
    // The two digits fill the day, while month and year come from today: typed on 15 March, they
    // give 7 March of the same year.
    tecla(Qt::Key_0, QStringLiteral("0"));
    tecla(Qt::Key_7, QStringLiteral("7"));
    EXPECT_EQ(editor.dataEscolhida(), QDate(hoje.year(), hoje.month(), 7)) << "typing starts at today's day";
}

// A language whose every text is the source text in «».
class Marcador : public QTranslator
{
public:
    // Ignores the context, so any text that goes through translation is marked; one that stays
    // bare was not translated again.
    QString translate(const char *, const char *texto, const char *, int) const override
    {
        return QStringLiteral("«") + QString::fromUtf8(texto) + QStringLiteral("»");
    }
    // A QTranslator with no file loaded reports itself empty, and Qt then announces no language
    // change when it is installed.
    bool isEmpty() const override { return false; }
};

TEST_F(JanelaProducao, CaptionsFollowTheLanguage)
{
    // Reads the widgets anew on each call, in the same order as the list of source texts below.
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
    // Qt posts the language change to the top-level windows, so the captions are updated only once
    // events are processed.
    QApplication::processEvents();
    QStringList marcados;
    for (const QString &texto : fonte)
        marcados << QStringLiteral("«") + texto + QStringLiteral("»");
    EXPECT_EQ(textos(), marcados);

    QCoreApplication::removeTranslator(&marcador);
    QApplication::processEvents();
    EXPECT_EQ(textos(), fonte);
}

TEST_F(JanelaProducao, ErrorTableButtonOpensThePreview)
{
    int paginas = 0;
    // Scheduled before the click because the preview is modal and the click does not return until
    // it closes; the timer fires inside its event loop. If no preview is active, paginas stays 0
    // and the check below fails.
    QTimer::singleShot(0, [&] {
        if (F_Preview && QApplication::activeModalWidget() == F_Preview) {
            paginas = F_Preview->ppViewer1->paginas();
            F_Preview->close();
        }
    });
    filho<QToolButton>("btnTabelaErros")->click();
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
    // The size is fixed so the picture does not depend on the screen of the machine running the
    // test, and the events are processed so the layout settles before the grab.
    janela->resize(1366, 768);
    QApplication::processEvents();

    const QString pasta = QStringLiteral(QUORVANT_ARTIFACTS_DIR);
    ASSERT_TRUE(QDir().mkpath(pasta));
    const QString caminho = QDir(pasta).filePath(QStringLiteral("producao-automatizada.png"));
    QFile::remove(caminho);
    ASSERT_TRUE(janela->grab().save(caminho));
    EXPECT_GT(QFileInfo(caminho).size(), 0);
}

} // namespace

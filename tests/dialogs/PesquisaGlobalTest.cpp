/*
 * Drives the search dialogs as an operator would, against four texts chosen so that a quote or
 * wildcard taken wrongly changes the number of rows found. `Open` blocks while a dialog is shown,
 * so each test first hands `quandoModal` the steps to run meanwhile: type, search, check the grid,
 * confirm or cancel. The value `Open` returns is checked afterwards. The fixture's rows have fixed
 * keys, which the expected results rely on.
 */
#include "Artefatos.h"
#include "QtPrinters.h"
#include "TestDatabase.h"

#include "dialogs/ModeloConsulta.h"
#include "dialogs/TF_PesquisaGlobal.h"
#include "dialogs/TF_PesquisaGlobal2.h"
#include "dialogs/TF_PesquisaGlobal5.h"
#include "dialogs/TF_PesquisaGlobal5Report.h"
#include "platform/db/Query.h"
#include "platform/ui/HeadlessOperatorUi.h"
#include "platform/ui/OperatorUi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

using platform::Query;

namespace {

// Texts a search must find as typed: quotes, wildcards and SQL.
const QString comAspasEPorcento = QStringLiteral("O'Brien 50% off");
// Differs from the text above only by the missing "%", so a "%" taken as a wildcard would find
// both.
const QString semPorcento = QStringLiteral("O'Brien 50 off");
const QString comSublinhado = QStringLiteral("a_b");
// Matches "a_b" only when "_" is taken as a wildcard.
const QString comX = QStringLiteral("axb");

// Column 1 is the key and column 2 the text; the numbers passed to `Open` refer to this order.
const QString consulta = QStringLiteral("select chave, caracter from zarvo.clausula_in where chave < 100");

int linhas()
{
    Query q;
    q.setSql(QStringLiteral("select count(*) n from zarvo.clausula_in"));
    q.open();
    return int(q.fieldByName(QStringLiteral("N")).asInteger());
}

class Pesquisa : public ::testing::Test
{
protected:
    // The body runs after the members are built, so the database is ready although `test` is
    // declared last.
    Pesquisa()
    {
        int chave = 1;
        // The order fixes the keys: 1 has the "%", 2 lacks it, 3 is "a_b" and 4 is "axb".
        for (const QString &texto : {comAspasEPorcento, semPorcento, comSublinhado, comX}) {
            Query q;
            q.setSql(QStringLiteral("insert into zarvo.clausula_in (chave, caracter) values (:chave, :texto)"));
            q.paramByName(QStringLiteral("chave")).setAsInteger(chave++);
            q.paramByName(QStringLiteral("texto")).setAsString(texto);
            q.execSql();
        }
    }

    // Types texto into the dialog's search box and runs the search.
    template <typename D> static void pesquisa(D &dialogo, const QString &texto)
    {
        dialogo.EditPesquisa->setText(texto);
        // `click()` runs the connected slots before it returns, so the grid can be checked on the
        // next line.
        dialogo.B_Pesquisa->click();
    }

    static int linhasDaGrade(QTableView *grade) { return grade->model()->rowCount(); }

    TestDatabase test{true};
};

TEST_F(Pesquisa, PesquisaGlobal2FindsTextsAsTyped)
{
    struct Caso
    {
        QString texto;
        int operador;   // 1-based
        QVariant chave; // null: no row
    };
    // As a wildcard, "_" or "%" would match all four rows. Taken as typed, "_" is in row 3 only,
    // and no text ends in "%".
    const Caso casos[] = {
        {QStringLiteral("o'brien 50%"), 1, 1}, // "Contendo", the quote and "%" as typed
        {QStringLiteral("_"), 1, 3},           // "_" is no single-character wildcard
        {QStringLiteral("AXB"), 1, 4},
        {QStringLiteral("x'; delete from zarvo.clausula_in; --"), 1, QVariant()},
        {QStringLiteral("O'BRIEN 50 OFF"), 4, 2}, // "="
        {QStringLiteral("%"), 3, QVariant()},     // "Finalizado"
    };
    for (const Caso &caso : casos) {
        TF_PesquisaGlobal2 dialogo;
        // Registered before `Open`, which does not return until the dialog closes.
        quandoModal([&](QWidget *) {
            pesquisa(dialogo, caso.texto);
            EXPECT_EQ(linhasDaGrade(dialogo.cxGrid), caso.chave.isNull() ? 0 : 1) << caso.texto.toStdString();
            if (caso.texto == QLatin1String("o'brien 50%"))
                dialogo.grab().save(artefato(QStringLiteral("pesquisa-global2-%1.png")));
            dialogo.B_OK->click();
        });
        // The first number picks the column to return, here the key, and the second the column to
        // search.
        const QVariant escolhido = dialogo.Open(consulta, 1, 2, caso.operador, pgStyle::pgWordSearch);
        // OK on an empty grid gives a null value, the same as no choice.
        if (caso.chave.isNull())
            EXPECT_TRUE(escolhido.isNull()) << caso.texto.toStdString();
        else
            EXPECT_EQ(escolhido.toInt(), caso.chave.toInt()) << caso.texto.toStdString();
    }
    EXPECT_EQ(linhas(), 4) << "the typed SQL ran nowhere";
}

TEST_F(Pesquisa, PesquisaGlobal2SortsByTheClickedTitle)
{
    TF_PesquisaGlobal2 dialogo;
    quandoModal([&](QWidget *) {
        // The index counts from 0, so 1 is `caracter`. The sort is done by the statement, not in
        // the grid, which is why its text is checked.
        dialogo.ordenaPor(1);
        EXPECT_TRUE(dialogo.Q_Pesquisa.sql().endsWith(QStringLiteral("ORDER BY \"CARACTER\"")));
        dialogo.cxGrid->setCurrentIndex(dialogo.cxGrid->model()->index(0, 0));
        dialogo.B_OK->click();
    });
    // A blank sorts before "%".
    EXPECT_EQ(dialogo.Open(consulta, 2, 2, 1, pgStyle::pgWordSearch).toString(), semPorcento);
}

TEST_F(Pesquisa, PesquisaGlobal5ConfirmsASingleRowAtOnce)
{
    TF_PesquisaGlobal5 dialogo;
    bool unica = false;
    quandoModal([&](QWidget *) {
        EXPECT_EQ(dialogo.ComboOperador->currentText(), QStringLiteral("Contendo"));
        EXPECT_FALSE(dialogo.B_Pesquisa->isEnabled()) << "no text, no search";
        dialogo.EditPesquisa->setText(QStringLiteral("50%"));
        dialogo.grab().save(artefato(QStringLiteral("pesquisa-global5-%1.png")));
        dialogo.B_Pesquisa->click();
        // Read right after the search, with no click on OK: a single match must close the dialog
        // by itself.
        unica = !dialogo.isVisible();
    });
    // Operator 3 is "Contendo" in this dialog, while in `TF_PesquisaGlobal2` it is number 1. The
    // two numberings must not be exchanged.
    EXPECT_EQ(dialogo.Open(consulta, 2, 2, 3, pgStyle::pgWordSearch, QStringLiteral("chave")).toString(),
              comAspasEPorcento);
    EXPECT_TRUE(unica);
}

TEST_F(Pesquisa, PesquisaGlobal5DefaultOperatorOneIsIniciado)
{
    TF_PesquisaGlobal5 dialogo;
    quandoModal([&](QWidget *) {
        EXPECT_EQ(dialogo.ComboOperador->currentText(), QStringLiteral("Iniciado"));
        EXPECT_EQ(dialogo.ComboCampos->currentText(), QStringLiteral("CARACTER"));
        dialogo.B_Cancela->click();
    });
    EXPECT_TRUE(dialogo.Open(consulta, 1, 2, 1, pgStyle::pgWordSearch, QString()).isNull()) << "cancelled";
}

TEST_F(Pesquisa, PesquisaGlobal5ReportReturnsTheRowFound)
{
    TF_PesquisaGlobal5Report dialogo;
    dialogo.parametrosPesquisa.Sql = consulta;
    quandoModal([&](QWidget *) {
        QCoreApplication::sendPostedEvents(); // the search of the showing
        EXPECT_EQ(linhasDaGrade(dialogo.cxGrid), 4);
        dialogo.grab().save(artefato(QStringLiteral("pesquisa-global5-report-%1.png")));
        // Only row 1 holds this text, and the search alone ends the dialog; nothing here clicks
        // OK.
        pesquisa(dialogo, QStringLiteral("'BRIEN 50%"));
    });
    const auto escolhido = dialogo.Open();
    ASSERT_TRUE(escolhido.has_value());
    // Without multiple selection the result is the whole row as text, one entry for each column.
    EXPECT_EQ(*escolhido, (QStringList{QStringLiteral("1"), comAspasEPorcento}));
    EXPECT_TRUE(dialogo.parametrosPesquisa.Sql.isEmpty()) << "reset after the choice";
}

TEST_F(Pesquisa, PesquisaGlobal5ReportMultiSelectionReturnsTheMarkedRows)
{
    TF_PesquisaGlobal5Report dialogo;
    // `sel` comes first and carries the check boxes that `setData` changes below.
    dialogo.parametrosPesquisa.Sql =
        QStringLiteral("select 0 sel, chave, caracter from zarvo.clausula_in where chave in (2, 3, 4)");
    dialogo.parametrosPesquisa.utilizaMultiplasSelecao = true;
    // With `sel` at index 0, 2 is `caracter`, so each marked row gives its text.
    dialogo.parametrosPesquisa.ResultField = 2;
    quandoModal([&](QWidget *) {
        QCoreApplication::sendPostedEvents();
        auto &modelo = *static_cast<ModeloConsulta *>(dialogo.cxGrid->model());
        ASSERT_EQ(modelo.rowCount(), 3);
        dialogo.SelecionarTodos();
        // Clears the middle row, key 3, which leaves keys 2 and 4 in the result.
        modelo.setData(modelo.index(1, 0), Qt::Unchecked, Qt::CheckStateRole);
        dialogo.grab().save(artefato(QStringLiteral("pesquisa-global5-report-multipla-%1.png")));
        dialogo.B_OK->click();
    });
    const auto escolhido = dialogo.Open();
    ASSERT_TRUE(escolhido.has_value());
    EXPECT_EQ(*escolhido, (QStringList{semPorcento, comX}));
}

TEST_F(Pesquisa, PesquisaGlobal5ReportRefusesToSearchWithoutASituation)
{
    Query q;
    // The rows were inserted without a number. Setting 1 makes all four count as active under the
    // `ativo` column selected below.
    q.setSql(QStringLiteral("update zarvo.clausula_in set numero = 1"));
    q.execSql();
    TF_PesquisaGlobal5Report dialogo;
    dialogo.parametrosPesquisa.Sql = QStringLiteral("select chave, caracter, numero ativo from zarvo.clausula_in");
    // Collects the messages instead of showing them, so the refusal can be read after the dialog
    // closes.
    platform::HeadlessOperatorUi ui;
    platform::OperatorUi::install(&ui);
    quandoModal([&](QWidget *) {
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(dialogo.CheckAtivos->isChecked());
        EXPECT_EQ(linhasDaGrade(dialogo.cxGrid), 4);
        dialogo.CheckAtivos->click(); // unticks, and would search
        EXPECT_FALSE(dialogo.Pesquisa());
        dialogo.B_Cancela->click();
    });
    EXPECT_FALSE(dialogo.Open().has_value());
    // Uninstalled before the assertions, which may leave the test early; `ui` is a local and must
    // not stay installed after it is gone.
    platform::OperatorUi::install(nullptr);
    ASSERT_FALSE(ui.messages().empty());
    EXPECT_EQ(ui.messages().back().text, QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
    EXPECT_EQ(ui.messages().back().icon, platform::OperatorUi::Icon::Information);
}

TEST_F(Pesquisa, PesquisaGlobalBindsTheWordSearchAndTogglesTheSort)
{
    TF_PesquisaGlobal dialogo;
    // The caller writes the condition here, and the dialog only fills `:WordSearch`. The column is
    // in upper case, so the bound text must be too.
    dialogo.Query.setSql(QStringLiteral("select chave, caracter from zarvo.clausula_in\n"
                                        " where upper(caracter) like :WordSearch"));
    dialogo.WordSearch = true;
    dialogo.ResultField = 2;
    quandoModal([&](QWidget *) {
        EXPECT_EQ(linhasDaGrade(dialogo.cxGrid), 4);
        // Repeated clicks on one title alternate: ascending, descending, ascending again.
        for (const char *esperado : {"order by \"CARACTER\"", "order by \"CARACTER\" desc", "order by \"CARACTER\""}) {
            dialogo.ordenaPor(1);
            EXPECT_TRUE(dialogo.Query.sql().endsWith(QLatin1String(esperado))) << dialogo.Query.sql().toStdString();
        }
        // The caller's statement has no ESCAPE clause: the text is bound as
        // typed between the wildcards, and its "%" is a wildcard.
        pesquisa(dialogo, QStringLiteral(" o'brien 50% "));
        // The outer blanks are trimmed, the text is put in upper case and a "%" is added at each
        // end; the second "%" at the end is the typed one.
        EXPECT_EQ(dialogo.Query.paramByName(QStringLiteral("WordSearch")).value().toString(),
                  QStringLiteral("%O'BRIEN 50%%"));
        // The typed "%" matches an empty stretch too, so the rows with and without it are both
        // found.
        EXPECT_EQ(linhasDaGrade(dialogo.cxGrid), 2);
        pesquisa(dialogo, QStringLiteral("a!b"));
        // "!" is an ordinary character here: no row contains it, so none is found.
        EXPECT_EQ(linhasDaGrade(dialogo.cxGrid), 0);
        pesquisa(dialogo, QStringLiteral("a_b"));
        EXPECT_EQ(linhasDaGrade(dialogo.cxGrid), 2) << "axb and a_b";
        // "_" takes one character: only the row with "%" after "50".
        pesquisa(dialogo, QStringLiteral("o'brien 50_ off"));
        EXPECT_EQ(linhasDaGrade(dialogo.cxGrid), 1);
        dialogo.grab().save(artefato(QStringLiteral("pesquisa-global-%1.png")));
        dialogo.B_OK->click();
    });
    EXPECT_EQ(dialogo.Open().toString(), comAspasEPorcento);
    // The chosen row can still be read by column number after the dialog has closed; column 1 is
    // its key.
    EXPECT_EQ(dialogo.GetResults(1).toInt(), 1);
}

} // namespace

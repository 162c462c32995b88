/*
 * Drives the library as its host does: load it, pass a database handle to DBSync, open the
 * production window, call LibExit. Host builds the host's side, a database in session HOST whose
 * parameters wait as rows for DBSync to consume. The tests share global window pointers with the
 * library, and a null pointer means that the object is gone. Modal calls block, so a test queues a
 * timer beforehand that inspects and closes the window. The last test repeats the sequence through
 * the exported functions of the built plugin.
 */
#include "QtPrinters.h"
#include "TestDatabase.h"

#include "dialogs/TF_PesquisaGlobal.h"
#include "errors/widgets/TF_Erro.h"
#include "library/Globals.h"
#include "library/LibraryApplication.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/process/ExceptionHandler.h"
#include "platform/ui/HeadlessOperatorUi.h"
#include "production/widgets/ProducaoAutomatizadaWindow.h"
#include "session/TDataModule_Library.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTimer>
#include <dlfcn.h>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// The host's side: its own database in the default session, its parameters
// stored as "*BDE*" rows.
class Host
{
public:
    // Turns each "NAME=value" line into one row, with the server parameter first and the extras
    // after it. With extra "LANGUAGE=3" the second row is name "*BDE*LANGUAGE", c_value "3",
    // n_value 2. The member test is built first, because the queries here find the database by its
    // session name.
    explicit Host(const QStringList &extra = {}) : test(true, QStringLiteral("HOST"))
    {
        QStringList params{test.serverParam()};
        params << extra;
        Query q(QStringLiteral("HOST"));
        q.setSql(QStringLiteral("insert into zarvo.zarvo_session (name, c_value, n_value) values (:n, :v, :i)"));
        int i = 0;
        for (const QString &line : params) {
            q.paramByName(QStringLiteral("n"))
                .setAsString(QStringLiteral("*BDE*") + line.section(QLatin1Char('='), 0, 0));
            // Takes everything after the first '=', so a value that itself contains '=' stays
            // whole.
            q.paramByName(QStringLiteral("v")).setAsString(line.section(QLatin1Char('='), 1));
            q.paramByName(QStringLiteral("i")).setAsInteger(++i);
            q.execSql();
        }
    }
    // Cut to 32 bits because DBSync takes the handle as a 32-bit integer.
    qint32 handle() { return qint32(test.db().handle()); }
    // Shifts the clock the database reports, not the computer's, so the difference seen by the
    // library can be set to the second.
    void setServerClockAhead(int seconds)
    {
        Query q(QStringLiteral("HOST"));
        q.setSql(QStringLiteral("update ora_clock set offset_seconds = :s"));
        q.paramByName(QStringLiteral("s")).setAsInteger(seconds);
        q.execSql();
    }
    // Counts the parameter rows still waiting; zero after DBSync shows that it removed them.
    int sessionRows()
    {
        Query q(QStringLiteral("HOST"));
        q.setSql(QStringLiteral("select count(*) from zarvo.zarvo_session where name like '*BDE*%'"));
        q.open();
        return int(q.field(0).asInteger());
    }
    TestDatabase test;
};

class Library : public ::testing::Test
{
protected:
    void SetUp() override { OperatorUi::install(&ui); }
    void TearDown() override { OperatorUi::install(nullptr); }

    // Closes the window as soon as the modal loop runs.
    static void closeWindowSoon()
    {
        QTimer::singleShot(0, [] {
            if (F_ProducaoAutomatizada)
                F_ProducaoAutomatizada->close();
        });
    }

    HeadlessOperatorUi ui;
};

TEST_F(Library, LoadCreatesTheGlobalsAndLibExitEmptiesThem)
{
    {
        // The constructor alone creates the globals; no DBSync is needed for the checks below.
        LibraryApplication app;
        EXPECT_NE(F_PesquisaGlobal, nullptr);
        EXPECT_NE(F_Erro, nullptr);
        ASSERT_NE(DataModule_Library, nullptr);
        EXPECT_EQ(DataModule_Library->Database1.alias(), QStringLiteral("Data_Base"));
        EXPECT_EQ(DataModule_Library->Database1.param(QStringLiteral("DEFAULT COMPANY")), QStringLiteral("1"));

        // Each global is empty by the time its object goes: a lookup from
        // the data module's destruction sees no freed error window.
        QObject::connect(DataModule_Library, &QObject::destroyed, [] {
            // The destroyed signal comes from within the QObject destructor, so a null pointer
            // here was cleared before the deletion and not after it.
            EXPECT_EQ(F_Erro, nullptr);
            EXPECT_EQ(DataModule_Library, nullptr);
        });
        // Called while app is still in scope, so the null pointers below are the work of LibExit
        // and not of the destructor.
        app.LibExit();
        EXPECT_EQ(F_PesquisaGlobal, nullptr);
        EXPECT_EQ(F_PesquisaGlobal5Report, nullptr);
        EXPECT_EQ(F_Erro, nullptr);
        EXPECT_EQ(DataModule_Library, nullptr);
    }
}

TEST_F(Library, DBSyncTakesTheHostsParametersAndLanguage)
{
    // Language 1 is the fallback both for a missing LANGUAGE and for one that is not a number
    // ("x"); 3 is taken as given.
    for (const auto &[extra, language] :
         {std::pair{QStringList{}, 1}, std::pair{QStringList{QStringLiteral("LANGUAGE=3")}, 3},
          std::pair{QStringList{QStringLiteral("LANGUAGE=x")}, 1}}) {
        Host host(extra);
        // Declared after host, so it is destroyed first, while the host's connection it works on
        // still exists.
        LibraryApplication app;
        app.DBSync(0, host.handle(), 0);
        EXPECT_EQ(host.sessionRows(), 0) << "the parameters are consumed";
        EXPECT_EQ(DataModule_Library->siLangDispatcher_Main.activeLanguage(), language);
        // Looked up at run time through the installed translators, so the result shows whether
        // DBSync put the chosen language into effect. Only language 3 may give a text that begins
        // with "The server".
        const QString aviso = QCoreApplication::translate(
            "LibraryApplication", "Data/hora do servidor é muito diferente do computador local.");
        EXPECT_EQ(aviso.startsWith(QStringLiteral("The server")), language == 3) << aviso.toStdString();
        EXPECT_EQ(DataModule_Library->Database1.param(QStringLiteral("SERVER NAME")), host.test.uri().toString());
        EXPECT_EQ(DataModule_Library->Database1.param(QStringLiteral("NET PROTOCOL")), QString())
            << "the host's list replaces the design-time one";
        EXPECT_EQ(DataModule_Library->Database1.connection().connectionName(),
                  host.test.db().connection().connectionName())
            << "the library works on the host's connection";
    }
}

TEST_F(Library, DBSyncRefusesAHandleOfAnotherSession)
{
    TestDatabase test(false, QStringLiteral("HOST"));
    Session other(QStringLiteral("Other"));
    Database foreign(QStringLiteral("Foreign"), other);
    // The same server parameter as the HOST database, so what sets this handle apart is its
    // session.
    foreign.setParams({test.serverParam()});
    LibraryApplication app;
    EXPECT_THROW(app.DBSync(0, qint32(foreign.handle()), 0), DatabaseError);
}

TEST_F(Library, ServerClockToleranceIsAnEighthOfADayEitherWay)
{
    const QDateTime local(QDate(2026, 12, 15), QTime(12, 0));
    // Three hours in milliseconds, 24 h / 8 = 10,800,000. The limit itself is accepted, and one
    // second beyond it is refused in either direction.
    const qint64 eighth = 3 * 3600 * 1000;
    EXPECT_TRUE(LibraryApplication::relogioDoServidorAceitavel(local.addMSecs(eighth), local));
    EXPECT_TRUE(LibraryApplication::relogioDoServidorAceitavel(local.addMSecs(-eighth), local));
    EXPECT_FALSE(LibraryApplication::relogioDoServidorAceitavel(local.addMSecs(eighth + 1000), local));
    EXPECT_FALSE(LibraryApplication::relogioDoServidorAceitavel(local.addMSecs(-eighth - 1000), local));
}

TEST_F(Library, ModalWindowOnlyWithTheServerClockInTolerance)
{
    Host host;
    LibraryApplication app;
    app.DBSync(0, host.handle(), 0);
    const QString warning = QStringLiteral("Data/hora do servidor é muito diferente do computador local.");

    // 10,740 seconds, one minute inside the limit of 10,800. The minute leaves room for the time
    // that passes before the library compares the clocks.
    host.setServerClockAhead(2 * 3600 + 59 * 60);
    bool shown = false;
    // Queued before the call because Ex_F_ProducaoAutomatizada(0, 1) blocks in the modal loop; the
    // timer fires once that loop handles events. Without the close the call would not return.
    QTimer::singleShot(0, [&] {
        shown = F_ProducaoAutomatizada && F_ProducaoAutomatizada->isVisible();
        F_ProducaoAutomatizada->close();
    });
    app.Ex_F_ProducaoAutomatizada(0, 1);
    EXPECT_TRUE(shown);
    EXPECT_EQ(F_ProducaoAutomatizada, nullptr) << "freed before returning";
    EXPECT_TRUE(ui.messages().empty());

    // 10,860 seconds, one minute past the limit. No timer is queued this time, since the call must
    // return with a warning and without opening a window.
    host.setServerClockAhead(3 * 3600 + 60);
    app.Ex_F_ProducaoAutomatizada(0, 1);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, warning);
    EXPECT_EQ(ui.messages()[0].icon, OperatorUi::Icon::Warning);
    EXPECT_EQ(F_ProducaoAutomatizada, nullptr);

    // Non-modal: no check, the window stays open after the call.
    app.Ex_F_ProducaoAutomatizada(0, 0);
    ASSERT_NE(F_ProducaoAutomatizada, nullptr);
    EXPECT_TRUE(F_ProducaoAutomatizada->isVisible());
    // Still the one message from the refused modal call, although the server clock is still out of
    // tolerance.
    EXPECT_EQ(ui.messages().size(), 1u);
    F_ProducaoAutomatizada->close();
    // No event loop runs here, so the deferred deletion that follows the close has to be delivered
    // by hand before the pointer can be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(F_ProducaoAutomatizada, nullptr);
}

TEST_F(Library, ErrorWindowShowsTheServersTextAndKeepsTheRawOne)
{
    Host host;
    LibraryApplication app;
    app.DBSync(0, host.handle(), 0);
    // DBSync installed the window as the handler of errors escaping a window.
    bool mostrada = false;
    // Closing F_Erro ends its modal loop and lets guarded return; the comparison also proves that
    // the window was modal and in front.
    QTimer::singleShot(0, [&] {
        mostrada = QApplication::activeModalWidget() == F_Erro;
        F_Erro->close();
    });
    platform::ExceptionHandler::guarded(
        [] { throw platform::DatabaseError(QStringLiteral("ORA-00001: unique constraint (ZARVO.PK) violated")); });
    EXPECT_TRUE(mostrada);
    // The code "ORA-00001: " is dropped from the text the operator reads, while the technical
    // information holds both forms.
    EXPECT_EQ(F_Erro->Memo1->toPlainText(), QStringLiteral("unique constraint (ZARVO.PK) violated"));
    EXPECT_EQ(F_Erro->informacoesTecnicas(),
              QStringLiteral("****** Mensagem Exibida ******\nunique constraint (ZARVO.PK) violated\n\n"
                             "****** Mensagem Técnica ******\nORA-00001: unique constraint (ZARVO.PK) violated\n"));
}

using DBSyncFn = void (*)(int32_t, int32_t, int32_t);
using ExFn = void (*)(int32_t, uint8_t);
using LibExitFn = void (*)();

TEST_F(Library, PluginExportsRunThroughDlopen)
{
    Host host;
    // RTLD_NOW resolves the plugin's symbols at once, so an unresolved function fails here and not
    // at its first call. RTLD_LOCAL keeps its symbols out of the global lookup.
    void *plugin = dlopen(QUORVANT_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(plugin, nullptr) << dlerror();
    // dlsym returns an untyped pointer, so the compiler cannot check these casts: the function
    // types above must follow the plugin's exports by hand.
    auto dbSync = reinterpret_cast<DBSyncFn>(dlsym(plugin, "DBSync"));
    auto open = reinterpret_cast<ExFn>(dlsym(plugin, "Ex_F_ProducaoAutomatizada"));
    auto libExit = reinterpret_cast<LibExitFn>(dlsym(plugin, "LibExit"));
    ASSERT_TRUE(dbSync && open && libExit);
    // The mangled name of LibraryApplication::LibExit, the C++ method with the same name as the
    // exported function.
    EXPECT_EQ(dlsym(plugin, "_ZN18LibraryApplication6LibExitEv"), nullptr) << "nothing else is exported";

    dbSync(0, host.handle(), 0);
    EXPECT_EQ(host.sessionRows(), 0);
    // Finds the window by object name among the application's widgets, which works whether or not
    // the plugin shares the test's F_ProducaoAutomatizada variable.
    QTimer::singleShot(0, [] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("F_ProducaoAutomatizada"))
                w->close();
        }
    });
    open(0, 1);
    // Must come before dlclose: objects of the plugin need its code for their destruction. dlclose
    // returns 0 on success.
    libExit();
    EXPECT_EQ(dlclose(plugin), 0);
}

} // namespace

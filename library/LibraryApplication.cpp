/*
 * Sets up and tears down what the library shares across the process: the global object pointers,
 * the operator service and the exception handler. The constructor creates the objects, DBSync then
 * ties the data module's database to the host's connection, and Ex_F_ProducaoAutomatizada opens
 * the production window on top of that. LibExit undoes the setup, after which this object has no
 * data module left to serve the other two calls.
 */
#include "library/LibraryApplication.h"

#include "dialogs/TF_PesquisaGlobal.h"
#include "dialogs/TF_PesquisaGlobal2.h"
#include "dialogs/TF_PesquisaGlobal5.h"
#include "dialogs/TF_PesquisaGlobal5Report.h"
#include "errors/widgets/TF_Erro.h"
#include "labels/widgets/TF_MensagemPadrao.h"
#include "library/Globals.h"
#include "platform/db/SchemaInstaller.h"
#include "platform/process/ExceptionHandler.h"
#include "platform/text/DateTimeFormat.h"
#include "platform/text/StrToInt.h"
#include "platform/ui/OperatorUi.h"
#include "platform/ui/widgets/WidgetOperatorUi.h"
#include "production/widgets/ProducaoAutomatizadaWindow.h"
#include "session/CommonRoutines.h"
#include "session/TDataModule_Library.h"

#include <QApplication>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcLibrary, "quorvant.library", QtInfoMsg)

TF_PesquisaGlobal *F_PesquisaGlobal = nullptr;
TF_PesquisaGlobal2 *F_PesquisaGlobal2 = nullptr;
TF_PesquisaGlobal5 *F_PesquisaGlobal5 = nullptr;
TF_PesquisaGlobal5Report *F_PesquisaGlobal5Report = nullptr;
TF_Erro *F_Erro = nullptr;
TDataModule_Library *DataModule_Library = nullptr;
ProducaoAutomatizadaWindow *F_ProducaoAutomatizada = nullptr;

namespace {

// The global is set only once construction has succeeded, so a constructor that throws never
// leaves it pointing at a half-built object.
template <typename T> T *create(std::unique_ptr<T> &owner, T *&global)
{
    owner = std::make_unique<T>();
    global = owner.get();
    return global;
}

// Emptying the global first means that code run by the object's destructor finds null there, not
// an object being destroyed.
template <typename T> void release(std::unique_ptr<T> &owner, T *&global)
{
    global = nullptr;
    owner.reset();
}

} // namespace

LibraryApplication::LibraryApplication()
{
    // Message boxes need someone to answer them: offscreen runs keep the
    // recording operator service.
    if (QApplication::platformName() != QLatin1String("offscreen")) {
        m_operatorUi = std::make_unique<platform::WidgetOperatorUi>();
        m_operatorUi->setStandardWindow([](const platform::OperatorUi::Request &pedido) -> std::unique_ptr<QDialog> {
            return std::make_unique<TF_MensagemPadrao>(pedido.text, pedido.fontPoints, pedido.errorSound,
                                                       QApplication::activeWindow());
        });
        m_operatorUi->setNoticeUpdate([](QDialog &janela, const platform::OperatorUi::Request &pedido, int vezes) {
            if (auto *mensagem = qobject_cast<TF_MensagemPadrao *>(&janela))
                mensagem->MostraAviso(pedido.text, pedido.fontPoints, pedido.errorSound, vezes);
        });
        // The service gets a plain pointer while m_operatorUi keeps the ownership, so LibExit has
        // to uninstall it before freeing it.
        platform::OperatorUi::install(m_operatorUi.get());
    }
    create(m_pesquisaGlobal, F_PesquisaGlobal);
    create(m_pesquisaGlobal2, F_PesquisaGlobal2);
    create(m_pesquisaGlobal5, F_PesquisaGlobal5);
    create(m_pesquisaGlobal5Report, F_PesquisaGlobal5Report);
    create(m_erro, F_Erro);
    create(m_dataModule, DataModule_Library);
    platform::setShortDateFormat(QStringLiteral("dd/mm/yyyy"));
    qCInfo(lcLibrary) << "loaded";
}

LibraryApplication::~LibraryApplication()
{
    // Harmless after an explicit LibExit: the owners are already empty, so releasing them again
    // frees nothing.
    LibExit();
}

void LibraryApplication::DBSync(qint32, qint32 databaseHandle, qint32)
{
    // The handler looks F_Erro up at each call and captures nothing, so once LibExit has emptied
    // the pointer it does nothing.
    platform::ExceptionHandler::install([](const std::exception &e) {
        if (F_Erro)
            F_Erro->Translate(e);
    });
    platform::Database &db = DataModule_Library->Database1;
    // A repeated DBSync drops the previous attachment before taking the new handle.
    db.close();
    const auto handle = static_cast<platform::DatabaseHandle>(databaseHandle);
    db.attachHandle(handle);
    // The session's parameters are read through the host's connection, so the handle is attached
    // first, taken off while setParams replaces the list, then attached again. The text holds one
    // parameter per line; empty lines are dropped.
    const QString params = ObtemParametrosSessao();
    db.attachHandle(0);
    db.setParams(params.split(QLatin1Char('\n'), Qt::SkipEmptyParts));
    db.attachHandle(handle);
    // The host's connection runs no after-connect of ours: its schema is
    // checked here, before the window uses it.
    platform::SchemaInstaller::checkVersion(db);
    // A LANGUAGE parameter that is not a number selects language 1.
    DataModule_Library->siLangDispatcher_Main.setActiveLanguage(
        platform::strToIntDef(db.param(QStringLiteral("LANGUAGE")), 1));
}

bool LibraryApplication::relogioDoServidorAceitavel(const QDateTime &servidor, const QDateTime &local)
{
    constexpr qint64 tolerance = 3 * 60 * 60 * 1000; // 0.125 day
    // Positive when the server is ahead. The limit is 10 800 000 ms: server 12:00 against local
    // 09:00 passes, and one millisecond more does not.
    const qint64 difference = local.msecsTo(servidor);
    return difference <= tolerance && difference >= -tolerance;
}

void LibraryApplication::Ex_F_ProducaoAutomatizada(qint32, quint8 modal)
{
    // The QPointer turns null when the window frees itself, which the delete at the end relies on.
    QPointer<ProducaoAutomatizadaWindow> window = new ProducaoAutomatizadaWindow(); // frees itself on close
    F_ProducaoAutomatizada = window;
    connect(window, &QObject::destroyed, this, [] { F_ProducaoAutomatizada = nullptr; });
    const QDateTime servidor = DataHoraServidor();
    const QDateTime local = QDateTime::currentDateTime();
    // Without modal the window lives on after the return and the clock difference is not checked.
    if (modal == 0) {
        window->showMaximized();
        return;
    }
    if (!relogioDoServidorAceitavel(servidor, local)) {
        platform::OperatorUi::instance().tell(platform::OperatorUi::Icon::Warning, QString(),
                                              tr("Data/hora do servidor é muito diferente do computador local."));
    } else {
        QEventLoop loop;
        // The local loop holds the caller here until the window reports that it closed, while
        // events keep being handled.
        connect(window, &ProducaoAutomatizadaWindow::closed, &loop, &QEventLoop::quit);
        window->setWindowModality(Qt::ApplicationModal);
        window->showMaximized();
        loop.exec();
    }
    // Covers both ways out: a window refused for its clock was never shown and is freed here,
    // while one that already freed itself left a null pointer, which delete ignores. The destroyed
    // signal then empties F_ProducaoAutomatizada.
    delete window.data();
}

void LibraryApplication::LibExit()
{
    release(m_pesquisaGlobal, F_PesquisaGlobal);
    release(m_pesquisaGlobal2, F_PesquisaGlobal2);
    release(m_pesquisaGlobal5, F_PesquisaGlobal5);
    release(m_pesquisaGlobal5Report, F_PesquisaGlobal5Report);
    release(m_erro, F_Erro);
    release(m_dataModule, DataModule_Library);
    platform::ExceptionHandler::install({});
    if (m_operatorUi) {
        platform::OperatorUi::install(nullptr);
        m_operatorUi.reset();
    }
}

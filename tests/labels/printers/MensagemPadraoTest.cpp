/*
 * Checks the label message from MostrarMensagemPadrao to the window the operator sees. The
 * headless interface records what the service is handed; the widget interface builds real windows
 * through a factory and is tried with notices, which do not wait, and with questions, which wait
 * for OK or a stop. Calls from other threads reach the window through the main thread's event
 * loop, so the tests run processEvents where a window is expected. Each installed interface is a
 * local object and is uninstalled before it goes out of scope.
 */
#include "labels/job/MensagemPadrao.h"
#include "UnexpectedMessages.h"
#include "labels/widgets/TF_MensagemPadrao.h"
#include "platform/ui/HeadlessOperatorUi.h"
#include "platform/ui/widgets/WidgetOperatorUi.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <future>
#include <gtest/gtest.h>

using platform::OperatorUi;

namespace {

TEST(MensagemPadrao, GoesToTheOperatorServiceAsANoticeTrimmedWithItsSizeAndSound)
{
    platform::HeadlessOperatorUi ui;
    OperatorUi::install(&ui);
    // The carriage returns, line feeds and blanks around the text are cut off; the size and the
    // sound flag are passed on as given.
    MostrarMensagemPadrao(QStringLiteral("\r  Layout inativo!\r\n "), 20, true);
    MostrarMensagemPadrao(QStringLiteral("   "), 9, false);
    OperatorUi::install(nullptr);
    const auto m = ui.messages();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].style, OperatorUi::Style::Standard);
    EXPECT_EQ(m[0].caption, QStringLiteral("Mensagem"));
    EXPECT_EQ(m[0].text, QStringLiteral("Layout inativo!"));
    EXPECT_EQ(m[0].fontPoints, 20);
    EXPECT_TRUE(m[0].errorSound);
    EXPECT_EQ(m[0].buttons, int(OperatorUi::Ok));
    EXPECT_EQ(m[1].text, QString()) << "a text of blanks still shows an (empty) window";
    EXPECT_FALSE(m[1].errorSound);
}

TEST(MensagemPadrao, TheWindowShowsRedTextOfTheSizeWithOkAsDefault)
{
    // The window turns a lone carriage return into a line feed, so the text shows as two lines.
    TF_MensagemPadrao janela(QStringLiteral("Linha 1\rLinha 2"), 35, false);
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("Mensagem"));
    EXPECT_EQ(janela.lblMsg->font().pointSize(), 35);
    EXPECT_TRUE(janela.lblMsg->font().bold());
    EXPECT_EQ(janela.lblMsg->text(), QStringLiteral("Linha 1\nLinha 2"));
    EXPECT_TRUE(janela.btnOk->isDefault());
    // isHidden is asked because the window is never shown: isVisible would be false for every
    // button here, while isHidden is true only for those hidden on purpose.
    EXPECT_TRUE(janela.btnSim->isHidden());
    EXPECT_TRUE(janela.btnNao->isHidden());
    EXPECT_TRUE(janela.windowFlags() & Qt::WindowStaysOnTopHint);
}

// The operator's notice window as the plug-in sets it up.
void comJanelaDeAviso(platform::WidgetOperatorUi &ui)
{
    // The factory builds the window from the text and font size of the request; its error sound
    // flag is not passed on.
    ui.setStandardWindow([](const OperatorUi::Request &r) -> std::unique_ptr<QDialog> {
        return std::make_unique<TF_MensagemPadrao>(r.text, r.fontPoints, false);
    });
    ui.setNoticeUpdate([](QDialog &janela, const OperatorUi::Request &r, int vezes) {
        // The cast holds because the notice window comes from the factory above, which makes no
        // other type. vezes is the number of times the same text has come in, shown as a count
        // from the second time on.
        static_cast<TF_MensagemPadrao &>(janela).MostraAviso(r.text, r.fontPoints, false, vezes);
    });
}

int janelasVisiveis()
{
    int n = 0;
    // A closed window may still exist as a top-level widget, so visibility is tested too; the cast
    // gives null for windows of other types.
    for (QWidget *w : QApplication::topLevelWidgets())
        n += qobject_cast<TF_MensagemPadrao *>(w) && w->isVisible();
    return n;
}

// Label problems from the label jobs' threads while nobody presses OK: no
// caller waits, one window stays on screen, the same text again is counted
// on it, a new text replaces it; OK closes it and the next problem opens it
// again.
TEST(MensagemPadrao, NoticesNeverWaitAndShareOneWindowThatCountsRepeats)
{
    // The offscreen platform cannot raise a window; a repeat raises it.
    for (int i = 0; i < 3; ++i)
        UnexpectedMessages::ignoreMessage(QtWarningMsg, QStringLiteral("This plugin does not support raise()"));
    platform::WidgetOperatorUi ui;
    comJanelaDeAviso(ui);
    OperatorUi::install(&ui);
    const QString recusa =
        QStringLiteral("Problemas ao abrir conexão com a porta tcp://127.0.0.1:9100 da impressora !");
    auto job = std::async(std::launch::async, [&] {
        for (int i = 0; i < 3; ++i)
            MostrarMensagemPadrao(recusa, 20, true);
    });
    // The main thread runs no events while it waits here, so the three calls can return only if
    // they do not depend on the window being shown.
    ASSERT_EQ(job.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "nobody waits for OK";
    // Only now are the queued notices delivered: the first opens the window and the other two
    // raise its count to 3.
    QCoreApplication::processEvents();
    auto *janela = qobject_cast<TF_MensagemPadrao *>(ui.noticeWindow());
    ASSERT_NE(janela, nullptr);
    EXPECT_EQ(janelasVisiveis(), 1);
    EXPECT_EQ(janela->lblMsg->text(), recusa);
    EXPECT_FALSE(janela->lblVezes->isHidden());
    EXPECT_EQ(janela->lblVezes->text(), QStringLiteral("Repetida 3 vezes"));
    EXPECT_FALSE(janela->isModal());

    // Called on the main thread, the notice takes effect at once, without processEvents. The same
    // window object gets the new text and its count disappears.
    MostrarMensagemPadrao(QStringLiteral("Verifique a existência do Layout Informado(7)!"), 20, true);
    EXPECT_EQ(janelasVisiveis(), 1);
    EXPECT_EQ(ui.noticeWindow(), janela) << "one window";
    EXPECT_EQ(janela->lblMsg->text(), QStringLiteral("Verifique a existência do Layout Informado(7)!"));
    EXPECT_TRUE(janela->lblVezes->isHidden());

    janela->btnOk->click();
    EXPECT_EQ(janelasVisiveis(), 0);
    MostrarMensagemPadrao(recusa, 20, true);
    EXPECT_EQ(janelasVisiveis(), 1);
    EXPECT_EQ(janela->lblMsg->text(), recusa);
    EXPECT_TRUE(janela->lblVezes->isHidden()) << "a closed window starts counting again";
    OperatorUi::install(nullptr);
}

// A worker asks while the main thread is blocked waiting for that worker (a
// stop that waits for the reading thread): the stop must end the worker's
// wait although the main thread never gets to show the window.
TEST(MensagemPadrao, AStopEndsTheWaitWhileTheMainThreadWaitsForTheAskingThread)
{
    platform::WidgetOperatorUi ui;
    std::stop_source parada;
    OperatorUi::Request pedido;
    pedido.style = OperatorUi::Style::Standard;
    pedido.text = QStringLiteral("Problemas ao abrir conexão com a porta tcp://127.0.0.1:9100 da impressora !");
    // The task uses ui, parada and pedido by reference. They are declared before the future, whose
    // destructor waits for the task, so they outlive it even if a check leaves the test early.
    auto resposta = std::async(std::launch::async, [&] { return ui.show(pedido, parada.get_token()); });
    // Still waiting after 50 ms shows that the question really blocks the worker; without this
    // check an immediate Cancel would pass as well.
    EXPECT_EQ(resposta.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout)
        << "the worker waits for the operator";
    parada.request_stop();
    ASSERT_EQ(resposta.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(resposta.get(), int(OperatorUi::Cancel));
    // The queued request finds the stop and shows nothing.
    QCoreApplication::processEvents();
}

TEST(MensagemPadrao, AStopDismissesAWindowOnScreen)
{
    platform::WidgetOperatorUi ui;
    std::stop_source parada;
    bool mostrada = false;
    ui.setStandardWindow([&](const OperatorUi::Request &r) -> std::unique_ptr<QDialog> {
        auto janela = std::make_unique<TF_MensagemPadrao>(r.text, r.fontPoints, false);
        // Runs inside the window's own loop, while it is on screen.
        QTimer::singleShot(0, janela.get(), [&] {
            mostrada = true;
            // The stop is requested from another thread while the main thread sits in join. Stop
            // callbacks run on the requesting thread, so one that waited for the main thread would
            // hang here.
            std::thread([&] { parada.request_stop(); }).join();
        });
        return janela;
    });
    OperatorUi::Request pedido;
    pedido.style = OperatorUi::Style::Standard;
    pedido.text = QStringLiteral("Verifique a existência do Layout Informado(7)!");
    pedido.fontPoints = 20;
    // Called on the main thread, show runs the window's own loop until the stop closes it.
    // mostrada then proves that the window was up and the request was not merely refused
    // beforehand.
    EXPECT_EQ(ui.show(pedido, parada.get_token()), int(OperatorUi::Cancel));
    EXPECT_TRUE(mostrada);
}

TEST(MensagemPadrao, OkAnswersTheStandardWindow)
{
    platform::WidgetOperatorUi ui;
    ui.setStandardWindow([](const OperatorUi::Request &r) -> std::unique_ptr<QDialog> {
        auto janela = std::make_unique<TF_MensagemPadrao>(r.text, r.fontPoints, false);
        // The click is queued before the window is shown and runs once its loop starts. The window
        // is also the timer's context, so the raw pointer is not used after the window is gone.
        QTimer::singleShot(0, janela.get(), [j = janela.get()] { j->btnOk->click(); });
        return janela;
    });
    OperatorUi::Request pedido;
    pedido.style = OperatorUi::Style::Standard;
    pedido.text = QStringLiteral("Informe o Lote!");
    EXPECT_EQ(ui.show(pedido), int(OperatorUi::Ok));
}

} // namespace

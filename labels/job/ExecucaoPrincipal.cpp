/*
 * Hands a screen step to the main thread through its event queue and blocks the calling thread
 * until it has run or a stop is requested.
 */
#include "labels/job/ExecucaoPrincipal.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QThread>
#include <condition_variable>
#include <exception>
#include <mutex>

Q_LOGGING_CATEGORY(lcPrincipal, "quorvant.labels.mainthread", QtInfoMsg)

namespace ExecucaoPrincipal {

namespace {

// An exception must not leave the step: it would escape into the main event loop.
void protegido(const std::function<void()> &passo)
{
    try {
        passo();
    } catch (const std::exception &e) {
        qCWarning(lcPrincipal) << "screen step failed:" << e.what();
    }
}

// Shared by waiter and queued step, so a waiter that left on a stop leaves the step valid memory
// to signal.
struct Espera
{
    std::mutex mutex;
    std::condition_variable_any feito;
    bool pronto = false;
};

} // namespace

void executa(const std::function<void()> &passo, std::stop_token parada)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        protegido(passo);
        return;
    }
    auto espera = std::make_shared<Espera>();
    QMetaObject::invokeMethod(
        app,
        [espera, passo, parada] {
            // A stop skips a step not yet begun.
            if (!parada.stop_requested())
                protegido(passo);
            std::lock_guard lock(espera->mutex);
            espera->pronto = true;
            espera->feito.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(espera->mutex);
    espera->feito.wait(lock, parada, [&] { return espera->pronto; });
}

} // namespace ExecucaoPrincipal

/*
 * Reports the line's state to systemd; the watchdog pings come from a timer started at
 * construction, without waiting for pronto.
 */
#include "ServiceNotifier.h"

#ifdef QUORVANT_HAVE_SYSTEMD
#include <algorithm>
#include <chrono>
#include <systemd/sd-daemon.h>
#endif

ServiceNotifier::ServiceNotifier(QObject *parent) : QObject(parent)
{
#ifdef QUORVANT_HAVE_SYSTEMD
    uint64_t intervalo = 0;
    if (sd_watchdog_enabled(0, &intervalo) > 0 && intervalo > 0) {
        // The interval is in microseconds, so 30,000,000 gives 15,000 ms; the floor of 1 avoids a
        // zero-interval timer.
        m_vigia.setInterval(std::chrono::milliseconds(std::max<uint64_t>(intervalo / 2000, 1)));
        connect(&m_vigia, &QTimer::timeout, this, [this] {
            if (!m_saudavel || m_saudavel())
                sd_notify(0, "WATCHDOG=1");
        });
        m_vigia.start();
    }
#endif
}

void ServiceNotifier::pronto()
{
#ifdef QUORVANT_HAVE_SYSTEMD
    sd_notify(0, "READY=1\nSTATUS=line started");
#endif
}

void ServiceNotifier::parando()
{
#ifdef QUORVANT_HAVE_SYSTEMD
    sd_notify(0, "STOPPING=1");
#endif
}

/*
 * Runs queued tasks in order on one thread: executa appends under the mutex and signals, and roda
 * sleeps until there is a task or the end is flagged. A running task finds its worker through a
 * thread-local pointer, so mantemConexao notes aliases without a lock. Those connections are
 * closed after the last task.
 */
#include "labels/job/TrabalhadorEtiqueta.h"

#include "platform/db/Database.h"

namespace {

// The worker whose thread this is, else nullptr.
thread_local TrabalhadorEtiqueta *atual = nullptr;

} // namespace

TrabalhadorEtiqueta::TrabalhadorEtiqueta() : m_thread([this] { roda(); }) {}

TrabalhadorEtiqueta::~TrabalhadorEtiqueta()
{
    {
        std::lock_guard lock(m_mutex);
        m_fim = true;
    }
    m_sinal.notify_one();
    m_thread.join();
}

void TrabalhadorEtiqueta::executa(Tarefa tarefa)
{
    {
        std::lock_guard lock(m_mutex);
        m_fila.push_back(std::move(tarefa));
    }
    m_sinal.notify_one();
}

bool TrabalhadorEtiqueta::mantemConexao(const QString &alias)
{
    if (!atual)
        return false;
    if (!atual->m_aliases.contains(alias, Qt::CaseInsensitive))
        atual->m_aliases << alias;
    return true;
}

void TrabalhadorEtiqueta::roda()
{
    atual = this;
    for (;;) {
        Tarefa tarefa;
        {
            std::unique_lock lock(m_mutex);
            m_sinal.wait(lock, [this] { return m_fim || !m_fila.empty(); });
            // Tests the queue, not m_fim, so tasks queued before the destructor still run.
            if (m_fila.empty())
                break;
            tarefa = std::move(m_fila.front());
            m_fila.pop_front();
        }
        // Runs unlocked, so executa can queue more meanwhile.
        tarefa();
    }
    for (const QString &alias : std::as_const(m_aliases)) {
        if (platform::Database *db = platform::Database::find(alias))
            db->close();
    }
    atual = nullptr;
}

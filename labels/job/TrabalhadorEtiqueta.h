#pragma once

#include <QString>
#include <QStringList>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// A long-lived thread that runs label jobs one after another, in the order
// they were queued, and keeps the database connections they opened from one
// job to the next: a box's label then costs neither a new thread nor a new
// connection.
//
// Owned by the creator of the jobs (a line's label step); the creator still
// waits on each job's completion. The destructor runs the jobs already
// queued, then closes the thread's connections on that thread and joins it:
// once it returns, no connection of the worker is open, so the owner must be
// destroyed before the process drops the databases the jobs used.
class TrabalhadorEtiqueta
{
public:
    using Tarefa = std::function<void()>;

    // Starts the thread; throws std::system_error when it cannot start.
    TrabalhadorEtiqueta();
    ~TrabalhadorEtiqueta();
    TrabalhadorEtiqueta(const TrabalhadorEtiqueta &) = delete;
    TrabalhadorEtiqueta &operator=(const TrabalhadorEtiqueta &) = delete;

    // Queues a task. Any thread. A task must not throw.
    void executa(Tarefa tarefa);

    // Called by a task on the worker's thread: the connection of alias stays
    // open for the next job and is closed when the worker ends. False when
    // the calling thread is not a worker's (the caller closes it then).
    static bool mantemConexao(const QString &alias);

private:
    void roda();

    std::mutex m_mutex;
    std::condition_variable m_sinal;
    std::deque<Tarefa> m_fila;
    bool m_fim = false;
    QStringList m_aliases; // used only on the worker's thread
    std::thread m_thread;
};

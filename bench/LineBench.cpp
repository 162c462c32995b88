// The whole line against the database floor, on one backend: what
// scripts/bench runs twice (SQLite, PostgreSQL) and gathers in one table.
//
//   build-release/bin/line_bench --database URI --bin DIR [--boxes N] [--latency-boxes N]
//                                [--idle-seconds S] [--lines N] [--scale-boxes N] [--grid-rows A,B]
//
// The database (a SQLite file or a PostgreSQL database, replaced) gets the
// demo plant with its separation lots and samples on line 10's order (the
// demo's export destination: 500 kg lots, first, last and one random box
// pulled), fresh pre-labels for every box and, for the scale figure, more
// conveyor lines copied from the demo's line 10 that pack its order item too
// (the order is on the pre-label). The lines run as
// quorvant-line processes (DIR/quorvant-line); this program is their
// Torfresma peer on the loopback (the next reading goes on the answer) and
// their network label printer. Prints one markdown table row per figure.
#include "ReplayCaixa.h"
#include "SinkLoopback.h"
#include "Tempos.h"

#include "platform/db/ConnectionUri.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/SchemaInstaller.h"
#include "platform/db/Transaction.h"
#include "production/TF_ProducaoAutomatizada.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QTime>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace platform;

namespace {

const qint64 PRIMEIRA = 1100000000;      // first pre-label of the first line
const qint64 POR_LINHA = 10000000;       // pre-label numbers per line
const qint64 PRIMEIRA_PISO = 1900000000; // pre-labels of the floor's replay
const int LINHA_DEMO = 10;
const int PRIMEIRA_COPIA = 101; // the scale figure's lines: 101, 102, ...
const int CAIXAS_P7 = 1000;     // boxes timed at each end of the latency growth

// The defaults match those of the command line. main writes over each field and checks the ranges
// before roda sees them; code that fills this in elsewhere has to keep the same limits.
struct Opcoes
{
    QString database;
    QString bin;
    int boxes = 100000;
    int latencyBoxes = 2000;
    int idleSeconds = 30;
    int lines = 8;
    int scaleBoxes = 1000;
    QList<int> gridRows{1000, 100000};
};

QString backendName(const ConnectionUri &uri)
{
    return uri.backend() == Dialect::Backend::Sqlite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL");
}

void exec(const QString &sql)
{
    Query q;
    q.setSql(sql);
    q.execSql();
}

// Resident kilobytes of a process, 0 when it is gone.
qint64 rssKb(qint64 pid)
{
    // The line looks like "VmRSS:   51200 kB": the six characters of the key are cut, the blanks
    // trimmed and the first word kept, giving 51200. The file is read whole because a /proc file
    // reports size 0, which makes end-of-file tests on it unreliable.
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith("VmRSS:"))
            return l.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}
// CPU seconds (user and system) of a process so far, 0 when it is gone.
double cpuSegundos(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // The command name stands in parentheses and may itself hold blanks or parentheses, so the
    // split starts after the last ')' and its blank. The list then begins at the third field of
    // stat, which puts user time at index 11 and system time at 12. Both are clock ticks: with 100
    // ticks a second, 200 + 50 ticks are 2.5 s.
    const QByteArray s = f.readAll();
    const QList<QByteArray> campos = s.mid(s.lastIndexOf(')') + 2).split(' ');
    return double(campos.value(11).toLongLong() + campos.value(12).toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

// The server processes of the other connections to this database
// (PostgreSQL on this machine): the lines' backends.
QList<qint64> backends()
{
    // The caller's own connection is left out by its pid, and the server's background workers by
    // backend_type. What counts is who is connected at the moment of the call, so the lines must
    // have connected already. The pids are only useful here because cpuSegundos looks them up in
    // this machine's /proc.
    Query q;
    q.setSql(QStringLiteral("select pid from pg_stat_activity where datname = current_database() "
                            "and pid <> pg_backend_pid() and backend_type = 'client backend'"));
    q.open();
    QList<qint64> pids;
    for (; !q.eof(); q.next())
        pids << q.field(0).asInteger();
    return pids;
}

// Adds up the processes' CPU time. An empty list gives 0, which is what a SQLite run passes. A
// process that ended between two calls drops to 0 in the second, so a difference over it would
// come out too low.
double cpuSegundos(const QList<qint64> &pids)
{
    double s = 0;
    for (qint64 pid : pids)
        s += cpuSegundos(pid);
    return s;
}

// Samples every 10 ms, on its own connection, how many of the lines'
// backends wait for a lock (pg_locks not granted) until stopped.
class AmostraBloqueios
{
public:
    explicit AmostraBloqueios(const ConnectionUri &uri)
    {
        // The thread starts in the constructor's body, after the counters and the stop flag have
        // their initial values. It opens a Database under its own name inside the thread, because
        // a Qt SQL connection may only be used from the thread that created it.
        m_t = std::thread([this, uri] {
            Database db(QStringLiteral("amostra-bloqueios"));
            db.setParams({QStringLiteral("SERVER NAME=") + uri.toString()});
            Query q(QStringLiteral("amostra-bloqueios"));
            q.setSql(QStringLiteral("select count(distinct pid) n from pg_locks where not granted"));
            while (!m_fim) {
                // The query is opened anew each round so that it sees the locks of that moment.
                // m_esperando adds up the backends found waiting and m_amostras the rounds, and
                // only their quotient is used, so a round that takes longer than 10 ms does not
                // skew the figure by itself.
                q.open();
                m_esperando += q.field(0).asInteger();
                q.close();
                ++m_amostras;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    ~AmostraBloqueios() { para(); }
    void para()
    {
        // May be called twice: after the first join the thread is no longer joinable, so the
        // destructor's call does nothing. The destructor's call matters when an exception skips
        // the explicit one, since destroying a running std::thread ends the program.
        m_fim = true;
        if (m_t.joinable())
            m_t.join();
    }
    // Milliseconds that backends spent waiting for a lock over segundos.
    double esperaMs(double segundos) const
    {
        // The average number of waiting backends times the length of the run. With 500 waiters
        // summed over 1,000 samples the average is 0.5, which over 10 s makes 5,000 ms. No samples
        // give 0 instead of a division by zero. Call para() first, so that both counters are
        // final.
        return m_amostras ? double(m_esperando) / double(m_amostras) * segundos * 1000.0 : 0;
    }

private:
    std::atomic<bool> m_fim = false;
    std::atomic<qint64> m_esperando = 0;
    std::atomic<qint64> m_amostras = 0;
    std::thread m_t;
};

// Prints one row of the table and flushes it, so the figures measured so far are out even if a
// later step throws. Standard output carries only table rows; progress goes to standard error.
void relata(const QString &figura, const QString &backend, const QString &medido, const QString &meta, bool ok)
{
    std::printf("| %s | %s | %s | %s | %s |\n", qPrintable(figura), qPrintable(backend), qPrintable(medido),
                qPrintable(meta), ok ? "met" : "**missed**");
    std::fflush(stdout);
}

quint16 portaLivre()
{
    // Port 0 lets the system pick a free port. The server closes on return, which it must, because
    // the line process is the one that will listen there.
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

// Copies the rows of table where column = from as rows where it is to, with
// the changes of muda (column name upper case -> value).
void copia(const QString &tabela, const QString &coluna, const QVariant &de, const QVariantMap &muda)
{
    // Reads the source rows and inserts each one again with its columns in the order the table
    // gives them, so new columns are copied without a change here. muda should change coluna
    // itself, or the copy would be found under the old value too. Its values go into every copied
    // row, so a changed key suits a source with one row.
    Query q;
    q.setSql(QStringLiteral("select * from %1 where %2 = :de").arg(tabela, coluna));
    q.paramByName(QStringLiteral("de")).setValue(de);
    q.open();
    for (; !q.eof(); q.next()) {
        QStringList nomes, valores;
        QVariantMap linha;
        for (int i = 0; i < q.fieldCount(); ++i) {
            // Names are raised to upper case before the lookup in muda; a key written there in
            // lower case would be ignored and the old value copied.
            const QString nome = q.field(i).fieldName().toUpper();
            nomes << nome;
            valores << QLatin1Char(':') + QStringLiteral("v%1").arg(i);
            linha.insert(nome, muda.contains(nome) ? muda.value(nome) : q.field(i).value());
        }
        Query ins;
        ins.setSql(QStringLiteral("insert into %1 (%2) values (%3)")
                       .arg(tabela, nomes.join(QLatin1Char(',')), valores.join(QLatin1Char(','))));
        for (int i = 0; i < nomes.size(); ++i)
            ins.paramByName(QStringLiteral("v%1").arg(i)).setValue(linha.value(nomes[i]));
        ins.execSql();
    }
}

void preEtiquetas(int linha, qint64 primeira, int n)
{
    // One transaction for all n rows: a commit for each would make setting up 100,000 boxes far
    // slower.
    Transaction t(Database::byName(QStringLiteral("Data_Base")));
    Query q;
    // The order is read from the pre-label only on a line that asks for it
    // (the scale figure's lines).
    q.setSql(QStringLiteral("insert into zarvo_pcp.pre_etiqueta (id_pre_etiqueta, id_linha_producao, "
                            "sequencial_produto, id_tabela_pcp, amostra) values (:id, :linha, 1001, 500, 'N')"));
    // Bound once and kept from one execution to the next; only the id changes in the loop.
    q.paramByName(QStringLiteral("linha")).setAsInteger(linha);
    for (int i = 0; i < n; ++i) {
        q.paramByName(QStringLiteral("id")).setAsInteger(primeira + i);
        q.execSql();
    }
    t.commit();
}

// The demo plant, with the demo line printing to printer, fresh pre-labels
// for its boxes and the floor's, and lines more lines like it.
std::unique_ptr<Database> planta(const ConnectionUri &uri, const Opcoes &o, const QString &printer,
                                 QList<quint16> &portas)
{
    SchemaInstaller::Options options;
    options.demo = true;
    options.force = true;
    SchemaInstaller::install(uri, options);
    auto db = std::make_unique<Database>(QStringLiteral("Data_Base"));
    db->setParams({QStringLiteral("SERVER NAME=") + uri.toString()});
    exec(QStringLiteral("update zarvo_pcp.parametros set hora_inicio_dia = null"));
    exec(QStringLiteral("update zarvo_pcp.item_tabela_pcp set quantidade_produzir = 1000000000"));
    // The demo's lot and sample rules (its export destination) on line 10's
    // order, as a plant packing for that market runs.
    exec(QStringLiteral("update zarvo_pcp.tabela_pcp set id_destino_abate = 2 where id_tabela_pcp = 500"));
    {
        Query q;
        q.setSql(QStringLiteral("update zarvo_pcp.parametro_balanca set porta_impressora_1 = :p "
                                "where estacao = 'DEMO-ESTEIRA'"));
        q.paramByName(QStringLiteral("p")).setAsString(printer);
        q.execSql();
    }
    portas.clear();
    for (int k = 0; k < std::max(1, o.lines); ++k) {
        const int id = k == 0 ? LINHA_DEMO : PRIMEIRA_COPIA + k - 1;
        const quint16 porta = portaLivre();
        portas << porta;
        if (k > 0) {
            copia(QStringLiteral("zarvo_pcp.linha_producao"), QStringLiteral("id_linha_producao"), LINHA_DEMO,
                  {{QStringLiteral("ID_LINHA_PRODUCAO"), id}});
            copia(QStringLiteral("zarvo_pcp.usuario_linha_producao"), QStringLiteral("id_linha_producao"), LINHA_DEMO,
                  {{QStringLiteral("ID_LINHA_PRODUCAO"), id}});
            copia(QStringLiteral("zarvo_pcp.linha_producao_processo"), QStringLiteral("id_linha_producao"), LINHA_DEMO,
                  {{QStringLiteral("ID_LINHA_PRODUCAO"), id}, {QStringLiteral("ID_LINHA_PRODUCAO_PROCESSO"), 100 + k}});
        }
        Query q;
        q.setSql(QStringLiteral("update zarvo_pcp.linha_producao set port_automatizacao = :p "
                                "where id_linha_producao = :l"));
        q.paramByName(QStringLiteral("p")).setAsInteger(porta);
        q.paramByName(QStringLiteral("l")).setAsInteger(id);
        q.execSql();
        preEtiquetas(id, PRIMEIRA + k * POR_LINHA,
                     (k == 0 ? o.boxes + CAIXAS_P7 + o.scaleBoxes : 0) + o.scaleBoxes + 100);
    }
    preEtiquetas(LINHA_DEMO, PRIMEIRA_PISO, 2 * o.latencyBoxes + 100);
    return db;
}

// One quorvant-line process on a line.
class Linha
{
public:
    Linha(const Opcoes &o, const QString &uri, int id, quint16 porta, const QString &log) : m_porta(porta)
    {
        // The station is given both as ClientName in the environment and as --station below. It
        // must be the one whose printer planta has redirected.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ClientName"), QStringLiteral("DEMO-ESTEIRA"));
        m_p.setProcessEnvironment(env);
        // Standard output starts the log afresh; standard error is appended to the same file so
        // that it does not truncate it.
        m_p.setStandardOutputFile(log);
        m_p.setStandardErrorFile(log, QIODevice::Append);
        m_p.start(o.bin + QStringLiteral("/quorvant-line"),
                  {QStringLiteral("--database"), uri, QStringLiteral("--line"), QString::number(id),
                   QStringLiteral("--station"), QStringLiteral("DEMO-ESTEIRA")});
        // This shows only that the process was launched. It may still be connecting to the
        // database; the peer's constructor waits until it listens.
        if (!m_p.waitForStarted())
            throw std::runtime_error("quorvant-line does not start");
    }
    ~Linha()
    {
        if (m_p.state() != QProcess::NotRunning) {
            m_p.terminate();
            if (!m_p.waitForFinished(20000))
                m_p.kill();
            m_p.waitForFinished();
        }
    }
    qint64 pid() const { return m_p.processId(); }
    quint16 porta() const { return m_porta; }

    // CPU seconds (user and system) and resident kilobytes so far.
    double cpu() const { return cpuSegundos(pid()); }
    // The leading :: reaches the free function; the bare name would mean this member.
    qint64 rssKb() const { return ::rssKb(pid()); }

private:
    QProcess m_p;
    quint16 m_porta;
};

// The Torfresma peer of one line: sends a box's reading and waits for the
// answer, on a plain socket (usable from any thread).
class Par
{
public:
    explicit Par(quint16 porta)
    {
        // Tries for a minute, with a pause of 100 ms, since a line needs time to start. Each try
        // uses a new socket because POSIX leaves the state of one whose connect failed
        // unspecified. A constructed peer is thus also proof that the line listens.
        QElapsedTimer tentando;
        tentando.start();
        for (;;) {
            m_s = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons(porta);
            if (::connect(m_s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0)
                break;
            ::close(m_s);
            if (tentando.elapsed() > 60000)
                throw std::runtime_error("the line does not listen");
            QThread::msleep(100);
        }
        // Without this the kernel may hold a small reading back to join it with later data, and
        // that delay would be counted as the line's.
        int um = 1;
        ::setsockopt(m_s, IPPROTO_TCP, TCP_NODELAY, &um, sizeof um);
    }
    ~Par() { ::close(m_s); }

    // Milliseconds from the reading to its answer; throws unless the answer
    // is the success answer or the box was pulled as a sample (ERROR_0020,
    // counted in amostras).
    double caixa(qint64 preEtiqueta)
    {
        const QByteArray leitura =
            "000100101" + QByteArray::number(preEtiqueta).rightJustified(10, '0') + "R1002%20760g\r\n";
        QElapsedTimer t;
        t.start();
        if (::send(m_s, leitura.constData(), size_t(leitura.size()), MSG_NOSIGNAL) != leitura.size())
            throw std::runtime_error("the line closed the connection");
        char resposta[512];
        const ssize_t n = ::recv(m_s, resposta, sizeof resposta, 0);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        if (n <= 0)
            throw std::runtime_error("the line closed the connection");
        const std::string_view texto(resposta, size_t(n));
        if (texto.starts_with("400") && texto.find("ERROR_0020") != std::string_view::npos)
            ++amostras;
        else if (n < 3 || texto.substr(0, 3) != "200")
            throw std::runtime_error("answer: " + std::string(texto));
        return ms;
    }

    int amostras = 0;

private:
    int m_s = -1;
};

// The floor's own separation lot (product 1001, today, never full), drawn
// from the lots' sequence; removed with its pre-labels' places afterwards so
// that the line's boxes go on in the line's lots.
double lotePiso()
{
    Query id;
    id.setSql(QStringLiteral("select zarvo_pcp.sq_lote_separacao.nextval id from dual"));
    id.open();
    const double lote = id.field(0).asFloat();
    id.close();
    Query q;
    q.setSql(QStringLiteral("insert into zarvo_pcp.lote_separacao (id_lote_separacao, codigo_empresa, data_lote, "
                            "sequencial_produto, sequencia_lote, peso_limite_lote, peso_produzido, total_amostras, "
                            "situacao) values (:id, 1, trunc(sysdate), 1001, 0, 100000000, 0, 3, 'A')"));
    q.paramByName(QStringLiteral("id")).setAsFloat(lote);
    q.execSql();
    return lote;
}

void removeLotePiso(double lote)
{
    exec(QStringLiteral("update zarvo_pcp.pre_etiqueta set id_lote_separacao = null where id_pre_etiqueta >= %1")
             .arg(PRIMEIRA_PISO));
    exec(QStringLiteral("delete from zarvo_pcp.lote_separacao where id_lote_separacao = %1").arg(qint64(lote)));
}

// The database's own time for a box, without the line program: one latency per box and the boxes
// per second of the whole run. P1 is held against the first and P2 against the second.
struct Piso
{
    std::vector<double> ms;
    double porSegundo = 0;
};

Piso pisoSqlite(int n, double lote)
{
    ReplayCaixa replay(true, lote);
    Piso p;
    QElapsedTimer total;
    total.start();
    for (int i = 0; i < n; ++i) {
        QElapsedTimer t;
        t.start();
        replay.grava(PRIMEIRA_PISO + i, 20000000 + i);
        p.ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    p.porSegundo = n / (double(total.nsecsElapsed()) / 1e9);
    return p;
}

// pgbench on the box's script; modo is its protocol (prepared: the
// statements are parsed and planned once per connection; simple: each time,
// as the program's statements with their values written in are).
Piso pisoPostgres(const ConnectionUri &uri, int n, const QString &pasta, const QString &modo, double lote)
{
    exec(QStringLiteral("create sequence if not exists public.qv_bench_ids start with 20000000"));
    ReplayCaixa replay(true, lote);
    const QString script = pasta + QStringLiteral("/caixa.sql");
    QFile f(script);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the pgbench script");
    f.write(replay.scriptPgbench(QStringLiteral("public.qv_bench_ids"), PRIMEIRA_PISO - 20000000).toUtf8());
    f.close();
    QProcess pgbench;
    pgbench.setWorkingDirectory(pasta);
    pgbench.start(QStringLiteral("pgbench"),
                  {QStringLiteral("-n"), QStringLiteral("-M"), modo, QStringLiteral("-c"), QStringLiteral("1"),
                   QStringLiteral("-t"), QString::number(n), QStringLiteral("-l"),
                   QStringLiteral("--log-prefix=") + pasta + QStringLiteral("/pgbench-") + modo, QStringLiteral("-f"),
                   script, uri.toString()});
    pgbench.waitForFinished(-1);
    const QString saida = QString::fromLocal8Bit(pgbench.readAllStandardOutput());
    if (pgbench.exitCode() != 0)
        throw std::runtime_error("pgbench: " + QString::fromLocal8Bit(pgbench.readAllStandardError()).toStdString() +
                                 saida.toStdString());
    Piso p;
    const auto tps = QRegularExpression(QStringLiteral("tps = ([0-9.]+)")).match(saida);
    p.porSegundo = tps.captured(1).toDouble();
    for (const QString &nome : QDir(pasta).entryList({QStringLiteral("pgbench-") + modo + QStringLiteral(".*")})) {
        QFile log(pasta + QLatin1Char('/') + nome);
        log.open(QIODevice::ReadOnly);
        for (const QByteArray &l : log.readAll().split('\n')) {
            const QList<QByteArray> c = l.split(' ');
            if (c.size() > 2)
                p.ms.push_back(c[2].toDouble() / 1000.0);
        }
    }
    return p;
}

// The refresh the reading thread asks for after a box, with rows log rows of
// the day, in milliseconds (median of 50); memoriaKb is what the window's
// rows took.
double refrescoDaGrade(int rows, int &feitas, int &proximoId, qint64 &memoriaKb)
{
    {
        // feitas and proximoId live in the caller, so the log grows from call to call and ids do
        // not repeat. After 1,000 rows and the 50 timed ones feitas is 1,050, and a call for
        // 100,000 adds only the missing 98,950.
        Transaction t(Database::byName(QStringLiteral("Data_Base")));
        Query q;
        q.setSql(QStringLiteral("insert into zarvo_pcp.producao_automatica (id_producao_automatica, "
                                "id_linha_producao, id_pre_etiqueta, id_lote_entrada, data_criacao, mensagem_erro) "
                                "values (:id, 10, 1000000001, 1, trunc(sysdate) + :dia, 'Gerado Lote Entrada')"));
        const double agora = QTime::currentTime().msecsSinceStartOfDay() / 86400000.0;
        for (; feitas < rows; ++feitas) {
            q.paramByName(QStringLiteral("id")).setAsInteger(++proximoId);
            // The factor 0.9 leaves the last tenth of the day so far free, so the rows timed
            // below, logged at the current time, are the newest. At noon agora is 0.5 and the
            // filled rows end before 10:48.
            q.paramByName(QStringLiteral("dia")).setAsFloat(agora * 0.9 * feitas / rows);
            q.execSql();
        }
        t.commit();
    }
    // Read after the fill, so that the memory the inserts took is not put down to the window.
    const qint64 antes = rssKb(QCoreApplication::applicationPid());
    TF_ProducaoAutomatizada janela;
    janela.FormShow();
    janela.escolheLinha(0);
    janela.btnatualizarClick();
    memoriaKb = rssKb(QCoreApplication::applicationPid()) - antes;
    Query q;
    q.setSql(QStringLiteral("insert into zarvo_pcp.producao_automatica (id_producao_automatica, id_linha_producao, "
                            "data_criacao, mensagem_erro) values (:id, 10, sysdate, 'Gerado Lote Entrada')"));
    std::vector<double> ms;
    // The new row is logged before the clock starts, so only the refresh is timed. It counts in
    // feitas because the next call has to know how many rows there are.
    for (int i = 0; i < 50; ++i) {
        q.paramByName(QStringLiteral("id")).setAsInteger(++proximoId);
        q.execSql();
        ++feitas;
        QElapsedTimer t;
        t.start();
        janela.atualizaGrade();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return percentil(ms, 0.5);
}

// The backend a run measures, its name in the table and the folder of the
// lines' logs and the floor's script.
struct Banca
{
    const Opcoes &o;
    ConnectionUri uri;
    QString nome;
    bool pg = false;
    const QTemporaryDir &pasta;
};

// P3: a started line that gets no reading.
void medeOcioso(const Banca &b, Linha &linha)
{
    const Opcoes &o = b.o;
    const QString &nome = b.nome;
    QThread::sleep(2);
    const double antes = linha.cpu();
    QElapsedTimer t;
    t.start();
    QThread::sleep(ulong(o.idleSeconds));
    const double share = (linha.cpu() - antes) / (double(t.nsecsElapsed()) / 1e9) * 100.0;
    relata(QStringLiteral("P3 idle"), nome,
           QStringLiteral("%1 % of a core over %2 s").arg(share, 0, 'f', 2).arg(o.idleSeconds),
           QStringLiteral("< 0.5 %"), share < 0.5);
}

struct Cpu
{
    double linha = 0, servidor = 0;
};

// What one peer's run through the day measured.
struct Dia
{
    std::vector<double> ms; // the latency boxes
    double taxa = 0;        // their boxes per second
    Piso piso, simples;     // the floor when they were done (simple: pgbench -M simple)
    int aquecidas = 0;      // boxes after which memory should stay flat
    qint64 rssInicio = 0, rssFim = 0;
    std::vector<double> msEm1000, msFim; // boxes 1,000 on and the run's last ones
    Cpu cpu1000, cpuFim;                 // the CPU over those boxes
    int amostras = 0;                    // readings pulled as samples
};

// The floor on the same tables as they are now: some statements (the item's
// boxes so far) grow with the day.
void medePiso(const Banca &b, Dia &dia)
{
    const Opcoes &o = b.o;
    const QString &nome = b.nome;
    const bool pg = b.pg;
    const ConnectionUri &uri = b.uri;
    const QTemporaryDir &pasta = b.pasta;
    std::fprintf(stderr, "line_bench %s: the floor\n", qPrintable(nome));
    const double lote = lotePiso();
    dia.piso = pg ? pisoPostgres(uri, o.latencyBoxes, pasta.path(), QStringLiteral("prepared"), lote)
                  : pisoSqlite(o.latencyBoxes, lote);
    if (pg)
        dia.simples = pisoPostgres(uri, o.latencyBoxes, pasta.path(), QStringLiteral("simple"), lote);
    removeLotePiso(lote);
    // The replay's log rows are not the line's day: their ids run
    // past the line's, and the window's refresh after each box
    // reads every row past the newest it shows of its line.
    exec(QStringLiteral("delete from zarvo_pcp.producao_automatica where id_pre_etiqueta >= %1").arg(PRIMEIRA_PISO));
}

// P1, P2, P5, P7: par driving the line as fast as it answers.
Dia medeDia(const Banca &b, Linha &linha, Par &par)
{
    const Opcoes &o = b.o;
    const QString &nome = b.nome;
    const bool pg = b.pg;
    Dia dia;
    // The caches' warm-up: memory grows until then.
    dia.aquecidas = std::min(10000, o.boxes / 2);
    // P7: boxes 1,000 to 2,000 of the day against the run's last 1,000,
    // each with the CPU the line and its server backends took.
    std::vector<double> recentes;
    const auto cpuAgora = [&] { return Cpu{linha.cpu(), pg ? cpuSegundos(backends()) : 0.0}; };
    const int inicioFim = o.boxes - CAIXAS_P7;
    QElapsedTimer total;
    const int aquece = 100;
    for (int i = 0; i < o.boxes; ++i) {
        if (i == aquece)
            total.start();
        // The CPU windows: their start here, their end after the box.
        if (i == 1000)
            dia.cpu1000 = cpuAgora();
        if (i == inicioFim)
            dia.cpuFim = cpuAgora();
        const double m = par.caixa(PRIMEIRA + i);
        if (i + 1 == 1000 + CAIXAS_P7) {
            const Cpu c = cpuAgora();
            dia.cpu1000 = {c.linha - dia.cpu1000.linha, c.servidor - dia.cpu1000.servidor};
        }
        if (i >= aquece && i < aquece + o.latencyBoxes)
            dia.ms.push_back(m);
        if (i + 1 == aquece + o.latencyBoxes) {
            dia.taxa = o.latencyBoxes / (double(total.nsecsElapsed()) / 1e9);
            medePiso(b, dia);
        }
        if (i >= 1000 && i < 1000 + CAIXAS_P7)
            dia.msEm1000.push_back(m);
        if (i >= inicioFim)
            dia.msFim.push_back(m);
        if (i + 1 == dia.aquecidas)
            dia.rssInicio = linha.rssKb();
        // The progress says how a box's latency moves over the day.
        recentes.push_back(m);
        if ((i + 1) % 10000 == 0) {
            std::fprintf(stderr, "line_bench %s: %d boxes, %d samples (the last 1,000: p50 %.2f ms, p99 %.2f ms)\n",
                         qPrintable(nome), i + 1, par.amostras,
                         percentil(std::vector<double>(recentes.end() - 1000, recentes.end()), 0.5),
                         percentil(std::vector<double>(recentes.end() - 1000, recentes.end()), 0.99));
            recentes.clear();
        }
    }
    {
        const Cpu c = cpuAgora();
        dia.cpuFim = {c.linha - dia.cpuFim.linha, c.servidor - dia.cpuFim.servidor};
    }
    dia.rssFim = linha.rssKb();
    dia.amostras = par.amostras;
    return dia;
}

// P1 latency, P2 throughput and P5 memory of a day.
void relataDia(const Banca &b, const Dia &dia)
{
    const Opcoes &o = b.o;
    const QString &nome = b.nome;
    const bool pg = b.pg;
    const double p1p99 = percentil(dia.ms, 0.99);
    const double pisoP99 = percentil(dia.piso.ms, 0.99);
    relata(QStringLiteral("P1 latency"), nome,
           QStringLiteral("p50 %1 ms, p99 %2 ms over %3 boxes; floor p50 %4 ms, p99 %5 ms (%6)")
               .arg(percentil(dia.ms, 0.5), 0, 'f', 2)
               .arg(p1p99, 0, 'f', 2)
               .arg(dia.ms.size())
               .arg(percentil(dia.piso.ms, 0.5), 0, 'f', 2)
               .arg(pisoP99, 0, 'f', 2)
               .arg(pg ? QStringLiteral("pgbench -M prepared; -M simple: p50 %1 ms, p99 %2 ms")
                             .arg(percentil(dia.simples.ms, 0.5), 0, 'f', 2)
                             .arg(percentil(dia.simples.ms, 0.99), 0, 'f', 2)
                       : QStringLiteral("prepared replay")),
           QStringLiteral("p99 ≤ floor p99 + 2 ms"), p1p99 <= pisoP99 + 2);
    relata(QStringLiteral("P2 throughput"), nome,
           QStringLiteral("%1 boxes/s; floor %2 boxes/s (%3 ×)")
               .arg(dia.taxa, 0, 'f', 1)
               .arg(dia.piso.porSegundo, 0, 'f', 1)
               .arg(dia.taxa / dia.piso.porSegundo, 0, 'f', 2),
           QStringLiteral("≥ 50 boxes/s and ≥ 0.7 × floor"), dia.taxa >= 50 && dia.taxa >= 0.7 * dia.piso.porSegundo);
    const bool cresceu = dia.rssInicio > 0 && double(dia.rssFim) <= 1.05 * double(dia.rssInicio);
    relata(QStringLiteral("P5 memory"), nome,
           QStringLiteral("%1 MB after %2 boxes, %3 MB after %4 (%5 %)")
               .arg(dia.rssInicio / 1024.0, 0, 'f', 1)
               .arg(dia.aquecidas)
               .arg(dia.rssFim / 1024.0, 0, 'f', 1)
               .arg(o.boxes)
               .arg(dia.rssInicio ? (double(dia.rssFim) / double(dia.rssInicio) - 1) * 100 : 0, 0, 'f', 1),
           QStringLiteral("< 100 MB, growth ≤ 5 % after the first 10,000 boxes"), dia.rssFim < 100 * 1024 && cresceu);
}

// P7: the latency and CPU at the day's end against box 1,000's.
void relataCrescimento(const Banca &b, const Dia &dia)
{
    const Opcoes &o = b.o;
    const QString &nome = b.nome;
    const bool pg = b.pg;
    const double r50 = percentil(dia.msFim, 0.5) / percentil(dia.msEm1000, 0.5);
    const double r99 = percentil(dia.msFim, 0.99) / percentil(dia.msEm1000, 0.99);
    const double porCaixa = 1000.0 / CAIXAS_P7;
    const double rCpu = dia.cpuFim.linha / std::max(1e-9, dia.cpu1000.linha);
    const double rServidor = pg ? dia.cpuFim.servidor / std::max(1e-9, dia.cpu1000.servidor) : 1;
    const auto cpuTexto = [&](const Cpu &c) {
        return pg ? QStringLiteral("CPU %1 ms/box line, %2 ms/box server")
                        .arg(c.linha * porCaixa, 0, 'f', 2)
                        .arg(c.servidor * porCaixa, 0, 'f', 2)
                  : QStringLiteral("CPU %1 ms/box line").arg(c.linha * porCaixa, 0, 'f', 2);
    };
    relata(QStringLiteral("P7 latency growth"), nome,
           QStringLiteral("boxes 1,000 to %1 of the day: p50 %2 ms, p99 %3 ms, %4; the last %5 up to box %6: "
                          "p50 %7 ms, p99 %8 ms, %9 (× %10, × %11; CPU × %12%13); %14 % of the readings "
                          "pulled as samples")
               .arg(1000 + CAIXAS_P7)
               .arg(percentil(dia.msEm1000, 0.5), 0, 'f', 2)
               .arg(percentil(dia.msEm1000, 0.99), 0, 'f', 2)
               .arg(cpuTexto(dia.cpu1000))
               .arg(CAIXAS_P7)
               .arg(o.boxes)
               .arg(percentil(dia.msFim, 0.5), 0, 'f', 2)
               .arg(percentil(dia.msFim, 0.99), 0, 'f', 2)
               .arg(cpuTexto(dia.cpuFim))
               .arg(r50, 0, 'f', 2)
               .arg(r99, 0, 'f', 2)
               .arg(rCpu, 0, 'f', 2)
               .arg(pg ? QStringLiteral(", server × %1").arg(rServidor, 0, 'f', 2) : QString())
               .arg(100.0 * dia.amostras / o.boxes, 0, 'f', 1),
           o.boxes >= 100000 ? QStringLiteral("at the 100,000th box p50, p99 and CPU ≤ 1.1 × at the 1,000th")
                             : QStringLiteral("at box %1 p50, p99 and CPU ≤ 1.1 × at the 1,000th (a short run: "
                                              "the goal is at the 100,000th)")
                                   .arg(o.boxes),
           r50 <= 1.1 && r99 <= 1.1 && rCpu <= 1.1 && rServidor <= 1.1);
}

struct Medida
{
    double porSegundo, linhaMs, servidorMs, esperaMs;
};

// n lines at once, one process and one peer each, all packing the same
// order item; proxima is line 10's next pre-label and moves past those used.
Medida medeLinhas(const Banca &b, const QList<quint16> &portas, int n, qint64 &proxima)
{
    const Opcoes &o = b.o;
    const QString &nome = b.nome;
    const bool pg = b.pg;
    const ConnectionUri &uri = b.uri;
    const QTemporaryDir &pasta = b.pasta;
    std::fprintf(stderr, "line_bench %s: %d line(s) on one item\n", qPrintable(nome), n);
    std::vector<std::unique_ptr<Linha>> linhas;
    for (int k = 0; k < n; ++k)
        linhas.push_back(std::make_unique<Linha>(o, uri.toString(), k == 0 ? LINHA_DEMO : PRIMEIRA_COPIA + k - 1,
                                                 portas[k],
                                                 pasta.filePath(QStringLiteral("line%1-%2.log").arg(n).arg(k))));
    std::vector<std::unique_ptr<Par>> pares;
    for (int k = 0; k < n; ++k)
        pares.push_back(std::make_unique<Par>(portas[k]));
    std::vector<qint64> primeiras;
    for (int k = 0; k < n; ++k)
        primeiras.push_back(k == 0 ? proxima : PRIMEIRA + k * POR_LINHA);
    proxima += o.scaleBoxes;
    // Warm-up: every line's first boxes, then the lines' backends.
    for (int k = 0; k < n; ++k)
        for (int i = 0; i < 20; ++i)
            pares[size_t(k)]->caixa(primeiras[size_t(k)] + i);
    const QList<qint64> servidor = pg ? backends() : QList<qint64>();
    double cpuLinhas = 0;
    for (const auto &l : linhas)
        cpuLinhas -= l->cpu();
    const double cpuServidor = -cpuSegundos(servidor);
    std::unique_ptr<AmostraBloqueios> bloqueios = pg ? std::make_unique<AmostraBloqueios>(uri) : nullptr;
    std::vector<std::string> erros(static_cast<size_t>(n));
    std::vector<std::thread> threads;
    QElapsedTimer t;
    t.start();
    for (int k = 0; k < n; ++k)
        threads.emplace_back([&, k] {
            try {
                for (int i = 20; i < o.scaleBoxes; ++i)
                    pares[size_t(k)]->caixa(primeiras[size_t(k)] + i);
            } catch (const std::exception &e) {
                erros[size_t(k)] = e.what();
            }
        });
    for (auto &th : threads)
        th.join();
    const double segundos = double(t.nsecsElapsed()) / 1e9;
    if (bloqueios)
        bloqueios->para();
    for (const auto &e : erros)
        if (!e.empty())
            throw std::runtime_error("scale: " + e);
    for (const auto &l : linhas)
        cpuLinhas += l->cpu();
    const double caixas = double(n) * (o.scaleBoxes - 20);
    return Medida{caixas / segundos, cpuLinhas * 1000 / caixas, (cpuServidor + cpuSegundos(servidor)) * 1000 / caixas,
                  bloqueios ? bloqueios->esperaMs(segundos) / caixas : 0};
}

// P6: one line alone, then every line at once, all packing the same order
// item (read from the pre-label).
void medeEscala(const Banca &b, const QList<quint16> &portas)
{
    const Opcoes &o = b.o;
    const QString &nome = b.nome;
    const bool pg = b.pg;
    exec(QStringLiteral("update zarvo_pcp.linha_producao set pre_etiqueta_id_tabela_pcp = 1"));
    qint64 proxima = PRIMEIRA + o.boxes + CAIXAS_P7; // line 10's next pre-label
    const Medida uma = medeLinhas(b, portas, 1, proxima);
    const Medida todas = medeLinhas(b, portas, o.lines, proxima);
    const auto cpu = [&](const Medida &m) {
        return pg ? QStringLiteral("CPU %1 ms/box line, %2 ms/box server, lock waits %3 ms/box")
                        .arg(m.linhaMs, 0, 'f', 2)
                        .arg(m.servidorMs, 0, 'f', 2)
                        .arg(m.esperaMs, 0, 'f', 3)
                  : QStringLiteral("CPU %1 ms/box line").arg(m.linhaMs, 0, 'f', 2);
    };
    const double razao = todas.porSegundo / uma.porSegundo;
    const QString medido = QStringLiteral("%1 lines on one item: %2 boxes/s together (%3); one line alone "
                                          "%4 boxes/s (%5); ratio %6")
                               .arg(o.lines)
                               .arg(todas.porSegundo, 0, 'f', 1)
                               .arg(cpu(todas))
                               .arg(uma.porSegundo, 0, 'f', 1)
                               .arg(cpu(uma))
                               .arg(razao, 0, 'f', 2);
    if (pg)
        relata(QStringLiteral("P6 scale"), nome, medido, QStringLiteral("together ≥ 0.9 × one line"), razao >= 0.9);
    else
        std::printf("| P6 scale | %s | %s | none (one writer at a time) | |\n", qPrintable(nome), qPrintable(medido));
    std::fflush(stdout);
}

// P4: the grid's refresh after a box, small and large day.
void medeGrade(const Banca &b)
{
    const Opcoes &o = b.o;
    const QString &nome = b.nome;
    std::fprintf(stderr, "line_bench %s: grid refresh\n", qPrintable(nome));
    exec(QStringLiteral("delete from zarvo_pcp.producao_automatica"));
    int feitas = 0, id = 500000000;
    std::vector<double> ms;
    QStringList textos;
    qint64 memoria = 0;
    for (int rows : o.gridRows) {
        ms.push_back(refrescoDaGrade(rows, feitas, id, memoria));
        textos << QStringLiteral("%1 ms with %2 rows").arg(ms.back(), 0, 'f', 2).arg(rows);
    }
    textos.last() += QStringLiteral(" (the window holds them in %1 MB)").arg(memoria / 1024.0, 0, 'f', 1);
    const double razao = ms.back() / std::max(0.001, ms.front());
    relata(QStringLiteral("P4 grid"), nome,
           textos.join(QStringLiteral(", ")) + QStringLiteral(" (ratio %1)").arg(razao, 0, 'f', 2),
           QStringLiteral("ratio ≤ 2"), razao <= 2);
}

void roda(const Opcoes &o)
{
    const ConnectionUri uri = ConnectionUri::parse(o.database);
    const QString nome = backendName(uri);
    QElapsedTimer duracao;
    duracao.start();
    QTemporaryDir pasta;
    // QUORVANT_BENCH_KEEP keeps the lines' logs and the floor's script.
    if (qEnvironmentVariableIsSet("QUORVANT_BENCH_KEEP")) {
        pasta.setAutoRemove(false);
        std::fprintf(stderr, "line_bench %s: files kept in %s\n", qPrintable(nome), qPrintable(pasta.path()));
    }
    const Banca b{o, uri, nome, uri.backend() == Dialect::Backend::PostgreSql, pasta};
    SinkLoopback impressora;
    QList<quint16> portas;
    std::fprintf(stderr, "line_bench %s: setting up %d boxes\n", qPrintable(nome), o.boxes);
    const auto db = planta(uri, o, impressora.url(), portas);

    {
        Linha linha(o, uri.toString(), LINHA_DEMO, portas[0], pasta.filePath(QStringLiteral("line.log")));
        {
            Par espera(portas[0]); // the line listens: it has started
        }
        medeOcioso(b, linha);
        std::fprintf(stderr, "line_bench %s: %d boxes\n", qPrintable(nome), o.boxes);
        Par par(portas[0]);
        const Dia dia = medeDia(b, linha, par);
        relataDia(b, dia);
        relataCrescimento(b, dia);
        // The printer counts a label once its connection has closed.
        const int gravadas = o.boxes - par.amostras;
        for (int i = 0; i < 100 && impressora.etiquetas() < gravadas; ++i)
            QThread::msleep(50);
        if (impressora.etiquetas() < gravadas)
            throw std::runtime_error("fewer labels than boxes");
    }
    if (o.lines > 1)
        medeEscala(b, portas);
    medeGrade(b);
    // The goal is the full run's: a shorter one reports its time alone.
    const double minutos = double(duracao.elapsed()) / 60000.0;
    const bool completa = o.boxes >= 100000;
    std::printf("| P0 run time | %s | %.1f min for %d boxes and every figure above | %s | %s |\n", qPrintable(nome),
                minutos, o.boxes, completa ? "< 15 min at 100,000 boxes" : "none (a short run)",
                !completa      ? ""
                : minutos < 15 ? "met"
                               : "**missed**");
    std::fflush(stdout);
}

} // namespace

// Returns 2 for unusable options, 1 when the run breaks off and 0 when it completes. A missed goal
// shows in the table only and still gives 0.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("The database (replaced)."),
                                      QStringLiteral("URI"));
    const QCommandLineOption bin(QStringLiteral("bin"), QStringLiteral("Folder of quorvant-line."),
                                 QStringLiteral("DIR"));
    const QCommandLineOption boxes(QStringLiteral("boxes"), QStringLiteral("Boxes of the long run (100000)."),
                                   QStringLiteral("N"), QStringLiteral("100000"));
    const QCommandLineOption latency(QStringLiteral("latency-boxes"),
                                     QStringLiteral("Boxes timed for latency and rate (2000)."), QStringLiteral("N"),
                                     QStringLiteral("2000"));
    const QCommandLineOption idle(QStringLiteral("idle-seconds"), QStringLiteral("Idle time measured (30)."),
                                  QStringLiteral("S"), QStringLiteral("30"));
    const QCommandLineOption lines(QStringLiteral("lines"), QStringLiteral("Lines run at once (8)."),
                                   QStringLiteral("N"), QStringLiteral("8"));
    const QCommandLineOption scale(QStringLiteral("scale-boxes"), QStringLiteral("Boxes per line at once (1000)."),
                                   QStringLiteral("N"), QStringLiteral("1000"));
    const QCommandLineOption grid(QStringLiteral("grid-rows"), QStringLiteral("Log rows of the day (1000,100000)."),
                                  QStringLiteral("A,B"), QStringLiteral("1000,100000"));
    parser.addOptions({database, bin, boxes, latency, idle, lines, scale, grid});
    parser.process(app);
    Opcoes o;
    o.database = parser.value(database);
    o.bin = parser.value(bin);
    o.boxes = parser.value(boxes).toInt();
    o.latencyBoxes = parser.value(latency).toInt();
    o.idleSeconds = parser.value(idle).toInt();
    o.lines = parser.value(lines).toInt();
    o.scaleBoxes = parser.value(scale).toInt();
    // The defaults are removed first; the values appended below would otherwise make four entries,
    // and the check asks for exactly two.
    o.gridRows.clear();
    for (const QString &r : parser.value(grid).split(QLatin1Char(',')))
        o.gridRows << r.toInt();
    // The limits keep the samples from being empty: P7's near end needs boxes up to 1,999, the
    // rate is worked out only once 100 + --latency-boxes boxes have passed, and the scale runs
    // count boxes past the 20th. Text that is not a number reads as 0 and so fails here too,
    // except in --idle-seconds, --lines and --grid-rows.
    if (o.database.isEmpty() || o.bin.isEmpty() || o.boxes < 1000 + CAIXAS_P7 || o.latencyBoxes < 100 ||
        o.boxes < o.latencyBoxes + 100 || o.scaleBoxes <= 20 || o.gridRows.size() != 2) {
        std::fprintf(stderr,
                     "line_bench: --database and --bin are needed; --boxes ≥ 2000 and ≥ --latency-boxes + 100\n");
        return 2;
    }
    try {
        // An exception unwinds roda before it is reported, so the line processes are stopped by
        // their destructors and not left running.
        roda(o);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "line_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}

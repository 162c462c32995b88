/*
 * Tests the line tool as a service: options from a file, messages to the service manager and
 * refusal of a database it may not write. The tests play the manager themselves, with a datagram
 * socket whose path they pass in the environment along with a watchdog interval. Expected exit
 * codes tell the outcomes apart: 0 after SIGTERM, 2 for a configuration it cannot use, 4 for a
 * SQLite file it may not write and 1 for a start abandoned on PostgreSQL.
 */
#include "ProgramasTeste.h"
#include "QtPrinters.h"
#include "TestDatabase.h"

#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/db/WriteCheck.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Writes the text as UTF-8 and returns the path. The file closes on return, so a process started
// afterwards reads it whole. If it cannot be opened the test is marked as failed but goes on, and
// the path is returned all the same.
QString escreve(const QTemporaryDir &pasta, const char *nome, const QString &texto)
{
    const QString caminho = pasta.filePath(QString::fromLatin1(nome));
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly))
        ADD_FAILURE() << "cannot write " << caminho.toStdString();
    f.write(texto.toUtf8());
    return caminho;
}

// The notification socket a service manager listens on.
class NotifySocket
{
public:
    // Opens and binds the socket at once, since a sender needs the address to exist. SOCK_CLOEXEC
    // keeps the descriptor out of the processes the test starts.
    explicit NotifySocket(const QString &path) : m_fd(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_un a = {};
        a.sun_family = AF_UNIX;
        const QByteArray p = QFile::encodeName(path);
        // At most one byte less than sun_path holds is copied, and the structure was zeroed, so
        // the path keeps its ending NUL. The path must fit: on Linux that is 107 bytes.
        std::memcpy(a.sun_path, p.constData(), std::min<size_t>(p.size(), sizeof a.sun_path - 1));
        // A constructor cannot return the outcome, so callers ask bound() before they rely on the
        // socket.
        m_bound = m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
        // 15 seconds and 0 microseconds, counted anew for each recv and not for a whole wait.
        const timeval espera{15, 0};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &espera, sizeof espera);
    }
    ~NotifySocket() { ::close(m_fd); }
    bool bound() const { return m_bound; }
    // Messages until one contains text (bounded by the socket's timeout).
    bool recebeAte(const QByteArray &texto, QByteArray &todas)
    {
        // Messages read here are used up, so callers must ask for texts in the order they are
        // sent. The list in todas grows over several calls, with | between messages, to show in a
        // failure what did arrive.
        char buffer[4096];
        for (;;) {
            // On a datagram socket one recv takes one whole message, so texts are not split
            // between two reads.
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                return false;
            todas += QByteArray(buffer, n) + '|';
            // Looks in the newest message alone; searching todas would let a message from an
            // earlier call answer this one.
            if (QByteArray(buffer, n).contains(texto))
                return true;
        }
    }

private:
    // Owned by this object and closed in the destructor; -1 if the socket could not be made.
    int m_fd;
    bool m_bound = false;
};

// A line service's file gives the options; the command line wins over it; the
// service manager hears that the line is ready and then its watchdog pings.
TEST(LineService, ConfigFileOptionsAndNotifications)
{
    TestDatabase test(true);
    portaPropria();

    QTemporaryDir pasta;
    const QString conf = escreve(pasta, "linha.conf",
                                 QStringLiteral("# a line service\n\ndatabase = %1\nline = 999\n"
                                                "station = CAIXA-07\nmonitor = false\nrestart-after = 5\n")
                                     .arg(test.uri().toString()));
    // Bound before the line starts, so that its first message finds a receiver.
    NotifySocket avisos(pasta.filePath(QStringLiteral("notify")));
    ASSERT_TRUE(avisos.bound());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("NOTIFY_SOCKET"), pasta.filePath(QStringLiteral("notify")));
    // In microseconds: 200000 is 0.2 s, so a ping is due long before the 15 s limit of a read.
    env.insert(QStringLiteral("WATCHDOG_USEC"), QStringLiteral("200000"));
    QProcess line;
    line.setProcessEnvironment(env);
    line.start(tool("quorvant-line"),
               {QStringLiteral("--config"), conf, QStringLiteral("--line"), QStringLiteral("10")});
    QByteArray recebidas;
    EXPECT_TRUE(avisos.recebeAte("READY=1", recebidas)) << recebidas.toStdString();
    EXPECT_TRUE(avisos.recebeAte("WATCHDOG=1", recebidas)) << recebidas.toStdString();
    ::kill(pid_t(line.processId()), SIGTERM);
    ASSERT_TRUE(line.waitForFinished(15000));
    EXPECT_EQ(line.exitCode(), 0) << QString::fromUtf8(line.readAllStandardError()).toStdString();
    // Read after the process is gone: datagrams already sent stay queued in this socket, and pings
    // ahead of this one are passed over.
    EXPECT_TRUE(avisos.recebeAte("STOPPING=1", recebidas)) << recebidas.toStdString();
    EXPECT_TRUE(QString::fromUtf8(line.readAllStandardOutput()).contains(QStringLiteral("status: Parado")));
}

// Each file fails in its own way and the reason must point to it: the file that cannot be read,
// the second line of a.conf, which has no equals sign, or the unknown key linha. No database is
// set up, as the error comes before one is needed.
TEST(LineService, AConfigFileItCannotUseIsAUsageError)
{
    QTemporaryDir pasta;
    const struct
    {
        const char *caso;
        QString arquivo;
        QString dito;
    } casos[] = {
        {"missing", pasta.filePath(QStringLiteral("none.conf")), QStringLiteral("cannot read")},
        {"not key = value", escreve(pasta, "a.conf", QStringLiteral("line = 10\ndatabase sqlite:x\n")),
         QStringLiteral("a.conf:2")},
        {"an unknown option", escreve(pasta, "b.conf", QStringLiteral("database = sqlite:x\nlinha = 10\n")),
         QStringLiteral("linha")},
    };
    for (const auto &c : casos) {
        QProcess line;
        line.start(tool("quorvant-line"), {QStringLiteral("--config"), c.arquivo});
        ASSERT_TRUE(line.waitForFinished(15000));
        EXPECT_EQ(line.exitCode(), 2) << c.caso;
        const QString erro = QString::fromUtf8(line.readAllStandardError());
        EXPECT_TRUE(erro.contains(c.dito)) << c.caso << ": " << erro.toStdString();
    }
}

// The start's write check, on both backends: a connection that may write
// passes and changes nothing; one that may only read is refused.
TEST(LineService, TheWriteCheckRefusesAConnectionThatMayOnlyRead)
{
    TestDatabase test(true);
    // Each pair is a table and its id column, and the same list goes to both connections, so the
    // outcome differs only by what the connection may do.
    const QList<QPair<QString, QString>> tabelas{
        {QStringLiteral("zarvo_pcp.lote_entrada"), QStringLiteral("id_lote_entrada")},
        {QStringLiteral("zarvo_pcp.producao_automatica"), QStringLiteral("id_producao_automatica")}};
    EXPECT_NO_THROW(platform::requireWritable(QStringLiteral("Data_Base"), tabelas));
    // A second connection to the same server, under a name of its own and read only; the check
    // finds a connection by that name.
    platform::Database leitura(QStringLiteral("Leitura"));
    leitura.setParams({test.serverParam(), QStringLiteral("READ ONLY=TRUE")});
    EXPECT_THROW(platform::requireWritable(QStringLiteral("Leitura"), tabelas), platform::DatabaseError);
    EXPECT_FALSE(leitura.inTransaction()) << "the probe's transaction is over";
}

// A database the line may only read is refused before the line starts, once,
// naming the user, with its own exit status (a service does not restart on
// it): a SQLite file of another owner in the service user's folder. On
// PostgreSQL a session that may only read cannot even unlock the role: the
// start is abandoned before anything else.
TEST(LineService, ADatabaseItCannotWriteIsRefusedAtStart)
{
    QTemporaryDir pasta;
    QString uri;
    QProcess line;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Filled only on PostgreSQL. The SQLite case makes its own file because it has to control the
    // file's owner and permissions.
    std::unique_ptr<TestDatabase> servidor;
    const bool sqlite = TestDatabase::backend() == platform::Dialect::Backend::Sqlite;
    if (sqlite) {
        // Made by this user; the line runs as another one (root may write
        // anything), else the file loses its write permission.
        const QString arquivo = pasta.filePath(QStringLiteral("demo.sqlite"));
        uri = QStringLiteral("sqlite:") + arquivo;
        QProcess init;
        init.start(tool("quorvant-db"),
                   {QStringLiteral("init"), QStringLiteral("--database"), uri, QStringLiteral("--demo")});
        ASSERT_TRUE(init.waitForFinished(60000));
        ASSERT_EQ(init.exitCode(), 0) << init.readAllStandardError().toStdString();
        if (::geteuid() == 0) {
            // QTemporaryDir lets only its owner in, so the folder is given to the user the line
            // will run as. The database file stays with root: that user can reach it but not write
            // it.
            ASSERT_EQ(::chown(QFile::encodeName(pasta.path()).constData(), 65534, 65534), 0);
            // Runs in the child before the tool is loaded. The group must change first, because
            // after setuid the process no longer has the right to change it. If either fails,
            // _exit ends the child without the parent's exit handlers, and 99 matches no expected
            // code.
            line.setChildProcessModifier([] {
                if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                    ::_exit(99);
            });
            // The environment copied from root names root's home; this gives the other user a
            // folder it owns.
            env.insert(QStringLiteral("HOME"), pasta.path());
        } else {
            // For an ordinary user taking away the write permission is enough, as the owner is
            // bound by it too.
            QFile::setPermissions(arquivo, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        }
    } else {
        servidor = std::make_unique<TestDatabase>(true);
        portaPropria();
        uri = servidor->uri().toString();
        // libpq reads PGOPTIONS when it connects and makes read only the default for the session's
        // transactions. It is set for the child alone, so the test's own connection can still
        // write.
        env.insert(QStringLiteral("PGOPTIONS"), QStringLiteral("-c default_transaction_read_only=on"));
    }
    line.setProcessEnvironment(env);
    line.start(tool("quorvant-line"),
               {QStringLiteral("--database"), uri, QStringLiteral("--line"), QStringLiteral("10"),
                QStringLiteral("--station"), QStringLiteral("DEMO-ESTEIRA")});
    ASSERT_TRUE(line.waitForFinished(30000));
    const QString erro = QString::fromUtf8(line.readAllStandardError());
    const QString saida = QString::fromUtf8(line.readAllStandardOutput());
    if (sqlite) {
        EXPECT_EQ(line.exitCode(), 4) << erro.toStdString();
        EXPECT_TRUE(erro.contains(QStringLiteral("cannot be written by user"))) << erro.toStdString();
        // Counting, not just finding, shows that the refusal is reported once and not repeated by
        // further attempts.
        EXPECT_EQ(erro.count(QStringLiteral("cannot be written")), 1) << erro.toStdString();
    } else {
        EXPECT_EQ(line.exitCode(), 1) << erro.toStdString();
        EXPECT_TRUE(erro.contains(QStringLiteral("read-only transaction"))) << erro.toStdString();
    }
    // Holds for both backends: whatever the exit code, the line must not have reached the point of
    // waiting for a weight.
    EXPECT_FALSE(saida.contains(QStringLiteral("status: Aguardando a pesagem"))) << "the line never started";
}

} // namespace

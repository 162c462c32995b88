/*
 * Checks how MessageFramer cuts a byte stream into messages, at line ends or after a quiet gap,
 * and how Mailbox hands queued texts and slot values to a waiting thread. The quiet gap is timed,
 * so those tests run an event loop; mailbox waits block until there is data, a stop or a deadline.
 */
#include "platform/devices/MessageFramer.h"
#include "platform/devices/Mailbox.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>
#include <thread>

using namespace platform;

namespace {

struct Caso
{
    const char *nome;
    std::vector<QByteArray> partes;
    QList<QByteArray> esperado;
};

// The lambda runs directly inside the signal, so complete lines are already in the list when feed
// returns.
QList<QByteArray> enquadra(const std::vector<QByteArray> &partes, std::chrono::milliseconds silencio)
{
    MessageFramer framer(silencio);
    QList<QByteArray> mensagens;
    QObject::connect(&framer, &MessageFramer::messageReceived, [&](const QByteArray &m) { mensagens << m; });
    for (const QByteArray &p : partes)
        framer.feed(p);
    // Let a pending quiet gap end the last message.
    QEventLoop loop;
    // Three times the gap leaves the framer's timer room to fire before the loop quits.
    QTimer::singleShot(silencio * 3, &loop, &QEventLoop::quit);
    loop.exec();
    return mensagens;
}

TEST(MessageFramer, CutsLinesAndJoinsPieces)
{
    const Caso casos[] = {
        {"one line per message", {"A\rB\nC\r\n"}, {"A", "B", "C"}},
        {"a line split across reads", {"AB", "CD\r"}, {"ABCD"}},
        {"many lines in one read", {QByteArray("X\n").repeated(500)}, QList<QByteArray>(500, "X")},
        {"empty lines are nothing", {"\r\n\r\n"}, {}},
        {"no line end: a quiet gap ends it", {"ERRO", "3"}, {"ERRO3"}},
        {"NUL and 8-bit bytes pass", {QByteArray("a\0b\xff", 4) + "\n"}, {QByteArray("a\0b\xff", 4)}},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(enquadra(c.partes, std::chrono::milliseconds(20)), c.esperado) << c.nome;
}

// The message is cut at maxMessageSize, and what follows is dropped up to the next line end, so
// DEPOIS arrives whole.
TEST(MessageFramer, AnEndlessMessageIsCutAndTheRestDropped)
{
    const QByteArray enorme(1024 * 1024, 'x');
    const auto mensagens = enquadra({enorme, enorme, "\nDEPOIS\n"}, std::chrono::milliseconds(20));
    ASSERT_EQ(mensagens.size(), 2);
    EXPECT_EQ(mensagens[0].size(), MessageFramer::maxMessageSize);
    EXPECT_EQ(mensagens[1], QByteArray("DEPOIS"));
}

// The pause of 30 ms is six times the gap, yet SEG is held back because a line end came before it.
TEST(MessageFramer, OnceLineEndsAreSeenAPauseDoesNotCutALine)
{
    MessageFramer framer(std::chrono::milliseconds(5));
    QList<QByteArray> mensagens;
    QObject::connect(&framer, &MessageFramer::messageReceived, [&](const QByteArray &m) { mensagens << m; });
    framer.feed("PRIMEIRA\nSEG");
    QEventLoop loop;
    QTimer::singleShot(30, &loop, &QEventLoop::quit);
    loop.exec();
    framer.feed("UNDA\n");
    EXPECT_EQ(mensagens, (QList<QByteArray>{"PRIMEIRA", "SEGUNDA"}));
}

// With room for three, texts 3 and 4 are refused and the oldest stay. Reading the dropped count
// also resets it, so it gives 2 and then 0.
TEST(Mailbox, AQueueKeepsOrderAndCountsWhatItDrops)
{
    Mailbox caixa(0, 1, 3);
    std::atomic_bool parar{false};
    QObject origens[5];
    for (int i = 0; i < 5; ++i)
        caixa.push(0, {QString::number(i), &origens[i]});
    EXPECT_EQ(caixa.takeDropped(0), 2);
    EXPECT_EQ(caixa.takeDropped(0), 0);
    for (int i = 0; i < 3; ++i) {
        const auto m = caixa.waitPop(0, parar);
        ASSERT_TRUE(m.has_value());
        EXPECT_EQ(m->text, QString::number(i));
        EXPECT_EQ(m->origin.data(), &origens[i]);
    }
    // The queue is empty and no stop is set, so only the deadline ends this wait.
    EXPECT_FALSE(caixa.waitPop(0, parar, std::chrono::steady_clock::now() + std::chrono::milliseconds(10)).has_value());
}

TEST(Mailbox, AStopEndsAWaitAtOnce)
{
    Mailbox caixa(1, 1);
    std::atomic_bool parar{false};
    std::thread t([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        parar = true;
        // The flag alone would not rouse a thread that is already asleep.
        caixa.wakeAll();
    });
    EXPECT_FALSE(caixa.waitPop(0, parar).has_value());
    t.join();
    quint64 versao = caixa.version(0);
    // The stop is still set, so the hour must not be waited out.
    EXPECT_FALSE(caixa.waitWrite(0, versao, parar, std::chrono::steady_clock::now() + std::chrono::hours(1)));
}

TEST(Mailbox, EveryWriteOfASlotCountsAlsoWithTheSameText)
{
    Mailbox caixa(1);
    std::atomic_bool parar{false};
    quint64 versao = caixa.version(0);
    // A lambda, so that each wait gets a fresh 50 ms.
    const auto prazo = [] { return std::chrono::steady_clock::now() + std::chrono::milliseconds(50); };
    caixa.setValue(0, QStringLiteral("12,345"));
    EXPECT_EQ(caixa.waitWrite(0, versao, parar, prazo()), QStringLiteral("12,345"));
    // The first wait moved versao forward, so the same write is not reported twice; writes are
    // told apart by version, not by text.
    EXPECT_FALSE(caixa.waitWrite(0, versao, parar, prazo()).has_value());
    caixa.setValue(0, QStringLiteral("12,345"));
    EXPECT_EQ(caixa.waitWrite(0, versao, parar, prazo()), QStringLiteral("12,345"));
}

} // namespace

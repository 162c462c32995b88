/*
 * Feeds chunks to a splitter and compares the packets it signals, in order, with those expected,
 * so that the result does not depend on where the stream was cut. Each row has a splitter of its
 * own, because unfinished data stays inside between calls to feed.
 */
#include "platform/devices/PacketSplitter.h"

#include <QByteArrayList>
#include <gtest/gtest.h>
#include <vector>

using platform::PacketSplitter;

namespace {

struct Caso
{
    const char *nome;
    QByteArray start;
    QByteArray stop;
    QByteArrayList chunks;
    QByteArrayList packets;
};

TEST(PacketSplitterTest, CutsTheStreamIntoPackets)
{
    // With its start byte the first chunk of the cap row has exactly maxBufferSize bytes and is
    // dropped. The surviving row is two shorter: maxBufferSize - 1 bytes even with its stop byte.
    const QByteArray cap(PacketSplitter::maxBufferSize - 1, 'x');
    const std::vector<Caso> casos{
        {"start and stop, garbage before the start dropped", "\x02", "\x03", {"ab\x02", "123\x03zz"}, {"123"}},
        {"no start string: packets follow each other", "", "\r\n", {"A\r\nB", "C\r\n"}, {"A", "BC"}},
        {"several packets in one chunk", "<", ">", {"<1><2>x<3>"}, {"1", "2", "3"}},
        {"strings split across chunks", "<<", "\r\n", {"x<", "<12\r", "\n"}, {"12"}},
        {"stop searched after the start", "AB", "B", {"ABxB"}, {"x"}},
        {"no stop string: chunks as they arrive",
         "\x02",
         "",
         {"ab", "\x02"
                "cd"},
         {"ab", "\x02"
                "cd"}},
        {"an unfinished packet is dropped at the cap", "\x02", "\x03", {"\x02" + cap, "\x03\x02ok\x03"}, {"ok"}},
        {"a packet just under the cap survives",
         "\x02",
         "\x03",
         {"\x02" + cap.left(cap.size() - 2), "\x03"},
         {cap.left(cap.size() - 2)}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        PacketSplitter splitter;
        splitter.setStartString(c.start);
        splitter.setStopString(c.stop);
        QByteArrayList received;
        // No event loop runs here, so packets must be signalled from within feed.
        QObject::connect(&splitter, &PacketSplitter::packetReceived, [&](const QByteArray &p) { received << p; });
        for (const QByteArray &chunk : c.chunks)
            splitter.feed(chunk);
        EXPECT_EQ(received, c.packets);
    }
}

} // namespace

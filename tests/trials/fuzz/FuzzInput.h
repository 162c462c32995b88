#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <cstddef>
#include <cstdint>

// Reads a fuzzer's bytes as the small settings and texts a target needs:
// numbers from the front, texts split at a separator byte. Running out gives
// zeros and empty texts, never a failure.
class FuzzInput
{
public:
    FuzzInput(const uint8_t *data, size_t size) : m_bytes(reinterpret_cast<const char *>(data), qsizetype(size)) {}

    int number(int limit)
    {
        if (m_at >= m_bytes.size())
            return 0;
        return static_cast<unsigned char>(m_bytes[m_at++]) % limit;
    }
    // The bytes up to the next '\x1f' (or the end).
    QByteArray text()
    {
        if (m_at > m_bytes.size())
            return {};
        qsizetype end = m_bytes.indexOf('\x1f', m_at);
        if (end < 0)
            end = m_bytes.size();
        const QByteArray t = m_bytes.mid(m_at, end - m_at);
        m_at = end + 1;
        return t;
    }
    QByteArray rest() { return m_at >= m_bytes.size() ? QByteArray() : m_bytes.mid(m_at); }
    bool done() const { return m_at >= m_bytes.size(); }

private:
    QByteArray m_bytes;
    qsizetype m_at = 0;
};

// Qt wants its application object for timers, locales and codecs.
inline void fuzzApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

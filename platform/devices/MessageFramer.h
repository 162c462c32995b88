#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <chrono>

namespace platform {

// Cuts a byte stream into messages for peers that send one text per event,
// with or without a line end. A CR or LF ends a message (each non-empty line
// is one); once the stream has shown a line end it is framed by line ends
// alone. Until then a quiet gap (no byte for quietGap) ends a message, so a
// text split across reads stays whole. A message longer than maxMessageSize
// is cut to that size and the rest of it, up to its end, is dropped, so the
// buffer stays bounded. Thread: the owner's.
class MessageFramer : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype maxMessageSize = 64 * 1024;

    explicit MessageFramer(std::chrono::milliseconds quietGap, QObject *parent = nullptr);

    void feed(const QByteArray &bytes);
    // Ends the message in progress now (e.g. when the connection closes).
    void flush();
    void reset();

Q_SIGNALS:
    void messageReceived(const QByteArray &message);

private:
    void end();

    QByteArray m_pending;
    bool m_cut = false;
    bool m_lineEnds = false;
    QTimer m_gap;
};

} // namespace platform

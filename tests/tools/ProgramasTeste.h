#pragma once

#include "platform/db/Query.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QTcpServer>

// What the tool tests share: the built programs, their output read up to a
// text, and a line port of the test's own.

// A program built beside quorvant-line.
inline QString tool(const char *name)
{
    return QStringLiteral(QUORVANT_BIN_DIR "/") + QString::fromLatin1(name);
}

// Reads the process's output until it contains text (bounded wait); false
// when the time ran out or the process ended first.
inline bool readUntil(QProcess &p, QString &output, const QString &text, int timeoutMs = 15000)
{
    QElapsedTimer timer;
    timer.start();
    while (!output.contains(text)) {
        if (timer.elapsed() > timeoutMs || p.state() == QProcess::NotRunning)
            return false;
        p.waitForReadyRead(int(timeoutMs - timer.elapsed()));
        output += QString::fromUtf8(p.readAllStandardOutput());
    }
    return true;
}

// Line 10 on a port nobody listens on, so that parallel runs do not share
// the demo's.
inline void portaPropria()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    platform::Query q;
    q.setSql(QStringLiteral("update zarvo_pcp.linha_producao set port_automatizacao = %1 where id_linha_producao = 10")
                 .arg(probe.serverPort()));
    q.execSql();
}

#include "ProgramasTeste.h"
#include "QtPrinters.h"
#include "TestDatabase.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Every tool takes a cluster's URI as it stands: its first server gone, the
// programs reach the database on the next one that takes writes (or, for the
// board, any one). Each case ends on a text the tool only writes after
// reading the database.
TEST(ClusterUri, EveryToolReachesTheDatabaseThroughIt)
{
    if (TestDatabase::backend() != platform::Dialect::Backend::PostgreSql)
        GTEST_SKIP() << "a cluster is a PostgreSQL set-up";
    TestDatabase test(true);
    QTemporaryDir gone;
    QTemporaryDir out;
    const QString cluster = TestDatabase::clusterUri(test.uri(), gone.path(), QStringLiteral("read-write"));
    const QString pdf = out.filePath(QStringLiteral("errors.pdf"));
    const struct
    {
        const char *tool;
        QStringList args;
        int exitCode; // -1: runs until stopped once it said the text
        QString text;
    } casos[] = {
        {"quorvant-db",
         {QStringLiteral("upgrade"), QStringLiteral("--database"), cluster},
         0,
         QStringLiteral("is current")},
        {"quorvant-report",
         {QStringLiteral("errors"), QStringLiteral("--pdf"), pdf, QStringLiteral("--database"), cluster},
         0,
         {}},
        // A line without fresh pre-labels: said after its query ran.
        {"quorvant-linesim",
         {QStringLiteral("torfresma"), QStringLiteral("--database"), cluster, QStringLiteral("--line"),
          QStringLiteral("999")},
         3,
         QStringLiteral("line 999 has no fresh pre-labels")},
        {"quorvant-board",
         {QStringLiteral("--database"),
          TestDatabase::clusterUri(test.uri(), gone.path(), QStringLiteral("prefer-standby")),
          QStringLiteral("--listen"), QStringLiteral("0")},
         -1,
         QStringLiteral("board: http://")},
    };
    for (const auto &c : casos) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(tool(c.tool), c.args);
        QString output;
        if (c.exitCode < 0) {
            EXPECT_TRUE(readUntil(p, output, c.text)) << c.tool << ": " << output.toStdString();
            p.terminate();
            p.waitForFinished(10000);
            continue;
        }
        ASSERT_TRUE(p.waitForFinished(30000)) << c.tool;
        output = QString::fromUtf8(p.readAll());
        EXPECT_EQ(p.exitCode(), c.exitCode) << c.tool << ": " << output.toStdString();
        EXPECT_TRUE(output.contains(c.text)) << c.tool << ": " << output.toStdString();
    }
    EXPECT_GT(QFileInfo(pdf).size(), 0) << "the report was written";
}

} // namespace

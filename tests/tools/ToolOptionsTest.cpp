/*
 * Runs the built programs with various command lines and checks the exit code and the text they
 * print: 0 for help, 2 for wrong usage, and for quorvant-host 3 without a display and 4 for a
 * plug-in it cannot use. The tests go through run, which collects both output streams, and differ
 * mainly in the arguments and environment they pass. Only the plug-in test sets up a real
 * database, to check that a refused start leaves no session parameters in it.
 */
#include "QtPrinters.h"
#include "TestDatabase.h"

#include "platform/db/Query.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Also gives the path of a library in the same directory, as the plug-in test uses it.
QString tool(const QString &name)
{
    return QStringLiteral(QUORVANT_BIN_DIR "/") + name;
}

// The exit code starts at -1, and run also sets it to that for a crash, so neither passes for a
// code a program chose.
struct Ended
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs a tool to its end (bounded) in the given environment.
Ended run(const QString &name, const QStringList &args,
          const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(tool(name), args);
    Ended r;
    // After a kill the process is waited for again, so that its exit status is final when it is
    // read below. ADD_FAILURE marks the test as failed but lets run return its result, which an
    // ASSERT could not do in a function with a return value.
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << name.toStdString() << " did not end";
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// A copy of the environment in which Qt finds no screen. QT_QPA_PLATFORM is removed as well,
// because an inherited value of offscreen would let the host start without a display and hide the
// case under test.
QProcessEnvironment withoutDisplay()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    return env;
}

TEST(ToolOptions, HelpListsEveryOptionAndTheExitStatus)
{
    const struct
    {
        QString tool;
        QStringList options;
    } casos[] = {
        {QStringLiteral("quorvant-host"),
         {QStringLiteral("--database"), QStringLiteral("--language"), QStringLiteral("--nonmodal"),
          QStringLiteral("--plugin-library")}},
        {QStringLiteral("quorvant-db"),
         {QStringLiteral("init"), QStringLiteral("--database"), QStringLiteral("--demo"), QStringLiteral("--force")}},
        {QStringLiteral("quorvant-line"),
         {QStringLiteral("--database"), QStringLiteral("--line"), QStringLiteral("--station"), QStringLiteral("--date"),
          QStringLiteral("--monitor")}},
    };
    for (const auto &c : casos) {
        // No display: the host's help must not need one.
        const Ended r = run(c.tool, {QStringLiteral("--help")}, withoutDisplay());
        EXPECT_EQ(r.exitCode, 0) << c.tool.toStdString() << r.err.toStdString();
        // Help that was asked for belongs on standard output; the usage errors in the next test
        // are looked for on standard error.
        for (const QString &option : c.options)
            EXPECT_TRUE(r.out.contains(option)) << c.tool.toStdString() << " " << option.toStdString();
        EXPECT_TRUE(r.out.contains(QLatin1String("Exit status: 0"))) << c.tool.toStdString();
    }
}

TEST(ToolOptions, UsageErrorsExitWithTwoAndTheHelp)
{
    // The rows cover a missing command, a missing option, an option without its value, an unknown
    // command or option, a line that is not a number and a date written day first. The location
    // sqlite:x is only a filler: the arguments must be refused with 2 whatever it names.
    const struct
    {
        QString tool;
        QStringList args;
    } casos[] = {
        {QStringLiteral("quorvant-db"), {}},
        {QStringLiteral("quorvant-db"), {QStringLiteral("init")}},
        {QStringLiteral("quorvant-db"), {QStringLiteral("init"), QStringLiteral("--database")}},
        {QStringLiteral("quorvant-db"),
         {QStringLiteral("drop"), QStringLiteral("--database"), QStringLiteral("sqlite:x")}},
        {QStringLiteral("quorvant-line"), {QStringLiteral("--database"), QStringLiteral("sqlite:x")}},
        {QStringLiteral("quorvant-line"),
         {QStringLiteral("--database"), QStringLiteral("sqlite:x"), QStringLiteral("--line"), QStringLiteral("ten")}},
        {QStringLiteral("quorvant-line"),
         {QStringLiteral("--database"), QStringLiteral("sqlite:x"), QStringLiteral("--line"), QStringLiteral("10"),
          QStringLiteral("--date"), QStringLiteral("31/12/2025")}},
        {QStringLiteral("quorvant-line"), {QStringLiteral("--bogus")}},
        {QStringLiteral("quorvant-host"), {}},
        {QStringLiteral("quorvant-host"), {QStringLiteral("--plugin"), QStringLiteral("x.so")}},
    };
    for (const auto &c : casos) {
        const Ended r = run(c.tool, c.args);
        const std::string what = (c.tool + QLatin1Char(' ') + c.args.join(QLatin1Char(' '))).toStdString();
        EXPECT_EQ(r.exitCode, 2) << what << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String("--database"))) << what << " shows the options";
    }
}

TEST(ToolOptions, HostWithoutADisplaySaysHowToRunIt)
{
    // The arguments are complete here, so the missing display is what the host must report, with 3
    // and not the usage code 2.
    const Ended r = run(QStringLiteral("quorvant-host"), {QStringLiteral("--database"), QStringLiteral("sqlite:x")},
                        withoutDisplay());
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_TRUE(r.err.contains(QLatin1String("QT_QPA_PLATFORM=offscreen"))) << r.err.toStdString();
}

// "--plugin PATH" was Qt's own option: the default plug-in loaded instead.
TEST(ToolOptions, HostRefusesAMissingOrForeignPluginBeforeTouchingTheDatabase)
{
    TestDatabase test(true);
    QTemporaryDir pasta;
    const QString texto = pasta.filePath(QStringLiteral("libtexto.so"));
    QFile arquivo(texto);
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write("not a library");
    // Closing writes the text to disk before the host tries to load the file.
    arquivo.close();
    // Three stages at which loading can fail: no file at the path, a file that is no library, and
    // a real library that lacks the plug-in's entry points. Each has its own message, while the
    // exit code is the same.
    const struct
    {
        const char *caso;
        QString plugin;
        QString told;
    } casos[] = {
        {"missing", pasta.filePath(QStringLiteral("none.so")), QStringLiteral("no plug-in at")},
        {"not a library", texto, QStringLiteral("cannot be loaded")},
        {"a library without the entry points", tool(QStringLiteral("libquorvant-platform-db.so")),
         QStringLiteral("not a plug-in of this system")},
    };
    for (const auto &c : casos) {
        const Ended r = run(QStringLiteral("quorvant-host"), {QStringLiteral("--database"), test.uri().toString(),
                                                              QStringLiteral("--plugin-library"), c.plugin});
        EXPECT_EQ(r.exitCode, 4) << c.caso << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.told)) << c.caso << r.err.toStdString();
        // The message must also name the path that was given, which shows that the host tried this
        // file and not a default one.
        EXPECT_TRUE(r.err.contains(c.plugin)) << c.caso << r.err.toStdString();
    }
    // One check after the loop covers the three runs, since they share the database. In LIKE only
    // the percent sign is a wildcard here, so the asterisks are matched as they stand. A count
    // gives one row even when nothing matches, so the field can be read without testing for the
    // end.
    platform::Query q;
    q.setSql(QStringLiteral("select count(*) from zarvo.zarvo_session where name like '*BDE*%'"));
    q.open();
    EXPECT_EQ(q.field(0).asInteger(), 0) << "no session parameters were stored";
}

} // namespace

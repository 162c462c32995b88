// quorvant-linesim: plays the equipment of an automated line, for
// commissioning, demonstrations and the end-to-end tests.
//
//   quorvant-linesim MODE --database URI [--line ID] [--rate N] [--count N] [--faults SHARE] ...
//
// Readings come from the line's fresh pre-labels (on the demo database made
// as they are used with --make-pre-labels); a share of them carries a fault.
// The conveyor modes connect again, 0.2 s doubling to 5 s apart, when the
// line drops the connection or leaves a reading unanswered. Prints one line
// per box and, at the end, the count of boxes per outcome. Exit 0 when every
// answer it expected came, 1 when one did not, 2 on a usage error, 3 when the
// line, database or port cannot be used.
#include "AsuanPlc.h"
#include "ConveyorPeer.h"
#include "ModbusServer.h"
#include "PreLabelMaker.h"
#include "ReadingSource.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/process/Settings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <QThread>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The signal handlers touch nothing but this atomic flag. The mode loops poll it, so Ctrl-C lets
// the current step finish and run still prints the counts.
std::atomic_bool stopRequested{false};

// Callers end their lines with Qt::endl, which flushes, so a program reading a pipe sees each box
// as soon as it is reported.
QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

// main writes the help text here without Qt::endl; the static stream flushes it when it is
// destroyed at exit.
QTextStream &err()
{
    static QTextStream s(stderr);
    return s;
}

// The parsed command line, except for the database and the seed, which go to run separately. A
// port of 0 means that --port was not given: the modes then take the line's or station's port from
// the database, and the printer takes 9100.
struct Options
{
    QString mode;
    int line = 10;
    double rate = 1.0;
    int count = 0; // 0: until Ctrl-C
    double faults = 0.0;
    QString host = QStringLiteral("127.0.0.1");
    int port = 0;
    int answerTimeoutMs = 10000;
    QString devices;
    QString output;
    QString tagMap;
    QString station = QStringLiteral("DEMO-STATION");
    bool makePreLabels = false;
    bool garbage = false;
};

// Outcome counts, printed at the end.
QMap<QString, int> tally;
// Counted by torfresma and asuan alone, because the other modes expect no answer. A value above 0
// turns an exit status of 0 into 1.
int missingAnswers = 0;

// Sleeps until clock reaches dueMs, in slices short enough to see a stop.
void sleepUntil(const QElapsedTimer &clock, qint64 dueMs)
{
    while (!stopRequested && clock.elapsed() < dueMs)
        QThread::msleep(ulong(std::min<qint64>(50, dueMs - clock.elapsed())));
}

// Each box is due at a time measured from the start of the clock, not from the box before, so
// delays do not add up. At rate 2 the call with sent = 3 waits until 1500 ms; a run that is late
// sends without pausing until it has caught up. Rates below 0.01 are treated as 0.01, one box in
// 100 seconds.
void pace(const Options &o, QElapsedTimer &clock, int sent)
{
    sleepUntil(clock, qint64(sent * 1000.0 / std::max(0.01, o.rate)));
}

// A count of 0 sets no limit; a stop ends the loop in either case.
bool more(const Options &o, int sent)
{
    return !stopRequested && (o.count == 0 || sent < o.count);
}

// Returns the row keyed by upper-case column names, so lookups do not depend on the case in which
// the database reports them. An unknown line gives an empty map, whose missing port then reads as
// 0.
QVariantMap lineRow(int line)
{
    platform::Query q;
    q.setSql(QStringLiteral("select host_automatizacao, port_automatizacao, fornecedor_esteira_automat "
                            "from zarvo_pcp.linha_producao where id_linha_producao = :linha"));
    q.paramByName(QStringLiteral("linha")).setAsInteger(line);
    q.open();
    QVariantMap row;
    if (!q.eof()) {
        for (int i = 0; i < q.fieldCount(); ++i)
            row.insert(q.field(i).fieldName().toUpper(), q.field(i).value());
    }
    return row;
}

// Takes all columns because asuan needs the PLC tags while serial needs the ports and the scale's
// format. The name is compared without regard to case. An unknown station gives an empty map,
// which asuanRegisters and runSerial refuse with a message.
QVariantMap stationRow(const QString &station)
{
    platform::Query q;
    q.setSql(QStringLiteral("select * from zarvo_pcp.parametro_balanca where upper(estacao) = upper(:estacao)"));
    q.paramByName(QStringLiteral("estacao")).setAsString(station);
    q.open();
    QVariantMap row;
    if (!q.eof()) {
        for (int i = 0; i < q.fieldCount(); ++i)
            row.insert(q.field(i).fieldName().toUpper(), q.field(i).value());
    }
    return row;
}

// The text a conveyor peer sends for an item; previous is the last one sent.
QByteArray conveyorMessage(ReadingSource &source, const ReadingSource::Item &item, const QByteArray &previous,
                           const QByteArray &report)
{
    using F = ReadingSource::Fault;
    switch (item.fault) {
    case F::None:
        return ReadingSource::readingString(item.box, item.box.grams);
    case F::Unreadable:
        return ReadingSource::unreadableString(item.box.grams);
    case F::Report:
        return report;
    case F::Weight:
        // Product and pre-label stay those of the box; only the weight changes, to 999999 grams.
        return ReadingSource::readingString(item.box, 999999);
    case F::Repeat:
        // The first box has nothing to repeat and goes out as its own good reading, though it is
        // still reported under the repeat fault's name.
        return previous.isEmpty() ? ReadingSource::readingString(item.box, item.box.grams) : previous;
    case F::Garbage:
        return source.garbage();
    }
    // The switch has no default, so the compiler can warn when a new Fault is not handled; this
    // return is for a value outside the enum.
    return {};
}

// Connects to the line, again after 0.2 s, doubling to 5 s, for up to a
// minute: the line may be starting or restarting its reading thread.
bool connectLine(ConveyorPeer &peer, const Options &o, int port)
{
    // Measures the whole effort against the one-minute limit, while pause below times a single
    // gap.
    QElapsedTimer trying;
    trying.start();
    qint64 pauseMs = 200;
    while (!stopRequested) {
        if (peer.connectTo(o.host, quint16(port), 1000))
            return true;
        // Tested after a failed attempt and before its pause, so the total can pass the minute by
        // one pause of 5 s and one attempt of 1 s. The pauses run 200, 400, 800, 1600, 3200 and
        // then 5000 ms.
        if (trying.elapsed() >= 60000)
            break;
        QElapsedTimer pause;
        pause.start();
        sleepUntil(pause, pauseMs);
        pauseMs = std::min<qint64>(pauseMs * 2, 5000);
    }
    // A stop is not an error, so it prints nothing; the callers make the same test to turn false
    // into status 0 or 3.
    if (!stopRequested)
        err() << "quorvant-linesim: cannot connect to " << o.host << ":" << port << ": " << peer.socket().errorString()
              << Qt::endl;
    return false;
}

// Plays both conveyors that connect to the line. With torfresma each new text must be answered
// within the timeout; otherwise the report text is NO READ and answers are only picked up when
// they have already arrived. A round paces, connects again if needed, draws an item, sends its
// text and counts the outcome. previous has to hold the last text of the current connection, since
// both the repeat fault and the decision to wait depend on it.
int runConveyorClient(const Options &o, ReadingSource &source, bool torfresma)
{
    // With --port the line's row is not queried at all.
    int port = o.port ? o.port : lineRow(o.line).value(QStringLiteral("PORT_AUTOMATIZACAO")).toInt();
    ConveyorPeer peer;
    if (!connectLine(peer, o, port))
        return stopRequested ? 0 : 3;
    const QByteArray reports[] = {"ERRO1", "ERRO2", "ERRO3", "ERRO4"};
    QElapsedTimer clock;
    clock.start();
    QByteArray previous;
    int sent = 0;
    while (more(o, sent)) {
        pace(o, clock, sent);
        // pace returns early on a stop; without this check one more box would be drawn and sent.
        if (stopRequested)
            break;
        // No event loop runs here: the socket notices a closed connection during calls such as
        // waitForAnswer, so a drop shows in the round after it.
        if (!peer.connected()) {
            // A line that restarts its thread listens again: the equipment
            // connects again. A new connection has no last text to repeat.
            out() << "connection lost: connecting again" << Qt::endl;
            if (!connectLine(peer, o, port))
                return stopRequested ? 0 : 3;
            previous.clear();
        }
        const ReadingSource::Item item = source.next();
        // Drawn for each torfresma box, not only for report faults. The draw advances the source's
        // generator, so moving it can change what a given seed produces.
        const QByteArray report = torfresma ? reports[source.random().bounded(4)] : QByteArray("NO READ");
        const QByteArray message = conveyorMessage(source, item, previous, report);
        // The line ignores a text equal to the last one: no answer comes.
        const bool repeated = message == previous;
        peer.send(message + "\r\n");
        ++sent;
        previous = message;
        QString outcome;
        // repeated goes by the text, not by the fault: with a single pre-label taken again and
        // again, good readings are equal too, and waiting for answers to them would count each one
        // as missing.
        if (torfresma && !repeated) {
            // Answers carry no line end: one answer is what arrives in one go.
            const QByteArray answer = peer.waitForAnswer(o.answerTimeoutMs);
            // Empty means that the timeout passed or the connection closed. Aborting the socket
            // makes connected() false, which sends the next round through connectLine.
            if (answer.isEmpty()) {
                ++missingAnswers;
                outcome = QStringLiteral("no answer");
                // A line that does not answer no longer reads this connection.
                peer.socket().abort();
            } else {
                const QString text = QString::fromLatin1(answer);
                // The outcome is a key of tally, so long answers are cut to keep the keys few:
                // "400: 1234567890xyz" counts as "400: 1234567890". An answer starting with 200 is
                // kept whole.
                outcome = text.startsWith(QLatin1String("400: ")) ? text.left(15)
                          : text.left(3) == QLatin1String("200")  ? text
                                                                  : text.left(15);
            }
        } else {
            outcome = repeated ? QStringLiteral("repeated, not answered")
                               : QStringLiteral("sent (") + ReadingSource::faultName(item.fault) + QLatin1Char(')');
            // A timeout of 0 takes only what has already arrived, so an answer that comes later is
            // reported with a later box.
            while (peer.socket().waitForReadyRead(0))
                outcome += QStringLiteral(" answered: ") + QString::fromLatin1(peer.collect()).left(60);
        }
        peer.clearReceived(); // a simulator runs for hours: keep no history
        ++tally[outcome];
        // The pre-label lets a watcher match each answer with the database.
        out() << "box " << sent << " pre-label " << item.box.preLabel << " " << ReadingSource::faultName(item.fault)
              << ": " << outcome << Qt::endl;
    }
    return 0;
}

// Plays the listening side: it accepts one workstation connection and sends records until the
// count, a stop or a disconnect, after which the mode ends instead of waiting for another
// connection. Nothing is read back, so an outcome tells what was sent and not how the line took
// it.
int runAplipack(const Options &o, ReadingSource &source)
{
    int port = o.port ? o.port : lineRow(o.line).value(QStringLiteral("PORT_AUTOMATIZACAO")).toInt();
    QTcpServer server;
    // QHostAddress takes a numeric address and does not resolve names, unlike connectToHost in the
    // conveyor modes.
    if (!server.listen(QHostAddress(o.host), quint16(port))) {
        err() << "quorvant-linesim: cannot listen on " << o.host << ":" << port << ": " << server.errorString()
              << Qt::endl;
        return 3;
    }
    // The port is asked from the server because listening on port 0 lets the system choose one.
    out() << "aplipack: waiting for the workstation on port " << server.serverPort() << Qt::endl;
    // Short waits let a stop through; nextPendingConnection then gives null and the mode ends with
    // 0.
    while (!stopRequested && !server.waitForNewConnection(200)) {
    }
    // The socket is also a child of server. Declared after it, line is destroyed first and removes
    // itself from the server's children, so it is deleted once.
    std::unique_ptr<QTcpSocket> line(server.nextPendingConnection());
    if (!line)
        return 0;
    QElapsedTimer clock;
    clock.start();
    QByteArray previous;
    int sent = 0;
    while (more(o, sent) && line->state() == QAbstractSocket::ConnectedState) {
        pace(o, clock, sent);
        const ReadingSource::Item item = source.next();
        using F = ReadingSource::Fault;
        QByteArray record;
        switch (item.fault) {
        case F::None:
            record = ReadingSource::aplipackRecord(item.box, item.box.grams);
            break;
        case F::Unreadable:
            // A fixed text: the item's pre-label and weight do not enter it.
            record = "01000000  000000002 00000";
            break;
        case F::Report:
            record = "NO LEIDO";
            break;
        case F::Weight:
            record = ReadingSource::aplipackRecord(item.box, 99990);
            break;
        case F::Repeat:
            record = previous.isEmpty() ? ReadingSource::aplipackRecord(item.box, item.box.grams) : previous;
            break;
        case F::Garbage:
            record = source.garbage();
            break;
        }
        line->write(record + "\r\n");
        // No event loop runs to send buffered bytes later, so the record is pushed out now.
        line->flush();
        previous = record;
        ++sent;
        const QString outcome = QStringLiteral("sent (") + ReadingSource::faultName(item.fault) + QLatin1Char(')');
        ++tally[outcome];
        out() << "box " << sent << ": " << outcome << Qt::endl;
    }
    // Destroying the socket drops unsent bytes, so the last records get up to a second to leave.
    line->waitForBytesWritten(1000);
    return 0;
}

// The station's PLC registers from the tag map (--tag-map, else the
// settings' or the one beside them): the write flag, the identifier and 32
// consecutive data registers. Nothing, with the reason on stderr, when the
// map cannot be read or lacks them, or the station has no PLC port.
std::optional<AsuanPlc::Registers> asuanRegisters(const Options &o, const QVariantMap &station, int port)
{
    QString mapPath =
        o.tagMap.isEmpty() ? platform::Settings::value(QStringLiteral("plc/tag_map")).toString() : o.tagMap;
    if (mapPath.isEmpty())
        mapPath = QFileInfo(platform::Settings::path()).dir().filePath(QStringLiteral("tagmap.txt"));
    QFile file(mapPath);
    if (!file.open(QIODevice::ReadOnly)) {
        err() << "quorvant-linesim: tag map " << mapPath << " cannot be read" << Qt::endl;
        return std::nullopt;
    }
    QMap<QString, int> map;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QString l = QString::fromUtf8(raw).trimmed();
        // The last '=' splits the line, so a tag name may contain one: "ns=2;s=W1=100" gives the
        // name NS=2;S=W1 and register 100. When a name appears twice, the later line wins.
        const qsizetype eq = l.lastIndexOf(QLatin1Char('='));
        if (!l.isEmpty() && !l.startsWith(QLatin1Char('#')) && eq > 0)
            map.insert(l.left(eq).trimmed().toUpper(), l.mid(eq + 1).trimmed().toInt());
    }
    // -1 marks a name the map lacks, and the check before the return relies on it. Both sides are
    // upper-cased, so case does not matter.
    const auto reg = [&](const QString &name) { return map.value(name.toUpper(), -1); };
    AsuanPlc::Registers r;
    r.writeFlag = reg(station.value(QStringLiteral("PLC_TAG_WRITE_ITEM1")).toString());
    r.identifier = reg(station.value(QStringLiteral("PLC_TAG_IDENTIFICADOR")).toString());
    const QString readBase = station.value(QStringLiteral("PLC_TAG_READ_ITEM1")).toString();
    r.data = reg(readBase + QStringLiteral("[0]"));
    // Registers carries only the first data address, so tag [i] has to lie at r.data + i: with [0]
    // at 200, [31] must be at 231.
    for (int i = 1; i < 32; ++i) {
        if (reg(readBase + QStringLiteral("[%1]").arg(i)) != r.data + i) {
            err() << "quorvant-linesim: the 32 read tags of " << readBase << " must be consecutive registers in "
                  << mapPath << Qt::endl;
            return std::nullopt;
        }
    }
    // Port 0 is refused too: the server would listen on a free port that the workstation does not
    // know.
    if (r.writeFlag < 0 || r.identifier < 0 || r.data < 0 || port <= 0) {
        err() << "quorvant-linesim: station " << o.station << " has no PLC tags in " << mapPath << " or no PLC port"
              << Qt::endl;
        return std::nullopt;
    }
    return r;
}

// Offers one box at a time as a PLC reading and waits until the workstation has taken it before
// drawing the next. This thread queues and waits while the Modbus server's own thread answers the
// workstation. plc holds a reference to modbus, so it is declared after it and destroyed before
// it.
int runAsuan(const Options &o, ReadingSource &source)
{
    const QVariantMap station = stationRow(o.station);
    const QString server = station.value(QStringLiteral("PLC_TAG_SERVER")).toString();
    // Keeps what follows the first ':' up to the next '/': "plc1:502/unit" becomes "502/unit" and
    // then 502.
    const int port = o.port ? o.port : server.section(QLatin1Char(':'), 1).section(QLatin1Char('/'), 0, 0).toInt();
    const std::optional<AsuanPlc::Registers> registers = asuanRegisters(o, station, port);
    if (!registers)
        return 3;
    const AsuanPlc::Registers &r = *registers;
    // Sized to the highest address in use: write flag 100, identifier 101 and data from 200 give
    // 231 + 1 = 232 registers, addresses 0 to 231.
    ModbusServer modbus(std::max({r.writeFlag, r.identifier, r.data + 31}) + 1);
    // Created before listen starts the server thread, so the first client request already meets
    // the handshake.
    AsuanPlc plc(modbus, r);
    if (modbus.listen(o.host, quint16(port)) == 0) {
        err() << "quorvant-linesim: cannot listen on " << o.host << ":" << port << Qt::endl;
        return 3;
    }
    out() << "asuan: PLC listening on " << o.host << ":" << port << Qt::endl;
    QElapsedTimer clock;
    clock.start();
    QByteArray previous;
    int sent = 0;
    while (more(o, sent)) {
        pace(o, clock, sent);
        if (stopRequested)
            break;
        const ReadingSource::Item item = source.next();
        // The report text is empty because that fault is queued as register codes below. previous
        // then becomes empty as well, so a repeat fault right after it sends its own good reading.
        QByteArray reading = conveyorMessage(source, item, previous, QByteArray());
        if (item.fault == ReadingSource::Fault::Report) {
            QList<quint16> codes;
            // The cast through uchar keeps a byte above 127 in the range 128 to 255 instead of
            // extending its sign.
            for (const char c : ReadingSource::readingString(item.box, item.box.grams))
                codes << quint16(uchar(c));
            codes[0] = 300; // a register the line cannot take as a character
            plc.queue(codes);
        } else {
            // The handshake has 32 data registers with one character in each, so a longer text is
            // cut.
            plc.queue(reading.left(32));
        }
        previous = reading;
        ++sent;
        QElapsedTimer wait;
        wait.start();
        // waitTaken compares a running total, and earlier boxes were all taken, so reaching sent
        // means this box. Slices of 200 ms let a stop through, and answerTimeoutMs limits their
        // sum.
        while (!stopRequested && !plc.waitTaken(sent, std::chrono::milliseconds(200)) &&
               wait.elapsed() < o.answerTimeoutMs) {
        }
        // Asked again because the box may be taken between the last wait and the timeout test. A
        // box still open because of a stop is not counted as missing.
        const bool taken = plc.taken() >= sent;
        if (!taken && !stopRequested)
            ++missingAnswers;
        const QString outcome =
            taken ? QStringLiteral("taken (") + ReadingSource::faultName(item.fault) + QLatin1Char(')')
                  : QStringLiteral("not taken");
        ++tally[outcome];
        out() << "box " << sent << ": " << outcome << Qt::endl;
        // An untaken reading stands before any later one, so going on would no longer tell which
        // box a rise in the total belongs to.
        if (!taken)
            break;
    }
    return 0;
}

// A pseudo-terminal pair that acts as a serial device: what send writes to the master comes out at
// the path in slave. The object owns the master descriptor and closes it when destroyed, so it
// must not be copied, and open is meant to be called once.
struct Pty
{
    int master = -1;
    QString slave;
    bool open()
    {
        // The slave can be opened only after grantpt and unlockpt. If one of them fails, master
        // stays set and the destructor closes it. O_NOCTTY keeps the terminal from becoming the
        // controlling terminal of this process.
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
            return false;
        // Raw mode switches off echo, line editing and character translation. Without it the
        // carriage return after a bar code would reach the station as a newline.
        termios tio{};
        tcgetattr(master, &tio);
        cfmakeraw(&tio);
        tcsetattr(master, TCSANOW, &tio);
        // ptsname returns a buffer that its next call overwrites, so the path is copied at once;
        // runSerial opens two of these in a row.
        slave = QString::fromLocal8Bit(ptsname(master));
        return true;
    }
    void send(const QByteArray &b) const { (void)::write(master, b.constData(), size_t(b.size())); }
    ~Pty()
    {
        if (master >= 0)
            ::close(master);
    }
};

// Plays the station's bar code reader and scale as two pseudo-terminals, linked in the device
// folder under the port names from the station's row. For each box the reader sends a code and the
// scale then sends its weight five times. Nothing is read back, so an outcome tells only what was
// sent.
int runSerial(const Options &o, ReadingSource &source)
{
    const QVariantMap station = stationRow(o.station);
    const QString scalePort = station.value(QStringLiteral("PORTA")).toString();
    const QString readerPort = station.value(QStringLiteral("PORTA_LEITOR")).toString();
    QString folder = o.devices;
    if (folder.isEmpty())
        folder = qEnvironmentVariable("QUORVANT_DEVICE_DIR");
    if (folder.isEmpty() || scalePort.isEmpty() || readerPort.isEmpty()) {
        err() << "quorvant-linesim: serial needs --devices (or QUORVANT_DEVICE_DIR) and the station's scale and reader "
                 "ports"
              << Qt::endl;
        return 2;
    }
    QDir().mkpath(folder);
    Pty scale, reader;
    if (!scale.open() || !reader.open())
        return 3;
    for (const auto &[name, pty] : {std::pair{scalePort, &scale}, std::pair{readerPort, &reader}}) {
        // QFile::link does not replace an existing entry, so a link left by an earlier run has to
        // go first.
        QFile::remove(folder + QLatin1Char('/') + name);
        if (!QFile::link(pty->slave, folder + QLatin1Char('/') + name)) {
            err() << "quorvant-linesim: cannot link " << name << " in " << folder << Qt::endl;
            return 3;
        }
    }
    out() << "serial: scale " << scalePort << " and reader " << readerPort << " linked in " << folder << Qt::endl;
    // The scale's message as the station decodes it: stability character at
    // its position, the weight's digits from theirs, then the end character.
    const int stabAt = std::max(1, station.value(QStringLiteral("POSICOES_ESTAB")).toInt());
    // Positions count from 1, and an empty column reads as 0; the lower bound of 1 keeps the
    // offsets below, which subtract 1, from going negative.
    const int weightAt = std::max(1, station.value(QStringLiteral("POSICOES_PESO")).toInt());
    const int digits = std::max(1, station.value(QStringLiteral("TAMANHO_STRING")).toInt());
    const int decimals = station.value(QStringLiteral("NUMERO_DECIMAIS")).toInt();
    const QByteArray stable = station.value(QStringLiteral("CARACTER_ESTAB")).toString().toLatin1().left(1);
    // The column holds the character's code as a number: 13 gives a carriage return.
    const char end = char(station.value(QStringLiteral("FIM_STRING")).toInt());
    // With stability character S at position 1, the weight at position 3, 6 digits and 2 decimals,
    // 12340 grams become 1234 units and the message "S 001234" plus the end character.
    const auto scaleMessage = [&](int grams) {
        QByteArray m(weightAt - 1 + digits, ' ');
        // Stays visible only when neither the stability character nor the weight starts at
        // position 1, as both are written over it.
        m[0] = '?';
        if (!stable.isEmpty())
            m[stabAt - 1] = stable[0];
        // Rounding absorbs the floating-point error of the division, which plain truncation could
        // turn into one unit less.
        const qint64 units = qint64(std::llround(grams / 1000.0 * std::pow(10, decimals)));
        // The last argument cuts a number that is too long, so replace always puts in exactly
        // digits characters and the message length stays fixed.
        m.replace(weightAt - 1, digits, QByteArray::number(units).rightJustified(digits, '0', true));
        return m + end;
    };
    QElapsedTimer clock;
    clock.start();
    int sent = 0;
    QByteArray previous;
    while (more(o, sent)) {
        pace(o, clock, sent);
        if (stopRequested)
            break;
        const ReadingSource::Item item = source.next();
        using F = ReadingSource::Fault;
        QByteArray code = ReadingSource::barCode(item.box);
        int grams = item.box.grams;
        // Both faults send the same text here; only the printed outcome tells them apart.
        if (item.fault == F::Unreadable || item.fault == F::Report)
            code = "NOREAD";
        if (item.fault == F::Weight)
            grams = 999;
        // previous is the last code sent, of whatever kind, so a repeat may also repeat NOREAD.
        if (item.fault == F::Repeat && !previous.isEmpty())
            code = previous;
        if (item.fault == F::Garbage)
            code = source.garbage();
        reader.send(code + "\r");
        previous = code;
        // The scale sends its weight a few times while the box stands on it.
        for (int i = 0; i < 5 && !stopRequested; ++i) {
            // Five pauses of 100 ms take half a second per box, so this mode sends at most about 2
            // boxes a second, whatever --rate asks for.
            QThread::msleep(100);
            scale.send(scaleMessage(grams));
        }
        ++sent;
        const QString outcome = QStringLiteral("sent (") + ReadingSource::faultName(item.fault) + QLatin1Char(')');
        ++tally[outcome];
        out() << "box " << sent << ": " << outcome << Qt::endl;
    }
    // The slave devices vanish when scale and reader close on return, and the links would then
    // point at nothing.
    for (const QString &name : {scalePort, readerPort})
        QFile::remove(folder + QLatin1Char('/') + name);
    return 0;
}

// Plays a label printer on a raw port: each connection is one job, stored in a file of its own,
// and jobs are handled one after another on this thread. Numbering starts at 1 in each run, so a
// new run overwrites files of the same number in the folder.
int runPrinter(const Options &o)
{
    const QString folder = o.output.isEmpty() ? QDir::current().filePath(QStringLiteral("labels")) : o.output;
    QDir().mkpath(folder);
    QTcpServer server;
    if (!server.listen(QHostAddress(o.host), quint16(o.port ? o.port : 9100))) {
        err() << "quorvant-linesim: cannot listen on " << o.host << ":" << (o.port ? o.port : 9100) << ": "
              << server.errorString() << Qt::endl;
        return 3;
    }
    out() << "printer: raw port " << server.serverPort() << ", labels stored in " << folder << Qt::endl;
    int labels = 0;
    while (more(o, labels)) {
        // On a timeout the loop goes back through more, which is where a stop is noticed.
        if (!server.waitForNewConnection(200))
            continue;
        std::unique_ptr<QTcpSocket> job(server.nextPendingConnection());
        QByteArray data;
        // A job ends when the sender closes; a job larger than 16 MB is cut.
        while (job->state() == QAbstractSocket::ConnectedState && !stopRequested && data.size() < 16 * 1024 * 1024) {
            if (job->waitForReadyRead(500))
                data += job->readAll();
        }
        // Bytes that arrive together with the close can still be unread when the loop ends; the
        // socket keeps them readable after the disconnect.
        data += job->readAll();
        ++labels;
        // The number is padded to five digits: label 7 becomes label-00007.prn.
        const QString name = QStringLiteral("%1/label-%2.prn").arg(folder).arg(labels, 5, 10, QLatin1Char('0'));
        QFile f(name);
        if (f.open(QIODevice::WriteOnly))
            f.write(data);
        // In ZPL ^FD starts a field's data, so the count shows how many data fields the label has.
        const int fields = int(data.count("^FD"));
        out() << "label " << labels << ": " << data.size() << " bytes, " << fields << " fields -> " << name << Qt::endl;
        ++tally[QStringLiteral("labels received")];
    }
    return 0;
}

// The names that readOptions accepts and main lists in its error message. run compares with the
// same texts and sends whatever is left to runPrinter, so a name added only here would run as the
// printer.
const QStringList &modes()
{
    static const QStringList names = {QStringLiteral("torfresma"), QStringLiteral("wr"),     QStringLiteral("aplipack"),
                                      QStringLiteral("asuan"),     QStringLiteral("serial"), QStringLiteral("printer")};
    return names;
}

void describe(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral(
        "Plays the equipment of an automated packing line.\n\n"
        "Modes:\n"
        "  torfresma  connect to the line's port (--port, else the line's port_automatizacao) and send one\n"
        "             reading string per box; print each answer (200, 400 or 500).\n"
        "  wr         as torfresma, with \"NO READ\" reports; only failures are answered.\n"
        "  aplipack   listen as the Aplipack server (the line's port) and send one positional record per box,\n"
        "             or \"NO LEIDO\".\n"
        "  asuan      a Modbus TCP PLC on the port of the station's plc_tag_server, its registers named by the\n"
        "             tag map (--tag-map, else the setting plc/tag_map); runs the PLC's side of the flag\n"
        "             handshake: a box is answered when the line takes it.\n"
        "  serial     create pseudo-terminals, link them in the device folder (--devices) as the station's\n"
        "             scale and reader ports, send bar codes and the scale's weight in the station's format.\n"
        "  printer    a raw port (default 9100) that stores each label received as a file in --output.\n\n"
        "Boxes are the line's fresh pre-labels, again from the first when they run out; with --make-pre-labels\n"
        "(the demo database only) new ones are made as they are used and the line's order items kept open.\n"
        "--faults gives the share of boxes with a fault: an unreadable code, an equipment report (ERRO1-ERRO4,\n"
        "NO READ, NO LEIDO; on asuan a register above 255), a wrong weight, the previous text repeated, and with\n"
        "--garbage garbage bytes, which end the line's reading thread.\n"
        "torfresma and wr connect again (0.2 s doubling to 5 s, for up to a minute) when the line drops the\n"
        "connection or leaves a reading unanswered.\n\n"
        "Exit status: 0 every expected answer came, 1 an answer did not come, 2 usage error,\n"
        "3 the database, line, station or port cannot be used. Ctrl-C ends and prints the counts."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("mode"),
                                 QStringLiteral("torfresma, wr, aplipack, asuan, serial or printer"));
}

// readOptions and main look the options up by these names as text, so a renamed option has to
// change there too. The defaults given here also replace the initial values in Options, because
// readOptions stores each value whether or not it was given; only port keeps its initial value
// when absent.
void addOptions(QCommandLineParser &parser)
{
    const QCommandLineOption database(QStringLiteral("database"),
                                      QStringLiteral("sqlite:PATH or postgresql://... (every mode but printer)"),
                                      QStringLiteral("URI"));
    const QCommandLineOption line(QStringLiteral("line"), QStringLiteral("Production line id (default 10)."),
                                  QStringLiteral("ID"), QStringLiteral("10"));
    const QCommandLineOption station(
        QStringLiteral("station"),
        QStringLiteral("Workstation of the PLC tags and serial ports (default DEMO-STATION)."), QStringLiteral("NAME"),
        QStringLiteral("DEMO-STATION"));
    const QCommandLineOption rate(QStringLiteral("rate"), QStringLiteral("Boxes per second (default 1)."),
                                  QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption count(QStringLiteral("count"),
                                   QStringLiteral("Boxes (labels for printer) to send, 0 until Ctrl-C (default)."),
                                   QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption faults(QStringLiteral("faults"),
                                    QStringLiteral("Share of faulty boxes, 0 to 1 (default 0)."),
                                    QStringLiteral("SHARE"), QStringLiteral("0"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Seed of the fault choice (default 1)."),
                                  QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption host(QStringLiteral("host"),
                                  QStringLiteral("Address to connect to or listen on (default 127.0.0.1)."),
                                  QStringLiteral("HOST"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port instead of the line's or station's."),
                                  QStringLiteral("PORT"));
    const QCommandLineOption timeout(QStringLiteral("answer-timeout"),
                                     QStringLiteral("Milliseconds to wait for each answer (default 10000)."),
                                     QStringLiteral("MS"), QStringLiteral("10000"));
    const QCommandLineOption devices(QStringLiteral("devices"),
                                     QStringLiteral("serial: the device folder (default QUORVANT_DEVICE_DIR)."),
                                     QStringLiteral("DIR"));
    const QCommandLineOption output(QStringLiteral("output"),
                                    QStringLiteral("printer: folder for the labels (default ./labels)."),
                                    QStringLiteral("DIR"));
    const QCommandLineOption tagMap(QStringLiteral("tag-map"), QStringLiteral("asuan: the tag map file."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption makePreLabels(
        QStringLiteral("make-pre-labels"),
        QStringLiteral("Make the line's pre-labels as they are used and keep its order items open (the demo "
                       "database only: refused on any other)."));
    const QCommandLineOption garbage(QStringLiteral("garbage"),
                                     QStringLiteral("Faults include garbage bytes, which end the line's reading "
                                                    "thread (an error the window does not restart)."));
    parser.addOptions({database, line, station, rate, count, faults, seed, host, port, timeout, devices, output, tagMap,
                       makePreLabels, garbage});
}

// The options into `o`; false on a usage error.
bool readOptions(const QCommandLineParser &parser, Options &o)
{
    const QStringList positional = parser.positionalArguments();
    // Without a positional argument this is an empty text, which modes() does not contain.
    o.mode = positional.value(0);
    // One flag for each number parsed below. ok[4] stays true when --port is absent, since
    // converting its empty text would fail.
    bool ok[6] = {true, true, true, true, true, true};
    o.line = parser.value(QStringLiteral("line")).toInt(&ok[0]);
    o.rate = parser.value(QStringLiteral("rate")).toDouble(&ok[1]);
    o.count = parser.value(QStringLiteral("count")).toInt(&ok[2]);
    o.faults = parser.value(QStringLiteral("faults")).toDouble(&ok[3]);
    if (parser.isSet(QStringLiteral("port")))
        o.port = parser.value(QStringLiteral("port")).toInt(&ok[4]);
    o.answerTimeoutMs = parser.value(QStringLiteral("answer-timeout")).toInt(&ok[5]);
    o.host = parser.value(QStringLiteral("host"));
    o.devices = parser.value(QStringLiteral("devices"));
    o.output = parser.value(QStringLiteral("output"));
    o.tagMap = parser.value(QStringLiteral("tag-map"));
    o.station = parser.value(QStringLiteral("station"));
    o.makePreLabels = parser.isSet(QStringLiteral("make-pre-labels"));
    o.garbage = parser.isSet(QStringLiteral("garbage"));
    const bool numbers = std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; });
    // True when the command line is refused. The printer is the exception among the modes: it
    // reads no boxes, so it needs no database, and --make-pre-labels is refused with it.
    const bool usage = positional.size() != 1 || !modes().contains(o.mode) || !numbers || o.rate <= 0 || o.count < 0 ||
                       o.faults < 0 || o.faults > 1 ||
                       (o.mode != QLatin1String("printer") && !parser.isSet(QStringLiteral("database"))) ||
                       (o.makePreLabels && o.mode == QLatin1String("printer"));
    return !usage;
}

// Plays the mode until its count or a stop and prints the outcome counts;
// returns the exit status (1 an answer did not come, 3 the database, line,
// station or port cannot be used).
int run(const Options &o, const QString &database, uint seed)
{
    int status = 0;
    try {
        // Declared in the order in which they depend on each other: source points to maker, and
        // maker works on the connection of db. Destruction runs in reverse, so each goes before
        // what it uses.
        std::unique_ptr<platform::Database> db;
        std::unique_ptr<PreLabelMaker> maker;
        ReadingSource source(o.faults, seed, o.garbage);
        if (o.mode != QLatin1String("printer")) {
            // PreLabelMaker works on the connection of this name, so the name must stay the same
            // and the connection must be open before the maker is built.
            db = std::make_unique<platform::Database>(QStringLiteral("Data_Base"));
            db->setParams({QStringLiteral("SERVER NAME=") + database});
            db->open();
            if (o.makePreLabels) {
                // The constructor throws on a database that is not the demo's, which ends below
                // with status 3. The maker is set before load, because load already asks it for
                // pre-labels.
                maker = std::make_unique<PreLabelMaker>(o.line);
                source.setMaker(maker.get());
            }
            QString error;
            if (!source.load(o.line, error)) {
                err() << "quorvant-linesim: " << error << Qt::endl;
                return 3;
            }
        }
        if (o.mode == QLatin1String("torfresma") || o.mode == QLatin1String("wr"))
            status = runConveyorClient(o, source, o.mode == QLatin1String("torfresma"));
        else if (o.mode == QLatin1String("aplipack"))
            status = runAplipack(o, source);
        else if (o.mode == QLatin1String("asuan"))
            status = runAsuan(o, source);
        else if (o.mode == QLatin1String("serial"))
            status = runSerial(o, source);
        else
            status = runPrinter(o);
    } catch (const std::exception &e) {
        // An exception from a mode ends here with 3, and the return skips the outcome counts.
        err() << "quorvant-linesim: " << e.what() << Qt::endl;
        return 3;
    }
    out() << "outcomes:" << Qt::endl;
    // QMap iterates in key order, so the outcomes are listed by their text and not by when they
    // first occurred.
    for (auto it = tally.cbegin(); it != tally.cend(); ++it)
        out() << "  " << it.value() << "  " << it.key() << Qt::endl;
    // A status of 2 or 3 from the mode takes precedence over missing answers.
    if (status == 0 && missingAnswers > 0)
        status = 1;
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quorvant-linesim"));
    QCommandLineParser parser;
    describe(parser);
    addOptions(parser);
    // parse returns on an error where process would exit with status 1, so a usage error can end
    // with 2.
    if (!parser.parse(QCoreApplication::arguments())) {
        err() << "quorvant-linesim: " << parser.errorText() << "\n\n" << parser.helpText();
        return 2;
    }
    // Tested before readOptions, because --help alone names no mode and would be refused there.
    // showHelp ends the process.
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    Options o;
    if (!readOptions(parser, o)) {
        err() << "quorvant-linesim: one mode of " << modes().join(QStringLiteral(", "))
              << ", numeric options and --database (but for printer) are required\n\n"
              << parser.helpText();
        return 2;
    }

    // Installed only after the options are accepted; until here Ctrl-C ends the process at once.
    std::signal(SIGINT, [](int) { stopRequested = true; });
    std::signal(SIGTERM, [](int) { stopRequested = true; });
    // Writing to a connection that the other side has closed raises SIGPIPE, which by default ends
    // the process. Ignored, the write fails with an error instead; the setting holds for the whole
    // process, so it covers the Modbus server's thread too.
    std::signal(SIGPIPE, SIG_IGN);

    return run(o, parser.value(QStringLiteral("database")), parser.value(QStringLiteral("seed")).toUInt());
}

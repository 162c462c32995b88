#!/usr/bin/env python3
"""Faults trial: the running line (quorvant-line on the demo conveyor line,
SQLite) meets a hostile world, one fault after another:

  drops      a peer connects and drops, over and over
  long       1 MB messages without a line end
  bytes      NUL and invalid bytes in readings
  printer    a label printer that accepts and never reads
  full-disk  the label file's disk is full (a tiny tmpfs; needs root)
  scale      the serial line's scale streams noise, then stops in the middle
             of a message (pseudo-terminals as the scale and the reader)
  unplug     the serial line's reader and scale unplugged and plugged back
             10 x N times (their links in the device folder removed and
             made again) while boxes come: the next box is recorded within
             a few seconds, file descriptors and memory stay flat
  scale-silent
             the scale says nothing for longer than the weighing window,
             then streams again: the boxes meanwhile are refused with
             their code, the next one is recorded
  aplipack   line 10 as an Aplipack line (the client of the trial's
             server), the server restarted 5 x N times: the next box is
             recorded, none twice, a record cut by the restart never taken
  printer-down
             the network printer's port closed for 6 x N seconds while boxes
             come, then open again: the boxes meanwhile are recorded and the
             operator told, the printer shown down with why; the first box
             after is labelled and the printer shown up, without a restart

  plc        line 10 as an Asuan line; its PLC (Modbus TCP, the trial's)
             drops the connection after the identifier flag, before the
             data tag reads: that box is refused with ERROR_9997, the next
             one is recorded

After each the line must still record a good box (or have stopped with an
ERROR_9999 row and started again), its memory must stay bounded, and the
database must hold every promise.

    faults.py [--repeat N] [--only NAME,...]

--repeat scales each fault (connections dropped = 100 x N, long messages =
N, ...). Prints the faults survived."""

import argparse
import os
import socket
import struct
import subprocess
import sys
import threading
import time

import trial

# Resident memory the line may gain over a fault (kB).
RSS_SLACK_KB = 64 * 1024
# What the serial line may gain over its unpluggings, after two boxes warmed
# it up: file descriptors, resident memory (kB), and the time from the
# devices' return to the next box's row (seconds, its weighing included).
FD_SLACK = 2
UNPLUG_RSS_SLACK_KB = 4 * 1024
UNPLUG_NEXT_BOX_S = 5
# From the Aplipack server's return to the next box's row (seconds): the
# line's reconnect wait is at most 5 s.
APLIPACK_NEXT_BOX_S = 8
# The refusal of a box whose weight was never read.
ERROR_0002 = "ERROR_0002"


class Peer:
    """A Torfresma peer: one reading a line, the answer read back."""

    def __init__(self, port):
        self.port = port
        self.next = 0

    def box(self, pre_label):
        product = "100101" if pre_label % 2 == 1 else "100102"
        grams = 20760 if product == "100101" else 20810
        return ("%09d%010dR1002%%%dg" % (int(product), pre_label, grams)).encode()

    def aplipack(self, pre_label):
        """The box as the Aplipack server's positional record (the id is
        the demo pre-label's alphanumeric one)."""
        product = "100101" if pre_label % 2 == 1 else "100102"
        kilos = "20.76" if product == "100101" else "20.81"
        return ("01%-7s %s002 %s" % ("T%06d" % (pre_label - 2000000001), product, kilos)).encode()

    def send(self, message, wait=10.0, sock=None):
        own = sock is None
        if own:
            sock = socket.create_connection(("127.0.0.1", self.port), timeout=5)
        try:
            sock.sendall(message + b"\r\n")
            sock.settimeout(wait)
            try:
                return sock.recv(4096)
            except socket.timeout:
                return b""
        finally:
            if own:
                sock.close()


class ModbusPlc:
    """A Modbus TCP PLC (holding registers, functions 3, 6 and 16) with the
    demo tag map's registers: data tags 0-31, write flag 100, identifier
    101. It plays the PLC's side of the handshake for one box at a time,
    and drops the connection (drops_left times) when the line reads the data
    tags."""

    def __init__(self):
        self.registers = [0] * 256
        self.lock = threading.Lock()
        self.drops_left = 0
        self.drops = 0
        self.pending = False
        self.taken = 0
        self.server = socket.socket()
        self.server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.server.bind(("127.0.0.1", 0))
        self.server.listen(8)
        self.port = self.server.getsockname()[1]
        self.closed = False
        threading.Thread(target=self.accept, daemon=True).start()

    def accept(self):
        while not self.closed:
            try:
                conn, _ = self.server.accept()
            except OSError:
                return
            threading.Thread(target=self.serve, args=(conn,), daemon=True).start()

    def serve(self, conn):
        with conn:
            while not self.closed:
                head = self.read(conn, 7)
                if not head:
                    return
                tid, _, length, unit = struct.unpack(">HHHB", head)
                pdu = self.read(conn, length - 1)
                if not pdu:
                    return
                function = pdu[0]
                with self.lock:
                    if function == 3:
                        address, count = struct.unpack(">HH", pdu[1:5])
                        if address < 32 and self.pending and self.drops_left > 0:
                            self.drops_left -= 1
                            self.drops += 1
                            return
                        values = self.registers[address:address + count]
                        reply = struct.pack(">BB", 3, 2 * count) + b"".join(struct.pack(">H", v) for v in values)
                    elif function == 6:
                        address, value = struct.unpack(">HH", pdu[1:5])
                        self.write(address, value)
                        reply = pdu[:5]
                    elif function == 16:
                        address, count = struct.unpack(">HH", pdu[1:5])
                        for i in range(count):
                            self.write(address + i, struct.unpack(">H", pdu[6 + 2 * i:8 + 2 * i])[0])
                        reply = pdu[:5]
                    else:
                        reply = struct.pack(">BB", function | 0x80, 1)
                conn.sendall(struct.pack(">HHHB", tid, 0, len(reply) + 1, unit) + reply)

    def write(self, address, value):
        self.registers[address] = value
        # The line lowers its write flag once it took the reading.
        if address == 100 and value == 0 and self.pending:
            self.pending = False
            self.taken += 1

    @staticmethod
    def read(conn, n):
        data = b""
        while len(data) < n:
            try:
                chunk = conn.recv(n - len(data))
            except OSError:
                return b""
            if not chunk:
                return b""
            data += chunk
        return data

    def deliver(self, reading, seconds):
        """Waits for the line's ready flag, puts the reading in the data
        tags and raises the identifier; True once the line took it (its
        write flag went down)."""
        end = time.monotonic() + seconds
        taken = self.taken
        while time.monotonic() < end:
            with self.lock:
                if not self.pending and self.taken == taken and self.registers[100] == 1 and \
                        self.registers[101] == 0:
                    for i in range(32):
                        self.registers[i] = reading[i] if i < len(reading) else 0
                    self.registers[101] = 1
                    self.pending = True
                elif self.taken > taken:
                    return True
            time.sleep(0.01)
        return False

    def close(self):
        self.closed = True
        self.server.close()


class AplipackServer:
    """The Aplipack equipment's server on a loopback port: the line connects
    to it and gets one record per box; restarted on the same port."""

    def __init__(self):
        self.server = None
        self.conn = None
        self.port = 0
        self.listen()

    def listen(self):
        self.server = socket.socket()
        self.server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.server.bind(("127.0.0.1", self.port))
        self.server.listen(4)
        self.port = self.server.getsockname()[1]

    def accept(self, seconds):
        self.server.settimeout(seconds)
        try:
            self.conn, _ = self.server.accept()
        except socket.timeout:
            return False
        return True

    def send(self, record, end=b"\r\n"):
        self.conn.sendall(record + end)

    def restart(self, seconds):
        self.close()
        time.sleep(seconds)
        self.listen()

    def close(self):
        for s in (self.conn, self.server):
            if s is not None:
                s.close()
        self.conn = self.server = None


def fds_of(process):
    try:
        return len(os.listdir("/proc/%d/fd" % process.p.pid))
    except OSError:
        return 0


def wait_for(done, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if done():
            return True
        time.sleep(0.05)
    return False


class SerialLine:
    """Line 20 in a quorvant-line of its own, its reader (COM4) and scale
    (COM3) pseudo-terminals linked in the device folder; count pre-labels of
    line 20 from first on. Each device can be unplugged (its link removed,
    optionally its terminal hung up) and plugged back."""

    NAMES = {"COM3": "balanca", "COM4": "leitor"}

    def __init__(self, t, first, count, weight_ms=3000):
        self.t = t
        self.devices = t.ws.env["QUORVANT_DEVICE_DIR"]
        os.makedirs(self.devices, exist_ok=True)
        self.ptys = {}
        for name in self.NAMES:
            self.plug(name)
        t.db.query("insert into zarvo_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao,"
                   " sequencial_produto, id_tabela_pcp, amostra, amostra_automatica, ultima_etiqueta_lote)"
                   " select id_pre_etiqueta + %d, id_alfa, 20, 1004, 500, 'N', 0, 0 from zarvo_pcp.pre_etiqueta"
                   " where id_pre_etiqueta between 2000000001 and %d" % (first - 2000000001, 2000000000 + count))
        # The line's weighing window: every box waits it out.
        t.db.query("update zarvo_pcp.linha_producao set timeout_pesagem = %d where id_linha_producao = 20" % weight_ms)
        self.next = first
        self.last = first + count - 1
        # Faults before this one ran line 20 with the same log: only what
        # this process writes counts.
        log = t.ws.path("line20.log")
        self.start = os.path.getsize(log) if os.path.exists(log) else 0
        self.line = trial.Process([trial.BIN + "/quorvant-line", "--database", t.db.uri, "--line", "20", "--station",
                                   "DEMO-STATION", "--restart-after", "1", "--monitor"], t.ws, "line20",
                                  {"ClientName": "DEMO-STATION"})
        # The line reports both devices up once it opened their ports; what
        # reaches a port before it opened is dropped with its buffers.
        if not self.wait_output(lambda text: "Leitor ativo" in text and "Balança ativa" in text, 30):
            self.close()
            raise trial.SetupError("line 20 did not open its ports:\n" + self.line.text()[-3000:])

    def plug(self, name, pty=None):
        """Links name to a new pseudo-terminal, or to pty (master, slave)."""
        if pty is None:
            master, slave = os.openpty()
            os.set_blocking(master, False)
            pty = (master, slave)
        self.ptys[name] = pty
        os.symlink(os.ttyname(pty[1]), os.path.join(self.devices, name))

    def unplug(self, name, hang_up):
        """Removes name's link; with hang_up its terminal goes too. Returns
        the terminal when it stays, for plug()."""
        os.unlink(os.path.join(self.devices, name))
        pty = self.ptys.pop(name)
        if hang_up:
            os.close(pty[0])
            os.close(pty[1])
            return None
        return pty

    @property
    def reader(self):
        return self.ptys["COM4"][0]

    @property
    def scale(self):
        return self.ptys["COM3"][0]

    @staticmethod
    def write(fd, data):
        try:
            os.write(fd, data)
        except BlockingIOError:
            pass  # nobody reads: the line is busy or stopped

    def drain(self):
        for master, _ in self.ptys.values():
            try:
                while os.read(master, 4096):
                    pass
            except OSError:
                pass

    def good_weight(self):
        """A scale that streams: the same stable weight, ten times a second."""
        self.write(self.scale, b"?S  018760\r")
        time.sleep(0.1)

    def pre_label(self):
        pre = self.next
        if pre > self.last:
            raise trial.SetupError("line 20 ran out of pre-labels")
        self.next += 1
        return pre

    def send_code(self, pre):
        self.write(self.reader, b"%09d%010dR1002%%\r" % (100202, pre))

    def rows(self, pre):
        # A weight never read is refused before the code is taken apart:
        # that row has the code's text but no pre-label.
        return self.t.db.query("select mensagem_erro, string_plc from zarvo_pcp.producao_automatica"
                               " where id_pre_etiqueta = %d or string_plc like '%%%dR1002%%'" % (pre, pre))

    def weigh(self, pre, scale_sends, seconds=10, code_sent=False):
        """Reads pre's code and feeds the scale until the line logs the box;
        its rows (none when it took longer than seconds)."""
        if not code_sent:
            self.send_code(pre)
        end = time.monotonic() + seconds
        rows = []
        while time.monotonic() < end and not rows:
            scale_sends()
            self.drain()
            rows = self.rows(pre)
        return rows

    def text(self):
        """What this line process wrote."""
        with open(self.line.log, "rb") as f:
            f.seek(self.start)
            return f.read().decode("utf-8", "replace")

    def wait_output(self, done, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if done(self.text()):
                return True
            if not self.line.alive():
                return False
            time.sleep(0.05)
        return False

    def fds(self):
        return fds_of(self.line)

    def close(self):
        self.line.kill()
        for name, (master, slave) in self.ptys.items():
            os.unlink(os.path.join(self.devices, name))
            os.close(master)
            os.close(slave)
        self.ptys = {}


class Trial:
    def __init__(self, args):
        self.args = args
        self.ws = trial.Workspace("faults")
        self.db = trial.Database("sqlite", self.ws)
        self.port, self.printer_port = trial.free_port(), trial.free_port()
        self.db.prepare_line(self.port, self.printer_port, 5000, lots=False)
        self.settings = {"conveyor/listen_address": "127.0.0.1", "labels/connect_timeout_ms": "1000",
                         "labels/write_timeout_ms": "1000"}
        self.ws.write_settings(self.settings)
        self.printer = trial.printer(self.ws, self.printer_port)
        self.peer = Peer(self.port)
        self.pre_label = 2000000001
        self.line = None
        self.start_line()

    def start_line(self):
        self.line = trial.line(self.ws, self.db)
        if not trial.wait_listening(self.port, 30, self.line):
            raise trial.SetupError("the line did not start:\n" + self.line.text()[-3000:])

    def good_box(self, what):
        """A good box is recorded and answered 200, within 30 s (the line
        may be starting again after an ERROR_9999)."""
        pre = self.pre_label
        self.pre_label += 1
        end = time.monotonic() + 30
        answer = b""
        while time.monotonic() < end:
            if not self.line.alive():
                return ["%s: the line process ended:\n%s" % (what, self.line.text()[-3000:])]
            try:
                answer = self.peer.send(self.peer.box(pre))
            except OSError:
                answer = b""
            if answer:
                break
            # The line was stopping (after an ERROR_9999) and closed the
            # connection unanswered: the box was not taken, or was taken whole.
            if self.db.value("select count(*) from zarvo_pcp.producao_automatica where id_pre_etiqueta = %d" % pre) \
                    != "0":
                answer = b"200 (recorded, answer lost with the connection)"
                break
            time.sleep(0.3)
        if not answer.startswith(b"200"):
            return ["%s: a good box afterwards was answered %r" % (what, answer[:80])]
        return []

    def check(self, what, rss_before):
        broken = self.good_box(what)
        rss = self.line.rss_kb()
        if rss - rss_before > RSS_SLACK_KB:
            broken.append("%s: the line grew from %d kB to %d kB" % (what, rss_before, rss))
        broken.extend("%s: %s" % (what, b) for b in self.db.broken_invariants())
        return broken

    def exception_rows(self):
        return int(self.db.value("select count(*) from zarvo_pcp.producao_automatica"
                                 " where mensagem_erro like 'ERROR_9999%'"))

    # The faults; each returns (figure, broken).

    def drops(self):
        n = 100 * self.args.repeat
        for i in range(n):
            s = socket.create_connection(("127.0.0.1", self.port), timeout=5)
            if i % 3 == 1:
                s.sendall(self.peer.box(self.pre_label + 100000)[:12])
            s.close()
        return "%d connections dropped" % n, []

    def long(self):
        n = self.args.repeat
        before = self.exception_rows()
        for i in range(n):
            s = socket.create_connection(("127.0.0.1", self.port), timeout=5)
            s.sendall(b"7" * (1 << 20))
            time.sleep(0.2)
            s.close()
        # One more on a connection that stays, then a line end.
        s = socket.create_connection(("127.0.0.1", self.port), timeout=5)
        s.sendall(b"A" * (1 << 20))
        answer = self.peer.send(b"", sock=s, wait=10)
        s.close()
        broken = []
        if not answer:
            broken.append("long: a 1 MB message with a line end at last got no answer")
        return "%d messages of 1 MB, %d ERROR_9999 rows" % (n + 1, self.exception_rows() - before), broken

    def bytes(self):
        n = 20 * self.args.repeat
        before = self.exception_rows()
        samples = [b"\x00" * 40, b"\xff\xfe\x00\x01garbage\x80\x81", b"0001001011\x002000000001R1002%20760g",
                   bytes(range(1, 256)).replace(b"\r", b"").replace(b"\n", b""),
                   self.peer.box(self.pre_label + 200000).replace(b"R", b"\x00"), b"\xc3\x28\xa0\xa1"]
        unanswered = 0
        s = None
        for i in range(n):
            # A reading the line cannot read ends its thread (ERROR_9999) and
            # the connection with it; the peer connects again, as a real one.
            end = time.monotonic() + 30
            answer = b""
            while time.monotonic() < end:
                try:
                    if s is None:
                        s = socket.create_connection(("127.0.0.1", self.port), timeout=5)
                    answer = self.peer.send(samples[i % len(samples)], sock=s, wait=5)
                    break
                except OSError:
                    if s is not None:
                        s.close()
                    s = None
                    time.sleep(0.3)
            if not answer:
                unanswered += 1
        if s is not None:
            s.close()
        return "%d readings of NUL and invalid bytes (%d unanswered, %d ERROR_9999 rows)" % (
            n, unanswered, self.exception_rows() - before), []

    def printer_stuck(self):
        """A printer that accepts and never reads: its receive window fills."""
        self.printer.kill()
        stuck = socket.socket()
        stuck.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        stuck.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 2048)
        stuck.bind(("127.0.0.1", self.printer_port))
        stuck.listen(64)
        held = []
        broken = []
        n = 10 * self.args.repeat
        slow = 0
        try:
            for i in range(n):
                started = time.monotonic()
                broken += self.good_box("printer")
                if time.monotonic() - started > 8:
                    slow += 1
                stuck.setblocking(False)
                try:
                    while True:
                        held.append(stuck.accept()[0])
                except OSError:
                    pass
                if broken:
                    break
        finally:
            for c in held:
                c.close()
            stuck.close()
            self.printer = trial.printer(self.ws, self.printer_port)
        if slow:
            broken.append("printer: %d boxes took over 8 s to be answered" % slow)
        return "%d boxes answered with a printer that never reads" % n, broken

    def full_disk(self):
        if os.getuid() != 0:
            return "full disk skipped (needs root to mount a tmpfs)", []
        mount = self.ws.path("tiny")
        os.makedirs(mount)
        r = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", mount], stderr=subprocess.PIPE,
                           text=True)
        if r.returncode != 0:
            return "full disk skipped (mount refused: %s)" % r.stderr.strip(), []
        broken = []
        try:
            # Fill it up, then point the workstation's printer at a file there.
            fd = os.open(os.path.join(mount, "filler"), os.O_WRONLY | os.O_CREAT)
            try:
                while os.write(fd, b"x" * 4096) > 0:
                    pass
            except OSError:
                pass
            os.close(fd)
            self.db.query("update zarvo_pcp.parametro_balanca set porta_impressora_1 = '%s' where estacao = '%s'"
                          % (os.path.join(mount, "label.zpl"), trial.STATION))
            self.line.kill()
            self.start_line()
            n = 5 * self.args.repeat
            for i in range(n):
                broken += self.good_box("full disk")
                if broken:
                    break
            if "porta %s da impressora" % os.path.join(mount, "label.zpl") not in self.line.text():
                broken.append("full disk: the operator was not told the label could not be printed")
        finally:
            self.db.query("update zarvo_pcp.parametro_balanca set porta_impressora_1 = 'tcp://127.0.0.1:%d'"
                          " where estacao = '%s'" % (self.printer_port, trial.STATION))
            self.line.kill()
            subprocess.run(["umount", "-l", mount])
            self.start_line()
        return "%d boxes recorded with the label disk full" % (5 * self.args.repeat), broken

    def scale(self):
        """The serial line (20): its scale streams noise, then stops in the
        middle of a message; each box is refused, and good boxes go on."""
        serial = SerialLine(self, 2200000001, 20)
        line = serial.line
        broken = []
        noise_bytes = [0]

        def noise():
            chunk = os.urandom(512)
            noise_bytes[0] += len(chunk)
            serial.write(serial.scale, chunk)
            time.sleep(0.01)

        def silent():
            time.sleep(0.1)

        outcomes = []
        try:
            rss = line.rss_kb()
            for what, sends, must in (("good", serial.good_weight, True), ("noise", noise, False),
                                      ("good", serial.good_weight, True), ("cut", silent, False),
                                      ("good", serial.good_weight, True)):
                pre = serial.pre_label()
                if what == "cut":
                    serial.write(serial.scale, b"?S  01")
                rows = serial.weigh(pre, sends)
                outcome = rows[0][0] if rows else None
                outcomes.append("%s: %s" % (what, outcome))
                if outcome is None:
                    broken.append("scale %s: no row for pre-label %d:\n%s" % (what, pre, line.text()[-2000:]))
                elif must != (outcome == "Gerado Lote Entrada"):
                    broken.append("scale %s: pre-label %d ended as %s" % (what, pre, outcome))
                if not line.alive():
                    broken.append("scale: the line process ended:\n" + line.text()[-2000:])
                if broken:
                    break
            grown = line.rss_kb() - rss
            if grown > RSS_SLACK_KB:
                broken.append("scale: the line grew by %d kB" % grown)
        finally:
            serial.close()
        return "%d boxes on a serial line, %d bytes of scale noise (%s)" % (
            len(outcomes), noise_bytes[0], "; ".join(outcomes)), broken

    def unplug(self):
        """Line 20's reader and scale unplugged together and plugged back
        (a new terminal behind the link every other round, the same one
        otherwise; half a message sent before some, a box weighing during
        others): each device is shown down and up, the next box is recorded
        within a few seconds, every box has one row, memory and descriptors
        stay flat."""
        n = 10 * self.args.repeat
        serial = SerialLine(self, 2300000001, 4 * n + 10, weight_ms=800)
        line = serial.line
        broken = []
        slowest = 0.0
        in_flight = {}

        def count(text):
            return serial.text().count(text)

        def box(what):
            pre = serial.pre_label()
            rows = serial.weigh(pre, serial.good_weight)
            if rows != [["Gerado Lote Entrada", "%09d%010dR1002%%18760g" % (100202, pre)]]:
                broken.append("unplug %s: pre-label %d left %s" % (what, pre, rows))

        try:
            box("warm-up")
            box("warm-up")
            fds, rss = serial.fds(), line.rss_kb()
            for i in range(n):
                hang_up = i % 2 == 0
                downs = count("dispositivo: Leitor inativo"), count("dispositivo: Balança inativa")
                ups = count("dispositivo: Leitor ativo"), count("dispositivo: Balança ativa")
                weighing = None
                if i % 3 == 2:
                    # A box on the scale when both go: it is refused or
                    # recorded whole, never with a cut weight.
                    weighing = serial.pre_label()
                    asked = count("status: Lendo Peso...")
                    serial.send_code(weighing)
                    if not serial.wait_output(lambda text: text.count("status: Lendo Peso...") > asked, 10):
                        broken.append("unplug round %d: box %d was never weighed" % (i, weighing))
                        break
                if i % 3 != 0:
                    serial.write(serial.reader, b"0001002022")
                    serial.write(serial.scale, b"?S  01")
                    time.sleep(0.05)
                kept = {name: serial.unplug(name, hang_up) for name in SerialLine.NAMES}
                if not serial.wait_output(lambda text: (text.count("dispositivo: Leitor inativo"),
                                                        text.count("dispositivo: Balança inativa")) ==
                                          (downs[0] + 1, downs[1] + 1), 10):
                    broken.append("unplug round %d: the devices were not shown down once each:\n%s"
                                  % (i, line.text()[-2000:]))
                    break
                if weighing is not None and i % 6 == 5:
                    # Away longer than the weighing window: that box is refused.
                    time.sleep(1.0)
                plugged = time.monotonic()
                for name, pty in kept.items():
                    serial.plug(name, pty)
                if not serial.wait_output(lambda text: (text.count("dispositivo: Leitor ativo"),
                                                        text.count("dispositivo: Balança ativa")) ==
                                          (ups[0] + 1, ups[1] + 1), 10):
                    broken.append("unplug round %d: the devices were not shown up again:\n%s"
                                  % (i, line.text()[-2000:]))
                    break
                if weighing is not None:
                    rows = serial.weigh(weighing, serial.good_weight, code_sent=True)
                    in_flight[weighing] = rows[0][0] if len(rows) == 1 else rows
                    if len(rows) != 1 or not (rows[0][1].endswith("R1002%18760g") if rows[0][0] == "Gerado Lote Entrada"
                                              else rows[0][0].startswith(ERROR_0002)):
                        broken.append("unplug round %d: the box weighing left %s" % (i, rows))
                box("round %d" % i)
                slowest = max(slowest, time.monotonic() - plugged)
                box("round %d, second box" % i)
                if not line.alive():
                    broken.append("unplug: the line process ended:\n" + line.text()[-2000:])
                if broken:
                    break
            # Queued closes and reopens settle before counting.
            time.sleep(0.5)
            fds_after, rss_after = serial.fds(), line.rss_kb()
            if fds_after > fds + FD_SLACK:
                broken.append("unplug: the line's file descriptors went from %d to %d" % (fds, fds_after))
            if rss_after - rss > UNPLUG_RSS_SLACK_KB:
                broken.append("unplug: the line grew from %d kB to %d kB" % (rss, rss_after))
            rows = self.db.queries(["select count(*) from zarvo_pcp.producao_automatica where mensagem_erro like '%s'"
                                    % text for text in ("Leitor serial desconectado%", "Leitor serial reconectado",
                                                        "Balança desconectada%", "Balança reconectada")])
            logged = [int(r[0][0]) for r in rows]
            if not broken and logged != [n] * 4:
                broken.append("unplug: %d rounds logged %s down/up rows of reader and scale" % (n, logged))
            if slowest > UNPLUG_NEXT_BOX_S:
                broken.append("unplug: the next box took %.1f s after the devices came back" % slowest)
        finally:
            serial.close()
        refused = sum(1 for v in in_flight.values() if v != "Gerado Lote Entrada")
        return ("%d unpluggings of reader and scale, next box at most %.1f s after, %d boxes weighing meanwhile"
                " (%d refused); line 20: fds %d -> %d, rss %d -> %d kB" % (n, slowest, len(in_flight), refused, fds,
                                                                 fds_after, rss, rss_after)), broken

    def scale_silent(self):
        """Line 20's scale goes silent for longer than the weighing window,
        then streams again: the boxes read meanwhile are refused with their
        code, the next one after it streams is recorded."""
        n = self.args.repeat
        window_ms = 800
        serial = SerialLine(self, 2400000001, 4 * n + 4, weight_ms=window_ms)
        line = serial.line
        broken = []
        refused = recorded = 0

        def silent():
            time.sleep(0.1)

        try:
            for i in range(n):
                for what, sends in (("silent", silent), ("silent", silent), ("streaming", serial.good_weight)):
                    pre = serial.pre_label()
                    code = "%09d%010dR1002%%" % (100202, pre)
                    started = time.monotonic()
                    rows = serial.weigh(pre, sends)
                    if what == "silent":
                        if len(rows) != 1 or not rows[0][0].startswith(ERROR_0002) or rows[0][1] != code:
                            broken.append("scale-silent: pre-label %d read while the scale was silent left %s"
                                          % (pre, rows))
                        elif time.monotonic() - started < window_ms / 1000.0:
                            broken.append("scale-silent: pre-label %d was refused before its window ended" % pre)
                        refused += 1
                    else:
                        if rows != [["Gerado Lote Entrada", code + "18760g"]]:
                            broken.append("scale-silent: pre-label %d after the scale came back left %s"
                                          % (pre, rows))
                        recorded += 1
                    if not line.alive():
                        broken.append("scale-silent: the line process ended:\n" + line.text()[-2000:])
                    if broken:
                        break
                if broken:
                    break
        finally:
            serial.close()
        return "%d silences: %d boxes refused, %d recorded after" % (n, refused, recorded), broken

    def aplipack(self):
        """Line 10 as an Aplipack line, the client of the trial's server,
        which is restarted 5 x N times on the same port (every other time
        sending the last record again first, as a restarted server may): the
        line shows its link down and up, the next box is recorded, none
        twice, and the line's file descriptors stay flat."""
        server = AplipackServer()
        self.line.kill()
        self.db.query("update zarvo_pcp.linha_producao set fornecedor_esteira_automat = 'Aplipack',"
                      " host_automatizacao = '127.0.0.1', port_automatizacao = %d where id_linha_producao = %d"
                      % (server.port, trial.LINE))
        line = trial.line(self.ws, self.db)
        n = 5 * self.args.repeat
        broken = []
        slowest = 0.0
        fds = fds_after = 0

        def text():
            return line.text()

        def box(what):
            pre = self.pre_label
            self.pre_label += 1
            record = self.peer.aplipack(pre)
            end = time.monotonic() + 10
            rows = []
            server.send(record)
            while time.monotonic() < end and not rows:
                time.sleep(0.05)
                rows = self.db.query("select mensagem_erro from zarvo_pcp.producao_automatica"
                                     " where id_pre_etiqueta = %d" % pre)
            if rows != [["Gerado Lote Entrada"]]:
                broken.append("aplipack %s: pre-label %d left %s:\n%s" % (what, pre, rows, text()[-1500:]))
            return record

        refused = "select count(*) from zarvo_pcp.producao_automatica where mensagem_erro like 'ERROR_%'"
        refused_before = self.db.value(refused)
        try:
            if not server.accept(30):
                raise trial.SetupError("the Aplipack line never connected:\n" + text()[-3000:])
            last = box("first")
            fds = fds_of(line)
            for i in range(n):
                downs = text().count("dispositivo: Esteira inativa")
                if i % 3 == 2:
                    # A record cut by the restart is never taken.
                    server.send(self.peer.aplipack(self.pre_label)[:12], end=b"")
                # Down for a while: the line's attempts meet a closed port.
                server.restart(0.5)
                if not wait_for(lambda: text().count("dispositivo: Esteira inativa") > downs, 10):
                    broken.append("aplipack round %d: the link was not shown down" % i)
                    break
                started = time.monotonic()
                if not server.accept(10):
                    broken.append("aplipack round %d: the line did not connect again:\n%s" % (i, text()[-1500:]))
                    break
                if i % 2 == 1:
                    server.send(last)
                last = box("round %d" % i)
                slowest = max(slowest, time.monotonic() - started)
                if not line.alive():
                    broken.append("aplipack: the line process ended:\n" + text()[-2000:])
                if broken:
                    break
            time.sleep(0.5)
            fds_after = fds_of(line)
            if fds_after > fds + FD_SLACK:
                broken.append("aplipack: the line's file descriptors went from %d to %d" % (fds, fds_after))
            if self.db.value(refused) != refused_before:
                broken.append("aplipack: %s boxes refused (a cut record taken?)"
                              % (int(self.db.value(refused)) - int(refused_before)))
            if slowest > APLIPACK_NEXT_BOX_S:
                broken.append("aplipack: the next box took %.1f s after the server came back" % slowest)
        finally:
            line.kill()
            server.close()
            self.db.query("update zarvo_pcp.linha_producao set fornecedor_esteira_automat = 'Torfresma',"
                          " host_automatizacao = null, port_automatizacao = %d where id_linha_producao = %d"
                          % (self.port, trial.LINE))
            self.start_line()
        return "%d restarts of the Aplipack server, down 0.5 s each, next box at most %.1f s after; fds %d -> %d" % (
            n, slowest, fds, fds_after), broken

    def printer_down(self):
        """Line 10's network printer down (its port closed) for 6 x N
        seconds while boxes come, then back on the same port: each box
        meanwhile is recorded and answered as a refused print is today (the
        operator told once, the repeats counted; no failure row), the printer
        shown down with that reason once; the first box after it is back is recorded and its label
        printed, and the printer shown up, without a restart."""
        seconds = 6 * self.args.repeat
        port = "tcp://127.0.0.1:%d" % self.printer_port
        told = "Problemas ao abrir conexão com a porta %s da impressora !" % port
        failures = "select count(*) from zarvo_pcp.producao_automatica where mensagem_erro like 'ERROR_9992%'"
        failures_before = self.db.value(failures)
        pid = self.line.p.pid
        fds = fds_of(self.line)
        start = len(self.line.text())
        broken = []
        boxes = 0
        took = 0.0

        def since():
            return self.line.text()[start:]

        self.printer.kill()
        try:
            end = time.monotonic() + seconds
            while time.monotonic() < end and not broken:
                pre = self.pre_label
                broken += self.good_box("printer-down")
                boxes += 1
                # The same message again is counted, not printed: told once
                # for the whole outage.
                if not broken and since().count("message: Mensagem | " + told) != 1:
                    broken.append("printer-down: box %d: the operator was told %d times (not once) of %d refused"
                                  " labels" % (pre, since().count("message: Mensagem | " + told), boxes))
                time.sleep(0.3)
            downs = since().count("dispositivo: Impressora inativa")
            if not broken and (downs != 1 or "dispositivo: Impressora inativa desde" not in since() or
                               (": " + told) not in since()):
                broken.append("printer-down: the printer was shown down %d times, or not with why:\n%s"
                              % (downs, since()[-1500:]))
        finally:
            self.printer = trial.printer(self.ws, self.printer_port)
        printer_start = len(self.printer.text())
        if not trial.wait_listening(self.printer_port, 10, self.printer):
            broken.append("printer-down: the printer did not come back:\n" + self.printer.text()[-1000:])
        else:
            pre = self.pre_label
            back = time.monotonic()
            broken += self.good_box("printer back")
            if not broken:
                number = self.db.value("select le.numero_caixa from zarvo_pcp.lote_entrada le"
                                       " join zarvo_pcp.producao_automatica pa on pa.id_lote_entrada ="
                                       " le.id_lote_entrada where pa.id_pre_etiqueta = %d" % pre)

                def labelled():
                    # The sink names each job's file; the trial's own probe
                    # of its port is an empty one.
                    for line in self.printer.text()[printer_start:].splitlines():
                        if line.startswith("label ") and " -> " in line:
                            with open(line.split(" -> ", 1)[1], "rb") as f:
                                if str(number).encode() in f.read():
                                    return True
                    return False

                if not wait_for(labelled, 10):
                    broken.append("printer-down: the box after the printer came back (%s) got no label:\n%s"
                                  % (number, self.printer.text()[printer_start:]))
                if not wait_for(lambda: "dispositivo: Impressora ativa" in since(), 5):
                    broken.append("printer-down: the printer was not shown up again:\n" + since()[-1500:])
            took = time.monotonic() - back
        if self.db.value(failures) != failures_before:
            broken.append("printer-down: a refused print left a label failure row")
        if self.line.p.pid != pid or not self.line.alive():
            broken.append("printer-down: the line was restarted")
        fds_after = fds_of(self.line)
        if fds_after > fds + FD_SLACK:
            broken.append("printer-down: the line's file descriptors went from %d to %d" % (fds, fds_after))
        return ("printer down %d s: %d boxes recorded without a label, the next one labelled %.2f s after it"
                " was back; fds %d -> %d" % (seconds, boxes, took, fds, fds_after)), broken

    def plc(self):
        """Line 10 as an Asuan line against a Modbus TCP PLC of the trial,
        which drops the connection when the line, having seen the
        identifier flag, comes to read the data tags."""
        plc = ModbusPlc()
        self.line.kill()
        self.db.script([
            "update zarvo_pcp.linha_producao set fornecedor_esteira_automat = 'Asuan' where id_linha_producao = %d"
            % trial.LINE,
            "update zarvo_pcp.parametro_balanca set plc_tag_server = '127.0.0.1:%d' where estacao = '%s'"
            % (plc.port, trial.STATION),
            "update zarvo_pcp.parametro_balanca set plc_tag_identificador = 'ASUAN.IDENTIFICADOR',"
            " plc_tag_read_item1 = 'ASUAN.LEITURA', plc_tag_write_item1 = 'ASUAN.ESCRITA' where estacao = '%s'"
            % trial.STATION])
        settings = dict(self.settings, **{"plc/tag_map": os.path.join(trial.ROOT, "schema", "demo-tagmap.txt"),
                                          "plc/retry_ms": "100", "plc/timeout_ms": "500"})
        self.ws.write_settings(settings)
        line = trial.line(self.ws, self.db)
        broken = []
        n = 2 * self.args.repeat
        try:
            for i in range(2 * n):
                # Every other box meets a drop: it is refused with ERROR_9997
                # (its data tags could not be read) and the PLC released; the
                # next one is recorded once.
                dropped = i % 2 == 0
                pre = self.pre_label
                self.pre_label += 1
                plc.drops_left = 1 if dropped else 0
                refused = self.db.value("select count(*) from zarvo_pcp.producao_automatica"
                                        " where mensagem_erro like 'ERROR_9997%'")
                if not plc.deliver(self.peer.box(pre), 20):
                    broken.append("plc: the line never took box %d:\n%s" % (pre, line.text()[-2000:]))
                    break
                end = time.monotonic() + 20
                while time.monotonic() < end:
                    rows = self.db.queries(["select mensagem_erro from zarvo_pcp.producao_automatica"
                                            " where id_pre_etiqueta = %d" % pre,
                                            "select count(*) from zarvo_pcp.producao_automatica"
                                            " where mensagem_erro like 'ERROR_9997%'"])
                    if rows[0] or rows[1][0][0] != refused:
                        break
                    time.sleep(0.2)
                boxes = [r[0] for r in rows[0]]
                expected = [] if dropped else ["Gerado Lote Entrada"]
                if boxes != expected or (dropped and rows[1][0][0] == refused):
                    broken.append("plc: pre-label %d (%s) left %s" % (pre, "dropped" if dropped else "good", boxes))
                if not line.alive():
                    broken.append("plc: the line process ended:\n" + line.text()[-2000:])
                if broken:
                    break
        finally:
            line.kill()
            plc.close()
            self.db.query("update zarvo_pcp.linha_producao set fornecedor_esteira_automat = 'Torfresma'"
                          " where id_linha_producao = %d" % trial.LINE)
            self.ws.write_settings(self.settings)
            self.start_line()
        return "%d boxes through a PLC that dropped %d times before the tag reads" % (2 * n, plc.drops), broken

    def run(self):
        faults = [("drops", self.drops), ("long", self.long), ("bytes", self.bytes), ("printer", self.printer_stuck),
                  ("full-disk", self.full_disk), ("scale", self.scale), ("unplug", self.unplug),
                  ("scale-silent", self.scale_silent), ("aplipack", self.aplipack),
                  ("printer-down", self.printer_down), ("plc", self.plc)]
        only = set(self.args.only.split(",")) if self.args.only else None
        broken = self.good_box("start")
        survived = 0
        for name, fault in faults:
            if broken:
                break
            if only and name not in only:
                continue
            rss = self.line.rss_kb()
            started = time.monotonic()
            figure, found = fault()
            found += self.check(name, rss)
            broken += found
            trial.say("faults %s: %s, rss %d -> %d kB, %.0f s%s" % (name, figure, rss, self.line.rss_kb(),
                                                                    time.monotonic() - started,
                                                                    " BROKEN" if found else ""))
            survived += 0 if found else 1
        trial.say("faults: %d survived" % survived)
        return broken

    def close(self, keep):
        for p in (self.line, self.printer):
            if p:
                p.kill()
        self.ws.close_unless(keep)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--repeat", type=int, default=1)
    parser.add_argument("--only", default="")
    args = parser.parse_args()

    return trial.main_closing(lambda: Trial(args))


if __name__ == "__main__":
    sys.exit(main())

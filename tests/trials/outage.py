#!/usr/bin/env python3
"""Outage trial: a busy conveyor line (a Torfresma peer that gives up on an
answer after 5 s, the line's deadline 3.5 s) rides out the database's faults
of a shift, on both backends:

  PostgreSQL  the server stopped (fast and immediate) for a while, its
              connections terminated, a lock on the box table held, the
              network path to it frozen and cut (a TCP proxy of the trial
              between the line and the server)
  SQLite      the database's write lock held by another program, its disk
              full (a small tmpfs; needs root, else skipped)

After each fault: no box recorded without its "200", no "200" without its
box, no box twice (trial.Database.broken_invariants), no reading left
unanswered by the line, restarts bounded by the growing wait, the line's
memory and output flat, and the first box within 2 s of the fault's end.

    outage.py [--backend sqlite|postgresql|both] [--long] [--keep-going]

The short form uses only short faults (a few minutes in all); --long adds
the 30 s and 300 s stops and freezes and holds the locks 60 s."""

import argparse
import os
import re
import select
import signal
import socket
import sqlite3
import subprocess
import sys
import threading
import time
import urllib.request

import trial

ANSWER = re.compile(r"^box \d+ pre-label (\d+) good: (.*)$", re.M)
PEER_TIMEOUT_MS = 5000
DEADLINE_MS = 3500
RATE = 10
FIRST_BOX_GOAL = 2.0


class Proxy:
    """A TCP proxy to a port on the loopback. pass: forwards; freeze: keeps
    every connection and forwards nothing (new ones wait); cut: drops every
    connection and refuses new ones."""

    def __init__(self, upstream):
        self.upstream = upstream
        self.listener = socket.socket()
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(64)
        self.port = self.listener.getsockname()[1]
        self.mode = "pass"
        self.lock = threading.Lock()
        self.pairs = {}  # socket -> its other end
        self.waiting = []  # accepted while frozen
        self.stopping = False
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()

    def _join(self, client):
        try:
            up = socket.create_connection(("127.0.0.1", self.upstream), timeout=2)
        except OSError:
            client.close()
            return
        self.pairs[client] = up
        self.pairs[up] = client

    def _drop(self, s):
        other = self.pairs.pop(s, None)
        for x in (s, other):
            if x is not None:
                self.pairs.pop(x, None)
                try:
                    x.close()
                except OSError:
                    pass

    def _run(self):
        while not self.stopping:
            with self.lock:
                mode = self.mode
                watched = [self.listener] + (list(self.pairs) if mode == "pass" else [])
            try:
                ready, _, _ = select.select(watched, [], [], 0.1)
            except (OSError, ValueError):
                continue  # a socket closed meanwhile
            with self.lock:
                if self.mode != mode:
                    continue
                for s in ready:
                    if s is self.listener:
                        try:
                            client, _ = self.listener.accept()
                        except OSError:
                            continue
                        if mode == "cut":
                            client.close()
                        elif mode == "freeze":
                            self.waiting.append(client)
                        else:
                            self._join(client)
                        continue
                    if s not in self.pairs:
                        continue
                    try:
                        data = s.recv(65536)
                    except OSError:
                        data = b""
                    if not data:
                        self._drop(s)
                        continue
                    try:
                        self.pairs[s].sendall(data)
                    except OSError:
                        self._drop(s)

    def set(self, mode):
        with self.lock:
            self.mode = mode
            if mode == "cut":
                for s in list(self.pairs):
                    self._drop(s)
                for s in self.waiting:
                    s.close()
                self.waiting = []
            elif mode == "pass":
                for s in self.waiting:
                    self._join(s)
                self.waiting = []

    def close(self):
        self.stopping = True
        self.thread.join(2)
        self.set("cut")
        self.listener.close()


class Health:
    """Samples the line's /healthz every 0.25 s and keeps what it said."""

    def __init__(self, port):
        self.url = "http://127.0.0.1:%d/healthz" % port
        self.seen = []
        self.stopping = False
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()

    def _run(self):
        while not self.stopping:
            try:
                with urllib.request.urlopen(self.url, timeout=1) as r:
                    self.seen.append((time.monotonic(), r.status, r.read().decode().strip()))
            except urllib.error.HTTPError as e:
                self.seen.append((time.monotonic(), e.code, e.read().decode().strip()))
            except OSError:
                self.seen.append((time.monotonic(), 0, "no answer"))
            time.sleep(0.25)

    def between(self, start, end):
        return [(code, text) for t, code, text in self.seen if start <= t <= end]

    def close(self):
        self.stopping = True
        self.thread.join(3)


class Outage:
    def __init__(self, backend, args):
        self.backend = backend
        self.args = args
        self.ws = trial.Workspace("outage-" + backend)
        self.cluster = None
        self.proxy = None
        self.printer = None
        self.line = None
        self.health = None
        self.mount = None
        self.sims = []
        self.figures = []
        if backend == "postgresql":
            self.cluster = trial.PgCluster(port=trial.free_port())
        elif os.getuid() == 0:
            # The database on a disk of its own, which the disk-full fault fills.
            self.mount = self.ws.path("disk")
            os.makedirs(self.mount)
            r = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=256m", "tmpfs", self.mount],
                               stderr=subprocess.PIPE, text=True)
            if r.returncode != 0:
                trial.say("outage: disk-full fault skipped (mount refused: %s)" % r.stderr.strip())
                os.rmdir(self.mount)
                self.mount = None
        self.db = trial.Database(backend, self.ws, self.cluster,
                                 file=os.path.join(self.mount, "plant.sqlite") if self.mount else None)
        self.port, printer_port, self.metrics = trial.free_port(), trial.free_port(), trial.free_port()
        self.db.prepare_line(self.port, printer_port, 200000 if args.long else 20000, lots=False)
        self.ws.write_settings({"conveyor/listen_address": "127.0.0.1", "conveyor/deadline_ms": DEADLINE_MS})
        self.printer = trial.printer(self.ws, printer_port)
        uri = self.db.uri
        if self.cluster:
            self.proxy = Proxy(self.cluster.port)
            uri = "postgresql://postgres@127.0.0.1:%d/postgres" % self.proxy.port
        self.line = trial.Process([trial.BIN + "/quorvant-line", "--database", uri, "--line", str(trial.LINE),
                                   "--station", trial.STATION, "--metrics", str(self.metrics)]
                                  + (["--monitor"] if os.environ.get("QUORVANT_OUTAGE_MONITOR") else []),
                                  self.ws, "line")
        if not trial.wait_listening(self.port, 60, self.line):
            raise trial.SetupError("the line did not listen:\n" + self.line.text()[-2000:])
        self.health = Health(self.metrics)
        self.recorded_before = self.recorded()

    def recorded(self):
        return set(str(int(float(r[0]))) for r in self.db.query(
            "select pa.id_pre_etiqueta from zarvo_pcp.producao_automatica pa"
            " where pa.mensagem_erro = 'Gerado Lote Entrada'"))

    def sim(self, name):
        self.sims.append(name)
        return trial.Process([trial.BIN + "/quorvant-linesim", "torfresma", "--database", self.db.uri, "--line",
                              str(trial.LINE), "--rate", str(RATE), "--faults", "0", "--answer-timeout",
                              str(PEER_TIMEOUT_MS)], self.ws, name)

    def answers(self):
        """Pre-labels answered 200, and the readings left without an answer."""
        ok, unanswered = set(), 0
        for name in self.sims:
            with open(self.ws.path(name + ".log"), "rb") as f:
                for pre, outcome in ANSWER.findall(f.read().decode("utf-8", "replace")):
                    if outcome.startswith("200"):
                        ok.add(pre)
                    elif outcome.startswith("no answer"):
                        unanswered += 1
        return ok, unanswered

    def wait_box(self, after, seconds):
        """The moment the box count passes after; None when it did not."""
        start = time.monotonic()
        while time.monotonic() - start < seconds:
            try:
                if self.db.boxes() > after:
                    return time.monotonic()
            except trial.SetupError:
                pass
            time.sleep(0.05)
        return None

    def restarts(self, text):
        return len(re.findall(r"starting the line again|started again", text))

    def fault(self, name, inject, seconds, heal, stopped=False):
        """Runs one fault under a busy line (stopped: the server is down
        until heal); returns its broken invariants."""
        sim = self.sim("sim-" + name)
        broken = []
        try:
            if self.wait_box(self._boxes_after_heal() or 0, 30) is None:
                return ["%s: no box before the fault:\n%s" % (name, self.line.text()[-2000:])]
            time.sleep(1)
            rss_before = self.line.rss_kb()
            out_before = len(self.line.text())
            _, unanswered_before = self.answers()
            start = time.monotonic()
            inject()
            time.sleep(seconds)
            # No box is recorded during the fault; a stopped server is read
            # once it is back.
            boxes = None if stopped else self.db.boxes()
            heal()
            end = time.monotonic()
            if boxes is None:
                boxes = self._boxes_after_heal()
            first = self.wait_box(boxes or 0, 30)
            if first is not None:
                first -= end
            time.sleep(2)
            out = self.line.text()[out_before:]
            rss_after = self.line.rss_kb()
            _, unanswered = self.answers()
            states = self.health.between(start, end)
            self.figures.append("%s %s: first box %s after the fault's end; %d restarts; output %d bytes over %.0f s; "
                                "RSS %d -> %d kB; unanswered %d; /healthz during it: %s"
                                % (self.backend, name, "%.2f s" % first if first is not None else "never",
                                   self.restarts(out), len(out), seconds, rss_before, rss_after,
                                   unanswered - unanswered_before,
                                   ", ".join(sorted(set("%d %s" % s for s in states))) or "-"))
            trial.say(self.figures[-1])
            if first is None or first > FIRST_BOX_GOAL:
                broken.append("%s: first box %s after the fault's end (goal %.0f s)"
                              % (name, "%.2f s" % first if first is not None else "never", FIRST_BOX_GOAL))
            # Waits 0.2 s doubling to 5 s: about one restart per 5 s.
            if self.restarts(out) > 6 + seconds / 5 * 2:
                broken.append("%s: %d restarts in %.0f s" % (name, self.restarts(out), seconds))
            # A busy line prints two status lines a reading whatever the
            # database does; the exception rows written at its return come
            # on top. A storm prints per attempt, far more.
            if len(out) > 20000 + 5000 * seconds:
                broken.append("%s: %d bytes of output in %.0f s" % (name, len(out), seconds))
            if rss_after > rss_before + 20000:
                broken.append("%s: resident memory %d -> %d kB" % (name, rss_before, rss_after))
            if unanswered > unanswered_before:
                broken.append("%s: %d readings left without an answer" % (name, unanswered - unanswered_before))
            if not self.line.alive():
                broken.append("%s: the line ended:\n%s" % (name, out[-2000:]))
        finally:
            sim.kill(signal.SIGTERM)
        ok, _ = self.answers()
        found = self.db.broken_invariants(ok)
        recorded = self.recorded() - self.recorded_before
        found.extend("pre-label %s was recorded but never answered 200" % pre for pre in sorted(recorded - ok))
        broken.extend("%s: %s" % (name, b) for b in found)
        return broken

    def _boxes_after_heal(self):
        # The box count is read once the database answers the trial again.
        end = time.monotonic() + 30
        while time.monotonic() < end:
            try:
                return self.db.boxes()
            except trial.SetupError:
                time.sleep(0.05)
        return None

    # The faults.

    def stop_server(self, mode):
        return lambda: self.cluster.stop(mode), self.cluster.start

    def terminate(self):
        self.db.query("select count(pg_terminate_backend(pid)) from pg_stat_activity"
                      " where pid <> pg_backend_pid() and backend_type = 'client backend'")

    def background_sql(self):
        """A psql of its own reading SQL from its stdin."""
        return subprocess.Popen(["psql", "-X", "-q", "-d", self.cluster.uri], stdin=subprocess.PIPE,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, text=True)

    def lock_pg(self, seconds):
        holder = []

        def inject():
            p = self.background_sql()
            p.stdin.write("begin;\nlock table zarvo_pcp.lote_entrada in exclusive mode;\n"
                          "select pg_sleep(%f);\ncommit;\n" % seconds)
            p.stdin.close()
            holder.append(p)

        def heal():
            holder[0].wait(seconds + 30)

        return inject, heal

    def lock_sqlite(self):
        holder = []

        def inject():
            c = sqlite3.connect(self.db.file, timeout=30, isolation_level=None)
            c.execute("begin immediate")
            holder.append(c)

        def heal():
            holder[0].execute("rollback")
            holder[0].close()

        return inject, heal

    def disk_full(self):
        filler = os.path.join(self.mount, "filler")

        def inject():
            fd = os.open(filler, os.O_WRONLY | os.O_CREAT)
            try:
                while os.write(fd, b"x" * 65536) > 0:
                    pass
            except OSError:
                pass
            finally:
                os.close(fd)

        def heal():
            os.unlink(filler)

        return inject, heal

    def run(self):
        broken = []
        short, long_ = 10, 60
        hold = long_ if self.args.long else short
        faults = []
        if self.backend == "postgresql":
            stops = [5, 30, 300] if self.args.long else [5]
            for seconds in stops:
                for mode in ("fast", "immediate"):
                    inject, heal = self.stop_server(mode)
                    faults.append(("stop-%s-%ds" % (mode, seconds), inject, seconds, heal, True))
            faults.append(("terminate", self.terminate, 1, lambda: None))
            inject, heal = self.lock_pg(hold)
            faults.append(("lock-%ds" % hold, inject, hold, heal))
            for seconds in ([30, 300] if self.args.long else [short]):
                faults.append(("freeze-%ds" % seconds, lambda: self.proxy.set("freeze"), seconds,
                               lambda: self.proxy.set("pass")))
            cut = 30 if self.args.long else 5
            faults.append(("cut-%ds" % cut, lambda: self.proxy.set("cut"), cut, lambda: self.proxy.set("pass")))
        else:
            inject, heal = self.lock_sqlite()
            faults.append(("write-lock-%ds" % hold, inject, hold, heal))
            if self.mount:
                inject, heal = self.disk_full()
                faults.append(("disk-full-%ds" % (30 if self.args.long else 5), inject,
                               30 if self.args.long else 5, heal))
            else:
                trial.say("outage: disk-full fault skipped (needs root to mount a tmpfs)")
        for name, inject, seconds, heal, *stopped in faults:
            found = self.fault(name, inject, seconds, heal, bool(stopped))
            broken.extend(found)
            if found and not self.args.keep_going:
                break
        return broken

    def close(self, kept):
        for p in (self.line, self.printer):
            if p:
                p.kill(signal.SIGTERM)
        if self.health:
            self.health.close()
        if self.proxy:
            self.proxy.close()
        if self.cluster:
            self.cluster.close()
        if self.mount:
            subprocess.run(["umount", "-l", self.mount], stderr=subprocess.DEVNULL)
        self.ws.close_unless(kept)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--backend", default="both", choices=["sqlite", "postgresql", "both"])
    parser.add_argument("--long", action="store_true", help="the long faults (about an hour)")
    parser.add_argument("--keep-going", action="store_true", help="go on with the next fault after a broken one")
    args = parser.parse_args()
    backends = ["sqlite", "postgresql"] if args.backend == "both" else [args.backend]

    def run():
        broken = []
        for backend in backends:
            t = Outage(backend, args)
            found = []
            try:
                found = t.run()
            finally:
                t.close(bool(found))
            broken.extend(found)
            if found and not args.keep_going:
                break
        return broken

    return trial.main(run)


if __name__ == "__main__":
    sys.exit(main())

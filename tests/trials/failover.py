#!/usr/bin/env python3
"""Failover trial: a busy conveyor line records on a PostgreSQL 15 cluster on
the loopback (one etcd member, three servers under Patroni, synchronous mode
on: a commit is on the synchronous standby before it returns) through a
multi-host URI with target_session_attrs=read-write. In each round the
primary is killed with SIGKILL (Patroni and every server process of its
node), then a planned switchover is made with patronictl, then the
synchronous standby is killed; each killed node is started again and joins
as a standby before the next step.

After each step, on the new primary: every box answered "200" is there, none
twice, each separation lot's weight equal to its boxes (trial.Database
.broken_invariants). Printed per step: the seconds from the kill (or the
switchover's start) to the next "200" (the first after the last reading that
failed; when none failed, the end of the longest pause between two answers),
and the readings answered with an error or not answered meanwhile. quorvant
-board on target_session_attrs=prefer-standby must read on a standby.

    failover.py [--rounds N] [--rate R] [--seconds S] [--measure N]

--measure N times N boxes with the synchronous standby and N without it
(synchronous mode off) and prints the p50 and p99 of each. Exits 77 when
Patroni or etcd is not installed."""

import argparse
import json
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

import trial

ANSWER = re.compile(r"^box \d+ pre-label (\d+) good: 200", re.M)
OUTCOME = re.compile(r"^box \d+ pre-label \d+ \w+: (.*)$")
SCOPE = "quorvant"


class Node:
    """One PostgreSQL server under its own Patroni."""

    def __init__(self, cluster, index):
        self.cluster = cluster
        self.name = "pg%d" % index
        self.port = trial.free_port()
        self.api = trial.free_port()
        self.data = os.path.join(cluster.dir, self.name)
        self.config = os.path.join(cluster.dir, self.name + ".yml")
        self.log = os.path.join(cluster.dir, self.name + ".log")
        self.proc = None
        with open(self.config, "w") as f:
            json.dump(cluster.patroni_config(self), f, indent=2)
        cluster.own(self.config)

    def start(self):
        out = open(self.log, "ab")
        self.proc = subprocess.Popen(["patroni", self.config], stdout=out, stderr=subprocess.STDOUT,
                                     **self.cluster.as_pg)
        out.close()

    def server_pids(self):
        """The postmaster and its children (backends, WAL sender and receiver)."""
        try:
            with open(os.path.join(self.data, "postmaster.pid")) as f:
                postmaster = int(f.readline())
        except (OSError, ValueError):
            return []
        pids = [postmaster]
        for entry in os.listdir("/proc"):
            if entry.isdigit():
                try:
                    with open("/proc/%s/stat" % entry) as f:
                        if int(f.read().rsplit(")", 1)[1].split()[1]) == postmaster:
                            pids.append(int(entry))
                except (OSError, IndexError, ValueError):
                    pass
        return pids

    def kill(self, before=lambda: None):
        """The node dies at once, as a machine would: Patroni and every server
        process get SIGKILL together, right after before() returns (the
        processes are listed first: reading /proc takes a while)."""
        victims = self.server_pids()
        if self.proc and self.proc.poll() is None:
            victims.append(self.proc.pid)
        before()
        for pid in victims:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        if self.proc:
            self.proc.wait(30)
        # A backend that was not the postmaster's child when listed.
        end = time.monotonic() + 10
        while time.monotonic() < end and any(os.path.exists("/proc/%d" % p) for p in self.server_pids()):
            for pid in self.server_pids():
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
            time.sleep(0.1)

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(30)
            except subprocess.TimeoutExpired:
                self.kill()


class PatroniCluster:
    """etcd and three Patroni nodes on the loopback, in a private folder;
    Patroni and PostgreSQL run as the postgres user when we are root."""

    def __init__(self, nodes=3):
        for tool in ("patroni", "patronictl", "etcd"):
            if not shutil.which(tool):
                raise trial.Missing("%s is not installed (scripts/bootstrap installs patroni and etcd-server)" % tool)
        if not os.path.exists(os.path.join(trial.PGBIN, "initdb")):
            raise trial.Missing("PostgreSQL 15 is not installed")
        self.dir = tempfile.mkdtemp(prefix="quorvant-trial-ha.")
        os.chmod(self.dir, 0o755)
        self.as_pg = {}
        if os.getuid() == 0:
            self.as_pg = dict(user="postgres", group="postgres", extra_groups=[])
        self.own(self.dir)
        self.etcd_port, self.etcd_peer = trial.free_port(), trial.free_port()
        self.etcd = None
        self.nodes = []
        try:
            self.start_etcd()
            self.nodes = [Node(self, i) for i in range(nodes)]
            self.nodes[0].start()
            self.wait_for(lambda: self.leader() == self.nodes[0], 90, "the first node to bootstrap")
            for node in self.nodes[1:]:
                node.start()
            self.wait_healthy(120)
        except BaseException:
            self.close()
            raise

    def own(self, path):
        if self.as_pg:
            shutil.chown(path, "postgres", "postgres")

    def start_etcd(self):
        client = "http://127.0.0.1:%d" % self.etcd_port
        peer = "http://127.0.0.1:%d" % self.etcd_peer
        self.etcd_log = open(os.path.join(self.dir, "etcd.log"), "ab")
        # Patroni's etcd client speaks the v2 protocol.
        self.etcd = subprocess.Popen(
            ["etcd", "--name", "e0", "--data-dir", os.path.join(self.dir, "etcd"), "--enable-v2=true",
             "--listen-client-urls", client, "--advertise-client-urls", client, "--listen-peer-urls", peer,
             "--initial-advertise-peer-urls", peer, "--initial-cluster", "e0=" + peer],
            stdout=self.etcd_log, stderr=subprocess.STDOUT)
        self.wait_for(lambda: self._get("http://127.0.0.1:%d/health" % self.etcd_port) is not None, 30, "etcd")

    def patroni_config(self, node):
        """A node's configuration (JSON is YAML): the starting point the
        README gives a plant, with the trial's loopback addresses, trust on
        the loopback and short timings."""
        return {
            "scope": SCOPE,
            "namespace": "/service/",
            "name": node.name,
            "restapi": {"listen": "127.0.0.1:%d" % node.api, "connect_address": "127.0.0.1:%d" % node.api},
            "etcd": {"host": "127.0.0.1:%d" % self.etcd_port},
            "bootstrap": {
                "dcs": {
                    # The leader lock lives ttl seconds: a dead primary is
                    # replaced after at most ttl + loop_wait.
                    "ttl": 10, "loop_wait": 2, "retry_timeout": 3,
                    "maximum_lag_on_failover": 1048576,
                    "synchronous_mode": True,
                    "postgresql": {
                        "use_pg_rewind": True,
                        "use_slots": True,
                        "parameters": {"wal_level": "replica", "hot_standby": "on", "wal_log_hints": "on",
                                       "max_wal_senders": 10, "max_replication_slots": 10,
                                       "synchronous_commit": "on", "max_connections": 100},
                    },
                },
                "initdb": [{"encoding": "UTF8"}, {"locale": "C.UTF-8"}],
                "pg_hba": ["local all all trust", "host all all 127.0.0.1/32 trust",
                           "host replication all 127.0.0.1/32 trust"],
            },
            "postgresql": {
                "listen": "127.0.0.1:%d" % node.port,
                "connect_address": "127.0.0.1:%d" % node.port,
                "data_dir": node.data,
                "bin_dir": trial.PGBIN,
                "pgpass": os.path.join(self.dir, node.name + ".pgpass"),
                "authentication": {"superuser": {"username": "postgres"},
                                   "replication": {"username": "postgres"},
                                   "rewind": {"username": "postgres"}},
                "parameters": {"unix_socket_directories": self.dir},
                "remove_data_directory_on_rewind_failure": True,
                "remove_data_directory_on_diverged_timelines": True,
            },
            "tags": {"nofailover": False, "noloadbalance": False, "clonefrom": False, "nosync": False},
        }

    def uri(self, attrs="read-write", nodes=None):
        hosts = ",".join("127.0.0.1:%d" % n.port for n in (nodes or self.nodes))
        return "postgresql://postgres@%s/postgres?target_session_attrs=%s" % (hosts, attrs)

    def _get(self, url):
        try:
            with urllib.request.urlopen(url, timeout=2) as r:
                return json.loads(r.read().decode() or "null")
        except (OSError, ValueError):
            return None

    def members(self):
        """Patroni's view: name -> (role, state), from any node that answers."""
        for node in self.nodes:
            if node.proc and node.proc.poll() is None:
                view = self._get("http://127.0.0.1:%d/cluster" % node.api)
                if view:
                    return {m["name"]: (m.get("role"), m.get("state")) for m in view.get("members", [])}
        return {}

    def with_role(self, role):
        found = [n for n in self.nodes if self.members().get(n.name, (None,))[0] == role]
        return found[0] if found else None

    def leader(self):
        members = self.members()
        for node in self.nodes:
            if members.get(node.name) == ("leader", "running"):
                return node
        return None

    def wait_for(self, check, seconds, what):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if check():
                return
            time.sleep(0.2)
        raise trial.SetupError("%s did not happen in %d s (logs in %s)" % (what, seconds, self.dir))

    def wait_healthy(self, seconds):
        """Every node running, one leader and a synchronous standby. Each
        node is asked itself: etcd keeps a killed node's entry for ttl."""
        def healthy():
            if any(self._get("http://127.0.0.1:%d/health" % n.api) is None for n in self.nodes):
                return False
            members = self.members()
            roles = [r for r, s in members.values() if s in ("running", "streaming")]
            return len(roles) == len(self.nodes) and roles.count("leader") == 1 and "sync_standby" in roles
        self.wait_for(healthy, seconds, "a healthy cluster (a leader and a synchronous standby)")

    def patronictl(self, *args):
        return subprocess.run(["patronictl", "-c", self.nodes[0].config] + list(args), stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, text=True, **self.as_pg)

    def set_synchronous(self, on):
        r = self.patronictl("edit-config", "--force", "-s", "synchronous_mode=%s" % ("true" if on else "false"))
        if r.returncode != 0:
            raise trial.SetupError("patronictl edit-config: " + r.stdout)

        def settled():
            sync = any(role == "sync_standby" for role, _ in self.members().values())
            return sync == on
        self.wait_for(settled, 60, "synchronous mode %s" % ("on" if on else "off"))

    def close(self):
        for node in self.nodes:
            node.kill()
        if self.etcd:
            self.etcd.kill()
            self.etcd.wait()
            self.etcd_log.close()
        if os.environ.get("QUORVANT_TRIAL_KEEP"):
            trial.say("trial: kept", self.dir)
        else:
            shutil.rmtree(self.dir, ignore_errors=True)


class ClusterDatabase(trial.Database):
    """The demo plant on the cluster, read through a URI of our choice."""

    def __init__(self, ws, uri):
        self.backend = "postgresql"
        self.ws = ws
        self.uri = uri
        r = subprocess.run([trial.BIN + "/quorvant-db", "init", "--database", uri, "--demo", "--force"],
                           env=ws.env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if r.returncode != 0:
            raise trial.SetupError("quorvant-db init failed:\n" + r.stdout)

    def on(self, node):
        """The same plant read on one server alone."""
        other = object.__new__(ClusterDatabase)
        other.backend, other.ws = self.backend, self.ws
        other.uri = "postgresql://postgres@127.0.0.1:%d/postgres" % node.port
        return other


class Watch:
    """The simulator's outcomes as they come: a thread reads its log every
    10 ms and stamps each line on arrival, whatever the trial is doing."""

    def __init__(self, path):
        self.path = path
        self.lines = []  # (monotonic time, outcome)
        self.lock = threading.Lock()
        self.stopping = threading.Event()
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()

    def _read(self):
        offset, rest = 0, b""
        while not self.stopping.wait(0.01):
            try:
                with open(self.path, "rb") as f:
                    f.seek(offset)
                    data = f.read()
            except OSError:
                continue
            offset += len(data)
            now = time.monotonic()
            parts = (rest + data).split(b"\n")
            rest = parts.pop()
            found = [m.group(1) for m in (OUTCOME.match(p.decode("utf-8", "replace")) for p in parts) if m]
            with self.lock:
                self.lines.extend((now, outcome) for outcome in found)

    def stop(self):
        self.stopping.set()
        self.thread.join()

    def outage(self, since, seconds, steady=3):
        """What followed since, once the line has answered "200" for steady
        seconds in a row (None when that did not come within seconds): the
        seconds to the first "200" after the last failed reading (after the
        longest pause between two answers when none failed) and the failed
        readings (answered with an error or not answered)."""
        end = since + seconds
        while True:
            with self.lock:
                after = [(t, o) for t, o in self.lines if t >= since]
            failed = [i for i, (_, o) in enumerate(after) if not o.startswith("200") and "ERROR_0020" not in o]
            good_from = failed[-1] + 1 if failed else 0
            goods = [t for t, o in after[good_from:] if o.startswith("200")]
            if goods and time.monotonic() - goods[0] >= steady:
                if failed:
                    return goods[0] - since, [after[i][1] for i in failed]
                stamps = [since] + [t for t, _ in after]
                gaps = [(b - a, b) for a, b in zip(stamps, stamps[1:])]
                return max(gaps)[1] - since, []
            if time.monotonic() > end:
                return None, [after[i][1] for i in failed]
            time.sleep(0.05)


class FailoverTrial:
    def __init__(self, args):
        self.args = args
        self.ws = trial.Workspace("failover")
        self.cluster = None
        self.printer = None
        self.line = None
        self.sim = None
        self.watch = None
        self.broken = []
        self.figures = []

    def run(self):
        args = self.args
        self.cluster = PatroniCluster()
        trial.say("failover: cluster of %d servers up, leader %s, URI %s"
                  % (len(self.cluster.nodes), self.cluster.leader().name, self.cluster.uri()))
        self.db = ClusterDatabase(self.ws, self.cluster.uri())
        port, printer_port = trial.free_port(), trial.free_port()
        self.db.prepare_line(port, printer_port, int(args.rate * (args.rounds * 120 + 60)) + 2000)
        self.ws.write_settings({"conveyor/listen_address": "127.0.0.1"})
        self.printer = trial.printer(self.ws, printer_port)
        self.board_check("on a standby")
        if args.measure:
            self.measure(port)
        self.line = trial.line(self.ws, self.db)
        if not trial.wait_listening(port, 30, self.line):
            return ["the line did not listen:\n" + self.line.text()[-2000:]]
        self.sim = trial.Process([trial.BIN + "/quorvant-linesim", "torfresma", "--database", self.db.uri, "--line",
                                  str(trial.LINE), "--rate", str(args.rate), "--faults", "0", "--seed", "7",
                                  "--answer-timeout", "3000"], self.ws, "sim")
        self.watch = Watch(self.sim.log)
        if self.watch.outage(time.monotonic(), 30, steady=1)[0] is None:
            return ["no box was answered 200 before the first failover:\n" + self.sim.text()[-2000:]]
        deadline = time.monotonic() + args.seconds
        for n in range(args.rounds):
            if time.monotonic() > deadline:
                trial.say("failover: time is up after %d rounds" % n)
                break
            for step in (self.kill_primary, self.switchover, self.kill_standby):
                step(n + 1)
                if self.broken:
                    return self.broken
        self.board_check("after the failovers")
        self.summary()
        return self.broken

    def board_check(self, when):
        """quorvant-board on prefer-standby reads the plant from a standby."""
        port = trial.free_port()
        uri = self.cluster.uri("prefer-standby") + "&application_name=quorvant-board"
        board = trial.Process([trial.BIN + "/quorvant-board", "--database", uri, "--listen", str(port)], self.ws,
                              "board")
        try:
            if not trial.wait_listening(port, 30, board):
                self.broken.append("board %s: it did not listen:\n%s" % (when, board.text()[-2000:]))
                return
            try:
                with urllib.request.urlopen("http://127.0.0.1:%d/api/quadro" % port, timeout=10) as r:
                    json.loads(r.read().decode())
            except (OSError, ValueError) as e:
                self.broken.append("board %s: GET /api/quadro failed: %s\n%s" % (when, e, board.text()[-2000:]))
                return
            leader = self.cluster.leader()
            on = [n.name for n in self.cluster.nodes
                  if self.db.on(n).value("select count(*) from pg_stat_activity"
                                         " where application_name = 'quorvant-board'") != "0"]
            if not on or leader.name in on:
                self.broken.append("board %s: read on %s, the primary is %s" % (when, on, leader.name))
            else:
                trial.say("failover: quorvant-board %s: read on %s (the primary is %s)" % (when, on[0], leader.name))
        finally:
            board.kill(signal.SIGTERM)

    def answered(self):
        with open(self.sim.log, "rb") as f:
            return set(ANSWER.findall(f.read().decode("utf-8", "replace")))

    def after(self, what, since, old):
        """Waits for the next 200 and checks the promises on the new primary."""
        seconds, errors = self.watch.outage(since, 90)
        if seconds is None:
            self.broken.append("%s: the line did not answer 200 again within 90 s; line:\n%s"
                               % (what, self.line.text()[-3000:]))
            return
        self.cluster.wait_for(lambda: self.cluster.leader() not in (None, old), 60, what + ": a new leader")
        leader = self.cluster.leader()
        # The checks read the new primary alone, past the boxes answered so far.
        time.sleep(0.5)
        found = self.db.on(leader).broken_invariants(self.answered())
        self.broken.extend("after %s: %s" % (what, b) for b in found)
        kinds = {}
        for e in errors:
            key = e[:15]
            kinds[key] = kinds.get(key, 0) + 1
        self.figures.append((what.split()[0], seconds, len(errors)))
        trial.say("failover: %s: next 200 after %.2f s, new primary %s, %d readings answered with an error "
                  "or not answered meanwhile %s" % (what, seconds, leader.name, len(errors), kinds or ""))

    def kill_primary(self, n):
        old = self.cluster.leader()
        time.sleep(1)
        marks = []
        old.kill(lambda: marks.append(time.monotonic()))
        since = marks[0]
        self.after("primary-kill %d (%s)" % (n, old.name), since, old)
        old.start()
        self.cluster.wait_healthy(120)

    def switchover(self, n):
        old = self.cluster.leader()
        candidate = self.cluster.with_role("sync_standby")
        time.sleep(1)
        since = time.monotonic()
        r = self.cluster.patronictl("switchover", "--leader", old.name, "--candidate", candidate.name, "--force",
                                    SCOPE)
        if r.returncode != 0:
            self.broken.append("switchover %d: patronictl failed:\n%s" % (n, r.stdout))
            return
        self.after("switchover %d (%s to %s)" % (n, old.name, candidate.name), since, old)
        self.cluster.wait_healthy(120)

    def kill_standby(self, n):
        victim = self.cluster.with_role("sync_standby")
        leader = self.cluster.leader()
        time.sleep(1)
        marks = []
        victim.kill(lambda: marks.append(time.monotonic()))
        since = marks[0]
        # The primary stays: the next 200 comes once Patroni has named the
        # other standby synchronous.
        seconds, errors = self.watch.outage(since, 90)
        self.cluster.wait_for(lambda: self.cluster.with_role("sync_standby") not in (None, victim), 60,
                              "another synchronous standby")
        if seconds is None:
            self.broken.append("standby-kill %d: the line did not answer 200 again within 90 s" % n)
            return
        time.sleep(0.5)
        found = self.db.on(leader).broken_invariants(self.answered())
        self.broken.extend("after standby-kill %d: %s" % (n, b) for b in found)
        self.figures.append(("standby-kill", seconds, len(errors)))
        trial.say("failover: standby-kill %d (%s): next 200 after %.2f s, %d readings answered with an error "
                  "or not answered meanwhile" % (n, victim.name, seconds, len(errors)))
        victim.start()
        self.cluster.wait_healthy(120)

    def summary(self):
        for kind in ("primary-kill", "switchover", "standby-kill"):
            got = [(s, e) for k, s, e in self.figures if k == kind]
            if got:
                trial.say("failover: %s x%d: next 200 after %.2f s at most (median %.2f s), %d readings "
                          "answered with an error or not answered in all"
                          % (kind, len(got), max(s for s, _ in got), statistics.median(s for s, _ in got),
                             sum(e for _, e in got)))
        stops = self.sim.text().count("connection lost")
        trial.say("failover: %d boxes recorded; the simulator connected again %d times" % (self.db.boxes(), stops))

    def measure(self, port):
        """A box's latency with and without the synchronous standby, on one
        line: the two modes alternate in eight parts, so that a change of the
        machine's load falls on both."""
        times = {True: [], False: []}
        line = trial.line(self.ws, self.db)
        try:
            if not trial.wait_listening(port, 30, line):
                raise trial.SetupError("the line did not listen:\n" + line.text()[-2000:])
            for part in range(8):
                sync = part % 2 == 0
                self.cluster.set_synchronous(sync)
                times[sync] += time_boxes(self.db, port, max(1, self.args.measure // 4))
        finally:
            line.kill(signal.SIGTERM)
        self.cluster.set_synchronous(True)
        self.cluster.wait_healthy(60)
        for sync in (True, False):
            got = sorted(times[sync])
            trial.say("failover: a box %s the synchronous standby: p50 %.2f ms, p99 %.2f ms over %d boxes"
                      % ("with" if sync else "without", got[len(got) // 2], got[min(len(got) - 1, len(got) * 99 // 100)],
                         len(got)))

    def close(self, kept):
        if self.watch:
            self.watch.stop()
        for p in (self.sim, self.line, self.printer):
            if p:
                p.kill(signal.SIGTERM)
        if self.cluster:
            self.cluster.close()
        self.ws.close_unless(kept)


def time_boxes(db, port, n):
    """Milliseconds of n readings sent one at a time to the line on the
    loopback, each box answered "200" timed to its answer; the last fresh pre-labels are
    used, which the simulator started later does not read."""
    import socket
    rows = db.query("select pe.id_pre_etiqueta, pr.codigo_produto, pr.peso_bruto from zarvo_pcp.pre_etiqueta pe,"
                    " zarvo_ven.produto pr where pr.sequencial_produto = pe.sequencial_produto"
                    " and pe.id_linha_producao = %d and pe.id_alfa like 'T%%' and not exists (select 1 from zarvo_pcp.producao_automatica pa"
                    " where pa.id_pre_etiqueta = pe.id_pre_etiqueta)"
                    " order by pe.id_pre_etiqueta desc limit %d" % (trial.LINE, n))
    if len(rows) < n:
        raise trial.SetupError("too few fresh pre-labels to time %d boxes" % n)
    times = []
    with socket.create_connection(("127.0.0.1", port), timeout=10) as s:
        s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        for pre, product, gross in rows:
            # The bar code (000, product, pre-label, class R, line type 1,
            # two pieces) and a weight just under the gross one.
            grams = int(round(float(gross) * 1000)) - 40
            text = ("000%s%010d" % (product, int(float(pre))) + "R1002%" + "%dg\r\n" % grams).encode()
            t = time.perf_counter()
            s.sendall(text)
            answer = s.recv(4096)
            ms = (time.perf_counter() - t) * 1000
            if answer.startswith(b"200"):
                times.append(ms)
            elif b"ERROR_0020" not in answer:  # a box picked as a sample is set aside, unrecorded
                raise trial.SetupError("a timed box was answered %r" % answer[:80])
    return times


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--rounds", type=int, default=1, help="rounds of a primary kill, a switchover, a standby kill")
    parser.add_argument("--rate", type=float, default=50, help="readings a second of the simulator")
    parser.add_argument("--seconds", type=float, default=3600, help="time bound of the rounds")
    parser.add_argument("--measure", type=int, default=0, help="boxes timed with and without the synchronous standby")
    args = parser.parse_args()
    # A trial stopped from outside still stops its cluster.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    return trial.main_closing(lambda: FailoverTrial(args))


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Crash trial: a busy conveyor line (the simulator at full rate, labels to
a sink) is killed with SIGKILL at random moments and started again; after
each kill the database must hold every promise (see trial.Database
.broken_invariants), and no box the peer was answered "200" for may be
missing. On PostgreSQL the server itself is also stopped at once mid-run and
started again: the line must log the failure, keep its process, and record
again once the server is back, with nothing lost.

    crash.py [--backend sqlite|postgresql|both] [--kills N] [--server-kills N] [--seconds S] [--seed N]

Prints the kills survived per backend and the boxes recorded."""

import argparse
import random
import re
import signal
import sys
import time

import trial

ANSWER = re.compile(r"^box \d+ pre-label (\d+) good: 200", re.M)


def simulator(ws, db, name):
    return trial.Process([trial.BIN + "/quorvant-linesim", "torfresma", "--database", db.uri, "--line",
                          str(trial.LINE), "--rate", "1000", "--faults", "0.1", "--garbage", "--seed",
                          str(random.randrange(1 << 30)), "--answer-timeout", "3000"], ws, name)


def answered(ws, names):
    found = set()
    for name in names:
        with open(ws.path(name + ".log"), "rb") as f:
            found.update(ANSWER.findall(f.read().decode("utf-8", "replace")))
    return found


def kills(ws, db, port, count, deadline, broken):
    """Returns the kills survived."""
    sims = []
    done = 0
    for n in range(count):
        if time.monotonic() > deadline:
            break
        line = trial.line(ws, db)
        if not trial.wait_listening(port, 30, line):
            broken.append("kill %d: the line did not listen again:\n%s" % (n, line.text()[-2000:]))
            line.kill()
            break
        name = "sim-%d" % n
        sims.append(name)
        sim = simulator(ws, db, name)
        time.sleep(random.uniform(0.2, 1.2))
        line.kill(signal.SIGKILL)
        sim.kill(signal.SIGTERM)
        done += 1
        found = db.broken_invariants(answered(ws, sims))
        if found:
            broken.extend("after kill %d: %s" % (n + 1, b) for b in found)
            break
    return done


def server_kills(ws, db, cluster, port, count, broken):
    """The PostgreSQL server stops at once under a busy line; returns the
    stops survived."""
    done = 0
    line = trial.line(ws, db)
    try:
        for n in range(count):
            if not trial.wait_listening(port, 30, line):
                broken.append("server stop %d: the line did not listen:\n%s" % (n, line.text()[-2000:]))
                break
            name = "sim-server-%d" % n
            sim = simulator(ws, db, name)
            time.sleep(random.uniform(0.5, 1.5))
            before = len(line.text())
            cluster.stop_immediate()
            time.sleep(1.5)
            sim.kill(signal.SIGTERM)
            after = line.text()[before:]
            if not line.alive():
                broken.append("server stop %d: the line process ended:\n%s" % (n, after[-2000:]))
                break
            if not re.search(r"reading thread ended|connection was lost|server closed the connection"
                             r"|Banco de dados inativo", after):
                broken.append("server stop %d: the line logged no failure:\n%s" % (n, after[-2000:]))
            cluster.start()
            boxes = db.boxes()
            # The line starts again on its own (--restart-after 1) and records.
            if not trial.wait_listening(port, 30, line):
                broken.append("server stop %d: the line did not start again:\n%s" % (n, line.text()[-2000:]))
                break
            sim2 = simulator(ws, db, name + "-after")
            end = time.monotonic() + 20
            while time.monotonic() < end and db.boxes() <= boxes:
                time.sleep(0.2)
            sim2.kill(signal.SIGTERM)
            if db.boxes() <= boxes:
                broken.append("server stop %d: no box recorded after the restart:\n%s" % (n, line.text()[-2000:]))
                break
            found = db.broken_invariants(answered(ws, [name, name + "-after"]))
            if found:
                broken.extend("after server stop %d: %s" % (n + 1, b) for b in found)
                break
            done += 1
    finally:
        line.kill(signal.SIGTERM)
    return done


def run_backend(backend, args, broken):
    ws = trial.Workspace("crash-" + backend)
    cluster = None
    printer = None
    try:
        if backend == "postgresql":
            cluster = trial.PgCluster()
        db = trial.Database(backend, ws, cluster)
        port, printer_port = trial.free_port(), trial.free_port()
        db.prepare_line(port, printer_port, 1000 + 250 * (args.kills + args.server_kills))
        ws.write_settings({"conveyor/listen_address": "127.0.0.1"})
        printer = trial.printer(ws, printer_port)
        deadline = time.monotonic() + args.seconds
        start_boxes = db.boxes()
        survived = kills(ws, db, port, args.kills, deadline, broken)
        stops = 0
        if cluster is not None and not broken and args.server_kills:
            stops = server_kills(ws, db, cluster, port, args.server_kills, broken)
        if not broken:
            broken.extend(db.broken_invariants())
        trial.say("crash %s: %d kills survived, %d server stops survived, %d boxes recorded"
                  % (backend, survived, stops, db.boxes() - start_boxes))
        if survived < min(args.kills, 1):
            broken.append("%s: no kill was done" % backend)
    finally:
        if printer:
            printer.kill(signal.SIGTERM)
        if cluster:
            cluster.close()
        ws.close_unless(broken)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--backend", default="both", choices=["sqlite", "postgresql", "both"])
    parser.add_argument("--kills", type=int, default=3)
    parser.add_argument("--server-kills", type=int, default=1)
    parser.add_argument("--seconds", type=float, default=60, help="time bound of the kills of one backend")
    parser.add_argument("--seed", type=int, default=None)
    args = parser.parse_args()
    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    random.seed(seed)
    trial.say("crash: seed", seed)
    return trial.main_backends(args, run_backend)


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Shift trial: the demo's conveyor line with its separation lots and
samples on (the export destination's rules on line 10's order) driven from
outside by a Torfresma peer at a steady rate, as a conveyor does for a whole
shift. Each period it prints the answers' p50 and p99, the line's CPU (share
of a core and milliseconds per box), on PostgreSQL the server's, and the
line's resident memory. It fails when the last period's p99 or the line's
CPU per box is above 1.2 x the second period's, when the line's memory grew
by more than 5 % after the second period, when a reading went unanswered,
and when the boxes, lots and samples break a promise (the lots' weights,
their kept totals against their pre-labels).

    shift.py [--backend sqlite|postgresql|both] [--minutes M] [--rate N] [--period S] [--figures-only] [--seed N]

The long form is 30 minutes at 10 boxes a second per backend (periods of a
minute); scripts/test runs 2 minutes per backend in 20-second periods with
--figures-only: it prints the same figures but judges only the boxes, lots
and samples (a p99 of 200 readings, or a debug build's memory still warming
up, says nothing about a shift on a shared machine)."""

import argparse
import os
import random
import signal
import socket
import sys
import time

import trial

# Each lot's totals kept by the database against its pre-labels (grams).
KEPT_TOTALS = (
    "select t.id_lote_separacao, t.etiquetas, t.peso_gramas, t.ultima_sequencia, t.amostras_automaticas,"
    " t.amostras, s.etiquetas, s.peso_gramas, s.ultima_sequencia, s.amostras_automaticas, s.amostras"
    " from zarvo_pcp.lote_separacao_total t"
    " full join (select id_lote_separacao, count(*) etiquetas, sum(round(coalesce(peso_liquido, 0) * 1000))"
    " peso_gramas, coalesce(max(sequencia_etiqueta), 0) ultima_sequencia,"
    " sum(coalesce(amostra_automatica, 0)) amostras_automaticas,"
    " sum(case when amostra = 'S' then 1 else 0 end) amostras from zarvo_pcp.pre_etiqueta"
    " where id_lote_separacao is not null group by id_lote_separacao) s"
    " on s.id_lote_separacao = t.id_lote_separacao"
    " where coalesce(t.etiquetas, 0) <> coalesce(s.etiquetas, 0) or coalesce(t.peso_gramas, 0) <> "
    "coalesce(s.peso_gramas, 0) or coalesce(t.ultima_sequencia, 0) <> coalesce(s.ultima_sequencia, 0)"
    " or coalesce(t.amostras_automaticas, 0) <> coalesce(s.amostras_automaticas, 0)"
    " or coalesce(t.amostras, 0) <> coalesce(s.amostras, 0)")
FIRST_PRE_LABEL = 2000000001


def cpu_seconds(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    except (OSError, IndexError, ValueError):
        return 0.0


def server_cpu(cluster):
    """CPU seconds of the cluster's postmaster and every process it started."""
    if cluster is None:
        return 0.0
    try:
        with open(os.path.join(cluster.dir, "data", "postmaster.pid")) as f:
            master = int(f.readline())
    except (OSError, ValueError):
        return 0.0
    total = cpu_seconds(master)
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % name) as f:
                if int(f.read().rsplit(")", 1)[1].split()[1]) == master:
                    total += cpu_seconds(int(name))
        except (OSError, IndexError, ValueError):
            pass
    return total


def percentile(values, p):
    if not values:
        return 0.0
    s = sorted(values)
    return s[min(len(s) - 1, int(p * len(s)))]


class Peer:
    """The line's Torfresma equipment: one reading, then its answer (one
    answer is what arrives in one go; it carries no line end)."""

    def __init__(self, port):
        self.s = socket.create_connection(("127.0.0.1", port), timeout=30)
        self.s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)

    def box(self, pre_label, product, grams):
        reading = "00%07d%010dR1002%%%dg\r\n" % (product, pre_label, grams)
        start = time.monotonic()
        self.s.sendall(reading.encode("latin-1"))
        answer = self.s.recv(512).decode("latin-1", "replace")
        if not answer:
            raise ConnectionError("the line closed the connection")
        return (time.monotonic() - start) * 1000.0, answer

    def close(self):
        self.s.close()


def run_backend(backend, args, broken):
    ws = trial.Workspace("shift-" + backend)
    cluster = None
    printer = None
    line = None
    try:
        if backend == "postgresql":
            cluster = trial.PgCluster()
        db = trial.Database(backend, ws, cluster)
        port, printer_port = trial.free_port(), trial.free_port()
        boxes = int(args.rate * args.minutes * 60) + 200
        db.prepare_line(port, printer_port, boxes, lots=True)
        ws.write_settings({"conveyor/listen_address": "127.0.0.1"})
        printer = trial.printer(ws, printer_port)
        line = trial.line(ws, db)
        if not trial.wait_listening(port, 60, line):
            raise trial.SetupError("the line does not listen:\n" + line.text()[-2000:])
        peer = Peer(port)
        interval = 1.0 / args.rate
        periods = max(2, int(round(args.minutes * 60 / args.period)))
        rows = []
        samples = others = late = 0
        n = 0
        next_at = time.monotonic()
        for period in range(periods):
            ms = []
            cpu0, server0, boxes0 = cpu_seconds(line.p.pid), server_cpu(cluster), n
            t0 = time.monotonic()
            end = t0 + args.period
            while time.monotonic() < end:
                now = time.monotonic()
                if next_at > now:
                    time.sleep(next_at - now)
                elif now - next_at > interval:
                    late += 1
                    next_at = now  # behind: the conveyor waits for the answer
                next_at += interval
                pre = FIRST_PRE_LABEL + n
                product = 100101 + (pre - FIRST_PRE_LABEL) % 2
                latency, answer = peer.box(pre, product, random.randint(19500, 22500))
                n += 1
                ms.append(latency)
                if answer.startswith("400: ERROR_0020"):
                    samples += 1
                elif not answer.startswith("200"):
                    others += 1
            seconds = time.monotonic() - t0
            cpu = cpu_seconds(line.p.pid) - cpu0
            server = server_cpu(cluster) - server0
            count = max(1, n - boxes0)
            row = {"p50": percentile(ms, 0.5), "p99": percentile(ms, 0.99), "cpu": cpu / seconds * 100,
                   "cpu_box": cpu * 1000 / count, "server_box": server * 1000 / count, "rss": line.rss_kb(),
                   "boxes": n}
            rows.append(row)
            trial.say("shift %s: %5.0f s, %6d readings: p50 %6.2f ms, p99 %6.2f ms, line CPU %5.1f %% "
                      "(%5.2f ms/box)%s, RSS %6.1f MB"
                      % (backend, (period + 1) * args.period, n, row["p50"], row["p99"], row["cpu"], row["cpu_box"],
                         ", server %5.2f ms/box" % row["server_box"] if cluster else "", row["rss"] / 1024.0))
        peer.close()
        second, last = rows[1], rows[-1]
        trial.say("shift %s: %d readings at %g a second, %d samples (%.1f %%), %d other rejections, %d sent late; "
                  "last against second period: p99 x %.2f, CPU/box x %.2f, RSS x %.3f"
                  % (backend, n, args.rate, samples, 100.0 * samples / max(1, n), others, late,
                     last["p99"] / max(1e-9, second["p99"]), last["cpu_box"] / max(1e-9, second["cpu_box"]),
                     last["rss"] / max(1, second["rss"])))
        if args.figures_only:
            pass
        elif last["p99"] > 1.2 * second["p99"]:
            broken.append("%s: the last period's p99 %.2f ms is above 1.2 x the second's %.2f ms"
                          % (backend, last["p99"], second["p99"]))
        if not args.figures_only and last["cpu_box"] > 1.2 * second["cpu_box"]:
            broken.append("%s: the last period's line CPU %.2f ms/box is above 1.2 x the second's %.2f"
                          % (backend, last["cpu_box"], second["cpu_box"]))
        if not args.figures_only and last["rss"] > 1.05 * second["rss"]:
            broken.append("%s: the line's memory grew from %d kB to %d kB" % (backend, second["rss"], last["rss"]))
        if samples == 0:
            broken.append("%s: no box was pulled as a sample: the lots' rules are not on" % backend)
        if others:
            broken.append("%s: %d readings rejected other than as samples:\n%s"
                          % (backend, others, line.text()[-2000:]))
        broken.extend("%s: %s" % (backend, b) for b in db.broken_invariants())
        broken.extend("%s: lot %s: kept %s, from its pre-labels %s" % (backend, r[0], r[1:6], r[6:])
                      for r in db.query(KEPT_TOTALS))
    finally:
        if line:
            line.kill(signal.SIGTERM)
        if printer:
            printer.kill(signal.SIGTERM)
        if cluster:
            cluster.close()
        ws.close_unless(broken)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--backend", default="both", choices=["sqlite", "postgresql", "both"])
    parser.add_argument("--minutes", type=float, default=30)
    parser.add_argument("--rate", type=float, default=10, help="readings a second")
    parser.add_argument("--period", type=float, default=60, help="seconds of one period of the figures")
    parser.add_argument("--figures-only", action="store_true",
                        help="print the periods' figures without judging them (the short form)")
    parser.add_argument("--seed", type=int, default=None)
    args = parser.parse_args()
    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    random.seed(seed)
    trial.say("shift: seed", seed)
    return trial.main_backends(args, run_backend)


if __name__ == "__main__":
    sys.exit(main())

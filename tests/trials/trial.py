"""Shared pieces of the trials: a private folder and settings, the demo plant
on SQLite or on a throwaway PostgreSQL cluster, the line and its simulator as
child processes, and the invariants every trial checks.

Each trial is bounded in time, prints its figures and exits 1 on a broken
invariant (2 on a set-up failure). Binaries come from QUORVANT_BIN (default
build/bin of this tree).
"""

import os
import re
import shutil
import signal
import socket
import sqlite3
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BIN = os.environ.get("QUORVANT_BIN", os.path.join(ROOT, "build", "bin"))
PGBIN = "/usr/lib/postgresql/15/bin"
LINE = 10
STATION = "DEMO-ESTEIRA"


class SetupError(Exception):
    pass


class Missing(SetupError):
    """A tool the trial needs is not installed: the trial is skipped."""


def say(*parts):
    print(*parts, flush=True)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Workspace:
    """A temporary HOME with the data, config and runtime folders and the
    settings file; removed on close unless QUORVANT_TRIAL_KEEP is set."""

    def __init__(self, name):
        self.dir = tempfile.mkdtemp(prefix="quorvant-trial-%s." % name)
        os.chmod(self.dir, 0o755)
        self.data = os.path.join(self.dir, "data", "quorvant")
        self.settings = os.path.join(self.dir, "quorvant.ini")
        runtime = os.path.join(self.dir, "run")
        os.makedirs(self.data)
        os.makedirs(runtime, mode=0o700)
        self.env = dict(os.environ)
        self.env.update(HOME=self.dir, XDG_DATA_HOME=os.path.join(self.dir, "data"),
                        XDG_CONFIG_HOME=os.path.join(self.dir, "config"), XDG_RUNTIME_DIR=runtime,
                        QUORVANT_SETTINGS=self.settings, QT_QPA_PLATFORM="offscreen", ClientName=STATION,
                        QUORVANT_DEVICE_DIR=os.path.join(self.dir, "devices"))
        self.env.pop("PGPASSWORD", None)
        self.write_settings({})

    def write_settings(self, values):
        sections = {}
        for key, value in values.items():
            section, name = key.split("/", 1)
            sections.setdefault(section, []).append("%s=%s" % (name, value))
        with open(self.settings, "w") as f:
            for section, lines in sections.items():
                f.write("[%s]\n%s\n" % (section, "\n".join(lines)))

    def path(self, *parts):
        return os.path.join(self.dir, *parts)

    def close(self):
        if os.environ.get("QUORVANT_TRIAL_KEEP"):
            say("trial: kept", self.dir)
        else:
            shutil.rmtree(self.dir, ignore_errors=True)

    def close_unless(self, broken):
        """Closes the folder, or keeps it for inspection when the trial broke
        a promise."""
        if broken:
            say("trial folder kept for inspection:", self.dir)
        else:
            self.close()


class PgCluster:
    """A throwaway PostgreSQL 15 cluster on a socket folder, run as the
    postgres user when we are root; stopped (immediately) and removed on
    close. Its server can be killed and started again mid-trial."""

    def __init__(self, log_statements=False, port=None):
        self.options = " -c log_statement=all" if log_statements else ""
        # With a port it also listens on the loopback there.
        self.port = port
        if port:
            self.options += " -p %d -c listen_addresses='127.0.0.1'" % port
        if not os.path.exists(os.path.join(PGBIN, "initdb")):
            raise Missing("PostgreSQL 15 is not installed")
        self.dir = tempfile.mkdtemp(prefix="quorvant-trial-pg.")
        os.chmod(self.dir, 0o755)
        self.as_pg = []
        if os.getuid() == 0:
            shutil.chown(self.dir, "postgres", "postgres")
            self.as_pg = ["runuser", "-u", "postgres", "--"]
        subprocess.run(self.as_pg + [PGBIN + "/initdb", "-D", self.dir + "/data", "-U", "postgres",
                                     "--auth=trust", "-E", "UTF8", "--locale=C.UTF-8"],
                       check=True, stdout=subprocess.DEVNULL)
        self.start()
        self.uri = "postgresql://postgres@%s%s/postgres" % (self.dir.replace("/", "%2F"),
                                                          ":%d" % port if port else "")

    def start(self):
        subprocess.run(self.as_pg + [PGBIN + "/pg_ctl", "-D", self.dir + "/data", "-l", self.dir + "/server.log",
                                     "-w", "-s", "start", "-o",
                                     # No fsync: only the server process dies in the
                                     # trials, never the machine, and commits stay
                                     # synchronous.
                                     "-k %s -c listen_addresses='' -c max_connections=100 -c fsync=off%s"
                                     % (self.dir, self.options)],
                       check=True)

    def stop_immediate(self):
        self.stop("immediate")

    def stop(self, mode):
        subprocess.run(self.as_pg + [PGBIN + "/pg_ctl", "-D", self.dir + "/data", "-m", mode, "-s", "stop"],
                       stderr=subprocess.DEVNULL)

    def close(self):
        self.stop_immediate()
        shutil.rmtree(self.dir, ignore_errors=True)


class Database:
    """The demo plant created by quorvant-db, and plain SQL on it: sqlite3
    for SQLite (schema.table is stored as schema__table), psql for
    PostgreSQL."""

    def __init__(self, backend, ws, cluster=None, file=None):
        self.backend = backend
        self.ws = ws
        if backend == "sqlite":
            self.file = file or ws.path("plant.sqlite")
            self.uri = "sqlite:" + self.file
        else:
            self.cluster = cluster
            self.uri = cluster.uri
        r = subprocess.run([BIN + "/quorvant-db", "init", "--database", self.uri, "--demo", "--force"],
                           env=ws.env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if r.returncode != 0:
            raise SetupError("quorvant-db init failed:\n" + r.stdout)

    def _text(self, sql):
        if self.backend == "sqlite":
            return re.sub(r"\b(zarvo(?:_[a-z]+)?)\.", r"\1__", sql)
        return sql

    def query(self, sql):
        """Rows of a statement as lists of strings (None for NULL)."""
        return self.queries([sql])[0]

    def queries(self, statements):
        """The rows of each statement; one psql run for all on PostgreSQL."""
        if self.backend == "sqlite":
            return [self._sqlite(self._text(sql)) for sql in statements]
        mark = "\x1e--next--"
        text = "".join("%s;\n\\echo %s\n" % (sql, mark) for sql in statements)
        r = subprocess.run(["psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", "-At", "-F", "\x1f", "-d", self.uri],
                           input=text, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        if r.returncode != 0:
            raise SetupError("psql: " + r.stderr)
        outputs = r.stdout.split(mark + "\n")[:len(statements)]
        return [[[None if v == "" else v for v in line.split("\x1f")] for line in out.splitlines()]
                for out in outputs]

    def _sqlite(self, sql):
        for attempt in range(50):
            try:
                c = sqlite3.connect(self.file, timeout=30)
                try:
                    rows = c.execute(sql).fetchall()
                    c.commit()
                finally:
                    c.close()
                return [[None if v is None else str(v) for v in row] for row in rows]
            except sqlite3.OperationalError as e:
                if "locked" not in str(e):
                    raise
                time.sleep(0.1)
        raise SetupError("the SQLite file stayed locked")

    def script(self, statements):
        self.queries(statements)

    def value(self, sql):
        rows = self.query(sql)
        return rows[0][0] if rows else None

    def prepare_line(self, peer_port, printer_port, pre_labels, lots=True):
        """The conveyor line on a private port, printing to a private sink,
        with many fresh pre-labels; its order never concludes and, with
        lots, goes to a destination with separation lots (and samples)."""
        first = 2000000001
        self.script([
            "update zarvo_pcp.linha_producao set port_automatizacao = %d where id_linha_producao = %d"
            % (peer_port, LINE),
            "update zarvo_pcp.parametro_balanca set porta_impressora_1 = 'tcp://127.0.0.1:%d' where estacao = '%s'"
            % (printer_port, STATION),
            "update zarvo_pcp.tabela_pcp set id_destino_abate = %d where id_tabela_pcp = 500" % (2 if lots else 1),
            "update zarvo_pcp.item_tabela_pcp set quantidade_produzir = 100000000 where id_tabela_pcp = 500",
        ])
        if self.backend == "sqlite":
            c = sqlite3.connect(self.file, timeout=30)
            c.executemany(
                "insert into zarvo_pcp__pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao,"
                " sequencial_produto, amostra, amostra_automatica, ultima_etiqueta_lote) values (?,?,?,?,'N',0,0)",
                [(first + i, "T%06d" % i, LINE, 1001 + i % 2) for i in range(pre_labels)])
            c.commit()
            c.close()
        else:
            self.query(
                "insert into zarvo_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao,"
                " sequencial_produto, amostra, amostra_automatica, ultima_etiqueta_lote)"
                " select %d + i, 'T' || lpad(i::text, 6, '0'), %d, 1001 + i %% 2, 'N', 0, 0"
                " from generate_series(0, %d) i" % (first, LINE, pre_labels - 1))

    def boxes(self):
        return int(self.value("select count(*) from zarvo_pcp.lote_entrada"))

    def broken_invariants(self, answered_200=()):
        """Every broken promise of the recorded boxes, as readable lines."""
        ok_row = "pa.mensagem_erro = 'Gerado Lote Entrada'"
        checks = [
            ("box %s has %s success rows",
             "select le.id_lote_entrada, (select count(*) from zarvo_pcp.producao_automatica pa"
             " where pa.id_lote_entrada = le.id_lote_entrada and %s) n from zarvo_pcp.lote_entrada le"
             " where (select count(*) from zarvo_pcp.producao_automatica pa"
             " where pa.id_lote_entrada = le.id_lote_entrada and %s) <> 1" % (ok_row, ok_row)),
            ("pre-label %s has %s boxes",
             "select pa.id_pre_etiqueta, count(*) from zarvo_pcp.producao_automatica pa"
             " where pa.id_lote_entrada is not null group by pa.id_pre_etiqueta having count(*) > 1"),
            ("box number %s used %s times",
             "select le.numero_caixa, count(*) from zarvo_pcp.lote_entrada le group by le.numero_caixa"
             " having count(*) > 1"),
            ("success row %s has no box",
             "select pa.id_producao_automatica from zarvo_pcp.producao_automatica pa where %s and"
             " not exists (select 1 from zarvo_pcp.lote_entrada le where le.id_lote_entrada = pa.id_lote_entrada)"
             % ok_row),
            ("separation lot %s: peso_produzido %s, the weights of its boxes %s",
             "select l.id_lote_separacao, l.peso_produzido, s.peso from zarvo_pcp.lote_separacao l"
             " left join (select pe.id_lote_separacao, sum(pe.peso_liquido) peso from zarvo_pcp.pre_etiqueta pe"
             " group by pe.id_lote_separacao) s on s.id_lote_separacao = l.id_lote_separacao"
             " where abs(coalesce(l.peso_produzido, 0) - coalesce(s.peso, 0)) > 0.0005"),
            ("pre-label %s sits in a separation lot without a box or a rejection",
             "select pe.id_pre_etiqueta from zarvo_pcp.pre_etiqueta pe where pe.id_lote_separacao is not null"
             " and not exists (select 1 from zarvo_pcp.producao_automatica pa"
             " where pa.id_pre_etiqueta = pe.id_pre_etiqueta and (pa.id_lote_entrada is not null"
             " or pa.mensagem_erro like 'ERROR_00%'))"),
        ]
        results = self.queries([sql for _, sql in checks] + [
            "select pa.id_pre_etiqueta from zarvo_pcp.producao_automatica pa where %s" % ok_row])
        broken = []
        for (text, _), rows in zip(checks, results):
            broken.extend(text % tuple(row) for row in rows)
        recorded = set(str(int(float(r[0]))) for r in results[-1])
        broken.extend("pre-label %s was answered 200 but has no box" % pre
                      for pre in sorted(set(answered_200) - recorded))
        return broken


class Process:
    """A child process with its output in a file; killed on close."""

    def __init__(self, args, ws, name, env=None):
        self.name = name
        self.log = ws.path(name + ".log")
        self.out = open(self.log, "ab")
        self.p = subprocess.Popen(args, env=dict(ws.env, **(env or {})), stdout=self.out, stderr=subprocess.STDOUT,
                                  cwd=ws.dir)

    def alive(self):
        return self.p.poll() is None

    def kill(self, sig=signal.SIGKILL):
        if self.alive():
            self.p.send_signal(sig)
        return self.wait(30)

    def wait(self, timeout):
        try:
            return self.p.wait(timeout)
        except subprocess.TimeoutExpired:
            self.p.kill()
            return self.p.wait()
        finally:
            self.out.flush()

    def text(self):
        with open(self.log, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def rss_kb(self):
        try:
            with open("/proc/%d/status" % self.p.pid) as f:
                for line in f:
                    if line.startswith("VmRSS:"):
                        return int(line.split()[1])
        except OSError:
            pass
        return 0


def line(ws, db, extra=()):
    return Process([BIN + "/quorvant-line", "--database", db.uri, "--line", str(LINE), "--station", STATION,
                    "--restart-after", "1"] + list(extra), ws, "line")


def printer(ws, port):
    return Process([BIN + "/quorvant-linesim", "printer", "--port", str(port), "--output", ws.path("labels")],
                   ws, "printer")


def wait_listening(port, seconds, proc=None):
    """True once something accepts on the loopback port."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if proc is not None and not proc.alive():
            return False
        with socket.socket() as s:
            s.settimeout(0.5)
            if s.connect_ex(("127.0.0.1", port)) == 0:
                return True
        time.sleep(0.05)
    return False


def main(run):
    """Runs a trial function; maps its outcome to the exit status."""
    try:
        broken = run()
    except Missing as e:
        say("trial: skipped:", e)
        return 77
    except SetupError as e:
        say("trial: set-up failed:", e)
        return 2
    if broken:
        for b in broken[:40]:
            say("BROKEN:", b)
        say("trial: %d broken invariant(s)" % len(broken))
        return 1
    say("trial: every invariant held")
    return 0


def main_closing(make):
    """Runs make()'s trial object (run() returns the broken invariants, close(kept)
    cleans up, keeping its folder when something broke) through main()."""

    def run():
        t = make()
        broken = []
        try:
            broken = t.run()
        finally:
            t.close(bool(broken))
        return broken

    return main(run)


def main_backends(args, run_backend):
    """Runs run_backend(backend, args, broken) for args.backend ("both": SQLite
    then PostgreSQL, stopping at the first broken promise) through main()."""
    backends = ["sqlite", "postgresql"] if args.backend == "both" else [args.backend]

    def run():
        broken = []
        for backend in backends:
            run_backend(backend, args, broken)
            if broken:
                break
        return broken

    return main(run)


if __name__ == "__main__":
    sys.exit("a module of the trials, not a trial")

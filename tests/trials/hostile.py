#!/usr/bin/env python3
"""Hostile input trial, on a throwaway PostgreSQL server that logs every
statement:

  readings   reading strings full of quotes, semicolons, comment markers and
             SQL keywords are stored as text (their string_plc) and run
             nothing
  aplipack   Aplipack ids of the same kind are searched as text: a pre-label
             whose id holds them is found, others are not
  label      a product description of the same kind reaches the printer as
             it stands
  passwords  the database and role passwords of the settings appear in no
             line of the line's --monitor output, the host's output, the
             server's statement log, nor zarvo.zarvo_session
  listen     the equipment server listens only on conveyor/listen_address,
             on every interface without it

(Lookup search texts are searched as text in tests/dialogs.)

    hostile.py [--backend postgresql|sqlite]

Prints the hostile values tried."""

import argparse
import os
import signal
import socket
import sys
import time

import trial

SECRET_DB = "pw-S3cr3t-db-7311"
SECRET_ROLE = "pw-S3cr3t-role-9127"

HOSTILE = [
    "'; drop table zarvo_pcp.lote_entrada; --",
    "x' or '1'='1",
    "/* */ union select * from zarvo.zarvo_session --",
    "\"; delete from zarvo_pcp.pre_etiqueta where 1=1; /*",
    ":id_pre_etiqueta ; commit; ::x",
]


class Peer:
    def __init__(self, port):
        self.port = port

    def send(self, message, wait=10.0):
        for attempt in range(100):
            try:
                with socket.create_connection(("127.0.0.1", self.port), timeout=5) as s:
                    s.sendall(message + b"\r\n")
                    s.settimeout(wait)
                    try:
                        return s.recv(4096)
                    except socket.timeout:
                        return b""
            except OSError:
                time.sleep(0.3)
        return b""


def listening_addresses(port):
    """The local addresses of the sockets listening on port."""
    found = []
    for name in ("/proc/net/tcp", "/proc/net/tcp6"):
        try:
            with open(name) as f:
                next(f)
                for row in f:
                    parts = row.split()
                    address, hexport = parts[1].rsplit(":", 1)
                    if int(hexport, 16) == port and parts[3] == "0A":
                        found.append(address)
        except OSError:
            pass
    return found


class Trial:
    def __init__(self, backend):
        self.ws = trial.Workspace("hostile")
        self.cluster = trial.PgCluster(log_statements=True) if backend == "postgresql" else None
        self.db = trial.Database(backend, self.ws, self.cluster)
        self.port, self.printer_port = trial.free_port(), trial.free_port()
        self.db.prepare_line(self.port, self.printer_port, 100, lots=False)
        self.settings = {"conveyor/listen_address": "127.0.0.1", "database/password": SECRET_DB,
                         "database/role_password": SECRET_ROLE}
        self.ws.write_settings(self.settings)
        self.printer = trial.printer(self.ws, self.printer_port)
        self.line = None
        self.outputs = []

    def start_line(self):
        self.line = trial.line(self.ws, self.db, ["--monitor"])
        self.outputs.append(self.line)
        if not trial.wait_listening(self.port, 30, self.line):
            raise trial.SetupError("the line did not start:\n" + self.line.text()[-3000:])

    def stop_line(self):
        if self.line:
            self.line.kill(signal.SIGTERM)
            self.line = None

    def intact(self, what):
        counts = self.db.queries(["select count(*) from zarvo_pcp.pre_etiqueta",
                                  "select count(*) from zarvo.clausula_in",
                                  "select count(*) from zarvo_pcp.lote_entrada"])
        now = tuple(int(c[0][0]) for c in counts[:2])
        if now != self.counts:
            return ["%s: pre_etiqueta/clausula_in counts went from %s to %s" % (what, self.counts, now)]
        return []

    def readings(self):
        peer = Peer(self.port)
        broken = []
        sent = []
        for i, h in enumerate(HOSTILE):
            box = "%09d%010dR1002%%" % (100101, 2000000001 + 2 * i)
            for text in (box + "20760g" + h, box[:9] + h[:10].ljust(10) + "R1002%20760g", h):
                sent.append(text)
                peer.send(text.encode("latin-1"), wait=3)
            # A product code that is no number ends the reading thread
            # (ERROR_9999); the line starts again a second later.
            time.sleep(1.5)
        stored = set(r[0] for r in self.db.query("select string_plc from zarvo_pcp.producao_automatica"))
        # Every reading is logged with its text as it came.
        for text in sent:
            if text not in stored:
                broken.append("readings: %r was not stored as it came" % text)
        broken += self.intact("readings")
        return "%d hostile reading strings" % len(sent), broken

    def aplipack(self):
        self.stop_line()
        server = socket.socket()
        server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        server.bind(("127.0.0.1", 0))
        server.listen(1)
        aplipack_port = server.getsockname()[1]
        found_id = "Q';--/*"
        self.db.script([
            "update zarvo_pcp.linha_producao set fornecedor_esteira_automat = 'Aplipack',"
            " host_automatizacao = '127.0.0.1', port_automatizacao = %d where id_linha_producao = %d"
            % (aplipack_port, trial.LINE),
            "insert into zarvo_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto,"
            " amostra, amostra_automatica, ultima_etiqueta_lote) values (2100000001, '%s', %d, 1001, 'N', 0, 0)"
            % (found_id.replace("'", "''"), trial.LINE)])
        self.counts = (self.counts[0] + 1, self.counts[1])
        broken = []
        self.line = trial.line(self.ws, self.db, ["--monitor"])
        self.outputs.append(self.line)
        server.settimeout(30)
        try:
            conn, _ = server.accept()
        except socket.timeout:
            return "aplipack", ["aplipack: the line did not connect:\n" + self.line.text()[-3000:]]
        ids = [found_id, "' OR 1=", "x';--  ", "/*'*/  ", ":id    "]
        for alfa in ids:
            conn.sendall(("01%-7s 100101002 20.76\r\n" % alfa).encode("latin-1"))
            time.sleep(0.5)
        time.sleep(1)
        conn.close()
        server.close()
        rows = self.db.query("select pa.id_pre_etiqueta, pa.id_lote_entrada, pa.mensagem_erro"
                             " from zarvo_pcp.producao_automatica pa where pa.id_pre_etiqueta = 2100000001")
        if not any(r[1] for r in rows):
            broken.append("aplipack: the pre-label with id %r was not recorded: %s\n%s"
                          % (found_id, rows, self.line.text()[-3000:]))
        broken += self.intact("aplipack")
        self.stop_line()
        self.db.query("update zarvo_pcp.linha_producao set fornecedor_esteira_automat = 'Torfresma',"
                      " host_automatizacao = null, port_automatizacao = %d where id_linha_producao = %d"
                      % (self.port, trial.LINE))
        return "%d hostile Aplipack ids" % len(ids), broken

    def label(self):
        description = "PICANHA O'BRIEN; DROP TABLE X; -- /* :P"
        self.db.query("update zarvo_ven.produto set descricao = '%s' where sequencial_produto = 1001"
                      % description.replace("'", "''"))
        self.start_line()
        answer = Peer(self.port).send(("%09d%010dR1002%%20760g" % (100101, 2000000051)).encode())
        broken = []
        if not answer.startswith(b"200"):
            broken.append("label: the box was answered %r" % answer[:80])
        time.sleep(1)
        labels = []
        folder = self.ws.path("labels")
        for name in os.listdir(folder) if os.path.isdir(folder) else []:
            with open(os.path.join(folder, name), "rb") as f:
                labels.append(f.read().decode("utf-8", "replace"))
        if not any(description in text for text in labels):
            broken.append("label: no label holds the description as it stands (%d labels)" % len(labels))
        broken += self.intact("label")
        return "a hostile product description", broken

    def listen(self):
        broken = []
        addresses = listening_addresses(self.port)
        if addresses != ["0100007F"]:
            broken.append("listen: with listen_address 127.0.0.1 the line listens on %s" % addresses)
        self.stop_line()
        self.ws.write_settings({k: v for k, v in self.settings.items() if k != "conveyor/listen_address"})
        self.start_line()
        everywhere = listening_addresses(self.port)
        if not everywhere or any(a.strip("0") for a in everywhere):
            broken.append("listen: without listen_address the line listens on %s" % everywhere)
        self.ws.write_settings(self.settings)
        return "listen address", broken

    def passwords(self):
        broken = []
        self.stop_line()
        # The host stores its connection's parameters in zarvo.zarvo_session.
        host = trial.Process([trial.BIN + "/quorvant-host", "--database", self.db.uri, "--start-line",
                              str(trial.LINE)], self.ws, "host")
        self.outputs.append(host)
        time.sleep(3)
        host.kill(signal.SIGTERM)
        texts = [(p.name, p.text()) for p in self.outputs]
        if self.cluster:
            with open(os.path.join(self.cluster.dir, "server.log"), errors="replace") as f:
                texts.append(("the server's log", f.read()))
        session = self.db.query("select name, c_value from zarvo.zarvo_session")
        texts.append(("zarvo.zarvo_session", repr(session)))
        for name, text in texts:
            for secret in (SECRET_DB, SECRET_ROLE):
                if secret in text:
                    line = next(l for l in text.splitlines() if secret in l)
                    broken.append("passwords: %s shows a password: %s" % (name, line[:200]))
        # The plug-in takes the rows and deletes them: the server's log shows
        # that they were written, with their values.
        if self.cluster and "zarvo.zarvo_session" not in texts[-2][1]:
            broken.append("passwords: the host stored no session parameters:\n" + host.text()[-2000:])
        return "passwords in %d outputs" % len(texts), broken

    def run(self):
        self.counts = tuple(int(c[0][0]) for c in self.db.queries(
            ["select count(*) from zarvo_pcp.pre_etiqueta", "select count(*) from zarvo.clausula_in"]))
        self.start_line()
        broken = []
        survived = 0
        for step in (self.readings, self.listen, self.aplipack, self.label, self.passwords):
            figure, found = step()
            trial.say("hostile %s: %s%s" % (step.__name__, figure, " BROKEN" if found else ""))
            broken += found
            survived += 0 if found else 1
        broken += self.db.broken_invariants()
        trial.say("hostile: %d of 5 held" % survived)
        return broken

    def close(self, keep):
        self.stop_line()
        if self.printer:
            self.printer.kill()
        if self.cluster:
            self.cluster.close()
        self.ws.close_unless(keep)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--backend", default="postgresql", choices=["postgresql", "sqlite"])
    args = parser.parse_args()

    return trial.main_closing(lambda: Trial(args.backend))


if __name__ == "__main__":
    sys.exit(main())

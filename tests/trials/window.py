#!/usr/bin/env python3
"""The operator's window under a real window manager: Xvfb with openbox,
quorvant-host opening line 10 with --start-line while the simulator sends
boxes, in each language asked for:

  start-line  the window opens maximised and on the running line
  cycles      --cycles start/stop pairs with F10, the window maximised, then
              moved and resized by the window manager, then full screen: its
              place, size and state after every press are those before the
              first

A screenshot of each step goes to build/artifacts/window/ (or
QUORVANT_ARTIFACTS_DIR).

    window.py [--languages 1,2,3] [--cycles 20]

Skipped (77) without Xvfb, openbox, xdotool, wmctrl, xwininfo, xprop or
ImageMagick's import."""

import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import time

import trial

TOOLS = ["Xvfb", "openbox", "xdotool", "wmctrl", "xwininfo", "xprop", "import"]
SCREEN = (1366, 768)
PAUSE = 0.8  # after a key press, for the window manager to settle
NAMES = {1: "pt", 2: "es", 3: "en"}


class Display:
    """A private Xvfb display with openbox on it."""

    def __init__(self, ws):
        self.ws = ws
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "%dx%dx24" % SCREEN, "-nolisten", "tcp"],
            pass_fds=[write], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            number = f.readline().strip()
        if not number:
            raise trial.SetupError("Xvfb did not start")
        self.env = dict(ws.env, DISPLAY=":" + number, QT_QPA_PLATFORM="xcb")
        self.wm = subprocess.Popen(["openbox"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        end = time.monotonic() + 20
        while time.monotonic() < end and not self.x(["wmctrl", "-m"], check=False):
            time.sleep(0.2)
        if not self.x(["wmctrl", "-m"], check=False):
            raise trial.SetupError("openbox did not start")

    def x(self, args, check=True):
        r = subprocess.run(args, env=self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                           timeout=30)
        if check and r.returncode != 0:
            raise trial.SetupError("%s failed" % " ".join(args))
        return r.stdout if r.returncode == 0 else ""

    def window(self, seconds):
        """The id of the production window once it is mapped."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            ids = self.x(["xdotool", "search", "--onlyvisible", "--name", "Produ|Automat"], check=False).split()
            if ids:
                return ids[-1]
            time.sleep(0.3)
        return None

    def geometry(self, wid):
        """(x, y, width, height, sorted _NET_WM_STATE atoms) of the window."""
        info = self.x(["xwininfo", "-id", wid], check=False)
        values = [int(re.search(r"%s:\s+(-?\d+)" % key, info).group(1)) if re.search(key, info) else None
                  for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")]
        state = self.x(["xprop", "-id", wid, "_NET_WM_STATE"], check=False)
        atoms = sorted(a.strip() for a in state.split("=", 1)[1].split(",")) if "=" in state else []
        return tuple(values) + (tuple(a for a in atoms if a),)

    def closable(self, wid):
        """Whether the window asks the manager for a close function (the
        line stopped), from its Motif hints; None without them."""
        hints = self.x(["xprop", "-id", wid, "_MOTIF_WM_HINTS"], check=False)
        values = [int(v, 16) for v in re.findall(r"0x[0-9a-fA-F]+", hints)]
        if len(values) < 2 or not values[0] & 1:
            return None
        return bool(values[1] & 0x21)  # MWM_FUNC_ALL or MWM_FUNC_CLOSE

    def key(self, wid, key):
        self.x(["xdotool", "windowactivate", "--sync", wid], check=False)
        self.x(["xdotool", "key", "--clearmodifiers", key])

    def screenshot(self, path):
        self.x(["import", "-window", "root", path], check=False)

    def close(self):
        for p in (self.wm, self.xvfb):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(10)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()


class Trial:
    def __init__(self, languages, cycles):
        missing = [t for t in TOOLS if not shutil.which(t)]
        if missing:
            raise trial.Missing("no " + ", ".join(missing))
        self.languages = languages
        self.cycles = cycles
        self.ws = trial.Workspace("window")
        self.db = trial.Database("sqlite", self.ws)
        self.port, printer_port = trial.free_port(), trial.free_port()
        self.db.prepare_line(self.port, printer_port, 5000, lots=False)
        self.ws.write_settings({"conveyor/listen_address": "127.0.0.1"})
        self.printer = trial.printer(self.ws, printer_port)
        self.display = Display(self.ws)
        self.artifacts = os.environ.get("QUORVANT_ARTIFACTS_DIR",
                                        os.path.join(trial.ROOT, "build", "artifacts", "window"))
        os.makedirs(self.artifacts, exist_ok=True)

    def cycles_keep(self, wid, tag, how, broken):
        d = self.display
        before = d.geometry(wid)
        for n in range(1, self.cycles + 1):
            # The line runs: the first press stops it, the second starts it.
            for press, stopped in ((1, True), (2, False)):
                d.key(wid, "F10")
                time.sleep(PAUSE)
                now = d.geometry(wid)
                if now != before:
                    broken.append("%s, %s: press %d of cycle %d moved the window from %s to %s"
                                  % (tag, how, press, n, before, now))
                    return
                if d.closable(wid) != stopped:
                    broken.append("%s, %s: press %d of cycle %d did not %s the line (closable: %s)"
                                  % (tag, how, press, n, "stop" if stopped else "start", d.closable(wid)))
                    return
        d.screenshot(os.path.join(self.artifacts, "%s-%s.png" % (tag, how)))
        trial.say("window: %s, %s: %d cycles, the window stayed at %s" % (tag, how, self.cycles, before))

    def language(self, language, broken):
        d = self.display
        tag = NAMES.get(language, str(language))
        host = trial.Process([trial.BIN + "/quorvant-host", "--database", self.db.uri, "--language", str(language),
                              "--nonmodal", "--start-line", str(trial.LINE)], self.ws, "host-" + tag, d.env)
        sim = None
        try:
            wid = d.window(60)
            if not wid or not trial.wait_listening(self.port, 30, host):
                raise trial.SetupError("the window did not open on the running line:\n" + host.text()[-3000:])
            sim = trial.Process([trial.BIN + "/quorvant-linesim", "torfresma", "--database", self.db.uri, "--line",
                                 str(trial.LINE), "--port", str(self.port), "--rate", "2", "--faults", "0.2"],
                                self.ws, "linesim-" + tag)
            time.sleep(3)
            opened = d.geometry(wid)
            d.screenshot(os.path.join(self.artifacts, "%s-start-line.png" % tag))
            states = opened[4]
            if "_NET_WM_STATE_MAXIMIZED_VERT" not in states or "_NET_WM_STATE_MAXIMIZED_HORZ" not in states:
                broken.append("%s: --start-line opened the window at %s, not maximised" % (tag, opened))
            elif opened[0] < 0 or opened[1] < 0 or opened[0] + opened[2] > SCREEN[0] or \
                    opened[1] + opened[3] > SCREEN[1]:
                broken.append("%s: --start-line opened the window at %s, off the screen" % (tag, opened))
            trial.say("window: %s, --start-line: %s" % (tag, opened))
            self.cycles_keep(wid, tag, "maximised", broken)
            d.x(["wmctrl", "-i", "-r", wid, "-b", "remove,maximized_vert,maximized_horz"])
            d.x(["xdotool", "windowsize", wid, "1100", "650"])
            d.x(["xdotool", "windowmove", wid, "150", "70"])
            time.sleep(1)
            self.cycles_keep(wid, tag, "moved", broken)
            d.x(["wmctrl", "-i", "-r", wid, "-b", "add,fullscreen"])
            time.sleep(1)
            self.cycles_keep(wid, tag, "fullscreen", broken)
        finally:
            if sim:
                sim.kill(signal.SIGTERM)
            host.kill(signal.SIGTERM)

    def run(self):
        broken = []
        for language in self.languages:
            self.language(language, broken)
        trial.say("window: screenshots in", self.artifacts)
        return broken

    def close(self, keep):
        self.printer.kill()
        self.display.close()
        self.ws.close_unless(keep)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--languages", default="1,2,3")
    parser.add_argument("--cycles", type=int, default=20)
    args = parser.parse_args()
    languages = [int(x) for x in args.languages.split(",") if x]
    return trial.main_closing(lambda: Trial(languages, args.cycles))


if __name__ == "__main__":
    sys.exit(main())

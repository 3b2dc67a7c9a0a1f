#!/usr/bin/env bash
# Whole-program benchmark of the windowed game under Xvfb with Mesa's software
# renderer (llvmpipe), window 540 x 960: time from process start to the first
# presented frame (median of 5 starts), peak resident memory of a session
# through the scanning phase to the interrogation room, and the CPU time of
# the whole process per frame (game step, drawing, presenting; the driver's
# threads included) over 600 drawn frames of the scanning phase and 600 of
# the room. Goals: first frame under 80 ms, peak RSS under 95 MB, median
# frame at most 1.5 ms. Builds the release binary unless ALIBI_EXE names one.
# Needs GNU time (Debian package "time").
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${ALIBI_EXE:-}" ]; then
  cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DALIBI_BUILD_TESTS=OFF -DALIBI_BUILD_BENCH=OFF >/dev/null
  cmake --build build/release -j"$(nproc)" --target alibi >/dev/null
  export ALIBI_EXE=build/release/alibi
fi
exec python3 - "$@" <<'PY'
import json, os, statistics, subprocess, sys, tempfile, time

exe = os.environ["ALIBI_EXE"]

sys.path.insert(0, "bench")
from xvfb import start_xvfb

xvfb, display = start_xvfb("window_bench")
env = dict(os.environ, DISPLAY=display, LIBGL_ALWAYS_SOFTWARE="1", ALIBI_REPORT_FIRST_FRAME="1")
env.pop("WAYLAND_DISPLAY", None)

class Game:
    def __init__(self, data, rss_file=None):
        cmd = [exe, "--automation", "--data-dir", data]
        if rss_file:
            cmd = ["/usr/bin/time", "-f", "%M", "-o", rss_file] + cmd
        self.started = time.time()
        self.proc = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                     env=env, text=True)
    def first_frame_ms(self):
        for line in self.proc.stderr:
            if "first frame presented at" in line:
                return (float(line.split()[-1]) - self.started) * 1000
        sys.exit("window_bench: the game never presented a frame")
    def send(self, **r):
        self.proc.stdin.write(json.dumps(r) + "\n"); self.proc.stdin.flush()
        reply = json.loads(self.proc.stdout.readline())
        if not reply.get("ok"):
            sys.exit(f"window_bench: {r} -> {reply}")
        return reply
    def active(self, t):
        return self.send(cmd="get", target=t)["object"]["active_in_hierarchy"]
    def wait_shown(self, t, seconds):
        for _ in range(int(seconds * 10)):
            if self.active(t):
                return
            self.send(cmd="wait", seconds=0.1)
        sys.exit(f"window_bench: {t} never shown")
    def quit(self):
        self.send(cmd="quit"); self.proc.wait(timeout=60)

try:
    firsts = []
    for _ in range(5):
        with tempfile.TemporaryDirectory() as data:
            g = Game(data)
            firsts.append(g.first_frame_ms())
            g.quit()
    with tempfile.TemporaryDirectory() as data:
        rss_file = os.path.join(data, "rss")
        g = Game(os.path.join(data, "d"), rss_file)
        g.first_frame_ms()
        g.send(cmd="wait", seconds=3.0)
        g.send(cmd="tap", target="storyTellingPNL")
        g.wait_shown("suspectPanel", 10)
        g.send(cmd="wait", seconds=1.0)
        scanning = g.send(cmd="step", frames=600, draw=True)["frame_cpu_ms"]
        for p in g.send(cmd="find", component="SuspectCollectManager")["paths"]:
            o = g.send(cmd="get", target=p)["object"]
            if o["active_in_hierarchy"]:
                g.send(cmd="tap_at", x=o["screen_point"][0], y=o["screen_point"][1])
                g.send(cmd="wait", seconds=0.6)
        g.wait_shown("congratulationPanel", 2)
        g.send(cmd="tap", target="congratulationPanel/#1/#0/#1")
        g.wait_shown("tapToPanel", 5)
        g.send(cmd="wait", seconds=1.0)
        room = g.send(cmd="step", frames=600, draw=True)["frame_cpu_ms"]
        g.quit()
        rss_mb = int(open(rss_file).read().split()[-1]) / 1024
    print(f"first frame: median {statistics.median(firsts):.0f} ms of {len(firsts)} starts "
          f"(min {min(firsts):.0f}, max {max(firsts):.0f}); goal < 80 ms")
    print(f"peak RSS: {rss_mb:.1f} MB; goal < 95 MB")
    for name, s in (("scanning", scanning), ("room", room)):
        print(f"{name}: CPU per frame median {s['median']:.2f} ms, p90 {s['p90']:.2f} ms, max {s['max']:.2f} ms "
              f"over 600 frames; goal median <= 1.5 ms")
finally:
    xvfb.terminate(); xvfb.wait()
PY

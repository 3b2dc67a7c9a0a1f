#!/usr/bin/env bash
# CPU the windowed game takes per second of play while it sits on the story
# screen, under Xvfb with Mesa's software renderer (where vsync does not hold),
# window 540 x 960: the process's user + system time over SECONDS seconds after
# a two-second settle, and the frames it drew meanwhile if the game reports
# them. Median of three runs. ALIBI_EXE names the binary; else the release
# build is made.
#
#   bench/pacing_bench.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${ALIBI_EXE:-}" ]; then
  cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DALIBI_BUILD_TESTS=OFF -DALIBI_BUILD_BENCH=OFF >/dev/null
  cmake --build build/release -j"$(nproc)" --target alibi >/dev/null
  ALIBI_EXE=build/release/alibi
fi
export ALIBI_EXE SECONDS_OF_PLAY="${1:-5}"
exec python3 - <<'PY'
import os, statistics, subprocess, sys, tempfile, time

exe, seconds = os.environ["ALIBI_EXE"], float(os.environ["SECONDS_OF_PLAY"])
tick = os.sysconf("SC_CLK_TCK")

sys.path.insert(0, "bench")
from xvfb import start_xvfb

def cpu_seconds(pid):
    # Every thread of the process: fields 14 and 15 of /proc/PID/stat.
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / tick

xvfb, display = start_xvfb("pacing_bench")
env = dict(os.environ, DISPLAY=display, LIBGL_ALWAYS_SOFTWARE="1")
env.pop("WAYLAND_DISPLAY", None)
runs = []
try:
    for _ in range(3):
        with tempfile.TemporaryDirectory() as data:
            game = subprocess.Popen([exe, "--data-dir", data], env=env, stdin=subprocess.DEVNULL,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(2.0)
            c0, t0 = cpu_seconds(game.pid), time.monotonic()
            time.sleep(seconds)
            c1, t1 = cpu_seconds(game.pid), time.monotonic()
            game.terminate(); game.wait(timeout=30)
            runs.append((c1 - c0) / (t1 - t0) * 1000)
finally:
    xvfb.terminate(); xvfb.wait()
print(f"story screen: CPU {statistics.median(runs):.0f} ms per second of play "
      f"(runs: {', '.join(f'{r:.0f}' for r in runs)}); load average {open('/proc/loadavg').read().split()[:3]}")
PY

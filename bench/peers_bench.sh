#!/usr/bin/env bash
# Alibi beside the peer engines' EMPTY projects (../shared/peers: Godot 3 and
# LÖVE 11), in one run on one core, runs interleaved so that every program
# sees the same noise. Prints each figure's median and Alibi's ratio to each
# peer, and the load average before and after.
#
#   bench/peers_bench.sh [--rounds N] [--core C] [--levels L] [--no-window]
#
# Headless rows, in CPU time (user + system, so that a busy machine's waits do
# not count): start to exit with one frame; the marginal cost of a frame
# (peers: the difference between N=2000 and N=20000 frames; Alibi: the
# autoplay bot, sound on, L levels, less the start, over its frames).
# Window rows (under one Xvfb, llvmpipe, 540 x 960): start to exit with one
# frame (Alibi: to its first presented frame), and peak resident memory.
# Needs godot3, godot3-server, love, xvfb, GNU time (Debian packages).
# ALIBI_EXE names the binary; else the release build is made. ALIBI_BEFORE
# names an older binary to measure in the same rounds ("before").
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=9 core=0 levels=100 window=1
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) rounds="$2"; shift 2 ;;
    --core) core="$2"; shift 2 ;;
    --levels) levels="$2"; shift 2 ;;
    --no-window) window=0; shift ;;
    *) echo "usage: $0 [--rounds N] [--core C] [--levels L] [--no-window]" >&2; exit 2 ;;
  esac
done
peers_src="${PEERS_SRC:-$(cd .. && pwd)/shared/peers}"
[ -d "$peers_src" ] || peers_src=/work/shared/peers
if [ -z "${ALIBI_EXE:-}" ]; then
  cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DALIBI_BUILD_TESTS=OFF -DALIBI_BUILD_BENCH=OFF >/dev/null
  cmake --build build/release -j"$(nproc)" --target alibi >/dev/null
  ALIBI_EXE=build/release/alibi
fi
[ -n "${ALIBI_BEFORE:-}" ] && export ALIBI_BEFORE="$(realpath "$ALIBI_BEFORE")"
export ALIBI_EXE="$(realpath "$ALIBI_EXE")" PEERS_SRC="$peers_src" ROUNDS="$rounds" CORE="$core" LEVELS="$levels" WINDOW="$window"
exec python3 - <<'PY'
import os, re, shutil, statistics, subprocess, sys, tempfile, time

exe, core = os.environ["ALIBI_EXE"], os.environ["CORE"]
alibis = [("alibi", exe)] + ([("before", os.environ["ALIBI_BEFORE"])] if os.environ.get("ALIBI_BEFORE") else [])
rounds, levels, window = int(os.environ["ROUNDS"]), int(os.environ["LEVELS"]), os.environ["WINDOW"] == "1"
scratch = tempfile.mkdtemp(prefix="peers-bench-")
peers = os.path.join(scratch, "peers")
shutil.copytree(os.environ["PEERS_SRC"], peers)
for d in ("home/.local/share", "home/.config", "home/.cache", "tmp", "xdg-runtime"):
    os.makedirs(os.path.join(peers, d), exist_ok=True)
os.chmod(os.path.join(peers, "xdg-runtime"), 0o700)
for root, dirs, files in os.walk(peers):
    for n in dirs + files:
        os.chmod(os.path.join(root, n), 0o755 if n in dirs else 0o644)
base_env = dict(os.environ, HOME=f"{peers}/home", XDG_DATA_HOME=f"{peers}/home/.local/share",
                XDG_CONFIG_HOME=f"{peers}/home/.config", XDG_CACHE_HOME=f"{peers}/home/.cache",
                TMPDIR=f"{peers}/tmp", XDG_RUNTIME_DIR=f"{peers}/xdg-runtime")
base_env.pop("WAYLAND_DISPLAY", None)

def run(cmd, env=None, stdin_text=None, until_line=None):
    """Wall seconds, CPU seconds and peak RSS (KB) of one pinned run. With
    until_line, wall time is up to the time stamp ending that stderr line."""
    t0, t0_epoch = time.perf_counter(), time.time()
    p = subprocess.Popen(["taskset", "-c", core] + cmd, env=env or base_env, stdin=subprocess.PIPE,
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE if until_line else subprocess.DEVNULL,
                         text=True)
    wall = None
    if stdin_text is not None and not until_line:
        p.stdin.write(stdin_text); p.stdin.close()
    if until_line:
        for line in p.stderr:
            if until_line in line:
                wall = float(line.split()[-1]) - t0_epoch  # the program's own clock stamp
                break
        p.stdin.write(stdin_text or ""); p.stdin.close()
        p.stderr.read()
    _, status, ru = os.wait4(p.pid, 0)
    p.returncode = os.waitstatus_to_exitcode(status)
    if wall is None:
        wall = time.perf_counter() - t0
    if p.returncode != 0:
        sys.exit(f"peers_bench: {' '.join(cmd)} exited with {p.returncode}")
    return wall, ru.ru_utime + ru.ru_stime, ru.ru_maxrss

def peer_env(**kw):
    return dict(base_env, **{k: str(v) for k, v in kw.items()})

data = os.path.join(scratch, "alibi-data")
os.makedirs(data)
quit_one_frame = '{"cmd":"step"}\n{"cmd":"quit"}\n'
subprocess.run([exe, "--headless", "--automation", "--data-dir", data], input=quit_one_frame, text=True,
               stdout=subprocess.DEVNULL, check=True)

def alibi_frames(exe):
    """CPU seconds and frames of an autoplay run."""
    d = tempfile.mkdtemp(dir=scratch)
    p = subprocess.Popen(["taskset", "-c", core, exe, "--headless", "--autoplay", "--levels", str(levels), "--quiet",
                          "--data-dir", d], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    summary = p.stdout.read()
    _, status, ru = os.wait4(p.pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"peers_bench: the autoplay of {exe} failed")
    frames = int(re.search(r"\((\d+) frames\)", summary).group(1))
    return ru.ru_utime + ru.ru_stime, frames

# name -> list of samples (a sample: one number in the row's unit)
rows = {}
def add(row, name, value):
    rows.setdefault(row, {}).setdefault(name, []).append(value)

godot_h = ["godot3-server", "--path", f"{peers}/godot"]
love_h = ["love", f"{peers}/love_headless"]
start_row = "headless start -> exit, one frame (ms CPU)"
frame_row = "headless cost of one frame (us CPU)"
for r in range(rounds):
    for name, e in alibis:
        add(start_row, name, run([e, "--headless", "--automation", "--data-dir", data],
                                 stdin_text=quit_one_frame)[1] * 1e3)
    add(start_row, "godot", run(godot_h, env=peer_env(N=1))[1] * 1e3)
    add(start_row, "love", run(love_h, env=peer_env(N=1))[1] * 1e3)
# Marginal frame cost: fewer rounds, the runs are long.
for r in range(max(3, rounds // 3)):
    for name, e in alibis:
        wall, frames = alibi_frames(e)
        start = statistics.median(rows[start_row][name]) / 1e3
        add(frame_row, name, (wall - start) / frames * 1e6)
    for name, cmd, env in (("godot", godot_h, {}), ("love", love_h, {"NOSLEEP": 1})):
        a = run(cmd, env=peer_env(N=2000, **env))[1]
        b = run(cmd, env=peer_env(N=20000, **env))[1]
        add(frame_row, name, (b - a) / 18000 * 1e6)

xvfb = None
if window:
    for n in range(120, 220):
        if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
            xvfb = subprocess.Popen(["Xvfb", f":{n}", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            for _ in range(100):
                if os.path.exists(f"/tmp/.X11-unix/X{n}"):
                    break
                time.sleep(0.05)
            base_env["DISPLAY"] = f":{n}"
            break
    base_env["LIBGL_ALWAYS_SOFTWARE"] = "1"
    wstart = "window start -> first frame, 540x960 (ms)"
    wrss = "window peak RSS, one frame (MB)"
    godot_w = ["godot3", "--path", f"{peers}/godot", "--resolution", "540x960"]
    love_w = ["love", f"{peers}/love_win540"]
    try:
        for r in range(rounds):
            for name, e in alibis:
                d = tempfile.mkdtemp(dir=scratch)
                w, _, rss = run([e, "--automation", "--data-dir", d], env=peer_env(ALIBI_REPORT_FIRST_FRAME=1),
                                stdin_text='{"cmd":"quit"}\n', until_line="first frame presented")
                add(wstart, name, w * 1e3); add(wrss, name, rss / 1024)
            for name, cmd in (("godot", godot_w), ("love", love_w)):
                w, _, rss = run(cmd, env=peer_env(N=1))
                add(wstart, name, w * 1e3); add(wrss, name, rss / 1024)
    finally:
        xvfb and (xvfb.terminate(), xvfb.wait())

print(f"load average at the end: {open('/proc/loadavg').read().split()[:3]}; pinned to core {core}, "
      f"{rounds} rounds, Alibi autoplay {levels} levels with sound on")
for row, by in rows.items():
    med = {k: statistics.median(v) for k, v in by.items()}
    cells = "  ".join(f"{k} {med[k]:.3f} (min {min(by[k]):.3f})" for k in by)
    ratios = "  ".join(f"alibi/{k} {med['alibi'] / med[k]:.2f}" for k in by if k != "alibi" and med[k] > 0)
    print(f"{row}: {cells}  |  {ratios}")
shutil.rmtree(scratch, ignore_errors=True)
PY

#!/usr/bin/python3
"""Benchmark of the web build in headless Chromium (SwiftShader's WebGL 2), to set beside
bench/window_bench.sh for the desktop window. Not a test: it prints figures.

    /usr/bin/python3 bench/web_bench.py [--site build/web]

  download    alibi.wasm + alibi.js (+ the page), as served and gzip'd (-9)
  first frame from the start of the page's navigation to the first drawn frame, median
              of 5 loads, each in a fresh browser profile (nothing cached)
  frame       the page's time per frame (game step and GL calls) over 600 drawn frames of
              the scanning phase and of the room (`step` with drawing, as the desktop
              benchmark), and the time between animation frames in play (which includes
              SwiftShader's drawing in the GPU process)
  memory      the tab's peak resident memory (its renderer process) and the GPU process's,
              after the scanning phase and the room, and the WebAssembly heap"""
import argparse
import gzip
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tests", "web"))
import web_test as wt  # noqa: E402


def our_processes(profile, kinds):
    """Pids of the processes of these kinds (--type=...) started by the browser of this profile."""
    parents, cmds = {}, {}
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            parents[pid] = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()[1]
            # Chromium rewrites its command line as one string; split it on spaces too.
            cmds[pid] = open(f"/proc/{pid}/cmdline", "rb").read().replace(b"\0", b" ").split()
        except OSError:
            pass
    roots = {pid for pid, cmd in cmds.items()
             if any(profile.encode() in a for a in cmd) and not any(a.startswith(b"--type=") for a in cmd)}

    def ours(pid):
        for _ in range(10):
            if pid in roots:
                return True
            pid = parents.get(pid)
            if not pid:
                return False
        return False

    return [pid for pid, cmd in cmds.items()
            if any(f"--type={k}".encode() in cmd for k in kinds) and ours(pid)]


def peak_rss_mb(profile, kind):
    """Largest VmHWM (MB) of this profile's processes of `kind`."""
    best = 0
    for pid in our_processes(profile, [kind]):
        for line in open(f"/proc/{pid}/status"):
            if line.startswith("VmHWM:"):
                best = max(best, int(line.split()[1]) / 1024)
    return best


def cpu_seconds(profile, kinds=("renderer", "gpu-process")):
    """CPU time (user + system) of this profile's renderer and GPU processes so far."""
    tick = os.sysconf("SC_CLK_TCK")
    total = 0.0
    for pid in our_processes(profile, kinds):
        fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
        total += (int(fields[11]) + int(fields[12])) / tick
    return total


def play_frames(page, profile, frames=300):
    """Milliseconds between animation frames (median, p90) and the CPU of the tab and the GPU
    process per drawn frame, over `frames` frames of play."""
    cpu0, drawn0 = cpu_seconds(profile), page.status()["drawn"]
    intervals = page.driver.execute_async_script(
        "var n = arguments[0], done = arguments[1], times = [];"
        "function tick(t) { times.push(t); if (times.length <= n) requestAnimationFrame(tick);"
        " else done(times.slice(1).map(function (v, i) { return v - times[i]; })); }"
        "requestAnimationFrame(tick);", frames)
    cpu1, drawn1 = cpu_seconds(profile), page.status()["drawn"]
    intervals.sort()
    return (statistics.median(intervals), intervals[int(len(intervals) * 0.9)],
            (cpu1 - cpu0) * 1000 / max(1, drawn1 - drawn0))


def step_ms(page, frames):
    """Wall time on the page's thread per frame of `step` with drawing (the game step and the GL
    calls; SwiftShader draws in the GPU process, which the animation frames below include)."""
    return page.js("var t = performance.now();"
                   "alibi.command(JSON.stringify({cmd: 'step', frames: arguments[0], draw: true}));"
                   "return (performance.now() - t) / arguments[0];", frames)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", default=os.path.join(wt.ROOT, "build", "web"))
    args = parser.parse_args()
    out = os.path.join(wt.ROOT, "build", "web-bench")
    os.makedirs(out, exist_ok=True)

    raw = zipped = 0
    for f in ("alibi.wasm", "alibi.js", "alibi_page.js", "index.html"):
        data = open(os.path.join(args.site, f), "rb").read()
        raw += len(data)
        zipped += len(gzip.compress(data, 9))
    wasm = os.path.getsize(os.path.join(args.site, "alibi.wasm"))
    print(f"download: {raw / 1048576:.2f} MB as served, {zipped / 1048576:.2f} MB gzip'd "
          f"(alibi.wasm {wasm / 1048576:.2f} MB of it)")

    site = wt.Site(args.site)
    try:
        firsts = []
        for _ in range(5):
            b = wt.Browser(out)
            try:
                page = wt.Page(b, site.url + "index.html")
                firsts.append(page.js("return alibi.firstFrameMs;"))
            finally:
                b.close()
        print(f"first frame: median {statistics.median(firsts):.0f} ms of {len(firsts)} loads "
              f"(min {min(firsts):.0f}, max {max(firsts):.0f}), from navigation, nothing cached")

        b = wt.Browser(out)
        try:
            page = wt.Page(b, site.url + "index.html?automation&seed=1")
            p = wt.Player(page)
            p.to_scanning()
            p.start_scanning()
            scanning = step_ms(page, 600)
            grip, clues = p.scanner_and_clues()
            for at in clues:
                p.send(cmd="tap_at", x=at[0], y=at[1])
                p.wait(0.6)
            p.to_room()
            room = step_ms(page, 600)
            heap = page.js("return Module.HEAPU8.length;") / 1048576
            tab = peak_rss_mb(b.profile, "renderer")
            gpu = peak_rss_mb(b.profile, "gpu-process")
        finally:
            b.close()
        print(f"frame on the page's thread (step + GL calls): scanning {scanning:.2f} ms, room {room:.2f} ms "
              f"(mean of 600 frames each)")
        print(f"memory: tab (renderer process) peak {tab:.0f} MB, GPU process peak {gpu:.0f} MB, "
              f"WebAssembly heap {heap:.0f} MB")

        b = wt.Browser(out)
        try:
            page = wt.Page(b, site.url + "index.html")
            time.sleep(1.0)
            story = play_frames(page, b.profile)
            page.touch("touchStart", [(270, 700)])
            page.touch("touchEnd", [])
            time.sleep(5.0)  # the tour to the scanning phase
            scan = play_frames(page, b.profile)
        finally:
            b.close()
        for name, (median, p90, cpu) in (("story", story), ("scanning", scan)):
            print(f"play, {name}: animation frames every {median:.1f} ms median, p90 {p90:.1f} ms over 300 "
                  f"frames; CPU of the tab and the GPU process {cpu:.1f} ms per drawn frame")
    finally:
        site.close()


if __name__ == "__main__":
    main()

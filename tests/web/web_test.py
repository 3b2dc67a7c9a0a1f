#!/usr/bin/python3
"""The web build in a real browser: Debian's headless Chromium (SwiftShader's WebGL 2),
driven through chromium-driver with python3-selenium.

    tests/web/web_test.py --site build/web --desktop build/normal/alibi [--out DIR] [--only NAME]

Checks, each reported as a line, then "N passed, N failed":
  load            the page loads, draws its first frame, fills the page at the device
                  pixel ratio, and says plainly when WebGL 2 is missing
  first_level     the first level played through alibi.command to the verdict, in step
                  with the desktop build driven by the same commands: the same replies,
                  and screenshots of the story, scanning and room phases that match the
                  desktop's within a small tolerance
  reload_keeps    after that level and its reward, a reload finds the level and the balance kept
  touch_scanning  the scanning phase played with real touch events at screen points
  speech          with no voices, the browser's speech reports so and the game's waits end
  hidden_tab      the first tap starts the sound; a hidden tab stops the game (no steps, no
                  frames) and a shown one goes on where it stopped
  storage         unreadable saved data is kept aside and told; a full storage is told while
                  the game plays on

Pictures (web, desktop, and where they differ) go to --out (default build/web-test)."""
import argparse
import base64
import importlib.machinery
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import traceback
from functools import partial
from http.server import SimpleHTTPRequestHandler, ThreadingHTTPServer

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
compare = importlib.machinery.SourceFileLoader(
    "compare_screenshots", os.path.join(ROOT, "scripts", "compare-screenshots")).load_module()

WIDTH, HEIGHT = 540, 960  # the desktop window under automation, and the web page's canvas then
REFERENCE = (1080.0, 1920.0)
# Two renderers (SwiftShader in the browser, llvmpipe on the desktop) rasterise edges and
# blend a little differently; the picture is the same when few pixels differ by much.
MAX_FAR_PIXELS = 0.02  # share of pixels whose largest channel difference is over FAR_LEVELS
FAR_LEVELS = 48
MAX_MEAN_LEVELS = 3.0  # mean difference over every channel of every pixel


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


# --- the site and the browser ---------------------------------------------------------------

class Site:
    """build/web served on a free port of the loopback address."""

    def __init__(self, folder):
        handler = partial(QuietHandler, directory=folder)
        self.server = ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/"
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class QuietHandler(SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class Browser:
    """A fresh headless Chromium with its own profile, so saved progress starts empty."""

    def __init__(self, out):
        self.profile = tempfile.mkdtemp(prefix="alibi-chromium-")
        options = webdriver.ChromeOptions()
        options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
        flags = ["--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--no-first-run", "--disable-quic", "--disable-gpu-sandbox", f"--user-data-dir={self.profile}",
                 f"--window-size={WIDTH},{HEIGHT}", "--autoplay-policy=no-user-gesture-required"]
        if os.geteuid() == 0:
            flags.append("--no-sandbox")  # Chromium's sandbox refuses to run as root
        for f in flags:
            options.add_argument(f)
        service = Service(shutil.which("chromedriver") or "/usr/bin/chromedriver")
        self.driver = webdriver.Chrome(service=service, options=options)
        self.driver.set_script_timeout(120)
        self.viewport(WIDTH, HEIGHT, 1)

    def viewport(self, width, height, ratio, mobile=False):
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": ratio, "mobile": mobile})

    def close(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)


class Page:
    """The game's page in the browser; `send` is one automation request and its reply."""

    def __init__(self, browser, url):
        self.browser = browser
        self.driver = browser.driver
        self.url = url
        self.load()

    def load(self):
        self.driver.get(self.url)
        result = self.driver.execute_async_script(
            "var done = arguments[0];"
            "alibi.ready.then(function () { done('ok'); }, function (e) { done('error: ' + e.message); });")
        check(result == "ok", f"the page did not start: {result}")

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def send(self, **request):
        reply = json.loads(self.js("return alibi.command(arguments[0]);", json.dumps(request)))
        if not reply.get("ok"):
            raise Failure(f"web: {request} -> {reply}")
        return reply

    def status(self):
        return self.js("return alibi.status();")

    def screenshot(self, path):
        self.send(cmd="screenshot", path="/shot.png")
        with open(path, "wb") as f:
            f.write(base64.b64decode(self.js("return alibi.file('/shot.png');")))

    def notices(self):
        return self.js("return Array.from(document.querySelectorAll('#notices .notice p')).map(function (p) {"
                       " return p.textContent; });")

    def touch(self, kind, points):
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {
            "type": kind, "touchPoints": [{"x": x, "y": y, "id": 1} for x, y in points]})

    def canvas_to_page(self, point):
        """A point of the game's reference canvas in the page's CSS pixels (the letterbox)."""
        w, h = self.js("return [innerWidth, innerHeight];")
        scale = min(w / REFERENCE[0], h / REFERENCE[1])
        left, top = (w - REFERENCE[0] * scale) / 2, (h - REFERENCE[1] * scale) / 2
        return left + point[0] * scale, top + point[1] * scale


# --- the desktop build, for the same frames --------------------------------------------------

class Desktop:
    """The desktop game under automation in a private Xvfb (Mesa's software renderer)."""

    def __init__(self, exe):
        self.data = tempfile.mkdtemp(prefix="alibi-desktop-")
        self.xvfb, display = start_xvfb()
        env = dict(os.environ, DISPLAY=display, LIBGL_ALWAYS_SOFTWARE="1")
        env.pop("WAYLAND_DISPLAY", None)
        self.proc = subprocess.Popen([exe, "--automation", "--data-dir", self.data, "--seed", "1"],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env, text=True)

    def send(self, **request):
        self.proc.stdin.write(json.dumps(request) + "\n")
        self.proc.stdin.flush()
        line = self.proc.stdout.readline()
        if not line:
            raise Failure(f"desktop: the game ended while answering {request}")
        reply = json.loads(line)
        if not reply.get("ok"):
            raise Failure(f"desktop: {request} -> {reply}")
        return reply

    def screenshot(self, path):
        self.send(cmd="screenshot", path=path)

    def close(self):
        try:
            self.proc.stdin.close()
            self.proc.wait(timeout=20)
        except Exception:
            self.proc.kill()
        self.xvfb.terminate()
        self.xvfb.wait()
        shutil.rmtree(self.data, ignore_errors=True)


def start_xvfb():
    for n in range(120, 220):
        if os.path.exists(f"/tmp/.X11-unix/X{n}") or os.path.exists(f"/tmp/.X{n}-lock"):
            continue
        proc = subprocess.Popen(["Xvfb", f":{n}", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if os.path.exists(f"/tmp/.X11-unix/X{n}"):
                return proc, f":{n}"
            if proc.poll() is not None:
                break
            time.sleep(0.05)
        proc.kill()
        proc.wait()
    raise Failure("Xvfb would not start")


def same(a, b, path="reply"):
    """Where two replies differ (numbers within a millionth), or None."""
    if isinstance(a, bool) or isinstance(b, bool):
        return None if a == b else f"{path}: {a!r} != {b!r}"
    if isinstance(a, (int, float)) and isinstance(b, (int, float)):
        return None if abs(a - b) <= 1e-6 * max(1.0, abs(a), abs(b)) else f"{path}: {a!r} != {b!r}"
    if isinstance(a, dict) and isinstance(b, dict):
        if list(a) != list(b):
            return f"{path}: fields {list(a)} != {list(b)}"
        for k in a:
            d = same(a[k], b[k], f"{path}.{k}")
            if d:
                return d
        return None
    if isinstance(a, list) and isinstance(b, list):
        if len(a) != len(b):
            return f"{path}: {len(a)} items != {len(b)}"
        for i, (x, y) in enumerate(zip(a, b)):
            d = same(x, y, f"{path}[{i}]")
            if d:
                return d
        return None
    return None if a == b else f"{path}: {a!r} != {b!r}"


class Lockstep:
    """Sends every request to the web page and to the desktop game; the replies must agree."""

    def __init__(self, page, desktop):
        self.page, self.desktop = page, desktop

    def send(self, **request):
        web = self.page.send(**request)
        desk = self.desktop.send(**request)
        if request.get("cmd") not in ("log", "events"):
            d = same(web, desk)
            check(d is None, f"the web and desktop builds answer {request} differently: {d}")
        return web


# --- playing, the same moves as scripts/screenshots ------------------------------------------

class Player:
    def __init__(self, game):
        self.game = game

    def send(self, **r):
        return self.game.send(**r)

    def active(self, target):
        return self.send(cmd="get", target=target)["object"]["active_in_hierarchy"]

    def state(self):
        return self.send(cmd="state")["state"]

    def wait(self, seconds):
        self.send(cmd="wait", seconds=seconds)

    def tap(self, target):
        self.send(cmd="tap", target=target)

    def wait_until(self, test, seconds, what):
        t = 0.0
        while not test():
            check(t < seconds, f"waited {seconds} s of game time for {what}")
            self.wait(0.1)
            t += 0.1

    def to_scanning(self):
        self.wait(3.0)

    def start_scanning(self):
        self.tap("storyTellingPNL")
        self.wait_until(lambda: self.active("suspectPanel"), 10, "the scanning phase")
        self.wait(1.0)

    def scanner_and_clues(self):
        scanner = self.state()["EnvironmentManager"]["ScannerObject"]
        check(scanner, "the scanner is not named in the state")
        grip = self.send(cmd="get", target=scanner)["object"]["screen_point"]
        check(grip, "the scanner is not on the screen")
        clues = [self.send(cmd="get", target=p)["object"]["screen_point"]
                 for p in self.send(cmd="find", component="SuspectCollectManager")["paths"] if self.active(p)]
        check(clues, "no clue to find")
        return grip, clues

    def to_room(self):
        self.wait_until(lambda: self.active("congratulationPanel"), 5, "the clues panel")
        self.tap("congratulationPanel/#1/#0/#1")
        self.wait_until(lambda: self.active("tapToPanel"), 5, "the room")
        self.wait(1.0)

    def first_answer(self, person="Suspect_1"):
        """Asks `person` the first question; returns once the answer is in (or fails)."""
        self.tap("tapToPanel")
        self.wait(1.0)
        self.tap(person)
        self.wait_until(lambda: self.active("tapToPanel"), 20, person + " sitting down")
        self.tap("tapToPanel")
        self.wait_until(lambda: self.active("investigationQuestionPanel"), 60, "a question")
        self.tap("question_BTN")
        self.wait_until(lambda: not self.state()["ZEV_UIManager"]["answerPending"], 60, "the answer")

    def interrogate(self, person):
        self.tap(person)
        self.wait_until(lambda: self.active("tapToPanel"), 20, person + " sitting down")
        self.tap("tapToPanel")
        for _ in range(20):
            self.wait_until(lambda: self.active("investigationQuestionPanel") or self.active("congratulationPanel")
                            or self.active("tapToPanel"), 60, "a question")
            if self.active("congratulationPanel"):
                break
            if self.active("tapToPanel"):
                self.tap("tapToPanel")
                continue
            self.tap("question_BTN")
            self.wait_until(lambda: not self.state()["ZEV_UIManager"]["answerPending"], 60, "the answer")
            if self.active("wrongAnsPanel"):
                self.wait(0.5)
                self.confess()
        self.wait(1.0)
        self.tap("congratulationPanel/#1/#0/#1")
        self.wait(1.5)

    def confess(self):
        self.tap("makeItConfess_BTN")
        self.wait_until(lambda: self.active("confessPeoplePanel"), 60, "the confession")
        taps = 0
        while self.active("confessPeoplePanel"):
            self.tap("TapArea")
            self.wait(0.2)
            taps += 1
            check(taps <= 300, "the confession never ended")

    def accuse(self):
        self.tap("Suspect_1")
        self.wait_until(lambda: self.active("clipBoardPanel"), 5, "the clipboard")
        self.wait(1.0)
        for _ in range(2):  # the first level's culprit is the third person
            self.tap("right_BTN")
            self.wait(0.6)
        self.tap("guilty_BTN")
        self.wait_until(lambda: self.active("levelComplete") or self.active("levelFail"), 5, "the verdict")
        self.wait(2.0)
        return self.active("levelComplete")


# --- the checks --------------------------------------------------------------------------------

class Suite:
    def __init__(self, args):
        self.args = args
        self.out = args.out
        os.makedirs(self.out, exist_ok=True)
        self.site = Site(args.site)
        self.passed, self.failed = 0, 0
        self.played_browser = None  # the browser whose profile holds the first level played

    def url(self, query=""):
        return self.site.url + "index.html" + ("?" + query if query else "")

    def run(self, name, fn):
        if self.args.only and name not in self.args.only:
            return
        started = time.time()
        try:
            fn()
            self.passed += 1
            print(f"PASS {name} ({time.time() - started:.1f} s)", flush=True)
        except Failure as e:
            self.failed += 1
            print(f"FAIL {name}: {e}", flush=True)
        except Exception:
            self.failed += 1
            print(f"FAIL {name}: {traceback.format_exc()}", flush=True)

    def browser(self):
        return Browser(self.out)

    # load ---------------------------------------------------------------------------------
    def load(self):
        b = self.browser()
        try:
            b.viewport(390, 844, 3, mobile=True)  # a phone held upright
            page = Page(b, self.url())
            s = page.status()
            check(s["drawn"] >= 1, f"no frame drawn: {s}")
            check(s["canvas"] == [390 * 3, 844 * 3], f"the canvas is not the page times its pixel ratio: {s}")
            check(page.js("return document.getElementById('loading').style.display") == "none",
                  "the loading screen is still shown")
            b.viewport(844, 390, 2, mobile=True)  # turned sideways: letterboxed, resized
            time.sleep(0.5)
            s = page.status()
            check(s["canvas"] == [844 * 2, 390 * 2], f"the canvas did not follow the page: {s}")
            reply = json.loads(page.js("return alibi.command('{\"cmd\": \"state\"}');"))
            check(reply.get("ok") is False and "automation" in reply.get("error", ""),
                  f"automation answered outside ?automation: {reply}")
            # A browser without WebGL 2 gets a plain sentence instead of a broken page.
            page.js("HTMLCanvasElement.prototype.getContext = function () { return null; };")
            b.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {
                "source": "HTMLCanvasElement.prototype.getContext = function () { return null; };"})
            b.driver.get(self.url())
            time.sleep(0.5)
            text = page.js("return document.getElementById('message-text').textContent")
            check("no WebGL 2" in text, f"no plain message without WebGL 2: {text!r}")
        finally:
            b.close()

    # first level, with the desktop ------------------------------------------------------------
    def first_level(self):
        b = self.browser()
        desktop = Desktop(self.args.desktop)
        keep = False
        try:
            page = Page(b, self.url("automation&seed=1"))
            both = Lockstep(page, desktop)
            p = Player(both)
            shots = []

            def shot(name):
                web = os.path.join(self.out, f"web-{name}.png")
                desk = os.path.join(self.out, f"desktop-{name}.png")
                page.screenshot(web)
                desktop.screenshot(desk)
                shots.append((name, web, desk))

            p.to_scanning()
            shot("01-story")
            p.start_scanning()
            grip, clues = p.scanner_and_clues()
            p.send(cmd="drag", **{"from": grip, "to": clues[0], "frames": 20})
            for i, at in enumerate(clues):
                p.send(cmd="tap_at", x=at[0], y=at[1])
                if i == 0:
                    p.wait(0.15)
                    shot("02-scanning")
                p.wait(0.6)
            p.to_room()
            shot("03-room")
            p.tap("tapToPanel")
            p.wait(1.0)
            for person in ("Suspect_1", "Suspect_2", "Suspect_3"):
                p.interrogate(person)
            won = p.accuse()
            # Collects the reward and starts the next level (or the same one again after a loss).
            p.tap("Next_BTN" if won else "Restart_BTN")
            p.wait(3.0)
            p.send(cmd="step")
            self.level_after_verdict = page.send(cmd="get", target="LVL_NO_TXT")["object"]["text"]
            check(self.level_after_verdict == ("Level - 2" if won else "Level - 1"),
                  f"after the verdict ({'won' if won else 'lost'}) the level reads {self.level_after_verdict!r}")
            self.prefs_after_level = page.send(cmd="prefs")["prefs"]
            self.money_after_level = page.send(cmd="get", target="playerMoneyTXT")["object"]["text"]
            for name, web, desk in shots:
                self.compare_pictures(name, web, desk)
            self.played_browser, keep = b, True
        finally:
            desktop.close()
            if not keep:
                b.close()

    def compare_pictures(self, name, web, desk):
        w, h, wb, wp = compare.read_png(web)
        dw, dh, db, dp = compare.read_png(desk)
        check((w, h) == (dw, dh), f"{name}: web {w}x{h}, desktop {dw}x{dh}")
        far = total = 0
        diff = bytearray(w * h)
        for i in range(w * h):
            a, c = i * wb, i * db
            d = max(abs(wp[a] - dp[c]), abs(wp[a + 1] - dp[c + 1]), abs(wp[a + 2] - dp[c + 2]))
            total += abs(wp[a] - dp[c]) + abs(wp[a + 1] - dp[c + 1]) + abs(wp[a + 2] - dp[c + 2])
            if d > FAR_LEVELS:
                far += 1
                diff[i] = 255
        share, mean = far / (w * h), total / (w * h * 3)
        print(f"  {name}: {share * 100:.2f}% of pixels differ by more than {FAR_LEVELS} levels, "
              f"mean difference {mean:.2f} levels", flush=True)
        if share > MAX_FAR_PIXELS or mean > MAX_MEAN_LEVELS:
            write_grey_png(os.path.join(self.out, f"diff-{name}.png"), w, h, diff)
            raise Failure(f"{name}: the web picture differs from the desktop's ({share * 100:.2f}% of pixels "
                          f"far apart, mean {mean:.2f} levels); see {self.out}")

    # reload ----------------------------------------------------------------------------------
    def reload_keeps(self):
        check(self.played_browser is not None, "needs first_level to have played the level")
        b = self.played_browser
        try:
            before = self.prefs_after_level
            page = Page(b, self.url("automation&seed=1"))
            page.send(cmd="wait", seconds=1.0)  # the level's labels are written as it starts
            after = page.send(cmd="prefs")["prefs"]
            d = same(before, after, "prefs")
            check(d is None, f"the saved progress changed across the reload: {d}")
            label = page.send(cmd="get", target="LVL_NO_TXT")["object"]["text"]
            check(label == self.level_after_verdict, f"the level read {self.level_after_verdict!r}, now {label!r}")
            money = page.send(cmd="get", target="playerMoneyTXT")["object"]["text"]
            check(self.money_after_level != "1.00K", "the reward was never paid")
            check(money == self.money_after_level, f"the balance read {self.money_after_level!r}, now {money!r}")
        finally:
            b.close()
            self.played_browser = None

    # touch -----------------------------------------------------------------------------------
    def touch_scanning(self):
        b = self.browser()
        try:
            page = Page(b, self.url("automation&seed=1"))
            p = Player(page)
            p.to_scanning()
            p.start_scanning()
            grip, clues = p.scanner_and_clues()
            # The scanner is picked up where it lies and dragged by a finger to the first clue.
            start, end = page.canvas_to_page(grip), page.canvas_to_page(clues[0])
            page.touch("touchStart", [start])
            page.send(cmd="step", frames=1)
            for k in range(1, 21):
                t = k / 20
                page.touch("touchMove", [(start[0] + (end[0] - start[0]) * t, start[1] + (end[1] - start[1]) * t)])
                page.send(cmd="step", frames=1)
            page.touch("touchEnd", [])
            page.send(cmd="step", frames=1)
            moved = page.send(cmd="get", target=p.state()["EnvironmentManager"]["ScannerObject"])["object"]
            check(dist(moved["screen_point"], grip) > 50, f"the scanner did not follow the finger: {moved}")
            for at in clues:
                x, y = page.canvas_to_page(at)
                page.touch("touchStart", [(x, y)])
                page.send(cmd="step", frames=1)
                page.touch("touchEnd", [])
                page.send(cmd="step", frames=1)
                p.wait(0.6)
            p.wait_until(lambda: p.active("congratulationPanel"), 5, "every clue found by touch")
        finally:
            b.close()

    # speech ----------------------------------------------------------------------------------
    def speech(self):
        b = self.browser()
        try:
            check(b.driver.execute_script("return 'speechSynthesis' in window"), "no speech synthesis at all")
            page = Page(b, self.url("automation&speech=browser&seed=1"))
            p = Player(page)
            p.to_scanning()
            # The browser lists its voices (none here) while the scene starts; give it the time.
            deadline = time.time() + 10
            lines = []
            while time.time() < deadline and not any("OnInit status" in l for l in lines):
                time.sleep(0.2)
                page.send(cmd="step")  # the notice reaches the game through the next frame
                lines += page.send(cmd="log")["lines"]
            check(any("OnInit status: -1" in l for l in lines), f"no failed init without voices: {lines[-10:]}")
            p.start_scanning()
            grip, clues = p.scanner_and_clues()
            p.send(cmd="drag", **{"from": grip, "to": clues[0], "frames": 20})
            for at in clues:
                p.send(cmd="tap_at", x=at[0], y=at[1])
                p.wait(0.6)
            p.to_room()
            p.first_answer()  # fails unless the wait for the spoken answer ends
            lines = page.send(cmd="log")["lines"]
            check(any("OnErrorSpeech" in l for l in lines), "the unspoken line did not report an error")
        finally:
            b.close()

    # hidden tab ------------------------------------------------------------------------------
    def hidden_tab(self):
        b = self.browser()
        try:
            page = Page(b, self.url())
            time.sleep(0.5)
            check(not page.status()["sound"], "sound started before any gesture")
            page.touch("touchStart", [(270, 480)])  # the first tap starts Web Audio
            page.touch("touchEnd", [])
            time.sleep(0.5)
            check(page.status()["sound"], f"the first tap did not start the sound: {page.status()}")
            window = b.driver.execute_cdp_cmd("Browser.getWindowForTarget", {})["windowId"]
            b.driver.execute_cdp_cmd("Browser.setWindowBounds", {"windowId": window, "bounds": {"windowState": "minimized"}})
            time.sleep(0.3)
            hidden = page.status()
            check(hidden["hidden"] and hidden["paused"], f"the hidden page is not paused: {hidden}")
            time.sleep(1.0)
            later = page.status()
            check(later["frames"] == hidden["frames"] and later["drawn"] == hidden["drawn"],
                  f"frames went on while hidden: {hidden} then {later}")
            check(later["time"] == hidden["time"], "the game clock ran while hidden")
            b.driver.execute_cdp_cmd("Browser.setWindowBounds", {"windowId": window, "bounds": {"windowState": "normal"}})
            time.sleep(1.0)
            shown = page.status()
            check(not shown["hidden"] and not shown["paused"] and shown["drawn"] > later["drawn"],
                  f"the shown page did not resume: {shown}")
            check(shown["time"] - later["time"] < 1.5, f"the time away was played: {later} then {shown}")
        finally:
            b.close()

    # storage ---------------------------------------------------------------------------------
    def storage(self):
        b = self.browser()
        try:
            page = Page(b, self.url("automation&seed=1"))
            page.js("localStorage.setItem('alibi.prefs', '{\"format\": 1, \"values\": {\"Level\": [\"int\", ');")
            page.load()
            told = " ".join(page.notices())
            check("could not be read" in told and "alibi.prefs.unreadable-" in told,
                  f"unreadable data was not told: {told!r}")
            kept = page.js("return Object.keys(localStorage).filter(function (k) {"
                           " return k.indexOf('alibi.prefs.unreadable-') === 0; });")
            check(len(kept) == 1 and page.js("return localStorage.getItem(arguments[0]);", kept[0]).startswith(
                '{"format": 1'), f"the unreadable data was not kept aside: {kept}")
            # Fill the page's storage to the brim, then save: the player is told, the game plays on.
            page.js("var big = 'x'.repeat(1 << 20);"
                    "for (var i = 0; i < 64; ++i) { try { localStorage.setItem('filler' + i, big); } catch (e) { break; } }"
                    "for (var n = 1 << 19; n >= 1; n >>= 1) {"
                    " try { localStorage.setItem('filler-n' + n, big.slice(0, n)); } catch (e) {} }")
            reply = json.loads(page.js("return alibi.command(arguments[0]);", json.dumps(
                {"cmd": "set_pref", "key": "Sound", "type": "int", "value": 0})))
            check(not reply["ok"] and "storage for this page is full" in reply["error"],
                  f"a write into a full storage did not say it was not saved: {reply}")
            notice = page.send(cmd="get", target="saveNotice/strip/text")["object"]
            check(notice["active_in_hierarchy"] and "full" in notice["text"],
                  f"the full storage is not shown on the game's canvas: {notice}")
            check(any("storage for this page is full" in t for t in page.notices()),
                  f"the full storage was not told: {page.notices()}")
            page.send(cmd="wait", seconds=1.0)  # the game plays on
            page.js("Object.keys(localStorage).filter(function (k) { return k.indexOf('filler') === 0; })"
                    ".forEach(function (k) { localStorage.removeItem(k); });")
            page.send(cmd="set_pref", key="Sound", type="int", value=1)
            check(not page.send(cmd="get", target="saveNotice")["object"]["active"],
                  "the notice stayed after saving worked again")
            check(json.loads(page.js("return localStorage.getItem('alibi.prefs');"))["values"]["Sound"] == ["int", 1],
                  "the value was not stored once there was room")
        finally:
            b.close()


def dist(a, b):
    return ((a[0] - b[0]) ** 2 + (a[1] - b[1]) ** 2) ** 0.5


def write_grey_png(path, w, h, grey):
    import struct
    import zlib
    raw = b"".join(b"\0" + bytes(grey[y * w:(y + 1) * w]) for y in range(h))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 0, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", default=os.path.join(ROOT, "build", "web"))
    parser.add_argument("--desktop", default=os.path.join(ROOT, "build", "normal", "alibi"))
    parser.add_argument("--out", default=os.path.join(ROOT, "build", "web-test"))
    parser.add_argument("--only", action="append")
    args = parser.parse_args()
    for f in ("index.html", "alibi.js", "alibi.wasm"):
        if not os.path.exists(os.path.join(args.site, f)):
            sys.exit(f"web_test: {args.site}/{f} is missing; build it with scripts/web")
    suite = Suite(args)
    try:
        for name in ("load", "first_level", "reload_keeps", "touch_scanning", "speech", "hidden_tab", "storage"):
            suite.run(name, getattr(suite, name))
    finally:
        if suite.played_browser:
            suite.played_browser.close()
        suite.site.close()
    print(f"web: {suite.passed} passed, {suite.failed} failed", flush=True)
    sys.exit(1 if suite.failed else 0)


if __name__ == "__main__":
    main()

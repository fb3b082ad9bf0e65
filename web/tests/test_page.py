#!/usr/bin/env python3
"""Browser tests of the page: headless Chromium plays the built game (build/web/page, or
LF_WEB_PAGE) served on a loopback port, driven through the DevTools protocol as a player would.

  web/tests/test_page.py [-v] [unittest options]

Screenshots go to LF_WEB_SHOTS (default build/web/shots): the menu at 1280x720 and a match on a
2400x1080 phone screen with touch.
"""
import json
import os
import sys
import threading
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "tools"))
import cdp  # noqa: E402
import serve  # noqa: E402

PAGE = os.environ.get("LF_WEB_PAGE", os.path.join(ROOT, "build", "web", "page"))
SHOTS = os.environ.get("LF_WEB_SHOTS", os.path.join(ROOT, "build", "web", "shots"))
DESKTOP = dict(width=1280, height=720, deviceScaleFactor=1, mobile=False)
# A phone held sideways: 2400x1080 pixels at a pixel ratio of 2.5.
PHONE = dict(width=960, height=432, deviceScaleFactor=2.5, mobile=True)


def probe(page, name=""):
    """What the game shows: its scene, frames, the own hero's place, the active objects named `name`
    and where the first of them is on the screen (pixels)."""
    return page.evaluate('JSON.parse(Module.UTF8ToString(Module.ccall("lf_web_probe", "number", ["string"], '
                         f'[{json.dumps(name)}])))')


def where(page, name):
    """The page position (CSS pixels) of the interface element `name`, as a player sees it."""
    at = probe(page, name)["at"]
    if at is None:
        raise AssertionError(f"no {name} on the screen")
    # The game's pixels are the canvas's: device pixels with WebGL, page pixels with the software
    # renderer (see lanternfall-page.js).
    ratio = page.evaluate("Module.canvas.width / Module.canvas.clientWidth")
    return at[0] / ratio, at[1] / ratio


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not os.path.isfile(os.path.join(PAGE, "lanternfall.wasm")):
            raise unittest.SkipTest(f"no built page in {PAGE}: run scripts/web-build")
        cls.server = serve.serve(PAGE)
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()
        cls.base = f"http://127.0.0.1:{cls.server.server_address[1]}/"
        os.makedirs(SHOTS, exist_ok=True)

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()
        cls.server.server_close()

    def setUp(self):
        self.browser = cdp.Browser.start()

    def tearDown(self):
        self.browser.close()

    def open(self, query="", screen=DESKTOP, touch=False):
        page = self.browser.new_page()
        page.call("Emulation.setDeviceMetricsOverride", **screen)
        if touch:
            page.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        page.call("Page.navigate", url=self.base + query)
        page.wait_for("window.Module && Module.firstFrameMs", 30)
        self.addCleanup(self.assertEqual, [], page.errors, "the page threw")
        return page

    def click(self, page, name):
        x, y = where(page, name)
        # The pointer moves there first, as a mouse does: the game reads where a press is from it.
        page.call("Input.dispatchMouseEvent", type="mouseMoved", x=x, y=y)
        page.pump(0.1)
        for kind in ("mousePressed", "mouseReleased"):
            page.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)
        page.pump(0.3)

    def tap(self, page, name, hold=0.05):
        x, y = where(page, name)
        self.touch(page, "touchStart", [(x, y)])
        page.pump(hold)
        self.touch(page, "touchEnd", [])
        page.pump(0.3)

    def touch(self, page, kind, points):
        page.call("Input.dispatchTouchEvent", type=kind,
                  touchPoints=[{"x": x, "y": y, "id": i} for i, (x, y) in enumerate(points)])

    def tap_to_start(self, page):
        """Takes the "Tap to start" cover away where the browser waits for a tap to play sound."""
        if page.evaluate("!document.getElementById('tap').classList.contains('hidden')"):
            self.touch(page, "touchStart", [(10, 10)])
            self.touch(page, "touchEnd", [])
            page.pump(0.3)
            self.assertTrue(page.evaluate("document.getElementById('tap').classList.contains('hidden')"))

    def wait_for_element(self, page, name, timeout=20):
        """Waits until the interface element `name` is on the screen (a panel has opened)."""
        end = time.monotonic() + timeout
        while probe(page, name)["at"] is None:
            if time.monotonic() > end:
                self.fail(f"{name} never came on the screen: {probe(page)}")
            page.pump(0.25)
        page.pump(0.8)  # the panel's opening animation

    def wait_for_scene(self, page, scene, timeout=30):
        end = time.monotonic() + timeout
        while probe(page)["scene"] != scene:
            if time.monotonic() > end:
                self.fail(f"the page never reached the {scene} scene: {probe(page)}")
            page.pump(0.25)

    def test_the_page_reaches_the_menu_without_the_desktop_only_buttons(self):
        page = self.open()
        self.assertLess(page.evaluate("Module.firstFrameMs"), 5000)
        self.wait_for_scene(page, "Menu")
        self.wait_for_element(page, "Multiplayer")
        page.screenshot(os.path.join(SHOTS, "menu-1280x720.png"))
        self.assertEqual(0, probe(page, "Exit")["count"], "a page has no Exit button")
        self.assertEqual(1, probe(page, "Multiplayer")["count"])
        self.assertEqual(0, probe(page, "DesktopOnlyNotice")["count"])
        self.click(page, "Multiplayer")
        page.pump(1.0)
        self.assertEqual(1, probe(page, "DesktopOnlyNotice")["count"], "Multiplayer says it needs the desktop game")
        self.assertEqual(0, probe(page, "MultiplayerMenu")["count"], "no LAN panel opens")
        self.assertEqual("Menu", probe(page)["scene"])
        page.screenshot(os.path.join(SHOTS, "menu-multiplayer-1280x720.png"))

    def test_a_bot_match_given_in_the_address_reaches_round_2(self):
        # The autopilot goes from the logo through the menu into a match (--bot --stats FILE).
        page = self.open("?bot&stats=/tmp/stats.txt&stats-every=5")
        end = time.monotonic() + 240
        rounds = []
        while 2 not in rounds:
            if time.monotonic() > end:
                self.fail(f"round 2 was not reached: rounds {rounds}, {probe(page)}")
            page.pump(2.0)
            text = page.evaluate("(function(){try{return FS.readFile('/tmp/stats.txt',{encoding:'utf8'})}"
                                 "catch(e){return ''}})()")
            rounds = [int(w.split("=")[1]) for line in text.splitlines() if line.startswith("round ")
                      for w in line.split() if w.startswith("round=")]
        self.assertEqual("testscene", probe(page)["scene"])

    def test_touch_moves_the_hero_with_the_joystick_and_fires_with_the_attack_button(self):
        page = self.open("?scene=testscene", screen=PHONE, touch=True)
        self.tap_to_start(page)
        w, h = PHONE["width"], PHONE["height"]
        # The first skill pick, which the match starts with: the skill on the level-up panel, then
        # "Level it!". The panel offers the next level's pick at once; its X leaves that for later.
        page.pump(1.5)
        self.tap(page, "Skill")
        self.tap(page, "LevelItButton")
        page.pump(0.8)
        if probe(page, "ExitLevelUpButton")["count"] > 0:
            self.tap(page, "ExitLevelUpButton")
            page.pump(0.8)
        end = time.monotonic() + 20
        while probe(page)["hero"] is None:
            if time.monotonic() > end:
                self.fail(f"the hero never came on the field: {probe(page)}")
            page.pump(0.25)
        page.pump(1.0)
        page.screenshot(os.path.join(SHOTS, "match-phone-2400x1080.png"))
        start = probe(page)["hero"]
        # Press on the left of the screen and drag to the right: the joystick.
        x0, y0 = 0.2 * w, 0.65 * h
        self.touch(page, "touchStart", [(x0, y0)])
        for step in range(1, 11):
            self.touch(page, "touchMove", [(x0 + 8 * step, y0)])
            page.pump(0.05)
        page.pump(1.5)
        page.screenshot(os.path.join(SHOTS, "match-phone-joystick-2400x1080.png"))
        self.touch(page, "touchEnd", [])
        moved = probe(page)["hero"]
        self.assertGreater(moved[0] - start[0], 0.5, f"the hero did not walk right: {start} -> {moved}")
        # A tap on the basic attack button fires a bolt.
        self.assertEqual(0, probe(page, "MageBolt")["count"])
        self.tap(page, "botonBasicMage")
        fired = False
        end = time.monotonic() + 2
        while not fired and time.monotonic() < end:
            fired = probe(page, "MageBolt")["count"] > 0
            page.pump(0.05)
        self.assertTrue(fired, "no bolt flew")

    def test_after_its_first_load_the_page_plays_offline(self):
        # A server of its own, stopped halfway: the installed service worker answers the reload.
        server = serve.serve(PAGE)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        page = self.browser.new_page()
        page.call("Emulation.setDeviceMetricsOverride", **DESKTOP)
        page.call("Page.navigate", url=f"http://127.0.0.1:{server.server_address[1]}/?seed=2")
        page.wait_for("window.Module && Module.firstFrameMs", 30)
        self.addCleanup(self.assertEqual, [], page.errors, "the page threw")
        page.evaluate("navigator.serviceWorker.ready.then(() => true)", await_promise=True)
        manifest = page.evaluate("fetch('manifest.webmanifest').then(r => r.json())", await_promise=True)
        self.assertEqual(("fullscreen", "landscape"), (manifest["display"], manifest["orientation"]))
        # The worker is active once it has cached every file of the page.
        self.assertEqual(1, page.evaluate("caches.keys().then(k => k.length)", await_promise=True))
        server.shutdown()
        server.server_close()
        page.evaluate("window.beforeReload = true")
        page.call("Page.reload")
        page.wait_for("!window.beforeReload && window.Module && Module.firstFrameMs", 30)
        self.wait_for_scene(page, "Logo")

    def test_a_changed_option_is_kept_across_a_reload(self):
        page = self.open()
        self.wait_for_scene(page, "Menu")
        self.wait_for_element(page, "Options")
        self.assertEqual(0, probe(page, "FPSDisplay")["count"])
        self.click(page, "Options")
        self.wait_for_element(page, "FrameRate")
        page.evaluate("Module.persisted = 0; Module.onPersisted = function () { Module.persisted++; }")
        self.click(page, "FrameRate")  # the row's toggle: Hidden -> Shown
        page.wait_for("Module.persisted > 0", 10)  # written to the browser's storage
        self.assertEqual(1, probe(page, "FPSDisplay")["count"])
        page.evaluate("window.beforeReload = true")
        page.call("Page.reload")
        page.wait_for("!window.beforeReload && window.Module && Module.firstFrameMs", 30)
        self.wait_for_scene(page, "Menu")
        page.pump(0.5)
        self.assertEqual(1, probe(page, "FPSDisplay")["count"], "the frame-rate line is still shown")
        kept = json.loads(page.evaluate("FS.readFile('/persistent/Lanternfall/settings.json', {encoding: 'utf8'})"))
        self.assertEqual(1, kept.get("Options.ShowFps"))


if __name__ == "__main__":
    runner = unittest.TextTestRunner(verbosity=2)
    program = unittest.main(testRunner=runner, exit=False)
    result = program.result
    failed = len(result.failures) + len(result.errors)
    passed = result.testsRun - failed - len(result.skipped)
    print(f"browser: {passed} passed, {failed} failed, {len(result.skipped)} skipped")
    sys.exit(1 if failed or not result.wasSuccessful() else 0)

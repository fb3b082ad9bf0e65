#!/usr/bin/env python3
"""Measures the browser game against its budgets in headless Chromium, on loopback:

  - the size of lanternfall.wasm, as served and gzipped (at most 4 MB and 1.5 MB);
  - the first frame after navigation (at most 1 s), beside a blank page's first frame;
  - the frame rate of a match at 1280x720 (at least 55 frames a second) with each renderer, WebGL
    and the software one, beside the frame rate a bare page gets from the same browser (the
    display's pace, the most any page can have).

  measure.py [--page build/web/page] [--seconds 20] [--check]

Every figure checks that its work happened: the match is the match scene, its hero is on the field
and its frames advance; a first frame is the game's own. With --check the exit code says whether
every budget was met; the page's own choice of renderer is the one held to the frame-rate budget.
"""
import argparse
import gzip
import os
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402
import serve  # noqa: E402

MB = 1000 * 1000
WASM_BUDGET = 4 * MB
WASM_GZIP_BUDGET = 1.5 * MB
FIRST_FRAME_BUDGET_MS = 1000
FPS_BUDGET = 55

PROBE = 'JSON.parse(Module.UTF8ToString(Module.ccall("lf_web_probe", "number", ["string"], [""])))'
# A bare page: counts its own animation frames, the browser's pace with nothing to draw.
BARE_PAGE = ("data:text/html,<script>window.frames_=0;window.first_=0;(function f(){frames_++;"
             "if(!first_)first_=performance.now();requestAnimationFrame(f)})()</script>")


def sizes(page):
    with open(os.path.join(page, "lanternfall.wasm"), "rb") as f:
        raw = f.read()
    return len(raw), len(gzip.compress(raw, 9))


def open_page(browser, url, width=1280, height=720):
    page = browser.new_page()
    page.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=1, mobile=False)
    page.call("Page.navigate", url=url)
    return page


def first_frames(browser, base):
    bare = open_page(browser, BARE_PAGE)
    bare_ms = bare.wait_for("window.first_", 10)
    bare.close()
    game = open_page(browser, base)
    game_ms = game.wait_for("window.Module && Module.firstFrameMs", 30)
    state = game.evaluate(PROBE)
    game.close()
    if not state.get("running") or state.get("frames", 0) < 1:
        raise SystemExit(f"measure: the game did not run its first frame ({state}).")
    return game_ms, bare_ms


def bare_fps(browser, seconds):
    page = open_page(browser, BARE_PAGE)
    page.wait_for("window.first_", 10)
    start = page.evaluate("frames_")
    t0 = time.monotonic()
    page.pump(seconds)
    fps = (page.evaluate("frames_") - start) / (time.monotonic() - t0)
    page.close()
    return fps


def match_fps(browser, base, renderer, seconds, warmup=8.0):
    """Frames a second of a match played by the autopilot, after `warmup` seconds."""
    page = open_page(browser, f"{base}?bot&scene=testscene&renderer={renderer}")
    page.wait_for("window.Module && Module.firstFrameMs", 30)
    page.pump(warmup)
    before = page.evaluate(PROBE)
    t0 = time.monotonic()
    page.pump(seconds)
    after = page.evaluate(PROBE)
    elapsed = time.monotonic() - t0
    chosen = page.evaluate("Module.renderer.driver")
    errors = list(page.errors)
    page.close()
    if errors:
        raise SystemExit(f"measure: the page failed: {errors[0]}")
    if after.get("scene") != "testscene" or after.get("hero") is None:
        raise SystemExit(f"measure: the match did not play ({after}).")
    frames = after["frames"] - before["frames"]
    if frames <= 0:
        raise SystemExit("measure: the match ran no frames.")
    return frames / elapsed, chosen


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--page", default="build/web/page")
    parser.add_argument("--seconds", type=float, default=20.0)
    parser.add_argument("--check", action="store_true", help="exit non-zero when a budget is missed")
    args = parser.parse_args()

    server = serve.serve(args.page)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base = f"http://127.0.0.1:{server.server_address[1]}/"
    ok = True

    raw, packed = sizes(args.page)
    size_ok = raw <= WASM_BUDGET and packed <= WASM_GZIP_BUDGET
    ok &= size_ok
    print(f"wasm size          {raw / MB:6.2f} MB, {packed / MB:.2f} MB gzipped "
          f"(budget {WASM_BUDGET / MB:.0f} MB, {WASM_GZIP_BUDGET / MB:.1f} MB)  {'ok' if size_ok else 'OVER'}")

    with cdp.Browser.start() as browser:
        game_ms, bare_ms = first_frames(browser, base)
        frame_ok = game_ms <= FIRST_FRAME_BUDGET_MS
        ok &= frame_ok
        print(f"first frame        {game_ms:6.0f} ms after navigation (a blank page: {bare_ms:.0f} ms; "
              f"budget {FIRST_FRAME_BUDGET_MS} ms)  {'ok' if frame_ok else 'OVER'}")

        pace = bare_fps(browser, min(args.seconds, 5.0))
        print(f"bare page          {pace:6.1f} frames/s (the browser's pace)")
        results = {}
        for renderer in ("webgl", "software"):
            fps, _ = match_fps(browser, base, renderer, args.seconds)
            results[renderer] = fps
            print(f"match, {renderer:<9}  {fps:6.1f} frames/s at 1280x720 ({fps / pace:.0%} of the pace)")
        page = open_page(browser, base + "?scene=testscene")
        page.wait_for("window.Module && Module.firstFrameMs", 30)
        chosen = page.evaluate("Module.renderer")
        page.close()
        name = "webgl" if chosen["driver"] == "opengles2" else "software"
        faster = max(results, key=results.get)
        fps_ok = results[name] >= FPS_BUDGET
        ok &= fps_ok
        print(f"page's choice      {name} ({chosen['why']}); the faster here: {faster}; "
              f"budget {FPS_BUDGET} frames/s  {'ok' if fps_ok else 'UNDER'}")
    return 0 if ok or not args.check else 1


if __name__ == "__main__":
    sys.exit(main())

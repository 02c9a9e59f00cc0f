#!/usr/bin/python3
"""A viewer's visit to the page, in the system's chromium (headless, software WebGL): the loading
seen on a slow line, a phone held upright, the address that follows the moment, and a second
visit without the network.

- loading: on a line throttled to 1.5 Mbit/s the show's name and the progress bar are there at
  once, and the bytes loaded grow, within the sizes of the program and the data, while the bar
  and its text follow;
- phone: in a 390 x 844 viewport with touch and three device pixels a pixel, the page is not
  zoomed, the canvas is a 16:9 box across the page (its drawing buffer in the screen's pixels,
  wider than high), the first frame fills it and the page above and below stays black,
  double-tap zoom is off over it, and the status line is drawn three screen pixels a pixel;
- address: paused, the address holds ?at= the moment (the other options kept), and again after a
  jump while paused; after the end, Replay opens the show at 0 s;
- offline: after a first visit the service worker has kept the page's files; with the server
  stopped, a second visit draws the first frame and plays from them. The page is installable
  (the browser finds no fault in its manifest and worker);
- a new build: after a first visit the served files are replaced by a new build's (a changed
  page, a new version of the worker); the next visit, before Play, moves to the new build whole:
  its page, and only its kept files.

The page must raise no console error and no browser dialog. Exits 1 on any failure, naming it.
With an argument, only the cases whose names hold it run.
"""
import base64
import io
import os
import shutil
import sys
import tempfile
import time

import numpy
from PIL import Image

import page_driver

WIDTH, HEIGHT = 640, 360


def check_loading(session):
    page = session.page
    page.send("Network.enable")
    # 1.5 Mbit/s: the whole page takes half a minute.
    page.send("Network.emulateNetworkConditions", offline=False, latency=40, downloadThroughput=187500,
              uploadThroughput=187500)
    try:
        page.evaluate("document.body && delete document.body.dataset.show")
        page.send("Page.navigate", url=session.url("?window"))
        page.wait_for("document.body && document.body.dataset.loaded > 0", 60)
        seen = []
        for _ in range(4):
            seen.append(page.evaluate("""({loaded: Number(document.body.dataset.loaded),
                size: Number(document.body.dataset.loadSize), bar: document.getElementById('progress').value,
                text: document.getElementById('progress-text').textContent,
                name: document.querySelector('#loading h1').textContent,
                shown: document.getElementById('loading').getClientRects().length > 0})"""))
            time.sleep(1.5)
        first, last = seen[0], seen[-1]
        if not all(s["shown"] and s["name"] == "iroiro" for s in seen):
            yield f"the show's name and the progress were not shown all along: {seen}"
        if not first["loaded"] < last["loaded"] < last["size"]:
            yield f"the bytes loaded did not move within the page's size: {[(s['loaded'], s['size']) for s in seen]}"
        if last["bar"] != last["loaded"] or first["text"] == last["text"] or "MB" not in last["text"]:
            yield f"the bar or its text did not follow the bytes: {seen}"
    finally:
        page.send("Network.emulateNetworkConditions", offline=False, latency=0, downloadThroughput=-1,
                  uploadThroughput=-1)
        page.send("Network.disable")


def check_phone(session):
    page = session.page
    page.send("Emulation.setDeviceMetricsOverride", width=390, height=844, deviceScaleFactor=3, mobile=True)
    page.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
    try:
        state = session.open("?window")
        if state != "first-frame":
            yield f"the page opened as {state!r}"
            return
        seen = page.evaluate("""(function () {
            const canvas = document.getElementById('canvas'), box = canvas.getBoundingClientRect();
            return {width: canvas.width, height: canvas.height, boxWidth: box.width, boxHeight: box.height,
                    top: box.top, inner: [innerWidth, innerHeight], scale: visualViewport.scale,
                    touch: getComputedStyle(canvas).touchAction};
        })()""")
        if seen["inner"] != [390, 844] or seen["scale"] != 1:
            yield f"the page is zoomed: {seen}"
        if abs(seen["boxWidth"] - 390) > 0.5 or abs(seen["boxHeight"] - 390 * 9 / 16) > 0.5:
            yield f"the canvas is not a 16:9 box across the page: {seen}"
        if abs(seen["top"] - (844 - seen["boxHeight"]) / 2) > 0.5:
            yield f"the canvas is not in the middle of the page: {seen}"
        if seen["width"] != 1170 or abs(seen["height"] - 658) > 1:
            yield f"the drawing buffer is not the box in the screen's pixels: {seen}"
        if seen["touch"] != "manipulation":
            yield f"double-tap zoom is on over the picture (touch-action {seen['touch']})"
        shot = numpy.asarray(Image.open(io.BytesIO(base64.b64decode(
            page.send("Page.captureScreenshot", format="png")["data"]))).convert("RGB"))
        rows = shot.shape[0]
        box_top = round(seen["top"] * rows / 844)
        box_bottom = round((seen["top"] + seen["boxHeight"]) * rows / 844)
        # The loading is gone and the Play button sits over the picture's middle: the bands above and
        # below the picture are black; the picture itself is not.
        if shot[:box_top - 2].max() != 0 or shot[box_bottom + 2:].max() != 0:
            yield "the page above or below the picture is not black"
        if shot[box_top + 2:box_bottom - 2].max() == 0:
            yield "the picture's box holds no picture"
        # Paused, the status line's glyphs (grey 0.9) are three screen pixels a pixel: they reach
        # well above the bottom 32 rows, which hold the whole line at one.
        page.evaluate("document.getElementById('play').click()", gesture=True)
        page.wait_for("Module._showTime() > 500", 120)
        page.press("Space")
        time.sleep(1.5)
        canvas = numpy.asarray(Image.open(io.BytesIO(base64.b64decode(page.canvas_png()))).convert("RGB")).astype(int)
        above = canvas[:canvas.shape[0] - 32 * 2, :canvas.shape[1] // 2]
        grey = (abs(above[..., 0] - 230) <= 1) & (above[..., 0] == above[..., 1]) & (above[..., 1] == above[..., 2])
        if grey.sum() < 200:
            yield f"the status line is not drawn at the screen's pixel density ({grey.sum()} of its pixels above the bottom rows)"
    finally:
        page.send("Emulation.setTouchEmulationEnabled", enabled=False)
        page.size(WIDTH, HEIGHT)


def check_address(session):
    page = session.page
    state = session.open("?at=30&window")
    if state != "first-frame":
        yield f"the page opened as {state!r}"
        return
    page.evaluate("document.getElementById('play').click()", gesture=True)
    page.wait_for("Module._showTime() > 30500", 120)
    entries = page.evaluate("history.length")
    page.press("Space")
    page.wait_for("location.search.includes('at=') && !location.search.includes('at=30&')", 30)
    held = page.evaluate("Module._showTime()")
    search = page.evaluate("location.search")
    if search != f"?at={held / 1000:g}&window":
        yield f"paused at {held} ms, the address says {search!r}"
    page.press("ArrowRight")
    page.wait_for(f"Module._showTime() >= {held + 10000}", 60)
    page.wait_for(f"location.search.startsWith('?at={(held + 10000) / 1000:g}')", 30)
    if page.evaluate("history.length") != entries:
        yield "the address was not replaced but added to the history"
    page.press("q")
    page.wait_for("!document.getElementById('replay').hidden", 60)
    page.evaluate("document.body && delete document.body.dataset.show")
    page.evaluate("document.getElementById('replay').click()", gesture=True)
    page.wait_for("document.body && document.body.dataset.show === 'first-frame'", 120)
    if page.evaluate("location.search") != "?window" or page.evaluate("Module._showTime()") != 0:
        yield f"Replay opened {page.evaluate('location.search')!r} at {page.evaluate('Module._showTime()')} ms"


def check_offline(session):
    page = session.page
    state = session.open("?window")
    if state != "first-frame":
        yield f"the page opened as {state!r}"
        return
    page.wait_for("""navigator.serviceWorker.ready.then(function () {
        return caches.keys(); }).then(function (names) {
        return names.length === 1 && caches.open(names[0]).then(function (cache) { return cache.keys(); })
          .then(function (kept) { return kept.length >= 9; }); })""", 120)
    errors = page.send("Page.getInstallabilityErrors")["installabilityErrors"]
    if errors:
        yield f"not installable: {errors}"
    page_driver.stop(session.server)
    session.server = None
    state = session.open("?window&at=20")
    if state != "first-frame":
        yield f"without the network the second visit opened as {state!r}"
        return
    page.evaluate("document.getElementById('play').click()", gesture=True)
    page.wait_for("document.body.dataset.show === 'playing' && Module._pageCount(0) >= 3 && Module._showTime() > 20500", 120)


def check_new_build(session):
    """The served folder is a copy: after a first visit, a new build (a changed page, a new
    version of the worker) is put in its place; the next visit, before Play, moves to it whole."""
    page = session.page
    if session.open("?window") != "first-frame":
        yield "the page did not open on its first frame"
        return
    page.wait_for("navigator.serviceWorker.ready.then(function (r) { return !!r.active; })", 120)
    old = page.evaluate("caches.keys()")
    folder = session.folder
    with open(os.path.join(folder, "index.html"), encoding="utf-8") as f:
        text = f.read()
    with open(os.path.join(folder, "index.html"), "w", encoding="utf-8") as f:
        f.write(text.replace("<body>", '<body data-build="new">'))
    with open(os.path.join(folder, "service_worker.js"), encoding="utf-8") as f:
        worker = f.read()
    with open(os.path.join(folder, "service_worker.js"), "w", encoding="utf-8") as f:
        f.write(worker.replace('const version = "', 'const version = "new-'))
    page.evaluate("document.body && delete document.body.dataset.show")
    page.send("Page.navigate", url=session.url("?window"))
    # The old build's page first, then, once the new worker has its files, the new build's.
    page.wait_for("document.body && document.body.dataset.build === 'new' && document.body.dataset.show === 'first-frame'",
                  180)
    kept = page.evaluate("caches.keys()")
    if len(kept) != 1 or kept == old or not kept[0].startswith("iroiro-new-"):
        yield f"the kept files are {kept} (before: {old})"
    fetched = page.evaluate("fetch('index.html').then(function (r) { return r.text(); })")
    if 'data-build="new"' not in fetched:
        yield "the new build's worker serves the old page"


CASES = [
    ("loading on a slow line shows the name and the bytes moving", check_loading),
    ("a phone held upright shows a landscape picture, unzoomed", check_phone),
    ("the address holds the paused moment; Replay starts at 0 s", check_address),
    ("a second visit without the network plays from the kept files", check_offline),
    ("a new build replaces the kept files whole", check_new_build),
]


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    dist = os.path.join(root, "dist", "web")
    wanted = sys.argv[1] if len(sys.argv) > 1 else ""
    page_driver.stop_on_signals()
    failed = 0
    ran = 0
    for name, check in CASES:
        if wanted not in name:
            continue
        ran += 1
        # Each case its own browser: the cache and the kept files of one are not the next one's.
        # The new build's case serves a copy it may change.
        work = tempfile.mkdtemp(prefix="page-visit-site-")
        try:
            folder = dist
            if check is check_new_build:
                folder = os.path.join(work, "web")
                shutil.copytree(dist, folder)
            with page_driver.Session(folder, WIDTH, HEIGHT, "page-visit-") as session:
                page = session.page
                failures = []
                try:
                    failures.extend(check(session))
                except TimeoutError as waited:
                    failures.append(f"waited in vain for {waited}")
                except RuntimeError as error:
                    failures.append(str(error).splitlines()[-1][-300:])
                failures.extend(f"console error: {error}" for error in page.errors)
                failures.extend(f"a browser dialog: {dialog}" for dialog in page.dialogs)
        finally:
            shutil.rmtree(work, ignore_errors=True)
        print(f"{'FAIL' if failures else 'ok  '} {name}")
        for failure in failures:
            print(f"       {failure}")
        failed += bool(failures)
    print(f"page visit: {ran - failed} of {ran} cases passed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""The page's start, the viewer's keys, the end, the sound in step and the canvas's size, in the
system's chromium (headless, software WebGL).

Each case opens dist/web/ afresh at a moment (?at=), checks the Play button over the first frame
and that Play starts the show in full screen (without ?window), then runs its check: Space holds
the picture (two canvases 1 s apart identical, the show time and the sound's position held),
Right lands 10 s on, Home goes back to 0 s, f enters and leaves full screen in a ?window page, a
(paused) draws the picture in the centred square with black bars and a again fills the canvas, s
(paused) offers the frame on screen, without the status line, as a PNG download named after the
show time, 9, 0 and m step and silence the soundtrack's gain, q and Escape end the show with the
Replay button, the show's end does too, and with ?loop it starts again at 0 s instead; the sound's position within 50 ms of the show time after
Play and after every jump, pause and resume (the median of ten reads 30 ms apart), held while
paused through frame steps and jumps; the canvas's drawing buffer follows the page's size,
before Play (the first frame drawn again, the same as a page opened at that size) and while the
show plays. The page must raise no console error and no browser dialog. Exits 1 on any failure,
naming it. With an argument, only the cases whose names hold it run.
"""
import base64
import hashlib
import io
import os
import sys
import time

import numpy
from PIL import Image

import page_driver

WIDTH, HEIGHT = 640, 360
# How far the sound may be from the show time, in ms.
SOUND_TOLERANCE_MS = 50


def canvas_digest(page):
    return hashlib.sha256(base64.b64decode(page.canvas_png())).hexdigest()


def show_time(page):
    return page.evaluate("Module._showTime()")


def started(session, at, options=""):
    page = session.page
    state = session.open(f"?at={at}{options}")
    if state != "first-frame":
        return f"the page opened as {state!r}"
    if page.evaluate("document.getElementById('play').hidden"):
        return "no Play button over the first frame"
    # The click as the viewer's: the page may then start the sound and full screen.
    page.evaluate("document.getElementById('play').click()", gesture=True)
    if page.evaluate("document.body.dataset.show") != "playing":
        return "Play did not start the show"
    wanted = "null" if "window" in options else "document.documentElement"
    if not page.evaluate(f"document.fullscreenElement === {wanted}"):
        return "Play left full screen as it was" if "window" in options else "Play did not ask for full screen"
    # The first frames of a software renderer are slow: wait until the clock has moved.
    page.wait_for(f"Module._showTime() > {at * 1000 + 500}", 120)
    return None


def pause(page):
    # Frames drawn after the key: the held picture, the run rebuilt at the held moment (which
    # takes a while on a loaded machine: a fixed wait could read the last playing frame instead).
    frame_after_key(page, "Space")


def frame_after_key(page, key, also="true"):
    """Presses the key and waits for a whole frame drawn after it (and for `also`)."""
    frames = page.evaluate("Module._pageCount(0)")
    page.press(key)
    page.wait_for(f"Module._pageCount(0) > {frames + 1} && ({also})", 60)


def status_line_top(height):
    """The first row from the top that the status line may reach: the rows above are the picture's."""
    return height * 3 // 4


def check_pause(page):
    pause(page)
    first, t1 = canvas_digest(page), show_time(page)
    sound1 = page.evaluate("Module.showAudio ? Module.showAudio.position() : null")
    time.sleep(1.0)
    second, t2 = canvas_digest(page), show_time(page)
    sound2 = page.evaluate("Module.showAudio ? Module.showAudio.position() : null")
    if first != second or t1 != t2:
        return f"paused, the picture or the clock moved ({t1} ms, then {t2} ms)"
    if sound1 is None or sound1 != sound2 or abs(sound1 * 1000 - t1) > SOUND_TOLERANCE_MS:
        return f"paused at {t1} ms, the sound at {sound1} s then {sound2} s"
    return None


def check_right(page):
    before = show_time(page)
    page.press("ArrowRight")
    page.wait_for(f"Module._showTime() >= {before + 10000}", 60)
    after = show_time(page)
    # 10 s on, plus the real time the check itself took (generous: software rendering is slow)
    if not before + 10000 <= after <= before + 10000 + 15000:
        return f"Right went from {before} ms to {after} ms"
    return None


def check_home(page):
    page.press("Home")
    page.wait_for("Module._showTime() < 15000", 60)
    return None


def check_full_screen(page):
    page.press("f")
    page.wait_for("document.fullscreenElement !== null", 30)
    page.press("f")
    page.wait_for("document.fullscreenElement === null", 30)
    return None


def canvas_pixels(page):
    """The canvas as rows of (r, g, b) levels, the top row first."""
    picture = Image.open(io.BytesIO(base64.b64decode(page.canvas_png()))).convert("RGB")
    return numpy.asarray(picture)


def check_aspect(page):
    """Paused, `a` draws the picture in the centred square with bars of exact black beside it
    (above the status line, which spans the window), and `a` again fills the window once more."""
    pause(page)
    frame_after_key(page, "a")
    boxed = canvas_pixels(page)
    height, width, _ = boxed.shape
    left = (width - height) // 2
    status = status_line_top(height)
    above_status = boxed[:status]
    bars = numpy.concatenate([above_status[:, :left], above_status[:, left + height:]], axis=1)
    if bars.max() != 0:
        return f"with a, the bars beside the {height}x{height} square are not black (largest level {bars.max()})"
    if above_status[:, left:left + height].max() == 0:
        return "with a, the square holds no picture"
    if boxed[status:, :left].max() == 0:
        return "with a, no status line across the bottom (its text starts over the left bar)"
    frame_after_key(page, "a")
    if canvas_pixels(page)[:status, :left].max() == 0:
        return "a again left the bars"
    return None


# Notes each download the page offers (its name and its address) and lets the browser go on with it.
NOTE_DOWNLOADS = """
window.offered = [];
if (!window.clickBeforeNoting) {
  window.clickBeforeNoting = HTMLAnchorElement.prototype.click;
  HTMLAnchorElement.prototype.click = function () {
    if (this.download) window.offered.push({name: this.download, href: this.href});
    return window.clickBeforeNoting.call(this);
  };
}
0
"""
# The bytes of the first download offered, as a data: address.
FIRST_OFFERED = """
fetch(window.offered[0].href).then(r => r.blob()).then(b => new Promise(done => {
  const reader = new FileReader();
  reader.onload = () => done(reader.result);
  reader.readAsDataURL(b);
}))
"""


def check_screenshot(page):
    """Paused, s offers the frame on screen (without the status line) as a PNG download named
    after the show time, as the desktop's s writes it."""
    pause(page)
    page.evaluate(NOTE_DOWNLOADS)
    frame_after_key(page, "s", "window.offered.length > 0")
    shown = canvas_pixels(page)
    offered = page.evaluate("window.offered")
    if len(offered) != 1:
        return f"s offered {len(offered)} downloads"
    ms = page.evaluate("Module._showTime()")
    wanted = f"iroiro-{ms // 60000:02d}m{ms % 60000 // 1000:02d}.{ms % 1000:03d}s.png"
    if offered[0]["name"] != wanted:
        return f"s offered {offered[0]['name']!r}, paused at {ms} ms ({wanted!r})"
    data = page.evaluate(FIRST_OFFERED)
    if not data.startswith("data:image/png;base64,"):
        return f"the download is not a PNG: {data[:40]!r}"
    saved = numpy.asarray(Image.open(io.BytesIO(base64.b64decode(data.split(",", 1)[1]))).convert("RGB"))
    if saved.shape != shown.shape:
        return f"the PNG is {saved.shape[1]}x{saved.shape[0]}, the canvas {shown.shape[1]}x{shown.shape[0]}"
    above_status = status_line_top(shown.shape[0])
    differing = int(numpy.any(saved[:above_status] != shown[:above_status], axis=2).sum())
    if differing:
        return f"{differing} pixels of the PNG differ from the canvas above the status line"
    if not numpy.any(saved[above_status:] != shown[above_status:]):
        return "the status line naming the file is in the PNG too, or is not on the canvas"
    return None


def check_volume(page):
    """9 and 0 step the soundtrack's gain by 10 % of the volume on the desktop's cubic curve (two
    steps down from 100 %: 0.8 cubed), m silences it and m again gives back the volume it had;
    the show plays on through them."""
    page.wait_for("Module.showAudio && Module.showAudio.volume !== null", 60)
    gain = "Module.showAudio.volume.gain.value"
    steps = [("9", 0.729), ("9", 0.512), ("m", 0.0), ("m", 0.512), ("0", 0.729)]
    for key, wanted in steps:
        page.press(key)
        try:
            page.wait_for(f"Math.abs({gain} - {wanted}) < 0.001", 10)
        except TimeoutError:
            return f"after {key} the gain is {page.evaluate(gain)}, not {wanted}"
    if not page.evaluate("Module.showAudio.playing"):
        return "the sound stopped"
    return None


def ends_with_replay(key):
    def check(page):
        if key:
            page.press(key)
        page.wait_for("document.body.dataset.show === 'ended'", 60)
        if page.evaluate("document.getElementById('replay').hidden"):
            return "the show ended without the Replay button"
        # Stopped: no frame comes after the end.
        frames = page.evaluate("Module._pageCount(0)")
        time.sleep(0.5)
        if page.evaluate("Module._pageCount(0)") != frames:
            return "frames still came after the end"
        return None
    return check


def check_loop(page):
    # Started near the end: the show comes back to its start and plays on.
    page.wait_for("Module._showTime() < 5000", 60)
    page.wait_for("Module._showTime() > 1000", 60)
    if page.evaluate("document.body.dataset.show") != "playing":
        return "the show did not play on after its end"
    return None


# The sound against the show time, each pair read in one go so that both are the same moment's.
READ_STEP = "[Module._showTime(), Module.showAudio.position() * 1000]"
# Ten such pairs 30 ms apart. The browser's audio clock moves in steps of about 10 ms and, with
# the software renderer busy on every core, now and then stalls for a moment, which the page
# makes good within 25 ms: the median of the ten is where the sound is.
READ_STEPS = """
new Promise(done => {
  const pairs = [];
  (function read() {
    pairs.push(""" + READ_STEP + """);
    if (pairs.length < 10) setTimeout(read, 30); else done(pairs);
  })();
})
"""


def sound_against_show(page):
    """(show ms, sound ms, sound minus show in the median pair, the widest of the ten)."""
    pairs = sorted(page.evaluate(READ_STEPS), key=lambda pair: pair[1] - pair[0])
    show, sound = pairs[len(pairs) // 2]
    widest = max((pair[1] - pair[0] for pair in pairs), key=abs)
    return show, sound, sound - show, widest


# Marks where the clock was, in show time and in real time: a jump is where the two part.
MARK = "window.markedShow = Module._showTime(); window.markedReal = performance.now(); 0"
JUMPED = "Math.abs((Module._showTime() - window.markedShow) - (performance.now() - window.markedReal)) > 2000"


def sound_steps():
    """(what, key, the condition that says the key was carried out, what the sound does then): a
    run through the keys that move the show, each from where the one before left it. Playing, the
    sound is in step; paused, it is held silent where the pause left it, whatever the show's moment
    does meanwhile (it plays from the show's moment at the resume)."""
    return [
        ("Right", "ArrowRight", JUMPED, "in step"),            # from about 30 s
        ("Left", "ArrowLeft", JUMPED, "in step"),
        ("Page Down", "PageDown", JUMPED, "in step"),          # scene 3's start, 42 s
        ("Page Up", "PageUp", JUMPED, "in step"),              # scene 2's, 25 s
        ("Home", "Home", JUMPED, "in step"),
        ("Page Down from scene 1", "PageDown", JUMPED, "in step"),
        ("Space (pause)", "Space", "true", "in step"),
        (". (a frame on, paused)", ".", "Module._showTime() !== window.markedShow", "held"),
        (", (a frame back, paused)", ",", "Module._showTime() !== window.markedShow", "held"),
        ("Right while paused", "ArrowRight", "Module._showTime() >= window.markedShow + 9000", "held"),
        ("Space (resume)", "Space", "true", "in step"),
        ("Left after the resume", "ArrowLeft", JUMPED, "in step"),
    ]


def check_sound(page):
    page.wait_for("Module.showAudio && Module.showAudio.buffer !== null", 60)
    page.wait_for("Module.showAudio.source !== null", 30)
    problems = []
    show, sound, off, widest = sound_against_show(page)
    print(f"       after Play: show {show:.0f} ms, sound {sound:.0f} ms ({off:+.0f}; widest {widest:+.0f})", flush=True)
    if abs(off) > SOUND_TOLERANCE_MS:
        problems.append(f"after Play the sound was {off:+.0f} ms off")
    held_at = None
    for what, key, done, sound_does in sound_steps():
        page.evaluate(MARK)
        page.press(key)
        page.wait_for(done, 60)
        playing = page.evaluate("Module.showAudio.playing")
        if sound_does == "in step":
            show, sound, off, widest = sound_against_show(page)
            print(f"       after {what}: show {show:.0f} ms, sound {sound:.0f} ms ({off:+.0f}; widest {widest:+.0f})",
                  flush=True)
            if abs(off) > SOUND_TOLERANCE_MS:
                problems.append(f"after {what} the sound was {off:+.0f} ms off")
            held_at = sound
            continue
        show, sound = page.evaluate(READ_STEP)
        print(f"       after {what}: show {show:.0f} ms, sound {sound:.0f} ms{'' if playing else ', silent'}",
              flush=True)
        if playing or sound != held_at:
            problems.append(f"after {what} the sound {'played' if playing else 'moved'} while paused")
    print(f"       the page put the sound back at the show's moment {page.evaluate('Module.showAudio.putBack || 0')}"
          " times while it played", flush=True)
    return "; ".join(problems) or None


CANVAS_SIZE = "[document.getElementById('canvas').width, document.getElementById('canvas').height]"


def resize_to(page, width, height):
    """The page at width x height: the canvas's drawing buffer the page's inside, or, upright, a
    16:9 box across it."""
    page.size(width, height)
    box = height if width >= height else round(width * 9 / 16)
    page.wait_for(f"{CANVAS_SIZE}.join('x') === '{width}x{box}'", 30)


def check_size_before_play(session):
    """Opened at one size, resized before Play: the first frame drawn again, as a page opened at
    the new size draws it."""
    page = session.page
    try:
        if session.open("?at=30&window") != "first-frame":
            return "the page did not open on its first frame"
        resize_to(page, 800, 450)
        redrawn = canvas_digest(page)
        if session.open("?at=30&window") != "first-frame":
            return "the page did not open on its first frame at the new size"
        fresh = canvas_digest(page)
        if redrawn != fresh:
            return "the first frame drawn again at 800x450 is not the one a page opened at that size draws"
        resize_to(page, 480, 640)
    finally:
        page.size(WIDTH, HEIGHT)
    return None


def check_size_playing(page):
    try:
        resize_to(page, 720, 400)
        frames = page.evaluate("Module._pageCount(0)")
        page.wait_for(f"Module._pageCount(0) > {frames}", 60)  # drawn at the new size
        resize_to(page, 400, 720)
    finally:
        page.size(WIDTH, HEIGHT)
    return None


CASES = [
    # (name, the moment the page starts at, the address's other options, the check)
    ("Space holds the picture, the clock and the sound", 30, "", check_pause),
    ("Right lands 10 s on", 30, "", check_right),
    ("Home goes back to 0 s", 50, "", check_home),
    ("?window, then f enters full screen and leaves it", 30, "&window", check_full_screen),
    ("a, paused, draws the picture in a centred square with black bars, and a again fills the window", 33,
     "&window", check_aspect),
    ("s, paused, offers the frame on screen as a PNG download named after the show time", 50, "&window",
     check_screenshot),
    ("9, 0 and m step and silence the soundtrack's gain", 30, "&window", check_volume),
    ("q ends the show with the Replay button", 30, "", ends_with_replay("q")),
    ("Escape ends the show with the Replay button", 30, "&window", ends_with_replay("Escape")),
    ("the show's end stops it with the Replay button", 112, "", ends_with_replay(None)),
    ("?loop starts again at 0 s at the end", 112, "&loop", check_loop),
    ("the sound within 50 ms of the show after Play and every jump, pause and resume", 30, "&window",
     check_sound),
    ("the canvas follows the page's size while the show plays", 30, "&window", check_size_playing),
]


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    page_driver.stop_on_signals()
    failures = []
    wanted = sys.argv[1] if len(sys.argv) > 1 else ""
    with page_driver.Session(os.path.join(root, "dist", "web"), WIDTH, HEIGHT, "page-controls-") as session:
        page = session.page

        def run(name, check):
            if wanted not in name:
                return
            begun = time.monotonic()
            try:
                problem = check()
            except TimeoutError as waited:
                problem = f"waited in vain for {waited}"
            except RuntimeError as error:  # the page lacks what the check reads
                problem = str(error).splitlines()[-1][-300:]
            print(f"{'FAIL' if problem else 'ok  '} {name}{': ' + problem if problem else ''}"
                  f" ({time.monotonic() - begun:.0f} s)", flush=True)
            if problem:
                failures.append(name)

        for name, at, extra, check in CASES:
            run(name, lambda: started(session, at, extra) or check(page))
        run("the canvas follows the page's size before Play, the first frame drawn again",
            lambda: check_size_before_play(session))
        for error in page.errors:
            print(f"console error: {error}")
            failures.append("console")
        for dialog in page.dialogs:
            print(f"a browser dialog: {dialog}")
            failures.append("dialog")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

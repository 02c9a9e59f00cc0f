#!/usr/bin/python3
"""The page's frames per second and CPU time per frame beside the desktop show's, on one rasteriser.

    withDisplay --private /usr/bin/python3 bench/web_llvmpipe.py [--build build] [--runs 2]   (scripts/lib.sh)

A benchmark, not a test. Under the X server in DISPLAY, for each scene's moment (those of
web_fps.py) and in --runs alternating runs (the desktop first in odd runs, the page first in even
ones, so that both see the same load):
  desktop  the real show (--at T --window=WxH, no sound device) with bench's swap_rate preload:
           frames per second over --seconds after a warm-up, and CPU time per frame, the whole
           process's (with llvmpipe's rasteriser threads) and its main thread's (the show's own
           work, the GL calls and llvmpipe's vertex stages);
  page     chromium drawing WebGL through ANGLE on the same Mesa llvmpipe (--use-angle=gl
           --ignore-gpu-blocklist), the page opened at the moment (?at=T&window) and played:
           frames per second, and the main thread's time per frame in the page's animation-frame
           callback (the show's and the GL layer's wasm and JS with WebGL's calls, the GPU process
           apart), measured by a wrapper put round requestAnimationFrame before the page runs;
           then again with the time inside WebGL's calls summed (a second wrapper round every
           method of the WebGL 2 context), and again with WebGL's draw calls dropped, which leaves
           every other piece of work in place (what the GPU process's drawing costs).
The figures for the same scene and variant are given as the range over the runs. Give them with
the load average: the machine is shared.
"""
import argparse
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tests", "web"))
import page_driver  # noqa: E402
from web_fps import SCENE_MOMENTS  # noqa: E402

# Before the page's scripts: each animation-frame callback timed; with timeWebGL, the time inside
# the WebGL 2 context's methods summed; with dropDraws, its draw calls made into nothing.
WRAPPERS = """
(function (timeWebGL, dropDraws) {
  var cost = window.pageCost = {frames: 0, frameMs: 0, webglMs: 0, webglCalls: 0};
  var request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = function (callback) {
    return request(function (t) {
      var start = performance.now();
      try { callback(t); } finally { cost.frameMs += performance.now() - start; cost.frames++; }
    });
  };
  var proto = WebGL2RenderingContext.prototype;
  Object.getOwnPropertyNames(proto).forEach(function (name) {
    var d = Object.getOwnPropertyDescriptor(proto, name);
    if (typeof d.value !== 'function' || name === 'constructor') return;
    var real = d.value;
    var draw = /^draw/.test(name);
    if (dropDraws && draw) { proto[name] = function () {}; return; }
    if (!timeWebGL) return;
    proto[name] = function () {
      var start = performance.now();
      try { return real.apply(this, arguments); }
      finally { cost.webglMs += performance.now() - start; cost.webglCalls++; }
    };
  });
})(%s, %s);
"""
SHOW_END_S = 114.8
STARTING_S = 4.0
PAGE_VARIANTS = [("page", "false", "false"), ("page, WebGL timed", "true", "false"),
                 ("page, draws dropped", "false", "true")]


def desktop(build, at, size, warm_up, seconds):
    """(frames per second, process CPU ms per frame, main thread CPU ms per frame) of the show."""
    env = dict(os.environ, LD_PRELOAD=os.path.join(build, "bench", "libswap_rate.so"),
               SWAP_RATE_WARMUP=str(warm_up), SWAP_RATE_SECONDS=str(seconds), SDL_AUDIODRIVER="dummy")
    show = subprocess.run([os.path.join(build, "show"), "--at", str(at), f"--window={size}"], cwd=build, env=env,
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                          timeout=warm_up + seconds + 120, preexec_fn=page_driver.die_with_parent)
    found = re.search(r"swap-rate frames (\d+) seconds ([\d.]+) process-cpu-ms ([\d.]+) main-cpu-ms ([\d.]+)",
                      show.stderr)
    if not found:
        raise RuntimeError(f"the show at {at} s gave no swap rate (status {show.returncode}; a show that reached "
                           f"its end first ends with 0): {show.stderr[-500:]!r}")
    frames, span, process, main = int(found[1]), float(found[2]), float(found[3]), float(found[4])
    return frames / span, process / frames, main / frames


def page(session, at, timed, dropped, warm_up, seconds):
    """(frames per second, main thread ms per frame, of it inside WebGL's calls, WebGL calls per frame)."""
    p = session.page
    script = p.send("Page.addScriptToEvaluateOnNewDocument", source=WRAPPERS % (timed, dropped))
    try:
        if session.open(f"?at={at}&window") != "first-frame":
            raise RuntimeError(f"the page at {at} s did not open on its first frame")
        p.evaluate("document.getElementById('play').click()", gesture=True)
        p.wait_for("Module._pageCount(0) >= 2", 120)
        time.sleep(warm_up)
        read = "[Module._pageCount(0), pageCost.frameMs, pageCost.webglMs, pageCost.webglCalls]"
        before, start = p.evaluate(read), time.monotonic()
        time.sleep(seconds)
        after, elapsed = p.evaluate(read), time.monotonic() - start
    finally:
        p.send("Page.removeScriptToEvaluateOnNewDocument", identifier=script["identifier"])
    frames = after[0] - before[0]
    if frames <= 0:
        return 0.0, 0.0, 0.0, 0.0
    return (frames / elapsed, (after[1] - before[1]) / frames, (after[2] - before[2]) / frames,
            (after[3] - before[3]) / frames)


def span(values, digits=1):
    low, high = min(values), max(values)
    return f"{low:.{digits}f}" if f"{low:.{digits}f}" == f"{high:.{digits}f}" else f"{low:.{digits}f}-{high:.{digits}f}"


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dist", default=os.path.join(root, "dist", "web"))
    parser.add_argument("--build", default=os.path.join(root, "build"))
    parser.add_argument("--size", default="1000x800")
    parser.add_argument("--runs", type=int, default=2)
    parser.add_argument("--warm-up", type=float, default=3.0)
    parser.add_argument("--seconds", type=float, default=8.0)
    parser.add_argument("--scenes", default="1,2,3,4,5")
    options = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        print("web_llvmpipe: needs an X server (scripts/lib.sh's withDisplay)", file=sys.stderr)
        return 2
    width, height = (int(v) for v in options.size.split("x"))
    scenes = [(s, at) for s, at in SCENE_MOMENTS if str(s) in options.scenes.split(",")]
    # The show ends at 114.8 s: a measurement must end before it, with the seconds the show takes
    # to start on a busy machine (its clock runs from the start, the warm-up from the first frame).
    if any(at + options.warm_up + options.seconds > SHOW_END_S - STARTING_S for _, at in scenes):
        print(f"web_llvmpipe: a scene's moment with --warm-up and --seconds reaches past the show's end "
              f"({SHOW_END_S} s)", file=sys.stderr)
        return 2
    page_driver.stop_on_signals()
    figures = {}  # (scene, variant) -> list of tuples, one per run
    loads = []
    with page_driver.Session(options.dist, width, height, "web-llvmpipe-", renderer="system-gl") as session:
        renderer = session.page.evaluate(
            "(function () { var g = document.createElement('canvas').getContext('webgl2');"
            " var i = g.getExtension('WEBGL_debug_renderer_info');"
            " return i ? g.getParameter(i.UNMASKED_RENDERER_WEBGL) : g.getParameter(g.RENDERER); })()")
        print(f"page's WebGL renderer: {renderer}", flush=True)
        for run in range(options.runs):
            for scene, at in scenes:
                order = ["desktop", "page"] if run % 2 == 0 else ["page", "desktop"]
                for side in order:
                    if side == "desktop":
                        figures.setdefault((scene, "desktop"), []).append(
                            desktop(options.build, at, options.size, options.warm_up, options.seconds))
                    else:
                        for name, timed, dropped in PAGE_VARIANTS:
                            figures.setdefault((scene, name), []).append(
                                page(session, at, timed, dropped, options.warm_up, options.seconds))
                loads.append(os.getloadavg()[0])
                print(f"run {run + 1}, scene {scene}: done (load {loads[-1]:.2f})", file=sys.stderr, flush=True)
    print(f"\nAt {options.size}, {options.runs} alternating runs, each figure the range over them; "
          f"{options.seconds:g} s measured after {options.warm_up:g} s of play")
    print(f"{'scene':>5} {'desktop fps':>12} {'page fps':>10} {'page/min(desk,60)':>18} {'desk cpu ms':>12} "
          f"{'desk main ms':>13} {'page main ms':>13} {'in WebGL ms':>12} {'WebGL calls':>12} "
          f"{'fps, draws dropped':>19} {'main ms, dropped':>17}")
    for scene, _ in scenes:
        d, p = figures[(scene, "desktop")], figures[(scene, "page")]
        t, x = figures[(scene, "page, WebGL timed")], figures[(scene, "page, draws dropped")]
        ratio = [pf / min(df, 60.0) for (df, _, _), (pf, *_) in zip(d, p)]
        print(f"{scene:>5} {span([v[0] for v in d]):>12} {span([v[0] for v in p]):>10} {span(ratio, 2):>18} "
              f"{span([v[1] for v in d], 2):>12} {span([v[2] for v in d], 2):>13} {span([v[1] for v in p], 2):>13} "
              f"{span([v[2] for v in t], 2):>12} {span([v[3] for v in t], 0):>12} {span([v[0] for v in x]):>19} "
              f"{span([v[1] for v in x], 2):>17}")
    print(f"load average: {' '.join(f'{v:.2f}' for v in os.getloadavg())} (after each scene: "
          f"{min(loads):.2f}-{max(loads):.2f})")
    return 0


if __name__ == "__main__":
    sys.exit(main())

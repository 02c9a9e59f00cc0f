#!/usr/bin/python3
"""The page's frames drawn with the programs made for the state in use against the general program's.

    python3 bench/web_programs.py [--renderer swiftshader|system-gl] [--moments 6,16,...]

For each moment (by default the page's frame checks' moments), opens the page at ?at=T&still and
at ?at=T&still&shaders=general (every draw with the one program that tests each switch as it
runs), reads the canvas of each and prints whether the two frames are the same byte for byte, and
if not how many pixels differ, by how much at most, and the PSNR between them, with the number of
programs each page linked (and any WebGL refused). Exits 1 when a moment differs or does not show. With --renderer system-gl the browser draws through the system's
GL (run it under an X server: withDisplay --private, scripts/lib.sh).
"""
import argparse
import base64
import io
import os
import sys

import numpy
from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tests", "web"))
import page_driver  # noqa: E402
from page_frames import DEFAULT_MOMENTS, psnr  # noqa: E402


# Before the page's scripts: the programs linked, and those WebGL refused, counted.
COUNT_PROGRAMS = """
(function () {
  var counted = window.programsLinked = {linked: 0, refused: 0};
  var proto = WebGL2RenderingContext.prototype, link = proto.linkProgram;
  proto.linkProgram = function (program) {
    link.call(this, program);
    if (this.getProgramParameter(program, this.LINK_STATUS)) counted.linked++; else counted.refused++;
  };
})();
"""


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dist", default=os.path.join(root, "dist", "web"))
    parser.add_argument("--size", default="1280x720")
    parser.add_argument("--renderer", default="swiftshader", choices=["swiftshader", "system-gl"])
    parser.add_argument("--moments", default=",".join(str(m) for m in DEFAULT_MOMENTS))
    options = parser.parse_args()
    width, height = (int(v) for v in options.size.split("x"))
    page_driver.stop_on_signals()
    failed = False
    with page_driver.Session(options.dist, width, height, "web-programs-", renderer=options.renderer) as session:
        session.page.send("Page.addScriptToEvaluateOnNewDocument", source=COUNT_PROGRAMS)
        linked = {}

        def frame(query):
            state = session.open(query, 900)
            if state != "still":
                return None
            png = base64.b64decode(session.page.canvas_png())
            counted = session.page.evaluate("[programsLinked.linked, programsLinked.refused]")
            linked[query] = f"{counted[0]} linked" + (f", {counted[1]} refused" if counted[1] else "")
            return numpy.asarray(Image.open(io.BytesIO(png)).convert("RGBA"))

        print(f"{'moment':>8}  {'programs (state in use; general)':>34}  result")
        for moment in (m for m in options.moments.split(",") if m):
            fast = frame(f"?at={moment}&still")
            general = frame(f"?at={moment}&still&shaders=general")
            if fast is None or general is None:
                print(f"{moment:>8}  the page did not show the moment")
                failed = True
                continue
            programs = f"{linked[f'?at={moment}&still']}; {linked[f'?at={moment}&still&shaders=general']}"
            if fast.shape == general.shape and numpy.array_equal(fast, general):
                print(f"{moment:>8}  {programs:>34}  same bytes", flush=True)
                continue
            failed = True
            if fast.shape != general.shape:
                print(f"{moment:>8}  {programs:>34}  sizes differ: {fast.shape} and {general.shape}")
                continue
            diff = numpy.abs(fast.astype(int) - general.astype(int))
            pixels = int(numpy.count_nonzero(diff.max(axis=2)))
            print(f"{moment:>8}  {programs:>34}  {pixels} pixels differ, by {int(diff.max())} at most, "
                  f"PSNR {psnr(fast[..., :3], general[..., :3]):.2f} dB", flush=True)
        for error in session.page.errors:
            print(f"console error: {error}")
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

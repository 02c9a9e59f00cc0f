#!/usr/bin/python3
"""The page's still frames against showcap's.

Serves dist/web/ on 127.0.0.1, opens it in the system's chromium (headless, software WebGL)
through the DevTools protocol at ?at=SECONDS&still for each moment, reads the canvas, renders
showcap's frame at the same moment and size, and prints the PSNR of the whole frame and of its
worst region (a 4 x 4 grid), with any console error the page raised. Exits 1 when a moment is
below --min-db, the average below --mean-db, a region below --region-db, or the page logged an
error; the side-by-side pictures go to --keep when given, and --sheet tiles them all (the page's
on the left, showcap's on the right, each a quarter of the size) into one picture.
"""
import argparse
import base64
import concurrent.futures
import contextlib
import io
import os
import subprocess
import sys
import tempfile
import time

import numpy
from PIL import Image

import page_driver

# Two moments a scene: the glow ring, the sphere and cube waves, the moons and the light ring's
# tail, the spirals and the stippled path, the ripple surface's reflection and the closing ring;
# and scene 1's fade to black (a polygon blended over the glow) more than half the way.
DEFAULT_MOMENTS = [6, 16, 23, 28, 35, 47, 56, 70, 78, 101, 110]


def psnr(a, b):
    mse = numpy.mean((a.astype(numpy.float64) - b.astype(numpy.float64)) ** 2)
    return float("inf") if mse == 0 else 10 * numpy.log10(255.0 ** 2 / mse)


def worst_region(a, b, grid=4):
    h, w = a.shape[:2]
    worst = (float("inf"), 0, 0)
    for row in range(grid):
        for col in range(grid):
            ys = slice(row * h // grid, (row + 1) * h // grid)
            xs = slice(col * w // grid, (col + 1) * w // grid)
            worst = min(worst, (psnr(a[ys, xs], b[ys, xs]), row, col))
    return worst


def write_sheet(path, pairs):
    """Each moment a row: the page's frame and showcap's, side by side, at a quarter of the size."""
    rows = []
    for moment, ours, theirs in pairs:
        pair = Image.fromarray(numpy.concatenate([ours, theirs], axis=1))
        rows.append(numpy.asarray(pair.resize((pair.width // 4, pair.height // 4), Image.BILINEAR)))
    sheet = numpy.concatenate(rows, axis=0)
    Image.fromarray(sheet).save(path, optimize=True)


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dist", default=os.path.join(root, "dist", "web"))
    parser.add_argument("--showcap", default=os.path.join(root, "build", "showcap"))
    parser.add_argument("--size", default="1280x720")
    parser.add_argument("--moments", default=",".join(str(m) for m in DEFAULT_MOMENTS))
    parser.add_argument("--min-db", type=float, default=30.0)
    parser.add_argument("--mean-db", type=float, default=35.0)
    parser.add_argument("--region-db", type=float, default=25.0)
    parser.add_argument("--keep", help="a folder for the page's, showcap's and side-by-side pictures")
    parser.add_argument("--sheet", help="a PNG file for the contact sheet of every moment")
    options = parser.parse_args()
    width, height = (int(v) for v in options.size.split("x"))
    moments = [m for m in options.moments.split(",") if m]

    page_driver.stop_on_signals()
    failed = False
    with contextlib.ExitStack() as stack:
        work = stack.enter_context(tempfile.TemporaryDirectory(prefix="page-frames-showcap-"))
        session = stack.enter_context(page_driver.Session(options.dist, width, height, "page-frames-"))
        page = session.page
        # showcap draws its frames, one after another, while the browser draws the page's.
        showcap = concurrent.futures.ThreadPoolExecutor(max_workers=1)
        running = []

        def stop_showcap():
            showcap.shutdown(wait=False, cancel_futures=True)
            for process in running:
                if process.poll() is None:
                    process.terminate()
            showcap.shutdown(wait=True)

        stack.callback(stop_showcap)

        def reference(moment):
            path = os.path.join(work, f"showcap-{moment}.png")
            process = subprocess.Popen([options.showcap, "frame", path, "--at", moment, "--size", options.size],
                                       stdout=subprocess.DEVNULL, preexec_fn=page_driver.die_with_parent)
            running.append(process)
            if process.wait() != 0:
                raise RuntimeError(f"showcap frame --at {moment} ended with status {process.returncode}")
            return path

        references = {moment: showcap.submit(reference, moment) for moment in moments}
        print(f"{'moment':>8} {'PSNR dB':>8} {'worst region dB':>16}  {'page s':>7}")
        scores = []
        pairs = []
        for moment in moments:
            started = time.monotonic()
            state = session.open(f"?at={moment}&still", 900)
            if state != "still":
                print(f"{moment:>8} the page says {state!r}")
                failed = True
                continue
            page_seconds = time.monotonic() - started
            ours = numpy.asarray(Image.open(io.BytesIO(base64.b64decode(page.canvas_png()))).convert("RGB"))
            reference_file = references[moment].result()
            theirs = numpy.asarray(Image.open(reference_file).convert("RGB"))
            if ours.shape != theirs.shape:
                print(f"{moment:>8} the canvas is {ours.shape[1]}x{ours.shape[0]}, showcap's {options.size}")
                failed = True
                continue
            whole = psnr(ours, theirs)
            region, row, col = worst_region(ours, theirs)
            scores.append(whole)
            print(f"{moment:>8} {whole:8.2f} {region:10.2f} ({row},{col})  {page_seconds:7.1f}", flush=True)
            if whole < options.min_db or region < options.region_db:
                failed = True
            pairs.append((moment, ours, theirs))
            if options.keep:
                os.makedirs(options.keep, exist_ok=True)
                Image.fromarray(numpy.concatenate([ours, theirs], axis=1)).save(
                    os.path.join(options.keep, f"side-by-side-{moment}.png"))
        if options.sheet and pairs:
            write_sheet(options.sheet, pairs)
        if scores:
            mean = sum(min(s, 99.0) for s in scores) / len(scores)
            print(f"{'mean':>8} {mean:8.2f}")
            failed = failed or mean < options.mean_db
        for error in page.errors:
            print(f"console error: {error}")
        failed = failed or bool(page.errors)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

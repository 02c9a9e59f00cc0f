#!/usr/bin/python3
"""How soon the page shows its own first frame, in the system's headless chromium.

A benchmark, not a test: the page (index.html, no options) is loaded --runs times in a fresh
browser profile each (cold: nothing cached, the program compiled anew) and --runs times again
in one profile after a first load (warm: the browser's cache and its compiled code kept). The
time is from the start of navigation (the page's performance.timeOrigin) to the moment the page
says its first frame is drawn (document.body.dataset.show becomes 'first-frame'), read in the
page by a MutationObserver installed before any of its scripts run; beside it, when the
program's files had arrived and when the data files were unpacked. Give the figures with the
load average: the machine is shared.
"""
import argparse
import os
import shutil
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tests", "web"))
import page_driver  # noqa: E402

# Notes performance.now() when the page first says 'first-frame'.
OBSERVER = """
(function () {
  function watch() {
    new MutationObserver(function () {
      if (document.body.dataset.show === 'first-frame' && window.firstFrameAt === undefined)
        window.firstFrameAt = performance.now();
    }).observe(document.body, {attributes: true, attributeFilter: ['data-show']});
  }
  if (document.body) watch(); else document.addEventListener('DOMContentLoaded', watch);
})();
"""


# When the program's files had arrived and the data files were unpacked, in ms from the start.
STEPS = """
(function () {
  function end(name) {
    var found = performance.getEntriesByType('resource').filter(function (e) { return e.name.endsWith(name); });
    return found.length ? found[0].responseEnd : null;
  }
  function mark(name) {
    var found = performance.getEntriesByName(name);
    return found.length ? found[0].startTime : null;
  }
  return {'iroiro.js': end('/iroiro.js'), 'iroiro.wasm': end('/iroiro.wasm'), 'iroiro.data': end('/iroiro.data'),
          'inflated': mark('iroiro-data-inflated'), 'program ready': mark('iroiro-program-ready'),
          'unpacked': mark('iroiro-data-unpacked'), 'first frame': window.firstFrameAt};
})()
"""


def load(page, url, steps):
    page.send("Page.navigate", url=url)
    page.wait_for("window.firstFrameAt !== undefined", 120)
    times = page.evaluate(STEPS)
    for name, ms in times.items():
        if ms is not None:
            steps.setdefault(name, []).append(ms / 1000.0)
    return times["first frame"] / 1000.0


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dist", default=os.path.join(root, "dist", "web"))
    parser.add_argument("--size", default="1280x720")
    parser.add_argument("--runs", type=int, default=3)
    options = parser.parse_args()
    width, height = (int(v) for v in options.size.split("x"))
    page_driver.stop_on_signals()
    work = tempfile.mkdtemp(prefix="web-first-frame-")
    server = None
    cold, warm = [], []
    cold_steps, warm_steps = {}, {}
    try:
        server, port = page_driver.start_server(options.dist)
        url = f"http://127.0.0.1:{port}/index.html"
        for run in range(options.runs):
            browser = None
            try:
                browser, socket_url = page_driver.start_browser(os.path.join(work, f"profile-{run}"), width, height)
                page = page_driver.Page(socket_url)
                page.send("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=1,
                          mobile=False)
                page.send("Page.addScriptToEvaluateOnNewDocument", source=OBSERVER)
                cold.append(load(page, url, cold_steps))
                if run == 0:
                    load(page, url, {})  # the browser's code cache keeps the compiled program from the second load
                    for _ in range(options.runs):
                        warm.append(load(page, url, warm_steps))
            finally:
                page_driver.stop(browser)
    finally:
        page_driver.stop(server)
        shutil.rmtree(work, ignore_errors=True)
    for name, times, steps in (("cold", cold, cold_steps), ("warm", warm, warm_steps)):
        print(f"{name}: first frame median {statistics.median(times):.2f} s  (" +
              ", ".join(f"{t:.2f}" for t in times) + ")")
        print("      medians: " + ", ".join(f"{step} {statistics.median(values):.2f} s" for step, values in steps.items()))
    sizes = {name: os.path.getsize(os.path.join(options.dist, name)) for name in sorted(os.listdir(options.dist))}
    print("dist/web: " + ", ".join(f"{name} {size}" for name, size in sizes.items()) + f"; total {sum(sizes.values())} bytes")
    print(f"load average: {' '.join(f'{v:.2f}' for v in os.getloadavg())}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""What the page says when something is not right, in the system's chromium (headless, software
WebGL).

Each case of the table serves a copy of dist/web/ with one thing wrong (a file of the program or
the data missing, empty, cut short or damaged), or opens it in a browser without WebGL 2, as a
file, at a start time the show does not have, without DecompressionStream, or with an
AudioContext that throws or stays suspended, and checks: the page says the case's words on the
page (not in a dialog: no browser dialog, no notice), the loading and the Play button are gone,
no uncaught exception or console error comes (but the server's own 404 for a missing file); a
bad start time offers to start from 0 s and the offer does; a silent show plays and says why.
With SHOW_WEB_SHOTS=FOLDER each case's page is written there as NAME.png. Exits 1 on any
failure, naming it. With an argument, only the cases whose names hold it run.
"""
import os
import shutil
import sys
import tempfile

import page_driver

WIDTH, HEIGHT = 960, 540
FILE_WORDS = "This page cannot load the show's files when opened as a file: open it through a web server, " \
             "for example python3 -m http.server --bind 127.0.0.1 -d dist/web and then http://127.0.0.1:8000/."
WEBGL2_WORDS = "This browser cannot draw WebGL 2, which the show needs: try a current Firefox, Chrome or Safari, " \
               "with hardware acceleration turned on."
BROWSER_WORDS = "This browser cannot unpack the show's data (it has no DecompressionStream): try a current " \
                "Firefox, Chrome or Safari."


def missing(name):
    return f"The show's file {name} is not on the server (HTTP 404): copy the whole of dist/web there again, " \
           "or build the page again, then reload."


def empty(name):
    return f"The show's file {name} is empty: copy the whole of dist/web to the server again, or build the page " \
           "again, then reload."


def damaged(name):
    return f"The show's file {name} is damaged: reload the page, and if it stays so, copy the whole of dist/web " \
           "to the server again or build the page again."


# How a file of the site is spoilt: from its bytes, the bytes served (None: not there at all).
def cut(data):
    return data[:len(data) // 2]


def scrambled(data):
    """A run of bytes in the middle turned over: the length the same, the content not."""
    middle = len(data) // 2
    return data[:middle] + bytes(b ^ 0x5A for b in data[middle:middle + 4096]) + data[middle + 4096:]


SPOIL = {"missing": lambda data: None, "empty": lambda data: b"", "cut": cut, "damaged": scrambled}
WORDS = {"missing": missing, "empty": empty, "cut": damaged, "damaged": damaged}

# Before the page's own scripts: an AudioContext that cannot be made, or one the browser keeps
# suspended; a browser without DecompressionStream.
AUDIO_THROWS = """
window.AudioContext = function () { throw new DOMException("The AudioContext was not allowed to start.", "NotAllowedError"); };
"""
AUDIO_SUSPENDED = """
(function () {
  const Real = window.AudioContext;
  window.AudioContext = class extends Real {
    constructor() { super(); this.suspend(); }
    resume() { return Promise.reject(new DOMException("The AudioContext was not allowed to start.", "NotAllowedError")); }
  };
})();
"""
NO_DECOMPRESSION = "delete window.DecompressionStream;"

END_WORDS = "--at {} is at or past the end of the show (114.8 s)."
AT_WORDS = "--at {}: give seconds of show time, such as 25 or 95.5 (at most three decimals)."

# name: what is wrong. spoil: (file, how); query; script: run before the page's own; words: what
# the page must say (the whole message); then: "restart" (the offer starts from 0 s) or "silent"
# (Play plays, and the page says the show is silent, with these words in it).
CASES = [
    dict(name="no WebGL 2", browser="no-webgl2", words=WEBGL2_WORDS),
    dict(name="opened as a file", as_file=True, words=FILE_WORDS),
    *[dict(name=f"{file} {how}", spoil=(file, how), words=WORDS[how](file))
      for file in ("iroiro.js", "iroiro.wasm", "iroiro.data") for how in ("missing", "empty", "cut", "damaged")],
    dict(name="no DecompressionStream", script=NO_DECOMPRESSION, words=BROWSER_WORDS),
    dict(name="?at past the end", query="?at=200", words=END_WORDS.format("200"), then="restart"),
    dict(name="?at at the end, still", query="?at=114.8&still", words=END_WORDS.format("114.8"), then="restart"),
    dict(name="?at far past the end", query="?at=4294967.295", words=END_WORDS.format("4294967.295"), then="restart"),
    *[dict(name=f"?at={value}", query=f"?at={value}&loop", words=AT_WORDS.format(value), then="restart")
      for value in ("-5", "abc", "1e309")],
    dict(name="AudioContext throws", script=AUDIO_THROWS, then="silent", words="NotAllowedError"),
    dict(name="AudioContext suspended", script=AUDIO_SUSPENDED, then="silent", words="suspended"),
]


def make_site(dist, folder, spoil):
    """dist/web/'s files in `folder`, linked, with the one file spoilt as `spoil` says."""
    os.mkdir(folder)
    for name in os.listdir(dist):
        source = os.path.join(os.path.abspath(dist), name)
        if spoil and name == spoil[0]:
            with open(source, "rb") as f:
                data = SPOIL[spoil[1]](f.read())
            if data is not None:
                with open(os.path.join(folder, name), "xb") as f:
                    f.write(data)
        else:
            os.symlink(source, os.path.join(folder, name))


PAGE_STATE = """(function () {
  const shown = function (id) { const e = document.getElementById(id); return !!e && !e.hidden && e.getClientRects().length > 0; };
  return {message: shown('message') ? document.getElementById('message-text').textContent : null,
          action: shown('message-action') ? document.getElementById('message-action').textContent : null,
          loading: shown('loading'), play: shown('play'), notice: document.getElementById('notice').open,
          silent: document.body.dataset.silent || null};
})()"""


def run_case(case, session, site, shots):
    page = session.page
    script = None
    if case.get("script"):
        script = page.send("Page.addScriptToEvaluateOnNewDocument", source=case["script"])["identifier"]
    try:
        if case.get("as_file"):
            state = session.open(url="file://" + os.path.join(site, "index.html"))
        else:
            state = session.open(case.get("query", ""), path=f"{os.path.basename(site)}/index.html")
        yield from check_case(case, page, state)
        if shots:
            page.screenshot(os.path.join(shots, case["name"].replace(" ", "_").replace("?", "").replace("/", "_") + ".png"))
        if case.get("then") == "restart":
            page.evaluate("document.getElementById('message-action').click()", gesture=True)
            page.wait_for("document.body && ['first-frame', 'still'].includes(document.body.dataset.show)", 120)
            if page.evaluate("location.search.includes('at=')") or page.evaluate("Module._showTime()") != 0:
                yield "the offer to start from 0 s did not open the show at 0 s"
    finally:
        if script:
            page.send("Page.removeScriptToEvaluateOnNewDocument", identifier=script)


def check_case(case, page, state):
    if case.get("then") == "silent":
        if state != "first-frame":
            yield f"the page opened as {state!r}"
            return
        page.evaluate("document.getElementById('play').click()", gesture=True)
        page.wait_for("document.body.dataset.silent", 30)
        page.wait_for("Module._pageCount(0) >= 3 && Module._showTime() > 1000", 120)
        said = page.evaluate(PAGE_STATE)["silent"]
        if case["words"] not in said:
            yield f"the page said {said!r}, without {case['words']!r}"
        return
    if state != "failed":
        yield f"the page opened as {state!r}, saying nothing"
        return
    seen = page.evaluate(PAGE_STATE)
    if seen["message"] != case["words"]:
        yield f"the page says {seen['message']!r}, not {case['words']!r}"
    if seen["loading"] or seen["play"] or seen["notice"]:
        yield f"beside the message: {seen}"
    if (seen["action"] is not None) != (case.get("then") == "restart") or \
            seen["action"] not in (None, "Start from 0 s"):
        yield f"the offer after the message: {seen['action']!r}"


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    dist = os.path.join(root, "dist", "web")
    wanted = sys.argv[1] if len(sys.argv) > 1 else ""
    shots = os.environ.get("SHOW_WEB_SHOTS")
    page_driver.stop_on_signals()
    cases = [case for case in CASES if wanted in case["name"]]
    failed = 0
    work = tempfile.mkdtemp(prefix="page-failures-site-")
    try:
        # One browser for the cases that need an ordinary one, one without WebGL 2; each case its
        # own folder of the site.
        for browser in ("", "no-webgl2"):
            group = [case for case in cases if case.get("browser", "") == browser]
            if not group:
                continue
            args = ["--disable-webgl2"] if browser else []
            with page_driver.Session(work, WIDTH, HEIGHT, "page-failures-", browser_args=args) as session:
                for number, case in enumerate(group):
                    site = os.path.join(work, f"{browser or 'site'}{number}")
                    make_site(dist, site, case.get("spoil"))
                    page = session.page
                    page.errors.clear()
                    page.dialogs.clear()
                    failures = []
                    try:
                        failures.extend(run_case(case, session, site, shots))
                    except TimeoutError as waited:
                        failures.append(f"waited in vain for {waited}")
                    except RuntimeError as error:
                        failures.append(str(error).splitlines()[-1][-300:])
                    # The server's 404 for the missing file is the browser's console line, not the page's.
                    allowed = "404" if case.get("spoil", ("", ""))[1] == "missing" else None
                    failures.extend(f"console error: {error}" for error in page.errors
                                    if not (allowed and allowed in error))
                    failures.extend(f"a browser dialog: {dialog}" for dialog in page.dialogs)
                    print(f"{'FAIL' if failures else 'ok  '} {case['name']}")
                    for failure in failures:
                        print(f"       {failure}")
                    failed += bool(failures)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(f"page failures: {len(cases) - failed} of {len(cases)} cases passed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

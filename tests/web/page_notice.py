#!/usr/bin/python3
"""The notice in the page, in the system's chromium (headless, software WebGL).

Serves a copy of dist/web/ from a temporary folder whose page starts its program with one picture
missing from its file system (removed after the packed data is unpacked and before the program
runs, as a data folder without the file is on the desktop), and checks: the page's own dialog
comes up over the first frame with the notice's exact text and one OK button, and no browser
dialog; Enter is the dialog's OK (the show does not start with it); after OK the Play button
and Space start the show and its frames come; no console error. Exits 1 on any failure, naming it.
"""
import os
import shutil
import sys
import tempfile

import page_driver

MISSING = "wave1.bmp"
NOTICE = f"Load Bitmap failed : ./iroiro/{MISSING}"
PROGRAM = '<script src="loader.js"></script>'
# Run by the program's loader once the packed files are in place, just before the program starts.
REMOVE = f'<script>Module.onRuntimeInitialized = function () {{ FS.unlink("/iroiro/{MISSING}"); }};</script>\n'


def copy_without_picture(dist, folder):
    for name in os.listdir(dist):
        if name != "index.html":
            os.symlink(os.path.join(os.path.abspath(dist), name), os.path.join(folder, name))
    with open(os.path.join(dist, "index.html"), encoding="utf-8") as page:
        text = page.read()
    if PROGRAM not in text:
        raise RuntimeError(f"index.html does not load the program with {PROGRAM}")
    with open(os.path.join(folder, "index.html"), "x", encoding="utf-8") as page:
        page.write(text.replace(PROGRAM, REMOVE + PROGRAM))


def checks(page, session):
    state = session.open("?at=30&window")
    if state != "first-frame":
        yield f"the page opened as {state!r}"
        return
    dialog = page.evaluate("""(function () {
        const notice = document.getElementById('notice');
        return {open: notice.open, modal: notice.matches(':modal'),
                text: document.getElementById('notice-text').textContent,
                buttons: Array.from(notice.querySelectorAll('button')).map(function (b) { return b.textContent; })};
    })()""")
    if not dialog["open"] or not dialog["modal"]:
        yield f"no modal notice over the first frame ({dialog})"
        return
    if dialog["text"] != NOTICE:
        yield f"the notice says {dialog['text']!r}, not {NOTICE!r}"
    if dialog["buttons"] != ["OK"]:
        yield f"the notice's buttons are {dialog['buttons']}"
    if page.dialogs:
        yield f"a browser dialog came as well: {page.dialogs}"
    page.press("Enter")
    page.wait_for("!document.getElementById('notice').open", 30)
    if page.evaluate("document.body.dataset.show") != "first-frame":
        yield "the Enter that closed the notice started the show"
    if page.evaluate("document.getElementById('play').hidden"):
        yield "no Play button after OK"
    page.press("Space")
    page.wait_for("document.body.dataset.show === 'playing'", 30)
    page.wait_for("Module._pageCount(0) >= 3", 120)
    page.wait_for("Module._showTime() > 31000", 120)


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    page_driver.stop_on_signals()
    failures = []
    folder = tempfile.mkdtemp(prefix="page-notice-site-")
    try:
        copy_without_picture(os.path.join(root, "dist", "web"), folder)
        with page_driver.Session(folder, 640, 360, "page-notice-") as session:
            page = session.page
            try:
                failures.extend(checks(page, session))
            except TimeoutError as waited:
                failures.append(f"waited in vain for {waited}")
            except RuntimeError as error:  # the page lacks what the check reads
                failures.append(str(error).splitlines()[-1][-300:])
            failures.extend(f"console error: {error}" for error in page.errors)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    name = "a missing picture raises the page's notice with its text, and the show goes on after OK"
    print(f"{'FAIL' if failures else 'ok  '} {name}")
    for failure in failures:
        print(f"       {failure}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

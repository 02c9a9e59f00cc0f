"""Drives the page in the system's chromium (headless, software WebGL) over the DevTools protocol.

    with page_driver.Session(folder, width, height) as session:
        session.open("?at=30")              # the page served from `folder` on 127.0.0.1
        session.page.evaluate("Module._showTime()")

A session serves a folder on 127.0.0.1 (Python's http.server, on a port the system picks), starts
chromium on a profile in a temporary folder, and opens one tab at width x height. Everything it
starts ends with it: on leaving the `with` block, on an exception, on a stop signal (stop_on_signals:
the script then ends with 128 + the signal), and if the script itself is killed outright (the
children are told by the kernel when their parent dies). The temporary folder goes with them.
"""
import base64
import ctypes
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import urllib.request

import websocket

CHROMIUM = "/usr/bin/chromium"
PR_SET_PDEATHSIG = 1

# What Input.dispatchKeyEvent needs for each key the tests press (keyDown; keyUp without text).
KEYS = {
    "Space": dict(key=" ", code="Space", text=" ", windowsVirtualKeyCode=32),
    "Enter": dict(key="Enter", code="Enter", text="\r", windowsVirtualKeyCode=13),
    "Escape": dict(key="Escape", code="Escape", windowsVirtualKeyCode=27),
    "ArrowRight": dict(key="ArrowRight", code="ArrowRight", windowsVirtualKeyCode=39),
    "ArrowLeft": dict(key="ArrowLeft", code="ArrowLeft", windowsVirtualKeyCode=37),
    "PageUp": dict(key="PageUp", code="PageUp", windowsVirtualKeyCode=33),
    "PageDown": dict(key="PageDown", code="PageDown", windowsVirtualKeyCode=34),
    "Home": dict(key="Home", code="Home", windowsVirtualKeyCode=36),
    "q": dict(key="q", code="KeyQ", text="q", windowsVirtualKeyCode=81),
    "f": dict(key="f", code="KeyF", text="f", windowsVirtualKeyCode=70),
    "a": dict(key="a", code="KeyA", text="a", windowsVirtualKeyCode=65),
    "s": dict(key="s", code="KeyS", text="s", windowsVirtualKeyCode=83),
    "m": dict(key="m", code="KeyM", text="m", windowsVirtualKeyCode=77),
    "9": dict(key="9", code="Digit9", text="9", windowsVirtualKeyCode=57),
    "0": dict(key="0", code="Digit0", text="0", windowsVirtualKeyCode=48),
    ".": dict(key=".", code="Period", text=".", windowsVirtualKeyCode=190),
    ",": dict(key=",", code="Comma", text=",", windowsVirtualKeyCode=188),
}


def die_with_parent():
    """In a child before it runs (preexec_fn): the kernel sends it SIGTERM when the thread that
    started it ends, and so when the test's process does, however it ends."""
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(PR_SET_PDEATHSIG, signal.SIGTERM, 0, 0, 0)


def stop_on_signals():
    """A stop signal (INT, TERM, HUP) ends the script through its clean-up, with 128 + the signal."""
    def stop(number, _frame):
        raise SystemExit(128 + number)
    for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(number, stop)


class Page:
    """One browser tab, driven over the DevTools protocol. Console errors, exceptions and the
    browser's own dialogs the page raised (each dismissed at once) are collected in `errors` and
    `dialogs`."""

    def __init__(self, socket_url):
        self.ws = websocket.create_connection(socket_url, timeout=600, suppress_origin=True)
        self.next_id = 0
        self.errors = []
        self.dialogs = []
        self.send("Runtime.enable")
        self.send("Page.enable")
        self.send("Log.enable")

    def note(self, message):
        method = message.get("method")
        params = message.get("params", {})
        if method == "Runtime.exceptionThrown":
            self.errors.append(params["exceptionDetails"].get("text", "") + " " +
                               json.dumps(params["exceptionDetails"].get("exception", {}).get("description", "")))
        elif method == "Runtime.consoleAPICalled" and params.get("type") == "error":
            self.errors.append(" ".join(str(a.get("value", a.get("description", ""))) for a in params["args"]))
        elif method == "Log.entryAdded" and params["entry"].get("level") == "error":
            self.errors.append(params["entry"].get("text", ""))
        elif method == "Page.javascriptDialogOpening":
            # Noted and dismissed: the browser's dialog would hold every later call until then.
            self.dialogs.append(params.get("message", ""))
            self.next_id += 1
            self.ws.send(json.dumps({"id": self.next_id, "method": "Page.handleJavaScriptDialog",
                                     "params": {"accept": True}}))

    def send(self, method, **params):
        self.next_id += 1
        wanted = self.next_id
        self.ws.send(json.dumps({"id": wanted, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get("id") == wanted:
                if "error" in message:
                    raise RuntimeError(f"{method}: {message['error']}")
                return message.get("result", {})
            self.note(message)

    def evaluate(self, expression, gesture=False):
        result = self.send("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True,
                           userGesture=gesture)
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def wait_for(self, expression, timeout):
        """The expression's value once it is true; TimeoutError after `timeout` seconds."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            value = self.evaluate(expression)
            if value:
                return value
            time.sleep(0.1)
        raise TimeoutError(expression)

    def press(self, name):
        self.send("Input.dispatchKeyEvent", type="keyDown", **KEYS[name])
        self.send("Input.dispatchKeyEvent", type="keyUp", **{k: v for k, v in KEYS[name].items() if k != "text"})

    def size(self, width, height):
        """The tab's inside as a window of width x height pixels at one device pixel a pixel."""
        self.send("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=1,
                  mobile=False)

    def screenshot(self, path):
        """The tab as the viewer sees it, written to `path` as a PNG."""
        data = self.send("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def canvas_png(self):
        data = self.evaluate("document.getElementById('canvas').toDataURL('image/png')")
        return data.split(",", 1)[1]


def _group_alive(group):
    try:
        os.killpg(group, 0)
        return True
    except ProcessLookupError:
        return False
    except PermissionError:
        return True


def stop(process):
    """Ends the process and everything in its process group (chromium's helpers are there), and
    waits until the last of them has gone: a helper that outlives the browser still writes into
    its profile."""
    if process is None:
        return
    group = process.pid  # started in a session of its own: the group's leader
    if process.poll() is None:
        try:
            os.killpg(group, signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            pass
    deadline = time.monotonic() + 10
    while _group_alive(group) and time.monotonic() < deadline:
        time.sleep(0.05)
    if _group_alive(group):
        try:
            os.killpg(group, signal.SIGKILL)
        except ProcessLookupError:
            pass
    process.wait()


def start_server(folder):
    """Python's http.server on 127.0.0.1 for `folder`: the process and its port."""
    server = subprocess.Popen([sys.executable, "-u", "-m", "http.server", "--bind", "127.0.0.1", "-d", folder, "0"],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                              start_new_session=True, preexec_fn=die_with_parent)
    line = server.stdout.readline()
    port = re.search(r"port (\d+)", line)
    if not port:
        stop(server)
        raise RuntimeError(f"http.server said: {line!r}")
    return server, int(port.group(1))


# How chromium draws WebGL: SwiftShader, its own software renderer (the tests'); or, under an X
# server, ANGLE on the system's OpenGL, which is Mesa's llvmpipe where there is no GPU: the
# rasteriser the desktop show draws with (the benchmarks' comparison).
RENDERERS = {
    "swiftshader": ["--use-angle=swiftshader", "--enable-unsafe-swiftshader"],
    "system-gl": ["--use-angle=gl", "--ignore-gpu-blocklist"],
}


def start_browser(profile, width, height, renderer="swiftshader", extra_args=()):
    """Headless chromium on the profile folder, drawing with `renderer` (with `extra_args`, such as
    --disable-webgl2): the process and its tab's DevTools address."""
    args = [CHROMIUM, *extra_args, "--headless=new"] + RENDERERS[renderer] + [
            "--remote-debugging-port=0", f"--user-data-dir={profile}", f"--window-size={width},{height}",
            "--no-first-run", "--no-default-browser-check", "--autoplay-policy=no-user-gesture-required",
            "about:blank"]
    if os.geteuid() == 0:
        args.insert(1, "--no-sandbox")
    # Chromium leaves a folder for its single-instance socket in the temporary folder when it is
    # stopped, and keeps crash reports and caches in the user's folders: all of them this
    # browser's own, beside its profile and gone with it.
    folders = {"TMPDIR": "tmp", "HOME": "home", "XDG_CONFIG_HOME": "home/config", "XDG_CACHE_HOME": "home/cache"}
    env = dict(os.environ)
    for name, folder in folders.items():
        env[name] = os.path.join(profile + ".user", folder)
        os.makedirs(env[name], mode=0o700, exist_ok=True)
    browser = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, env=env,
                               start_new_session=True, preexec_fn=die_with_parent)
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        line = browser.stderr.readline()
        found = re.search(r"DevTools listening on (ws://[^\s]+)", line)
        if found:
            # What chromium says later is not read: to the void, so that it never blocks on a full pipe.
            browser.stderr.close()
            port = re.search(r":(\d+)/", found.group(1)).group(1)
            targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list"))
            page = next(t for t in targets if t["type"] == "page")
            return browser, page["webSocketDebuggerUrl"]
        if browser.poll() is not None:
            break
    stop(browser)
    raise RuntimeError("chromium gave no DevTools address")


class Session:
    """The server, the browser and one tab, for a `with` block; see the module's text."""

    def __init__(self, folder, width, height, prefix="page-", renderer="swiftshader", browser_args=()):
        self.folder, self.width, self.height, self.prefix = folder, width, height, prefix
        self.renderer = renderer
        self.browser_args = tuple(browser_args)
        self.server = self.browser = self.page = None
        self.work = None

    def __enter__(self):
        self.work = tempfile.mkdtemp(prefix=self.prefix)
        try:
            self.server, self.port = start_server(self.folder)
            self.browser, socket_url = start_browser(os.path.join(self.work, "profile"), self.width, self.height,
                                                     self.renderer, self.browser_args)
            self.page = Page(socket_url)
            self.page.size(self.width, self.height)
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *_):
        self.close()
        return False

    def close(self):
        # A stop signal during the clean-up waits until it is done.
        stops = {signal.SIGINT, signal.SIGTERM, signal.SIGHUP}
        signal.pthread_sigmask(signal.SIG_BLOCK, stops)
        try:
            if self.page:
                try:
                    self.page.ws.close()
                except OSError:
                    pass
            stop(self.browser)
            stop(self.server)
            if self.work:
                shutil.rmtree(self.work, ignore_errors=True)
        finally:
            signal.pthread_sigmask(signal.SIG_UNBLOCK, stops)

    def url(self, query="", path="index.html"):
        return f"http://127.0.0.1:{self.port}/{path}{query}"

    def open(self, query="", timeout=120, path="index.html", url=None):
        """Opens the page (the served folder's `path`, or `url`) with the address's options; the
        state it announces (first-frame, still...), or "failed" when it says on the page that it
        cannot go on."""
        # Cleared first: the state the last page announced is not taken for the new one's.
        self.page.evaluate("document.body && delete document.body.dataset.show")
        self.page.send("Page.navigate", url=url or self.url(query, path))
        return self.page.wait_for("document.body && (document.body.dataset.failure ? 'failed' : document.body.dataset.show)",
                                  timeout)

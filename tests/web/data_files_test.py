#!/usr/bin/python3
"""The page's data files: packed by platform/web/tools/pack_data.py and unpacked by the page's
own loader (platform/web/data_files.js) run in node with the browser's DecompressionStream, every
file comes back with the same bytes under /iroiro; a missing archive leaves the files missing and
the program free to start, unless the page has its hook (Module.dataFilesFailed): then an archive
missing, empty, cut short or damaged is said there once, by kind, and nothing is written. Fixtures live in a temporary folder."""
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PACK = os.path.join(ROOT, "platform", "web", "tools", "pack_data.py")
LOADER = os.path.join(ROOT, "platform", "web", "data_files.js")

# The loader as the program's script holds it, with the few things of the Emscripten runtime it
# uses: Module, the file system, run dependencies. fetch serves the archive from the disk.
NODE_DRIVER = r"""
const fs = require('fs');
const crypto = require('crypto');
const [archive, loader, hook] = process.argv.slice(1);
globalThis.location = {href: 'http://127.0.0.1/index.html'};
globalThis.fetch = async function (url) {
  if (String(url) !== 'http://127.0.0.1/iroiro.data')
    throw new Error('asked for ' + url);
  if (!fs.existsSync(archive))
    return new Response('', {status: 404});
  return new Response(fs.readFileSync(archive));
};
const warnings = [];
console.warn = function (text) { warnings.push(String(text)); };
var Module = {};
const files = {};
const folders = [];
// With the page's hook, a failure is said there (and the program never starts).
if (hook === 'hook')
  Module.dataFilesFailed = function (error) {
    console.log(JSON.stringify({failed: error.showProblem, files: files, folders: folders}));
  };
var FS = {
  mkdirTree: function (path) { folders.push(path); },
  writeFile: function (path, bytes) { files[path] = crypto.createHash('sha256').update(bytes).digest('hex'); },
};
let dependencies = 0;
function addRunDependency() { ++dependencies; }
function removeRunDependency() {
  if (--dependencies === 0)
    console.log(JSON.stringify({files: files, folders: folders, warnings: warnings}));
}
eval(fs.readFileSync(loader, 'utf8'));
Module['preRun'].forEach(function (step) { step(); });
"""


def run_loader(archive, hook=False):
    result = subprocess.run(["node", "-e", NODE_DRIVER, archive, LOADER, "hook" if hook else ""],
                            capture_output=True, text=True, timeout=120)
    if result.returncode != 0 or not result.stdout.strip():
        raise AssertionError(f"node: {result.returncode} {result.stdout} {result.stderr}")
    return json.loads(result.stdout)


def main():
    work = tempfile.mkdtemp(prefix="web-data-")
    failures = []
    try:
        folder = os.path.join(work, "iroiro")
        os.mkdir(folder)
        # Sizes on either side of the archive's 512-byte blocks, a name with parentheses as the
        # show's pictures have, an empty file and one of a few megabytes.
        contents = {
            "empty.bin": b"",
            "a511.bin": os.urandom(511),
            "b512.bin": os.urandom(512),
            "c513.bin": os.urandom(513),
            "velvet(0).bmp": bytes(range(256)) * 4096,
            "k13.mp3": os.urandom(3 * 1024 * 1024 + 17),
        }
        for name, data in contents.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
        # Neither a folder nor a link is a data file.
        os.mkdir(os.path.join(folder, "sub"))
        os.symlink(os.path.join(folder, "k13.mp3"), os.path.join(folder, "link.mp3"))
        archive = os.path.join(work, "iroiro.data")
        subprocess.run([sys.executable, PACK, folder, archive], check=True)
        again = os.path.join(work, "again.data")
        subprocess.run([sys.executable, PACK, folder, again], check=True)
        with open(archive, "rb") as a, open(again, "rb") as b:
            if a.read() != b.read():
                failures.append("two packings of the same files differ")
        # The repeating picture shrinks to almost nothing; the random bytes cannot.
        total = sum(len(data) for data in contents.values())
        if os.path.getsize(archive) > total - len(contents["velvet(0).bmp"]) * 9 // 10:
            failures.append(f"the archive is not compressed: {os.path.getsize(archive)} bytes of {total}")

        got = run_loader(archive)
        expected = {"/iroiro/" + name: hashlib.sha256(data).hexdigest() for name, data in contents.items()}
        if got["files"] != expected:
            failures.append(f"unpacked {sorted(got['files'])} differ from {sorted(expected)}")
        if got["warnings"]:
            failures.append(f"warnings: {got['warnings']}")

        # With the page's hook, an archive that fails is said once, by kind, and nothing is written.
        with open(archive, "rb") as f:
            good = f.read()
        middle = len(good) // 2
        spoilt = {"damaged": good[:middle] + bytes(b ^ 0x5A for b in good[middle:middle + 512]) + good[middle + 512:],
                  "cut": good[:middle], "empty": b""}
        for how, data in spoilt.items():
            with open(archive, "wb") as f:
                f.write(data)
            said = run_loader(archive, hook=True)
            wanted = "empty" if how == "empty" else "damaged"
            if said.get("failed", {}).get("kind") != wanted or said["files"]:
                failures.append(f"a {how} archive with the page's hook: {said}")

        os.unlink(archive)
        missing = run_loader(archive)
        if missing["files"] or "/iroiro" not in missing["folders"] or not missing["warnings"]:
            failures.append(f"a missing archive: {missing}")
        said = run_loader(archive, hook=True)
        if said.get("failed") != {"file": "iroiro.data", "kind": "missing", "status": 404}:
            failures.append(f"a missing archive with the page's hook: {said}")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for failure in failures:
        print("FAIL:", failure)
    print("data files:", "ok" if not failures else f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

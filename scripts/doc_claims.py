#!/usr/bin/env python3
"""The tables of docs/DEVELOPING.md say where things live: each row that names source files in
backticks (`app/window.cpp`, `facts/rates.h`, a platform header such as `clock.h`) and code names
in backticks (`displayFrame`, `soundSampleRate`) claims that those names are in those files. Every
such claim is checked: the files exist, and each name is found as a word in one of them, in the
header's source or in one of its backends (platform/linux/, platform/win/, platform/web/).

    doc_claims.py [PROJECT_ROOT]      exit 0 when every claim holds, 1 with the ones that do not
"""
import pathlib
import re
import sys

QUOTED = re.compile(r"`([^`]+)`")
SOURCE = re.compile(r"^[\w./-]+\.(h|cpp|py|sh|js)$")
NAME = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")
BACKENDS = ("linux", "win", "web")


def files_for(root, path, beside=()):
    """The files a named path stands for: itself (or under platform/ or a backend's folder there,
    or beside a path the row named before it), its source and backends."""
    found = []
    places = [root / path, root / "platform" / path] + [root / "platform" / b / path for b in BACKENDS]
    places += [(root / earlier).parent / path for earlier in beside]
    for candidate in places:
        if candidate.is_file():
            found.append(candidate)
            stem = candidate.with_suffix("")
            found += [p for p in [stem.with_suffix(".cpp"), stem.with_suffix(".h")] if p.is_file()]
            found += [candidate.parent / b / (stem.name + ".cpp") for b in BACKENDS
                      if (candidate.parent / b / (stem.name + ".cpp")).is_file()]
            break
    return found


def check(root, document):
    faults = []
    for number, line in enumerate(document.read_text(encoding="utf-8").splitlines(), 1):
        if not line.startswith("|"):
            continue
        quoted = QUOTED.findall(line)
        paths = [q for q in quoted if SOURCE.match(q)]
        if not paths:
            continue
        files = []
        for at, path in enumerate(paths):
            named = files_for(root, path, [p for p in paths[:at] if "/" in p])
            if not named:
                faults.append("%s:%d: no file %s" % (document.name, number, path))
            files += named
        text = "\n".join(f.read_text(encoding="utf-8", errors="replace") for f in files)
        for name in quoted:
            if NAME.match(name) and not re.search(r"\b%s\b" % re.escape(name), text):
                faults.append("%s:%d: %s is not in %s" % (document.name, number, name, ", ".join(paths)))
    return faults


def main(argv):
    root = pathlib.Path(argv[1] if len(argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    faults = check(root, root / "docs" / "DEVELOPING.md")
    for fault in faults:
        print(fault)
    if faults:
        return 1
    print("doc_claims: every name docs/DEVELOPING.md's tables place is where they place it")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

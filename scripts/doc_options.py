#!/usr/bin/env python3
"""The option lists have one home, each program's help text: its manual page and its document in
docs/ follow it. For the show (docs/show.md, docs/man/iroiro.1) and showcap (docs/capture.md,
docs/man/iroiro-capture.1) every option the help lists (on a line of its own or in a usage line)
must be in the manual page (its SYNOPSIS or OPTIONS) and in the document; neither may name an
option the help does not have. The show's
usage line in docs/show.md is the help's, as the installed program (iroiro) prints it.

    doc_options.py SHOW SHOWCAP [PROJECT_ROOT]    exit 0 when they agree, 1 with the differences
"""
import pathlib
import re
import subprocess
import sys

OPTION = re.compile(r"--[a-z][a-z0-9-]*")
MAN_OPTION = re.compile(r"\\-\\-([a-z][a-z0-9-]*)")


def help_text(program):
    done = subprocess.run([program, "--help"], capture_output=True, text=True, timeout=60)
    if done.returncode != 0:
        raise SystemExit("doc_options: %s --help failed (%d)" % (program, done.returncode))
    return done.stdout


def help_options(text, name):
    """The options the help lists: each on a line of its own ("  --name ..."), and those of its
    usage lines ("Usage: show [--name ...]", "  showcap frame OUT.png --at SECONDS ...")."""
    found = set()
    for line in text.splitlines():
        described = re.match(r"  (--[a-z][a-z0-9-]*)", line)
        if described:
            found.add(described.group(1))
        elif line.startswith(("Usage: ", "  " + name + " ")):
            found.update(OPTION.findall(line))
    return found


def man_sections(text):
    sections, name = {}, ""
    for line in text.splitlines():
        if line.startswith(".SH "):
            name = line[4:].strip().strip('"')
            continue
        sections.setdefault(name, []).append(line)
    return {name: "\n".join(lines) for name, lines in sections.items()}


def man_options(section):
    return {"--" + m.group(1) for m in MAN_OPTION.finditer(section)}


def compare(what, listed, named):
    faults = []
    for option in sorted(listed - named):
        faults.append("%s does not name %s, which the help lists" % (what, option))
    for option in sorted(named - listed):
        faults.append("%s names %s, which the help does not list" % (what, option))
    return faults


def check(program, name, document, manual):
    text = help_text(program)
    listed = help_options(text, name)
    faults = []
    sections = man_sections(manual.read_text(encoding="utf-8"))
    faults += compare("%s's SYNOPSIS and OPTIONS" % manual.name, listed,
                      man_options(sections.get("SYNOPSIS", "")) | man_options(sections.get("OPTIONS", "")))
    faults += compare(document.name, listed, set(OPTION.findall(document.read_text(encoding="utf-8"))))
    return text, faults


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    root = pathlib.Path(argv[3] if len(argv) > 3 else pathlib.Path(__file__).resolve().parent.parent)
    show_help, faults = check(argv[1], "show", root / "docs/show.md", root / "docs/man/iroiro.1")
    usage = show_help.splitlines()[0].replace("Usage: show ", "`iroiro ", 1) + "`"
    if usage not in (root / "docs/show.md").read_text(encoding="utf-8"):
        faults.append("show.md does not give the help's usage line: %s" % usage)
    faults += check(argv[2], "showcap", root / "docs/capture.md", root / "docs/man/iroiro-capture.1")[1]
    for fault in faults:
        print(fault)
    if faults:
        return 1
    print("doc_options: the manual pages and the documents list the options the help lists")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

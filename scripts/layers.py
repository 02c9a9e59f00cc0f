#!/usr/bin/env python3
"""The source tree's layers, read from its #include lines.

    scripts/layers.py [SOURCE-ROOT]

Fails (status 1, each finding on a line of its own) when
  - the files of app/ include one another in a circle (x.cpp and x.h count as one unit x);
  - a file in elements/, scenes/ or textures/ includes anything from app/ but the shared state
    record (app/show_state.h);
  - a file in facts/ (the facts every program shares: the timeline, the rates, the sizes, the data
    files' names) includes anything of the project's outside facts/: they are under everything;
  - a file in platform/ includes anything of the project's outside platform/ and facts/ (app/,
    textures/, capture/...): the machine's layer is under everything but the facts;
  - a file of the show (app/, elements/, scenes/, textures/) includes from the programs above it
    (capture/, data/, web/, bench/, tests/);
  - a file of any program outside platform/ (the show, capture/, data/, web/, bench/ and the
    tests' support, tests/support/) includes a system header: POSIX's (unistd.h, fcntl.h, sys/...,
    signal.h, dlfcn.h ...), Win32's (windows.h ...), X11's or SDL's. The C and C++ standard
    libraries are no system's; GL, GLU and GLUT are the drawing API; the page's entry (web/) may
    include Emscripten's headers, its window as GLUT is the desktop's. The test cases themselves
    (tests/*.cpp) and the libraries preloaded into the show (tests/preload/) make the machine's
    conditions they test, and may call it.
Prints app/'s arrows (unit -> the units it includes) either way.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SYSTEM_INCLUDE = re.compile(r'^\s*#\s*include\s*<([^>]+)>')
# The headers of the systems under platform/: POSIX, Win32, X11, SDL and Emscripten.
SYSTEM_HEADER = re.compile(
    r'^(unistd|fcntl|signal|dirent|dlfcn|link|poll|pthread|spawn|termios|malloc|pwd|grp|sched|semaphore|netdb|'
    r'syslog|ftw|glob|wordexp|utime|ucontext|execinfo|mntent|pty|utmp|elf|libgen|aio|mqueue|'
    r'windows|winbase|windef|winuser|winsock2?|ws2tcpip|io|direct|process|shellapi|shlobj|mmsystem|commctrl|'
    r'objbase|tlhelp32|psapi|emscripten)\.h$'
    r'|^(sys|netinet|arpa|linux|asm|X11|SDL2|emscripten)/'
    r'|^SDL(_[a-z_]+)?\.h$')
# Where a program's own code lives outside platform/, held to the system headers rule.
PROGRAM_FOLDERS = ("app", "bench", "capture", "data", "elements", "facts", "scenes", "textures", "web", "tests/support")
SOURCE_SUFFIXES = (".cpp", ".h")
DRAWING_FOLDERS = ("elements", "scenes", "textures")
DRAWING_MAY_INCLUDE = {"app/show_state.h"}
# The project's top folders: an include naming one of them is the project's own file.
PROJECT_FOLDERS = ("app", "bench", "capture", "data", "elements", "facts", "platform", "scenes", "tests", "textures",
                   "web")
# What is built on the show: nothing of the show includes from these.
ABOVE_THE_SHOW = ("capture", "data", "web", "bench", "tests")


def source_files(root, folder):
    """Every .cpp and .h under root/folder, as paths relative to root, in a stable order."""
    found = []
    for directory, subfolders, names in os.walk(os.path.join(root, folder)):
        subfolders.sort()
        for name in sorted(names):
            if name.endswith(SOURCE_SUFFIXES):
                found.append(os.path.relpath(os.path.join(directory, name), root).replace(os.sep, "/"))
    return found


def includes(root, path):
    """(line number, included path) for each quoted #include of the file."""
    found = []
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as text:
        for number, line in enumerate(text, 1):
            match = INCLUDE.match(line)
            if match:
                found.append((number, match.group(1)))
    return found


def system_includes(root, path):
    """(line number, header) for each of the file's <...> includes that names a system header."""
    found = []
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as text:
        for number, line in enumerate(text, 1):
            match = SYSTEM_INCLUDE.match(line)
            if match and SYSTEM_HEADER.search(match.group(1)):
                found.append((number, match.group(1)))
    return found


def system_headers_outside_platform(root):
    """Lines of the programs' files outside platform/ that include a system header."""
    found = []
    for folder in PROGRAM_FOLDERS:
        for path in source_files(root, folder):
            for number, header in system_includes(root, path):
                if folder == "web" and header.startswith("emscripten"):
                    continue
                found.append("%s:%d: includes the system header <%s>, which only platform/ may" % (path, number, header))
    return found


def unit_of(path):
    """app/x.cpp and app/x.h are the unit app/x."""
    return os.path.splitext(path)[0]


def app_arrows(root):
    """{unit: set of the app/ units it includes}, for every unit of app/."""
    arrows = {}
    for path in source_files(root, "app"):
        unit = unit_of(path)
        arrows.setdefault(unit, set())
        for _, included in includes(root, path):
            if included.startswith("app/") and unit_of(included) != unit:
                arrows[unit].add(unit_of(included))
    return arrows


def circles(arrows):
    """Each group of more than one unit that reach one another (a strongly connected component)."""
    index, low, on_stack, stack, groups = {}, {}, set(), [], []

    def visit(unit):
        index[unit] = low[unit] = len(index)
        stack.append(unit)
        on_stack.add(unit)
        for target in sorted(arrows.get(unit, ())):
            if target not in index:
                visit(target)
                low[unit] = min(low[unit], low[target])
            elif target in on_stack:
                low[unit] = min(low[unit], index[target])
        if low[unit] == index[unit]:
            group = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                group.append(member)
                if member == unit:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    for unit in sorted(arrows):
        if unit not in index:
            visit(unit)
    return groups


def circle_through(group, arrows):
    """The shortest path of arrows that starts and ends at the group's first unit, for the report."""
    members = set(group)
    start = group[0]
    # Breadth first from start's targets back to start, inside the group.
    previous = {}
    frontier = [start]
    while frontier:
        following = []
        for unit in frontier:
            for target in sorted(arrows[unit] & members):
                if target == start:
                    chain = [unit]
                    while chain[-1] != start:
                        chain.append(previous[chain[-1]])
                    return list(reversed(chain)) + [start]
                if target not in previous:
                    previous[target] = unit
                    following.append(target)
        frontier = following
    return group


def top_folder(included):
    """The project folder an include names ("" for one that names none: a system or generated file)."""
    first = included.split("/", 1)[0]
    return first if "/" in included and first in PROJECT_FOLDERS else ""


def stray_includes(root):
    """Lines of the show's, the platform's and the facts' files that include beyond their due: from
    app/ past the drawing folders' one file, anything outside platform/ and facts/ into platform/,
    anything outside facts/ into facts/, anything above the show into the show."""
    found = []
    for folder in ("app",) + DRAWING_FOLDERS + ("platform", "facts"):
        for path in source_files(root, folder):
            for number, included in includes(root, path):
                top = top_folder(included)
                if folder == "facts":
                    stray = top not in ("", "facts")
                elif folder == "platform":
                    stray = top not in ("", "platform", "facts")
                elif top in ABOVE_THE_SHOW:
                    stray = True
                else:
                    stray = folder in DRAWING_FOLDERS and top == "app" and included not in DRAWING_MAY_INCLUDE
                if stray:
                    found.append("%s:%d: includes %s" % (path, number, included))
    return found


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    if not os.path.isdir(os.path.join(root, "app")):
        print("layers: no app/ folder under %s" % root, file=sys.stderr)
        return 2
    arrows = app_arrows(root)
    print("app/'s arrows:")
    for unit in sorted(arrows):
        targets = ", ".join(sorted(t[len("app/"):] for t in arrows[unit])) or "-"
        print("  %-24s -> %s" % (unit[len("app/"):], targets))
    faults = []
    for group in circles(arrows):
        short = lambda units: [unit[len("app/"):] for unit in units]
        faults.append("circle in app/ among %s, for one: %s" % (", ".join(short(group)),
                                                                " -> ".join(short(circle_through(group, arrows)))))
    faults.extend(stray_includes(root))
    faults.extend(system_headers_outside_platform(root))
    for fault in faults:
        print(fault)
    if faults:
        print("layers: %s" % ("fault found" if len(faults) == 1 else "faults found"))
        return 1
    print("layers: no circle in app/; elements/, scenes/, textures/ include from app/ only what they may, platform/ "
          "only from platform/ and facts/, facts/ only from facts/, nothing of the show from capture/, data/, web/, bench/ or tests/, and no system "
          "header outside platform/")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

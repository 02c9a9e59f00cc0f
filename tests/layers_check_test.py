#!/usr/bin/env python3
"""The layers check (scripts/layers.py) on small source trees made in a temporary folder: what it
lets pass and what it reports.

    layers_check_test.py PATH-TO-layers.py
"""
import os
import subprocess
import sys
import tempfile
import unittest

LAYERS = None

# Each case: why, the tree's files {path: text}, whether the check passes, lines its report holds.
CASES = [
    ("a file including its own header and the units below it is no circle",
     {"app/a.cpp": '#include "app/a.h"\n#include "app/b.h"\n', "app/a.h": "", "app/b.h": '#include "app/c.h"\n',
      "app/c.cpp": "#include <cstdio>\n"},
     True, []),
    ("two units including one another through .cpp and .h",
     {"app/a.cpp": '#include "app/b.h"\n', "app/a.h": "", "app/b.cpp": '#include "app/a.h"\n', "app/b.h": ""},
     False, ["circle in app/ among a, b, for one: a -> b -> a"]),
    ("a circle of three, and a unit outside it that only points into it",
     {"app/a.h": '#include "app/b.h"\n', "app/b.h": '#include "app/c.h"\n', "app/c.cpp": ' #  include "app/a.h"\n',
      "app/d.cpp": '#include "app/a.h"\n'},
     False, ["circle in app/ among a, b, c, for one: a -> b -> c -> a"]),
    ("elements/, scenes/ and textures/ may include the state record and the facts; capture/ anything; "
     "platform/ the facts",
     {"app/show_state.h": "", "facts/timeline.h": "", "facts/rates.h": '#include "facts/timeline.h"\n',
      "app/frame.h": "", "scenes/s.cpp": '#include "app/show_state.h"\n#include "facts/timeline.h"\n',
      "elements/e.h": '#include "facts/timeline.h"\n', "textures/t.cpp": '#include "textures/t.h"\n',
      "capture/c.cpp": '#include "app/frame.h"\n', "platform/linux/sound.cpp": '#include "facts/rates.h"\n'},
     True, []),
    ("the facts including anything of the project's but the facts",
     {"app/show_state.h": "", "facts/timeline.h": '#include "app/show_state.h"\n',
      "facts/rates.h": '#include "platform/clock.h"\n#include "facts/timeline.h"\n'},
     False, ["facts/timeline.h:1: includes app/show_state.h", "facts/rates.h:1: includes platform/clock.h"]),
    ("a drawing file including more of app/ (the old home of the timeline too): each line reported",
     {"app/frame.h": "", "app/controls.h": "",
      "scenes/s.cpp": '#include "app/show_state.h"\n#include "app/frame.h"\n',
      "textures/sub/t.cpp": '#include "app/controls.h"\n'},
     False, ["scenes/s.cpp:2: includes app/frame.h", "textures/sub/t.cpp:1: includes app/controls.h"]),
    ("platform/ including anything from app/, even the timeline's old home",
     {"app/timeline.h": "", "platform/linux/timer.cpp": '#include "platform/timer.h"\n#include "app/timeline.h"\n'},
     False, ["platform/linux/timer.cpp:2: includes app/timeline.h"]),
    ("platform/ including from capture/ or textures/; its own files, system and generated ones pass",
     {"platform/linux/picture.cpp": '#include "platform/whole_files.h"\n#include "capture/png.h"\n'
                                    '#include "textures/png_encode.h"\n#include <zlib.h>\n',
      "platform/web/font.cpp": '#include "bitmap_font_9x15.inc"\n'},
     False, ["platform/linux/picture.cpp:2: includes capture/png.h",
             "platform/linux/picture.cpp:3: includes textures/png_encode.h"]),
    ("the show including from the programs above it",
     {"app/screenshot.cpp": '#include "textures/png_encode.h"\n#include "capture/offscreen.h"\n',
      "textures/t.cpp": '#include "data/sound.h"\n', "scenes/s.cpp": '#include "web/page.h"\n'},
     False, ["app/screenshot.cpp:2: includes capture/offscreen.h", "textures/t.cpp:1: includes data/sound.h",
             "scenes/s.cpp:1: includes web/page.h"]),
    ("a system header outside platform/: each program's and the tests' support's reported",
     {"capture/pipe.cpp": "#include <cstdio>\n#include <unistd.h>\n#include <sys/wait.h>\n",
      "bench/shim.cpp": "#include <GL/glx.h>\n#include <dlfcn.h>\n", "data/make.cpp": "#include <windows.h>\n",
      "app/sound.cpp": "#include <SDL2/SDL_mixer.h>\n#include <X11/Xlib.h>\n",
      "tests/support/child.cpp": "#include <signal.h>\n", "web/page.cpp": "#include <sys/stat.h>\n"},
     False, ["capture/pipe.cpp:2: includes the system header <unistd.h>, which only platform/ may",
             "capture/pipe.cpp:3: includes the system header <sys/wait.h>, which only platform/ may",
             "bench/shim.cpp:2: includes the system header <dlfcn.h>, which only platform/ may",
             "data/make.cpp:1: includes the system header <windows.h>, which only platform/ may",
             "app/sound.cpp:1: includes the system header <SDL2/SDL_mixer.h>, which only platform/ may",
             "app/sound.cpp:2: includes the system header <X11/Xlib.h>, which only platform/ may",
             "tests/support/child.cpp:1: includes the system header <signal.h>, which only platform/ may",
             "web/page.cpp:1: includes the system header <sys/stat.h>, which only platform/ may"]),
    ("system headers in platform/, the test cases and the preloads; the standard libraries, GL and the page's "
     "Emscripten anywhere",
     {"platform/linux/children.cpp": "#include <sys/wait.h>\n#include <unistd.h>\n",
      "platform/win/clock.cpp": "#include <windows.h>\n", "tests/e2e_test.cpp": "#include <sys/mount.h>\n",
      "tests/preload/probe.cpp": "#include <dlfcn.h>\n", "app/frame.cpp": "#include <GL/freeglut.h>\n#include <csignal>\n",
      "web/page.cpp": "#include <emscripten/html5.h>\n#include <emscripten.h>\n",
      "capture/x.cpp": "#include <zlib.h>\n#include <string>\n#include <GL/glext.h>\n"},
     True, []),
]


def run_on(files):
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "app"))
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as out:
                out.write(text)
        done = subprocess.run([sys.executable, LAYERS, root], capture_output=True, text=True, timeout=60)
        return done.returncode, done.stdout.splitlines()


class LayersCheck(unittest.TestCase):
    def test_cases(self):
        for why, files, passes, reported in CASES:
            with self.subTest(why):
                status, lines = run_on(files)
                self.assertEqual(status, 0 if passes else 1, "\n".join(lines))
                faults = [line for line in lines if line.startswith("circle") or ": includes " in line]
                self.assertEqual(sorted(faults), sorted(reported), "\n".join(lines))

    def test_no_app_folder_is_a_usage_error(self):
        with tempfile.TemporaryDirectory() as root:
            done = subprocess.run([sys.executable, LAYERS, root], capture_output=True, text=True, timeout=60)
        self.assertEqual(done.returncode, 2)


if __name__ == "__main__":
    LAYERS = sys.argv.pop(1)
    unittest.main()

#!/usr/bin/env bash
# The page's checks: builds it (scripts/build-web.sh, from build/'s data files), then, in the
# system's headless chromium with its software WebGL, its still frames against showcap's, the
# viewer's keys with the sound and the canvas's size, the notice, what the page says of each
# failure, and a visit (loading, a phone, the address, offline); before them, the packed
# data files unpacked by the page's own loader. Needs build/ built
# (scripts/build.sh: showcap and the data files). One line per step, and a table of them all at
# the end; the status is 0 only when every one passed. A stop signal ends the running step, its
# browser and server with it.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
stopOnSignals

# The tests need numpy, PIL and websocket: Debian's, which the system's Python has.
python=/usr/bin/python3
step "page data files" "$python" "$root/tests/web/data_files_test.py"
# showcap for the frames (build-web.sh itself builds only the Linux build's makedata).
step "showcap" bash "$root/scripts/build.sh" programs
step "page build" bash "$root/scripts/build-web.sh"
stepAfter "page build" "page frames" "$python" "$root/tests/web/page_frames.py"
stepAfter "page build" "page controls" "$python" "$root/tests/web/page_controls.py"
stepAfter "page build" "page notice" "$python" "$root/tests/web/page_notice.py"
stepAfter "page build" "page failures" "$python" "$root/tests/web/page_failures.py"
stepAfter "page build" "page visit" "$python" "$root/tests/web/page_visit.py"
stepSummary

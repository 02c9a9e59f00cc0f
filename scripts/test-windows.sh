#!/usr/bin/env bash
# Tests the Windows show under Wine, as the zip of scripts/build-windows.sh ships it: its imports,
# resources and contents, the options and the help at a command prompt, the picture at two moments
# against showcap's frames, full screen and the window's place, the keys, the notice for a missing
# picture and a close while it is up, a folder named outside the ANSI code page, the sound
# through a sound server of the test's own against the decoded soundtrack, mute (m), the
# screenshot key (s) and --aspect square. Everything runs in a
# Wine prefix under the build folder, on a private X server (no window manager) and a private
# PulseAudio with a null sink, which end with this script. One line per check, passed or failed
# (and MEASURE lines with figures), and a table of them all at the end; the status is 1 when any
# failed.
#
# Checks against a position find it by correlation over a span wide enough for a late start, and
# bound it by what the run itself took (the time since the show was started), not by a fixed
# margin: a loaded machine makes the measurement late, not the show wrong. When the sound server
# or Wine dropped audio, the check says what it saw and measures once more in a new run; the
# bounds stay as they are.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
build="${SHOW_WINDOWS_BUILD_DIR:-$root/build-windows}"
linuxBuild="${SHOW_BUILD_DIR:-$root/build}"
zip="$root/dist/iroiro-windows-x64.zip"
[ -f "$zip" ] || { echo "test-windows: no $zip (bash scripts/build-windows.sh makes it)" >&2; exit 1; }
[ -x "$linuxBuild/showcap" ] || cmake --build "$linuxBuild" -j"$(nproc)" --target showcap >/dev/null
showcap="$linuxBuild/showcap"
data="$linuxBuild/iroiro"
dataFiles=(k13.mp3 syfyd.bmp "velvetend_loop02a(0).bmp" muryw.bmp wave1.bmp)

tmp=$(mktemp -d)
# Wine's server makes its socket's folder in the temporary folder and leaves it, and its
# libraries keep caches and settings in the user's folders: ours, removed with $tmp. No menu
# entries for the programs Wine installs.
mkdir -m 700 -p "$tmp/config" "$tmp/data" "$tmp/cache"
export TMPDIR="$tmp" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" XDG_CACHE_HOME="$tmp/cache"
export WINEPREFIX="$build/wineprefix" WINEARCH=win64 WINEDEBUG=-all
wineOverrides="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEDLLOVERRIDES="$wineOverrides"
children=()
cleanup() {
  wineserver -k 2>/dev/null || true
  for pid in "${children[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$tmp"
}
onExit cleanup
trap 'exit 130' INT
trap 'exit 143' TERM

pass() { recordStep "$*" 0; }
fail() { recordStep "$*" 1; }
checked() { # checked CONDITION-STATUS DESCRIPTION: records a check whose condition has run
  recordStep "$2" "$([ "$1" = 0 ] && echo 0 || echo 1)"
}

# Waits up to $2 seconds for the command in $1 to succeed.
waitFor() {
  local deadline=$((SECONDS + $2))
  until eval "$1"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.1
  done
}

# --- The private X server (lib.sh's), open only to holders of a fresh key: always one of its own,
# whatever display there is, as the checks of full screen and the window's place need a known
# 1280x1024 screen with no window manager.
privateDisplay "$tmp" 1280x1024x24 || { echo "test-windows: Xvfb did not start" >&2; exit 1; }
children+=("$privateDisplayPid")
export DISPLAY=$privateDisplayName XAUTHORITY="$tmp/xauth"

# --- The private sound server: one null sink, whose monitor the tests record.
mkdir -m 700 -p "$tmp/run/pulse" "$tmp/home"
export XDG_RUNTIME_DIR="$tmp/run" PULSE_RUNTIME_PATH="$tmp/run/pulse"
HOME="$tmp/home" setpriv --pdeathsig TERM pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
  -L "module-null-sink sink_name=cap" -L "module-native-protocol-unix socket=$tmp/run/pulse/native" \
  >"$tmp/pulse.log" 2>&1 &
children+=($!)
export PULSE_SERVER="unix:$tmp/run/pulse/native" PULSE_COOKIE="$tmp/home/cookie"
waitFor 'HOME="$tmp/home" pactl info >/dev/null 2>&1' 30 || { echo "test-windows: PulseAudio did not start" >&2; exit 1; }

# --- The Wine prefix, kept under the build folder; one server for all the runs, which ends 30 s
# after the last of them (also when this script is killed outright). Wine's relay trace, when
# asked for, covers the message boxes alone.
# A server left by an earlier run that was killed outright goes first; a new prefix's own server
# ends by itself after wineboot.
wineserver -k >/dev/null 2>&1 || true
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot -i >/dev/null 2>&1
  timeout 60 wineserver -w || true
fi
wineserver -p30 >>"$tmp/wineserver.log" 2>&1
wine reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /t REG_SZ /d 'user32.MessageBoxA;user32.MessageBoxW' /f >/dev/null 2>&1

unzip -q "$zip" -d "$tmp/package"
app="$tmp/package/iroiro-windows-x64"
exe="$app/iroiro.exe"

# The checks below go on after a failed one: each says PASS or FAIL.
set +e

# ---------------------------------------------------------------------------------------------
# The exe needs only Windows' own DLLs, and the zip holds the exe, README.txt and the data files
# with the Linux build's very bytes.
imports=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort)
foreign=$(grep -vxE 'kernel32.dll|user32.dll|gdi32.dll|advapi32.dll|msvcrt.dll|opengl32.dll|glu32.dll|winmm.dll' \
  <<<"$imports" || true)
[ -z "$foreign" ] && [ -n "$imports" ]
checked $? "the exe imports only Windows' own DLLs ($(echo $imports))${foreign:+; not: $foreign}"

expected=$(printf '%s\n' iroiro-windows-x64/ iroiro-windows-x64/iroiro.exe iroiro-windows-x64/README.txt \
  iroiro-windows-x64/LICENSE.txt iroiro-windows-x64/iroiro/ "${dataFiles[@]/#/iroiro-windows-x64/iroiro/}" | sort)
same=0
for f in "${dataFiles[@]}"; do cmp -s "$data/$f" "$app/iroiro/$f" || same=1; done
[ "$(unzip -Z1 "$zip" | sort)" = "$expected" ] && [ $same = 0 ] && grep -q -- "--at" "$app/README.txt" &&
  diff -q <(tr -d '\r' <"$app/LICENSE.txt") "$root/LICENSE" >/dev/null
checked $? "the zip holds the exe, README.txt, LICENSE.txt and the five data files of the Linux build ($(du -k "$zip" | cut -f1) KiB)"

# A windowed program (no console window beside it), with the icon, the version --version prints
# and a manifest declaring per-monitor DPI awareness and the supported Windows versions.
header=$(x86_64-w64-mingw32-objdump -p "$exe")
resourceTypes=$(sed -n 's/^0[0-9a-f]*   Entry: ID: 0x0*\([0-9a-f]*\),.*/\1/p' <<<"$header" | tr '\n' ' ')
fileVersion=$(strings -el "$exe" | grep -A1 -x FileVersion | tail -1)
company=$(strings -el "$exe" | grep -A1 -x CompanyName | tail -1)
copyright=$(strings -el "$exe" | grep -A1 -x LegalCopyright | tail -1)
manifest=$(strings "$exe" | sed -n '/<assembly/,/<\/assembly>/p')
version=$(cd "$app" && wine iroiro.exe --version 2>/dev/null | tr -d '\r')
grep -q "(Windows GUI)" <<<"$header" && [[ " $resourceTypes" == *" 3 e 10 18 "* ]] &&
  [ "$version" = "iroiro $fileVersion" ] && grep -q "PerMonitorV2" <<<"$manifest" &&
  [ "$(grep -c "supportedOS Id=" <<<"$manifest")" -ge 5 ] && grep -qx "Copyright (c) [0-9]* $company" "$root/LICENSE" &&
  [ "$copyright" = "$(grep -m1 "^Copyright " "$root/LICENSE"), $(head -1 "$root/LICENSE")" ]
checked $? "the exe is a windowed program with an icon, a version and a manifest ($(grep -o "(Windows [A-Z]*)" <<<"$header"); resource types: $resourceTypes; FileVersion $fileVersion, --version: $version; CompanyName $company; LegalCopyright $copyright)"

# ---------------------------------------------------------------------------------------------
# Runs of the show: started in the background from the package's folder.
showPid=""
startShow() { # startShow NAME ARGS...
  local name=$1
  shift
  (cd "$app" && exec wine iroiro.exe "$@") >"$tmp/$name.out" 2>"$tmp/$name.err" &
  showPid=$!
}
# Sets status to the show's exit status once it has ended, within $1 seconds; to "running"
# otherwise (the run is then ended).
showStatus() {
  status=0
  if waitFor '! kill -0 "$showPid" 2>/dev/null' "$1"; then
    wait "$showPid" || status=$?
  else
    status=running
    kill "$showPid" 2>/dev/null
    wineserver -k 2>/dev/null || true
    wait "$showPid" 2>/dev/null || true
    wineserver -p30 >>"$tmp/wineserver.log" 2>&1
  fi
}
# The id of the show's mapped window, within 60 s.
showWindow() {
  local id=""
  waitFor 'id=$(xdotool search --onlyvisible --name "iroiro\.exe\$" 2>/dev/null | head -1); [ -n "$id" ]' 60 || true
  echo "$id"
}
# Screenshots the window until it shows a picture (the first frames follow the replay of an --at
# start); the shot is left in $2. Fails at once when the show has ended.
firstPicture() {
  pictureWindow=$1 pictureFile=$2
  waitFor '{ kill -0 "$showPid" 2>/dev/null || return 1; } &&
           timeout 20 import -window "$pictureWindow" "$pictureFile" 2>/dev/null &&
           [ "$(convert "$pictureFile" -format "%[fx:mean>0.02]" info:)" = 1 ]' 90
}
pressKey() { # pressKey WINDOW KEY
  xdotool windowfocus --sync "$1" 2>/dev/null || true
  xdotool key "$2"
}

# The help in Windows' words: the program's name, backslash paths, no X11 options; /? asks for it
# too. Typed at a command prompt (cmd), the windowed program prints it there.
windowsHelp() { # windowsHelp FILE: true when FILE holds the Windows help
  tr -d '\r' <"$1" | grep -q "^Usage: iroiro \[" && grep -qF 'DIR\iroiro\' "$1" && grep -qF 'beside iroiro.exe' "$1" &&
    ! grep -qE -- '-display|DIR/iroiro/|bin/' "$1"
}
startShow help --help
showStatus 60
[ "$status" = 0 ] && windowsHelp "$tmp/help.out"
checked $? "--help prints the Windows help and ends with 0 (status $status)"
startShow slash "/?"
showStatus 60
[ "$status" = 0 ] && cmp -s "$tmp/help.out" "$tmp/slash.out"
checked $? "/? prints the same help and ends with 0 (status $status)"
startShow bad --no-such-option
showStatus 60
[ "$status" = 2 ] && grep -q "^iroiro: unknown option" "$tmp/bad.err"
checked $? "an unknown option ends with 2 and says so (status $status)"
(cd "$app" && exec wine cmd /c "iroiro.exe --help") >"$tmp/cmdhelp.out" 2>"$tmp/cmdhelp.err"
cmdStatus=$?
(cd "$app" && exec wine cmd /c "iroiro.exe --no-such-option") >"$tmp/cmdbad.out" 2>"$tmp/cmdbad.err"
cmdBadStatus=$?
[ "$cmdStatus" = 0 ] && windowsHelp "$tmp/cmdhelp.out" && [ "$cmdBadStatus" = 2 ] &&
  grep -q "unknown option" "$tmp/cmdbad.out" "$tmp/cmdbad.err"
checked $? "in cmd, --help prints there with 0 and a bad option says so with 2 (status $cmdStatus, $cmdBadStatus)"

# Started as from its icon or a shortcut (Wine's start: no console, no standard handles): the
# help and a mistake in the options come in a message box under the program's name, which Return
# dismisses, and the status is the one a command prompt gets.
for run in "--help 0" "--no-such-option 2"; do
  read -r option wantedStatus <<<"$run"
  (cd "$app" && exec wine start /wait iroiro.exe "$option") >/dev/null 2>&1 &
  showPid=$!
  box=""
  waitFor 'box=$(xdotool search --onlyvisible --name "^iroiro\$" 2>/dev/null | head -1); [ -n "$box" ]' 60
  [ -n "$box" ] && xdotool key --window "$box" Return
  showStatus 30
  [ -n "$box" ] && [ "$status" = "$wantedStatus" ]
  checked $? "started without a console, $option shows its text in a box, and ends with $wantedStatus once it is dismissed (${box:+a box; }status $status)"
done

# The picture at T: among showcap's frames from T-1 s on (tenths of a second), the one closest to
# the window's first picture lies between T and T plus the time from the show's start to the end
# of the shot (the show's clock cannot have run longer), and it is closer than the frame 1 s
# before T. The frames reach as far as that time does, so a late shot on a loaded machine is
# still found.
for at in 30 95; do
  launched=$EPOCHREALTIME
  startShow "at$at" --window=640x360 --at "$at"
  window=$(showWindow)
  shot="$tmp/shot$at.png"
  if [ -z "$window" ] || ! firstPicture "$window" "$shot"; then
    fail "--at $at: no picture in the window"
    showStatus 1
    continue
  fi
  shotTenths=$(awk "BEGIN{printf \"%d\", ($EPOCHREALTIME - $launched) * 10 + 1}")
  pressKey "$window" Escape
  showStatus 30
  checked "$([ "$status" = 0 ]; echo $?)" "--at $at: Escape ends the show with 0 (status $status)"

  lastTenths=$((at * 10 + shotTenths))
  [ $lastTenths -le 1147 ] || lastTenths=1147
  "$showcap" frames "$tmp/linux$at" --data "$linuxBuild" --size 640x360 --fps 10 --from $((at - 1)) \
    --to "$((lastTenths / 10)).$((lastTenths % 10))" >/dev/null 2>&1
  convert "$shot" -resize 160x90! "$tmp/small.png"
  best="" bestDistance=9 before=""
  for frame in "$tmp/linux$at"/frame_*.png; do
    n=$(basename "$frame" .png)
    n=$((10#${n#frame_}))
    distance=$(convert "$frame" -resize 160x90! png:- | { compare -metric RMSE "$tmp/small.png" - null: 2>&1 || true; } |
      sed 's/.*(\(.*\))/\1/')
    [ $n = $(((at - 1) * 10)) ] && before=$distance
    if awk "BEGIN{exit !($distance < $bestDistance)}"; then best=$n bestDistance=$distance; fi
  done
  [ -n "$best" ] && [ "$best" -ge $((at * 10)) ] && [ "$best" -le $lastTenths ] &&
    awk "BEGIN{exit !($bestDistance < $before)}"
  checked $? "--at $at: the window shows that moment (closest frame at $((best / 10)).$((best % 10)) s of $at-$((lastTenths / 10)).$((lastTenths % 10)) s, RMSE $bestDistance; $((at - 1)) s: $before)"
done

# The window's place on this X server, which has no window manager: "WIDTHxHEIGHT+X+Y" of the
# window's inside, X and Y on the screen.
geometry() {
  xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
    /^  Width:/{w=$NF} /^  Height:/{h=$NF} END{print w "x" h "+" x "+" y}'
}
# True when the geometry in $1 is a window of the default --window height (720) lying wholly on
# the 1280x1024 screen, and not the screen itself.
onScreenWindow() {
  local w h x y
  IFS='x+' read -r w h x y <<<"$1"
  [ -n "$y" ] && [ "$h" = 720 ] && [ "$w" -ge 1200 ] && [ "$w" -le 1280 ] && [ "$x" -ge 0 ] && [ "$y" -ge 0 ] &&
    [ $((x + w)) -le 1280 ] && [ $((y + h)) -le 1024 ]
}
waitForGeometry() { # waitForGeometry WINDOW TEST: waits up to 20 s for TEST on the window's geometry
  waitFor "$2 \"\$(geometry $1)\"" 20
}
isFullScreen() { [ "$1" = "1280x1024+0+0" ]; }

# Started full screen (as a double-click starts it), f and F11 leave full screen to the --window
# size on the screen and go back to full screen at 0,0 covering the screen.
startShow fullscreen --at 30
window=$(showWindow)
seen=""
ok=1
if [ -n "$window" ] && waitForGeometry "$window" isFullScreen; then
  seen="start $(geometry "$window")"
  ok=0
  for step in "f onScreenWindow" "F11 isFullScreen" "F11 onScreenWindow" "f isFullScreen"; do
    pressKey "$window" "${step% *}"
    waitForGeometry "$window" "${step#* }" || ok=1
    seen="$seen, ${step% *} $(geometry "$window")"
  done
fi
[ -n "$window" ] && pressKey "$window" Escape
showStatus 30
checked $ok "full screen at 0,0 over the screen; f and F11 leave it to a window on the screen and go back (${seen:-no window})"

# A default --window opens wholly on the screen.
startShow window --window
window=$(showWindow)
[ -n "$window" ] && waitForGeometry "$window" onScreenWindow
checked $? "a default --window lies wholly on the 1280x1024 screen (${window:+$(geometry "$window")})"

# The running window's icon (the title bar's, the taskbar's) is the show's: the 32x32 picture
# among those of its _NET_WM_ICON is the icon's 32 px picture, and a 16x16 one is there too.
iconSizes="" iconDistance=""
if [ -n "$window" ]; then
  xprop -id "$window" -notype -f _NET_WM_ICON 32c '=$0+\n' _NET_WM_ICON >"$tmp/icon.txt" 2>/dev/null
  iconSizes=$(python3 - "$tmp/icon.txt" "$tmp/icon32.ppm" <<'EOF'
import re, sys
values = [int(v) for v in re.findall(r"\d+", open(sys.argv[1]).read().partition("=")[2])]
sizes = []
while len(values) >= 2 and len(values) >= 2 + values[0] * values[1]:
    width, height, pixels = values[0], values[1], values[2:2 + values[0] * values[1]]
    values = values[2 + width * height:]
    sizes.append("%dx%d" % (width, height))
    if (width, height) == (32, 32):
        with open(sys.argv[2], "wb") as out:
            out.write(b"P6 32 32 255\n" + bytes(c for p in pixels for c in ((p >> 16) & 255, (p >> 8) & 255, p & 255)))
print(" ".join(sizes))
EOF
)
  [ -f "$tmp/icon32.ppm" ] &&
    iconDistance=$({ compare -metric RMSE "$tmp/icon32.ppm" "$linuxBuild/icons/iroiro-32.png" null: 2>&1 || true; } | sed 's/.*(\(.*\))/\1/')
fi
[[ " $iconSizes " == *" 32x32 "* ]] && [[ " $iconSizes " == *" 16x16 "* ]] && awk "BEGIN{exit !(${iconDistance:-1} < 0.02)}"
checked $? "the running window's icon is the show's (pictures ${iconSizes:-none}; the 32x32 one against the icon's 32 px picture: RMSE ${iconDistance:-?})"
[ -n "$window" ] && pressKey "$window" Escape
showStatus 30

# The pictures missing from the data folder: one notice for them all, MessageBoxA called once with
# no owner, no caption and MB_OK (Wine's trace of the call), naming the first as a full Windows
# path, the others by name, and where the data belongs; Return dismisses it, no other box comes
# and the show goes on without them.
mkdir -p "$tmp/nosprite/iroiro"
cp "$data/k13.mp3" "$tmp/nosprite/iroiro/"
dataDir=$(winepath -w "$tmp/nosprite")
appDir=$(winepath -w "$app")
WINEDEBUG=+relay startShow notice --window=320x180 --at 30 --data "$dataDir"
box=""
waitFor 'box=$(xdotool search --onlyvisible --name "^Error\$" 2>/dev/null | head -1); [ -n "$box" ]' 60
call=$(grep -a -m1 "Call user32.MessageBoxA(" "$tmp/notice.err" | sed 's/^[0-9a-f]*:Call //; s/ ret=.*//; s/,[0-9a-f]* "/,"/')
# Wine's trace shows the text's first 300 characters or so, and "..." after them: the text is
# compared as far as it shows, which must take in the first picture's path and the others' names.
text=$(sed -n 's/^user32.MessageBoxA(00000000,"\(.*\)"\(\.\.\.\)\{0,1\},00000000,00000000)$/\1/p' <<<"$call")
names="Load Bitmap failed : ${dataDir//\\/\\\\}\\\\iroiro\\\\syfyd.bmp\\n(missing there too: muryw.bmp, velvetend_loop02a(0).bmp, wave1.bmp)"
wanted="$names\\n\\nThe show reads its pictures and soundtrack from the iroiro folder beside the program, ${appDir//\\/\\\\}\\\\iroiro: put the folder there, or give --data the folder that holds it."
[ -n "$box" ] && [ ${#text} -ge ${#names} ] && [ "${wanted:0:${#text}}" = "$text" ]
checked $? "the missing pictures raise one notice: $call"
if [ -n "$box" ]; then
  xdotool key --window "$box" Return
  window=$(showWindow)
  [ -n "$window" ] && firstPicture "$window" "$tmp/notice.png" && sleep 3 && kill -0 "$showPid" 2>/dev/null &&
    [ -z "$(xdotool search --onlyvisible --name "^Error\$" 2>/dev/null)" ] &&
    [ "$(grep -ac "Call user32.MessageBox[AW](" "$tmp/notice.err")" = 1 ]
  checked $? "Return dismisses the notice, no other comes and the show goes on"
  [ -n "$window" ] && pressKey "$window" Escape
fi
showStatus 30

# Closed as a window manager closes it (WM_DELETE_WINDOW) while the notice is up: the show ends
# with 0 and says nothing more.
closeWindow() { # closeWindow WINDOW: the window manager's close, through libX11
  python3 - "$1" <<'EOF'
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
class ClientMessage(ctypes.Structure):  # XClientMessageEvent, in an XEvent's 192 bytes
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_char * 96)]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(ClientMessage)]
x.XFlush.argtypes = [ctypes.c_void_p]
display = x.XOpenDisplay(None)
event = ClientMessage(type=33, window=int(sys.argv[1]), format=32)  # ClientMessage
event.message_type = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.data[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(display, event.window, 0, 0, ctypes.byref(event))
x.XFlush(display)
EOF
}
startShow noticeclose --window=320x180 --data "$dataDir"
box=""
waitFor 'box=$(xdotool search --onlyvisible --name "^Error\$" 2>/dev/null | head -1); [ -n "$box" ]' 60
window=$(showWindow)
[ -n "$window" ] && closeWindow "$window"
showStatus 30
errors=$(grep -aiv "^ALSA\|^iroiro: missing from\|CreateDC failed\|bad '-display'" "$tmp/noticeclose.err" | head -3)
[ -n "$box" ] && [ -n "$window" ] && [ "$status" = 0 ] && [ -z "$errors" ]
checked $? "closing the window while the notice is up ends the show with 0 and no message (status $status${errors:+; said: $errors})"

# The sound: recorded from the null sink's monitor at 8 kHz, its loudness from 20 ms to 20 ms
# matched against the decoded soundtrack's. The recording's own length is the test's clock: the
# sound server writes it at the real-time pace.
ffmpeg -v error -i "$data/k13.mp3" -ac 1 -ar 8000 -f s16le "$tmp/soundtrack.raw"
# matchSound RECORDING FROM START-BYTES END-BYTES: the soundtrack's position in the RECORDING
# between START-BYTES (the show's start, or a key) and END-BYTES, from its 20 ms loudness. Wine
# and the sound server can stall under load: the null sink then records silence (the soundtrack
# is never silent after its first second), and the sound after it comes late by the stall. So
# readings of the recording's last seconds of sound are tried, and the best taken: the latest
# stretch without a silent block (at least 1 s, at most 3 s), and the last 3 s and 5 s of heard
# blocks joined across the stalls, each as loudness over 100 ms. Each is correlated over the soundtrack from FROM-2 s to FROM plus the time from the
# start to it plus 2 s; the position at its first block lies between FROM-0.3 s and FROM plus
# that time plus 0.3 s: the sound cannot have run longer than the recording since the start, and
# a late start on a loaded machine is allowed. Prints what it saw; status 0 when matched, 1 when
# not, 3 when not and the recording had dropouts (the measurement is then repeated).
matchSound() {
  python3 - "$tmp/soundtrack.raw" "$@" <<'EOF'
import array, math, sys
def loudness(path, first=0, last=None):
    samples = array.array('h')
    with open(path, 'rb') as f:
        samples.frombytes(f.read())
    samples = samples[first // 2:None if last is None else last // 2]
    block = 160  # 20 ms at 8 kHz
    return [math.log1p(math.sqrt(sum(s * s for s in samples[i:i + block]) / block))
            for i in range(0, len(samples) - block + 1, block)]
origin, start, end = float(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
track = loudness(sys.argv[1])
recording = loudness(sys.argv[2], start, end)
silent = math.log1p(20)  # the null sink's silence is 0
heard = [i for i, v in enumerate(recording) if v > silent]
dropouts = (heard[-1] - heard[0] + 1 - len(heard)) if heard else 0
said = "%d dropped 20 ms blocks among %d" % (dropouts, heard[-1] - heard[0] + 1 if heard else 0)
# The latest stretch without a silent block, at most 3 s of it.
stretch = []
for i in reversed(heard):
    if stretch and i != stretch[0] - 1:
        if len(stretch) >= 50:
            break
        stretch = []
    stretch.insert(0, i)
readings = [("unbroken", stretch[-150:]), ("joined", heard[-150:]), ("joined", heard[-250:])]
# Loudness over 100 ms around each 20 ms block: a stall of a block or two then moves a beat by
# less than the window it is measured over.
def smoothed(values):
    return [sum(values[max(0, i - 2):i + 3]) / len(values[max(0, i - 2):i + 3]) for i in range(len(values))]
track = smoothed(track)
def correlation(part, lag):
    b = track[lag:lag + len(part)]
    ma = sum(part) / len(part); mb = sum(b) / len(b)
    sab = sum((x - ma) * (y - mb) for x, y in zip(part, b))
    saa = sum((x - ma) ** 2 for x in part); sbb = sum((y - mb) ** 2 for y in b)
    return sab / math.sqrt(saa * sbb) if saa and sbb else 0
results = []
for name, blocks in readings:
    if len(blocks) < 50:
        continue
    part = smoothed([recording[i] for i in blocks])
    elapsed = blocks[0] / 50  # seconds from the start to the reading's first block
    lags = range(max(0, int((origin - 2) * 50)), min(int((origin + elapsed + 2) * 50), len(track) - len(part)))
    c, lag = max((correlation(part, lag), lag) for lag in lags)
    results.append((c, lag / 50, elapsed, len(part) / 50, name))
if not results:
    print("no second of sound (%s)" % said)
    sys.exit(3 if dropouts else 1)
c, position, elapsed, span, name = max(results)
latest = origin + elapsed + 0.3
print("position %.2f s (%.2f-%.2f), correlation %.3f over %.1f s %s from %.1f s after the start; %s" %
      (position, origin - 0.3, latest, c, span, name, elapsed, said))
matched = c > 0.8 and origin - 0.3 <= position <= latest
sys.exit(0 if matched else 3 if dropouts else 1)
EOF
}
record() { # record FILE: starts recording the null sink, and returns once the recording runs
  recording=$1
  parec -d cap.monitor --rate=8000 --channels=1 --format=s16le --latency-msec=100 >"$recording" 2>/dev/null &
  recordPid=$!
  # The recording is the test's clock, so the show may start only once it runs: on a cold
  # machine parec can take a second or more to connect, and a show started meanwhile would seem
  # to have played for longer than the recording says.
  waitFor '[ "$(recorded)" -ge 800 ]' 30 || true
}
recorded() { stat -c %s "$recording"; }
# Waits while the recording grows by $1 seconds.
recordFor() {
  recordTarget=$(($(recorded) + $1 * 16000))
  waitFor '[ "$(recorded)" -ge "$recordTarget" ]' $(($1 * 3 + 10))
}
stopRecording() {
  kill -INT "$recordPid" 2>/dev/null || true
  wait "$recordPid" 2>/dev/null || true
}

# One run per starting point: recorded from before the show starts until 6 s after its window
# shows, then ended with Escape while the soundtrack plays (the show closes it on the way out;
# ending the process with MCI playing can crash it under Wine). From 23 s the recording holds the
# soundtrack's step from quiet to loud at 25 s, which pins the position; Home then plays the
# soundtrack from its start again (MCI's play from 0), recorded for 6 s more. The run from 23 s
# is started from another folder, on a copy of the zip unpacked into a folder named in Japanese
# (outside the ANSI code page): its pictures (no notice) and its sound must be there all the same.
japanese="$tmp/デモ" japaneseShot="" japaneseTitle=""
mkdir -p "$japanese" "$tmp/elsewhere"
cp -r "$app" "$japanese/"
soundRun() { # soundRun AT: sets soundResult, homeResult, soundStatus, homeStatus, status, notices
  local at=$1 launch key
  record "$tmp/sound$at.raw"
  launch=$(recorded)
  if [ "$at" = 23 ]; then
    (cd "$tmp/elsewhere" && LP_NUM_THREADS=1 exec wine "$japanese/iroiro-windows-x64/iroiro.exe" --window=160x90 --at "$at") \
      >"$tmp/sound$at.out" 2>"$tmp/sound$at.err" &
    showPid=$!
  else
    LP_NUM_THREADS=1 startShow "sound$at" --window=160x90 --at "$at"
  fi
  window=$(showWindow)
  [ -n "$window" ] && recordFor 6
  key=$(recorded)
  notices=$(xdotool search --onlyvisible --name "^Error\$" 2>/dev/null | wc -l)
  if [ "$at" = 23 ] && [ -n "$window" ]; then
    firstPicture "$window" "$tmp/japanese.png" || notices="$notices, no picture"
    japaneseTitle=$(xprop -id "$window" -notype _NET_WM_NAME 2>/dev/null | sed -n 's/^_NET_WM_NAME = "\(.*\)"$/\1/p')
    key=$(recorded)
    pressKey "$window" Home
    recordFor 6
  fi
  stopRecording
  # s there: the screenshot goes into the working folder, which the soundtrack's open (through
  # the data folder, whose name MCI's ANSI strings cannot hold) leaves as it was.
  if [ "$at" = 23 ] && [ -n "$window" ]; then
    rm -f "$tmp/elsewhere"/iroiro-*.png
    pressKey "$window" s
    waitFor 'japaneseShot=$(ls "$tmp/elsewhere" | grep -m1 "^iroiro-.*\.png$"); [ -n "$japaneseShot" ]' 30
  fi
  [ -n "$window" ] && pressKey "$window" Escape
  showStatus 30
  soundResult=$(matchSound "$tmp/sound$at.raw" "$at" "$launch" "$key")
  soundStatus=$?
  homeResult="" homeStatus=0
  if [ "$at" = 23 ]; then
    homeResult=$(matchSound "$tmp/sound$at.raw" 0 "$key" "$(stat -c %s "$tmp/sound$at.raw")")
    homeStatus=$?
  fi
}
for at in 0 23; do
  soundRun "$at"
  if [ "$soundStatus" = 3 ] || [ "$homeStatus" = 3 ]; then
    echo "NOTE: --at $at: audio dropped out (${soundResult}${homeResult:+; Home: $homeResult}); measuring once more"
    soundRun "$at"
  fi
  where=""
  [ "$at" = 23 ] && where=" (started from another folder, the zip in a folder named デモ; notices: $notices)"
  [ "$soundStatus" = 0 ] && { [ "$at" != 23 ] || [ "$notices" = 0 ]; }
  checked $? "--at $at: the sound is the soundtrack from $at s$where: $soundResult"
  checked "$([ "$status" = 0 ]; echo $?)" "--at $at: Escape during the sound ends the show with 0 (status $status)"
done
checked "$([ "$homeStatus" = 0 ]; echo $?)" "Home plays the soundtrack from its start again: $homeResult"
# Its title is the program's path as it was started, the folder's name whole.
[[ "$japaneseTitle" == *'\\デモ\\iroiro-windows-x64\\iroiro.exe' ]]
checked $? "the window started in デモ is titled with its path whole: ${japaneseTitle:-no title}"
[ -n "$japaneseShot" ] && [ "$(identify -format "%m %wx%h" "$tmp/elsewhere/$japaneseShot" 2>/dev/null)" = "PNG 160x90" ]
checked $? "s from the run in デモ saves ${japaneseShot:-nothing} into its working folder, not the data's"

# Space pauses picture and sound (MCI's pause) and resumes both (MCI's resume): the picture holds
# still and the recording falls silent between the two presses, with sound before and after.
# The held picture's moment (among showcap's frames, 20 a second) against the soundtrack's
# position where the sound stopped is how far the sound is behind the picture. From 23 s, so
# that the sound before the pause holds the step at 25 s: the soundtrack's beat repeats every
# 1.5 s, and a stretch without the step matches several places.
pauseRun() { # sets gaps, ok, held, status, lag
  record "$tmp/pause.raw"
  local launch launched=$EPOCHREALTIME
  launch=$(recorded)
  LP_NUM_THREADS=1 startShow pause --window=160x90 --at 23
  window=$(showWindow)
  held=1 pausedAfter=0
  if [ -n "$window" ]; then
    recordFor 4
    pressKey "$window" space
    pausedAfter=$(awk "BEGIN{printf \"%d\", ($EPOCHREALTIME - $launched) * 10 + 1}")
    recordFor 1
    import -window "$window" "$tmp/held1.png"
    recordFor 1
    import -window "$window" "$tmp/held2.png"
    recordFor 1
    [ "$(compare -metric AE "$tmp/held1.png" "$tmp/held2.png" null: 2>&1)" = 0 ] && held=0
    pressKey "$window" space
    recordFor 3
  fi
  stopRecording
  [ -n "$window" ] && pressKey "$window" Escape
  showStatus 30
  gaps=$(python3 - "$tmp/pause.raw" "$tmp/soundtrack.raw" "$launch" "$pausedAfter" <<'EOF'
import array, math, sys
def samples(path, first=0):
    s = array.array('h')
    with open(path, 'rb') as f:
        s.frombytes(f.read())
    return s[first // 2:]
recording = samples(sys.argv[1], int(sys.argv[3]))
block = 800  # 0.1 s at 8 kHz
sound = [math.sqrt(sum(s * s for s in recording[i:i + block]) / block) > 20
         for i in range(0, len(recording) - block + 1, block)]
runs = []  # [sound?, tenths, first tenth] after the first sound
first = sound.index(True) if True in sound else len(sound)
for i in range(first, len(sound)):
    if runs and runs[-1][0] == sound[i]:
        runs[-1][1] += 1
    else:
        runs.append([sound[i], 1, i])
print(" ".join(("sound" if on else "silence") + " %.1f s" % (n / 10) for on, n, _ in runs))
longest = max([i for i, r in enumerate(runs) if not r[0] and r[1] >= 15], default=None, key=lambda i: runs[i][1])
after = sum(n for on, n, _ in runs[longest + 1:] if on) if longest is not None else 0
ok = longest is not None and 0 < longest and after >= 10
# Where the sound stopped: the soundtrack's position at the end of the sound before the pause's
# silence (its last 3 s, holding the step at 25 s), by correlation of 20 ms loudness over the
# soundtrack from 22 s to the time since the start.
if ok:
    stop = runs[longest][2] * block
    def loudness(s):
        return [math.log1p(math.sqrt(sum(v * v for v in s[i:i + 160]) / 160)) for i in range(0, len(s) - 159, 160)]
    before = loudness(recording[max(0, stop - 40000):stop])
    # The last 3 s of heard blocks before the silence, joined across stalls (the sound after a
    # stall comes late by it, and goes on where it was).
    part = [v for v in before if v > math.log1p(20)][-150:]
    track = loudness(samples(sys.argv[2]))
    def correlation(lag):
        b = track[lag:lag + len(part)]
        ma = sum(part) / len(part); mb = sum(b) / len(b)
        sab = sum((x - ma) * (y - mb) for x, y in zip(part, b))
        saa = sum((x - ma) ** 2 for x in part); sbb = sum((y - mb) ** 2 for y in b)
        return sab / math.sqrt(saa * sbb) if saa and sbb else 0
    latest = 23 + int(sys.argv[4]) / 10 + 1
    if len(part) >= 50:
        c, lag = max((correlation(lag), lag) for lag in range(22 * 50, int(latest * 50)))
        print("STOP %.2f %.3f %.1f" % ((lag + len(part)) / 50, c, len(part) / 50))
sys.exit(0 if ok else 1)
EOF
)
  ok=$?
  lag=""
  stopLine=$(grep "^STOP" <<<"$gaps")
  gaps=$(grep -v "^STOP" <<<"$gaps")
  if [ $held = 0 ] && [ -n "$stopLine" ]; then
    "$showcap" frames "$tmp/paused" --data "$linuxBuild" --size 160x90 --fps 20 --from 23 \
      --to "$(awk "BEGIN{t = 23 + $pausedAfter / 10 + 1; print (t > 114.7 ? 114.7 : t)}")" >/dev/null 2>&1
    # Above the status line, which a paused show draws over its bottom 32 rows.
    convert "$tmp/held1.png" -crop 160x58+0+0 +repage "$tmp/heldtop.png"
    local best="" bestDistance=9 frame n distance
    for frame in "$tmp/paused"/frame_*.png; do
      n=$(basename "$frame" .png)
      n=$((10#${n#frame_}))
      distance=$(convert "$frame" -crop 160x58+0+0 +repage png:- |
        { compare -metric RMSE "$tmp/heldtop.png" - null: 2>&1 || true; } | sed 's/.*(\(.*\))/\1/')
      if awk "BEGIN{exit !($distance < $bestDistance)}"; then best=$n bestDistance=$distance; fi
    done
    rm -rf "$tmp/paused"
    read -r _ stopAt stopCorrelation stopSpan <<<"$stopLine"
    [ -n "$best" ] && lag=$(awk "BEGIN{printf \"picture held at %.2f s (RMSE %s), sound stopped at %.2f s (correlation %s over %s s): the sound %.2f s behind\", $best / 20, $bestDistance, $stopAt, $stopCorrelation, $stopSpan, $best / 20 - $stopAt}")
  fi
}
pauseRun
if [ $ok != 0 ] && grep -q "silence 0\.[1-9] s" <<<"$gaps"; then
  echo "NOTE: pause: audio dropped out ($gaps); measuring once more"
  pauseRun
fi
[ $ok = 0 ] && [ $held = 0 ] && [ "$status" = 0 ]
checked $? "Space pauses and resumes picture and sound ($gaps; picture held: $([ $held = 0 ] && echo yes || echo no); status $status)"
echo "MEASURE: sound against picture at a pause: ${lag:-not measured}"

# m mutes and unmutes the soundtrack through MCI's "setaudio ... volume to": recorded from 26 s
# (the soundtrack is loud there and never silent), 4 s before the key, 4 s muted, 4 s after the
# second press. The muted stretch, past 1 s for the key to reach the sound server, must be
# silence (a dropout makes no sound, so Wine's stalls cannot pass it); the stretches before and
# after must hold sound (at least 1 s of it). The show says nothing on standard error.
muteRun() { # sets muteResult, muteStatus, status
  record "$tmp/mute.raw"
  local launch pressed released
  launch=$(recorded)
  LP_NUM_THREADS=1 startShow mute --window=160x90 --at 26
  window=$(showWindow)
  pressed=0 released=0
  if [ -n "$window" ]; then
    recordFor 4
    pressKey "$window" m
    pressed=$(recorded)
    recordFor 4
    pressKey "$window" m
    released=$(recorded)
    recordFor 4
  fi
  stopRecording
  [ -n "$window" ] && pressKey "$window" Escape
  showStatus 30
  muteResult=$(python3 - "$tmp/mute.raw" "$launch" "$pressed" "$released" <<'EOF'
import array, math, sys
samples = array.array('h')
with open(sys.argv[1], 'rb') as f:
    samples.frombytes(f.read())
launch, pressed, released = (int(v) // 2 for v in sys.argv[2:5])
block = 800  # 0.1 s at 8 kHz
def tenths(first, last):
    return [math.sqrt(sum(s * s for s in samples[i:i + block]) / block) > 20
            for i in range(first, last - block + 1, block)]
if not pressed or not released:
    print("no window")
    sys.exit(1)
before = tenths(launch, pressed)
muted = tenths(pressed + 8000, released)  # past 1 s for the key to reach the sound server
after = tenths(released, len(samples))
print("sound in %.1f s of the %.1f s before m, %.1f s of the %.1f s muted (from 1 s after the key), "
      "%.1f s of the %.1f s after the second m" % (sum(before) / 10, len(before) / 10, sum(muted) / 10,
                                                   len(muted) / 10, sum(after) / 10, len(after) / 10))
sys.exit(0 if sum(before) >= 10 and muted and not any(muted) and sum(after) >= 10 else 1)
EOF
)
  muteStatus=$?
}
muteRun
if [ "$muteStatus" != 0 ]; then
  echo "NOTE: m: $muteResult; measuring once more"
  muteRun
fi
said=$(grep -aiv "^ALSA\|CreateDC failed\|bad '-display'" "$tmp/mute.err" | head -3)
[ "$muteStatus" = 0 ] && [ "$status" = 0 ] && [ -z "$said" ]
checked $? "m mutes the soundtrack and m again brings it back ($muteResult; status $status${said:+; said: $said})"

# s: the frame on screen, without the status line, as a PNG named by its show time in the working
# folder (here another folder than the exe's). Paused at --at 50 so that the frame holds still:
# the file is a PNG of the window's size, equal to the window's pixels above the status line
# (which a paused show draws over its bottom 32 rows), and it is showcap's frame at the time its
# name gives (closer to it than to the frame 1 s before); a second s writes the name with -2.
mkdir -p "$tmp/shots"
(cd "$tmp/shots" && exec wine "$exe" --window=320x180 --at 50) >"$tmp/shot.out" 2>"$tmp/shot.err" &
showPid=$!
window=$(showWindow)
shotFile="" second=1 held=1
if [ -n "$window" ] && firstPicture "$window" "$tmp/shotfirst.png"; then
  pressKey "$window" space
  # Held once two pictures a second apart are the same.
  waitFor 'import -window "$window" "$tmp/held1.png" 2>/dev/null && sleep 1 &&
           import -window "$window" "$tmp/held2.png" 2>/dev/null &&
           [ "$(compare -metric AE "$tmp/held1.png" "$tmp/held2.png" null: 2>&1)" = 0 ]' 30 && held=0
  pressKey "$window" s
  waitFor 'shotFile=$(ls "$tmp/shots" | grep -m1 -E "^iroiro-[0-9]{2}m[0-9]{2}\.[0-9]{3}s\.png$"); [ -n "$shotFile" ]' 30
  import -window "$window" "$tmp/shotscreen.png"
  if [ -n "$shotFile" ]; then
    pressKey "$window" s
    waitFor '[ -f "$tmp/shots/${shotFile%.png}-2.png" ]' 30 && second=0
  fi
  pressKey "$window" Escape
fi
showStatus 30
said=$(grep -aiv "^ALSA\|CreateDC failed\|bad '-display'" "$tmp/shot.err" | head -3)
format="" onScreen="" distance="" before="" shotMs=0
if [ -n "$shotFile" ]; then
  format=$(identify -format "%m %wx%h" "$tmp/shots/$shotFile" 2>/dev/null)
  convert "$tmp/shots/$shotFile" -crop 320x148+0+0 +repage "$tmp/shottop.png"
  convert "$tmp/shotscreen.png" -crop 320x148+0+0 +repage "$tmp/screentop.png"
  onScreen=$(compare -metric AE "$tmp/shottop.png" "$tmp/screentop.png" null: 2>&1)
  shotMs=$(sed -E 's/^iroiro-([0-9]{2})m([0-9]{2})\.([0-9]{3})s\.png$/\1 \2 \3/' <<<"$shotFile" |
    awk '{print $1 * 60000 + $2 * 1000 + $3}')
  "$showcap" frame "$tmp/shotlinux.png" --data "$linuxBuild" --size 320x180 --fps 1000 \
    --at "$(awk "BEGIN{printf \"%.3f\", $shotMs / 1000}")" >/dev/null 2>&1
  "$showcap" frame "$tmp/shotbefore.png" --data "$linuxBuild" --size 320x180 --fps 1000 \
    --at "$(awk "BEGIN{printf \"%.3f\", $shotMs / 1000 - 1}")" >/dev/null 2>&1
  distance=$({ compare -metric RMSE "$tmp/shots/$shotFile" "$tmp/shotlinux.png" null: 2>&1 || true; } | sed 's/.*(\(.*\))/\1/')
  before=$({ compare -metric RMSE "$tmp/shots/$shotFile" "$tmp/shotbefore.png" null: 2>&1 || true; } | sed 's/.*(\(.*\))/\1/')
fi
[ -n "$shotFile" ] && [ "$format" = "PNG 320x180" ] && [ "$onScreen" = 0 ] && [ $held = 0 ] &&
  [ "$shotMs" -ge 50000 ] && [ "$shotMs" -le 60000 ] &&
  awk "BEGIN{exit !($distance < 0.03 && $distance < $before)}" && [ $second = 0 ] && [ "$status" = 0 ] && [ -z "$said" ]
checked $? "s writes ${shotFile:-no file} into the working folder: ${format:-no PNG}, ${onScreen:-?} pixels off the window above the status line, showcap's frame at that time RMSE ${distance:-?} (1 s before: ${before:-?}); a second s: $([ $second = 0 ] && echo "${shotFile%.png}-2.png" || echo "no file") (status $status${said:+; said: $said})"

# --aspect square: the picture in the centred 180x180 square of a 320x180 window, the bars
# beside it exactly black (every channel 0) and the square's edge columns and rows drawn; the
# square is showcap's --aspect square picture of that moment (the closest of its frames from
# 33 s on lies within the time the run took, and is closer than the frame 1 s before).
channelMax() { # channelMax PICTURE GEOMETRY: the largest value of any channel in that part
  convert "$1" -crop "$2" +repage -separate -append -format "%[max]" info:
}
launched=$EPOCHREALTIME
startShow square --window=320x180 --aspect square --at 33
window=$(showWindow)
squareShot="$tmp/square.png" bars="" edges="" squareBest="" squareDistance=9 squareBefore="" lastTenths=0
if [ -n "$window" ] && firstPicture "$window" "$squareShot"; then
  shotTenths=$(awk "BEGIN{printf \"%d\", ($EPOCHREALTIME - $launched) * 10 + 1}")
  pressKey "$window" Escape
  bars="$(channelMax "$squareShot" 70x180+0+0) $(channelMax "$squareShot" 70x180+250+0)"
  edges="$(channelMax "$squareShot" 1x180+70+0) $(channelMax "$squareShot" 1x180+249+0)"
  edges="$edges $(channelMax "$squareShot" 180x1+70+0) $(channelMax "$squareShot" 180x1+70+179)"
  lastTenths=$((330 + shotTenths))
  [ $lastTenths -le 1147 ] || lastTenths=1147
  "$showcap" frames "$tmp/squarelinux" --data "$linuxBuild" --size 320x180 --aspect square --fps 10 --from 32 \
    --to "$((lastTenths / 10)).$((lastTenths % 10))" >/dev/null 2>&1
  for frame in "$tmp/squarelinux"/frame_*.png; do
    n=$(basename "$frame" .png)
    n=$((10#${n#frame_}))
    distance=$({ compare -metric RMSE "$squareShot" "$frame" null: 2>&1 || true; } | sed 's/.*(\(.*\))/\1/')
    [ $n = 320 ] && squareBefore=$distance
    if awk "BEGIN{exit !($distance < $squareDistance)}"; then squareBest=$n squareDistance=$distance; fi
  done
fi
showStatus 30
[ "$(identify -format "%wx%h" "$squareShot" 2>/dev/null)" = 320x180 ] && [ "$bars" = "0 0" ] &&
  [ -n "$edges" ] && ! grep -qw 0 <<<"$edges" && [ -n "$squareBest" ] && [ "$squareBest" -ge 330 ] &&
  [ "$squareBest" -le "$lastTenths" ] && awk "BEGIN{exit !($squareDistance < ${squareBefore:-0})}" && [ "$status" = 0 ]
checked $? "--aspect square: the bars' largest channel ${bars:-?} (0 is black), the square's edges ${edges:-?} (none 0); showcap's closest square frame at $((${squareBest:-0} / 10)).$((${squareBest:-0} % 10)) s of 33-$((lastTenths / 10)).$((lastTenths % 10)) s, RMSE $squareDistance (32 s: ${squareBefore:-?}) (status $status)"

# No sound device (Wine's audio drivers left out): the show runs silently and ends on time, the
# end 2.8 s after the first picture of --at 112.
# The end can come no sooner than 2.8 s after the start (the clock starts at the first frame,
# after the start), and within 6 s of the first picture the test saw.
launched=$EPOCHREALTIME
WINEDLLOVERRIDES="$wineOverrides;winepulse.drv,winealsa.drv=" startShow silent --window=320x180 --at 112
window=$(showWindow)
[ -n "$window" ] && firstPicture "$window" "$tmp/silent.png"
shown=$EPOCHREALTIME
showStatus 60
ended=$EPOCHREALTIME
took=$(awk "BEGIN{printf \"%.1f\", $ended - $shown}")
sinceStart=$(awk "BEGIN{printf \"%.1f\", $ended - $launched}")
[ "$status" = 0 ] && [ -n "$window" ] && awk "BEGIN{exit !($sinceStart >= 2.8 && $took <= 6)}"
checked $? "without a sound device --at 112 ends by itself with 0, $took s after its first picture, $sinceStart s after its start (status $status)"

stepSummary

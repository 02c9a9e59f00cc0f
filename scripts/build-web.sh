#!/usr/bin/env bash
# Builds the show for the browser with Emscripten into build-web/ (or $SHOW_WEB_BUILD_DIR) and
# writes dist/web/ (index.html, the program, its packed data: the five files the Linux build's
# makedata writes, the same bytes, in a gzip-compressed archive) and dist/iroiro-web.zip. The same
# scene, element, texture and app code as the desktop show, with the page's entry (web/) on the
# page's platform layer and the GL compatibility layer (platform/web/). Installs what it needs
# when missing (scripts/setup.sh web). Any static file server serves dist/web/:
# python3 -m http.server --bind 127.0.0.1 -d dist/web
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${SHOW_WEB_BUILD_DIR:-$root/build-web}"
linuxBuild="${SHOW_BUILD_DIR:-$root/build}"
dist="$root/dist/web"

bash "$root/scripts/setup.sh" web
# Debian's Emscripten finds its node modules there.
export NODE_PATH=/usr/share/nodejs

# The data files and the icons, made by the Linux build's makedata: only it and what it needs
# are built for them (not the show or showcap), as build.sh configures a first build.
if [ ! -f "$linuxBuild/iroiro/k13.mp3" ] || [ ! -f "$linuxBuild/icons/iroiro-256.png" ]; then
  echo "build-web: making the data files and the icons with the Linux build's makedata"
  tests=()
  [ -f "$linuxBuild/CMakeCache.txt" ] || tests=(-DSHOW_TESTS=OFF)
  cmake -S "$root" -B "$linuxBuild" -DCMAKE_BUILD_TYPE=Release "${tests[@]}" >/dev/null
  cmake --build "$linuxBuild" -j"$(nproc)" --target iroiro_data iroiro_icons
fi

mkdir -p "$build/objects" "$build/generated" "$dist"
# The status line's glyphs, from the X font GLUT's 9 x 15 bitmap font is.
font=/usr/share/fonts/X11/misc/9x15-ISO8859-1.pcf.gz
glyphs="$build/generated/bitmap_font_9x15.inc"
if [ ! -f "$glyphs" ] || [ "$root/platform/web/tools/bitmap_font.py" -nt "$glyphs" ]; then
  python3 "$root/platform/web/tools/bitmap_font.py" "$font" "$glyphs.new"
  mv "$glyphs.new" "$glyphs"
fi
# The page has no zlib: its PNG encoder (which it never uses: a page saves no pictures) stores.
flags=(-std=c++20 -O2 -Wall -DSHOW_NO_ZLIB -I"$root" -I"$root/platform/web/gl/include" -I"$build/generated")
sources=()
for f in "$root"/app/*.cpp "$root"/scenes/*.cpp "$root"/elements/*.cpp "$root"/textures/*.cpp \
         "$root"/platform/*.cpp "$root"/platform/linux/{paths,whole_files}.cpp "$root"/platform/web/*.cpp "$root"/platform/web/gl/*.cpp "$root"/web/*.cpp; do
  case "$(basename "$f")" in
    main.cpp|window.cpp) continue ;; # the desktop's entry and GLUT window: the page has its own
  esac
  sources+=("$f")
done

# Each source compiled once into its object, again only when it or a header changed; as many at
# once as the machine has cores (SHOW_WEB_JOBS to choose). An object is put in place only whole.
newestHeader=$(find "$root/app" "$root/scenes" "$root/elements" "$root/textures" "$root/platform" \
                 -name '*.h' -printf '%T@\n' | sort -n | tail -1)
jobs="${SHOW_WEB_JOBS:-$(nproc)}"
compile() {
  echo "build-web: $1"
  em++ "${flags[@]}" -c "$2" -o "$3.part" && mv "$3.part" "$3"
}
objects=()
running=0
failed=0
for f in "${sources[@]}"; do
  rel=${f#"$root"/}
  object="$build/objects/${rel//\//_}.o"
  objects+=("$object")
  if [ ! -f "$object" ] || [ "$f" -nt "$object" ] ||
     awk -v h="$newestHeader" -v o="$(stat -c %Y "$object")" 'BEGIN { exit !(h > o) }'; then
    compile "$rel" "$f" "$object" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
      wait -n || failed=1
      running=$((running - 1))
    fi
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
if [ "$failed" -ne 0 ]; then
  echo "build-web: a source did not compile (above)" >&2
  exit 1
fi

# The data files travel as one gzip-compressed tar archive, which the page's loader unpacks with
# the browser's DecompressionStream into /iroiro (deflate does the pictures far better than LZ4).
em++ -O2 "${objects[@]}" -o "$build/iroiro.js" \
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web \
  -sEXPORTED_FUNCTIONS=_main,_startShow,_showTime,_pageCount -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1 \
  --pre-js "$root/platform/web/data_files.js"
packed="$build/iroiro-data.tar.gz"
if [ ! -f "$packed" ] || [ -n "$(find "$linuxBuild/iroiro" "$root/platform/web/tools/pack_data.py" \
       -newer "$packed" -print -quit)" ]; then
  python3 "$root/platform/web/tools/pack_data.py" "$linuxBuild/iroiro" "$packed"
fi

rm -rf "$dist"
mkdir -p "$dist"
# The page's own files: the page, its loader, its manifest and service worker, the icons.
webFiles=(index.html loader.js manifest.webmanifest service_worker.js)
for f in "${webFiles[@]}"; do cp "$root/web/$f" "$dist/"; done
cp "$linuxBuild/icons/iroiro-48.png" "$linuxBuild/icons/iroiro-256.png" "$dist/"
cp "$build/iroiro.js" "$build/iroiro.wasm" "$dist/"
cp "$packed" "$dist/iroiro.data"
# The service worker's version: this build's files, so that a new build's worker keeps its own
# copies apart from an old one's.
version=$(cd "$dist" && find . -type f ! -name service_worker.js -print0 | sort -z | xargs -0 sha256sum | sha256sum | cut -c1-16)
sed -i "s/@BUILD_VERSION@/$version/" "$dist/service_worker.js"
rm -f "$root/dist/iroiro-web.zip"
(cd "$root/dist" && zip -qr iroiro-web.zip web)
echo "build-web: $dist ($(du -sb "$dist" | cut -f1) bytes), $root/dist/iroiro-web.zip ($(stat -c %s "$root/dist/iroiro-web.zip") bytes)"
echo "build-web: to open the page: python3 -m http.server --bind 127.0.0.1 -d $(realpath --relative-to="$PWD" "$dist") and then http://127.0.0.1:8000/"

#!/usr/bin/env bash
# Builds the show for the browser with Emscripten into build-web/ (or $SHOW_WEB_BUILD_DIR) through
# the web preset (CMakePresets.json; the page's part of the build is cmake/web_page.cmake) and
# writes dist/web/ (index.html, the program, its packed data: the five files the Linux build's
# makedata writes, the same bytes, in a gzip-compressed archive) and dist/iroiro-web.zip. The same
# scene, element, texture and app code as the desktop show, with the page's entry (web/) on the
# page's platform layer and the GL compatibility layer (platform/web/). The data files come from
# build/ (or $SHOW_BUILD_DIR), configured and built for them when needed. Installs what it needs
# when missing (scripts/setup.sh web). Any static file server serves dist/web/: python3 -m http.server -d dist/web
set -euo pipefail
source "$(dirname "$0")/lib.sh"
build="${SHOW_WEB_BUILD_DIR:-$root/build-web}"
linuxBuild="${SHOW_BUILD_DIR:-$root/build}"
dist="$root/dist/web"

bash "$root/scripts/setup.sh" web
# Debian's Emscripten finds its node modules there.
export NODE_PATH=/usr/share/nodejs

configurePreset web -B "$build" -DSHOW_HOST_BUILD="$linuxBuild"
buildPreset web "$build"
echo "build-web: $dist ($(du -sb "$dist" | cut -f1) bytes), $root/dist/iroiro-web.zip ($(stat -c %s "$root/dist/iroiro-web.zip") bytes)"

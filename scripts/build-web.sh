#!/usr/bin/env bash
# Builds the show for the browser with Emscripten into build-web/ (or $SHOW_WEB_BUILD_DIR) through
# the web preset (CMakePresets.json; the page's part of the build is cmake/web_page.cmake) and
# writes dist/web/ (index.html, its loader, manifest and service worker, the icons, the program, its
# packed data: the five files the Linux build's makedata writes, the same bytes, in a
# gzip-compressed archive) and dist/iroiro-web.zip. The same scene, element, texture and app code as
# the desktop show, with the page's entry (web/) on the page's platform layer and the GL
# compatibility layer (platform/web/). The data files and the icons come from build/ (or
# $SHOW_BUILD_DIR), configured and built for them alone when needed. Installs what it needs when
# missing (scripts/setup.sh web). Any static file server serves dist/web/:
# python3 -m http.server --bind 127.0.0.1 -d dist/web
set -euo pipefail
source "$(dirname "$0")/lib.sh"
build="${SHOW_WEB_BUILD_DIR:-$root/build-web}"
linuxBuild="${SHOW_BUILD_DIR:-$root/build}"

bash "$root/scripts/setup.sh" web
# Debian's Emscripten finds its node modules there.
export NODE_PATH=/usr/share/nodejs

configurePreset web -B "$build" -DSHOW_HOST_BUILD="$linuxBuild"
# It gives dist/web/'s size and the zip's when they were written anew; its last line says how to
# open the page.
buildPreset web "$build"

#!/usr/bin/env bash
# Shows the forms layer's demo form under Xvfb with Wine's x11 graphics driver and writes a
# PNG of the screen (ImageMagick's import). It uses a Wine prefix of its own beside the test
# prefix, which keeps its null graphics driver.
#   tools/forms_screenshot.sh [OUT.png]       (after ./rgw build; default build/screenshots/)
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${RGW_BUILD_DIR:-$ROOT/build}
case "$BUILD" in /*) ;; *) BUILD=$ROOT/$BUILD ;; esac
out=${1:-$BUILD/screenshots/forms_demo.png}
exe=$BUILD/bin/forms_demo.exe
title="RGW Forms Demo"
[ -f "$exe" ] || { echo "forms_screenshot: $exe is missing; run ./rgw build first" >&2; exit 1; }
for tool in Xvfb import xwininfo wine; do
  command -v "$tool" >/dev/null || { echo "forms_screenshot: $tool is missing; run ./rgw setup" >&2; exit 1; }
done
mkdir -p "$(dirname "$out")"

export WINEPREFIX=$BUILD/wineprefix-x11 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win32

# A display number nobody uses.
n=$(( 90 + $$ % 500 ))
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
cleanup() {
  wineserver -k 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY=":$n"
for _ in $(seq 100); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done

if [ ! -f "$WINEPREFIX/.rgw-ready" ]; then
  wineboot -i >/dev/null 2>&1 || true
  wineserver -w
  # No window manager runs on the Xvfb screen: Wine draws the captions and borders itself.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1
  wineserver -w
  touch "$WINEPREFIX/.rgw-ready"
fi

wine "$exe" >/dev/null 2>&1 &
for _ in $(seq 300); do
  xwininfo -root -tree 2>/dev/null | grep -q "\"$title\"" && break
  sleep 0.1
done
xwininfo -root -tree 2>/dev/null | grep -q "\"$title\"" || { echo "forms_screenshot: the demo form did not show" >&2; exit 1; }
sleep 1  # let it paint
import -window root "$out"
echo "$out"

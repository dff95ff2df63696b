#!/usr/bin/env bash
# Shows the forms layer's demo form under Xvfb with Wine's x11 graphics driver and writes a
# PNG of the screen (ImageMagick's import), on the virtual display of tools/x11_display.sh.
#   tools/forms_screenshot.sh [OUT.png]       (after ./rgw build; default build/screenshots/)
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${RGW_BUILD_DIR:-$ROOT/build}
case "$BUILD" in /*) ;; *) BUILD=$ROOT/$BUILD ;; esac
out=${1:-$BUILD/screenshots/forms_demo.png}
exe=$BUILD/bin/forms_demo.exe
title="RGW Forms Demo"
[ -f "$exe" ] || { echo "forms_screenshot: $exe is missing; run ./rgw build first" >&2; exit 1; }
mkdir -p "$(dirname "$out")"

# shellcheck source=tools/x11_display.sh
. "$ROOT/tools/x11_display.sh"
trap x11_display_stop EXIT
x11_display_start "$BUILD" 800x600x24

wine "$exe" >/dev/null 2>&1 &
for _ in $(seq 300); do
  xwininfo -root -tree 2>/dev/null | grep -q "\"$title\"" && break
  sleep 0.1
done
xwininfo -root -tree 2>/dev/null | grep -q "\"$title\"" || { echo "forms_screenshot: the demo form did not show" >&2; exit 1; }
sleep 1  # let it paint
import -window root "$out"
echo "$out"

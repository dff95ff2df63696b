# A virtual X display for pictures of our windows (sourced by tools/forms_screenshot.sh and the
# rgw script): Xvfb on a display number nobody uses, and a Wine prefix of its own beside the
# test prefix (which keeps its null graphics driver) with Wine's x11 driver drawing the
# captions and borders itself, as no window manager runs there.
#   x11_display_start BUILD [WxHxD]   exports DISPLAY and WINEPREFIX; x11_display_stop ends both.

x11_display_start() {
  local build=$1 size=${2:-1280x1024x24}
  for tool in Xvfb import xwininfo wine; do
    command -v "$tool" >/dev/null || { echo "x11 display: $tool is missing; run ./rgw setup" >&2; return 1; }
  done
  export WINEPREFIX=$build/wineprefix-x11 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win32
  local n=$(( 90 + $$ % 500 ))
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 "$size" -nolisten tcp >/dev/null 2>&1 &
  X11_DISPLAY_PID=$!
  export DISPLAY=":$n"
  for _ in $(seq 100); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done
  if [ ! -f "$WINEPREFIX/.rgw-ready" ]; then
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1
    wineserver -w
    touch "$WINEPREFIX/.rgw-ready"
  fi
}

x11_display_stop() {
  wineserver -k 2>/dev/null || true
  if [ -n "${X11_DISPLAY_PID:-}" ]; then
    kill "$X11_DISPLAY_PID" 2>/dev/null || true
    wait "$X11_DISPLAY_PID" 2>/dev/null || true
  fi
}

#!/bin/bash
# Takes a screenshot of the real program in a private X server and writes it to the given PNG
# (docs/screenshot.png by default). Needs xvfb, xdotool, x11-utils and imagemagick.
set -euo pipefail
program=${PROGRAM:-build/app/quorvane}
out=${1:-docs/screenshot.png}
display=:$((90 + RANDOM % 100))

Xvfb "$display" -screen 0 "${SCREEN:-1024x768x24}" -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
app=
trap 'kill $app $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 100); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done

DISPLAY=$display QT_QPA_PLATFORM=xcb "$program" &
app=$!
window=
for _ in $(seq 100); do
    window=$(DISPLAY=$display xdotool search --onlyvisible --name '^Quorvane$' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "the window did not appear" >&2; exit 1; }
sleep 1
# Without a window manager the window has no frame: the grab is its client area.
DISPLAY=$display import -window "$window" "$out"
echo "wrote $out"

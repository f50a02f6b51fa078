#!/bin/bash
# Takes screenshots of the real program in a private X server: the window as it starts
# (docs/screenshot.png by default) and, when a second file is given (docs/screenshot-readout.png
# by default), the window with the pointer resting on the first stage's peak and the read-out
# beside it. Needs xvfb, xdotool, x11-utils and imagemagick.
set -euo pipefail
program=${PROGRAM:-build/app/quorvane}
out=${1:-docs/screenshot.png}
readout=${2:-docs/screenshot-readout.png}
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

# The read-out is a window of its own over the chart, so this picture is cut from the screen. The
# canvas starts at (32, 40) in the window at 96 dots per inch, and the first stage's peak, T = 2
# and s = 0.16, lies at (495, 116) on it.
eval "$(DISPLAY=$display xdotool getwindowgeometry --shell "$window")"
DISPLAY=$display xdotool mousemove $((X + 32 + 495)) $((Y + 40 + 116))
sleep 1
DISPLAY=$display import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$readout"
echo "wrote $readout"

#!/bin/bash
# Takes screenshots of the real program in a private X server: the window as it starts
# (docs/screenshot.png by default) and, when a second file is given (docs/screenshot-readout.png
# by default), the window with the pointer resting on the first stage's peak and the read-out
# beside it, and when a third is given (docs/screenshot-design.png by default), the worked example
# of a starter typed in, closed by 闭合启动图 and its starting path shown, with the pointer on the
# first switch. Needs xvfb, xdotool, x11-utils and imagemagick.
set -euo pipefail
program=${PROGRAM:-build/app/quorvane}
out=${1:-docs/screenshot.png}
readout=${2:-docs/screenshot-readout.png}
design=${3:-docs/screenshot-design.png}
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

# The worked example typed in as a person would: each field clicked (its centre, from the twips
# of its place), its text replaced, and left with Tab; λav first, so that the bounds fit around it.
type_into() {
    DISPLAY=$display xdotool mousemove $((X + $1)) $((Y + $2)) click 1
    DISPLAY=$display xdotool key ctrl+a BackSpace type "$3"
    DISPLAY=$display xdotool key Tab
    sleep 0.3
}
type_into 84 617 2.5    # λ
type_into 572 617 1.549 # λav
type_into 524 649 2     # λ1
type_into 100 649 1.2   # λ2
# The chart's menu from the right button, its items taken with the arrow keys: the fifth is
# 闭合启动图, the fourth 显示启动过程 (the separator is passed over).
choose_from_menu() {
    DISPLAY=$display xdotool mousemove $((X + 32 + 700)) $((Y + 40 + 480)) click 3
    sleep 0.5
    for _ in $(seq "$1"); do DISPLAY=$display xdotool key Down; done
    DISPLAY=$display xdotool key Return
    sleep 0.5
}
choose_from_menu 5
choose_from_menu 4
# The first switch of the closed diagram lands at T = 2, s = 0.549: (495, 291) on the canvas.
DISPLAY=$display xdotool mousemove $((X + 32 + 495)) $((Y + 40 + 291))
sleep 1
DISPLAY=$display import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$design"
echo "wrote $design"

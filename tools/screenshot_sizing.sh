#!/bin/bash
# Takes the screenshot of 启动器设计 (docs/screenshot-sizing.png by default) on a private X server
# of 1024 x 600 with a window manager: λ 2.5 typed into the window, the dialog opened from the
# chart's menu with the keyboard, λ2 1.2 and J 1.5 typed into it and 计算 pressed with Return, so
# that it shows the worked example. Needs xvfb, openbox, xdotool, x11-utils and imagemagick.
set -euo pipefail
program=${PROGRAM:-build/app/quorvane}
out=${1:-docs/screenshot-sizing.png}
display=:$((90 + RANDOM % 100))

Xvfb "$display" -screen 0 "${SCREEN:-1024x600x24}" -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
wm=
app=
trap 'kill $app $wm $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 100); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
DISPLAY=$display openbox --sm-disable >/dev/null 2>&1 &
wm=$!
for _ in $(seq 100); do
    DISPLAY=$display xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done

DISPLAY=$display QT_QPA_PLATFORM=xcb "$program" &
app=$!
find_window() {
    for _ in $(seq 100); do
        found=$(DISPLAY=$display xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
        [ -n "$found" ] && { echo "$found"; return; }
        sleep 0.1
    done
    echo "the window '$1' did not appear" >&2
    exit 1
}
find_window '^Quorvane$' >/dev/null
sleep 1
# The window opens with the focus on λ.
DISPLAY=$display xdotool key ctrl+a BackSpace type 2.5
DISPLAY=$display xdotool key Tab
sleep 0.3
# F10 opens the chart's menu on its first item; 启动器设计… is five down, past the separator.
DISPLAY=$display xdotool key F10
sleep 0.5
for _ in 1 2 3 4 5; do DISPLAY=$display xdotool key Down; done
DISPLAY=$display xdotool key Return
dialog=$(find_window '^启动器设计$')
sleep 0.5
# The dialog opens with the focus on λ1; λ2 is the next field, J the fifth after it.
type_next() {
    for _ in $(seq "$1"); do DISPLAY=$display xdotool key Tab; done
    DISPLAY=$display xdotool key ctrl+a BackSpace type "$2"
}
type_next 1 1.2
type_next 4 1.5
DISPLAY=$display xdotool key Return
sleep 1
DISPLAY=$display import -window "$dialog" -frame "$out" 2>/dev/null ||
    DISPLAY=$display import -window "$dialog" "$out"
echo "wrote $out"

#!/bin/bash
# Runs one test program on the X11 platform, on a private X server of its own, as people's desktops
# run the program: optionally with a window manager, through which activation and the focus's
# return after a dialog then go. The server and the window manager are started for this run and
# stopped after it, so tests run side by side without meeting.
#
#   on_xvfb.sh [--wm COMMAND] [--screen WIDTHxHEIGHTxDEPTH] PROGRAM [ARGUMENTS...]
set -u

wm=""
screen="1280x1024x24"
while [ $# -gt 0 ]; do
    case $1 in
    --wm) wm=$2; shift 2 ;;
    --screen) screen=$2; shift 2 ;;
    *) break ;;
    esac
done
[ $# -gt 0 ] || { echo "usage: $0 [--wm COMMAND] [--screen WxHxD] PROGRAM [ARGS...]" >&2; exit 2; }

run=$(mktemp -d)
server=""
manager=""
stop() {
    [ -n "$manager" ] && kill "$manager" 2>/dev/null && wait "$manager" 2>/dev/null
    [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
    rm -rf "$run"
}
trap stop EXIT

# The server picks a free display number and writes it to descriptor 3 once it accepts clients.
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$run/display" \
    >"$run/xvfb.log" 2>&1 &
server=$!
for _ in $(seq 100); do
    [ -s "$run/display" ] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
done
if [ ! -s "$run/display" ]; then
    echo "Xvfb did not start:" >&2
    cat "$run/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$(head -n 1 "$run/display")"

if [ -n "$wm" ]; then
    $wm >"$run/wm.log" 2>&1 &
    manager=$!
    # A window manager announces itself on the root window once it manages windows.
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        kill -0 "$manager" 2>/dev/null || break
        sleep 0.1
    done
    if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
        echo "the window manager '$wm' did not start:" >&2
        cat "$run/wm.log" >&2
        exit 1
    fi
fi

QT_QPA_PLATFORM=xcb "$@"

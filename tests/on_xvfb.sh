#!/bin/bash
# Runs one test program on the X11 platform, on a private X server of its own, as people's desktops
# run the program: optionally with a window manager, through which activation and the focus's
# return after a dialog then go. The server and the window manager are started for this run and
# stopped after it, so tests run side by side without meeting. With --a11y-bus the program also
# finds a session bus and an accessibility bus of its own, switched on as on a desktop where a
# screen reader runs: Qt's bridge to it is then on, and the program tells of every change.
#
#   on_xvfb.sh [--wm COMMAND] [--screen WIDTHxHEIGHTxDEPTH] [--a11y-bus] PROGRAM [ARGUMENTS...]
set -u

wm=""
screen="1280x1024x24"
a11y=""
while [ $# -gt 0 ]; do
    case $1 in
    --wm) wm=$2; shift 2 ;;
    --screen) screen=$2; shift 2 ;;
    --a11y-bus) a11y=1; shift ;;
    *) break ;;
    esac
done
[ $# -gt 0 ] || { echo "usage: $0 [--wm COMMAND] [--screen WxHxD] [--a11y-bus] PROGRAM [ARGS...]" >&2; exit 2; }

run=$(mktemp -d)
server=""
manager=""
bus=""
launcher=""
stop() {
    [ -n "$launcher" ] && kill "$launcher" 2>/dev/null && wait "$launcher" 2>/dev/null
    [ -n "$bus" ] && kill "$bus" 2>/dev/null && wait "$bus" 2>/dev/null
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

if [ -n "$a11y" ]; then
    # A session bus of the run's own, the accessibility bus's launcher on it, and accessibility
    # switched on there, as a desktop does when a screen reader starts.
    dbus-daemon --session --nofork --nopidfile --address="unix:path=$run/session-bus" \
        --print-address=4 4>"$run/session-address" >"$run/session-bus.log" 2>&1 &
    bus=$!
    for _ in $(seq 100); do
        [ -s "$run/session-address" ] && break
        kill -0 "$bus" 2>/dev/null || break
        sleep 0.1
    done
    if [ ! -s "$run/session-address" ]; then
        echo "the session bus did not start:" >&2
        cat "$run/session-bus.log" >&2
        exit 1
    fi
    export DBUS_SESSION_BUS_ADDRESS="$(head -n 1 "$run/session-address")"
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$run/a11y.log" 2>&1 &
    launcher=$!
    for _ in $(seq 100); do
        dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
            org.a11y.Bus.GetAddress >/dev/null 2>&1 && break
        kill -0 "$launcher" 2>/dev/null || break
        sleep 0.1
    done
    if ! dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
        org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled \
        variant:boolean:true >/dev/null 2>"$run/a11y-enable.log"; then
        echo "the accessibility bus did not start:" >&2
        cat "$run/a11y.log" "$run/a11y-enable.log" >&2
        exit 1
    fi
fi

QT_QPA_PLATFORM=xcb "$@"

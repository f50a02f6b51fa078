#!/bin/bash
# Starts the real program where no display can be had: with none set, and with one that no X
# server serves. Each start must end at once with status 1 and one line on standard error that
# says so in Chinese and in English, never with Qt's abort.
set -uo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# A display number no X server on this machine answers to.
absent=99
while [ -e "/tmp/.X11-unix/X$absent" ] || [ -e "/tmp/.X$absent-lock" ]; do
    absent=$((absent + 1))
done

check() {
    local what=$1
    shift
    env "$@" timeout 20 "$program" >"$work/out" 2>"$work/err"
    local status=$?
    echo "$what: exit $status, stderr: $(cat "$work/err")"
    [ "$status" = 1 ] || fail "$what: exit status $status, not 1"
    [ "$(wc -l <"$work/err")" = 1 ] || fail "$what: not one line on standard error"
    grep -qP '\p{Han}' "$work/err" || fail "$what: the line is not in Chinese"
    grep -qi 'display' "$work/err" || fail "$what: the line does not name the display in English"
    [ ! -s "$work/out" ] || fail "$what: wrote to standard output"
}

check "xcb, no display set" QT_QPA_PLATFORM=xcb DISPLAY=
check "default platform, no display set" -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u DISPLAY
check "default platform, display :$absent served by nobody" -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY \
    DISPLAY=":$absent"
grep -q ":$absent" "$work/err" || fail "the line does not name the display :$absent"
# A platform that does not exist, with or without a display: Qt's reason is kept, not taken for a
# display that cannot be reached.
for display in "" ":$absent"; do
    check "platform bogus, display '$display'" QT_QPA_PLATFORM=bogus DISPLAY="$display"
    grep -qF 'Could not find the Qt platform plugin "bogus"' "$work/err" ||
        fail "platform bogus: Qt's reason is lost"
    ! grep -q 'cannot connect' "$work/err" || fail "platform bogus: blamed on the display"
done
echo "PASS: no display, a clear error and exit status 1"

#!/bin/bash
# Starts the real program where no display can be had: with none set, and with one that no X
# server serves, or one whose name holds control characters. Each start must end at once with
# status 1 and one line of plain text on standard error that says so in Chinese and in English,
# never with Qt's abort.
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
# Control characters in the display's name, or in the platform's (which Qt writes in lower case),
# reach the terminal as text, escaped, and the line stays one line: only its own newline ends it,
# and nothing in it is a control character (C0, DEL, or the second set U+0080 to U+009F, which
# some terminals obey too).
plain_text() {
    local what=$1
    ! LC_ALL=C grep -qP '[\x00-\x1f\x7f]|\xc2[\x80-\x9f]' <(head -c -1 "$work/err") ||
        fail "$what: a control character on standard error"
}
hostile=":$absent"$'\n\e[31m\e]0;x\a\xc2\x9b\\'
check "display with a newline and escapes" -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY DISPLAY="$hostile"
plain_text "display with a newline and escapes"
grep -qF ":$absent"'\n\x1b[31m\x1b]0;x\x07\u009b\\,' "$work/err" ||
    fail "the display's name is not shown escaped"
check "platform with a newline and escapes" QT_QPA_PLATFORM=$'bo\e[2jgus\r' DISPLAY=
plain_text "platform with a newline and escapes"
grep -qF 'bo\x1b[2jgus' "$work/err" || fail "the platform's name is not shown escaped"
# A platform that does not exist, with or without a display: Qt's reason is kept, not taken for a
# display that cannot be reached.
for display in "" ":$absent"; do
    check "platform bogus, display '$display'" QT_QPA_PLATFORM=bogus DISPLAY="$display"
    grep -qF 'Could not find the Qt platform plugin "bogus"' "$work/err" ||
        fail "platform bogus: Qt's reason is lost"
    ! grep -q 'cannot connect' "$work/err" || fail "platform bogus: blamed on the display"
done
echo "PASS: no display, a clear error and exit status 1"

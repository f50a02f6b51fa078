#!/bin/bash
# The real program's memory with the largest chart, driven by keys and the mouse in a private X
# server: N and q typed and left in turn for SECONDS_OF_EDITS seconds (120 unless told; ending at
# N = 32767, q = 1.0001), 「打印」 pressed five times, the table copied from the chart's menu; then
# its peak and current resident memory (VmHWM, VmRSS). RATIO=2 runs it at device pixel ratio 2,
# as on a sharp screen (QT_SCALE_FACTOR, on a screen twice the size). With LIMIT_MB set, the
# program runs under `ulimit -v` its address space at start plus that many megabytes, and must
# still be running at the end.
# Needs xvfb, xdotool and x11-utils.
set -euo pipefail
program=${PROGRAM:-build/app/quorvane}
ratio=${RATIO:-1}
seconds_of_edits=${SECONDS_OF_EDITS:-120}
display=:$((90 + RANDOM % 100))
export QT_SCALE_FACTOR=$ratio

Xvfb "$display" -screen 0 $((1024 * ratio))x$((768 * ratio))x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
app=
trap 'kill $app $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 100); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done

# No print server: each press records the page and its job finds no printer.
export CUPS_SERVER=/nonexistent/quorvane-memory-run.sock
start() {
    DISPLAY=$display QT_QPA_PLATFORM=xcb "$program" &
    app=$!
}
if [ -n "${LIMIT_MB:-}" ]; then
    # The size at start comes from a first run, stopped once its window is up.
    start
    for _ in $(seq 100); do
        DISPLAY=$display xdotool search --onlyvisible --name '^Quorvane$' >/dev/null 2>&1 && break
        sleep 0.1
    done
    sleep 1
    size_kb=$(awk '/^VmSize/ {print $2}' /proc/$app/status)
    kill $app; wait $app 2>/dev/null || true
    limit_kb=$((size_kb + LIMIT_MB * 1024))
    echo "address space at start: $size_kb kB; ulimit -v $limit_kb"
    DISPLAY=$display QT_QPA_PLATFORM=xcb bash -c "ulimit -v $limit_kb; exec $program" &
    app=$!
else
    start
fi
window=
for _ in $(seq 100); do
    window=$(DISPLAY=$display xdotool search --onlyvisible --name '^Quorvane$' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "the window did not appear" >&2; exit 1; }
sleep 1
echo "resident at start: $(awk '/^VmRSS/ {print $2}' /proc/$app/status) kB"
x() { DISPLAY=$display xdotool "$@"; }
x windowfocus --sync "$window"
replace() { x key --delay 20 ctrl+a; x type --delay 20 "$1"; x key Tab; sleep 0.3; }

# The focus starts in λ; N and q come after it.
x key Tab Tab
sleep 0.3
counts=(32767 30000 32767 20000 32767 30000 32767 20000 32767 32767)
ratios=(1.0001 1.0002 1.00005 0.999 1.0001 1.0002 1.00005 0.999 1.0001 1.0001)
edits_end=$((SECONDS + seconds_of_edits))
i=0
while [ $SECONDS -lt $edits_end ] || [ $((i % 10)) -ne 0 ]; do
    replace "${counts[$((i % 10))]}"
    replace "${ratios[$((i % 10))]}"
    x key shift+Tab shift+Tab
    sleep 0.3
    i=$((i + 1))
done
echo "edits: $i rounds of N and q in $seconds_of_edits s or more"
# From N: q, 绘制, 线性部分, 打印.
x key Tab Tab Tab Tab
for _ in 1 2 3 4 5; do x key space; sleep 0.5; done
# The chart's menu at the middle of the chart: 复制图表, 复制窗口图像, 复制数据.
eval "$(x getwindowgeometry --shell "$window")"
x mousemove $((X + (32 + 424) * ratio)) $((Y + (40 + 268) * ratio))
x click 3
sleep 0.5
x key Down Down Down Return
sleep 1
if ! kill -0 $app 2>/dev/null; then
    echo "FAIL: the program has ended"
    exit 1
fi
[ -n "${SHOT:-}" ] && DISPLAY=$display import -window "$window" "$SHOT"
grep -E '^(VmHWM|VmRSS|VmSize)' /proc/$app/status

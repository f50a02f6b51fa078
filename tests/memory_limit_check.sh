#!/bin/bash
# Runs the largest chart's edits, prints and table copy (tst_memory) twice: once to learn the
# address space the program has at start, then under `ulimit -v` that much plus MARGIN_MB, where
# the steps must end normally, whatever could not get its memory skipped.
#   tests/memory_limit_check.sh build/tests/tst_memory [MARGIN_MB, default 150]
set -u
test_program=$1
margin_mb=${2:-150}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
case_name=largeChartStaysWithinItsMemory

first=$("$test_program" "$case_name" 2>&1)
echo "$first" | grep -E "address space at start|resident|lines kept"
start_kb=$(echo "$first" | sed -n 's/.*address space at start: \([0-9]*\) kB.*/\1/p')
if [ -z "$start_kb" ]; then
    echo "FAIL: the first run did not say its address space"
    exit 1
fi
limit_kb=$((start_kb + margin_mb * 1024))
echo "limit: ulimit -v $limit_kb (${margin_mb} MB above the start)"
second=$(ulimit -v "$limit_kb"; "$test_program" "$case_name" 2>&1)
status=$?
echo "$second" | grep -E "address space at start|resident|lines kept|Totals|FAIL"
if [ "$status" -ne 0 ]; then
    echo "FAIL: under the limit the run ended with status $status"
    exit 1
fi
echo "PASS: the run ended normally under the limit"

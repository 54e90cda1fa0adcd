#!/usr/bin/env bash
# `martingale.exe | head -n 10` under wine: ten lines in CR LF form, then the program
# ends with its reader-gone status instead of running on for ever.
set -uo pipefail
program=$1
lines=$(timeout 30 wine "$program" | head -n 10)
status=("${PIPESTATUS[@]}")
if [ "${status[0]}" -eq 124 ]; then
    echo "martingale.exe still running 30 s after its reader went" >&2
    exit 1
fi
if [ "${status[0]}" -ne 141 ]; then
    echo "martingale.exe ended with status ${status[0]}, not 141" >&2
    exit 1
fi
first=$(printf '%s\n' "$lines" | head -n 1)
if [ "$first" != $'Serie numero:10000 Vittorie:9989 Sconfitte:12 Capitale=-2287\r' ]; then
    echo "first line: $(printf '%s' "$first" | od -c | head -n 5)" >&2
    exit 1
fi
count=$(printf '%s\n' "$lines" | grep -c $'^Serie numero:[0-9]*0000 .*\r$')
if [ "$count" -ne 10 ]; then
    echo "expected 10 lines ending in CR LF, got $count" >&2
    exit 1
fi

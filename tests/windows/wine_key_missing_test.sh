#!/usr/bin/env bash
# wine_key_missing_test.sh WINE_RUN KEZMOR_EXE: starts the real Windows program under Wine on Xvfb
# with no key file on its drive C:. A program started from the Start menu has no standard error
# stream to show: the box with the key file's line must appear (found by its caption), and after
# it is answered the program writes the line and ends with status 1.
set -u
wine_run=$1
program=$2
for tool in Xvfb xdotool wine; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
source "$(dirname "$0")/../../scripts/xvfb.sh"
work=$(mktemp -d)
xvfb_pid=""
pid=""
trap 'kill $pid $xvfb_pid 2>/dev/null; wait; rm -rf "$work"' EXIT
mkdir -p "$work/drive"
start_xvfb "$work" -screen 0 800x600x24 || exit 1

"$wine_run" --drive-c "$work/drive" "$program" >"$work/out.log" 2>"$work/err.log" </dev/null &
pid=$!
box=""
for _ in $(seq 600); do
    box=$(xdotool search --onlyvisible --name "^Error$" 2>/dev/null | head -1)
    [ -n "$box" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if [ -z "$box" ]; then
    echo "FAILED: no box \"Error\" appeared; the program wrote:"
    cat "$work/out.log" "$work/err.log"
    exit 1
fi
# Nothing is written before the box is answered.
if grep -q "Can't open" "$work/err.log"; then
    echo "FAILED: the line was written before the box was answered"
    exit 1
fi
xdotool windowfocus "$box"
xdotool key --window "$box" Return
wait "$pid"
status=$?
pid=""
[ "$status" -eq 1 ] || { echo "FAILED: the program ended with $status, not 1"; cat "$work/err.log"; exit 1; }
grep -qxF "Can't open C:\\KEZMOR\\KEZMOR.DTA file" "$work/err.log" ||
    { echo "FAILED: the standard error stream holds no line of the key file"; cat "$work/err.log"; exit 1; }
echo "the box \"Error\" was shown, then the line written, and the program ended with 1"

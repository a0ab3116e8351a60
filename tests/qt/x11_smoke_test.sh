#!/usr/bin/env bash
# x11_smoke_test.sh KEZMOR: starts the program under Xvfb with a window manager-less X server,
# answers the disclaimer with Enter (Yes is its default), waits for the main window and ends the
# program with Esc. Passes when the program exits with status 0.
set -u
program=$1
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
source "$(dirname "$0")/../../scripts/xvfb.sh"
work=$(mktemp -d)
xvfb_pid=
pid=
trap 'kill $pid $xvfb_pid 2>/dev/null; wait; rm -rf "$work"' EXIT
mkdir -p "$work/drive/KEZMOR"
cp "$(dirname "$program")/../share/kezmor/drive_c/KEZMOR/KEZMOR.DTA" "$work/drive/KEZMOR/"
start_xvfb "$work" -screen 0 800x600x24 || exit 1

QT_QPA_PLATFORM=xcb KEZMOR_DRIVE_C="$work/drive" HOME="$work" XDG_DATA_HOME="$work/data" "$program" >"$work/out.log" 2>&1 &
pid=$!

wait_for() { wait_for_window "^$1" "$work/out.log"; }  # a window whose name starts with $1

box=$(wait_for "KEZMOR Disclaimer") || exit 1
# Enter again every two seconds until the box is gone, for the same reason as Esc below.
for round in $(seq 300); do
    xdotool search --onlyvisible --name "^KEZMOR Disclaimer" >/dev/null 2>&1 || break
    [ $((round % 20)) -eq 1 ] && xdotool windowfocus --sync "$box" key Return 2>/dev/null
    sleep 0.1
done
main=$(wait_for "Kezmor ") || exit 1
# Esc again every two seconds: a key that comes before the window takes input (a sanitizer build
# on a busy machine starts slowly) is lost, and a second Esc after the end finds no window.
for round in $(seq 300); do
    kill -0 "$pid" 2>/dev/null || break
    [ $((round % 20)) -eq 1 ] && xdotool windowfocus --sync "$main" key Escape 2>/dev/null
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    echo "the program did not end after Esc; it wrote:"
    cat "$work/out.log"
    exit 1
fi
wait "$pid"
status=$?
echo "exit status $status"
[ "$status" -eq 0 ] || { cat "$work/out.log"; exit 1; }

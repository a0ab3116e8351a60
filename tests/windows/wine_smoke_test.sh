#!/usr/bin/env bash
# wine_smoke_test.sh WINE_RUN KEZMOR_EXE KEY_FILE: starts the real Windows program under Wine on
# Xvfb with the key file on its drive C:, finds the disclaimer box by its caption, answers Yes
# with Enter (its default button) and finds the main dialog by its caption. It then encrypts a
# file as a user would, with the keyboard only: Tab to the password entries, Alt+S for Select
# File, the path typed into Windows' own open-file dialog, Enter on "Action" and on "Done." (whose
# box carries the program's name), and checks the encrypted file and the wipe. Esc, which Windows'
# dialog manager turns into Cancel, ends the program. Passes when it exits with 0.
set -u
wine_run=$1
program=$2
key_file=$3
for tool in Xvfb xdotool wine; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
source "$(dirname "$0")/../../scripts/xvfb.sh"
work=$(mktemp -d)
xvfb_pid=""
pid=""
trap 'kill $pid $xvfb_pid 2>/dev/null; wait; rm -rf "$work"' EXIT
mkdir -p "$work/drive/KEZMOR" "$work/drive/DOCS"
cp "$key_file" "$work/drive/KEZMOR/"
printf 'hello windows\n' >"$work/drive/DOCS/A.TXT"
start_xvfb "$work" -screen 0 800x600x24 || exit 1

"$wine_run" --drive-c "$work/drive" "$program" >"$work/out.log" 2>&1 </dev/null &
pid=$!

wait_for() { wait_for_window "$1" "$work/out.log" 60; }  # a window whose name matches $1

box=$(wait_for "^KEZMOR Disclaimer$") || exit 1
xdotool key --window "$box" Return
main=$(wait_for "^Kezmor +$") || exit 1
echo "the main dialog is window $main"

# The focus starts on Select File; the entries are the third and fourth tab stops.
xdotool key --window "$main" Tab Tab
xdotool type --window "$main" --delay 20 secret1
xdotool key --window "$main" Tab
xdotool type --window "$main" --delay 20 secret1
xdotool key --window "$main" alt+s
chooser=$(wait_for "^Select File$") || exit 1
xdotool windowfocus "$chooser"
xdotool type --delay 20 'C:\DOCS\A.TXT'
xdotool key Return
action=$(wait_for "^Action$") || exit 1
xdotool windowfocus "$action"
xdotool key Return
done_box=$(wait_for "^kezmor$") || exit 1
xdotool windowfocus "$done_box"
xdotool key Return
for _ in $(seq 100); do
    [ -e "$work/drive/DOCS/A.TXT" ] || break
    sleep 0.1
done
[ ! -e "$work/drive/DOCS/A.TXT" ] || { echo "the plain file was not wiped and removed"; exit 1; }
encrypted="$work/drive/DOCS/A.TX!"
[ "$(head -c 10 "$encrypted" | od -An -c | tr -s ' ')" = " ~ T A R V 032 t x t \0" ] ||
    { echo "A.TX! has no header of the format"; od -c "$encrypted" | head -3; exit 1; }
[ "$(stat -c %s "$encrypted")" -eq 34 ] || { echo "A.TX! is not 20 bytes longer than A.TXT"; exit 1; }
echo "A.TXT was encrypted into A.TX! and wiped"

xdotool key --window "$main" Escape
for _ in $(seq 200); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    echo "the program did not end after Esc"
    exit 1
fi
wait "$pid"
status=$?
pid=""
echo "exit status $status"
[ "$status" -eq 0 ] || { cat "$work/out.log"; exit 1; }

#!/usr/bin/env bash
# x11_handed_file_test.sh KEZMOR XDND_DROP: `kezmor docs/Letter.txt` under Xvfb with a window
# manager (openbox), started in another folder: after the disclaimer, the passwords and Alt+S,
# the open-file dialog shows the handed file, Enter takes it, and the run that follows is the
# file's: its encrypted copy is written beside it and the file itself is gone. Then another file,
# dropped on the main window as a file manager drops it, opens the dialog on itself at once, and
# Enter takes it too; and so does a file whose name is not UTF-8 (the bytes 0xFF 0xFE), dropped
# beside a file whose name reads as their replacement, which is left alone. The program ends
# with 0.
set -u
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
drop=$2
for tool in Xvfb xdotool xprop openbox; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
source "$(dirname "$0")/../../scripts/xvfb.sh"
work=$(mktemp -d)
xvfb_pid="" wm="" pid=""
trap 'kill $pid $wm $xvfb_pid 2>/dev/null; wait; rm -rf "$work"' EXIT
mkdir -p "$work/drive/KEZMOR" "$work/start/docs"
cp "$(dirname "$program")/../share/kezmor/drive_c/KEZMOR/KEZMOR.DTA" "$work/drive/KEZMOR/"
printf 'A letter handed to Kezmor.\n' >"$work/start/docs/Letter.txt"
printf 'A letter dropped on Kezmor.\n' >"$work/start/docs/Dropped.txt"
raw=$'\xff\xfe'
replaced=$'\xef\xbf\xbd\xef\xbf\xbd'
printf 'Bytes.\n' >"$work/start/docs/$raw.txt"
printf 'Not the bytes.\n' >"$work/start/docs/$replaced.txt"

start_xvfb "$work" -screen 0 800x600x24 || exit 1
HOME="$work" openbox >"$work/openbox.log" 2>&1 &
wm=$!
for _ in $(seq 100); do xprop -root _NET_SUPPORTED 2>/dev/null | grep -q _NET_ACTIVE_WINDOW && break; sleep 0.1; done
sleep 0.5

failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
wait_for() {  # a visible window whose name starts with $1, given a moment to be drawn
    local id
    id=$(wait_for_window "^$1" "$work/out.log") || return 1
    sleep 0.3
    echo "$id"
}

(cd "$work/start" && QT_QPA_PLATFORM=xcb KEZMOR_DRIVE_C="$work/drive" HOME="$work" \
    XDG_DATA_HOME="$work/data" exec "$program" docs/Letter.txt) >"$work/out.log" 2>&1 &
pid=$!

box=$(wait_for "KEZMOR Disclaimer") || exit 1
xdotool windowactivate --sync "$box" key Return
main=$(wait_for "Kezmor ") || exit 1
# The focus starts on Select File; the edits follow Exit.
xdotool windowactivate --sync "$main" key Tab Tab type secret1
xdotool key Tab type secret1
xdotool key alt+s
files=$(wait_for "Select File") || exit 1
# Nothing is typed into the dialog: Enter takes what the handed file filled in.
xdotool windowactivate --sync "$files" key Return
action=$(wait_for "Action") || exit 1
xdotool windowactivate --sync "$action" key Return
done_box=$(wait_for "kezmor$") || exit 1
xdotool windowactivate --sync "$done_box" key Return
for _ in $(seq 100); do [ -e "$work/start/docs/Letter.txt" ] || break; sleep 0.1; done
ls "$work/start/docs" | grep -qx "LETTER.TX!" || fail "no encrypted copy beside the handed file"
[ -e "$work/start/docs/Letter.txt" ] && fail "the handed file is still there"

# A drop presses Select File: the passwords are still typed in.
"$drop" "$main" "$work/start/docs/Dropped.txt" || fail "the main window refused the drop"
files=$(wait_for "Select File") || exit 1
xdotool windowactivate --sync "$files" key Return
action=$(wait_for "Action") || exit 1
xdotool windowactivate --sync "$action" key Return
done_box=$(wait_for "kezmor$") || exit 1
xdotool windowactivate --sync "$done_box" key Return
for _ in $(seq 100); do [ -e "$work/start/docs/Dropped.txt" ] || break; sleep 0.1; done
ls "$work/start/docs" | grep -qx "DROPPED.TX!" || fail "no encrypted copy beside the dropped file"
[ -e "$work/start/docs/Dropped.txt" ] && fail "the dropped file is still there"

"$drop" "$main" "$work/start/docs/$raw.txt" || fail "the main window refused the drop of bytes"
files=$(wait_for "Select File") || exit 1
xdotool windowactivate --sync "$files" key Return
action=$(wait_for "Action") || exit 1
xdotool windowactivate --sync "$action" key Return
done_box=$(wait_for "kezmor$") || exit 1
xdotool windowactivate --sync "$done_box" key Return
for _ in $(seq 100); do [ -e "$work/start/docs/$raw.txt" ] || break; sleep 0.1; done
[ -e "$work/start/docs/$raw.TX!" ] || fail "no encrypted copy beside the file of bytes"
[ -e "$work/start/docs/$raw.txt" ] && fail "the file of bytes is still there"
[ "$(cat "$work/start/docs/$replaced.txt")" = "Not the bytes." ] ||
    fail "the file whose name reads as the replacement was touched"
[ -e "$work/start/docs/$replaced.TX!" ] && fail "the file whose name reads as the replacement was encrypted"
xdotool windowactivate --sync "$main" key Escape
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then
    fail "the program did not end after Esc"
else
    wait "$pid"
    status=$?
    [ "$status" -eq 0 ] || { fail "exit status $status"; cat "$work/out.log"; }
fi
pid=""
[ "$failures" -eq 0 ] && echo "passed"
exit $((failures > 0))

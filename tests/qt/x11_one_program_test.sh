#!/usr/bin/env bash
# x11_one_program_test.sh KEZMOR: one Kezmor per user and desktop, under Xvfb with a window manager
# (openbox) and a session bus of the test's own (dbus-run-session). `kezmor docs/A.txt` waits in
# its main dialog; `kezmor ../docs/B.txt`, started from another folder, hands B over and ends
# with 0, mapping no window of its own: one main window is left, which tells of the two files in
# waiting, offers A at the first Select File and B after A's run. A start with no files ends with
# 0 as well. Where no session bus is named, each start stands alone: two disclaimers, two main
# windows, both ending with 0.
set -u
if [ -z "${KEZMOR_TEST_OWN_BUS:-}" ]; then
    command -v dbus-run-session >/dev/null || { echo "skipped: dbus-run-session is not installed"; exit 77; }
    exec dbus-run-session -- env KEZMOR_TEST_OWN_BUS=1 "$0" "$@"
fi
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
for tool in Xvfb xdotool xprop xev openbox; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
source "$(dirname "$0")/../../scripts/xvfb.sh"
work=$(mktemp -d)
xvfb_pid="" wm="" pid="" second="" spy=""
trap 'kill $pid $second $spy $wm $xvfb_pid 2>/dev/null; wait; rm -rf "$work"' EXIT
mkdir -p "$work/drive/KEZMOR" "$work/start/docs" "$work/start/other"
cp "$(dirname "$program")/../share/kezmor/drive_c/KEZMOR/KEZMOR.DTA" "$work/drive/KEZMOR/"
printf 'The first start.\n' >"$work/start/docs/A.txt"
printf 'The second start.\n' >"$work/start/docs/B.txt"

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
visible() { xdotool search --onlyvisible --name "^$1" 2>/dev/null | wc -l; }
# kezmor FOLDER ARGS...: the program started in FOLDER, in the background ($!).
kezmor() {
    local folder=$1
    shift
    (cd "$folder" && QT_QPA_PLATFORM=xcb KEZMOR_DRIVE_C="$work/drive" HOME="$work" \
        XDG_DATA_HOME="$work/data" exec "$program" "$@") >>"$work/out.log" 2>&1 &
}
# ends PID: waits for the process to end by itself; status is its exit status (or "running").
ends() {
    for _ in $(seq 300); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$1" 2>/dev/null; then
        status=running
    else
        wait "$1"
        status=$?
    fi
}
# The X resource ids of a client share their bits above the server's resource mask.
client_of() { printf '0x%x\n' $(($1 & ~0x1fffff)); }
run_file() {  # Select File in the main dialog, the offered name taken, the run confirmed
    xdotool windowactivate --sync "$main" key alt+s
    files=$(wait_for "Select File") || return 1
    xdotool windowactivate --sync "$files" key Return
    action=$(wait_for "Action") || return 1
    xdotool windowactivate --sync "$action" key Return
    done_box=$(wait_for "kezmor$") || return 1
    xdotool windowactivate --sync "$done_box" key Return
}

[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || { echo "FAILED: dbus-run-session named no bus"; exit 1; }
kezmor "$work/start" docs/A.txt
pid=$!
box=$(wait_for "KEZMOR Disclaimer") || exit 1
xdotool windowactivate --sync "$box" key Return
main=$(wait_for "Kezmor ") || exit 1
xdotool windowactivate --sync "$main" key Tab Tab type secret1
xdotool key Tab type secret1

# Every window that a client creates at the top, maps or hands to the window manager is told on the
# root window: those of the second start would be neither the first's nor the window manager's.
stdbuf -oL xev -root -event substructure >"$work/root.log" 2>&1 &
spy=$!
sleep 0.5
kezmor "$work/start/other" ../docs/B.txt
second=$!
ends "$second"
second=""
[ "$status" = 0 ] || fail "the second start ended with $status"
sleep 0.5
kill "$spy" 2>/dev/null
wait "$spy" 2>/dev/null
spy=""
first=$(client_of "$main")
wm_client=$(client_of "$(xprop -root _NET_SUPPORTING_WM_CHECK | sed 's/.*# //')")
grep -A1 -E '^(CreateNotify|ReparentNotify|MapNotify)' "$work/root.log" |
    sed -n 's/^ .*, window \(0x[0-9a-f]*\).*/\1/p' | sort -u >"$work/windows.txt"
while read -r window; do
    client=$(client_of "$window")
    [ "$client" = "$first" ] || [ "$client" = "$wm_client" ] ||
        ! grep -A1 -E '^(ReparentNotify|MapNotify)' "$work/root.log" | grep -q "window $window," ||
        fail "the second start mapped a window ($window)"
done <"$work/windows.txt"
[ -s "$work/root.log" ] || fail "nothing was seen on the root window"

# The open program tells of the two files and is the only main window; no disclaimer again.
waiting=$(wait_for "Files in Waiting") || exit 1
[ "$(visible "Kezmor ")" = 1 ] || fail "$(visible "Kezmor ") main windows are open"
[ "$(visible "KEZMOR Disclaimer")" = 0 ] || fail "the second start showed a disclaimer"
xdotool windowactivate --sync "$waiting" key Return
run_file || exit 1
for _ in $(seq 100); do [ -e "$work/start/docs/A.txt" ] || break; sleep 0.1; done
[ -e "$work/start/docs/A.TX!" ] || fail "A was not encrypted first"
run_file || exit 1
for _ in $(seq 100); do [ -e "$work/start/docs/B.txt" ] || break; sleep 0.1; done
[ -e "$work/start/docs/B.TX!" ] || fail "B, handed over, was not offered after A"

# A start with no files brings the open one to the front and ends.
kezmor "$work/start"
second=$!
ends "$second"
second=""
[ "$status" = 0 ] || fail "a start with no files ended with $status"
[ "$(visible "Kezmor ")" = 1 ] || fail "$(visible "Kezmor ") main windows after a start with no files"
xdotool windowactivate --sync "$main" key Escape
ends "$pid"
pid=""
[ "$status" = 0 ] || { fail "the open program ended with $status"; cat "$work/out.log"; }

# Without a session bus, every start stands alone.
unset DBUS_SESSION_BUS_ADDRESS
kezmor "$work/start"
pid=$!
box=$(wait_for "KEZMOR Disclaimer") || exit 1
xdotool windowactivate --sync "$box" key Return
main=$(wait_for "Kezmor ") || exit 1
kezmor "$work/start/other"
second=$!
box=$(wait_for "KEZMOR Disclaimer") || exit 1
xdotool windowactivate --sync "$box" key Return
for _ in $(seq 100); do [ "$(visible "Kezmor ")" = 2 ] && break; sleep 0.1; done
[ "$(visible "Kezmor ")" = 2 ] || fail "without a bus, $(visible "Kezmor ") main windows are open"
for window in $(xdotool search --onlyvisible --name "^Kezmor "); do
    xdotool windowactivate --sync "$window" key Escape
done
for process in "$pid" "$second"; do
    ends "$process"
    [ "$status" = 0 ] || fail "without a bus, a start ended with $status"
done
pid="" second=""
[ "$failures" -eq 0 ] && echo "passed"
exit $((failures > 0))

#!/usr/bin/env bash
# x11_resize_test.sh KEZMOR: the main window keeps its size under every window manager installed
# of openbox and icewm, whether the manager honours the fixed-size hints or lets an outside resize
# (a client asking for another size, as xdotool does) through them, as icewm does.
set -u
program=$1
for tool in Xvfb xdotool xwininfo xprop; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
managers=()
for manager in openbox icewm; do
    command -v "$manager" >/dev/null && managers+=("$manager")
done
[ ${#managers[@]} -gt 0 ] || { echo "skipped: neither openbox nor icewm is installed"; exit 77; }
source "$(dirname "$0")/../../scripts/xvfb.sh"
work=$(mktemp -d)
xvfb_pid="" wm="" pid=""
cleanup() {
    kill $pid $wm $xvfb_pid 2>/dev/null
    wait
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/drive/KEZMOR"
cp "$(dirname "$program")/../share/kezmor/drive_c/KEZMOR/KEZMOR.DTA" "$work/drive/KEZMOR/"
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

wait_for() { wait_for_window "^$1" "$work/out.log"; }  # a visible window whose name starts with $1
size() { xwininfo -id "$1" | awk '/^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print w "x" h}'; }
corner() { xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x "," y}'; }

for manager in "${managers[@]}"; do
    start_xvfb "$work" -screen 0 800x600x24 || exit 1
    HOME="$work" "$manager" >"$work/$manager.log" 2>&1 &
    wm=$!
    # A busy machine may take a while to start it.
    for _ in $(seq 300); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.1; done
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" ||
        { fail "$manager did not start"; cat "$work/$manager.log"; kill $wm $xvfb_pid; wait; continue; }
    sleep 0.5  # it manages new windows once it has taken the screen

    QT_QPA_PLATFORM=xcb KEZMOR_DRIVE_C="$work/drive" HOME="$work" XDG_DATA_HOME="$work/data" \
        DBUS_SESSION_BUS_ADDRESS= "$program" >"$work/out.log" 2>&1 &
    pid=$!
    if box=$(wait_for "KEZMOR Disclaimer"); then
        for round in $(seq 300); do
            xdotool search --onlyvisible --name "^KEZMOR Disclaimer" >/dev/null 2>&1 || break
            [ $((round % 20)) -eq 1 ] && xdotool windowactivate --sync "$box" key Return 2>/dev/null
            sleep 0.1
        done
    fi
    if main=$(wait_for "Kezmor "); then
        sleep 0.3
        before=$(size "$main")
        # The resize, then a move: the manager handles its clients' requests in order, so once the
        # move shows, it has done what it does with the resize.
        start=$(corner "$main")
        xdotool windowsize "$main" 700 500
        xdotool windowmove "$main" 40 30
        for _ in $(seq 100); do [ "$(corner "$main")" != "$start" ] && break; sleep 0.1; done
        [ "$(corner "$main")" != "$start" ] || fail "$manager did not move the main window"
        # The window may take its size back: it has a while to.
        for _ in $(seq 50); do [ "$(size "$main")" = "$before" ] && break; sleep 0.1; done
        after=$(size "$main")
        [ "$after" = "$before" ] || fail "under $manager the main window was resized from $before to $after"
        echo "$manager: the main window is $after after a resize to 700x500"
    else
        fail "no main window under $manager"
    fi
    kill $pid $wm $xvfb_pid 2>/dev/null
    wait
    pid="" wm="" xvfb_pid=""
done

[ "$failures" -eq 0 ] && echo "passed"
exit $((failures > 0))

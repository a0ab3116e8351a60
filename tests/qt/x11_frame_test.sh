#!/usr/bin/env bash
# x11_frame_test.sh KEZMOR GRAB_SCREEN: the program under Xvfb with a window manager (openbox), as
# a desktop user meets it. The disclaimer opens in the middle of the screen and neither Esc, the
# frame's close nor minimising takes it away; each window asks for exactly the frame buttons of its
# style and has a fixed size; during a run (its flushes to the disk slowed down by strace) the
# closed Action box does not stay painted over the main window, and neither the close button nor a
# key ends the program; afterwards the program goes on and ends with status 0. The program runs on
# a session bus of its own (dbus-run-session), so that what it meets there, and which bus programs
# are installed, is the same on every machine.
set -u
program=$1
grab=$2
for tool in Xvfb xdotool xprop xwininfo openbox strace dbus-run-session; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
source "$(dirname "$0")/../../scripts/xvfb.sh"
work=$(mktemp -d)
xvfb_pid="" wm="" pid="" group=""
# The program, its tracer and its bus are a process group of their own, ended together.
cleanup() {
    [ -n "$group" ] && kill -- -"$group" 2>/dev/null
    kill $wm $xvfb_pid 2>/dev/null
    wait
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/drive/KEZMOR" "$work/docs"
cp "$(dirname "$program")/../share/kezmor/drive_c/KEZMOR/KEZMOR.DTA" "$work/drive/KEZMOR/"
printf 'A letter that nobody else should read.\n' >"$work/docs/Letter.txt"

start_xvfb "$work" -screen 0 800x600x24 || exit 1
export QT_QPA_PLATFORM=xcb
HOME="$work" openbox >"$work/openbox.log" 2>&1 &
wm=$!
for _ in $(seq 100); do xprop -root _NET_SUPPORTED 2>/dev/null | grep -q _NET_ACTIVE_WINDOW && break; sleep 0.1; done
xprop -root _NET_SUPPORTED 2>/dev/null | grep -q _NET_ACTIVE_WINDOW ||
    { echo "openbox did not start"; cat "$work/openbox.log"; exit 1; }
sleep 0.5  # it manages new windows once it has taken the screen

failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# Every flush to the disk waits 1.5 s: a run lasts long enough to be watched. (A sanitizer
# build's leak scan cannot run under a tracer.) The bus is started outside the tracer, which follows
# every process the program starts and ends only after the last of them.
QT_QPA_PLATFORM=xcb KEZMOR_DRIVE_C="$work/drive" HOME="$work" XDG_DATA_HOME="$work/data" \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" setsid dbus-run-session -- \
    strace -f -qq -o /dev/null -e trace=fsync,fdatasync -e inject=fsync,fdatasync:delay_enter=1500000 \
    "$program" >"$work/out.log" 2>&1 &
pid=$!
group=$pid

wait_for() {  # a visible window whose name starts with $1, given a moment to be drawn
    local id
    id=$(wait_for_window "^$1" "$work/out.log") || return 1
    sleep 0.3
    echo "$id"
}
# Where the window's client area is on the screen (xwininfo's absolute corner: xdotool's position
# of a window inside a frame is not).
client_geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {print "X=" $4} /Absolute upper-left Y/ {print "Y=" $4}
        /^ *Width:/ {print "WIDTH=" $2} /^ *Height:/ {print "HEIGHT=" $2}'
}
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q "IsViewable"; }
actions() { xprop -id "$1" _NET_WM_ALLOWED_ACTIONS; }
# The window's own wishes (Motif hints): the functions word, and whether it has a bit.
functions() { xprop -id "$1" _MOTIF_WM_HINTS | sed -n 's/.*= *[^,]*, *\([^,]*\),.*/\1/p'; }
has_function() { [ $(($(functions "$1") & $2)) -ne 0 ]; }
minimize_function=8 maximize_function=16 close_function=32
frame_centre() {  # x and y of the middle of the window with its frame
    eval "$(client_geometry "$1")"
    read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= *//; s/,//g')
    echo $(((X - left) + (left + WIDTH + right) / 2)) $(((Y - top) + (top + HEIGHT + bottom) / 2))
}
fixed_size() { xprop -id "$1" WM_NORMAL_HINTS | grep -q "minimum size: \([0-9]* by [0-9]*\)" &&
    [ "$(xprop -id "$1" WM_NORMAL_HINTS | sed -n 's/.*minimum size: //p')" = \
      "$(xprop -id "$1" WM_NORMAL_HINTS | sed -n 's/.*maximum size: //p')" ]; }
no_maximise() { ! actions "$1" | grep -q "MAXIMIZE\|RESIZE"; }

box=$(wait_for "KEZMOR Disclaimer") || exit 1
# Until it is mapped a window does not know the frame it will get: its client area is what is
# centred, so its frame may sit higher by half the title bar.
read -r cx cy < <(frame_centre "$box")
title=$(xprop -id "$box" _NET_FRAME_EXTENTS | sed 's/.*= *//; s/,//g' | cut -d' ' -f3)
[ $((cx - 400)) -le 2 ] && [ $((400 - cx)) -le 2 ] && [ $((cy - 300)) -le 2 ] &&
    [ $((300 - cy)) -le $((title / 2 + 2)) ] ||
    fail "the disclaimer's middle is at $cx,$cy, not in the middle of the 800x600 screen"
has_function "$box" $close_function && fail "the Yes/No disclaimer asks for a close button"
has_function "$box" $minimize_function && fail "the disclaimer asks for a minimize button"
fixed_size "$box" || fail "the disclaimer can be resized"
no_maximise "$box" || fail "the window manager lets the disclaimer be maximised or resized"
xdotool windowactivate --sync "$box" key Escape
xdotool key alt+F4
xdotool windowminimize "$box"
sleep 1
viewable "$box" || fail "Esc, the frame's close or minimising took the disclaimer away"
kill -0 "$pid" 2>/dev/null || { fail "the program ended at the disclaimer"; exit 1; }
xdotool windowactivate --sync "$box" key Return

main=$(wait_for "Kezmor ") || exit 1
has_function "$main" $minimize_function || fail "the main window asks for no minimize button"
has_function "$main" $close_function || fail "the main window asks for no close button"
has_function "$main" $maximize_function && fail "the main window asks for a maximize button"
fixed_size "$main" || fail "the main window can be resized"
no_maximise "$main" || fail "the window manager lets the main window be maximised or resized"

xdotool windowactivate --sync "$main" key alt+h Down Down Return
about=$(wait_for "About Kezmor") || exit 1
has_function "$about" $close_function || fail "the About box asks for no close button"
has_function "$about" $minimize_function && fail "the About box asks for a minimize button"
fixed_size "$about" || fail "the About box can be resized"
xdotool windowminimize "$about"
sleep 1
viewable "$about" || fail "minimising took the About box away"
xdotool windowactivate --sync "$about" key Escape
sleep 0.5

# The passwords (the focus starts on Select File, the edits follow Exit), then Select File.
xdotool windowactivate --sync "$main" key Tab Tab type secret1
xdotool key Tab type secret1
eval "$(client_geometry "$main")"
spot="$((X + 8)) $((Y + HEIGHT / 2)) 4 4"  # backdrop at the main window's left, under the box
"$grab" "$work/before.png" $spot
xdotool key shift+Tab shift+Tab shift+Tab space
files=$(wait_for "Select File") || exit 1
# Typed again while the dialog stays: keys that come before its name field takes input (a
# sanitizer build on a busy machine is slow to get there) are lost.
action=
for _ in 1 2 3 4; do
    xdotool windowactivate --sync "$files" key ctrl+a type "$work/docs/Letter.txt"
    xdotool key Return
    for _ in $(seq 100); do
        action=$(xdotool search --onlyvisible --name "^Action" 2>/dev/null | head -1)
        [ -n "$action" ] && break 2
        sleep 0.1
    done
done
[ -n "$action" ] || action=$(wait_for "Action") || exit 1
sleep 0.3
xdotool windowactivate --sync "$action" key Return
sleep 1  # the run is flushing its output now
"$grab" "$work/during.png" $spot
cmp -s "$work/before.png" "$work/during.png" || fail "the closed Action box stays painted over the main window"
viewable "$action" && fail "the Action box is still up during the run"
xdotool key --window "$main" Escape
xdotool windowactivate "$main" 2>/dev/null
xdotool key alt+F4
done_box=$(wait_for "kezmor$") || exit 1
kill -0 "$pid" 2>/dev/null || { fail "the program ended during the run"; exit 1; }
xdotool windowactivate --sync "$done_box" key Return
# The wipe follows "Done.", flushed as slowly; the run has ended when the input is gone.
for _ in $(seq 300); do [ -e "$work/docs/Letter.txt" ] || break; sleep 0.1; done
sleep 0.5
viewable "$main" || fail "the main window is gone after the run"
ls "$work/docs" | grep -qx "LETTER.TX!" || fail "no encrypted copy was written"
[ -e "$work/docs/Letter.txt" ] && { fail "the run did not end"; ls -la "$work/docs"; cat "$work/out.log"; }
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

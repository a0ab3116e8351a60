#!/usr/bin/env bash
# take_screenshot.sh KEZMOR GRAB_SCREEN OUT.png: the main window, with its frame, as openbox shows it
# under Xvfb; the README's picture is taken with it.
set -eu
program=$1 grab=$2 out=$3
source "$(dirname "$0")/../../scripts/xvfb.sh"
work=$(mktemp -d)
xvfb_pid="" wm="" pid=""
trap 'kill $pid $wm $xvfb_pid 2>/dev/null; wait; rm -rf "$work"' EXIT
mkdir -p "$work/drive/KEZMOR"
cp "$(dirname "$program")/../share/kezmor/drive_c/KEZMOR/KEZMOR.DTA" "$work/drive/KEZMOR/"
start_xvfb "$work" -screen 0 800x600x24
export QT_QPA_PLATFORM=xcb
HOME="$work" openbox >/dev/null 2>&1 &
wm=$!
for _ in $(seq 100); do xprop -root _NET_SUPPORTED 2>/dev/null | grep -q _NET_ACTIVE_WINDOW && break; sleep 0.1; done
sleep 0.5
KEZMOR_DRIVE_C="$work/drive" HOME="$work" XDG_DATA_HOME="$work/data" "$program" >/dev/null 2>&1 &
pid=$!
# Where the window's client area is on the screen (xwininfo's absolute corner: xdotool's position
# of a window inside a frame is not).
client_geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {print "X=" $4} /Absolute upper-left Y/ {print "Y=" $4}
        /^ *Width:/ {print "WIDTH=" $2} /^ *Height:/ {print "HEIGHT=" $2}'
}
find_window() { for _ in $(seq 100); do id=$(xdotool search --onlyvisible --name "$1" | head -1); [ -n "$id" ] && { echo "$id"; return; }; sleep 0.1; done; return 1; }
box=$(find_window "^KEZMOR Disclaimer")
sleep 0.3
xdotool windowactivate --sync "$box" key Return
main=$(find_window "^Kezmor ")
sleep 0.5
xdotool windowactivate --sync "$main" key Tab Tab type secret1
xdotool key Tab type secret1
xdotool key shift+Tab shift+Tab shift+Tab
xdotool mousemove 0 0
sleep 0.5
eval "$(client_geometry "$main")"
read -r left right top bottom < <(xprop -id "$main" _NET_FRAME_EXTENTS | sed 's/.*= *//; s/,//g')
"$grab" "$out" $((X - left)) $((Y - top)) $((WIDTH + left + right)) $((HEIGHT + top + bottom))

#!/usr/bin/env bash
# wine_smoke_test.sh WINE_RUN KEZMOR_EXE KEY_FILE: starts the real Windows program under Wine on
# Xvfb with the key file on its drive C:, finds the disclaimer box by its caption, answers Yes
# with Enter (its default button), finds the main dialog by its caption and ends the program with
# Esc, which Windows' dialog manager turns into Cancel. Passes when the program exits with 0.
set -u
wine_run=$1
program=$2
key_file=$3
for tool in Xvfb xdotool wine; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
pid=""
trap 'kill "$xvfb" $pid 2>/dev/null; wait $pid 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/drive/KEZMOR"
cp "$key_file" "$work/drive/KEZMOR/"
display=:$((200 + RANDOM % 500))
Xvfb "$display" -screen 0 800x600x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
export DISPLAY=$display
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

"$wine_run" --drive-c "$work/drive" "$program" >"$work/out.log" 2>&1 </dev/null &
pid=$!

wait_for() {  # a window whose name matches $1
    for _ in $(seq 600); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    echo "no window \"$1\" appeared; the program wrote:" >&2
    cat "$work/out.log" >&2
    return 1
}

box=$(wait_for "^KEZMOR Disclaimer$") || exit 1
xdotool key --window "$box" Return
main=$(wait_for "^Kezmor +$") || exit 1
echo "the main dialog is window $main"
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

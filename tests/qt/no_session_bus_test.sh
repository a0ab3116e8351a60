#!/usr/bin/env bash
# no_session_bus_test.sh KEZMOR: started where no session bus is named (DBUS_SESSION_BUS_ADDRESS
# unset or empty), the program connects to no bus, not even to one in $XDG_RUNTIME_DIR, and starts
# none: the bus library would otherwise start a dbus-daemon of its own, which outlives the program.
# The program runs as a user meets it, under Xvfb (the disclaimer answered Yes, the main window
# ended with Esc), traced with every process it starts: it must run no other program, connect to no
# socket of a bus, end with status 0, and leave nothing of its own running.
set -u
program=$1
for tool in Xvfb xdotool strace dbus-daemon; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
source "$(dirname "$0")/../../scripts/xvfb.sh"
work=$(mktemp -d)
xvfb_pid="" bus="" tracer="" trace=""
# Processes of the traced run that strace has not seen end: what the program left running.
unfinished() {
    [ -s "$trace" ] || return 0
    awk '/\+\+\+ (exited|killed)/ { done[$1] = 1 } { seen[$1] = 1 }
        END { for (pid in seen) if (!(pid in done)) print pid }' "$trace"
}
cleanup() {
    if [ -n "$tracer" ]; then
        kill $(unfinished) 2>/dev/null
        kill "$tracer" 2>/dev/null
    fi
    kill $bus $xvfb_pid 2>/dev/null
    wait
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/drive/KEZMOR"
cp "$(dirname "$program")/../share/kezmor/drive_c/KEZMOR/KEZMOR.DTA" "$work/drive/KEZMOR/"
mkdir -m 700 "$work/runtime" "$work/runtime-with-bus"
# A bus where the bus library looks when it is named nowhere: $XDG_RUNTIME_DIR/bus.
mkfifo "$work/bus.address"
dbus-daemon --session --nofork --address="unix:path=$work/runtime-with-bus/bus" \
    --print-address=3 3>"$work/bus.address" >"$work/bus.log" 2>&1 &
bus=$!
IFS= read -r -t 30 address <"$work/bus.address" || { echo "no bus started:"; cat "$work/bus.log"; exit 1; }
[ -S "$work/runtime-with-bus/bus" ] || { echo "the bus has no socket at $address"; exit 1; }
start_xvfb "$work" -screen 0 800x600x24 || exit 1

failures=0
fail() { echo "FAILED ($case): $*"; failures=$((failures + 1)); }
wait_for() { wait_for_window "^$1" "$work/$case.log"; }  # a window whose name starts with $1
# How the program's own process ended, from the trace: strace pads a short process number with
# spaces, so the first field is compared, not the line's start.
end_of_main() { awk -v pid="$main" '$1 == pid && $2 == "+++" { $1 = ""; print substr($0, 2) }' "$trace"; }
ended() { end_of_main | grep -q '^+++ \(exited\|killed\)'; }

# run CASE ENV...: the program with the environment's changes ENV (as env takes them).
run() {
    case=$1
    shift
    trace="$work/$case.trace"
    env -u DBUS_SESSION_BUS_ADDRESS "$@" QT_QPA_PLATFORM=xcb KEZMOR_DRIVE_C="$work/drive" HOME="$work" \
        XDG_DATA_HOME="$work/data" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
        strace -f -q -e trace=execve,connect -e signal=none -s 200 -o "$trace" "$program" \
        >"$work/$case.log" 2>&1 &
    tracer=$!
    check_run
    kill $(unfinished) "$tracer" 2>/dev/null
    wait "$tracer" 2>/dev/null
    tracer=""
}
check_run() {
    # The first line is the program's own start; its process is the one that must end.
    for _ in $(seq 100); do [ -s "$trace" ] && break; sleep 0.1; done
    main=$(head -1 "$trace" | cut -d' ' -f1)
    box=$(wait_for "KEZMOR Disclaimer") || { fail "no disclaimer"; return; }
    # Enter, and then Esc, again every two seconds: a key that comes before the window takes input
    # is lost.
    for round in $(seq 300); do
        xdotool search --onlyvisible --name "^KEZMOR Disclaimer" >/dev/null 2>&1 || break
        [ $((round % 20)) -eq 1 ] && xdotool windowfocus --sync "$box" key Return 2>/dev/null
        sleep 0.1
    done
    window=$(wait_for "Kezmor ") || { fail "no main window"; return; }
    for round in $(seq 300); do
        ended && break
        [ $((round % 20)) -eq 1 ] && xdotool windowfocus --sync "$window" key Escape 2>/dev/null
        sleep 0.1
    done
    ended || {
        fail "the program did not end after Esc; it wrote:"
        cat "$work/$case.log"
        echo "the last of its trace:"
        tail -n 15 "$trace"
        return
    }
    [ "$(end_of_main)" = "+++ exited with 0 +++" ] ||
        { fail "the program ended with $(end_of_main)"; cat "$work/$case.log"; }
    # The tracer ends with the last of the processes that the program started.
    for _ in $(seq 50); do kill -0 "$tracer" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$tracer" 2>/dev/null; then
        fail "the program left running: $(for pid in $(unfinished); do
            tr '\0' ' ' </proc/"$pid"/cmdline 2>/dev/null; echo; done)"
    fi
    started=$(tail -n +2 "$trace" | grep -o 'execve("[^"]*"' | sed 's/^execve("//; s/"$//' | sort -u | tr '\n' ' ')
    [ -z "$started" ] || fail "the program ran other programs: $started"
    buses=$(grep -o 'sun_path=[^}]*bus[^}]*' "$trace" | sort -u | tr '\n' ' ')
    [ -z "$buses" ] || fail "the program connected to a bus: $buses"
}

run unset XDG_RUNTIME_DIR="$work/runtime"
run empty DBUS_SESSION_BUS_ADDRESS= XDG_RUNTIME_DIR="$work/runtime"
run "runtime-bus" XDG_RUNTIME_DIR="$work/runtime-with-bus"
[ "$failures" -eq 0 ] && echo "passed"
exit $((failures > 0))

# shellcheck shell=bash
# Sourced by the tests and scripts that need an X server of their own.
#
# start_xvfb DIR [ARGS...]: starts Xvfb with ARGS (such as -screen 0 800x600x24) on a display that
# the server picks itself among the free ones (-displayfd): a number chosen here, fixed or random,
# may be one that another server, started at the same time, takes first. Once the server accepts
# clients, exports DISPLAY; xvfb_pid is the server's process, to end afterwards, and DIR/xvfb.log
# what it wrote. Without a display, says so with that log and returns 1.
start_xvfb() {
    local dir=$1 number=""
    shift
    rm -f "$dir/xvfb.display"
    mkfifo "$dir/xvfb.display"
    Xvfb -displayfd 3 -nolisten tcp "$@" 3>"$dir/xvfb.display" >"$dir/xvfb.log" 2>&1 &
    xvfb_pid=$!
    # The server writes its number once it accepts clients; the pipe ends at once if it dies first.
    IFS= read -r -t 60 number <"$dir/xvfb.display" || true
    rm -f "$dir/xvfb.display"
    if [ -z "$number" ]; then
        echo "Xvfb gave no display; it wrote:"
        cat "$dir/xvfb.log"
        return 1
    fi
    export DISPLAY=":$number"
}

# wait_for_window PATTERN LOG [SECONDS] [PID]: prints the id of the first visible window whose name
# matches PATTERN (as xdotool matches names), waiting up to SECONDS (30), and no longer than PID,
# where given, lives. Without such a window, says so with LOG (what the program wrote) and
# returns 1.
wait_for_window() {
    local pattern=$1 log=$2 seconds=${3:-30} pid=${4:-} id=""
    for _ in $(seq $((seconds * 10))); do
        id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        [ -z "$pid" ] || kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "no window \"$pattern\" appeared; the program wrote:" >&2
    cat "$log" >&2
    return 1
}

# opens_and_ends PID LOG: the program of PID (a child of this shell, started on the X server)
# shows its disclaimer, Return opens its main window, and Esc ends it with status 0. Otherwise says
# what went wrong (with LOG, what the program wrote) and returns 1. A key pressed before a window
# takes input is lost: each is pressed again until it has acted.
opens_and_ends() {
    local pid=$1 log=$2 box main status
    _window_of() {  # a window whose name starts with $1, while the program runs
        wait_for_window "^$1" "$log" 30 "$pid" ||
            { echo "FAILED: the program shows no window \"$1\"" >&2; return 1; }
    }
    _press_until_gone() {  # WINDOW KEY TEST...: presses KEY in WINDOW until TEST fails
        local window=$1 key=$2 round
        shift 2
        for round in $(seq 300); do
            "$@" || return 0
            [ $((round % 20)) -eq 1 ] && xdotool windowfocus --sync "$window" key "$key" 2>/dev/null
            sleep 0.1
        done
        return 1
    }
    _disclaimer_up() { xdotool search --onlyvisible --name "^KEZMOR Disclaimer" >/dev/null 2>&1; }
    _running() { kill -0 "$pid" 2>/dev/null; }
    box=$(_window_of "KEZMOR Disclaimer") && _press_until_gone "$box" Return _disclaimer_up &&
        main=$(_window_of "Kezmor ") && _press_until_gone "$main" Escape _running || return 1
    wait "$pid"
    status=$?
    [ "$status" -eq 0 ] || { echo "FAILED: the program ended with status $status: $(cat "$log")"; return 1; }
}

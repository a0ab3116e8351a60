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

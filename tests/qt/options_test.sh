#!/usr/bin/env bash
# options_test.sh KEZMOR: --help and --version answer on the standard output with status 0 and
# need no display; an unknown option is told on the standard error with status 2; after "--"
# nothing is an option (so the program goes on to open its window, and finds no display).
set -u
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
check() {  # status, what the standard output holds, what the standard error holds, arguments...
    local status=$1 out=$2 err=$3
    shift 3
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$@" >"$work/out" 2>"$work/err" </dev/null
    local got=$?
    # An empty expectation: that stream stays empty.
    holds() { if [ -z "$1" ]; then [ ! -s "$2" ]; else grep -qF -- "$1" "$2"; fi; }
    if [ "$got" -ne "$status" ] || ! holds "$out" "$work/out" || ! holds "$err" "$work/err"; then
        echo "FAILED: kezmor $*: status $got; standard output:"
        cat "$work/out"
        echo "standard error:"
        cat "$work/err"
        failures=$((failures + 1))
    fi
}
check 0 "Usage: kezmor [OPTION...] [FILE...]" "" --help
check 0 "Usage: kezmor [OPTION...] [FILE...]" "" -h some-file
check 0 "kezmor " "" --version
check 2 "" "kezmor: unknown option --frob" --frob
check 1 "" "there is no display" -- --help
[ "$failures" -eq 0 ] && echo "passed"
exit $((failures > 0))

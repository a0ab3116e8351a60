#!/usr/bin/env bash
# no_display_test.sh KEZMOR: without a display to open its window on, the program says so in one
# line and ends with status 1 (not with the window system's own messages and an abort).
set -u
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
check() {  # what DISPLAY is
    env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" "$program" >"$work/out" 2>"$work/err" </dev/null
    status=$?
    lines=$(wc -l <"$work/err")
    if [ "$status" -ne 1 ] || [ "$lines" -ne 1 ] ||
        ! grep -q "^kezmor: there is no display to open the window on" "$work/err"; then
        echo "FAILED with $*: status $status, standard error:"
        cat "$work/err"
        failures=$((failures + 1))
    fi
}
check -u DISPLAY
# A display that nothing serves: a socket name that no X server uses.
check DISPLAY="unix/$work/no-such-socket:0"
[ "$failures" -eq 0 ] && echo "passed"
exit $((failures > 0))

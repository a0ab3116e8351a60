#!/usr/bin/env bash
# native_probe_test.sh WINE_RUN PROBE_EXE EXPECTED: runs the native probe (a dialog program on the
# real program's framework port, which drives itself) under Wine on an Xvfb of its own, and
# compares what it wrote with the transcript expected, whose last line the probe writes as it
# ends. Passes when they are the same.
#
# The probe runs in Wine's virtual desktop: without a window manager, Wine waits two seconds for
# one at each window that closes, and the probe closes a dozen.
set -u
wine_run=$1
probe=$2
expected=$3
for tool in Xvfb wine timeout; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
source "$(dirname "$0")/../../../scripts/xvfb.sh"
work=$(mktemp -d)
xvfb_pid=""
trap 'kill $xvfb_pid 2>/dev/null; wait; rm -rf "$work"' EXIT
start_xvfb "$work" -screen 0 800x600x24 || exit 1

# The probe answers its own popups; a probe that waits for ever has failed.
status=0
timeout 60 "$wine_run" explorer.exe /desktop=probe,640x480 "Z:${probe//\//\\}" \
    >"$work/transcript" 2>"$work/err.log" </dev/null || status=$?
if ! diff -u "$expected" "$work/transcript"; then
    echo "FAILED: the transcript differs from the one expected (above); Wine ended with $status"
    cat "$work/err.log"
    exit 1
fi
if [ "$status" -ne 0 ]; then
    echo "FAILED: the transcript is whole, but Wine ended with $status"
    cat "$work/err.log"
    exit 1
fi
echo "the probe's transcript is the one expected ($(wc -l <"$work/transcript") lines)"

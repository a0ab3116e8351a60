#!/usr/bin/env bash
# on_xvfb.sh COMMAND [ARGS...]: runs COMMAND on an X server of its own, in Qt's X11 platform
# (platform themes such as GTK's load only there); skipped where Xvfb is not installed.
set -u
command -v Xvfb >/dev/null || { echo "skipped: Xvfb is not installed"; exit 77; }
source "$(dirname "$0")/../../scripts/xvfb.sh"
work=$(mktemp -d)
xvfb_pid=""
trap 'kill $xvfb_pid 2>/dev/null; wait; rm -rf "$work"' EXIT
start_xvfb "$work" -screen 0 1920x1080x24 || exit 1
QT_QPA_PLATFORM=xcb "$@"

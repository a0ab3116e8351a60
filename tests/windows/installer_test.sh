#!/usr/bin/env bash
# installer_test.sh WINE_RUN SETUP_EXE KEY_FILE: the installer under Wine, on a drive C: of the
# test's own. A silent install puts the program, its Start-menu entry and the key file in place,
# and the installed program starts (its disclaimer is found on Xvfb and answered No); an install
# over a different key file leaves that file byte for byte; an uninstall removes the program and
# its entry and leaves the key file in place.
set -u
wine_run=$1
setup=$2
key_file=$3
for tool in Xvfb xdotool wine cmp; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
source "$(dirname "$0")/../../scripts/xvfb.sh"
work=$(mktemp -d)
xvfb_pid=""
pid=""
trap 'kill $pid $xvfb_pid 2>/dev/null; wait; rm -rf "$work"' EXIT
drive="$work/drive"
key="$drive/KEZMOR/KEZMOR.DTA"
program="$drive/Program Files/Kezmor/kezmor.exe"
entry="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Kezmor.lnk"
fail() {
    echo "FAILED: $*"
    exit 1
}
install() {
    "$wine_run" --drive-c "$drive" --keep "$setup" /S </dev/null || fail "the installer ended with $?"
}

install
[ -f "$program" ] || fail "no $program"
[ -f "$entry" ] || fail "no Start-menu entry"
cmp -s "$key" "$key_file" || fail "the key file is not the one shipped"

start_xvfb "$work" -screen 0 800x600x24 || exit 1
"$wine_run" --drive-c "$drive" --keep 'C:\Program Files\Kezmor\kezmor.exe' >"$work/out.log" 2>&1 </dev/null &
pid=$!
box=""
for _ in $(seq 600); do
    box=$(xdotool search --onlyvisible --name "^KEZMOR Disclaimer$" 2>/dev/null | head -1)
    [ -n "$box" ] && break
    sleep 0.1
done
[ -n "$box" ] || { cat "$work/out.log"; fail "the installed program showed no disclaimer"; }
xdotool key --window "$box" Tab Return  # No
wait "$pid"
status=$?
pid=""
[ "$status" -eq 0 ] || fail "the installed program ended with $status after No"

# Someone's own key file, of other bytes: a second install must keep it.
head -c 1000 /dev/urandom >"$work/own.DTA"
cp "$work/own.DTA" "$key"
install
cmp -s "$key" "$work/own.DTA" || fail "the install replaced the key file that was there"

# The uninstaller runs a copy of itself and ends at once: wait for the copy too.
KEZMOR_WINE_WAIT_ALL=1 "$wine_run" --drive-c "$drive" --keep 'C:\Program Files\Kezmor\uninstall.exe' /S </dev/null ||
    fail "the uninstaller ended with $?"
[ ! -e "$program" ] || fail "the uninstall left the program"
[ ! -e "$drive/Program Files/Kezmor" ] || fail "the uninstall left the program's folder"
[ ! -e "$entry" ] || fail "the uninstall left the Start-menu entry"
cmp -s "$key" "$work/own.DTA" || fail "the uninstall removed or changed the key file"
echo "installed, started, kept the key file over a second install and after the uninstall"

#!/usr/bin/env bash
# text_room_test.sh WINE_RUN MEASURED_EXE KEY_FILE DPI: runs the real program with its measuring
# hook (kezmor-measured.exe) under Wine at DPI (Wine's LogPixels, set in the prefix's registry
# before the program starts) in a virtual desktop on an Xvfb of its own. Passes when both the main
# dialog and the About box were measured at that DPI and every static text fits its control, inside
# its dialog and clear of the other controls, and a static whose text its template's rectangle
# held kept that rectangle.
set -u
wine_run=$1
program=$2
key_file=$3
dpi=$4
for tool in Xvfb wine timeout; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
source "$(dirname "$0")/../../../scripts/xvfb.sh"
work=$(mktemp -d)
xvfb_pid=""
trap 'kill $xvfb_pid 2>/dev/null; wait; rm -rf "$work"' EXIT
mkdir -p "$work/drive/KEZMOR"
cp "$key_file" "$work/drive/KEZMOR/"
start_xvfb "$work" -screen 0 1280x1024x24 || exit 1

# The prefix is kept between the two runs: the second reads what the first wrote to the registry.
export KEZMOR_WINE_PREFIX="$work/prefix"
"$wine_run" --drive-c "$work/drive" reg add 'HKCU\Control Panel\Desktop' /v LogPixels \
    /t REG_DWORD /d "$dpi" /f >"$work/reg.log" 2>&1 || { cat "$work/reg.log"; exit 1; }

status=0
timeout 60 "$wine_run" --drive-c "$work/drive" explorer.exe /desktop=measured,1200x1000 \
    "Z:${program//\//\\}" >"$work/out" 2>"$work/err.log" </dev/null || status=$?
# The program writes its lines as Windows does, ending in CR LF.
tr -d '\r' <"$work/out" >"$work/measured"
cat "$work/measured"
failed=""
for dialog in main about; do
    grep -qx "$dialog dpi $dpi" "$work/measured" ||
        { echo "FAILED: the $dialog dialog was not measured at $dpi DPI"; failed=1; }
    grep -q "^$dialog \".*\" fits " "$work/measured" ||
        { echo "FAILED: no static text of the $dialog dialog was measured"; failed=1; }
done
if grep -v -e '^[a-z]* dpi [0-9]*$' -e '^[a-z]* ".*" fits \(grown \)\?[0-9x]* in [0-9x]*$' \
    "$work/measured"; then
    echo "FAILED: the lines above are texts cut or controls misplaced, or boxes unexpected"
    failed=1
fi
if [ "$status" -ne 0 ]; then
    echo "FAILED: the program ended with $status"
    failed=1
fi
[ -z "$failed" ] || { cat "$work/err.log"; exit 1; }
echo "every static text fits at $dpi DPI"

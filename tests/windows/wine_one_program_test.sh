#!/usr/bin/env bash
# wine_one_program_test.sh WINE_RUN KEZMOR_EXE KEY_FILE: one Kezmor per user and logon, under Wine
# on Xvfb. In one Wine prefix (one logon of one user), `kezmor.exe C:\DOCS\A.TXT` waits in its
# main dialog; `kezmor.exe C:\DOCS\B.TXT` then hands B over and ends with 0 without a disclaimer
# (a batch file records its status, which it could not before a disclaimer was answered) and
# without a main window of its own: one main dialog is left, which tells of the two files in
# waiting, offers A at the first Select File and B after A's run. A start with no files ends with
# 0 as well, and the open program ends with 0 after Esc.
set -u
wine_run=$1
program=$2
key_file=$3
for tool in Xvfb xdotool wine; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
source "$(dirname "$0")/../../scripts/xvfb.sh"
work=$(mktemp -d)
xvfb_pid=""
pid=""
trap 'kill $pid $xvfb_pid 2>/dev/null; wait; rm -rf "$work"' EXIT
drive="$work/drive"
mkdir -p "$drive/KEZMOR" "$drive/DOCS"
cp "$key_file" "$drive/KEZMOR/"
cp "$program" "$drive/kezmor.exe"
printf 'the first start\n' >"$drive/DOCS/A.TXT"
printf 'the second start\n' >"$drive/DOCS/B.TXT"
fail() {
    echo "FAILED: $*"
    exit 1
}
# The test creates C:\GO when the first start waits in its main dialog, and C:\GO2 after the runs.
sed 's/$/\r/' >"$drive/one.bat" <<'BATCH'
@echo off
start "" C:\kezmor.exe C:\DOCS\A.TXT
:first
if exist C:\GO goto second
ping -n 2 127.0.0.1 >nul
goto first
:second
C:\kezmor.exe C:\DOCS\B.TXT
echo %ERRORLEVEL% >C:\second.txt
:third
if exist C:\GO2 goto empty
ping -n 2 127.0.0.1 >nul
goto third
:empty
C:\kezmor.exe
echo %ERRORLEVEL% >C:\empty.txt
BATCH

start_xvfb "$work" -screen 0 800x600x24 || exit 1
KEZMOR_WINE_WAIT_ALL=1 "$wine_run" --drive-c "$drive" cmd /c 'C:\one.bat' >"$work/out.log" 2>&1 </dev/null &
pid=$!
wait_for() { wait_for_window "$1" "$work/out.log" 90; }  # a window whose name matches $1
visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null | wc -l; }
# waits for the batch file's record NAME of a start's status, and prints it.
status_of() {
    for _ in $(seq 300); do
        [ -s "$drive/$1" ] && break
        sleep 0.1
    done
    [ -f "$drive/$1" ] && tr -d '\r ' <"$drive/$1"
}
run_file() {  # Select File in the main dialog, the offered name taken, the run confirmed
    xdotool key --window "$main" alt+s
    chooser=$(wait_for "^Select File$") || exit 1
    sleep 0.5
    xdotool windowfocus "$chooser"
    xdotool key Return
    action=$(wait_for "^Action$") || exit 1
    xdotool windowfocus "$action"
    xdotool key Return
    done_box=$(wait_for "^kezmor$") || exit 1
    xdotool windowfocus "$done_box"
    xdotool key Return
}

box=$(wait_for "^KEZMOR Disclaimer$") || exit 1
xdotool key --window "$box" Return
main=$(wait_for "^Kezmor +$") || exit 1
xdotool key --window "$main" Tab Tab
xdotool type --window "$main" --delay 20 secret1
xdotool key --window "$main" Tab
xdotool type --window "$main" --delay 20 secret1
touch "$drive/GO"
status=$(status_of second.txt)
[ "$status" = 0 ] || fail "the second start ended with \"$status\" (or waited: $(visible '^KEZMOR Disclaimer$') disclaimers are open)"
waiting=$(wait_for "^Files in Waiting$") || exit 1
[ "$(visible '^Kezmor +$')" = 1 ] || fail "$(visible '^Kezmor +$') main dialogs are open"
[ "$(visible '^KEZMOR Disclaimer$')" = 0 ] || fail "a second disclaimer is open"
xdotool windowfocus "$waiting"
xdotool key Return
run_file
for _ in $(seq 100); do [ -e "$drive/DOCS/A.TXT" ] || break; sleep 0.1; done
[ -f "$drive/DOCS/A.TX!" ] || fail "A was not encrypted first"
run_file
for _ in $(seq 100); do [ -e "$drive/DOCS/B.TXT" ] || break; sleep 0.1; done
[ -f "$drive/DOCS/B.TX!" ] || fail "B, handed over, was not offered after A"
touch "$drive/GO2"
status=$(status_of empty.txt)
[ "$status" = 0 ] || fail "the start with no files ended with \"$status\""
[ "$(visible '^Kezmor +$')" = 1 ] || fail "$(visible '^Kezmor +$') main dialogs after a start with no files"
xdotool key --window "$main" Escape
for _ in $(seq 200); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the open program did not end after Esc"
wait "$pid"
pid=""
echo "the second start handed B to the open program and ended with 0"

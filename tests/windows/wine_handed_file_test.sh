#!/usr/bin/env bash
# wine_handed_file_test.sh WINE_RUN SETUP_EXE: under Wine on Xvfb, against Windows' own open-file
# dialog. A silent install adds "Encrypt or decrypt with Kezmor" to every file's right-click menu
# (for one file at a time) and a Send To shortcut; the entry's command line, run on C:\DOCS\A.TXT,
# starts the program, and after the disclaimer, the passwords and Alt+S the dialog holds the
# file: Enter alone takes it, and the run encrypts it. A file dropped on the main dialog then (an
# X11 drop, which Wine hands to the window as WM_DROPFILES) opens the dialog on itself, and Enter
# takes it too. The uninstaller takes the entries away.
set -u
wine_run=$1
setup=$2
for tool in Xvfb xdotool wine c++; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
source "$(dirname "$0")/../../scripts/xvfb.sh"
work=$(mktemp -d)
xvfb_pid=""
pid=""
trap 'kill $pid $xvfb_pid 2>/dev/null; wait; rm -rf "$work"' EXIT
drive="$work/drive"
# The dropping tool is a Linux program, built here: this build makes Windows programs only.
c++ -O1 -o "$work/xdnd_drop" "$(dirname "$0")/../support/xdnd_drop.cpp" -lX11 2>"$work/cc.log" ||
    { echo "skipped: the X11 drop tool cannot be built here"; cat "$work/cc.log"; exit 77; }
fail() {
    echo "FAILED: $*"
    exit 1
}
# The registry lives in the Wine prefix, which is the run's own: the install, the queries, the
# program and the uninstall are one batch file in one run.
mkdir -p "$drive/DOCS"
printf 'hello windows\n' >"$drive/DOCS/A.TXT"
printf 'dropped on windows\n' >"$drive/DOCS/B.TXT"
cp "$setup" "$drive/kezmor-setup.exe"
verb='HKLM\Software\Classes\*\shell\Kezmor'
sed 's/$/\r/' >"$drive/handed.bat" <<BATCH
@echo off
C:\\kezmor-setup.exe /S
reg query "$verb" /ve >C:\\installed.txt 2>&1
reg query "$verb" /v MultiSelectModel >>C:\\installed.txt 2>&1
reg query "$verb\\command" /ve >>C:\\installed.txt 2>&1
"C:\\Program Files\\Kezmor\\kezmor.exe" "C:\\DOCS\\A.TXT"
echo %ERRORLEVEL% >C:\\status.txt
dir /b "%APPDATA%\\Microsoft\\Windows\\SendTo" >C:\\sendto.txt 2>&1
"C:\\Program Files\\Kezmor\\uninstall.exe" /S _?=C:\\Program Files\\Kezmor
reg query "$verb" >C:\\uninstalled.txt 2>&1
dir /b "%APPDATA%\\Microsoft\\Windows\\SendTo" >C:\\sendto-after.txt 2>&1
BATCH
# reg query's lines: "    (Default)    REG_SZ    DATA"; the data of the nth REG_SZ value.
reg_sz() { tr -d '\r' <"$drive/installed.txt" | sed -n 's/^ *[^ ].*REG_SZ *//p' | sed -n "${1}p"; }

start_xvfb "$work" -screen 0 800x600x24 || exit 1
"$wine_run" --drive-c "$drive" cmd /c 'C:\handed.bat' >"$work/out.log" 2>&1 </dev/null &
pid=$!
wait_for() { wait_for_window "$1" "$work/out.log" 90; }  # a window whose name matches $1
box=$(wait_for "^KEZMOR Disclaimer$") || exit 1
xdotool key --window "$box" Return
main=$(wait_for "^Kezmor +$") || exit 1
xdotool key --window "$main" Tab Tab
xdotool type --window "$main" --delay 20 secret1
xdotool key --window "$main" Tab
xdotool type --window "$main" --delay 20 secret1
xdotool key --window "$main" alt+s
chooser=$(wait_for "^Select File$") || exit 1
sleep 0.5
xdotool windowfocus "$chooser"
xdotool key Return  # nothing typed: the handed file is in the name field
action=$(wait_for "^Action$") || exit 1
xdotool windowfocus "$action"
xdotool key Return
done_box=$(wait_for "^kezmor$") || exit 1
xdotool windowfocus "$done_box"
xdotool key Return
for _ in $(seq 100); do
    [ -e "$drive/DOCS/A.TXT" ] || break
    sleep 0.1
done
[ -f "$drive/DOCS/A.TX!" ] || fail "the handed file was not encrypted"
[ ! -e "$drive/DOCS/A.TXT" ] || fail "the handed file was not wiped and removed"

# A drop presses Select File: the passwords are still typed in.
"$work/xdnd_drop" "$main" "$drive/DOCS/B.TXT" || fail "the main dialog refused the drop"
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
for _ in $(seq 100); do
    [ -e "$drive/DOCS/B.TXT" ] || break
    sleep 0.1
done
[ -f "$drive/DOCS/B.TX!" ] || fail "the dropped file was not encrypted"
[ ! -e "$drive/DOCS/B.TXT" ] || fail "the dropped file was not wiped and removed"

xdotool key --window "$main" Escape
for _ in $(seq 200); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
wait "$pid"
pid=""
[ "$(reg_sz 1)" = "Encrypt or decrypt with Kezmor" ] || fail "no right-click entry for every file: $(cat "$drive/installed.txt")"
[ "$(reg_sz 2)" = "Document" ] || fail "the right-click entry does not take a selection of files"
[ "$(reg_sz 3)" = '"C:\Program Files\Kezmor\kezmor.exe" "%1"' ] || fail "the entry's command line is $(reg_sz 3)"
[ "$(tr -d '\r ' <"$drive/status.txt")" = 0 ] || fail "the program ended with $(cat "$drive/status.txt")"
grep -qx "Kezmor.lnk" <(tr -d '\r' <"$drive/sendto.txt") || fail "no Send To shortcut"
grep -q "REG_SZ" "$drive/uninstalled.txt" && fail "the uninstall left the right-click entry"
grep -qx "Kezmor.lnk" <(tr -d '\r' <"$drive/sendto-after.txt") && fail "the uninstall left the Send To shortcut"
echo "the right-click entry's command line handed A.TXT to the program, and the dialog took it"

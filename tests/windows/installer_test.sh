#!/usr/bin/env bash
# installer_test.sh WINE_RUN SETUP_EXE KEY_FILE KEZMOR_EXE VERSION: the installer under Wine, on a drive C:
# and in a Wine prefix of the test's own. A silent install puts the program, its Start-menu entry
# (started in the user's Documents) and the key file in place, and writes a complete uninstall
# entry; the installed program starts (its disclaimer is found on Xvfb and answered No); an install
# over a different key file leaves that file byte for byte; an uninstall removes the program, its
# entry and its registry key and leaves the key file in place; an install over an earlier version
# in a folder of its own replaces that version's program there.
set -u
wine_run=$1
setup=$2
key_file=$3
built_program=$4
version=$5
for tool in Xvfb xdotool wine cmp strings; do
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
# One prefix for every run: the uninstall entry that an install writes is read by the next.
export KEZMOR_WINE_PREFIX="$work/prefix"
install() {
    "$wine_run" --drive-c "$drive" --keep "$setup" /S "$@" </dev/null || fail "the installer ended with $?"
}
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kezmor'
# The value of NAME in the uninstall entry, as reg prints it (a DWORD in hexadecimal).
entry_value() {
    "$wine_run" --drive-c "$drive" --keep reg query "$uninstall_key" /v "$1" </dev/null 2>/dev/null |
        tr -d '\r' | awk -v name="$1" '$1 == name { $1 = ""; $2 = ""; sub(/^ +/, ""); print }'
}
expect_value() {
    local got
    got=$(entry_value "$1")
    [ "$got" = "$2" ] || fail "the uninstall entry's $1 is \"$got\", not \"$2\""
}

install
[ -f "$program" ] || fail "no $program"
[ -f "$entry" ] || fail "no Start-menu entry"
cmp -s "$key" "$key_file" || fail "the key file is not the one shipped"

folder='C:\Program Files\Kezmor'
expect_value DisplayName "Kezmor"
expect_value DisplayIcon "$folder\kezmor.exe,0"
expect_value DisplayVersion "$version"
expect_value Publisher "The Kezmor developers"
expect_value InstallLocation "$folder"
expect_value NoModify 0x1
expect_value NoRepair 0x1
expect_value UninstallString "\"$folder\uninstall.exe\""
expect_value QuietUninstallString "\"$folder\uninstall.exe\" /S"
size=$(entry_value EstimatedSize)
kib=$(( ($(stat -c %s "$program") + $(stat -c %s "$drive/Program Files/Kezmor/uninstall.exe")) / 1024 ))
[ -n "$size" ] && [ $((size)) -ge "$kib" ] && [ $((size)) -le $((kib + 8)) ] ||
    fail "the uninstall entry's EstimatedSize is \"$size\", not the $kib KiB installed"

# The open-file dialog starts where the program was started: the user's Documents.
documents="C:\\users\\$(id -un)\\Documents"
strings -el "$entry" | grep -qxF "$documents" ||
    fail "the Start-menu entry does not start in $documents: $(strings -el "$entry" | tr '\n' ' ')"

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
[ -z "$(entry_value DisplayName)" ] || fail "the uninstall left the uninstall entry"

# An earlier version, installed in a folder of the user's choice: the next install goes there.
install '/D=C:\Apps\Kezmor'
earlier="$drive/Apps/Kezmor/kezmor.exe"
[ -f "$earlier" ] || fail "the install into C:\Apps\Kezmor left no program there"
printf 'an earlier version\n' >"$earlier"
install
cmp -s "$earlier" "$built_program" || fail "the install over an earlier version did not replace it"
[ ! -e "$drive/Program Files/Kezmor" ] || fail "the install over an earlier version went elsewhere"
expect_value InstallLocation 'C:\Apps\Kezmor'
echo "installed with a complete uninstall entry, started, kept the key file over a second install" \
    "and after the uninstall, and replaced an earlier version in its own folder"

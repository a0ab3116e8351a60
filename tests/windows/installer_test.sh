#!/usr/bin/env bash
# installer_test.sh WINE_RUN SETUP_EXE KEY_FILE KEZMOR_EXE VERSION WIZARD_BMP: the installer under
# Wine, on a drive C: and in a Wine prefix of the test's own. The installer's finish page shows the
# build's picture of Kezmor. A silent install puts the program, its Start-menu entry (started in
# the user's Documents) and the key file in place, and writes a complete uninstall entry; the
# installed program starts (its disclaimer is found on Xvfb and answered No); while it runs,
# neither an install over it nor its uninstall changes anything, and both end with a failing
# status; an install over a different key file leaves that file byte for byte; an uninstall
# removes the program, its entry and its registry key and leaves the key file in place, and
# removes the folders above the program's that the install made, when they are empty, and no
# other; an install over an earlier version in a folder of its own replaces that version's program
# there.
set -u
wine_run=$1
setup=$2
key_file=$3
built_program=$4
version=$5
wizard_bitmap=$6
for tool in Xvfb xdotool wine cmp strings 7zz od; do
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
send_to="$drive/users/$(id -un)/AppData/Roaming/Microsoft/Windows/SendTo/Kezmor.lnk"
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
# wine-run waits for the prefix's Wine server to end, which a running program keeps up: beside a
# running program, Wine is run in the prefix that wine-run made.
beside_program() {
    WINEPREFIX="$KEZMOR_WINE_PREFIX" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" timeout 120 wine "$@"
}
# The value of NAME in the uninstall entry, as reg prints it (a DWORD in hexadecimal), read through
# RUNNER (wine-run when omitted).
entry_value() {
    local name=$1
    shift
    [ $# -gt 0 ] || set -- "$wine_run" --drive-c "$drive" --keep
    "$@" reg query "$uninstall_key" /v "$name" </dev/null 2>/dev/null |
        tr -d '\r' | awk -v name="$name" '$1 == name { $1 = ""; $2 = ""; sub(/^ +/, ""); print }'
}
expect_value() {
    local got
    got=$(entry_value "$1")
    [ "$got" = "$2" ] || fail "the uninstall entry's $1 is \"$got\", not \"$2\""
}
# Runs the uninstaller through RUNNER as the entry's QuietUninstallString says, through a batch
# file (the string is a whole command line), and returns its status.
quiet_uninstall() {
    local quiet
    quiet=$(entry_value QuietUninstallString "$@")
    [ -n "$quiet" ] || fail "no QuietUninstallString to uninstall with"
    printf '@%s\r\n' "$quiet" >"$drive/quiet-uninstall.bat"
    "$@" cmd /c 'C:\quiet-uninstall.bat' </dev/null
}
# A 24-bit BMP of 164x314 pixels, uncompressed, as the installer's pages take it: the header's
# fields (at offsets 0, 18, 22, 28 and 30), read without the build's tools.
bmp_field() {
    od -An -t "$2" -j "$1" -N "$3" "$4" | tr -d ' '
}
expect_page_bitmap() {
    local bmp=$1
    [ "$(head -c 2 "$bmp")" = BM ] || fail "$2 is not a BMP"
    [ "$(bmp_field 18 d4 4 "$bmp")" = 164 ] || fail "$2 is $(bmp_field 18 d4 4 "$bmp") pixels wide, not 164"
    [ "$(bmp_field 22 d4 4 "$bmp")" = 314 ] || fail "$2 is $(bmp_field 22 d4 4 "$bmp") pixels high, not 314"
    [ "$(bmp_field 28 u2 2 "$bmp")" = 24 ] || fail "$2 has $(bmp_field 28 u2 2 "$bmp") bits a pixel, not 24"
    [ "$(bmp_field 30 u4 4 "$bmp")" = 0 ] || fail "$2 is compressed"
}

# The finish page's picture is the build's, as the installer carries it for its pages.
expect_page_bitmap "$wizard_bitmap" "the build's finish-page picture"
7zz e -so "$setup" '$PLUGINSDIR/modern-wizard.bmp' >"$work/page.bmp" 2>/dev/null ||
    fail "the installer carries no picture for its pages"
cmp -s "$work/page.bmp" "$wizard_bitmap" || fail "the installer's pages show another picture than the build's"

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
expect_value URLInfoAbout "https://www.example.org/kezmor"
expect_value HelpLink "https://www.example.org/kezmor"
expect_value NoModify 0x1
expect_value NoRepair 0x1
expect_value UninstallString "\"$folder\uninstall.exe\""
expect_value QuietUninstallString "\"$folder\uninstall.exe\" /S /HANDOVER _?=$folder"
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

# While the program runs, Windows can neither replace nor delete it: an install over it and its
# uninstall end with status 2 (as an installer that stops does), and everything stays as it was.
beside_program "$setup" /S </dev/null
status=$?
[ "$status" -eq 2 ] || fail "the install over the running program ended with $status, not 2"
quiet_uninstall beside_program
status=$?
[ "$status" -eq 2 ] || fail "the uninstall of the running program ended with $status, not 2"
cmp -s "$program" "$built_program" || fail "the uninstall of the running program removed or changed it"
[ -f "$drive/Program Files/Kezmor/uninstall.exe" ] || fail "the uninstall of the running program removed the uninstaller"
[ -f "$entry" ] || fail "the uninstall of the running program removed the Start-menu entry"
[ -f "$send_to" ] || fail "the uninstall of the running program removed the Send To entry"
[ "$(entry_value DisplayName beside_program)" = Kezmor ] ||
    fail "the uninstall of the running program removed its uninstall entry"
# Run by hand, the uninstaller says so in a box (Retry, Cancel); Cancel (Esc) ends it with status 2
# and leaves everything.
printf '@"%s\\uninstall.exe" _?=%s\r\n' "$folder" "$folder" >"$drive/uninstall-shown.bat"
beside_program cmd /c 'C:\uninstall-shown.bat' </dev/null >"$work/uninstall.log" 2>&1 &
uninstaller=$!
refusal=$(wait_for_window "^Kezmor Uninstall$" "$work/uninstall.log" 60 "$uninstaller") ||
    fail "the uninstaller, run by hand beside the running program, showed no box"
xdotool key --window "$refusal" Escape
wait "$uninstaller"
status=$?
[ "$status" -eq 2 ] || fail "the uninstaller, cancelled beside the running program, ended with $status, not 2"
cmp -s "$program" "$built_program" || fail "the cancelled uninstall removed or changed the program"
[ -f "$entry" ] || fail "the cancelled uninstall removed the Start-menu entry"
[ "$(entry_value DisplayName beside_program)" = Kezmor ] || fail "the cancelled uninstall removed its entry"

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
[ ! -e "$send_to" ] || fail "the uninstall left the Send To entry"
cmp -s "$key" "$work/own.DTA" || fail "the uninstall removed or changed the key file"
[ -z "$(entry_value DisplayName)" ] || fail "the uninstall left the uninstall entry"

# The uninstall as the entry says, once the program is closed: everything goes, with a status of 0.
install
KEZMOR_WINE_WAIT_ALL=1 quiet_uninstall "$wine_run" --drive-c "$drive" --keep ||
    fail "the quiet uninstall ended with $?"
[ ! -e "$drive/Program Files/Kezmor" ] || fail "the quiet uninstall left the program's folder"
[ ! -e "$entry" ] || fail "the quiet uninstall left the Start-menu entry"
[ -z "$(entry_value DisplayName)" ] || fail "the quiet uninstall left the uninstall entry"

# The folders that an install into a new folder makes: the uninstall removes those that are empty,
# and never one that was there before. A row: the install folder; the folder made before the
# install (or -); a file put in after the install (or -); whether it installs twice; the folders
# that must be gone afterwards and those that must stay (on drive C:, separated by spaces).
while IFS='|' read -r name folder before later twice gone kept; do
    [ -n "$name" ] || continue
    [ "$before" = - ] || mkdir -p "$drive/$before"
    install "/D=C:\\$folder"
    [ -f "$drive/${folder//\\//}/kezmor.exe" ] || fail "$name: no program in C:\\$folder"
    [ "$later" = - ] || printf 'notes\n' >"$drive/$later"
    [ "$twice" = no ] || install
    KEZMOR_WINE_WAIT_ALL=1 "$wine_run" --drive-c "$drive" --keep "C:\\$folder\\uninstall.exe" /S </dev/null ||
        fail "$name: the uninstaller ended with $?"
    for path in $gone; do
        [ ! -e "$drive/$path" ] || fail "$name: the uninstall left C:/$path"
    done
    for path in $kept; do
        [ -d "$drive/$path" ] || fail "$name: the uninstall removed C:/$path"
    done
    [ "$later" = - ] || [ -f "$drive/$later" ] || fail "$name: the uninstall removed C:/$later"
    rm -rf "$drive/Tools" "$drive/Deep"
done <<'ROWS'
a new parent goes|Tools\Kez|-|-|no|Tools|
a parent that was there stays|Tools\Kez|Tools|-|no|Tools/Kez|Tools
new parents go up to one that was there|Deep\er\Kez|Deep|-|no|Deep/er|Deep
every new parent goes|Deep\er\Kez|-|-|no|Deep|
a new parent that holds a file stays|Tools\Kez|-|Tools/notes.txt|no|Tools/Kez|Tools
a second install keeps what the first made|Tools\Kez|-|-|yes|Tools|
ROWS

# An earlier version, installed in a folder of the user's choice: the next install goes there.
install '/D=C:\Apps\Kezmor'
earlier="$drive/Apps/Kezmor/kezmor.exe"
[ -f "$earlier" ] || fail "the install into C:\Apps\Kezmor left no program there"
printf 'an earlier version\n' >"$earlier"
install
cmp -s "$earlier" "$built_program" || fail "the install over an earlier version did not replace it"
[ ! -e "$drive/Program Files/Kezmor" ] || fail "the install over an earlier version went elsewhere"
expect_value InstallLocation 'C:\Apps\Kezmor'
echo "installed with a complete uninstall entry and Kezmor's picture, started, stayed whole while" \
    "the program ran, kept the key file over a second install and after the uninstall, removed the" \
    "folders it made and no other, and replaced an earlier version in its own folder"

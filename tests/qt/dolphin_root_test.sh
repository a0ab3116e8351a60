#!/usr/bin/env bash
# dolphin_root_test.sh BUILD: which files KDE opens in Kezmor, asked of KDE itself. A fresh Debian 12
# root (made as clean_root_test.sh makes it) gets Dolphin and KDE's command-line tools (kde-open5
# opens a file as Dolphin's double click does, through KIO) from Debian, and then the package
# that CPack makes from BUILD, by apt. The root has no text editor and no viewer: every type that
# inherits one Kezmor names would go to Kezmor. For each file of the table, in the root:
#   - kmimetypefinder5 finds its type (by name and content, as Dolphin does);
#   - ktraderclient5 lists the programs that KDE offers for that type, first among them the one a
#     double click starts: Kezmor is there only for its encrypted files;
#   - kde-open5 opens it on an X server of this machine (Xvfb, its socket bound into the root): an
#     encrypted file starts /usr/bin/kezmor on that very file, whose disclaimer shows; any other
#     file starts no Kezmor (kde-open5 ends having started nothing, as no program takes it).
# And Kezmor is among all the programs, which Open With's "Other..." lists for any file.
#
# About a minute and a gigabyte (KDE's libraries): a test of its own (label dolphin) that the
# suite's presets leave out; `ctest --test-dir build -L dolphin`, as root. Everything lives in
# BUILD/dolphin-root and is removed when it ends; Debian's packages are downloaded every time.
set -u
build=$(realpath -s "$1")
[ "$(id -u)" -eq 0 ] || { echo "skipped: making and entering a root needs root"; exit 77; }
for tool in mmdebstrap chroot mount umount cpack Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
source "$(dirname "$0")/../../scripts/xvfb.sh"
work="$build/dolphin-root"
source "$(dirname "$0")/debian_root.sh"
xvfb_pid=""

# The processes of the root's /usr/bin/kezmor (their executable, seen from here, is under the root).
kezmor_processes() {
    local process
    for process in /proc/[0-9]*; do
        [ "$(readlink "$process/exe" 2>/dev/null)" = "$root/usr/bin/kezmor" ] && echo "${process#/proc/}"
    done
}
end_kezmor() {
    local process
    for process in $(kezmor_processes); do kill "$process" 2>/dev/null; done
}
trap 'end_kezmor; kill $xvfb_pid 2>/dev/null; wait; clear_work || exit 1' EXIT
trap 'exit 1' INT TERM HUP
clear_work || exit 1
mkdir -p "$work"
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
started=$SECONDS

make_package || exit 1
make_root || exit 1
root_apt dolphin kde-cli-tools || { echo "FAILED: apt cannot install Dolphin in a clean Debian 12"; exit 1; }
cp "$deb" "$root/tmp/"
root_apt "/tmp/$(basename "$deb")" || { echo "FAILED: apt cannot install the package beside Dolphin"; exit 1; }
echo "Dolphin and the package installed in $((SECONDS - started)) s, $(du -sm --one-file-system "$root" | cut -f1) MB"

mkdir -p "$root/root" "$root/tmp/run" "$root/tmp/files"
chmod 700 "$root/tmp/run"
kde() { in_root env -i PATH=/usr/bin:/bin HOME=/root XDG_RUNTIME_DIR=/tmp/run QT_QPA_PLATFORM=offscreen "$@"; }
kde kbuildsycoca5 --noincremental >"$work/sycoca.log" 2>&1 || { cat "$work/sycoca.log"; fail "kbuildsycoca5 fails"; }
kde ktraderclient5 --servicetype Application 2>&1 |
    grep -qx "DesktopEntryPath : '/usr/share/applications/org.example.kezmor.desktop'" ||
    fail "Kezmor is not among KDE's programs"

start_xvfb "$work" -screen 0 800x600x24 && share_x_server || { echo "FAILED: no X server for the root"; exit 1; }
header='~TARV\x1atxt\x001a2b\x00\x00\x00\x00\x00\x00'
# A file, its content (printf's format), the type KDE finds for it, whether KDE offers Kezmor for it
# and opens it there.
while IFS='|' read -r name content type opens; do
    printf "$content" >"$root/tmp/files/$name"
    # kmimetypefinder5 names nothing for the type of last resort, application/octet-stream.
    found=$(kde kmimetypefinder5 "/tmp/files/$name" 2>/dev/null)
    if [ "$found" != "$type" ] && ! { [ -z "$found" ] && [ "$type" = application/octet-stream ]; }; then
        fail "KDE takes $name for \"$found\", not $type"
    fi
    kde ktraderclient5 --mimetype "$type" --servicetype Application >"$work/offers.log" 2>&1
    offered=no
    grep -qx "DesktopEntryPath : '/usr/share/applications/org.example.kezmor.desktop'" "$work/offers.log" && offered=yes
    [ "$offered" = "$opens" ] || fail "KDE offers Kezmor for $name ($type): $offered, not $opens"

    in_root env -i PATH=/usr/bin:/bin HOME=/root XDG_RUNTIME_DIR=/tmp/run DISPLAY="$DISPLAY" \
        QT_QPA_PLATFORM=xcb timeout 60 dbus-run-session -- kde-open5 "/tmp/files/$name" \
        >"$work/open.log" 2>&1
    # kde-open5 ends once the program it chose has started.
    if [ "$opens" = yes ]; then
        wait_for_window "^KEZMOR Disclaimer" "$work/open.log" 30 >/dev/null ||
            fail "kde-open5 does not open $name in Kezmor"
        for process in $(kezmor_processes); do
            [ "$(tr '\0' ' ' <"/proc/$process/cmdline")" = "/usr/bin/kezmor /tmp/files/$name " ] ||
                fail "kde-open5 starts Kezmor as: $(tr '\0' ' ' <"/proc/$process/cmdline")"
        done
    elif [ -n "$(kezmor_processes)" ]; then
        fail "kde-open5 opens $name ($type) in Kezmor"
    fi
    end_kezmor
    for _ in $(seq 100); do [ -z "$(kezmor_processes)" ] && break; sleep 0.1; done
done <<ROWS
Note.txt|A note.\n|text/plain|no
Report.pdf|%%PDF-1.4\n%%%%EOF\n|application/pdf|no
Photo.png|\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR|image/png|no
Data|\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\xfe\xff|application/octet-stream|no
X.TX!|${header}body|application/x-kezmor-encrypted|yes
README.__!|${header}body|application/x-kezmor-encrypted|yes
Renamed|${header}body|application/x-kezmor-encrypted|yes
ROWS

echo "took $((SECONDS - started)) s"
[ "$failures" -eq 0 ] && echo "passed"
exit $((failures > 0))

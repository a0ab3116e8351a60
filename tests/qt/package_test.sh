#!/usr/bin/env bash
# package_test.sh BUILD [LIBRARY...]: the Debian package that CPack makes from BUILD holds what a
# desktop needs (the stripped program, its key file where the program looks for drive C:, the
# desktop entry, the file managers' entries, the type of its encrypted files, the icons, the
# AppStream description, the compressed manual page, the copyright file and a Debian changelog) and
# no maintainer script; its dependencies are those of the libraries the program is linked with and
# of each LIBRARY (a soname) that it opens at run time, and the fonts that its dialogs are measured
# for; lintian finds no error and no warning but those the README explains. It installs with dpkg
# into a folder of its own (its dependencies checked against this machine's packages), the
# installed program finds its key file and opens its windows under Xvfb, and removing the package
# leaves nothing behind.
set -u
build=$1
shift
for tool in cpack dpkg-deb dpkg-shlibdeps lintian readelf Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
source "$(dirname "$0")/../../scripts/xvfb.sh"
work=$(mktemp -d)
xvfb_pid="" pid=""
trap 'kill $pid $xvfb_pid 2>/dev/null; wait; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; exit 1; }
packages=("$work"/out/kezmor_*.deb)
[ ${#packages[@]} -eq 1 ] && [ -f "${packages[0]}" ] || { echo "FAILED: no one kezmor_*.deb"; exit 1; }
deb=${packages[0]}
echo "built $(basename "$deb")"

# What it holds.
dpkg-deb -c "$deb" | awk '{print $1, $6}' | sed 's| \./| /|' >"$work/contents"
has() {  # MODE-START PATH: the package holds PATH, a file or folder whose mode starts so
    grep -qx -- "$1[-rwx]* $2" "$work/contents" || fail "the package has no $2 (${1})"
}
has -rwxr-xr-x /usr/bin/kezmor
has -rw-r--r-- /usr/share/kezmor/drive_c/KEZMOR/KEZMOR.DTA
has -rw-r--r-- /usr/share/applications/org.example.kezmor.desktop
has -rw-r--r-- /usr/share/metainfo/org.example.kezmor.metainfo.xml
for size in 16x16 22x22 24x24 32x32 48x48 64x64 128x128 256x256; do
    has -rw-r--r-- /usr/share/icons/hicolor/$size/apps/kezmor.png
done
has -rw-r--r-- /usr/share/icons/hicolor/scalable/apps/kezmor.svg
# The file managers' entries (Dolphin's service menu, Nemo's action, Thunar's Send To), and the type
# of the encrypted files, which shared-mime-info's trigger compiles.
has -rw-r--r-- /usr/share/kio/servicemenus/kezmor.desktop
has -rw-r--r-- /usr/share/nemo/actions/kezmor.nemo_action
has -rw-r--r-- /usr/share/Thunar/sendto/kezmor.desktop
has -rw-r--r-- /usr/share/mime/packages/kezmor.xml
has -rw-r--r-- /usr/share/man/man1/kezmor.1.gz
has -rw-r--r-- /usr/share/doc/kezmor/copyright
has -rw-r--r-- /usr/share/doc/kezmor/changelog.Debian.gz
grep -v '^d' "$work/contents" | grep -v ' /usr/share/' | grep -vx -- '-rwxr-xr-x /usr/bin/kezmor' |
    sed 's/^/    /' >"$work/strays"
[ -s "$work/strays" ] && fail "files outside /usr/share besides the program:
$(cat "$work/strays")"
awk '$1 ~ /^d/ && $1 != "drwxr-xr-x" {print}' "$work/contents" | grep -q . &&
    fail "folders that are not rwxr-xr-x: $(awk '$1 ~ /^d/ && $1 != "drwxr-xr-x"' "$work/contents")"

dpkg-deb -x "$deb" "$work/files"
readelf -S "$work/files/usr/bin/kezmor" | grep -q '\.symtab' && fail "the packaged program is not stripped"
cmp -s "$work/files/usr/share/kezmor/drive_c/KEZMOR/KEZMOR.DTA" "$build/share/kezmor/drive_c/KEZMOR/KEZMOR.DTA" ||
    fail "the packaged key file is not the build's"
# gzip -9n: no name and no time stamp in the header (bytes 4 to 7 are the time).
for page in usr/share/man/man1/kezmor.1.gz usr/share/doc/kezmor/changelog.Debian.gz; do
    gzip -t "$work/files/$page" 2>/dev/null || fail "$page is no gzip file"
    [ "$(od -An -tu1 -j3 -N5 "$work/files/$page" | tr -s ' ')" = " 0 0 0 0 0" ] ||
        fail "$page keeps a name or a time stamp"
done
zcat "$work/files/usr/share/man/man1/kezmor.1.gz" 2>/dev/null | grep -q "^\.TH KEZMOR 1" ||
    fail "the compressed manual page is not kezmor.1"
grep -q "^MIT License" "$work/files/usr/share/doc/kezmor/copyright" 2>/dev/null ||
    fail "the copyright file is not the MIT licence"
version=$(dpkg-deb -f "$deb" Version)
zcat "$work/files/usr/share/doc/kezmor/changelog.Debian.gz" 2>/dev/null | head -1 |
    grep -q "^kezmor ($version) " || fail "the changelog's first entry is not of version $version"

# No maintainer script: installing creates only the package's files, and removing it leaves nothing.
scripts=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -vx './\|./control\|./md5sums')
[ -z "$scripts" ] || fail "the package has control files besides control and md5sums: $scripts"

# Depends: every library the program is linked with or opens at run time, by the package that has
# it on this machine.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for library in $(readelf -d "$work/files/usr/bin/kezmor" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p') "$@"; do
    owner=$(dpkg -S "*/$library" 2>/dev/null | head -1 | cut -d: -f1)
    if [ -z "$owner" ]; then
        fail "no package of this machine has $library"
    elif ! printf '%s\n' "$depends" | tr ',' '\n' | grep -q "^ *$owner (>= [^)]*)$"; then
        fail "Depends does not name $owner (with a version), which has $library"
    fi
done

# And the fonts that the dialogs are measured for, with DejaVu beside them so that "sans-serif"
# stays a proportional face.
for font in fonts-liberation2 fonts-dejavu-core; do
    printf '%s\n' "$depends" | tr ',' '\n' | grep -qx " *$font" || fail "Depends does not name $font"
done

# lintian: no error; the warnings that remain are those the README explains.
lintian --no-tag-display-limit "$deb" >"$work/lintian.log" 2>&1
grep '^E: ' "$work/lintian.log" && fail "lintian reports errors"
explained="initial-upload-closes-no-bugs"
unexplained=$(sed -n 's/^W: kezmor[^:]*: \([^ ]*\).*/\1/p' "$work/lintian.log" | sort -u |
    grep -vx "$explained")
[ -z "$unexplained" ] || fail "lintian warns: $unexplained
$(cat "$work/lintian.log")"

# Installed into a root of its own, with a package database that knows this machine's packages
# (so that dpkg checks the dependencies), but no trigger of theirs.
root="$work/root" admin="$work/admin"
mkdir -p "$root" "$admin/info" "$admin/updates"
cp /var/lib/dpkg/status "$admin/status"
quiet_dpkg() { dpkg --instdir="$root" --admindir="$admin" --force-not-root "$@" 2>&1 |
    grep -v "files list file for package .* missing"; return "${PIPESTATUS[0]}"; }
quiet_dpkg -i "$deb" >"$work/install.log" || { cat "$work/install.log"; fail "dpkg refuses to install the package"; }

# The installed program finds drive C: beside it (no KEZMOR_DRIVE_C): its key file is accepted,
# since the disclaimer opens (a missing key file gives a box of its own and nothing else), and Yes
# opens the main window, which Esc ends with status 0.
program="$root/usr/bin/kezmor"
if [ -x "$program" ] && start_xvfb "$work" -screen 0 800x600x24; then
    env -u KEZMOR_DRIVE_C QT_QPA_PLATFORM=xcb HOME="$work/home" XDG_DATA_HOME="$work/home/data" \
        DBUS_SESSION_BUS_ADDRESS= "$program" >"$work/out.log" 2>&1 &
    pid=$!
    if opens_and_ends "$pid" "$work/out.log"; then
        pid=""  # it has ended
    else
        failures=$((failures + 1))
    fi
else
    fail "the installed program is missing or no X server started"
fi

quiet_dpkg -r kezmor >"$work/remove.log" || { cat "$work/remove.log"; fail "dpkg cannot remove the package"; }
left=$(find "$root" -mindepth 1)
[ -z "$left" ] || fail "removing the package left: $left"

[ "$failures" -eq 0 ] && echo "passed"
exit $((failures > 0))

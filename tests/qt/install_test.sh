#!/usr/bin/env bash
# install_test.sh BUILD: `cmake --install` into a fresh prefix gives a stripped program with its key
# file, a desktop entry and an AppStream description that their validators accept (the latter with
# a screenshot and a release), icons at the sizes desktops ask for (PNG of those very sizes, and a
# scalable SVG), a manual page that groff reads without a warning, and the MIT licence.
set -u
build=$1
for tool in desktop-file-validate appstreamcli groff readelf; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1 || { cat "$prefix.log"; rm -f "$prefix.log"; exit 1; }
rm -f "$prefix.log"

program="$prefix/bin/kezmor"
[ -x "$program" ] || fail "no program in bin/"
readelf -S "$program" 2>/dev/null | grep -q '\.symtab' && fail "the installed program is not stripped"
[ -f "$prefix/share/kezmor/drive_c/KEZMOR/KEZMOR.DTA" ] || fail "no key file"

entry="$prefix/share/applications/kezmor.desktop"
desktop-file-validate "$entry" || fail "desktop-file-validate refuses the desktop entry"
grep -qx "Exec=kezmor" "$entry" && grep -qx "Icon=kezmor" "$entry" || fail "the entry does not start kezmor with its icon"
metainfo="$prefix/share/metainfo/org.example.kezmor.metainfo.xml"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli refuses the metainfo"
grep -q "<launchable type=\"desktop-id\">kezmor.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not name the desktop entry"
# A software centre shows the README's screenshot (docs/main-window.png), found on the reserved
# example domain the program's addresses use, and the release.
grep -q '<screenshot type="default">' "$metainfo" &&
    grep -q '<image type="source" [^>]*>https://www\.example\.org/kezmor/screenshots/main-window\.png</image>' "$metainfo" ||
    fail "the metainfo has no default screenshot of the main window at www.example.org"
grep -q '<release version="[0-9.]*" date="[0-9-]*"' "$metainfo" || fail "the metainfo has no release"

# A PNG's width and height are the two big-endian words at bytes 16 to 23.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'; }
for size in 16 22 24 32 48 64 128 256; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/kezmor.png"
    if [ ! -f "$icon" ]; then
        fail "no $size-pixel icon"
    elif [ "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' \n')" != "89504e470d0a1a0a" ]; then
        fail "the $size-pixel icon is no PNG"
    elif [ "$(png_size "$icon")" != "${size}x${size}" ]; then
        fail "the $size-pixel icon is $(png_size "$icon")"
    fi
done
grep -q "<svg" "$prefix/share/icons/hicolor/scalable/apps/kezmor.svg" 2>/dev/null || fail "no scalable icon"
find "$prefix" -name "*.xpm" | grep -q . && fail "an XPM icon is still installed"

page="$prefix/share/man/man1/kezmor.1"
if [ -f "$page" ]; then
    warnings=$(groff -man -ww -z "$page" 2>&1)
    [ -z "$warnings" ] || fail "groff warns about the manual page: $warnings"
    grep -q "^\.TH KEZMOR 1" "$page" || fail "the manual page has no title line"
else
    fail "no manual page"
fi
grep -q "^MIT License" "$prefix/share/doc/kezmor/LICENSE" 2>/dev/null || fail "no MIT licence"

[ "$failures" -eq 0 ] && echo "passed"
exit $((failures > 0))

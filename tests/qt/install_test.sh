#!/usr/bin/env bash
# install_test.sh BUILD MIME_OFFERS: `cmake --install` into a fresh prefix gives a stripped program
# with its key file, a desktop entry and an AppStream description that their validators accept (the
# latter with a screenshot and a release), the file managers' entries, each handing the selected
# files as the desktop entry does, the type of Kezmor's encrypted files, which alone opens in it
# (GIO's choice, and KDE's rule as MIME_OFFERS applies it), icons at the sizes desktops ask for (PNG
# of those very sizes, and a scalable SVG), a manual page that groff reads without a warning, and
# the MIT licence.
set -u
build=$1
mime_offers=$2
for tool in desktop-file-validate appstreamcli groff readelf gio update-desktop-database update-mime-database; do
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

entry="$prefix/share/applications/org.example.kezmor.desktop"
desktop-file-validate "$entry" || fail "desktop-file-validate refuses the desktop entry"
grep -qx "Icon=kezmor" "$entry" || fail "the entry does not show kezmor's icon"
grep -qx "MimeType=application/x-kezmor-encrypted;" "$entry" || fail "the entry does not name kezmor's own type alone"
sendto="$prefix/share/Thunar/sendto/kezmor.desktop"
desktop-file-validate "$sendto" || fail "desktop-file-validate refuses Thunar's Send To entry"

# Every entry that starts kezmor hands it the selected files the same way, all of them to one
# program (%F: the local paths, one argument each), whichever file manager reads it: the file, and
# the group that holds its Exec line.
key() { sed -n "/^\[$2\]/,/^\[/{s/^$3=//p}" "$1" | head -1; }
while IFS='|' read -r file group; do
    if [ ! -f "$prefix/$file" ]; then
        fail "no $file"
    elif [ "$(key "$prefix/$file" "$group" Exec)" != "kezmor %F" ]; then
        fail "$file does not start kezmor on the selected files: $(key "$prefix/$file" "$group" Exec)"
    fi
done <<'ROWS'
share/applications/org.example.kezmor.desktop|Desktop Entry
share/kio/servicemenus/kezmor.desktop|Desktop Action kezmor
share/nemo/actions/kezmor.nemo_action|Nemo Action
share/Thunar/sendto/kezmor.desktop|Desktop Entry
ROWS
# Thunar offers a Send To entry that names no type for every file.
[ -z "$(key "$sendto" "Desktop Entry" MimeType)" ] || fail "Thunar's Send To entry is offered for some types only"

# The right-click entries, each in its file manager's own format (desktop-file-validate knows
# neither): Dolphin's service menu, a KDE service with one action, and Nemo's action.
menu="$prefix/share/kio/servicemenus/kezmor.desktop"
if [ -f "$menu" ]; then
    [ "$(key "$menu" "Desktop Entry" Type)" = Service ] || fail "the service menu is no KDE service"
    [ "$(key "$menu" "Desktop Entry" MimeType)" = "application/octet-stream;" ] || fail "the service menu is not offered for any file"
    [ "$(key "$menu" "Desktop Entry" Actions)" = "kezmor;" ] || fail "the service menu names no action"
    [ "$(key "$menu" "Desktop Action kezmor" Name)" = "Encrypt or decrypt with Kezmor" ] || fail "the service menu's entry is misnamed"
    [ "$(key "$menu" "Desktop Action kezmor" Exec)" = "kezmor %F" ] || fail "the service menu does not start kezmor on the files"
else
    fail "no Dolphin service menu"
fi
action="$prefix/share/nemo/actions/kezmor.nemo_action"
if [ -f "$action" ]; then
    [ "$(key "$action" "Nemo Action" Name)" = "Encrypt or decrypt with Kezmor" ] || fail "the Nemo action is misnamed"
    [ "$(key "$action" "Nemo Action" Exec)" = "kezmor %F" ] || fail "the Nemo action does not start kezmor on the files"
    [ "$(key "$action" "Nemo Action" Selection)" = notnone ] || fail "the Nemo action is not for any selection"
    [ "$(key "$action" "Nemo Action" Extensions)" = "nodirs;" ] || fail "the Nemo action is not for every file"
    grep -q "^\[Nemo Action\]" "$action" || fail "the Nemo action has no [Nemo Action] group"
else
    fail "no Nemo action"
fi

# Which files open in kezmor. The package installs the type of its encrypted files; Debian's
# shared-mime-info compiles it by a trigger, as update-mime-database does here. The folder "system"
# holds the system's types and no program, as a desktop that has no other program for a type.
mime_work="$prefix.mime"
mkdir -p "$mime_work/system" "$mime_work/empty" "$mime_work/files" "$mime_work/other/applications" \
    "$mime_work/other/config"
trap 'rm -rf "$prefix" "$mime_work"' EXIT
ln -s /usr/share/mime "$mime_work/system/mime"
if [ -f "$prefix/share/mime/packages/kezmor.xml" ]; then
    update-mime-database "$prefix/share/mime" >"$mime_work/update.log" 2>&1 ||
        fail "update-mime-database refuses kezmor.xml: $(cat "$mime_work/update.log")"
else
    fail "no share/mime/packages/kezmor.xml"
fi
update-desktop-database "$prefix/share/applications"
in_desktop() {  # DATA_DIRS COMMAND...: COMMAND as a desktop whose data folders are DATA_DIRS sees it
    env PATH="$prefix/bin:$PATH" XDG_DATA_HOME="$mime_work/empty" XDG_CONFIG_HOME="$mime_work/empty" \
        XDG_CONFIG_DIRS="$mime_work/empty" XDG_DATA_DIRS="$1" "${@:2}" 2>&1
}
gio_type() { in_desktop "$prefix/share:$mime_work/system" gio info -a standard::content-type "$1" |
    sed -n 's/^ *standard::content-type: //p'; }
gio_default() { in_desktop "$prefix/share:$mime_work/system" gio mime "$1" | sed -n '1s/^Default application for .*: //p'; }
# A file of each kind, its content (printf's format), the type both GIO and Qt find for it, and
# whether kezmor opens it when no other program does: by GIO's default, and by KDE's rule (Dolphin
# offers every program that names the file's type or a type it inherits, and in KDE's type
# database every type inherits application/octet-stream).
header='~TARV\x1atxt\x001a2b\x00\x00\x00\x00\x00\x00'
while IFS='|' read -r name content type opens; do
    printf "$content" >"$mime_work/files/$name"
    found=$(gio_type "$mime_work/files/$name")
    [ "$found" = "$type" ] || fail "GIO takes $name for $found, not $type"
    default=$(gio_default "$type")
    if [ "$opens" = yes ]; then
        [ "$default" = org.example.kezmor.desktop ] || fail "GIO opens $name ($type) in \"$default\", not in kezmor"
    else
        [ "$default" != org.example.kezmor.desktop ] || fail "GIO opens $name ($type) in kezmor"
    fi
    [ "$opens" = yes ] && expected="$type offered" || expected="$type not offered"
    kde=$(in_desktop "$prefix/share:$mime_work/system" "$mime_offers" "$(key "$entry" "Desktop Entry" MimeType)" \
        "$mime_work/files/$name")
    [ "$kde" = "$expected" ] || fail "by KDE's rule $name is \"$kde\", not \"$expected\""
done <<ROWS
Note.txt|A note.\n|text/plain|no
Report.pdf|%%PDF-1.4\n%%%%EOF\n|application/pdf|no
Photo.png|\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR|image/png|no
Data|\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\xfe\xff|application/octet-stream|no
X.TX!|${header}body|application/x-kezmor-encrypted|yes
README.__!|${header}body|application/x-kezmor-encrypted|yes
INDEX.HTML!|${header}body|application/x-kezmor-encrypted|yes
Renamed|${header}body|application/x-kezmor-encrypted|yes
ROWS
# Open With still lists kezmor among all programs for any file: its entry is shown in menus.
grep -Eqx '(NoDisplay|Hidden)=true|(OnlyShowIn|NotShowIn)=.*' "$entry" && fail "the entry is kept out of the lists of programs"

# Installing changes no default that another program has: another program's types keep it as their
# default even with kezmor's folder ahead of the other's, and for application/octet-stream the
# default that the system names (its mimeapps.list) holds.
other="$mime_work/other"
printf '[Desktop Entry]\nType=Application\nName=Viewer\nExec=true %%f\nMimeType=text/plain;image/png;application/pdf;application/zip;application/octet-stream;\n' \
    >"$other/applications/viewer.desktop"
printf '[Default Applications]\napplication/octet-stream=viewer.desktop;\n' >"$other/config/mimeapps.list"
update-desktop-database "$other/applications"
default_for() {  # the folders holding desktop entries, a type
    env PATH="$prefix/bin:$PATH" XDG_DATA_HOME="$mime_work/empty" XDG_CONFIG_HOME="$mime_work/empty" \
        XDG_CONFIG_DIRS="$other/config" XDG_DATA_DIRS="$1:$mime_work/system" gio mime "$2" 2>&1
}
for type in text/plain image/png application/pdf application/zip application/octet-stream; do
    before=$(default_for "$other" "$type" | head -1)
    after=$(default_for "$prefix/share:$other" "$type" | head -1)
    [ "$before" = "$after" ] || fail "installing changes the default for $type: $before, then $after"
done
metainfo="$prefix/share/metainfo/org.example.kezmor.metainfo.xml"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli refuses the metainfo"
grep -q "<launchable type=\"desktop-id\">org.example.kezmor.desktop</launchable>" "$metainfo" ||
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

#!/usr/bin/env bash
# clean_root_test.sh BUILD [--file PATH]... [BINARY]...: the Debian package that CPack makes from
# BUILD, installed as a user installs it on a fresh Debian 12. mmdebstrap makes a minimal bookworm
# root (apt and the essential packages) from this machine's Debian sources and apt settings; apt
# inside the root installs the package, resolving its dependencies from Debian (without
# Recommends: what the package's Depends bring must be enough). Then, in the root:
#   - the font packages came in and fontconfig's "sans-serif" is a proportional face, not a Mono;
#   - the installed /usr/bin/kezmor shows its disclaimer, Yes opens the main window, Esc ends it
#     with status 0. The X server (Xvfb) runs on this machine, its socket folder bound into the
#     root: Qt draws its text on the client's side, so the program's fonts are still the root's
#     own, and the root gets no package that the program does not bring itself (an X server in the
#     root would bring fonts and libraries of its own); xdotool finds the windows as in the other
#     X tests, which the offscreen platform, having no windows to find, would not allow;
#   - each BINARY, a GoogleTest program of the build (linked with Qt dynamically, with GoogleTest
#     statically), runs with QT_QPA_PLATFORM=offscreen against the root's own Qt and fonts, after
#     apt has installed the packages that have its libraries on this machine (only then, so that
#     they cannot hide a dependency that the package lacks).
# Each BINARY and each PATH given with --file (a file or folder that a BINARY reads at run time,
# such as the key file that it was built to find) are copied into the root under the same absolute
# path. To run another GoogleTest program there, add its target to KEZMOR_CLEAN_ROOT_TESTS in
# tests/qt/CMakeLists.txt, and what it reads at run time to KEZMOR_CLEAN_ROOT_FILES; it must need
# no display and no library of the build's own.
#
# Everything lives in BUILD/clean-root (the root itself, mmdebstrap's temporary files): nothing is
# cached; whatever way the test ends, what it mounted is unmounted and the folder removed (and a
# folder that a killed run left behind is cleared first). Needs root, mmdebstrap, and Debian's
# package registry reachable; skipped (77) without root, mmdebstrap or the other tools it uses.
set -u
# Absolute paths throughout: they name the same places inside the root, and what is mounted is
# found by them.
build=$(realpath -s "$1")
shift
files=() binaries=()
while [ $# -gt 0 ]; do
    case "$1" in
        --file) files+=("$(realpath -s "$2")"); shift 2 ;;
        *) binaries+=("$(realpath -s "$1")"); shift ;;
    esac
done
[ "$(id -u)" -eq 0 ] || { echo "skipped: making and entering a root needs root"; exit 77; }
for tool in mmdebstrap chroot mount umount cpack readelf Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
source "$(dirname "$0")/../../scripts/xvfb.sh"
work="$build/clean-root"
source "$(dirname "$0")/debian_root.sh"
xvfb_pid="" pid=""

# Xvfb (on this machine) ends after the program, whose X connection it serves. A root that cannot
# be cleared away fails the test, whatever its checks found.
trap 'kill $pid 2>/dev/null; kill $xvfb_pid 2>/dev/null; wait; clear_work || exit 1' EXIT
trap 'exit 1' INT TERM HUP
clear_work || exit 1
mkdir -p "$work"
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
started=$SECONDS

make_package || exit 1
make_root || exit 1
echo "root made in $((SECONDS - started)) s"

cp "$deb" "$root/tmp/"
if ! root_apt "/tmp/$(basename "$deb")"; then
    echo "FAILED: apt cannot install the package in a clean Debian 12"
    exit 1
fi
echo "package installed in $((SECONDS - started)) s:" \
    "$(sed -n 's/^[0-9]* upgraded, \([0-9]*\) newly installed.*/\1/p' "$work/apt.log") packages"

# The fonts: the dialogs' own widths, and a proportional face for "sans-serif".
for font in fonts-liberation2 fonts-dejavu-core; do
    in_root dpkg-query -W -f='${Status}' "$font" 2>/dev/null | grep -q "install ok installed" ||
        fail "installing the package did not bring $font"
done
# fontconfig gives a proportional face no spacing (or 0); Mono faces are 100, charcell 110.
sans=$(in_root fc-match -f '%{family[0]}|%{spacing}' sans-serif 2>&1)
family=${sans%%|*} spacing=${sans#*|}
echo "sans-serif is $family"
case "$family" in
    "") fail "fc-match gives no family for sans-serif: $sans" ;;
    *Mono*) fail "sans-serif is a Mono face: $family" ;;
esac
[ -z "$spacing" ] || [ "$spacing" = 0 ] || fail "sans-serif ($family) is not proportional: spacing $spacing"
dialog_font=$(in_root fc-match -f '%{family[0]}' "Liberation Sans" 2>&1)
[ "$dialog_font" = "Liberation Sans" ] || fail "the dialogs' font Liberation Sans resolves to $dialog_font"

# The installed program, as a user starts it, on this machine's X server.
mkdir -p "$root/root"
if start_xvfb "$work" -screen 0 800x600x24 && share_x_server; then
    # chroot execs the program: $! is the program's own process.
    in_root env -i PATH=/usr/bin:/bin HOME=/root DISPLAY="$DISPLAY" QT_QPA_PLATFORM=xcb \
        /usr/bin/kezmor >"$work/out.log" 2>&1 &
    pid=$!
    if opens_and_ends "$pid" "$work/out.log"; then
        pid=""  # it has ended
    else
        failures=$((failures + 1))
    fi
else
    fail "no X server for the root"
fi

# The GoogleTest programs, with the libraries of this machine's packages that they load installed
# from Debian, and what they read at run time.
libraries=()
for binary in "${binaries[@]}"; do
    for library in $(readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
        owner=$(dpkg -S "*/$library" 2>/dev/null | grep -v '^diversion' | head -1 | cut -d: -f1)
        [ -n "$owner" ] || { fail "$(basename "$binary") needs $library, which no Debian package has"; continue; }
        libraries+=("$owner")
    done
done
if [ ${#libraries[@]} -gt 0 ]; then
    mapfile -t libraries < <(printf '%s\n' "${libraries[@]}" | sort -u)
    root_apt "${libraries[@]}" || fail "apt cannot install the test programs' libraries"
fi
for path in "${binaries[@]}" "${files[@]}"; do
    mkdir -p "$root$(dirname "$path")"
    cp -a "$path" "$root$path" || fail "cannot copy $path into the root"
done
for binary in "${binaries[@]}"; do
    name=$(basename "$binary")
    in_root env -i PATH=/usr/bin:/bin HOME=/root QT_QPA_PLATFORM=offscreen "$binary" \
        >"$work/$name.log" 2>&1
    status=$?
    # A program that ran no test proves nothing.
    if [ "$status" -eq 0 ] && grep -q '^\[  PASSED  \] [1-9]' "$work/$name.log"; then
        echo "$name: $(grep '^\[  PASSED  \]' "$work/$name.log")"
    else
        cat "$work/$name.log"
        fail "$name fails in the root (status $status)"
    fi
done

echo "took $((SECONDS - started)) s"
[ "$failures" -eq 0 ] && echo "passed"
exit $((failures > 0))

# shellcheck shell=bash
# Sourced by the tests that install the Debian package into a fresh Debian 12 root
# (clean_root_test.sh, dolphin_root_test.sh). They set, before sourcing, build (the build's
# absolute path) and work (the one folder that holds everything the test makes, under the build);
# the root is $work/root. Each test clears the folder first (clear_work: a killed run may have left
# one behind), and once more whatever way it ends.
root="$work/root"

# What is mounted under the work folder, deepest first.
mounts_under() { awk -v top="$work/" 'index($2, top) == 1 {print $2}' /proc/self/mounts | sort -r; }
# Unmounts what is mounted under the work folder, then removes it; where something stays mounted,
# leaves the folder (removing it would reach into what is mounted) and says so.
clear_work() {
    local mount
    for mount in $(mounts_under); do
        umount "$mount" 2>/dev/null || umount -l "$mount"
    done
    if [ -n "$(mounts_under)" ]; then
        echo "FAILED: still mounted, $work left in place: $(mounts_under)"
        return 1
    fi
    rm -rf --one-file-system "$work"
}

in_root() { chroot "$root" "$@"; }

# make_package: CPack makes the package from the build; deb is its path.
make_package() {
    local packages
    cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
        { cat "$work/cpack.log"; return 1; }
    packages=("$work"/out/kezmor_*.deb)
    [ ${#packages[@]} -eq 1 ] && [ -f "${packages[0]}" ] || { echo "FAILED: no one kezmor_*.deb"; return 1; }
    deb=${packages[0]}
    echo "built $(basename "$deb")"
}

# make_root: mmdebstrap makes a minimal bookworm root (apt and the essential packages) from this
# machine's Debian sources and those of its apt settings that say how to reach them (a proxy, a
# mirror whose Release files are past their date); both stay in the root for its own apt. As in
# any chroot, no service of a package starts there; the root gets its /proc and a name resolver.
make_root() {
    local sources=() list
    for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
        [ -f "$list" ] && grep -q '^[^#]' "$list" && sources+=("$list")
    done
    [ ${#sources[@]} -gt 0 ] || { echo "FAILED: this machine has no apt sources"; return 1; }
    mkdir -p "$work/tmp"
    apt-config dump | grep -E '^Acquire::((https?|ftp)::|Check-Valid-Until |Check-Date )' >"$work/apt.conf"
    echo "making a bookworm root from ${sources[*]}"
    TMPDIR="$work/tmp" mmdebstrap --variant=apt --mode=root --aptopt="$work/apt.conf" \
        --skip=cleanup/apt/lists bookworm "$root" "${sources[@]}" >"$work/mmdebstrap.log" 2>&1 ||
        { tail -30 "$work/mmdebstrap.log"; echo "FAILED: mmdebstrap could not make the root"; return 1; }
    printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
    chmod 755 "$root/usr/sbin/policy-rc.d"
    [ -e "$root/etc/resolv.conf" ] || cp -L /etc/resolv.conf "$root/etc/resolv.conf"
    mount -t proc proc "$root/proc" || { echo "FAILED: cannot mount /proc in the root"; return 1; }
}

# root_apt PACKAGE...: apt inside the root installs them and what they depend on (without
# Recommends: what Depends bring must be enough).
root_apt() {
    in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$@" \
        >>"$work/apt.log" 2>&1 || { tail -30 "$work/apt.log"; return 1; }
}

# share_x_server: this machine's X server (start_xvfb's) for the root: its socket folder bound into
# the root, read-only. Programs in the root draw with the root's own libraries and fonts, and the
# root needs no package of the X server's.
share_x_server() {
    mkdir -p "$root/tmp/.X11-unix"
    mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix" &&
        mount -o remount,bind,ro "$root/tmp/.X11-unix"
}

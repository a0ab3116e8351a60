#!/usr/bin/env bash
# launcher_progress_test.sh PROBE: a run's progress reaches the desktop's task list as the
# com.canonical.Unity.LauncherEntry "Update" signals of org.example.kezmor.desktop, watched with dbus-monitor on
# a session bus of the test's own: one signal for each thousandth that the progress moves, from
# the first report to the end, where the progress is taken away (not shown, when none was). Where
# no session bus is named, nothing reaches a socket of a bus and no program is started.
set -u
probe=$1
for tool in dbus-run-session dbus-monitor strace; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
# A sanitizer build's leak scan cannot run under a tracer, and Qt's bus thread keeps what it holds
# until the process ends.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# One line per Update signal: its path, the application and the properties, each by its name.
updates() {
    awk '/member=Update/ { if (n++) print line; split($0, f, "path="); split(f[2], p, ";"); line = p[1] }
        /string "application:/ { gsub(/"/, "", $2); line = line " " $2; next }
        /^ *string "/ { key = $2; gsub(/"/, "", key) }
        /variant/ { line = line " " key "=" $NF }
        END { if (n) print line }' "$1"
}

# watch FILE SIGNALS PROBE-ARGUMENT...: the probe's run on a bus of its own, with dbus-monitor
# writing FILE; SIGNALS says whether the run sends any (and so ends with the progress taken away).
watch() {
    local log=$1 signals=$2
    shift 2
    PROBE="$probe" LOG="$log" SIGNALS="$signals" dbus-run-session -- bash -c '
        dbus-monitor --session "type=signal,interface=com.canonical.Unity.LauncherEntry" >"$LOG" 2>&1 &
        monitor=$!
        for _ in $(seq 100); do grep -q "member=NameLost" "$LOG" && break; sleep 0.1; done
        "$PROBE" "$@"
        status=$?
        # The probe has had an answer from the bus after its last signal: the monitor gets them all.
        for _ in $(seq 100); do [ "$SIGNALS" = no ] || grep -q "boolean false" "$LOG" && break; sleep 0.1; done
        kill $monitor
        exit $status' probe "$@" 2>"$work/bus.log" || fail "the probe failed: $(cat "$work/bus.log")"
}

entry="/com/canonical/unity/launcherentry/kezmor application://org.example.kezmor.desktop"
# The reports of a run, and the signals they give.
cases=(
    "0/4 1/4 2/4 4/4|0 true,0.25 true,0.5 true,1 true,0 false"
    "1/3000 2/3000 3/3000 5/3000 3000/3000|0 true,0.001 true,1 true,0 false"
    "7/10 7/10 10/10|0.7 true,1 true,0 false"
    "0/0|"
)
for case in "${cases[@]}"; do
    reports=${case%%|*}
    expected=""
    IFS=, read -r -a signals <<<"${case#*|}"
    for signal in "${signals[@]}"; do
        expected+="$entry progress=${signal% *} progress-visible=${signal#* }"$'\n'
    done
    # shellcheck disable=SC2086
    watch "$work/monitor.log" "$([ ${#signals[@]} -gt 0 ] && echo yes || echo no)" $reports
    got=$(updates "$work/monitor.log")
    [ "$got" = "${expected%$'\n'}" ] || fail "reports $reports gave the signals
$got
and not
${expected%$'\n'}"
done

# No bus named (unset, or the address the program gives itself then): no socket is reached, not
# even that of a bus where the bus library looks when none is named ($XDG_RUNTIME_DIR/bus).
for tool in dbus-daemon; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
mkdir -m 700 "$work/runtime"
dbus-daemon --session --fork --address="unix:path=$work/runtime/bus" --print-pid=3 3>"$work/bus.pid" \
    >"$work/daemon.log" 2>&1 || { echo "no bus started: $(cat "$work/daemon.log")"; exit 1; }
trap 'kill $(cat "$work/bus.pid") 2>/dev/null; rm -rf "$work"' EXIT
for address in unset "disabled:"; do
    if [ "$address" = unset ]; then
        environment=(env -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$work/runtime")
    else
        environment=(env DBUS_SESSION_BUS_ADDRESS="$address" XDG_RUNTIME_DIR="$work/runtime")
    fi
    "${environment[@]}" strace -f -qq -e trace=connect,execve -o "$work/trace" "$probe" 0/4 2/4 4/4 2>"$work/probe.log" ||
        fail "the probe failed with $address: $(cat "$work/probe.log")"
    # (The C library asks its name service cache, nscd, about the user: no bus.)
    grep 'connect(' "$work/trace" | grep -v '"/var/run/nscd/socket"' >"$work/connects"
    [ -s "$work/connects" ] && fail "with the bus address $address the probe connected: $(cat "$work/connects")"
    [ "$(grep -c 'execve(' "$work/trace")" -eq 1 ] ||
        fail "with the bus address $address the probe started a program: $(grep 'execve(' "$work/trace")"
done

[ "$failures" -eq 0 ] && echo "passed"
exit $((failures > 0))

#!/usr/bin/env python3
"""Whole runs of Kezmor against the plain tools that do the same work, and how the cost grows.

usage: bench/run_bench.py [--sizes 16M,256M,1G,4G] [--rounds 7] [--build DIR] [--work DIR]
                          [--trace-sizes 16M,256M] [--keep-traces DIR] [--peers] [--save FILE]
       bench/run_bench.py --table FILE [FILE ...]

For every size, an encryption is timed against `dd conv=fsync` followed by `shred -n0 -z -u` (the
copy-and-wipe it replaces) and against the disk's own limit (the same two writes with
`oflag=direct`), and a decryption against `dd conv=fsync` alone. The members of a round run one
after the other, in turn first and last (the order is reversed every other round; one untimed
round goes first), and each run starts from the same state: its previous outputs and the trash
removed, a fresh copy of its input written, everything flushed with `sync`, the source of the copy
dropped from the page cache, and the disk left with no request in flight (the discards of removed
files among them). The input is dense (random bytes): a sparse file would read no disk. Every
round's times are printed; the summary gives, per size, the median time of each member, the median
of the round ratios with their spread (min-max), and the peak resident memory.

A size whose files do not fit in the free space is skipped, with the reason. With strace, one run
of each direction is traced at the trace sizes: the bytes read from and written to the input and
the output, the scans of the input's folder, and (for a decryption) what the end of the run costs.

--save keeps the results as JSON; --table prints the README's tables from saved results.
"""
import argparse
import datetime
import hashlib
import json
import os
import platform
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

PASSWORD = "bench-password"
MIB = 1 << 20
# Beside the files of a size: room for the trace, the transcripts and the other users of the disk.
SPARE = 512 * MIB
# Large direct writes keep several requests in flight, which is what the disk can do.
DIRECT_BLOCK = "16M"
TIME = "/usr/bin/time"  # GNU time, the Debian package "time"
GOAL_DECRYPT = 1.1
GOAL_ENCRYPT = 0.85
GOAL_FLOOR = 1.2
GOAL_MEMORY_MIB = 16


def parse_size(text):
    units = {"K": 1 << 10, "M": 1 << 20, "G": 1 << 30}
    text = text.strip().upper().removesuffix("IB").removesuffix("B")
    if text and text[-1] in units:
        return int(float(text[:-1]) * units[text[-1]])
    return int(text)


def size_name(size):
    if size >= 1 << 30 and size % (1 << 30) == 0:
        return f"{size >> 30} GiB"
    if size % MIB == 0:
        return f"{size // MIB} MiB"
    return f"{size} bytes"


def windows_path(host):
    return "Z:" + host.replace("/", "\\")


def kezmor_script(host_input):
    return (f"answer yes\ntype 1004 {PASSWORD}\ntype 1005 {PASSWORD}\nclick 1000\n"
            f"choose {windows_path(host_input)}\nanswer yes\nanswer ok\nclick 1001\n")


def file_system_type(path):
    result = subprocess.run(["findmnt", "-n", "-o", "FSTYPE,SOURCE", "--target", path],
                            capture_output=True, text=True)
    return " on ".join(result.stdout.split()) if result.returncode == 0 else "unknown"


def free_bytes(path):
    info = os.statvfs(path)
    return info.f_bavail * info.f_frsize


def drop_from_cache(path):
    fd = os.open(path, os.O_RDONLY)
    try:
        os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
    finally:
        os.close(fd)


def inflight_file(path):
    """The counter of requests in flight on the disk that holds path, where the system shows it."""
    device = os.stat(path).st_dev
    counter = f"/sys/dev/block/{os.major(device)}:{os.minor(device)}/inflight"
    return counter if os.path.exists(counter) else None


def machine():
    cpu = "unknown"
    with open("/proc/cpuinfo") as info:
        for line in info:
            if line.startswith("model name"):
                cpu = line.split(":", 1)[1].strip()
                break
    with open("/proc/meminfo") as info:
        memory_kib = int(info.readline().split()[1])
    return {"cpu": cpu, "cores": os.cpu_count(), "memory_gib": round(memory_kib / (1 << 20)),
            "kernel": platform.release(),
            "date": datetime.datetime.now().astimezone().strftime("%Y-%m-%d %H:%M %Z")}


def load_average():
    return round(os.getloadavg()[0], 1)


class Bench:
    def __init__(self, program, drive, work):
        self.program = program
        self.work = work
        self.run_folder = os.path.join(work, "run")
        self.sources = os.path.join(work, "sources")
        # A home of its own beside the files: the trash is the home trash on their file system.
        self.home = os.path.join(work, "home")
        self.trash = os.path.join(self.home, "data", "Trash")
        self.env = dict(os.environ, KEZMOR_DRIVE_C=drive, HOME=self.home,
                        XDG_DATA_HOME=os.path.join(self.home, "data"))
        os.makedirs(self.sources)
        self.inflight = inflight_file(work)

    def settle(self):
        """Flushes everything, then waits until the disk has had no request in flight for 50 ms:
        the blocks of removed files are discarded after the flush, and a run that started while
        they were would pay for what the run before it left. Other users of the disk may keep it
        busy, so the wait ends after 5 s whatever happens."""
        os.sync()
        if not self.inflight:
            return
        quiet = 0
        deadline = time.monotonic() + 5
        while quiet < 5 and time.monotonic() < deadline:
            with open(self.inflight) as counter:
                busy = sum(int(n) for n in counter.read().split())
            quiet = quiet + 1 if busy == 0 else 0
            time.sleep(0.01)

    def fresh(self, source, name):
        """The state every run starts from; returns the path of the fresh copy of source."""
        shutil.rmtree(self.run_folder, ignore_errors=True)
        shutil.rmtree(self.trash, ignore_errors=True)
        os.makedirs(self.run_folder)
        for part in ("files", "info"):
            os.makedirs(os.path.join(self.trash, part), mode=0o700)
        target = os.path.join(self.run_folder, name)
        shutil.copyfile(source, target)
        os.sync()
        drop_from_cache(source)
        self.settle()
        return target

    def timed(self, commands, stdin_text=None):
        """Wall time of commands run one after the other, and the peak resident memory (KiB) of
        any of them. Their processor time (user and system) is kept in self.last_cpu, the last
        one's standard output in self.last_output, for checking."""
        script = os.path.join(self.work, "script.txt")
        transcript = os.path.join(self.work, "transcript.txt")
        errors = os.path.join(self.work, "stderr.txt")
        peaks = os.path.join(self.work, "peak.txt")
        with open(script, "w") as out:
            out.write(stdin_text or "")
        peak = 0
        cpu = 0.0
        start = time.perf_counter()
        for command in commands:
            # A child of this process would report this process's peak as its own (the memory
            # counted before its exec): GNU time's child starts from a small process.
            with open(script) as stdin, open(transcript, "w") as stdout, open(errors, "w") as err:
                status = subprocess.run([TIME, "-f", "%M %U %S", "-o", peaks, "--"] + command,
                                        stdin=stdin, stdout=stdout, stderr=err,
                                        env=self.env).returncode
            if status != 0:
                with open(errors, errors="replace") as err:
                    sys.exit(f"{command[0]} failed ({status}): {err.read()[-800:]}")
            with open(peaks) as measured:
                memory, user, system = measured.read().split()[-3:]
                peak = max(peak, int(memory))
                cpu += float(user) + float(system)
        elapsed = time.perf_counter() - start
        with open(transcript) as result:
            self.last_output = result.read()
        self.last_cpu = cpu
        return elapsed, peak

    def kezmor(self, target):
        elapsed, peak = self.timed([[self.program, "-"]], kezmor_script(target))
        if '"text":"Done."' not in self.last_output or '"status":0' not in self.last_output:
            sys.exit("kezmor did not finish its run:\n" + self.last_output[-1500:])
        return elapsed, peak

    def kezmor_start_and_close(self, _target):
        return self.timed([[self.program, "-"]], "answer yes\nclose\n")

    def make_plain(self, size):
        path = os.path.join(self.sources, "plain.bin")
        digest = hashlib.sha256()
        with open(path, "wb") as out:
            for at in range(0, size, 16 * MIB):
                block = os.urandom(min(16 * MIB, size - at))
                digest.update(block)
                out.write(block)
        os.sync()
        return path, digest.hexdigest()

    def make_encrypted(self, plain, size):
        target = self.fresh(plain, "plain.bin")
        self.kezmor(target)
        made = os.path.join(self.run_folder, "PLAIN.BI!")
        if os.path.getsize(made) != size + 20:
            sys.exit(f"the encrypted file has {os.path.getsize(made)} bytes, not {size + 20}")
        encrypted = os.path.join(self.sources, "plain.bi!")
        os.rename(made, encrypted)
        return encrypted


def sha256_of(path):
    digest = hashlib.sha256()
    with open(path, "rb") as data:
        while block := data.read(16 * MIB):
            digest.update(block)
    return digest.hexdigest()


def encrypt_members(bench, size, peers):
    def kezmor(target):
        result = bench.kezmor(target)
        output = os.path.join(bench.run_folder, "PLAIN.BI!")
        if os.path.exists(target) or os.path.getsize(output) != size + 20:
            sys.exit("the encryption left its input or an output of the wrong size")
        return result

    def copy_and_wipe(target):
        return bench.timed([["dd", f"if={target}", f"of={target}.out", "bs=1M", "conv=fsync",
                             "status=none"], ["shred", "-n0", "-z", "-u", target]])

    def disk_floor(target):
        return bench.timed([
            ["dd", f"if={target}", f"of={target}.out", f"bs={DIRECT_BLOCK}", "oflag=direct",
             "conv=fsync", "status=none"],
            ["dd", "if=/dev/zero", f"of={target}", f"bs={DIRECT_BLOCK}", f"count={size}",
             "iflag=count_bytes", "oflag=direct", "conv=notrunc,fsync", "status=none"]])

    members = {"kezmor": kezmor, "dd+shred": copy_and_wipe, "floor": disk_floor}
    if not peers:
        return members
    wipe = ["shred", "-n0", "-z", "-u"]
    if shutil.which("openssl"):
        members["openssl+shred"] = lambda t: bench.timed([
            ["openssl", "enc", "-aes-256-ctr", "-pbkdf2", "-pass", f"pass:{PASSWORD}", "-in", t,
             "-out", t + ".out"], wipe + [t]])
    if shutil.which("gpg"):
        members["gpg+shred"] = lambda t: bench.timed([
            ["gpg", "-c", "--batch", "--yes", "--pinentry-mode", "loopback", "--passphrase",
             PASSWORD, "-o", t + ".out", t], wipe + [t]])
    if shutil.which("ccrypt"):
        members["ccrypt"] = lambda t: bench.timed([["ccrypt", "-e", "-f", "-K", PASSWORD, t]])
    return members


def decrypt_members(bench, size, with_start):
    members = {
        "kezmor": bench.kezmor,
        "dd": lambda t: bench.timed([["dd", f"if={t}", f"of={t}.out", "bs=1M", "conv=fsync",
                                      "status=none"]]),
    }
    if with_start:
        # What starting any command costs here, and what starting the program costs beyond it.
        members["start+close"] = bench.kezmor_start_and_close
        members["true"] = lambda _target: bench.timed([["true"]])
    return members


def alternate(bench, label, source, name, members, rounds, baseline, first_check=None):
    """Runs the members in rounds of alternating order; returns times and peaks per member."""
    times = {member: [] for member in members}
    peaks = {member: [] for member in members}
    cpu = {member: [] for member in members}
    ours_first = []
    names = list(members)
    # One untimed run of each first: every timed run then follows runs of the same kinds, and
    # none pays for the making of the sources.
    for member in names:
        members[member](bench.fresh(source, name))
    for round_number in range(rounds):
        order = names if round_number % 2 == 0 else list(reversed(names))
        ours_first.append(order.index("kezmor") < order.index(baseline))
        for member in order:
            target = bench.fresh(source, name)
            elapsed, peak = members[member](target)
            if first_check and member == "kezmor" and round_number == 0:
                first_check()
            times[member].append(elapsed)
            peaks[member].append(peak)
            cpu[member].append(bench.last_cpu)
        line = ", ".join(f"{m} {times[m][-1]:.3f} s" for m in order)
        ratio = times["kezmor"][-1] / times[baseline][-1]
        print(f"  {label} round {round_number + 1} ({order[0]} first): {line}; "
              f"kezmor/{baseline} {ratio:.2f}", flush=True)
    return {"times": times, "peak_kib": peaks, "cpu": cpu, "ours_first": ours_first}


def spread(values):
    return {"median": statistics.median(values), "min": min(values), "max": max(values)}


def order_flags(result):
    """Per round, whether Kezmor ran before the baseline; saved runs that do not say ran it
    first in every even round."""
    rounds = len(result["times"]["kezmor"])
    return result.get("ours_first") or [r % 2 == 0 for r in range(rounds)]


def ratios(result, ours, base):
    """The spread of the round ratios, and their medians in the rounds where ours ran first and
    where it ran after the baseline: what is left of an order effect."""
    each = [a / b for a, b in zip(result["times"][ours], result["times"][base])]
    summary = spread(each)
    flags = order_flags(result)
    first = [r for r, flag in zip(each, flags) if flag]
    after = [r for r, flag in zip(each, flags) if not flag]
    if first and after:
        summary["ours_first"] = statistics.median(first)
        summary["ours_after"] = statistics.median(after)
    return summary


TRACE_LINE = re.compile(r"^(\d+)\s+(\d+\.\d+)\s+(.*)$")
CALL = re.compile(r"^(\w+)\((.*)\)\s+=\s+(-?\d+|\?)(?:\s.*?)?(?:<(\d+\.\d+)>)?$")
FD_ARG = re.compile(r"^-?\d+<([^>]*)>")


def parse_trace(path):
    """(time, call, first argument's path or None, full argument text, result, duration) per
    finished call; calls split by another thread's are put back together."""
    unfinished = {}
    calls = []
    with open(path, errors="replace") as trace:
        for line in trace:
            match = TRACE_LINE.match(line.rstrip("\n"))
            if not match:
                continue
            pid, stamp, rest = match.group(1), float(match.group(2)), match.group(3)
            if rest.endswith("<unfinished ...>"):
                unfinished[pid] = (stamp, rest[: -len("<unfinished ...>")])
                continue
            resumed = re.match(r"^<\.\.\. (\w+) resumed>(.*)$", rest)
            if resumed and pid in unfinished:
                stamp, head = unfinished.pop(pid)
                rest = head + resumed.group(2)
            call = CALL.match(rest)
            if not call:
                continue
            name, args, result, duration = call.groups()
            fd = FD_ARG.match(args)
            calls.append((stamp, name, fd.group(1) if fd else None, args,
                          int(result) if result != "?" else None, float(duration or 0)))
    return calls


def traced_run(bench, source, name, size, trace_file):
    target = bench.fresh(source, name)
    command = ["strace", "-f", "-y", "-s", "0", "-ttt", "-T", "-o", trace_file, bench.program, "-"]
    bench.timed([command], kezmor_script(target))
    if '"text":"Done."' not in bench.last_output:
        sys.exit("the traced run did not finish:\n" + bench.last_output[-1500:])
    calls = parse_trace(trace_file)
    folder = bench.run_folder

    def role(path):
        if path is None:
            return None
        if path.startswith(bench.trash):
            return "trash"
        if not path.startswith(folder + "/"):
            return "folder" if path == folder else None
        entry = path[len(folder) + 1:].removesuffix("(deleted)")
        # The input, also under the private name it takes on its way out.
        if entry == name or re.fullmatch(r"~kezmor-[0-9a-f]{8}\.del", entry):
            return "input"
        return "output"

    moved = {"input": {"read": 0, "written": 0}, "output": {"read": 0, "written": 0}}
    scans = 0
    for _, call, path, _, result, _ in calls:
        kind = role(path)
        if kind in moved and result and result > 0:
            if call in ("read", "pread64", "readv", "preadv", "preadv2"):
                moved[kind]["read"] += result
            elif call in ("write", "pwrite64", "writev", "pwritev", "pwritev2"):
                moved[kind]["written"] += result
        if kind == "folder" and call == "getdents64" and result == 0:
            scans += 1
    summary = {"bytes": moved, "folder_scans": scans, "size": size,
               "times_size": {k: {d: round(v / size, 3) for d, v in moved[k].items()}
                              for k in moved}}
    # What the end of a run costs beside the copy: the output's flush, its folder's, the trash.
    output_syncs = [c for c in calls if c[1] == "fsync" and role(c[2]) == "output"]
    folder_syncs = [c for c in calls if c[1] == "fsync" and role(c[2]) == "folder"]
    trash_calls = [c for c in calls if bench.trash in c[3] or role(c[2]) == "trash"]
    exits = [c for c in calls if c[1] == "exit_group"]
    if output_syncs:
        summary["output_fsync_ms"] = round(output_syncs[-1][5] * 1000, 2)
    if folder_syncs:
        summary["folder_fsync_ms"] = round(sum(c[5] for c in folder_syncs) * 1000, 2)
    if trash_calls:
        summary["trash_ms"] = round((trash_calls[-1][0] + trash_calls[-1][5] -
                                     trash_calls[0][0]) * 1000, 2)
    if output_syncs and exits:
        end_of_flush = output_syncs[-1][0] + output_syncs[-1][5]
        summary["after_output_fsync_ms"] = round((exits[-1][0] - end_of_flush) * 1000, 2)
    if calls:
        summary["traced_total_ms"] = round((calls[-1][0] - calls[0][0]) * 1000, 1)
    return summary


def bench_size(bench, size, rounds, peers, trace):
    label = size_name(size)
    need = 3 * (size + 20) + SPARE
    free = free_bytes(bench.work)
    if free < need:
        reason = (f"needs {need / (1 << 30):.1f} GiB free (a source, its fresh copy, the output "
                  f"and {SPARE // MIB} MiB to spare), {free / (1 << 30):.1f} GiB free")
        return {"size": size, "skipped": reason}
    result = {"size": size, "rounds": rounds, "load_before": load_average()}
    print(f"{label}: making the dense input", flush=True)
    plain, plain_digest = bench.make_plain(size)

    encrypt = alternate(bench, f"{label} encrypt", plain, "plain.bin",
                        encrypt_members(bench, size, peers), rounds, "dd+shred")
    encrypt["ratio"] = ratios(encrypt, "kezmor", "dd+shred")
    encrypt["to_floor"] = ratios(encrypt, "kezmor", "floor")
    for peer in encrypt["times"]:
        if peer not in ("kezmor", "dd+shred", "floor"):
            encrypt.setdefault("peers", {})[peer] = ratios(encrypt, "kezmor", peer)
    result["encrypt"] = encrypt

    encrypted = bench.make_encrypted(plain, size)
    if trace:
        result["trace_encrypt"] = traced_run(bench, plain, "plain.bin", size,
                                             os.path.join(bench.work, "encrypt.trace"))
    os.unlink(plain)

    def check_output():
        left = os.listdir(bench.run_folder)
        if len(left) != 1 or sha256_of(os.path.join(bench.run_folder, left[0])) != plain_digest:
            sys.exit("the decryption did not give back the plain file")
        if len(os.listdir(os.path.join(bench.trash, "files"))) != 1:
            sys.exit("the decryption's input is not in the trash")

    decrypt = alternate(bench, f"{label} decrypt", encrypted, "plain.bi!",
                        decrypt_members(bench, size, with_start=size <= 16 * MIB), rounds, "dd",
                        check_output)
    decrypt["ratio"] = ratios(decrypt, "kezmor", "dd")
    decrypt["overhead_ms"] = spread([(a - b) * 1000 for a, b in
                                     zip(decrypt["times"]["kezmor"], decrypt["times"]["dd"])])
    result["decrypt"] = decrypt
    if trace:
        result["trace_decrypt"] = traced_run(bench, encrypted, "plain.bi!", size,
                                             os.path.join(bench.work, "decrypt.trace"))
    os.unlink(encrypted)
    shutil.rmtree(bench.run_folder, ignore_errors=True)
    result["load_after"] = load_average()
    return result


def median_of(result, member):
    return statistics.median(result["times"][member])


def peak_mib(result, member):
    return max(result["peak_kib"][member]) / 1024


def describe(result):
    """One size's summary, as printed after its rounds."""
    label = size_name(result["size"])
    if "skipped" in result:
        return f"{label}: skipped: {result['skipped']}"
    e, d = result["encrypt"], result["decrypt"]
    lines = [f"{label}, {result['rounds']} rounds (load average {result['load_before']} before, "
             f"{result['load_after']} after): medians"]
    for direction, data in (("encrypt", e), ("decrypt", d)):
        for member in data["times"]:
            lines.append(f"  {direction:8} {member:14} {median_of(data, member):8.3f} s "
                         f"{peak_mib(data, member):6.1f} MiB peak "
                         f"{statistics.median(data['cpu'][member]):6.3f} s of processor")
    lines.append("  encrypt / dd+shred: " + spread_text(e["ratio"]))
    lines.append("  encrypt / disk limit: " + spread_text(e["to_floor"]))
    for peer, ratio in e.get("peers", {}).items():
        lines.append(f"  encrypt / {peer}: " + spread_text(ratio))
    lines.append("  decrypt / dd: " + spread_text(d["ratio"]))
    lines.append("  decrypt - dd: " + spread_text(d["overhead_ms"], "{:.0f} ms"))
    for direction in ("encrypt", "decrypt"):
        if f"trace_{direction}" in result:
            lines.append(f"  traced {direction}: " + json.dumps(result[f"trace_{direction}"]))
    return "\n".join(lines)


def spread_text(values, form="{:.2f}"):
    text = (f"{form.format(values['median'])} ({form.format(values['min'])} to "
            f"{form.format(values['max'])})")
    if "ours_after" in values:
        text += (f"; kezmor first {form.format(values['ours_first'])}, "
                 f"after {form.format(values['ours_after'])}")
    return text


def range_text(values, form="{:.2f}"):
    return f"{form.format(values['median'])} ({form.format(values['min'])}–{form.format(values['max'])})"


def summarise(result):
    """The ratios of one size's rounds, from their times."""
    e, d = result["encrypt"], result["decrypt"]
    e["ratio"] = ratios(e, "kezmor", "dd+shred")
    e["to_floor"] = ratios(e, "kezmor", "floor")
    d["ratio"] = ratios(d, "kezmor", "dd")
    d["overhead_ms"] = spread([(a - b) * 1000 for a, b in
                               zip(d["times"]["kezmor"], d["times"]["dd"])])


def pooled(earlier, later):
    """The rounds of two runs of one size as one set: each ratio stays within its own round.
    The later run's traces are kept."""
    if "skipped" in later:
        return earlier
    if "skipped" in earlier:
        return later
    both = dict(later, rounds=earlier["rounds"] + later["rounds"],
                load_before=min(earlier["load_before"], later["load_before"]),
                load_after=max(earlier["load_after"], later["load_after"]))
    for direction in ("encrypt", "decrypt"):
        joined = {"ours_first": order_flags(earlier[direction]) +
                  order_flags(later[direction])}
        for part in ("times", "peak_kib", "cpu"):
            members = set(earlier[direction][part]) & set(later[direction][part])
            joined[part] = {m: earlier[direction][part][m] + later[direction][part][m]
                            for m in members}
        both[direction] = joined
    summarise(both)
    return both


def table(saved):
    """The README's tables and the goals, from one or more saved runs."""
    results = {}
    machines = []
    for path in saved:
        with open(path) as data:
            run = json.load(data)
        machines.append(run["machine"])
        for result in run["results"]:
            size = result["size"]
            results[size] = pooled(results[size], result) if size in results else result
    rows = [results[size] for size in sorted(results)]
    out = []
    for info in machines:
        out.append(f"<!-- {info['date']}: {info['cpu']}, {info['cores']} cores, "
                   f"{info['memory_gib']} GiB, Linux {info['kernel']} -->")
    out.append("| size | rounds | Kezmor encrypt | `dd` + `shred` | ratio | disk limit | "
               "ratio to the limit | Kezmor decrypt | `dd conv=fsync` | ratio | peak memory |")
    out.append("|---|---|---|---|---|---|---|---|---|---|---|")
    for row in rows:
        if "skipped" in row:
            out.append(f"| {size_name(row['size'])} | skipped: {row['skipped']} |"
                       + " |" * 9)
            continue
        e, d = row["encrypt"], row["decrypt"]
        memory = max(peak_mib(e, "kezmor"), peak_mib(d, "kezmor"))
        base_memory = max(peak_mib(e, "dd+shred"), peak_mib(d, "dd"))
        out.append(f"| {size_name(row['size'])} | {row['rounds']} | "
                   f"{median_of(e, 'kezmor'):.3f} s | {median_of(e, 'dd+shred'):.3f} s | "
                   f"{range_text(e['ratio'])} | {median_of(e, 'floor'):.3f} s | "
                   f"{range_text(e['to_floor'])} | {median_of(d, 'kezmor'):.3f} s | "
                   f"{median_of(d, 'dd'):.3f} s | {range_text(d['ratio'])} | "
                   f"{memory:.1f} MiB ({base_memory:.1f}) |")
    out.append("")
    out.append("Goals against what was measured (medians of the round ratios):")
    done = [r for r in rows if "skipped" not in r]
    large = [r for r in done if r["size"] >= 256 * MIB]
    huge = [r for r in done if r["size"] >= 1 << 30]
    for text, group, key, part, limit in (
            (f"decrypt within {GOAL_DECRYPT} of dd conv=fsync, 256 MiB and up", large, "decrypt",
             "ratio", GOAL_DECRYPT),
            (f"encrypt at most {GOAL_ENCRYPT} of dd + shred, 256 MiB and up", large, "encrypt",
             "ratio", GOAL_ENCRYPT),
            (f"encrypt within {GOAL_FLOOR} of the disk's limit, 1 GiB and up", huge, "encrypt",
             "to_floor", GOAL_FLOOR)):
        measured = ", ".join(
            f"{size_name(r['size'])} {r[key][part]['median']:.3f}"
            + (f" (Kezmor first {r[key][part]['ours_first']:.2f}, after "
               f"{r[key][part]['ours_after']:.2f})" if "ours_after" in r[key][part] else "")
            for r in group)
        if not group:
            out.append(f"- {text}: not measured")
            continue
        met = all(r[key][part]["median"] <= limit for r in group)
        out.append(f"- {text}: {measured}: {'met' if met else 'NOT met'}")
    peak = max((max(peak_mib(r["encrypt"], "kezmor"), peak_mib(r["decrypt"], "kezmor"))
                for r in done), default=0)
    if done:
        out.append(f"- peak memory under {GOAL_MEMORY_MIB} MiB at every size: at most {peak:.1f} "
                   f"MiB: {'met' if peak < GOAL_MEMORY_MIB else 'NOT met'}")
    small = [r for r in done if r["size"] <= 16 * MIB]
    for r in small:
        d = r["decrypt"]
        start = ""
        if "start+close" in d["times"] and "true" in d["times"]:
            program = median_of(d, "start+close") * 1000
            spawn = median_of(d, "true") * 1000
            start = (f" (a run that accepts the disclaimer and closes takes {program:.1f} ms, "
                     f"starting /bin/true {spawn:.1f} ms)")
        out.append(f"- fixed overhead of a decryption at {size_name(r['size'])}: "
                   f"{range_text(d['overhead_ms'], '{:.0f}')} ms more than dd{start}")
    for r in done:
        for direction in ("encrypt", "decrypt"):
            trace = r.get(f"trace_{direction}")
            if trace:
                moved = trace["times_size"]
                extra = "".join(f", {words} {trace[k]:.1f} ms" for k, words in
                                (("output_fsync_ms", "the output's fsync"),
                                 ("folder_fsync_ms", "the folder's fsync"),
                                 ("trash_ms", "the move to the trash"),
                                 ("after_output_fsync_ms", "from the output's fsync to the exit"))
                                if k in trace)
                out.append(f"- traced {direction} at {size_name(r['size'])}: input read "
                           f"{moved['input']['read']}x and written {moved['input']['written']}x"
                           f" its size, output written {moved['output']['written']}x and read "
                           f"{moved['output']['read']}x, {trace['folder_scans']} scans of the "
                           f"folder{extra}")
    return "\n".join(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--sizes", default="16M,256M,1G,4G")
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--build", default=os.path.join(os.path.dirname(__file__), "..", "build"))
    parser.add_argument("--work", help="a folder on the file system to measure (not tmpfs); "
                        "default: the build folder")
    parser.add_argument("--trace-sizes", default="16M,256M")
    parser.add_argument("--keep-traces", metavar="DIR", help="keep the strace logs there")
    parser.add_argument("--peers", action="store_true",
                        help="also time openssl, gpg and ccrypt where installed")
    parser.add_argument("--save", help="write the results to this JSON file")
    parser.add_argument("--table", nargs="+", metavar="FILE",
                        help="print the README's tables from saved results")
    args = parser.parse_args()
    if args.table:
        print(table(args.table))
        return

    build = os.path.abspath(args.build)
    program = os.path.join(build, "bin", "kezmor-scripted")
    drive = os.path.join(build, "share", "kezmor", "drive_c")
    if not os.access(program, os.X_OK):
        sys.exit(f"no {program}: build first")
    if not os.access(TIME, os.X_OK):
        sys.exit(f"no {TIME}: the peak memory is measured with GNU time (Debian package time)")
    base = os.path.abspath(args.work or build)
    kind = file_system_type(base)
    if kind.split()[0] in ("tmpfs", "ramfs", "unknown"):
        sys.exit(f"{base} is on {kind}: the trash refuses it and no disk is measured")
    trace_sizes = {parse_size(s) for s in args.trace_sizes.split(",") if s}
    if trace_sizes and not shutil.which("strace"):
        print("no strace: the bytes each run moves are not counted", flush=True)
        trace_sizes = set()
    info = machine()
    info["file_system"] = kind
    print(f"{info['date']}: {info['cpu']}, {info['cores']} cores, {info['memory_gib']} GiB, "
          f"Linux {info['kernel']}, {kind} at {base}", flush=True)

    work = tempfile.mkdtemp(prefix="kezmor-bench-", dir=base)
    results = []
    try:
        bench = Bench(program, drive, work)
        for size in (parse_size(s) for s in args.sizes.split(",") if s):
            result = bench_size(bench, size, args.rounds, args.peers, size in trace_sizes)
            for direction in ("encrypt", "decrypt") if args.keep_traces else ():
                kept = os.path.join(bench.work, f"{direction}.trace")
                if os.path.exists(kept):
                    os.makedirs(args.keep_traces, exist_ok=True)
                    shutil.move(kept, os.path.join(args.keep_traces,
                                                   f"{direction}-{size_name(size).replace(' ', '')}.trace"))
            results.append(result)
            print(describe(result), flush=True)
            if args.save:
                with open(args.save, "w") as out:
                    json.dump({"machine": info, "results": results}, out, indent=1)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if args.save:
        print(table([args.save]))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Whole runs of Kezmor against the plain tools that do the same durable work, and how the cost grows.

usage: bench/run_bench.py [--sizes 16M,256M,1G,4G] [--rounds 7] [--build DIR] [--work DIR]
                          [--compare DIR] [--members NAME,...] [--trace-sizes 16M,256M]
                          [--keep-traces DIR] [--peers] [--save FILE]
       bench/run_bench.py --table FILE [FILE ...]

For every size, an encryption is timed against the same durable work done with plain tools that do
not stall: `dd bs=1M conv=fsync` copies the input, `dd if=/dev/zero bs=1M conv=notrunc,fsync`
writes zeros over it and `rm` removes it; and, as a second column, against `dd conv=fsync` followed
by `shred -n0 -z -u`. A decryption is timed against `dd bs=1M conv=fsync` of the same file. Beside
them, in every round, the fastest plain write of the bytes each run must write (an encryption: a
new file of the input's size, then the input's size over the input; a decryption: a new file of
the input's size): the best of `fio` with direct writes of 1 MiB and of 4 MiB blocks, 16 in
flight, and of a buffered write in 1 MiB blocks followed by a flush.

The members of a round run one after the other, and the order is reversed every other round (one
untimed round goes first); each run starts from the same state: its previous outputs and the trash
removed, a fresh copy of its input written, everything flushed with `sync`, the source of the copy
dropped from the page cache, and the disk left with no request in flight (the discards of removed
files among them). The input is dense (random bytes): a sparse file would read no disk. Every
round's times are printed with the load average (1, 5 and 15 minutes) before and after it; the
summary gives, per size, the median time of each member, the median of the round ratios with their
spread (min-max), the peak resident memory, and whether each goal is met.

--compare DIR adds another build's program as the member "before", timed in the same rounds, so
that a change is measured against the state before it. --members keeps only the named members
(Kezmor is always kept).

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
TIME = "/usr/bin/time"  # GNU time, the Debian package "time"
FIO = "fio"  # the Debian package "fio"
GOAL_DECRYPT = 1.10  # over dd conv=fsync, from 256 MiB up
GOAL_ENCRYPT = 1.0  # over dd + dd zeros + rm, from 256 MiB up
GOAL_SMALL_MS = 10  # over either baseline, at 16 MiB
GOAL_WRITE = 1.25  # over the fastest plain write, from 1 GiB up
GOAL_MEMORY_MIB = 16
# The ways of writing that the fastest plain write is the best of: direct writes with a queue, and
# the page cache followed by a flush.
WRITES = {
    "fio direct 1M": ["--direct=1", "--bs=1M", "--ioengine=libaio", "--iodepth=16"],
    "fio direct 4M": ["--direct=1", "--bs=4M", "--ioengine=libaio", "--iodepth=16"],
    "fio buffered": ["--direct=0", "--bs=1M", "--ioengine=psync", "--end_fsync=1"],
}
ENCRYPT_BASE = "dd+zeros+rm"
DECRYPT_BASE = "dd"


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


def load_text():
    return "/".join(f"{x:.2f}" for x in os.getloadavg())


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

    def kezmor(self, target, program=None):
        elapsed, peak = self.timed([[program or self.program, "-"]], kezmor_script(target))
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


def fio_writes(jobs, size, options):
    """fio writing `size` bytes to each of jobs' files (path, and whether the bytes are zeros),
    one after the other, each flushed at its end."""
    command = [FIO, "--rw=write", f"--size={size}", "--fallocate=none", "--end_fsync=1",
               "--clocksource=clock_gettime", "--output-format=json"] + options
    for number, (path, zeros) in enumerate(jobs):
        command += [f"--name=write{number}", f"--filename={path}"]
        if zeros:
            command.append("--zero_buffers")
        if number > 0:
            command.append("--stonewall")
    return command


def fio_timed(bench, jobs, size, options):
    """fio's own time for its jobs, flushes included: its start (a quarter of a second here, most
    of it spent calibrating and waiting for its job to start) is no part of writing."""
    _, peak = bench.timed([fio_writes(jobs, size, options)])
    report = json.loads(bench.last_output[bench.last_output.index("{"):])
    return sum(job["job_runtime"] for job in report["jobs"]) / 1000, peak


def dd_copy(target):
    return ["dd", f"if={target}", f"of={target}.out", "bs=1M", "conv=fsync", "status=none"]


def encrypt_members(bench, size, peers, before):
    def kezmor_of(program):
        def run(target):
            result = bench.kezmor(target, program)
            output = os.path.join(bench.run_folder, "PLAIN.BI!")
            if os.path.exists(target) or os.path.getsize(output) != size + 20:
                sys.exit("the encryption left its input or an output of the wrong size")
            return result
        return run

    def copy_zeros_remove(target):
        return bench.timed([
            dd_copy(target),
            ["dd", "if=/dev/zero", f"of={target}", "bs=1M", f"count={size}", "iflag=count_bytes",
             "conv=notrunc,fsync", "status=none"],
            ["rm", target]])

    def copy_and_shred(target):
        return bench.timed([dd_copy(target), ["shred", "-n0", "-z", "-u", target]])

    members = {"kezmor": kezmor_of(bench.program)}
    if before:
        members["before"] = kezmor_of(before)
    members[ENCRYPT_BASE] = copy_zeros_remove
    members["dd+shred"] = copy_and_shred
    for name, options in WRITES.items():
        # The output (bytes like an encryption's), then as many zeros over the input.
        members[name] = (lambda o: lambda t: fio_timed(bench, [(t + ".out", False), (t, True)],
                                                       size, o))(options)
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


def decrypt_members(bench, size, with_start, before):
    members = {"kezmor": lambda t: bench.kezmor(t, bench.program)}
    if before:
        members["before"] = lambda t: bench.kezmor(t, before)
    members[DECRYPT_BASE] = lambda t: bench.timed([dd_copy(t)])
    for name, options in WRITES.items():
        members[name] = (lambda o: lambda t: fio_timed(bench, [(t + ".out", False)], size, o))(
            options)
    if with_start:
        # What starting any command costs here, and what starting the program costs beyond it.
        members["start+close"] = bench.kezmor_start_and_close
        members["true"] = lambda _target: bench.timed([["true"]])
    return members


def keep_members(members, wanted):
    """Only the members named in wanted (all when it is empty); Kezmor is always kept."""
    if not wanted:
        return members
    return {name: run for name, run in members.items() if name == "kezmor" or name in wanted}


FASTEST = "fastest write"


def fastest_writes(times):
    """Per round, the fastest of the plain writes timed in it."""
    writes = [times[name] for name in WRITES if name in times]
    return [min(each) for each in zip(*writes)] if writes else []


def alternate(bench, label, source, name, members, rounds, baseline, first_check=None):
    """Runs the members in rounds of alternating order; returns times and peaks per member."""
    times = {member: [] for member in members}
    peaks = {member: [] for member in members}
    cpu = {member: [] for member in members}
    loads = []
    ours_first = []
    names = list(members)
    # One untimed run of each first: every timed run then follows runs of the same kinds, and
    # none pays for the making of the sources.
    for member in names:
        members[member](bench.fresh(source, name))
    against = [m for m in (baseline, "before") if m in members]
    for round_number in range(rounds):
        order = names if round_number % 2 == 0 else list(reversed(names))
        ours_first.append(order.index("kezmor") < order.index(against[0]) if against else True)
        load_before = load_text()
        for member in order:
            target = bench.fresh(source, name)
            elapsed, peak = members[member](target)
            if first_check and member in ("kezmor", "before") and round_number == 0:
                first_check()
            times[member].append(elapsed)
            peaks[member].append(peak)
            cpu[member].append(bench.last_cpu)
        loads.append([load_before, load_text()])
        line = ", ".join(f"{m} {times[m][-1]:.3f} s" for m in order)
        compared = [(m, times[m][-1]) for m in against]
        fastest = fastest_writes(times)
        if fastest:
            compared.append((FASTEST, fastest[-1]))
        ratio = "".join(f"; kezmor/{m} {times['kezmor'][-1] / t:.2f}" for m, t in compared)
        print(f"  {label} round {round_number + 1} (load {load_before} before, {loads[-1][1]} "
              f"after; {order[0]} first): {line}{ratio}", flush=True)
    return {"times": times, "peak_kib": peaks, "cpu": cpu, "ours_first": ours_first,
            "loads": loads}


def spread(values):
    return {"median": statistics.median(values), "min": min(values), "max": max(values)}


def order_flags(result):
    """Per round, whether Kezmor ran before the baseline; saved runs that do not say ran it
    first in every even round."""
    rounds = len(result["times"]["kezmor"])
    return result.get("ours_first") or [r % 2 == 0 for r in range(rounds)]


def series(result, member):
    """A member's times per round; the fastest write is the best of the plain writes' in each."""
    return fastest_writes(result["times"]) if member == FASTEST else result["times"][member]


def ratios(result, ours, base):
    """The spread of the round ratios, and their medians in the rounds where ours ran first and
    where it ran after the baseline: what is left of an order effect."""
    each = [a / b for a, b in zip(series(result, ours), series(result, base))]
    summary = spread(each)
    flags = order_flags(result)
    first = [r for r, flag in zip(each, flags) if flag]
    after = [r for r, flag in zip(each, flags) if not flag]
    if first and after:
        summary["ours_first"] = statistics.median(first)
        summary["ours_after"] = statistics.median(after)
    return summary


def summarise_direction(result, baseline):
    """The ratios of Kezmor's times to the other members' in the same rounds, and the
    differences to the baseline's (what Kezmor costs beyond it, in milliseconds)."""
    times = result["times"]
    others = [m for m in times if m not in ("kezmor", "start+close", "true")
              and m not in WRITES]
    if fastest_writes(times):
        others.append(FASTEST)
    result["ratios"] = {m: ratios(result, "kezmor", m) for m in others}
    result["overhead_ms"] = {m: spread([(a - b) * 1000 for a, b in
                                        zip(times["kezmor"], series(result, m))])
                             for m in (baseline, "before") if m in times}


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


def bench_size(bench, size, rounds, options):
    label = size_name(size)
    need = 3 * (size + 20) + SPARE
    free = free_bytes(bench.work)
    if free < need:
        reason = (f"needs {need / (1 << 30):.1f} GiB free (a source, its fresh copy, the output "
                  f"and {SPARE // MIB} MiB to spare), {free / (1 << 30):.1f} GiB free")
        return {"size": size, "skipped": reason}
    result = {"size": size, "rounds": rounds, "load_before": load_text()}
    print(f"{label}: making the dense input", flush=True)
    plain, plain_digest = bench.make_plain(size)
    trace = size in options.trace_sizes

    members = keep_members(encrypt_members(bench, size, options.peers, options.before),
                           options.members)
    encrypt = alternate(bench, f"{label} encrypt", plain, "plain.bin", members, rounds,
                        ENCRYPT_BASE)
    summarise_direction(encrypt, ENCRYPT_BASE)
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

    members = keep_members(decrypt_members(bench, size, size <= 16 * MIB, options.before),
                           options.members)
    decrypt = alternate(bench, f"{label} decrypt", encrypted, "plain.bi!", members, rounds,
                        DECRYPT_BASE, check_output)
    summarise_direction(decrypt, DECRYPT_BASE)
    result["decrypt"] = decrypt
    if trace:
        result["trace_decrypt"] = traced_run(bench, encrypted, "plain.bi!", size,
                                             os.path.join(bench.work, "decrypt.trace"))
    os.unlink(encrypted)
    shutil.rmtree(bench.run_folder, ignore_errors=True)
    result["load_after"] = load_text()
    return result


def median_of(result, member):
    return statistics.median(series(result, member))


def peak_mib(result, member):
    return max(result["peak_kib"][member]) / 1024


def spread_text(values, form="{:.2f}"):
    text = (f"{form.format(values['median'])} ({form.format(values['min'])} to "
            f"{form.format(values['max'])})")
    if "ours_after" in values:
        text += (f"; kezmor first {form.format(values['ours_first'])}, "
                 f"after {form.format(values['ours_after'])}")
    return text


def range_text(values, form="{:.2f}"):
    return (f"{form.format(values['median'])} "
            f"({form.format(values['min'])}–{form.format(values['max'])})")


def describe(result):
    """One size's summary, as printed after its rounds."""
    label = size_name(result["size"])
    if "skipped" in result:
        return f"{label}: skipped: {result['skipped']}"
    lines = [f"{label}, {result['rounds']} rounds (load average {result['load_before']} before, "
             f"{result['load_after']} after): medians"]
    for direction in ("encrypt", "decrypt"):
        data = result[direction]
        for member in data["times"]:
            lines.append(f"  {direction:8} {member:14} {median_of(data, member):8.3f} s "
                         f"{peak_mib(data, member):6.1f} MiB peak "
                         f"{statistics.median(data['cpu'][member]):6.3f} s of processor")
        if fastest_writes(data["times"]):
            lines.append(f"  {direction:8} {FASTEST:14} {median_of(data, FASTEST):8.3f} s")
    for direction in ("encrypt", "decrypt"):
        data = result[direction]
        for member, ratio in data["ratios"].items():
            lines.append(f"  {direction} / {member}: " + spread_text(ratio))
        for member, overhead in data["overhead_ms"].items():
            lines.append(f"  {direction} - {member}: " + spread_text(overhead, "{:.0f} ms"))
    for direction in ("encrypt", "decrypt"):
        if f"trace_{direction}" in result:
            lines.append(f"  traced {direction}: " + json.dumps(result[f"trace_{direction}"]))
    lines.extend(goal_lines([result]))
    return "\n".join(lines)


def pooled(earlier, later):
    """The rounds of two runs of one size as one set: each ratio stays within its own round.
    The later run's traces are kept."""
    if "skipped" in later:
        return earlier
    if "skipped" in earlier:
        return later
    both = dict(later, rounds=earlier["rounds"] + later["rounds"],
                load_before=f"{earlier['load_before']}, {later['load_before']}",
                load_after=f"{earlier['load_after']}, {later['load_after']}")
    for direction, baseline in (("encrypt", ENCRYPT_BASE), ("decrypt", DECRYPT_BASE)):
        joined = {"ours_first": order_flags(earlier[direction]) +
                  order_flags(later[direction]),
                  "loads": earlier[direction].get("loads", []) + later[direction].get("loads", [])}
        for part in ("times", "peak_kib", "cpu"):
            members = [m for m in later[direction][part] if m in earlier[direction][part]]
            joined[part] = {m: earlier[direction][part][m] + later[direction][part][m]
                            for m in members}
        summarise_direction(joined, baseline)
        both[direction] = joined
    return both


def goal_text(values, limit, form="{:.2f}"):
    met = "met" if values["median"] <= limit else "NOT met"
    return f"{range_text(values, form)}: {met}"


def goal_lines(rows):
    """Each goal, per size it applies to: the median of the round ratios (the spread in
    brackets) and whether it is met."""
    out = []
    done = [r for r in rows if "skipped" not in r]

    def each(text, test, direction, member, limit, overhead=False):
        group = [r for r in done if test(r["size"])]
        found = [(r, r[direction]["overhead_ms" if overhead else "ratios"].get(member))
                 for r in group]
        found = [(r, v) for r, v in found if v]
        if not found:
            out.append(f"- {text}: not measured")
            return
        form = "{:.0f}" if overhead else "{:.2f}"
        out.append(f"- {text}: " + "; ".join(
            f"{size_name(r['size'])} {goal_text(v, limit, form)}" for r, v in found))

    each(f"decryption at most {GOAL_DECRYPT:.2f}x dd conv=fsync, 256 MiB and up",
         lambda n: n >= 256 * MIB, "decrypt", DECRYPT_BASE, GOAL_DECRYPT)
    each(f"encryption at most {GOAL_ENCRYPT:.2f}x dd + dd zeros + rm, 256 MiB and up",
         lambda n: n >= 256 * MIB, "encrypt", ENCRYPT_BASE, GOAL_ENCRYPT)
    each(f"decryption within {GOAL_SMALL_MS} ms of dd conv=fsync at 16 MiB (ms)",
         lambda n: n <= 16 * MIB, "decrypt", DECRYPT_BASE, GOAL_SMALL_MS, overhead=True)
    each(f"encryption within {GOAL_SMALL_MS} ms of dd + dd zeros + rm at 16 MiB (ms)",
         lambda n: n <= 16 * MIB, "encrypt", ENCRYPT_BASE, GOAL_SMALL_MS, overhead=True)
    for direction in ("decryption", "encryption"):
        each(f"{direction} at most {GOAL_WRITE:.2f}x the fastest plain write of its bytes, "
             "1 GiB and up", lambda n: n >= 1 << 30, direction[:7], FASTEST, GOAL_WRITE)
    if done:
        peak = max(max(peak_mib(r["encrypt"], "kezmor"), peak_mib(r["decrypt"], "kezmor"))
                   for r in done)
        out.append(f"- peak memory under {GOAL_MEMORY_MIB} MiB at every size: at most "
                   f"{peak:.1f} MiB: {'met' if peak < GOAL_MEMORY_MIB else 'NOT met'}")
    return out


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
    out.append("| size | rounds | load | Kezmor encrypt | `dd` + zeros + `rm` | ratio | "
               "`dd` + `shred` | ratio | fastest write | ratio | Kezmor decrypt | "
               "`dd conv=fsync` | ratio | fastest write | ratio | peak memory |")
    out.append("|---" * 16 + "|")
    for row in rows:
        if "skipped" in row:
            out.append(f"| {size_name(row['size'])} | skipped: {row['skipped']} |" + " |" * 14)
            continue
        e, d = row["encrypt"], row["decrypt"]
        loads = [float(x.split("/")[0]) for p in e.get("loads", []) + d.get("loads", [])
                 for x in p]
        load = f"{min(loads):.1f}–{max(loads):.1f}" if loads else "?"

        def cell(data, member):
            if member != FASTEST and member not in data["times"]:
                return "– | –"
            if member == FASTEST and not fastest_writes(data["times"]):
                return "– | –"
            return f"{median_of(data, member):.3f} s | {range_text(data['ratios'][member])}"

        memory = max(peak_mib(e, "kezmor"), peak_mib(d, "kezmor"))
        out.append(f"| {size_name(row['size'])} | {row['rounds']} | {load} | "
                   f"{median_of(e, 'kezmor'):.3f} s | {cell(e, ENCRYPT_BASE)} | "
                   f"{cell(e, 'dd+shred')} | {cell(e, FASTEST)} | {median_of(d, 'kezmor'):.3f} s | "
                   f"{cell(d, DECRYPT_BASE)} | {cell(d, FASTEST)} | {memory:.1f} MiB |")
    out.append("")
    out.append("Goals against what was measured (medians of the round ratios, spread in "
               "brackets):")
    out.extend(goal_lines(rows))
    for r in rows:
        if "skipped" in r:
            continue
        d = r["decrypt"]
        if "start+close" in d["times"] and "true" in d["times"]:
            out.append(f"- at {size_name(r['size'])} a run that accepts the disclaimer and "
                       f"closes takes {median_of(d, 'start+close') * 1000:.1f} ms, starting "
                       f"/bin/true {median_of(d, 'true') * 1000:.1f} ms")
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
    parser.add_argument("--compare", metavar="DIR",
                        help="another build folder whose program runs beside as \"before\"")
    parser.add_argument("--members", default="",
                        help="only these members, by name, comma-separated (Kezmor is kept)")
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
    before = None
    if args.compare:
        before = os.path.join(os.path.abspath(args.compare), "bin", "kezmor-scripted")
        if not os.access(before, os.X_OK):
            sys.exit(f"no {before} to compare with")
    members = {m for m in args.members.split(",") if m}
    if not shutil.which(FIO) and (not members or members & set(WRITES)):
        sys.exit(f"no {FIO}: the fastest plain write is measured with fio (Debian package fio; "
                 "scripts/install-packages installs it)")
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
    info["compared_with"] = before
    options = argparse.Namespace(peers=args.peers, before=before, members=members,
                                 trace_sizes=trace_sizes)
    print(f"{info['date']}: {info['cpu']}, {info['cores']} cores, {info['memory_gib']} GiB, "
          f"Linux {info['kernel']}, {kind} at {base}", flush=True)

    work = tempfile.mkdtemp(prefix="kezmor-bench-", dir=base)
    results = []
    try:
        bench = Bench(program, drive, work)
        for size in (parse_size(s) for s in args.sizes.split(",") if s):
            result = bench_size(bench, size, args.rounds, options)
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

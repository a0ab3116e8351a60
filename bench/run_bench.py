#!/usr/bin/env python3
"""Times whole runs of Kezmor against the tools users know, on one file, side by side.

usage: bench/run_bench.py [--size-mib N] [--rounds N] [--build DIR]

Each round times, in alternating order: an encrypt run and a decrypt run of kezmor-scripted, the
baselines (dd conv=fsync followed by shred -n0 -z -u for encrypting, dd conv=fsync alone for
decrypting) and the peers (ccrypt -e, openssl enc -aes-256-ctr -pbkdf2 and gpg -c, the last two
followed by the same shred). Every input starts flushed to the disk and in the page cache. Prints
the median time of each, the median ratio to its baseline, and the peak memory of Kezmor's runs.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

PASSWORD = "bench-password"
PEERS = {"ccrypt": "ccrypt", "openssl": "openssl", "gpg": "gnupg", "/usr/bin/time": "time"}


def ensure_tools():
    missing = [pkg for tool, pkg in PEERS.items() if not shutil.which(tool)]
    if missing:
        sudo = [] if os.geteuid() == 0 else ["sudo"]
        subprocess.run(sudo + ["apt-get", "install", "-y", "-qq"] + missing, check=True)


def windows_path(host):
    return "Z:" + host.replace("/", "\\")


def kezmor_script(host_input):
    return (f"answer yes\ntype 1004 {PASSWORD}\ntype 1005 {PASSWORD}\nclick 1000\n"
            f"choose {windows_path(host_input)}\nanswer yes\nanswer ok\nclick 1001\n")


def timed(command, stdin_text=None, env=None):
    """Wall time and peak resident memory (KiB) of a command."""
    start = time.perf_counter()
    result = subprocess.run(["/usr/bin/time", "-f", "%M"] + command, input=stdin_text, text=True,
                            capture_output=True, env=env)
    elapsed = time.perf_counter() - start
    if result.returncode != 0:
        sys.exit(f"{command[0]} failed: {result.stderr[-500:]}")
    return elapsed, int(result.stderr.strip().splitlines()[-1])


def fresh(source, target):
    shutil.copyfile(source, target)
    os.sync()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--size-mib", type=int, default=256)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--build", default=os.path.join(os.path.dirname(__file__), "..", "build"))
    args = parser.parse_args()
    ensure_tools()
    program = os.path.abspath(os.path.join(args.build, "bin", "kezmor-scripted"))
    drive = os.path.abspath(os.path.join(args.build, "share", "kezmor", "drive_c"))
    work = tempfile.mkdtemp(prefix="kezmor-bench-", dir=os.path.abspath(args.build))
    # A home of its own beside the files: the trash is the home trash on their file system.
    env = dict(os.environ, KEZMOR_DRIVE_C=drive, HOME=work,
               XDG_DATA_HOME=os.path.join(work, "data"))
    plain = os.path.join(work, "plain.bin")
    with open(plain, "wb") as out:
        for _ in range(args.size_mib):
            out.write(os.urandom(1 << 20))
    encrypted = os.path.join(work, "encrypted.bi!")
    fresh(plain, os.path.join(work, "seed.bin"))
    subprocess.run([program, "-"], input=kezmor_script(os.path.join(work, "seed.bin")), text=True,
                   env=env, check=True, capture_output=True)
    os.rename(os.path.join(work, "SEED.BI!"), encrypted)

    def run_in(folder_name, source, command_for):
        folder = os.path.join(work, folder_name)
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        target = os.path.join(folder, os.path.basename(source))
        fresh(source, target)
        command, stdin_text = command_for(target, folder)
        return timed(command, stdin_text, env)

    def shred_after(command):
        return lambda target, folder: (["sh", "-c", command.format(i=target, o=target + ".out", p=PASSWORD)
                                        + " && shred -n0 -z -u " + target], None)

    cases = {
        "kezmor encrypt": (plain, lambda t, f: ([program, "-"], kezmor_script(t))),
        "dd+shred (encrypt baseline)": (plain, lambda t, f: (
            ["sh", "-c", f"dd if={t} of={t}.out bs=1M conv=fsync status=none && shred -n0 -z -u {t}"], None)),
        "kezmor decrypt": (encrypted, lambda t, f: ([program, "-"], kezmor_script(t))),
        "dd (decrypt baseline)": (encrypted, lambda t, f: (
            ["dd", f"if={t}", f"of={t}.out", "bs=1M", "conv=fsync", "status=none"], None)),
        "ccrypt -e": (plain, lambda t, f: (["ccrypt", "-e", "-f", "-K", PASSWORD, t], None)),
        "openssl aes-256-ctr+shred": (plain, shred_after(
            "openssl enc -aes-256-ctr -pbkdf2 -pass pass:{p} -in {i} -out {o}")),
        "gpg -c+shred": (plain, shred_after(
            "gpg -c --batch --yes --pinentry-mode loopback --passphrase {p} -o {o} {i}")),
    }
    times = {name: [] for name in cases}
    memory = {name: [] for name in cases}
    names = list(cases)
    for round_number in range(args.rounds):
        order = names if round_number % 2 == 0 else list(reversed(names))
        for name in order:
            source, command_for = cases[name]
            elapsed, peak = run_in("round", source, command_for)
            times[name].append(elapsed)
            memory[name].append(peak)
    shutil.rmtree(work, ignore_errors=True)

    def ratio(ours, base):
        return statistics.median(a / b for a, b in zip(times[ours], times[base]))

    print(f"file: {args.size_mib} MiB, {args.rounds} rounds, medians")
    print(f"{'run':32} {'seconds':>8} {'peak MiB':>9}")
    for name in names:
        print(f"{name:32} {statistics.median(times[name]):8.3f} {max(memory[name]) / 1024:9.1f}")
    print(f"kezmor encrypt / baseline: {ratio('kezmor encrypt', 'dd+shred (encrypt baseline)'):.2f}")
    print(f"kezmor decrypt / baseline: {ratio('kezmor decrypt', 'dd (decrypt baseline)'):.2f}")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""batch_benchmark.py BIN_DIR VORNMKWAD [ROUNDS]: `vornhalder --import` of a
folder of 50 small PWADs (25 of the sample's kind, 25 of three benchmark maps
each, from vornmkwad) with -j 1 and with -j the number of cores, against the
baseline: 50 runs of vornpwi driven by a key script in a shell loop, each in
the PWAD's folder. Each round runs the three in turn on fresh copies; printed
are the ratios to the baseline (min/median/max over the rounds) and the peak
resident memory of each kind of run (the largest of any one process)."""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

COUNT = 50


def peak_and_time(command, cwd, env):
    """Runs `command` in a child of its own; its wall time and the largest peak
    RSS of it and its children, in kB."""
    probe = ("import resource, subprocess, sys, time\n"
             "start = time.perf_counter()\n"
             "code = subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL).returncode\n"
             "print(time.perf_counter() - start, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss, code)\n")
    out = subprocess.run([sys.executable, "-c", probe, *command], cwd=cwd, env=env, check=True,
                         capture_output=True, text=True).stdout.split()
    if out[2] != "0":
        raise SystemExit("%r ended with %s" % (command, out[2]))
    return float(out[0]), int(out[1])


def main():
    bin_dir, maker = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    cores = os.cpu_count() or 1
    scratch = tempfile.mkdtemp()
    try:
        source = os.path.join(scratch, "source")
        os.mkdir(source)
        for k in range(COUNT):
            kind = "sample" if k % 2 == 0 else "small"
            subprocess.run([maker, kind, os.path.join(source, "p%02d.wad" % k)], check=True)
        env = {key: value for key, value in os.environ.items() if not key.startswith("VORN_")}
        keys = os.path.join(scratch, "keys")
        # The baseline: vornpwi itself, 50 times, as a player's key-script loop would run it.
        loop = ("for f in p*.wad; do printf '%%s<Enter>1<Enter>' \"$f\" > %s; "
                "VORN_KEY_SCRIPT=%s VORN_SNAPSHOT=%s/screen %s/vornpwi VORNRUN || exit 1; done"
                % (keys, keys, scratch, bin_dir))
        kinds = {
            "loop": ["sh", "-c", loop],
            "-j 1": [os.path.join(bin_dir, "vornhalder"), "--import", "-j", "1", "--no-merge", "."],
            "-j %d" % cores: [os.path.join(bin_dir, "vornhalder"), "--import", "-j", str(cores), "--no-merge", "."],
        }
        times = {name: [] for name in kinds}
        peaks = {name: 0 for name in kinds}
        for _ in range(rounds + 1):  # the first round warms the caches and is not counted
            for name, command in kinds.items():
                work = os.path.join(scratch, "work")
                shutil.rmtree(work, ignore_errors=True)
                shutil.copytree(source, work)
                os.sync()
                seconds, peak = peak_and_time(command, work, env)
                times[name].append(seconds)
                peaks[name] = max(peaks[name], peak)
        for name in kinds:
            times[name] = times[name][1:]
        print("vornhalder --import of %d small PWADs against %d scripted vornpwi runs in a shell loop, %d rounds"
              % (COUNT, COUNT, rounds))
        for name in list(kinds)[1:]:
            ratios = [t / b for t, b in zip(times[name], times["loop"])]
            print("  %-6s time ratio to the loop: min %.2f  median %.2f  max %.2f"
                  % (name, min(ratios), statistics.median(ratios), max(ratios)))
        for name in kinds:
            print("  %-6s peak RSS of one process: %d kB" % (name, peaks[name]))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()

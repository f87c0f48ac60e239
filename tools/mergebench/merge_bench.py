#!/usr/bin/env python3
"""Times `vornhalder --merge-textures IWAD PWAD` of two builds side by side
against `cp` of the same PWAD, and against `cp` followed by `sync -f` on the
copy (the merge syncs its new file before it replaces the PWAD, `cp` does
not), and reports each as a ratio: min / median / max over PAIRS interleaved
rounds, with each build's peak RSS. Every round checks that both builds wrote
the same bytes, the same lines and the same status.

Usage: merge_bench.py BASE_VORNHALDER NEW_VORNHALDER IWAD PWAD [PAIRS]
PAIRS defaults to 7. The copies go to a scratch folder beside PWAD, so that
both sides write to the same file system.
"""
import hashlib
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def run_child(argv):
    """(seconds, peak RSS in KB, status) of one run, its standard output dropped."""
    start = time.perf_counter()
    pid = os.fork()
    if pid == 0:
        try:
            null = os.open(os.devnull, os.O_WRONLY)
            os.dup2(null, 1)
            os.execv(argv[0], argv)
        finally:
            os._exit(127)
    _, status, usage = os.wait4(pid, 0)
    return time.perf_counter() - start, usage.ru_maxrss, os.waitstatus_to_exitcode(status)


def digest(path):
    with open(path, "rb") as f:
        return hashlib.file_digest(f, "sha256").hexdigest()


def spread(values):
    return "%.2f / %.2f / %.2f" % (min(values), statistics.median(values), max(values))


def main():
    if len(sys.argv) not in (5, 6):
        sys.exit(__doc__)
    base, new, iwad, pwad = (os.path.abspath(a) for a in sys.argv[1:5])
    pairs = int(sys.argv[5]) if len(sys.argv) == 6 else 7
    cp, sync = shutil.which("cp"), shutil.which("sync")
    scratch = tempfile.mkdtemp(prefix="mergebench.", dir=os.path.dirname(pwad))
    work, copy = os.path.join(scratch, "merged.wad"), os.path.join(scratch, "copy.wad")
    ratios = {k: [] for k in ("base/cp", "new/cp", "base/cp+sync", "new/cp+sync")}
    rss = {"base": 0, "new": 0}
    try:
        # One untimed round first, so that every timed run meets a warm page cache.
        for program in (base, new):
            shutil.copyfile(pwad, work)
            subprocess.run([program, "--merge-textures", iwad, work], capture_output=True)
        for round_ in range(pairs):
            times = {}
            outputs = {}
            order = ("base", "new") if round_ % 2 == 0 else ("new", "base")
            for which in ("cp",) + order + ("cp+sync",):
                if os.path.exists(copy):
                    os.remove(copy)
                if which != "cp+sync":
                    shutil.copyfile(pwad, work)
                # No run pays for the writes of the one before it: `sync -f`
                # writes out the whole file system, and an fsync its journal.
                subprocess.run([sync])
                if which == "cp":
                    times[which] = run_child([cp, pwad, copy])[0]
                elif which == "cp+sync":
                    times[which] = run_child([cp, pwad, copy])[0] + run_child([sync, "-f", copy])[0]
                else:
                    program = base if which == "base" else new
                    argv = [program, "--merge-textures", iwad, work]
                    seconds, peak, _ = run_child(argv)
                    times[which] = seconds
                    rss[which] = max(rss[which], peak)
                    shutil.copyfile(pwad, work)
                    ran = subprocess.run(argv, capture_output=True)
                    outputs[which] = (ran.returncode, ran.stdout, ran.stderr, digest(work))
            if outputs["base"] != outputs["new"]:
                sys.exit("round %d: the builds' merges differ (status, lines or bytes)" % round_)
            for side in ("base", "new"):
                ratios[side + "/cp"].append(times[side] / times["cp"])
                ratios[side + "/cp+sync"].append(times[side] / times["cp+sync"])
    finally:
        shutil.rmtree(scratch)
    print("%s, %.1f MB, %d pairs; min / median / max" % (os.path.basename(pwad), os.path.getsize(pwad) / 1e6, pairs))
    for key, values in ratios.items():
        print("  %-13s %s" % (key, spread(values)))
    print("  peak RSS      base %d KB, new %d KB" % (rss["base"], rss["new"]))


if __name__ == "__main__":
    main()

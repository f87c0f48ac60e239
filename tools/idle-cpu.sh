#!/usr/bin/env bash
# What a program costs while it waits for the user on a terminal: each runs in
# a pseudo-terminal of 80 x 25 in a scratch directory holding the suite's data,
# is typed to the prompt named, and then its CPU time (from /proc) and its
# wake-ups (context switches) are counted over a few seconds. Exits non-zero
# when a prompt costs 0.2% of a core or more, or wakes more than 10 times a
# second.
#
#   tools/idle-cpu.sh [BUILD_DIR]      all five programs at each of their prompts
#                                      (BUILD_DIR defaults to build)
#   tools/idle-cpu.sh --program PROGRAM ARGS...   one program, wherever it waits first
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$(pwd)

measure() {
  python3 - "$source_dir" "$@" <<'PYTHON'
import os, pty, select, shutil, signal, struct, subprocess, sys, tempfile, time, fcntl, termios

SECONDS = 4.0
MAX_PERCENT = 0.2
MAX_WAKEUPS = 10.0
source, args = sys.argv[1], sys.argv[2:]

def cpu_and_switches(pid):
    cpu = 0.0
    switches = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{task}/schedstat") as f:
            cpu += int(f.read().split()[0]) / 1e9
        with open(f"/proc/{pid}/task/{task}/status") as f:
            for line in f:
                if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                    switches += int(line.split()[1])
    return cpu, switches

def run(label, argv, steps, environment=None):
    """steps: (text to wait for on the screen, keys to type then) pairs; the
    last text names the prompt measured."""
    scratch = tempfile.mkdtemp()
    for name in ("vornpwi.dat", "vornhald.hlp"):
        shutil.copy(os.path.join(source, "data", name), scratch)
    shutil.copy(os.path.join(source, "data", "samples", "e1m1.wad"), os.path.join(scratch, "sample.wad"))
    pid, master = pty.fork()
    if pid == 0:
        os.chdir(scratch)
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        os.environ["TERM"] = "xterm-256color"
        for key in ("VORN_KEY_SCRIPT", "VORN_SNAPSHOT", "VORN_SCRIPT_CLOCK"):
            os.environ.pop(key, None)
        os.environ.update(environment or {})
        os.execv(argv[0], argv)
    seen = b""
    def drain(seconds, until=None):
        nonlocal seen
        end = time.monotonic() + seconds
        while (left := end - time.monotonic()) > 0:
            if until is not None and until in seen:
                return True
            ready, _, _ = select.select([master], [], [], left)
            if ready:
                try:
                    chunk = os.read(master, 65536)
                except OSError:
                    return False
                if not chunk:
                    return False
                seen += chunk
        return until is None or until in seen
    reached = True
    for text, keys in steps:
        if not drain(60.0, text.encode()):
            reached = False
            break
        seen = b""
        if keys:
            os.write(master, keys.encode("latin-1"))
    if reached:
        drain(1.0)  # the drawing after the last keys is not waiting
        start_cpu, start_switches = cpu_and_switches(pid)
        start = time.monotonic()
        drain(SECONDS)
        end_cpu, end_switches = cpu_and_switches(pid)
        elapsed = time.monotonic() - start
    os.kill(pid, signal.SIGTERM)
    drain(0.5)
    os.waitpid(pid, 0)
    os.close(master)
    shutil.rmtree(scratch, ignore_errors=True)
    if not reached:
        print(f"{label:<46} did not reach its prompt")
        return False
    percent = 100.0 * (end_cpu - start_cpu) / elapsed
    wakeups = (end_switches - start_switches) / elapsed
    good = percent < MAX_PERCENT and wakeups <= MAX_WAKEUPS
    print(f"{label:<46} {percent:6.3f}% of a core  {wakeups:6.1f} wake-ups/s{'' if good else '  TOO MUCH'}")
    return good

if args[0] == "--program":
    sys.exit(0 if run(" ".join(args[1:]), args[1:], [("", "")]) else 1)

bin = os.path.join(args[0], "bin")
keyword = "VORNRUN"
for line in open(os.path.join(args[0], "CMakeCache.txt")):
    if line.startswith("VORN_LAUNCH_KEYWORD:"):
        keyword = line.strip().split("=", 1)[1]
pwi, gen, chk, hlp, menu = (os.path.join(bin, p) for p in ("vornpwi", "vorngen", "vornchk", "vornhlp", "vornhalder"))
ok = True
ok &= run("vornpwi: the PWAD path", [pwi, keyword], [("Ex: C:", "")])
ok &= run("vornpwi: the conversion method", [pwi, keyword], [("Ex: C:", "sample.wad\r"), ("Select 1, 2 or 3", "")])
ok &= run("vornpwi: the thing conversion", [pwi, keyword],
          [("Ex: C:", "sample.wad\r"), ("Select 1, 2 or 3", "3\r"), ("Select 1-4", "")])
ok &= run("vornpwi: the conversion index", [pwi, keyword],
          [("Ex: C:", "sample.wad\r"), ("Select 1, 2 or 3", "3\r"), ("Select 1-4", "3\r"), ("Conversion index", "")])
ok &= run("vorngen: the external modem check", [gen, "1 4 3 " + keyword], [("External Modem Check", "")])
simulator = os.path.join(bin, "vorn-modemsim")
if os.path.exists(simulator):
    modem = subprocess.Popen([simulator, "--answer", "ok"], stdout=subprocess.PIPE, text=True)
    device = modem.stdout.readline().strip().split()[-1]
    ok &= run("vorngen: generate INIT", [gen, "1 4 3 " + keyword],
              [("External Modem Check", "\r"), ("Generate INIT", "")], {"VORN_COM1": device})
    modem.send_signal(signal.SIGTERM)
    modem.wait()
ok &= run("vornchk: the fatal report (no vornparm.dat)", [chk, keyword], [("Hit any key", "")])
ok &= run("vornhlp: the pager", [hlp, keyword + " 1"], [("ESC", "")])
ok &= run("vornhalder: the menu", [menu], [("VORNHALDER", "")])
sys.exit(0 if ok else 1)
PYTHON
}

if [ "${1:-}" = --program ]; then
  measure "$@"
  exit
fi
measure "$(cd "${1:-build}" && pwd)"

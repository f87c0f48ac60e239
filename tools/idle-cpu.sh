#!/usr/bin/env bash
# How much of one core a program takes while it waits for a key on a terminal:
# it runs in a pseudo-terminal of 80 x 25, and its CPU time is read from /proc
# over five seconds. Exits non-zero when the figure reaches 2%.
#
#   tools/idle-cpu.sh                  the terminal test probe, waiting with
#                                      WaitKey and then in a PollKey loop
#   tools/idle-cpu.sh PROGRAM ARGS...  any program, e.g. build/bin/vornhlp 1
set -euo pipefail
cd "$(dirname "$0")/.."

measure() {
  python3 - "$@" <<'PYTHON'
import fcntl, os, pty, select, signal, struct, sys, termios, time

SECONDS = 5.0

pid, master = pty.fork()
if pid == 0:
    fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    os.environ["TERM"] = "xterm-256color"
    os.environ.pop("VORN_KEY_SCRIPT", None)
    os.execvp(sys.argv[1], sys.argv[1:])

def drain(seconds):
    end = time.monotonic() + seconds
    while (left := end - time.monotonic()) > 0:
        ready, _, _ = select.select([master], [], [], left)
        if ready:
            try:
                os.read(master, 65536)
            except OSError:
                return

def cpu_seconds():
    # schedstat counts nanoseconds; stat's utime and stime only clock ticks.
    try:
        with open(f"/proc/{pid}/schedstat") as f:
            return int(f.read().split()[0]) / 1e9
    except OSError:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

drain(1.0)  # start-up and the first drawing are not idling
start_cpu, start = cpu_seconds(), time.monotonic()
drain(SECONDS)
used, elapsed = cpu_seconds() - start_cpu, time.monotonic() - start
os.kill(pid, signal.SIGTERM)
drain(0.5)
os.waitpid(pid, 0)
percent = 100.0 * used / elapsed
print(f"{percent:.2f}% of one core over {elapsed:.1f} s waiting for a key: {' '.join(sys.argv[1:])}")
sys.exit(0 if percent < 2.0 else 1)
PYTHON
}

if (($#)); then
  measure "$@"
  exit
fi
probe=build/tests/terminal/vorn_terminal_probe
[ -x "$probe" ] || { echo "build first: $probe is missing" >&2; exit 2; }
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
measure "$probe" "$log" || status=1
measure "$probe" "$log" poll || status=1
exit "$status"

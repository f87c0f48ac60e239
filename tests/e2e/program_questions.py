#!/usr/bin/env python3
"""--help and --version for every program, on a real pseudo-terminal: the
answer goes to standard output, the exit code is 0, and the terminal is not
touched (no control sequence written, its modes as they were). Any other
command line still reaches the launch guard.
Usage: program_questions.py BIN_DIR VERSION"""
import os
import subprocess
import sys
import tempfile
import termios

PROGRAMS = ["vornpwi", "vorngen", "vornchk", "vornhlp", "vornhalder"]
GUARDED = ["vornpwi", "vorngen", "vornchk"]
REFUSAL = "This program requires the VORNHALDER environment to run."


def on_terminal(argv):
    """Runs argv with a pseudo-terminal as its terminal; standard output apart."""
    master, slave = os.openpty()
    before = termios.tcgetattr(slave)
    env = {k: v for k, v in os.environ.items() if not k.startswith("VORN_")}
    env["TERM"] = "xterm-256color"
    result = subprocess.run(argv, stdin=slave, stdout=subprocess.PIPE, stderr=slave, env=env, timeout=20)
    after = termios.tcgetattr(slave)
    os.set_blocking(master, False)
    try:
        written = os.read(master, 65536)
    except BlockingIOError:
        written = b""
    os.close(master)
    os.close(slave)
    return result, before == after, written


def main():
    bin_dir, version = os.path.abspath(sys.argv[1]), sys.argv[2]
    failures = []
    for name in PROGRAMS:
        program = os.path.join(bin_dir, name)
        for question, expected in (("--help", "Usage: " + name), ("--version", "%s (VORNHALDER suite) %s" % (name, version))):
            result, modes_kept, written = on_terminal([program, question])
            out = result.stdout.decode()
            case = "%s %s" % (name, question)
            if result.returncode != 0:
                failures.append("%s: exit code %d" % (case, result.returncode))
            if expected not in out:
                failures.append("%s: %r not in %r" % (case, expected, out[:200]))
            if "\x1b" in out or written:
                failures.append("%s: wrote to the terminal: %r" % (case, (written or out.encode())[:120]))
            if not modes_kept:
                failures.append("%s: the terminal's modes changed" % case)
            wide = [line for line in out.splitlines() if len(line) > 80]
            if wide:
                failures.append("%s: %d lines wider than 80 columns, as %r" % (case, len(wide), wide[0]))
        if name in GUARDED:
            # Anything but the question alone goes to the guard, as before.
            for argv in (["--help", "x"], ["--HELP"], ["x", "--version"]):
                with tempfile.TemporaryDirectory() as scratch:
                    keys, screen = os.path.join(scratch, "keys"), os.path.join(scratch, "screen")
                    open(keys, "w").close()
                    env = dict(os.environ, VORN_KEY_SCRIPT=keys, VORN_SNAPSHOT=screen)
                    env.pop("VORN_LAST_SCREEN", None)
                    run = subprocess.run([program] + argv, env=env, cwd=scratch, timeout=20,
                                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
                    shown = open(screen, encoding="utf-8").read() if os.path.exists(screen) else ""
                    if REFUSAL not in shown:
                        failures.append("%s %s: not refused by the guard" % (name, " ".join(argv)))
                    said = run.stderr.decode()
                    if said != name + ": it is started by the VORNHALDER menu: run vornhalder\n":
                        failures.append("%s %s: not one line naming vornhalder: %r" % (name, " ".join(argv), said))
    # The menu's wrong command lines are told so on standard error, before the terminal is touched.
    for argv in (["--bogus"], ["--report"], ["-h"], ["--help", "x"], ["--report", "a", "--report", "b"]):
        result, modes_kept, written = on_terminal([os.path.join(bin_dir, "vornhalder")] + argv)
        case = "vornhalder %s" % " ".join(argv)
        if result.returncode != 2:
            failures.append("%s: exit code %d, not 2" % (case, result.returncode))
        if b"vornhalder: " not in written or b"Try 'vornhalder --help'" not in written or b"\x1b" in written:
            failures.append("%s: no plain reason and hint on standard error: %r" % (case, written[:200]))
        if result.stdout or not modes_kept:
            failures.append("%s: wrote to standard output or changed the terminal" % case)
    simulator = subprocess.run([os.path.join(bin_dir, "vorn-modemsim"), "--version"], capture_output=True, timeout=20)
    if simulator.returncode != 0 or version not in simulator.stdout.decode():
        failures.append("vorn-modemsim --version: exit %d, %r" % (simulator.returncode, simulator.stdout[:100]))
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

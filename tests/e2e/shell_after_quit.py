#!/usr/bin/env python3
"""Runs vornhalder on a real pseudo-terminal of 80 x 25, runs the checker from
its menu, puts the status window away, and quits with a click on the
highlighted "Quit to the shell". The status window must show the checker's
own words, and the shell must hold nothing but the menu's last screen: no tool
prints its last screen there.
Usage: shell_after_quit.py BIN_DIR"""
import os
import re
import shutil
import sys
import tempfile

from pty_steps import plain, run_steps, start

SMCUP, RMCUP = b"\x1b[?1049h", b"\x1b[?1049l"
DOWN, ENTER = b"\x1b[B", b"\r"
PRESS_ON_QUIT = b"\x1b[<0;25;18M"  # SGR report: left button down on row 18, column 25


def outside_alternate_screen(output):
    """What the terminal shows on its normal screen: the text between an rmcup and the next smcup."""
    parts, inside, at = [], False, 0
    for match in re.finditer(re.escape(SMCUP) + b"|" + re.escape(RMCUP), output):
        if not inside:
            parts.append(output[at:match.start()])
        inside = match.group() == SMCUP
        at = match.end()
    if not inside:
        parts.append(output[at:])
    return b"".join(parts)


def main():
    scratch = tempfile.mkdtemp()
    try:
        return run(os.path.join(os.path.abspath(sys.argv[1]), "vornhalder"), scratch)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def run(program, scratch):
    pid, fd = start(program, scratch, 25)
    steps = [(b"Choose a tool", DOWN * 6 + ENTER),
             (b"Press a key or click", b" "),
             # Once the menu has been drawn again where the window was.
             (b"Check the set-up", DOWN * 2),
             (b"Quit to the shell", PRESS_ON_QUIT)]
    output, status, steps = run_steps(pid, fd, steps, 30)
    if status is None:
        print("no end within the time; %d steps left; saw %r" % (len(steps), output[-600:]))
        return 1
    code = os.waitstatus_to_exitcode(status)
    failures = []
    if code != 0:
        failures.append("vornhalder ended with %d" % code)
    if steps:
        failures.append("ended before all keys were typed")
    if b"CONFIG.SYS not found!" not in plain(output):
        failures.append("the status window never showed the checker's message")
    shell = plain(outside_alternate_screen(output))
    if shell.strip():
        failures.append("the shell holds more than the menu's cleared last screen: %r" % shell.strip()[:400])
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Runs vornhalder on a real pseudo-terminal of 80 x 25, runs the checker from
its menu, puts the status window away, and quits with a click on the
highlighted "Quit to the shell". The status window must show the checker's
own words, and the shell must hold nothing but the menu's last screen: no tool
prints its last screen there.
Usage: shell_after_quit.py BIN_DIR"""
import os
import pty
import re
import select
import shutil
import struct
import sys
import tempfile
import time
import fcntl
import termios

SMCUP, RMCUP = b"\x1b[?1049h", b"\x1b[?1049l"
DOWN, ENTER = b"\x1b[B", b"\r"
PRESS_ON_QUIT = b"\x1b[<0;25;17M"  # SGR report: left button down on row 17, column 25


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


def plain(text):
    return re.sub(rb"\x1b\][^\x07\x1b]*(\x07|\x1b\\)|\x1b\[[0-9;?]*[A-Za-z]|\x1b[()][0-9A-Za-z]|\x1b[=>]", b"", text)


def main():
    scratch = tempfile.mkdtemp()
    try:
        return run(os.path.join(os.path.abspath(sys.argv[1]), "vornhalder"), scratch)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def run(program, scratch):
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(scratch)
        os.environ["TERM"] = "xterm-256color"
        os.environ["VORN_DRIVE_ROOT"] = scratch  # no CONFIG.SYS there
        for name in ("VORN_KEY_SCRIPT", "VORN_SNAPSHOT", "VORN_LAST_SCREEN"):
            os.environ.pop(name, None)
        os.execv(program, [program])
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    output = b""
    steps = [(b"Choose a tool", DOWN * 4 + ENTER),
             (b"Press a key or click", b" "),
             # Once the menu has been drawn again where the window was.
             (b"Check the set-up", DOWN * 2),
             (b"Quit to the shell", PRESS_ON_QUIT)]
    deadline = time.monotonic() + 30
    status = None
    mark = 0
    while time.monotonic() < deadline:
        ready, _, _ = select.select([fd], [], [], 0.1)
        if ready:
            try:
                chunk = os.read(fd, 65536)
            except OSError:
                chunk = b""
            if not chunk:  # the program has closed the terminal
                _, status = os.waitpid(pid, 0)
                break
            output += chunk
        if steps:
            word, keys = steps[0]
            if word in output[mark:]:
                mark = len(output)
                os.write(fd, keys)
                steps.pop(0)
        done, raw = os.waitpid(pid, os.WNOHANG)
        if done:
            status = raw
            break
    if status is None:
        os.kill(pid, 9)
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

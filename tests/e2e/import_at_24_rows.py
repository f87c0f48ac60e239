#!/usr/bin/env python3
"""Runs vornhalder on a real pseudo-terminal of 80 x 24, the size of a new
xterm, that keeps its size when asked for 25 rows. Imports the sample PWAD from
the menu (method 3, odd things), goes through the report and the status window
and quits with Esc. Every prompt must be drawn, nothing may be drawn on a row
the terminal lacks, and the PWAD must be converted.
Usage: import_at_24_rows.py BIN_DIR SAMPLE_WAD"""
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

ENTER, ESC = b"\r", b"\x1b"


def plain(text):
    return re.sub(rb"\x1b\][^\x07\x1b]*(\x07|\x1b\\)|\x1b\[[0-9;?<>=]*[A-Za-z~]|\x1b[()][0-9A-Za-z]|\x1b[=>]", b"", text)


def main():
    scratch = tempfile.mkdtemp()
    try:
        shutil.copyfile(sys.argv[2], os.path.join(scratch, "SAMPLE.WAD"))
        return run(os.path.join(os.path.abspath(sys.argv[1]), "vornhalder"), scratch)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def run(program, scratch):
    original = open(os.path.join(scratch, "SAMPLE.WAD"), "rb").read()
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(scratch)
        os.environ["TERM"] = "xterm-256color"
        os.environ["VORN_DRIVE_ROOT"] = scratch
        for name in ("VORN_KEY_SCRIPT", "VORN_SNAPSHOT", "VORN_LAST_SCREEN", "TMUX", "STY"):
            os.environ.pop(name, None)
        os.execv(program, [program])
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
    # Each step waits for its words on the screen, then types.
    steps = [(b"Choose a tool", ENTER),
             (b"Enter Drive, Path and Full Name of PWAD", b"SAMPLE.WAD" + ENTER),
             (b"Select 1, 2 or 3 >", b"3" + ENTER),
             (b"Select 1-4 >", b"1" + ENTER),
             (b"ENTER goes on", ENTER),
             (b"Press a key or click to go back to the menu.", b" "),
             # Once the menu is drawn again where the window was.
             (b"Check the set-up for EMM386", ESC)]
    output, mark, status = b"", 0, None
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        ready, _, _ = select.select([fd], [], [], 0.1)
        if ready:
            try:
                chunk = os.read(fd, 65536)
            except OSError:
                chunk = b""
            if not chunk:
                _, status = os.waitpid(pid, 0)
                break
            output += chunk
        if steps and steps[0][0] in plain(output[mark:]):
            mark = len(output)
            os.write(fd, steps.pop(0)[1])
        done, raw = os.waitpid(pid, os.WNOHANG)
        if done:
            status = raw
            break
    if status is None:
        os.kill(pid, 9)
        print("no end within the time; %d steps left, waiting for %r; saw %r"
              % (len(steps), steps[0][0] if steps else b"", plain(output[-800:])))
        return 1
    failures = []
    code = os.waitstatus_to_exitcode(status)
    if code != 0:
        failures.append("vornhalder ended with %d" % code)
    if steps:
        failures.append("ended before %r" % steps[0][0])
    if b"\x1b[8;25;80t" not in output:
        failures.append("the terminal was not asked for 80 x 25")
    if b"needs a terminal" in plain(output):
        failures.append("the size notice was shown")
    if re.search(rb"\x1b\[25;\d+H", output):
        failures.append("something was drawn on row 25, which this terminal lacks")
    if b"Conversion complete! DOOM Away!" not in plain(output):
        failures.append("the importer's last message was never shown")
    if open(os.path.join(scratch, "SAMPLE.WAD"), "rb").read() == original:
        failures.append("SAMPLE.WAD was not converted")
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Runs vornhalder on a real pseudo-terminal of 80 x 24, the size of a new
xterm, that keeps its size when asked for 25 rows. Imports the sample PWAD from
the menu (method 3, odd things), goes through the report and the status window
and quits with Esc. Every prompt must be drawn, nothing may be drawn on a row
the terminal lacks, and the PWAD must be converted.
Usage: import_at_24_rows.py BIN_DIR SAMPLE_WAD"""
import os
import re
import shutil
import sys
import tempfile

from pty_steps import ending_failures, plain, run_steps, start

ENTER, ESC = b"\r", b"\x1b"


def main():
    scratch = tempfile.mkdtemp()
    try:
        shutil.copyfile(sys.argv[2], os.path.join(scratch, "SAMPLE.WAD"))
        return run(os.path.join(os.path.abspath(sys.argv[1]), "vornhalder"), scratch)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def run(program, scratch):
    original = open(os.path.join(scratch, "SAMPLE.WAD"), "rb").read()
    pid, fd = start(program, scratch, 24, drop=("TMUX", "STY"))
    # Each step waits for its words on the screen, then types.
    steps = [(b"Choose a tool", ENTER),
             (b"Enter Drive, Path and Full Name of PWAD", b"SAMPLE.WAD" + ENTER),
             (b"Select 1, 2 or 3 >", b"3" + ENTER),
             (b"Select 1-4 >", b"1" + ENTER),
             # The player's IWAD, asked once: ESC leaves the report to DOOM II's own lists.
             (b"Path of your DOOM II IWAD", ESC),
             # The report has two pages: ESC leaves it from the first.
             (b"ENTER goes on", ESC),
             (b"Press a key or click to go back to the menu.", b" "),
             # Once the menu is drawn again where the window was.
             (b"Check the set-up for EMM386", ESC)]
    output, status, steps = run_steps(pid, fd, steps, 60, seen=plain)
    failures = ending_failures(output, status, steps)
    if status is None:
        print(failures[0])
        return 1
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

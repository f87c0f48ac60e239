#!/usr/bin/env python3
"""Runs vornhalder on a real pseudo-terminal of 80 x 25 and types the whole
import ahead at the menu: Enter on the importer's entry, the PWAD's name,
Enter, method 1, Enter. The importer must take the keys typed for it, the
import must come out as a scripted import with the same answers does, and a
key typed for the importer but left unread must not reach the menu. Done twice:
the keys in one write while the menu waits, and the keys after the Enter sent
while the menu hands the terminal to the importer. Then Enter typed for an
importer that ends without reading it (stopped, the keys typed, killed) must
neither put the status window away nor start the importer again.
Usage: typed_ahead.py BIN_DIR SAMPLE_WAD DATA_DIR LAUNCH_KEYWORD"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from pty_steps import ending_failures, plain, run_steps, start

ENTER, ESC = b"\r", b"\x1b"
RMCUP = b"\x1b[?1049l"  # the menu leaving its screen to start the importer
ANSWERS = b"SAMPLE.WAD" + ENTER + b"1" + ENTER
# Typed for the importer too, which ends without reading it: in the menu it
# would put the report away.
LEFT_UNREAD = ENTER


def main():
    bin_dir, sample, data_dir, keyword = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
    expected = scripted_import(os.path.join(bin_dir, "vornpwi"), sample, data_dir, keyword)
    failures = []
    for name, first, rest in (("in one burst", ENTER + ANSWERS + LEFT_UNREAD, None),
                              ("while the importer starts", ENTER, ANSWERS + LEFT_UNREAD)):
        scratch = tempfile.mkdtemp()
        try:
            shutil.copyfile(sample, os.path.join(scratch, "SAMPLE.WAD"))
            failures += ["%s: %s" % (name, failure)
                         for failure in typed_ahead(os.path.join(bin_dir, "vornhalder"), scratch, first, rest,
                                                    expected)]
        finally:
            shutil.rmtree(scratch, ignore_errors=True)
    scratch = tempfile.mkdtemp()
    try:
        shutil.copyfile(sample, os.path.join(scratch, "SAMPLE.WAD"))
        failures += ["left unread: %s" % failure
                     for failure in left_unread(os.path.join(bin_dir, "vornhalder"), scratch)]
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


def scripted_import(program, sample, data_dir, keyword):
    """The PWAD as vornpwi converts it from a key script with the same answers."""
    scratch = tempfile.mkdtemp()
    try:
        shutil.copyfile(sample, os.path.join(scratch, "SAMPLE.WAD"))
        with open(os.path.join(scratch, "keys"), "w") as keys:
            keys.write("SAMPLE.WAD<Enter>1<Enter>")
        env = dict(os.environ, VORN_KEY_SCRIPT="keys", VORN_SNAPSHOT="screen", VORN_DRIVE_ROOT=scratch,
                   VORN_DATA_DIR=os.path.abspath(data_dir))
        env.pop("VORN_LAST_SCREEN", None)
        subprocess.run([program, keyword], cwd=scratch, env=env, check=True, timeout=60)
        return open(os.path.join(scratch, "SAMPLE.WAD"), "rb").read()
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def typed_ahead(program, scratch, first, rest, expected):
    pid, fd = start(program, scratch, 25, drop=("TMUX", "STY", "VORN_TYPED_AHEAD"))
    # The menu's leaving of its screen is looked for in the raw output, the words in the plain text.
    steps = [(b"Choose a tool", first)]
    if rest is not None:
        steps.append((RMCUP, rest))
    steps += [(b"Path of your DOOM II IWAD", ESC),
              (b"ENTER goes on", ESC),  # ESC leaves the report on any of its pages
              (b"Press a key or click to go back to the menu.", b" "),
              # Once the menu is drawn again where the window was.
              (b"Check the set-up for EMM386", ESC)]
    output, status, steps = run_steps(pid, fd, steps, 60, seen=lambda text: text + b"\0" + plain(text))
    failures = ending_failures(output, status, steps)
    if status is None:
        return failures
    text = plain(output)
    # The screens the keys answered may never be drawn: the importer shows its screen while it waits.
    if b"Conversion report for SAMPLE.WAD" not in text:
        failures.append("the menu's report does not name the typed PWAD")
    if open(os.path.join(scratch, "SAMPLE.WAD"), "rb").read() != expected:
        failures.append("SAMPLE.WAD is not what a scripted import with the same answers makes")
    return failures


def child_of(pid):
    for entry in os.listdir("/proc"):
        try:
            fields = open("/proc/%s/stat" % entry).read().rsplit(")", 1)[1].split()
        except (OSError, IndexError):
            continue
        if int(fields[1]) == pid:
            return int(entry)
    return None


def stopped(pid):
    return open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()[0] in "Tt"


def left_unread(program, scratch):
    pid, fd = start(program, scratch, 25, drop=("TMUX", "STY", "VORN_TYPED_AHEAD"))
    killed = []

    def type_for_a_stopped_importer():
        importer = child_of(pid)
        if importer is None:
            return ESC + ESC
        os.kill(importer, signal.SIGSTOP)
        for _ in range(1000):  # until it can read nothing more
            if stopped(importer):
                break
            time.sleep(0.01)
        os.write(fd, ENTER * 3)
        os.kill(importer, signal.SIGKILL)
        killed.append(importer)
        return b""

    steps = [(b"Choose a tool", ENTER),
             (b"Enter Drive, Path and Full Name of PWAD", type_for_a_stopped_importer),
             (b"Press a key or click to go back to the menu.", b" "),
             (b"Check the set-up for EMM386", ESC)]
    output, status, steps = run_steps(pid, fd, steps, 60, seen=plain)
    failures = ending_failures(output, status, steps)
    if status is None:
        return failures
    if not killed:
        failures.append("no importer was found to stop")
    # Had the menu read the keys, the first would have put this window away
    # unseen and the second started the importer again, which the third ends.
    text = plain(output)
    if b"It was ended by signal 9" not in text:
        failures.append("the status window never told of the importer that was killed")
    if b"VORNPWI was aborted" in text:
        failures.append("the keys typed for the importer started it again")
    return failures


if __name__ == "__main__":
    sys.exit(main())

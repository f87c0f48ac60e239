"""Drives a program on a real pseudo-terminal: each step waits for its words
on the screen, then types its keys."""
import fcntl
import os
import pty
import re
import select
import struct
import termios
import time


def plain(text):
    """The text of terminal output without its escape sequences."""
    return re.sub(rb"\x1b\][^\x07\x1b]*(\x07|\x1b\\)|\x1b\[[0-9;?<>=]*[A-Za-z~]|\x1b[()][0-9A-Za-z]|\x1b[=>]", b"",
                  text)


def start(program, scratch, rows, drop=()):
    """Starts `program` in `scratch` on a pseudo-terminal of 80 x `rows`, with
    an xterm's TERM, the drive root in `scratch` and no scripted run."""
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(scratch)
        os.environ["TERM"] = "xterm-256color"
        os.environ["VORN_DRIVE_ROOT"] = scratch  # no CONFIG.SYS there
        for name in ("VORN_KEY_SCRIPT", "VORN_SNAPSHOT", "VORN_LAST_SCREEN") + tuple(drop):
            os.environ.pop(name, None)
        os.execv(program, [program])
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, 80, 0, 0))
    return pid, fd


def run_steps(pid, fd, steps, seconds, seen=lambda output: output):
    """Types each step's keys once its words appear in `seen` of what came
    since the last step, until the program ends or `seconds` pass; keys that
    are a function are called then, and type what it returns. Returns
    (output, wait status or None when it did not end, the steps left); a
    program that did not end is killed."""
    steps = list(steps)
    output, mark, status = b"", 0, None
    deadline = time.monotonic() + seconds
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
        if steps and steps[0][0] in seen(output[mark:]):
            mark = len(output)
            keys = steps.pop(0)[1]
            os.write(fd, keys() if callable(keys) else keys)
        done, raw = os.waitpid(pid, os.WNOHANG)
        if done:
            status = raw
            break
    if status is None:
        os.kill(pid, 9)
    return output, status, steps


def ending_failures(output, status, steps):
    """How the run ended, as failures: no end within the time (what it still
    waited for, and the last of its output), an exit status other than 0, or
    steps it never reached; none when it ended well."""
    if status is None:
        return ["no end within the time; %d steps left, waiting for %r; saw %r"
                % (len(steps), steps[0][0] if steps else b"", plain(output[-800:]))]
    failures = []
    code = os.waitstatus_to_exitcode(status)
    if code != 0:
        failures.append("vornhalder ended with %d" % code)
    if steps:
        failures.append("ended before %r" % steps[0][0])
    return failures

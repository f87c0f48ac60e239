#!/usr/bin/env python3
"""Runs a program on a real pseudo-terminal of 80 x 25, waits for a word on its
screen, types keys, and returns the program's exit code.
Usage: pty_smoke.py WORD KEYS PROGRAM [ARGS...]   (KEYS: Python string escapes)"""
import os
import pty
import select
import struct
import sys
import time
import fcntl
import termios


def main():
    word, keys, argv = sys.argv[1].encode(), sys.argv[2].encode().decode("unicode_escape").encode("latin-1"), sys.argv[3:]
    pid, fd = pty.fork()
    if pid == 0:
        os.environ["TERM"] = "xterm-256color"
        os.execv(argv[0], argv)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    seen = b""
    deadline = time.monotonic() + 20
    typed = False
    while time.monotonic() < deadline:
        ready, _, _ = select.select([fd], [], [], 0.2)
        if ready:
            try:
                chunk = os.read(fd, 65536)
            except OSError:
                break
            if not chunk:
                break
            seen += chunk
        if not typed and word in seen:
            os.write(fd, keys)
            typed = True
        done, status = os.waitpid(pid, os.WNOHANG)
        if done:
            break
    else:
        os.kill(pid, 9)
        print("no end within the time; saw %r" % seen[-400:])
        return 2
    if not done:
        _, status = os.waitpid(pid, 0)
    if not typed:
        print("never saw %r; saw %r" % (word, seen[-400:]))
        return 2
    return os.waitstatus_to_exitcode(status)


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""From the menu on a real pseudo-terminal: the sample imported with the real
vornpwi, then "Play a converted PWAD" takes it with ENTER and starts the real
engine on the engine's dummy video and audio drivers. The engine is found on
PATH under its own name, as a wrapper that notes the arguments the menu gave
and adds a one-second demo so that the engine ends by itself. Without a
display nothing is started and the window gives the command.
Usage: play_from_the_menu.py BIN_DIR SAMPLE_WAD"""
import os
import re
import shutil
import stat
import sys
import tempfile

from pty_steps import plain, run_steps, start

SKIP = 77
ENTER, ESC, DOWN = b"\r", b"\x1b", b"\x1b[B"
IWADS = ["/usr/share/games/doom/doom2.wad", "/usr/share/doom/doom2.wad", "/usr/share/games/doom/freedoom2.wad",
         "/usr/share/doom/freedoom2.wad"]


def main():
    engine = shutil.which("chocolate-doom") or shutil.which("chocolate-doom", path="/usr/games")
    iwad = next((path for path in IWADS if os.path.exists(path)), None)
    if not engine or not iwad:
        print("SKIPPED: needs chocolate-doom and a DOOM II IWAD (Debian packages chocolate-doom, freedoom)")
        return SKIP
    scratch = tempfile.mkdtemp()
    try:
        return run(os.path.join(os.path.abspath(sys.argv[1]), "vornhalder"), engine, iwad, scratch)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def wrapper(scratch, engine):
    """chocolate-doom on PATH: notes its arguments, then runs the engine on a demo of a second's walk on MAP01."""
    folder = os.path.join(scratch, "engines")
    os.mkdir(folder)
    with open(os.path.join(scratch, "walk.lmp"), "wb") as f:
        f.write(bytes([109, 2, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0]) + bytes([25, 0, 0, 0]) * 35 + b"\x80")
    # The engine's one-second pause at start-up and its exit screen would cost more than the demo.
    with open(os.path.join(scratch, "extra.cfg"), "w") as f:
        f.write("startup_delay 0\nshow_endoom 0\n")
    path = os.path.join(folder, "chocolate-doom")
    with open(path, "w") as f:
        f.write('#!/bin/sh\nprintf "%%s\\n" "$@" > "%s"\nexec "%s" "$@" -timedemo "%s" -nosound -nomusic -nogui '
                '-extraconfig "%s"\n' % (os.path.join(scratch, "arguments"), engine,
                                         os.path.join(scratch, "walk.lmp"), os.path.join(scratch, "extra.cfg")))
    os.chmod(path, stat.S_IRWXU)
    return folder


def run(program, engine, iwad, scratch):
    shutil.copyfile(sys.argv[2], os.path.join(scratch, "E1.WAD"))
    os.mkdir(os.path.join(scratch, "home"))
    os.environ.update(PATH=wrapper(scratch, engine) + ":" + os.environ.get("PATH", ""), DISPLAY=":vorn-test",
                      SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", HOME=os.path.join(scratch, "home"))
    for name in ("WAYLAND_DISPLAY", "DOOMWADDIR", "DOOMWADPATH"):
        os.environ.pop(name, None)
    failures = []

    pid, fd = start(program, scratch, 25)
    steps = [(b"Choose a tool", ENTER),
             (b"Enter Drive, Path and Full Name of PWAD", b"E1.WAD" + ENTER),
             (b"Select 1, 2 or 3 >", b"1" + ENTER),
             # The player's IWAD, asked once and kept: ENTER takes the one installed.
             (b"Path of your DOOM II IWAD", ENTER),
             (b"ENTER goes on", ESC),
             (b"Press a key or click to go back to the menu.", b" "),
             (b"Check the set-up for EMM386", DOWN + ENTER),
             (b"ENTER takes E1.WAD", ENTER),
             (b"Press a key or click to go back to the menu.", b" "),
             (b"Check the set-up for EMM386", ESC)]
    output, status, steps = run_steps(pid, fd, steps, 120, seen=plain)
    if status is None or steps:
        failures.append("the menu did not end its steps; waiting for %r; saw %r"
                        % (steps[0][0] if steps else b"", plain(output[-800:])))
    arguments_file = os.path.join(scratch, "arguments")
    if not os.path.exists(arguments_file):
        failures.append("the engine was never started")
    else:
        with open(arguments_file) as f:
            given = f.read().splitlines()
        if given != ["-iwad", iwad, "-file", "E1.WAD", "-warp", "1"]:
            failures.append("the engine was given %r" % given)
        os.remove(arguments_file)
    if re.search(rb"timed \d+ gametics", output) is None:
        failures.append("the engine did not play the map: %r" % plain(output[-800:]))
    # A timed demo ends the engine through its error exit, with status 255.
    if b"chocolate-doom ran E1.WAD." not in plain(output) or b"It ended with exit code 255." not in plain(output):
        failures.append("the window did not say the engine played it: %r" % plain(output)[-1500:])

    # No display: nothing started, and the command shown.
    os.environ.pop("DISPLAY")
    pid, fd = start(program, scratch, 25)
    steps = [(b"Choose a tool", DOWN + ENTER),
             (b"Path of the converted PWAD", b"E1.WAD" + ENTER),
             (b"Press a key or click to go back to the menu.", b" "),
             (b"Check the set-up for EMM386", ESC)]
    output, status, steps = run_steps(pid, fd, steps, 60, seen=plain)
    if status is None or steps:
        failures.append("without a display the menu did not end its steps; saw %r" % plain(output[-800:]))
    text = plain(output)
    if b"No display: DISPLAY and WAYLAND_DISPLAY are not set" not in text or b"Play it: chocolate-doom -iwad" not in text:
        failures.append("without a display the window said %r" % text[-1200:])
    if os.path.exists(arguments_file):
        failures.append("the engine was started without a display")
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

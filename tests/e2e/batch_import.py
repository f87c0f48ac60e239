#!/usr/bin/env python3
"""vornhalder --import end to end, with the real vornpwi: a folder of PWADs,
an archive and a text file; the converted bytes are those of vornpwi driven
by a key script, the originals are kept and nothing is ever overwritten; -j
gives the same files; Ctrl+C leaves each file finished or as it was; the
progress bar runs only on a terminal; the exit statuses.
Usage: batch_import.py BIN_DIR SAMPLE_WAD"""
import os
import pty
import re
import shlex
import shutil
import struct
import signal
import subprocess
import sys
import tempfile
import time
import zipfile

BIN, SAMPLE = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
VORNHALDER, VORNPWI = os.path.join(BIN, "vornhalder"), os.path.join(BIN, "vornpwi")
DATA = os.path.dirname(os.path.dirname(SAMPLE))  # the sample lives in data/samples/
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def environment():
    env = dict(os.environ)
    for name in ("VORN_KEY_SCRIPT", "VORN_SNAPSHOT", "VORN_LAST_SCREEN", "VORN_KEEP_ORIGINAL"):
        env.pop(name, None)
    return env


def batch(folder, *arguments):
    return subprocess.run([VORNHALDER, "--import", *arguments], cwd=folder, env=environment(),
                          capture_output=True, text=True, timeout=300)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def scripted_import(wad_bytes, keys):
    """The bytes vornpwi itself makes of a PWAD, driven by a key script."""
    folder = tempfile.mkdtemp()
    try:
        write(os.path.join(folder, "ONE.WAD"), wad_bytes)
        write(os.path.join(folder, "keys"), keys.encode())
        env = environment()
        env.update(VORN_KEY_SCRIPT=os.path.join(folder, "keys"), VORN_SNAPSHOT=os.path.join(folder, "screen"))
        subprocess.run([VORNPWI, "VORNRUN"], cwd=folder, env=env, check=True, timeout=60)
        return read(os.path.join(folder, "ONE.WAD"))
    finally:
        shutil.rmtree(folder)


def true_counts(before, after):
    """The wall texture slots whose name the import changed, as the summary
    words them: the two files compared slot by slot, each name once."""
    changes = {}
    old, new = dict(read_wad_bytes(before)), dict(read_wad_bytes(after))
    for slot in range(0, len(old[b"SIDEDEFS"]) // 30 * 3):
        start = slot // 3 * 30 + 4 + 8 * (slot % 3)
        names = [lump[b"SIDEDEFS"][start:start + 8].split(b"\0")[0].upper().decode() for lump in (old, new)]
        if names[0] != names[1]:
            changes[tuple(names)] = changes.get(tuple(names), 0) + 1
    items = ["%s -> %s (%d)" % (a, b, n) for (a, b), n in sorted(changes.items())]
    listed = ", ".join(items[:-1]) + " and " + items[-1] if len(items) > 1 else "".join(items)
    return "%d wall texture slots renamed (%s)" % (sum(changes.values()), listed)


def names(folder):
    return sorted(os.listdir(folder))


def folder_and_archive(scratch):
    sample = read(SAMPLE)
    folder = os.path.join(scratch, "downloads")
    os.mkdir(folder)
    write(os.path.join(folder, "first.wad"), sample)
    write(os.path.join(folder, "SECOND.WAD"), sample)
    with zipfile.ZipFile(os.path.join(folder, "level.zip"), "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("LEVEL/THIRD.WAD", sample)
        z.writestr("THIRD.TXT", b"A level.\r\n")
    write(os.path.join(folder, "readme.txt"), b"not a WAD")
    converted = scripted_import(sample, "ONE.WAD<Enter>2<Enter>1<Enter>")
    check(converted != sample, "the scripted import changed nothing")

    counted = true_counts(sample, converted)
    result = batch(folder, "--method", "2", "--things", "1", ".")
    lines = result.stdout.splitlines()
    check(result.returncode == 0, "a folder that all plays: exit %d, %r %r" % (result.returncode, lines, result.stderr))
    check(result.stderr == "", "a progress bar or message with no terminal: %r" % result.stderr)
    check(lines[0] == "level.zip: took out THIRD.WAD, THIRD.TXT", "the archive's line: %r" % lines[:1])
    for name, original in (("first", "first.original.wad"), ("SECOND", "SECOND.original.WAD"),
                           ("THIRD", "THIRD.original.WAD")):
        wad = name + (".wad" if name == "first" else ".WAD")
        line = [l for l in lines if l.startswith(wad + ":")]
        check(len(line) == 1 and line[0].startswith("%s: converted, 1 map (E1M1 -> MAP01); %s, things: " % (wad, counted))
              and "; every map loads in DOOM II; original %s; log %s; play: " % (original, name + ".import.log")
              in line[0] and line[0].endswith(" -file %s -warp 1" % wad),
              "the line of %s: %r, counted %r" % (wad, line, counted))
        check(read(os.path.join(folder, wad)) == converted, "%s is not what vornpwi makes of it" % wad)
        check(read(os.path.join(folder, original)) == sample, "%s is not the original" % original)
        check(b"Updating  E1M1 to MAP01" in read(os.path.join(folder, name + ".import.log")), "%s's log" % wad)
    check(names(folder) == sorted(["first.wad", "first.original.wad", "first.import.log", "SECOND.WAD",
                                   "SECOND.original.WAD", "SECOND.import.log", "level.zip", "THIRD.WAD",
                                   "THIRD.original.WAD", "THIRD.import.log", "THIRD.TXT", "readme.txt"]),
          "the folder holds %r" % names(folder))

    # Again: the converted files are refused, the kept ones never taken, nothing overwritten.
    before = {name: read(os.path.join(folder, name)) for name in names(folder)}
    again = batch(folder, ".", "readme.txt")
    lines = again.stdout.splitlines()
    check(again.returncode == 1, "refusals: exit %d" % again.returncode)
    # Refused at its first map: its log is empty, and is not kept.
    check("first.wad: refused: This is not an original DOOM PWAD!" in lines,
          "the second import of first.wad: %r" % lines)
    check("readme.txt: refused: Sorry, this is not a WAD file; it cannot be imported." in lines,
          "the text file: %r" % lines)
    check(not any("original" in line.split(":")[0] for line in lines), "a kept original was imported: %r" % lines)
    for name, data in before.items():
        check(read(os.path.join(folder, name)) == data, "%s changed on the second run" % name)
    check("THIRD-2.WAD" in names(folder), "the archive's WAD did not get a free name")
    check(not [n for n in names(folder) if n.startswith(".vorn")], "left over: %r" % names(folder))


def jobs_and_replace(scratch):
    sample = read(SAMPLE)
    converted = scripted_import(sample, "ONE.WAD<Enter>1<Enter>")
    for jobs in ("1", str(os.cpu_count() or 2)):
        folder = os.path.join(scratch, "jobs" + jobs)
        os.mkdir(folder)
        for k in range(12):
            write(os.path.join(folder, "m%02d.wad" % k), sample)
        # Each file once, however often it is named.
        result = batch(folder, "-j", jobs, "--replace", "--no-merge", ".", "m00.wad", "./m01.wad")
        check(result.returncode == 0, "-j %s: exit %d %r" % (jobs, result.returncode, result.stderr))
        check(len(result.stdout.splitlines()) == 12, "-j %s: %r" % (jobs, result.stdout))
        check(all(l.endswith("original replaced; log m%02d.import.log" % k) or "original replaced" in l
                  for k, l in enumerate(result.stdout.splitlines())), "--replace still kept: %r" % result.stdout)
        check(all("counted from the log, which cannot count things" in l for l in result.stdout.splitlines()),
              "--replace: the counts do not say they come from the log: %r" % result.stdout)
        for k in range(12):
            check(read(os.path.join(folder, "m%02d.wad" % k)) == converted, "-j %s: m%02d.wad" % (jobs, k))
        check(not [n for n in names(folder) if "original" in n or n.startswith(".vorn")],
              "-j %s left %r" % (jobs, names(folder)))


def usage(scratch):
    for arguments, words in ((["--method", "4", "x.wad"], "--method takes 1, 2 or 3"),
                             (["--things", "2", "x.wad"], "--things is asked only with --method 2 or 3"),
                             (["--method", "2", "--things", "3", "x.wad"], "--things 3 needs --index N"),
                             (["--merge", "--no-merge", "x.wad"], "contradict"),
                             (["-j", "0", "x.wad"], "-j takes 1 to"),
                             (["--frob", "x.wad"], "unrecognized option '--frob'"),
                             ([], "needs a FILE, FOLDER or ARCHIVE")):
        result = batch(scratch, *arguments)
        check(result.returncode == 2 and words in result.stderr, "%r: %d %r" % (arguments, result.returncode,
                                                                           result.stderr))
    result = batch(scratch, "missing.wad")
    check(result.returncode == 2 and result.stdout == "missing.wad: cannot be read: File not found\n",
          "a missing file: %d %r" % (result.returncode, result.stdout))


def odd_names(scratch):
    """Names no key script types plainly, and one that is vornpwi's own."""
    sample = read(SAMPLE)
    converted = scripted_import(sample, "ONE.WAD<Enter>1<Enter>")
    folder = os.path.join(scratch, "odd")
    os.mkdir(folder)
    odd = ["my map <1> $(x).wad", "caf\u00e9.wad", "vornwork.wad", "-dash.wad"]
    for name in odd:
        write(os.path.join(folder, name), sample)
    result = batch(folder, "--", *odd)
    check(result.returncode == 0, "odd names: %d %r %r" % (result.returncode, result.stdout, result.stderr))
    for name in odd:
        check(read(os.path.join(folder, name)) == converted, "%r not converted" % name)
    check(not [n for n in names(folder) if n.startswith(".vorn")], "left over: %r" % names(folder))


def interrupted(scratch):
    """Ctrl+C part-way: every file converted with its original kept, or as it was."""
    sample = read(SAMPLE)
    folder = os.path.join(scratch, "interrupted")
    os.mkdir(folder)
    for k in range(40):
        write(os.path.join(folder, "i%02d.wad" % k), sample)
    process = subprocess.Popen([VORNHALDER, "--import", "-j", "2", "."], cwd=folder, env=environment(),
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    first = process.stdout.readline()
    check(first.startswith("i0"), "no first line: %r" % first)
    process.send_signal(signal.SIGINT)
    rest, errors = process.communicate(timeout=60)
    check(process.returncode == 130, "exit %d after Ctrl+C" % process.returncode)
    check("stopped by a signal" in rest, "no word of the stop: %r" % rest)
    converted = scripted_import(sample, "ONE.WAD<Enter>1<Enter>")
    finished = 0
    for k in range(40):
        data = read(os.path.join(folder, "i%02d.wad" % k))
        kept = os.path.join(folder, "i%02d.original.wad" % k)
        if data == converted:
            finished += 1
            check(os.path.exists(kept) and read(kept) == sample, "i%02d converted without its original" % k)
        else:
            check(data == sample and not os.path.exists(kept), "i%02d is neither finished nor untouched" % k)
    check(0 < finished < 40, "%d of 40 finished" % finished)
    check(not [n for n in names(folder) if n.startswith(".vorn")], "left over: %r" % names(folder))


def progress_on_a_terminal(scratch):
    folder = os.path.join(scratch, "bar")
    os.mkdir(folder)
    write(os.path.join(folder, "bar.wad"), read(SAMPLE))
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(folder)
        os.execve(VORNHALDER, [VORNHALDER, "--import", "bar.wad"], environment())
    output = b""
    deadline = time.time() + 60
    while time.time() < deadline:
        try:
            chunk = os.read(fd, 4096)
        except OSError:
            break
        if not chunk:
            break
        output += chunk
    _, status = os.waitpid(pid, 0)
    check(os.waitstatus_to_exitcode(status) == 0, "on a terminal: exit %r" % status)
    check(re.search(rb"\[-{20}\] 0/1 bar\.wad", output) is not None, "no progress bar: %r" % output)
    check(b"bar.wad: converted" in output, "no summary on the terminal: %r" % output)


def read_wad(path):
    return read_wad_bytes(read(path))


def read_wad_bytes(data):
    count, offset = struct.unpack_from("<ii", data, 4)
    lumps = []
    for k in range(count):
        at, size, name = struct.unpack_from("<ii8s", data, offset + 16 * k)
        lumps.append((name.rstrip(b"\0"), data[at:at + size]))
    return lumps


def wad_of(lumps):
    body, entries, at = b"", b"", 12
    for name, data in lumps:
        entries += struct.pack("<ii8s", at, len(data), name)
        body += data
        at += len(data)
    return b"PWAD" + struct.pack("<ii", len(lumps), 12 + len(body)) + body + entries


def merged_where_the_report_names_it(scratch):
    """A PWAD whose own TEXTURE1 hides DOOM II's: merged with the IWAD found, then it plays."""
    iwad = "/usr/share/games/doom/freedoom2.wad"
    if not os.path.exists(iwad):
        print("skipped the merge case: no", iwad)
        return
    patch = dict(read_wad(iwad))[b"PNAMES"][4:12]
    texture = struct.pack("<ii", 1, 8) + b"MYTEX\0\0\0" + struct.pack("<ihhihhhhhh", 0, 64, 128, 0, 1, 0, 0, 0, 1, 0)
    own = wad_of(read_wad(SAMPLE) + [(b"TEXTURE1", texture), (b"PNAMES", struct.pack("<i", 1) + patch)])
    folder = os.path.join(scratch, "merge")
    os.mkdir(folder)
    write(os.path.join(folder, "own.wad"), own)
    write(os.path.join(folder, "kept.wad"), own)
    result = batch(folder, "--no-merge", "kept.wad")
    check(result.returncode == 1 and "its texture lumps need the merge (--merge)" in result.stdout,
          "--no-merge: %d %r" % (result.returncode, result.stdout))
    result = batch(folder, "--iwad", iwad, "own.wad")
    check(result.returncode == 0 and "textures merged from %s; every map loads in DOOM II" % iwad in result.stdout,
          "the merge: %d %r %r" % (result.returncode, result.stdout, result.stderr))
    check(read(os.path.join(folder, "own.original.wad")) == own, "the original before the merge is not kept")


def the_play_line_plays(scratch):
    """The summary's play line, run as it stands with a demo and the engine's dummy drivers, plays the map."""
    folder = os.path.join(scratch, "play")
    os.mkdir(folder)
    write(os.path.join(folder, "e1.wad"), read(SAMPLE))
    result = batch(folder, "e1.wad")
    found = re.search(r"; play: (.*)$", result.stdout)
    check(found is not None, "no play line: %r" % result.stdout)
    if not found:
        return
    words = shlex.split(found.group(1))
    if words[0] == "DOOM-II-ENGINE" or not os.path.exists(words[words.index("-iwad") + 1]):
        print("skipped the engine run: no engine or IWAD here (%s)" % found.group(1))
        return
    check(words[words.index("-file") + 1] == "e1.wad" and words[-2:] == ["-warp", "1"], "the line: %r" % words)
    # A second of walking on the map -warp names, timed by the engine.
    slot = int(words[-1])
    demo = bytes([109, 2, 1, slot, 0, 0, 0, 0, 0, 1, 0, 0, 0]) + bytes([25, 0, 0, 0]) * 35 + b"\x80"
    write(os.path.join(folder, "walk.lmp"), demo)
    env = dict(environment(), HOME=folder, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    env.pop("DOOMWADDIR", None)
    env.pop("DOOMWADPATH", None)
    done = subprocess.run(words[:-2] + ["-timedemo", "walk.lmp", "-nosound", "-nomusic", "-nogui"], cwd=folder,
                          env=env, capture_output=True, text=True, timeout=120)
    check(re.search(r"timed \d+ gametics", done.stdout + done.stderr) is not None,
          "the engine did not play it: %r" % (done.stdout + done.stderr)[-400:])


def one_iwad_for_verdict_and_play(scratch):
    """With no --iwad and none kept, a wall only the IWAD found has: the verdict is the engine's over that IWAD,
    the one the play line names, not DOOM II's own lists."""
    iwad = "/usr/share/games/doom/freedoom2.wad"
    if not os.path.exists(iwad):
        print("skipped the one-IWAD case: no", iwad)
        return
    with open(os.path.join(DATA, "doom2-textures.txt")) as f:
        known = {line.strip().encode() for line in f if line.strip() and not line.startswith("#")}
    with open(os.path.join(DATA, "vornpwi.dat"), "rb") as f:
        known |= {line.split(b",")[0].strip() for line in f}  # names the import replaces
    texture1 = dict(read_wad(iwad))[b"TEXTURE1"]
    count = struct.unpack_from("<i", texture1, 0)[0]
    offsets = struct.unpack_from("<%di" % count, texture1, 4)
    theirs = [texture1[at:at + 8].rstrip(b"\0") for at in offsets]
    only_found = next(name for name in theirs if name not in known)
    lumps = read_wad(SAMPLE)
    at = next(k for k, (name, _) in enumerate(lumps) if name == b"SIDEDEFS")
    sides = bytearray(lumps[at][1])
    sides[20:28] = only_found.ljust(8, b"\0")
    lumps[at] = (b"SIDEDEFS", bytes(sides))
    folder = os.path.join(scratch, "one-iwad")
    os.mkdir(folder)
    os.symlink(iwad, os.path.join(folder, "DOOM2.WAD"))
    write(os.path.join(folder, "theirs.wad"), wad_of(lumps))
    result = batch(folder, "theirs.wad")
    check(result.returncode == 0 and "every map loads in DOOM II" in result.stdout and "-iwad DOOM2.WAD" in result.stdout,
          "one IWAD for the verdict and the play line (%s): %d %r" % (only_found, result.returncode, result.stdout))


def main():
    scratch = tempfile.mkdtemp()
    try:
        for case in (folder_and_archive, jobs_and_replace, usage, odd_names, interrupted, progress_on_a_terminal,
                     merged_where_the_report_names_it, one_iwad_for_verdict_and_play, the_play_line_plays):
            case(scratch)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

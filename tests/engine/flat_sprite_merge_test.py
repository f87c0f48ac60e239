#!/usr/bin/env python3
"""The merge of a PWAD's own flats and sprites, in a real DOOM II engine.

A vanilla engine numbers flats only from the last F_START to the last F_END,
and sprites from the last S_START to the last S_END, so with a plain -file a
PWAD's own flats between FF_START and FF_END are past its table, and a PWAD's
own F_START..F_END or S_START..S_END hides all of the IWAD's. On the sample
map under the cut DOOM II IWAD:
- "ff-range-and-sprites": a floor flat of its own and NUKAGE2, the middle frame of an
  animation, between FF_START and FF_END, and sprites of its own between
  S_START and S_END: STIMA0 for a stimpack on the map, and POSSA0, a frame
  with rotation 0 in place of the IWAD's eight rotations of a zombieman's
  frame A, with a zombieman on the map;
- "ff-range": the same flats alone;
- "f-range": a floor flat of its own between F_START and F_END.
Each stops the engine before the merge, and the report says so and names the
merge; `vornhalder --merge-textures` exits
0, the merged PWAD holds one F_START..F_END and one S_START..S_END with the
animation's frames in order, its own lumps in place of the IWAD's, none of
the IWAD's lumps of a replaced frame, and it plays under that IWAD with
-file, and the report on it against that IWAD exits 0;
a second merge changes nothing. As a control, one of the IWAD's
rotations of the replaced frame put back beside POSSA0 stops the engine,
which shows that a frame is replaced whole.

Usage: flat_sprite_merge_test.py VORNHALDER DOOM2_LIST SAMPLE
Exit 0 passed, 1 failed (with the verdicts), 77 skipped (engine or Freedoom not
installed).
"""
import os
import subprocess
import sys
import tempfile

from engine_harness import ENGINE_SECONDS, Engine, cut_iwad, first_error, main, read_names, read_wad, write_wad
from verdict_test import FLAT, play, sample_map, with_floors, with_things

OWN_FLAT = b"VORNFLAT"
STIMPACK, ZOMBIEMAN = 2011, 3004
ALL_SKILLS = 7


def fixtures(sample, iwad, doom2_names):
    """name -> (lumps, the engine's words before the merge)."""
    iwad_lumps = dict(read_wad(iwad)[1])
    own_flat = bytes(reversed(FLAT))

    def base():
        return with_things(with_floors(sample_map(sample, "MAP01", doom2_names), OWN_FLAT),
                           [(STIMPACK, ALL_SKILLS), (ZOMBIEMAN, ALL_SKILLS)])
    # A picture of the IWAD's under the sprites' names: the stimpack's as
    # the medikit's, the zombieman's frame A as one seen from every angle.
    sprites = [["S_START", b""], ["STIMA0", iwad_lumps["MEDIA0"]], ["POSSA0", iwad_lumps["POSSA1"]], ["S_END", b""]]
    ff = [["FF_START", b""], ["VORNFLAT", own_flat], ["NUKAGE2", own_flat], ["FF_END", b""]]
    return {"ff-range": (base() + ff, "numlumps"),
            "ff-range-and-sprites": (base() + ff + sprites, "invalid sprite frame"),
            "f-range": (base() + [["F_START", b""], ["VORNFLAT", own_flat], ["F_END", b""]], "numlumps")}


def merge(vornhalder, iwad, path):
    done = subprocess.run([vornhalder, "--merge-textures", iwad, path], stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, timeout=ENGINE_SECONDS)
    return done.returncode, done.stdout.decode("utf-8", "replace")


def check_ranges(name, merged, pwad, iwad_names, failures):
    """One range each, the animation in order, the PWAD's own lumps, no lump of a replaced frame."""
    names = [n for n, _ in merged]
    for marker in ("F_START", "F_END", "S_START", "S_END", "FF_START", "FF_END"):
        want = 0 if marker.startswith("FF") else (1 if marker.startswith("F") or "S_START" in dict(pwad) else 0)
        if names.count(marker) != want:
            failures.append("%s: the merged PWAD holds %d %s, not %d" % (name, names.count(marker), marker, want))
    flats = names[names.index("F_START") + 1:names.index("F_END")]
    if not all(n in flats for n in ("NUKAGE1", "NUKAGE2", "NUKAGE3", "VORNFLAT")) or not (
            flats.index("NUKAGE1") < flats.index("NUKAGE2") < flats.index("NUKAGE3")):
        failures.append("%s: the merged flats lack VORNFLAT or NUKAGE1..3 in order" % name)
    lumps = dict(merged)
    for own, data in pwad:
        if own in ("VORNFLAT", "NUKAGE2", "STIMA0", "POSSA0") and lumps.get(own) != data:
            failures.append("%s: the merged %s is not the PWAD's own" % (name, own))
    if "S_START" in names:
        sprites = names[names.index("S_START") + 1:names.index("S_END")]
        stale = [n for n in sprites if n.startswith("POSSA") and n != "POSSA0" or n.startswith("STIMA") and n != "STIMA0"]
        if stale or not any(n.startswith("TROO") for n in sprites) or len(sprites) != len(set(sprites)):
            failures.append("%s: the merged sprites keep %s of a replaced frame or lack the IWAD's" % (name, stale))
    if len(flats) < len([n for n in iwad_names if n == "FLOOR4_8"]):
        failures.append("%s: the merged flats lack the IWAD's" % name)


def test(engine_program, wads, failures):
    vornhalder, doom2_list, sample = (os.path.abspath(a) for a in sys.argv[1:4])
    doom2_names = read_names(doom2_list)
    with tempfile.TemporaryDirectory(prefix="vorn-flats-") as scratch:
        iwad = os.path.join(scratch, "doom2.wad")
        iwad_names = cut_iwad(wads["freedoom2.wad"], doom2_names, iwad)
        engine = Engine(engine_program, iwad, scratch)
        for name, (lumps, before) in fixtures(sample, iwad, doom2_names).items():
            path = os.path.join(scratch, name + ".wad")
            write_wad(path, b"PWAD", lumps)
            loaded, output = play(engine, path, 1, 3)
            print("%s: before the merge: %s" % (name, "loaded" if loaded else first_error(output)))
            if loaded or before not in output:
                failures.append("%s: before the merge the engine did not stop with \"%s\": %s"
                                % (name, before, first_error(output)))
            done = subprocess.run([vornhalder, "--report", "--iwad", iwad, path], stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT, timeout=ENGINE_SECONDS)
            if done.returncode != 1 or "--merge-textures" not in done.stdout.decode("utf-8", "replace"):
                failures.append("%s: the report before the merge gave %d or names no merge:\n%s"
                                % (name, done.returncode, done.stdout.decode("utf-8", "replace")))
            status, text = merge(vornhalder, iwad, path)
            loaded, output = play(engine, path, 1, 3)
            print("%s: merge exit %d; merged: %s" % (name, status, "loaded" if loaded else first_error(output)))
            if status != 0 or not loaded:
                failures.append("%s: the merge gave %d and the merged PWAD %s:\n%s"
                                % (name, status, "loaded" if loaded else first_error(output), text))
            # The report's flat verdicts agree with the engine on the merged file.
            done = subprocess.run([vornhalder, "--report", "--iwad", iwad, path], stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT, timeout=ENGINE_SECONDS)
            print("%s: the report on the merged PWAD: exit %d" % (name, done.returncode))
            if done.returncode != 0:
                failures.append("%s: the report on the merged PWAD gave %d:\n%s"
                                % (name, done.returncode, done.stdout.decode("utf-8", "replace")))
            merged = read_wad(path)[1]
            check_ranges(name, merged, lumps, iwad_names, failures)
            if "S_START" in dict(lumps):
                # Control: one of the IWAD's rotations of the replaced frame
                # back beside POSSA0 stops the engine at start-up.
                control = os.path.join(scratch, name + "-control.wad")
                at = [n for n, _ in merged].index("S_END")
                write_wad(control, b"PWAD", merged[:at] + [["POSSA1", dict(lumps)["POSSA0"]]] + merged[at:])
                loaded, output = play(engine, control, 1, 3)
                print("%s: with POSSA1 back: %s" % (name, "loaded" if loaded else first_error(output)))
                if loaded or "rot=0" not in output:
                    failures.append("%s: POSSA1 beside POSSA0 did not stop the engine: %s" % (name, first_error(output)))
            with open(path, "rb") as f:
                once = f.read()
            status, text = merge(vornhalder, iwad, path)
            with open(path, "rb") as f:
                if status != 0 or f.read() != once or "nothing changed" not in text:
                    failures.append("%s: a second merge gave %d or changed the file:\n%s" % (name, status, text))


if __name__ == "__main__":
    main(test)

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
merge, judged against that IWAD and against the shipped lists alike (they
hold DOOM II's sprite frames, so a merged S_START range passes them too);
`vornhalder --merge-textures` exits
0, the merged PWAD holds one F_START..F_END and one S_START..S_END with the
animation's frames in order, its own lumps in place of the IWAD's, none of
the IWAD's lumps of a replaced frame, and it plays under that IWAD with
-file, and the report on it against that IWAD exits 0;
a second merge changes nothing. As a control, one of the IWAD's
rotations of the replaced frame put back beside POSSA0 stops the engine,
which shows that a frame is replaced whole.

Then three cases of what the merge does with lumps of no range or of two:
- "bare-flat": a lump of FLOOR0_1's name and a flat's size, outside every
  range, drawn on every floor: the engine finds it past its flats and stops;
  merged, it stands in the range in the IWAD's FLOOR0_1's place, and plays;
- "mirrored-pair": BSPIA0, a frame A of the arachnotron's own, with one on
  the map: the IWAD's BSPIA1D1 and BSPIA5D5 draw frame A and, mirrored,
  rotations 1 and 5 of frame D. Merged, frame D keeps them as BSPID1 and
  BSPID5, their pictures mirrored, and it plays; as a control, without them
  the engine stops at start-up ("frame D is missing rotations");
- "sub-ranges": a merged range with an FF_START..FF_END inside it, holding a
  flat named VORN_END drawn on every floor: the engine numbers every lump
  from the last F_START to the last F_END, sub-markers and all, and draws
  the flat of that name; the report agrees.

Usage: flat_sprite_merge_test.py VORNHALDER DOOM2_LIST SAMPLE
Exit 0 passed, 1 failed (with the verdicts), 77 skipped (engine or Freedoom not
installed).
"""
import os
import struct
import sys
import tempfile

from engine_harness import (FLAT, Engine, cases_in_parallel, cut_iwad, main, merge, read_names, read_wad, report, sample_map,
                            with_floors, with_things, write_wad)

OWN_FLAT = b"VORNFLAT"
STIMPACK, ZOMBIEMAN, ARACHNOTRON = 2011, 3004, 68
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


def mirrored(picture):
    """A picture with its columns in reverse order, as the engine draws it mirrored."""
    width = struct.unpack_from("<h", picture, 0)[0]
    columns = struct.unpack_from("<%dI" % width, picture, 8)
    return picture[:8] + struct.pack("<%dI" % width, *reversed(columns)) + picture[8 + 4 * width:]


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
        iwad_names = {n for n, _ in cut_iwad(wads["freedoom2.wad"], doom2_names, iwad)}
        tools = (vornhalder, Engine(engine_program, iwad, scratch), iwad, sample, doom2_names)
        bodies = [lambda case, name=name, fixture=fixture: check_fixture(tools, iwad_names, name, *fixture, case)
                  for name, fixture in fixtures(sample, iwad, doom2_names).items()]
        bodies += [lambda case, check=check: check(tools, case) for check in (bare_flat, mirrored_pair, sub_ranges)]
        cases_in_parallel(bodies, failures)


def check_fixture(tools, iwad_names, name, lumps, before, case):
    vornhalder, engine, iwad, _, _ = tools
    path = os.path.join(engine.scratch, name + ".wad")
    write_wad(path, b"PWAD", lumps)
    played = engine.play(path)
    case.say("%s: before the merge: %s" % (name, played.why))
    if played.loaded or before not in played.output:
        case.fail("%s: before the merge the engine did not stop with \"%s\": %s" % (name, before, played.why))
    for against in (iwad, None):
        status, text = report(vornhalder, path, against, cwd=engine.scratch)
        if status != 1 or "--merge-textures" not in text:
            case.fail("%s: the report before the merge (against %s) gave %d or names no merge:\n%s"
                      % (name, against or "the shipped lists", status, text))
    status, text = merge(vornhalder, iwad, path)
    played = engine.play(path)
    case.say("%s: merge exit %d; merged: %s" % (name, status, played.why))
    if status != 0 or not played.loaded:
        case.fail("%s: the merge gave %d and the merged PWAD %s:\n%s" % (name, status, played.why, text))
    # The report's flat verdicts agree with the engine on the merged file.
    for against in (iwad, None):
        status, text = report(vornhalder, path, against, cwd=engine.scratch)
        case.say("%s: the report on the merged PWAD against %s: exit %d"
                 % (name, against and "the IWAD" or "the shipped lists", status))
        if status != 0:
            case.fail("%s: the report on the merged PWAD against %s gave %d:\n%s"
                      % (name, against or "the shipped lists", status, text))
    merged = read_wad(path)[1]
    check_ranges(name, merged, lumps, iwad_names, case.failures)
    if "S_START" in dict(lumps):
        # Control: one of the IWAD's rotations of the replaced frame back
        # beside POSSA0 stops the engine at start-up.
        control = os.path.join(engine.scratch, name + "-control.wad")
        at = [n for n, _ in merged].index("S_END")
        write_wad(control, b"PWAD", merged[:at] + [["POSSA1", dict(lumps)["POSSA0"]]] + merged[at:])
        played = engine.play(control)
        case.say("%s: with POSSA1 back: %s" % (name, played.why))
        if played.loaded or "rot=0" not in played.output:
            case.fail("%s: POSSA1 beside POSSA0 did not stop the engine: %s" % (name, played.why))
    with open(path, "rb") as f:
        once = f.read()
    status, text = merge(vornhalder, iwad, path)
    with open(path, "rb") as f:
        if status != 0 or f.read() != once or "nothing changed" not in text:
            case.fail("%s: a second merge gave %d or changed the file:\n%s" % (name, status, text))


def played_as(engine, name, what, path, case, words=None):
    """Plays path; words: the engine must stop with them, else it must play."""
    played = engine.play(path)
    case.say("%s: %s: %s" % (name, what, played.why))
    if words is None and not played.loaded:
        case.fail("%s: %s: the engine stopped: %s" % (name, what, played.why))
    if words is not None and (played.loaded or words not in played.output):
        case.fail("%s: %s: the engine did not stop with \"%s\": %s" % (name, what, words, played.why))


def merged_plays(tools, name, path, case):
    vornhalder, engine, iwad, _, _ = tools
    status, text = merge(vornhalder, iwad, path)
    case.say("%s: merge exit %d" % (name, status))
    if status != 0:
        case.fail("%s: the merge gave %d:\n%s" % (name, status, text))
    played_as(engine, name, "merged", path, case)
    status, text = report(vornhalder, path, iwad, cwd=engine.scratch)
    if status != 0:
        case.fail("%s: the report on the merged PWAD gave %d:\n%s" % (name, status, text))
    return read_wad(path)[1]


def bare_flat(tools, case):
    _, engine, iwad, sample, doom2_names = tools
    iwad_lumps = read_wad(iwad)[1]
    own_flat = bytes(reversed(FLAT))
    name, path = "bare-flat", os.path.join(engine.scratch, "bare-flat.wad")
    write_wad(path, b"PWAD", with_floors(sample_map(sample, "MAP01", doom2_names), b"FLOOR0_1") + [["FLOOR0_1", own_flat]])
    played_as(engine, name, "before the merge", path, case, "numlumps")
    merged = merged_plays(tools, name, path, case)
    names = [n for n, _ in merged]
    flats = names[names.index("F_START") + 1:names.index("F_END")]
    iwad_flats = [n for n, _ in iwad_lumps]
    iwad_flats = [n for n in iwad_flats[iwad_flats.index("F_START") + 1:iwad_flats.index("F_END")] if n in flats]
    if names.count("FLOOR0_1") != 1 or dict(merged)["FLOOR0_1"] != own_flat or flats != iwad_flats:
        case.fail("%s: the merged flats are not the IWAD's in order with the PWAD's FLOOR0_1 in its place" % name)


def mirrored_pair(tools, case):
    _, engine, iwad, sample, doom2_names = tools
    pictures = dict(read_wad(iwad)[1])
    name, path = "mirrored-pair", os.path.join(engine.scratch, "mirrored-pair.wad")
    write_wad(path, b"PWAD", with_things(sample_map(sample, "MAP01", doom2_names), [(ARACHNOTRON, ALL_SKILLS)])
              + [["S_START", b""], ["BSPIA0", pictures["BSPIA2A8"]], ["S_END", b""]])
    played_as(engine, name, "before the merge", path, case, "invalid sprite frame")
    merged = merged_plays(tools, name, path, case)
    lumps = dict(merged)
    for alone, pair in (("BSPID1", "BSPIA1D1"), ("BSPID5", "BSPIA5D5")):
        if lumps.get(alone) != mirrored(pictures[pair]) or pair in lumps:
            case.fail("%s: the merged PWAD does not draw %s as %s mirrored, alone" % (name, alone, pair))
    control = os.path.join(engine.scratch, "mirrored-pair-control.wad")
    write_wad(control, b"PWAD", [lump for lump in merged if lump[0] not in ("BSPID1", "BSPID5")])
    played_as(engine, name, "without BSPID1 and BSPID5", control, case, "frame D is missing rotations")


def sub_ranges(tools, case):
    vornhalder, engine, iwad, sample, doom2_names = tools
    own_flat = bytes(reversed(FLAT))
    name, path = "sub-ranges", os.path.join(engine.scratch, "sub-ranges.wad")
    write_wad(path, b"PWAD", sample_map(sample, "MAP01", doom2_names) + [["FF_START", b""], ["NUKAGE2", own_flat],
                                                                        ["FF_END", b""]])
    merge(vornhalder, iwad, path)
    merged = read_wad(path)[1]
    at = [n for n, _ in merged].index("F_START") + 1
    merged = merged[:at] + [["FF_START", b""], ["VORN_END", own_flat], ["FF_END", b""]] + merged[at:]
    write_wad(path, b"PWAD", with_floors(merged, b"VORN_END"))
    played_as(engine, name, "VORN_END inside an FF_START..FF_END inside the range", path, case)
    for against in (iwad, None):
        status, text = report(vornhalder, path, against, cwd=engine.scratch)
        if status != 0:
            case.fail("%s: the report against %s gave %d:\n%s" % (name, against or "the shipped lists", status, text))


if __name__ == "__main__":
    main(test)

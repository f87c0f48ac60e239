#!/usr/bin/env python3
"""What the report says of flats, things, names in lower case, skies and
unreachable maps, and what the merge mends, each against a real DOOM II engine.

Each fixture is the suite's two-room sample map in DOOM II form over a DOOM II
IWAD cut from freedoom2.wad, changed in one way. For each, the engine plays a
short demo at a skill (1 to 5, as -skill counts) on a map, and the report on
the same file must give the status and the words listed:
- the PWAD's own flat between FF_START and FF_END, one that replaces a flat
  DOOM II has, and a bare lump of a DOOM II flat's name: the engine numbers
  only the flats of the IWAD's F_START..F_END, and stops as it draws them;
  the PWAD's own first frame of an animated flat stops it at start-up, all
  its frames in order do not;
- a thing type the engine does not know, at the skills its flags name, not at
  others, nor as a thing of multiplayer games only; types 0 and -1 are passed
  over; every type the shipped facts list spawns, and types between them stop;
- every lump name in lower case: map01 loads as MAP01, and stops on a wall
  texture no WAD holds;
- a TEXTURE1 without SKY2 stops a game begun on MAP12, not one begun on MAP01;
- maps DOOM II never loads (E4M1, or markers in lower case of DOOM's form):
  the IWAD's MAP01 plays, none of the file's;
- the merge mends a PNAMES of the PWAD's own without a texture lump, and a
  TEXTURE1 whose SKY3 draws on a patch no WAD holds: it exits 0, and the
  merged PWAD plays.

Usage: verdict_test.py VORNHALDER DOOM2_LIST DOOM2_MAPS SAMPLE
Exit 0 passed, 1 failed (with the verdicts), 77 skipped (engine or Freedoom not
installed).
"""
import os
import struct
import sys
import tempfile

from engine_harness import (FLAT, Engine, cut_iwad, in_parallel, joined, main, merge, read_names, read_wad, report,
                            sample_map, texture_definitions, texture_lump, with_first_wall, with_floors, with_things,
                            write_wad)

UNKNOWN_WALL = b"VORNNONE"


def spawned_types(maps_file):
    types = []
    with open(maps_file, encoding="ascii") as f:
        for line in f:
            words = line.split()
            if words and words[0] == "spawns":
                types += range(int(words[1]), int(words[2]) + 1)
    if not types:
        raise SystemExit("%s lists no thing types" % maps_file)
    return types


def fixtures(sample, iwad, doom2_names, maps_file):
    """name -> (lumps, [(map, skill, engine words or None when it must load)], report status, report words).
    A skill of 0 plays skill 3 under the whole freedoom2.wad, whose own MAP01 loads."""
    def base(marker="MAP01"):
        return sample_map(sample, marker, doom2_names)
    ff = [["FF_START", b""], ["VORNFLAT", FLAT], ["FF_END", b""]]
    cases = {
        "own-flat-ff-range": (with_floors(base(), b"VORNFLAT") + ff, [(1, 3, "numlumps")], 1,
                              ["VORNFLAT is a flat of the file's own"]),
        "own-flat-replaces-doom2s": (base() + [["FF_START", b""], ["FLOOR4_8", FLAT], ["FF_END", b""]],
                                     [(1, 3, "numlumps")], 1, ["FLOOR4_8 is a flat of the file's own"]),
        "bare-lump-of-a-flats-name": (base() + [["FLOOR4_8", FLAT]], [(1, 3, "numlumps")], 1,
                                      ["FLOOR4_8 is a flat of the file's own"]),
        "unknown-thing-every-skill": (with_things(base(), [(9999, 7)]), [(1, 3, "Unknown type 9999")], 1,
                                      ["MAP01 -> MAP01: stops when it loads",
                                       "P_SpawnMapThing: Unknown type 9999"]),
        "unknown-thing-hard-only": (with_things(base(), [(9999, 4)]),
                                    [(1, 3, None), (1, 4, "Unknown type 9999"), (1, 2, None)], 1,
                                    ["MAP01 -> MAP01: loads; it stops at skills 4, 5"]),
        "unknown-thing-medium-only": (with_things(base(), [(9999, 2)]), [(1, 3, "Unknown type 9999"), (1, 4, None)],
                                      1, ["MAP01 -> MAP01: loads; it stops at skill 3"]),
        "unknown-thing-multiplayer-only": (with_things(base(), [(9999, 7 | 16)]), [(1, 3, None)], 1,
                                           ["a multiplayer game stops at skills 1, 2, 3, 4, 5"]),
        "types-0-and-minus-1": (with_things(base(), [(0, 7), (-1, 7)]), [(1, 3, None)], 0, ["Every map will load"]),
        "every-listed-type": (with_things(base(), [(t, 7) for t in spawned_types(maps_file) if t not in (1, 2, 3, 4)]),
                              [(1, 3, None)], 0, ["Every map will load"]),
        "lower-case-names": ([[n.lower(), d] for n, d in base()], [(1, 3, None)], 0,
                             ["map01 -> MAP01: loads", "Every map will load"]),
        "lower-case-names-unknown-wall": ([[n.lower(), d] for n, d in with_first_wall(base(), UNKNOWN_WALL)],
                                          [(1, 3, "VORNNONE not found")], 1, ["VORNNONE", "MAP01 (map01)"]),
        "e4m1-only": (with_first_wall(base("E4M1"), UNKNOWN_WALL), [(1, 0, None)], 1,
                      ["No map of this file can be reached"]),
        "doom-markers-in-lower-case": ([[n.lower(), d] for n, d in with_first_wall(base("E1M1"), UNKNOWN_WALL)],
                                       [(1, 0, None)], 1, ["VORNPWI refuses this file",
                                                           "No map of this file can be reached"]),
    }
    nukage = [["NUKAGE1", FLAT], ["NUKAGE2", FLAT], ["NUKAGE3", FLAT]]
    cases["own-first-frame-of-an-animated-flat"] = (base() + [["FF_START", b""]] + nukage[:1] + [["FF_END", b""]],
                                                   [(1, 3, "bad cycle from NUKAGE1 to NUKAGE3")], 1,
                                                   ["the animated flat NUKAGE1 to NUKAGE3"])
    cases["own-frames-of-an-animated-flat"] = (base() + [["FF_START", b""]] + nukage + [["FF_END", b""]],
                                              [(1, 3, None)], 0, ["Every map will load"])
    for kind in (2009, 2016, 90, 3007):
        cases["unknown-type-%d" % kind] = (with_things(base(), [(kind, 7)]), [(1, 3, "Unknown type %d" % kind)], 1,
                                           ["Unknown type %d" % kind])
    # The sky: DOOM II's textures less SKY2, as the PWAD's own TEXTURE1.
    _, iwad_lumps = read_wad(iwad)
    definitions = texture_definitions(dict(iwad_lumps)["TEXTURE1"])
    no_sky2 = [["TEXTURE1", texture_lump([definitions[n] for n in doom2_names if n != "SKY2"])]]
    cases["no-sky2-map01-map12"] = (no_sky2 + base("MAP01") + base("MAP12"), [(1, 3, None), (12, 3, "SKY2")], 1,
                                    ["MAP01 -> MAP01: loads",
                                     "MAP12 -> MAP12: a game begun here stops on its sky (SKY2)"])
    return cases


def merge_fixtures(sample, iwad, doom2_names):
    """name -> (lumps, engine words before the merge, report words before it)."""
    _, iwad_lumps = read_wad(iwad)
    iwad_dict = dict(iwad_lumps)
    map01 = sample_map(sample, "MAP01", doom2_names)
    # A PNAMES of the PWAD's own, cut short, and no texture lump.
    own_pnames = [["PNAMES", struct.pack("<I", 1) + iwad_dict["PNAMES"][4:12]]] + map01
    # DOOM II's whole TEXTURE1 with SKY3 drawing on a patch no WAD holds.
    definitions = texture_definitions(iwad_dict["TEXTURE1"])
    count = struct.unpack_from("<I", iwad_dict["PNAMES"], 0)[0]
    sky3 = bytearray(definitions["SKY3"][:22 + 10])
    struct.pack_into("<H", sky3, 20, 1)
    struct.pack_into("<H", sky3, 22 + 4, count)
    definitions["SKY3"] = bytes(sky3)
    pnames = struct.pack("<I", count + 1) + iwad_dict["PNAMES"][4:4 + 8 * count] + b"VORNPTCH"
    whole = [["TEXTURE1", texture_lump([definitions[n] for n in doom2_names])], ["PNAMES", pnames]] + map01
    return {"own-pnames": (own_pnames, "R_Init", ["--merge-textures", "fixes the PWAD's own PNAMES"]),
            "whole-texture1-sky3-patch-missing": (whole, "Missing patch in texture SKY3",
                                                  ["Missing patch in texture SKY3", "--merge-textures"])}


def check_merge(engine, vornhalder, iwad, name, path, before, words):
    """(lines to print, failures) of one merge fixture: it stops the engine and
    the report, and merged it plays and the report passes."""
    lines, failures = [], []
    played = engine.play(path)
    if played.loaded or before not in played.output:
        failures.append("%s: before the merge the engine did not stop with \"%s\": %s" % (name, before, played.why))
    status, text = report(vornhalder, path)
    if status != 1 or any(joined(w) not in joined(text) for w in words):
        failures.append("%s: the report gave %d or lacks %s:\n%s" % (name, status, words, text))
    merged_status, merged_text = merge(vornhalder, iwad, path)
    played = engine.play(path)
    lines.append("%s: merge exit %d; merged: %s" % (name, merged_status, played.why))
    if merged_status != 0 or not played.loaded:
        failures.append("%s: the merge gave %d and the merged PWAD %s:\n%s"
                        % (name, merged_status, played.why, merged_text))
    status, text = report(vornhalder, path)
    if status != 0:
        failures.append("%s: the report on the merged PWAD gave %d:\n%s" % (name, status, text))
    return lines, failures


def test(engine_program, wads, failures):
    vornhalder, doom2_list, maps_file, sample = (os.path.abspath(a) for a in sys.argv[1:5])
    doom2_names = read_names(doom2_list)
    with tempfile.TemporaryDirectory(prefix="vorn-verdict-") as scratch:
        iwad = os.path.join(scratch, "doom2.wad")
        cut_iwad(wads["freedoom2.wad"], doom2_names, iwad)
        engine = Engine(engine_program, iwad, scratch)
        cases, jobs = fixtures(sample, iwad, doom2_names, maps_file), []
        for name, (lumps, plays, _, _) in cases.items():
            write_wad(os.path.join(scratch, name + ".wad"), b"PWAD", lumps)
            jobs += [(name, os.path.join(scratch, name + ".wad"), m, skill, expect) for m, skill, expect in plays]
        reports = in_parallel(lambda name: report(vornhalder, os.path.join(scratch, name + ".wad")), cases)
        for (name, (_, _, status, words)), (got, text) in zip(cases.items(), reports):
            if got != status or any(joined(w) not in joined(text) for w in words):
                failures.append("%s: the report gave %d (not %d) or lacks %s:\n%s" % (name, got, status, words, text))
        runs = in_parallel(lambda job: engine.play(job[1], job[2], job[3] or 3,
                                                   iwad=None if job[3] else wads["freedoom2.wad"]), jobs)
        for (name, _, m, skill, expect), played in zip(jobs, runs):
            print("%s: MAP%02d at skill %d: %s" % (name, m, skill, played.why))
            if expect is None and not played.loaded:
                failures.append("%s: MAP%02d at skill %d did not load: %s" % (name, m, skill, played.why))
            if expect is not None and (played.loaded or expect not in played.output):
                failures.append("%s: MAP%02d at skill %d did not stop with \"%s\": %s"
                                % (name, m, skill, expect, played.why))

        merges = merge_fixtures(sample, iwad, doom2_names)
        for name, (lumps, _, _) in merges.items():
            write_wad(os.path.join(scratch, name + ".wad"), b"PWAD", lumps)
        for lines, found in in_parallel(lambda item: check_merge(engine, vornhalder, iwad, item[0],
                                                                 os.path.join(scratch, item[0] + ".wad"), *item[1][1:]),
                                        merges.items()):
            print("\n".join(lines))
            failures += found


if __name__ == "__main__":
    main(test)

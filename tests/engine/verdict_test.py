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
import concurrent.futures
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

from engine_harness import (ENGINE_SECONDS, MAP_LUMPS, Engine, cut_iwad, first_error, lump_index, main, read_names,
                            read_wad, sidedef_names, texture_definitions, texture_lump, with_texture, write_wad)

WORKERS = 4
FLAT = bytes(range(64)) * 64
UNKNOWN_WALL = b"VORNNONE"


def sample_map(sample, marker, doom2_names):
    """The two-room sample as marker, in DOOM II's names, the player start alone."""
    _, lumps = read_wad(sample)
    known = {n.encode("ascii") for n in doom2_names} | {b"-"}
    names = [n for n, _ in lumps]
    at = lump_index(names, "E1M1", sample)
    out = [list(lump) for lump in lumps[at:at + 1 + MAP_LUMPS]]
    out[0][0] = marker
    for lump in out:
        if lump[0] == "THINGS":
            starts = [lump[1][k:k + 10] for k in range(0, len(lump[1]), 10) if lump[1][k + 6:k + 8] == b"\1\0"]
            lump[1] = starts[0][:4] + b"\0\0" + starts[0][6:]
        if lump[0] == "SIDEDEFS":
            for start, texture in list(sidedef_names(lump[1])):
                if texture not in known:
                    lump[1] = with_texture(lump[1], start, b"STARTAN3")
        if lump[0] == "SECTORS":
            sectors = bytearray(lump[1])
            for k in range(len(sectors) // 26):
                sectors[26 * k + 4:26 * k + 20] = b"FLOOR4_8CEIL3_5\0"
            lump[1] = bytes(sectors)
    return out


def with_floors(lumps, name):
    for lump in lumps:
        if lump[0] == "SECTORS":
            data = bytearray(lump[1])
            for k in range(len(data) // 26):
                data[26 * k + 4:26 * k + 12] = name.ljust(8, b"\0")
            lump[1] = bytes(data)
    return lumps


def with_things(lumps, things):
    """things: (type, flags) pairs, put in a row in front of the player start."""
    for lump in lumps:
        if lump[0] == "THINGS":
            x, y = struct.unpack_from("<hh", lump[1], 0)
            for k, (kind, flags) in enumerate(things):
                lump[1] += struct.pack("<hhhHH", x + 48 + 8 * (k % 40), y + 8 * (k // 40), 0, kind & 0xFFFF, flags)
    return lumps


def with_first_wall(lumps, name):
    for lump in lumps:
        if lump[0] == "SIDEDEFS":
            start = next(start for start, texture in sidedef_names(lump[1]) if texture != b"-")
            lump[1] = with_texture(lump[1], start, name)
    return lumps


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


def play(engine, pwad, map_number, skill, iwad=None):
    """(loaded, engine output) of a one-second demo at skill (1 to 5); iwad: another than the engine's."""
    run = tempfile.mkdtemp(prefix="MAP%02d-" % map_number, dir=engine.scratch)
    lump = os.path.join(run, "demo.lmp")
    with open(lump, "wb") as f:
        f.write(bytes([109, skill - 1, 1, map_number, 0, 0, 0, 0, 0, 1, 0, 0, 0]) + bytes([25, 0, 0, 0]) * 35 + b"\x80")
    env = dict(os.environ, HOME=os.path.join(run, "home"), SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    env.pop("DOOMWADDIR", None)
    env.pop("DOOMWADPATH", None)
    try:
        done = subprocess.run([engine.program, "-iwad", iwad or engine.iwad, "-file", pwad, "-timedemo", lump, "-nosound",
                               "-nomusic", "-nogui"], cwd=run, env=env, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, timeout=ENGINE_SECONDS)
    except subprocess.TimeoutExpired:
        return False, "no end within %d seconds" % ENGINE_SECONDS
    output = done.stdout.decode("utf-8", "replace")
    return re.search(r"timed \d+ gametics", output) is not None, output


def joined(text):
    """The report's words, each run of spaces and line ends one space: its wrapping and alignment aside."""
    return re.sub(r"\s+", " ", text)


def report(vornhalder, pwad):
    done = subprocess.run([vornhalder, "--report", pwad], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          timeout=ENGINE_SECONDS)
    return done.returncode, done.stdout.decode("utf-8", "replace")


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


def test(engine_program, wads, failures):
    vornhalder, doom2_list, maps_file, sample = (os.path.abspath(a) for a in sys.argv[1:5])
    doom2_names = read_names(doom2_list)
    with tempfile.TemporaryDirectory(prefix="vorn-verdict-") as scratch:
        iwad = os.path.join(scratch, "doom2.wad")
        cut_iwad(wads["freedoom2.wad"], doom2_names, iwad)
        engine = Engine(engine_program, iwad, scratch)
        jobs = []
        for name, (lumps, plays, status, words) in fixtures(sample, iwad, doom2_names, maps_file).items():
            path = os.path.join(scratch, name + ".wad")
            write_wad(path, b"PWAD", lumps)
            got, text = report(vornhalder, path)
            if got != status or any(joined(w) not in joined(text) for w in words):
                failures.append("%s: the report gave %d (not %d) or lacks %s:\n%s" % (name, got, status, words, text))
            jobs += [(name, path, m, skill, expect) for m, skill, expect in plays]
        with concurrent.futures.ThreadPoolExecutor(max_workers=WORKERS) as pool:
            played = list(pool.map(lambda job: play(engine, job[1], job[2], job[3] or 3,
                                                    None if job[3] else wads["freedoom2.wad"]), jobs))
        for (name, _, m, skill, expect), (loaded, output) in zip(jobs, played):
            print("%s: MAP%02d at skill %d: %s" % (name, m, skill, "loaded" if loaded else first_error(output)))
            if expect is None and not loaded:
                failures.append("%s: MAP%02d at skill %d did not load: %s" % (name, m, skill, first_error(output)))
            if expect is not None and (loaded or expect not in output):
                failures.append("%s: MAP%02d at skill %d did not stop with \"%s\": %s"
                                % (name, m, skill, expect, first_error(output)))

        for name, (lumps, before, words) in merge_fixtures(sample, iwad, doom2_names).items():
            path = os.path.join(scratch, name + ".wad")
            write_wad(path, b"PWAD", lumps)
            loaded, output = play(engine, path, 1, 3)
            if loaded or before not in output:
                failures.append("%s: before the merge the engine did not stop with \"%s\": %s"
                                % (name, before, first_error(output)))
            status, text = report(vornhalder, path)
            if status != 1 or any(joined(w) not in joined(text) for w in words):
                failures.append("%s: the report gave %d or lacks %s:\n%s" % (name, status, words, text))
            done = subprocess.run([vornhalder, "--merge-textures", iwad, path], stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT, timeout=ENGINE_SECONDS)
            merged_text = done.stdout.decode("utf-8", "replace")
            loaded, output = play(engine, path, 1, 3)
            print("%s: merge exit %d; merged: %s" % (name, done.returncode, "loaded" if loaded else first_error(output)))
            if done.returncode != 0 or not loaded:
                failures.append("%s: the merge gave %d and the merged PWAD %s:\n%s"
                                % (name, done.returncode, "loaded" if loaded else first_error(output), merged_text))
            status, text = report(vornhalder, path)
            if status != 0:
                failures.append("%s: the report on the merged PWAD gave %d:\n%s" % (name, status, text))


if __name__ == "__main__":
    main(test)

#!/usr/bin/env python3
"""Converted maps, and the conversion report's claims, in a real DOOM II engine.

Builds a DOOM II IWAD from freedoom2.wad whose TEXTURE1 holds only DOOM II's
428 names, so that the engine stops on a DOOM-only name as DOOM II does. Cuts a
DOOM PWAD from freedoom1.wad's first three episodes and E4M1 (DOOM's names
kept, Freedoom's own names set to one both games have), converts it with the
real vornpwi under each method and loads every converted map with -timedemo
of a short demo. Every slot under every method is also proved to hold the
PWAD's own map, in the importer's order: a copy whose maps each name a
texture of their own marker stops the engine on that map's name.

Fixtures for the report's claims, each played and reported on: the PWAD's own
TEXTURE1 holding DOOM's textures, a texture whose patch no WAD holds (one of
its own, and DOOM II's SKY3), a flat no WAD holds, flats and sprites of the
PWAD's own under F_START/S_START and under FF_START/SS_START, a secret exit
outside MAP15 (it leads to MAP01 in a new game), a normal exit as the
harness's control, and a level ended by a type-11 sector.
The report's status and the names it gives must agree with the engine.

Usage: engine_test.py VORNPWI KEYWORD TABLE DOOM_LIST DOOM2_LIST VORNHALDER
Exit 0 passed, 1 failed (with the verdicts), 77 skipped (engine or Freedoom
not installed).
"""
import os
import re
import struct
import sys
import tempfile

from engine_harness import (COMMON_TEXTURE, FLAT, MAP_LUMPS, METHOD_KEYS, Engine, convert, cut_iwad, in_parallel,
                            lump_index, main, map_lumps, read_names, read_wad, report, sample_map, sidedef_names,
                            texture_definitions, texture_lump, with_first_wall, with_floors, with_line_special,
                            with_sector_special, with_texture, write_wad)

UNKNOWN_TEXTURE = b"VORNNONE"


# E1M1 to E3M9, which vornpwi renames MAP01 to MAP27 in this order, then E4M1,
# which it leaves alone and DOOM II never loads.
DOOM_MAPS = ["E%dM%d" % (e, m) for e in (1, 2, 3) for m in range(1, 10)] + ["E4M1"]


def marker_texture(marker):
    """A texture no WAD has, named after the map's DOOM marker."""
    return ("VRN" + marker).encode("ascii")


def doom_pwad(freedoom1, doom_names, path, marked=False):
    """DOOM_MAPS of freedoom1.wad; sidedef names DOOM lacks become COMMON_TEXTURE.

    E4M1 names UNKNOWN_TEXTURE, which stops nothing as DOOM II never loads it.
    When marked, each map's first named wall is its marker_texture instead."""
    _, lumps = read_wad(freedoom1)
    doom = {n.encode("ascii") for n in doom_names} | {b"-"}
    pwad = []
    names = [n for n, _ in lumps]
    for marker in DOOM_MAPS:
        at = lump_index(names, marker, "freedoom1.wad")
        pwad.append([marker, b""])
        for name, data in lumps[at + 1:at + 1 + MAP_LUMPS]:
            if name == "SIDEDEFS":
                for start, texture in list(sidedef_names(data)):
                    if texture not in doom:
                        data = with_texture(data, start, COMMON_TEXTURE)
                mark = marker_texture(marker) if marked else UNKNOWN_TEXTURE if marker == "E4M1" else None
                if mark:
                    start = next(start for start, texture in sidedef_names(data) if texture != b"-")
                    data = with_texture(data, start, mark)
            pwad.append([name, data])
    write_wad(path, b"PWAD", pwad)
    return pwad


def renamed_unconverted(pwad_lumps, path):
    """The DOOM PWAD with its markers renamed MAP01 on, its textures untouched."""
    renamed, number = [], 0
    for name, data in pwad_lumps:
        if re.fullmatch(r"E[123]M\d", name):
            number += 1
            name = "MAP%02d" % number
        renamed.append([name, data])
    write_wad(path, b"PWAD", renamed)


def build_fixtures(scratch, iwad, converted, doom_names, doom2_names, sample):
    """name -> (path, start map, demo through an intermission, the engine's expected
    words or None when the map must load, report status, words the report must hold)."""
    ident, iwad_lumps = read_wad(iwad)
    iwad_dict = dict(iwad_lumps)
    _, freedoom2_lumps = read_wad(FREEDOOM["freedoom2.wad"])
    every = texture_definitions(dict(freedoom2_lumps)["TEXTURE1"])
    _, method1 = read_wad(converted["1"])
    fixtures = {}

    def put(name, lumps, *expect):
        path = os.path.join(scratch, name + ".wad")
        write_wad(path, b"PWAD", lumps)
        fixtures[name] = (path,) + expect

    # The PWAD's own TEXTURE1 and PNAMES as 1994's PWADs shipped them: DOOM's
    # textures only, over a map converted to DOOM II's names.
    doom_set = [n for n in doom_names if n in every]
    own = [["TEXTURE1", texture_lump([every[n] for n in doom_set])], ["PNAMES", iwad_dict["PNAMES"]]]
    put("own-texture1", own + map_lumps(method1, "MAP01", "method 1"), 1, False, "not found", 1,
        ["--merge-textures", "lack DOOM II's textures"])

    # A texture of the PWAD's own whose patch no WAD holds.
    definitions = texture_definitions(iwad_dict["TEXTURE1"])
    patch_count = struct.unpack_from("<I", iwad_dict["PNAMES"], 0)[0]
    definitions["VORNTEX"] = (b"VORNTEX\0" + bytes(4) + struct.pack("<hh", 64, 128) + bytes(4) +
                              struct.pack("<h", 1) + struct.pack("<hhhhh", 0, 0, patch_count, 1, 0))
    pnames = struct.pack("<I", patch_count + 1) + iwad_dict["PNAMES"][4:4 + 8 * patch_count] + b"VORNPTCH"
    own_tex = texture_lump([definitions[n] for n in doom2_names + ["VORNTEX"]])
    put("missing-patch", [["TEXTURE1", own_tex], ["PNAMES", pnames]] + map_lumps(method1, "MAP01", "method 1"), 1,
        False, "Missing patch in texture VORNTEX", 1, ["VORNPTCH", "VORNTEX"])

    # The PWAD's own PNAMES, cut short, under DOOM II's TEXTURE1: the engine
    # dies as it reads the textures (without a message, this first name).
    put("own-pnames", [["PNAMES", struct.pack("<I", 1) + iwad_dict["PNAMES"][4:12]]] +
        map_lumps(method1, "MAP01", "method 1"), 1, False, "R_Init: Init DOOM refresh daemon", 1, ["own PNAMES"])

    # The skies and the animations, looked up from the PWAD's own TEXTURE1 of
    # DOOM II's textures less one, or with a cycle's last frame moved first.
    def own_less(drop, order=None):
        names = order or [n for n in doom2_names if n not in drop]
        return [["TEXTURE1", texture_lump([definitions[n] for n in names])]]
    put("no-sky2-map12", own_less({"SKY2"}) + map_lumps(method1, "MAP12", "method 1"), 12, False,
        "SKY2 not found", 1, ["a game begun on MAP12 to MAP20 stops"])
    put("no-sky2-map01", own_less({"SKY2"}) + map_lumps(method1, "MAP01", "method 1"), 1, False, None, 0, [])
    put("no-sky3", own_less({"SKY3"}) + map_lumps(method1, "MAP01", "method 1"), 1, False, "SKY3 not found", 1,
        ["every game stops as it begins"])
    put("no-bfall4", own_less({"BFALL4"}) + map_lumps(method1, "MAP01", "method 1"), 1, False, "BFALL4 not found", 1,
        ["animation BFALL1 to BFALL4"])
    cycle = [n for n in doom2_names if n != "BFALL1"]
    cycle.insert(cycle.index("BFALL4") + 1, "BFALL1")
    put("bad-cycle", own_less(set(), cycle) + map_lumps(method1, "MAP01", "method 1"), 1, False, "bad cycle", 1,
        ["bad cycle"])

    # A sector flat neither game has.
    flat = map_lumps(method1, "MAP01", "method 1")
    for lump in flat:
        if lump[0] == "SECTORS":
            lump[1] = lump[1][:4] + b"VORNFLAT" + lump[1][12:]
    put("unknown-flat", flat, 1, False, "R_FlatNumForName: VORNFLAT not found", 1, ["VORNFLAT"])

    # A DOOM II texture whose patch no WAD holds: the merge takes DOOM II's
    # definition, so the report names it.
    sky3 = dict(definitions)
    sky3["SKY3"] = definitions["VORNTEX"].replace(b"VORNTEX\0", b"SKY3\0\0\0\0")
    put("sky3-missing-patch", [["TEXTURE1", texture_lump([sky3[n] for n in doom2_names])], ["PNAMES", pnames]] +
        map_lumps(method1, "MAP01", "method 1"), 1, False, "Missing patch in texture SKY3", 1,
        ["Missing patch in texture SKY3", "--merge-textures"])

    # Flats and sprites of the PWAD's own: the engine takes each range from the
    # last start marker to the last end marker, so F_START and S_START (the
    # PWAD's own range) leave DOOM II's out, while SS_START loads. The engine
    # numbers only the flats of its range, so the PWAD's own flat between
    # FF_START and FF_END, on every floor in sight, stops it as it draws it.
    every_floor = with_floors(map_lumps(method1, "MAP01", "method 1"), b"VORNFLAT")
    for start, end, words in (("F_START", "F_END", "the file's own F_START"),
                              ("FF_START", "FF_END", "VORNFLAT is a flat of the file's own")):
        put("own-flats-" + start.lower(), every_floor + [[start, b""], ["VORNFLAT", FLAT], [end, b""]], 1,
            False, "W_CacheLumpNum", 1, [words])
    names = [n for n, _ in freedoom2_lumps]
    imps = [[n, d] for n, d in freedoom2_lumps[names.index("S_START"):names.index("S_END")] if n.startswith("TROO")]
    for start, end, status, words in (("S_START", "S_END", 1, "invalid sprite frame"), ("SS_START", "SS_END", 0, None)):
        put("own-sprites-" + start.lower(), map_lumps(method1, "MAP01", "method 1") + [[start, b""]] + imps + [[end, b""]],
            1, False, words, status, ["the file's own S_START"] if status else ["Every map will load"])

    # Exits, played through the intermission to the map after: MAP01 and MAP04
    # each name a texture no WAD has, so the engine says which one it loaded.
    def marked(marker):
        return with_first_wall(sample_map(sample, marker, doom2_names), ("VRN" + marker).encode("ascii"))
    put("secret-exit", marked("MAP01") + with_line_special(sample_map(sample, "MAP03", doom2_names), 4, 124) +
        marked("MAP04"), 3, True, "VRNMAP01 not found", 1,
        ["MAP03: 1 secret exit line: in DOOM II it leads where the last normal exit led, to MAP01 in a game begun here"])
    put("normal-exit", marked("MAP01") + with_line_special(sample_map(sample, "MAP03", doom2_names), 4, 52) +
        marked("MAP04"), 3, True, "VRNMAP04 not found", 1, [])
    put("type-11-end", with_sector_special(sample_map(sample, "MAP01", doom2_names), 11) + marked("MAP02"), 1, True,
        "VRNMAP02 not found", 1, [])
    return fixtures


def check_fixtures(engine, vornhalder, fixtures, failures):
    jobs = list(fixtures.items())
    runs = in_parallel(lambda job: (engine.play(job[1][0], job[1][1], intermission=job[1][2]),
                                    report(vornhalder, job[1][0])), jobs)
    for (name, (path, _, _, engine_words, status, report_words)), (played, (got, text)) in zip(jobs, runs):
        if engine_words is None and not played.loaded:
            failures.append("%s: the engine did not load it: %s" % (name, played.why))
        if engine_words is not None and (played.loaded or engine_words not in played.output):
            failures.append("%s: the engine did not stop with \"%s\": %s" % (name, engine_words, played.why))
        print("%s: the engine: %s; the report: status %d" % (name, played.why, got))
        if got != status or any(words not in joined(text) for words in report_words):
            failures.append("%s: the report gave %d (not %d) or lacks %s:\n%s" % (name, got, status, report_words, text))
        # The name the engine stopped on is one the report gives.
        stopped = re.search(r"R_TextureNumForName: (\S+) not found", played.output)
        if stopped and stopped.group(1) not in text:
            failures.append("%s: the engine stopped on %s, which the report does not name:\n%s"
                            % (name, stopped.group(1), text))


def joined(text):
    """The report with each wrapped line joined to the one it continues."""
    return re.sub(r"\n {3,}", " ", text)


def check_slots(engine, vornhalder, converted, marked, failures):
    """Every slot under every method: the converted map loads, and is the PWAD's own map in the
    importer's order: in a marked copy, slot n stops on the marker texture of DOOM_MAPS[n - 1]."""
    slots = len(DOOM_MAPS) - 1
    runs = [(m, n, copy) for m in METHOD_KEYS for n in range(1, slots + 1) for copy in ("converted", "marked")]
    files = {"converted": converted, "marked": marked}
    results = in_parallel(lambda run: engine.play(files[run[2]][run[0]], run[1]), runs)
    for (method, number, copy), played in zip(runs, results):
        expected = marker_texture(DOOM_MAPS[number - 1]).decode()
        if copy == "converted" and not played.loaded:
            failures.append("method %s MAP%02d did not load: %s" % (method, number, played.why))
        if copy == "marked" and (played.loaded or "%s not found" % expected not in played.output):
            failures.append("method %s MAP%02d is not the PWAD's %s: %s"
                            % (method, number, DOOM_MAPS[number - 1], played.why))
    print("%d slots under methods %s: each loads, and holds the PWAD's map in order"
          % (slots, ", ".join(METHOD_KEYS)))
    # The report puts each marker texture on the slot the engine found it on.
    for (method, path), (status, text) in zip(marked.items(), in_parallel(lambda path: report(vornhalder, path),
                                                                           marked.values())):
        for number in range(1, slots + 1):
            name = marker_texture(DOOM_MAPS[number - 1]).decode()
            if not re.search(r"%s \(.*\) on: MAP%02d\b" % (name, number), joined(text)):
                failures.append("the report on marked method %s does not put %s on MAP%02d:\n%s"
                                % (method, name, number, text))
                break


FREEDOOM = {}


def run(vornpwi, keyword, table, doom_list, doom2_list, vornhalder, engine_program, failures):
    doom_names, doom2_names = read_names(doom_list), read_names(doom2_list)
    sample = os.path.join(os.path.dirname(os.path.abspath(doom2_list)), "samples", "e1m1.wad")
    with tempfile.TemporaryDirectory(prefix="vorn-engine-") as scratch:
        iwad = os.path.join(scratch, "doom2.wad")
        cut_iwad(FREEDOOM["freedoom2.wad"], doom2_names, iwad)
        pwad = os.path.join(scratch, "doom.wad")
        pwad_lumps = doom_pwad(FREEDOOM["freedoom1.wad"], doom_names, pwad)
        engine = Engine(engine_program, iwad, scratch)

        marked_pwad = os.path.join(scratch, "marked.wad")
        doom_pwad(FREEDOOM["freedoom1.wad"], doom_names, marked_pwad, marked=True)
        imports = [(source, m) for source in (pwad, marked_pwad) for m in METHOD_KEYS]
        imported = in_parallel(lambda job: convert([vornpwi, keyword], table, job[0], job[1], scratch), imports)
        converted, marked = (dict(zip(METHOD_KEYS, imported[k:k + len(METHOD_KEYS)])) for k in (0, len(METHOD_KEYS)))
        check_slots(engine, vornhalder, converted, marked, failures)

        # Control: the renamed but unconverted PWAD stops on a DOOM-only texture.
        unconverted = os.path.join(scratch, "renamed.wad")
        renamed_unconverted(pwad_lumps, unconverted)
        played = engine.play(unconverted, 1)
        if played.loaded or "R_TextureNumForName" not in played.output:
            failures.append("control: the unconverted MAP01 did not stop on a DOOM-only texture: " + played.why)

        # The report says what the engine did.
        reports = in_parallel(lambda path: report(vornhalder, path), converted.values())
        for (method, path), (status, output) in zip(converted.items(), reports):
            if status != 0 or "E4M1" not in output:
                failures.append("report on method %s gave %d, the engine loaded every map:\n%s" % (method, status, output))
        status, output = report(vornhalder, unconverted)
        if status != 1 or "ASHWALL" not in output:
            failures.append("report on the unconverted control gave %d without ASHWALL:\n%s" % (status, output))

        fixtures = build_fixtures(scratch, iwad, converted, doom_names, doom2_names, sample)
        check_fixtures(engine, vornhalder, fixtures, failures)
        print("fixtures played and reported on: " + ", ".join(fixtures))


def test(engine_program, wads, failures):
    vornpwi, keyword, table, doom_list, doom2_list, vornhalder = sys.argv[1:7]
    vornpwi, table, vornhalder = os.path.abspath(vornpwi), os.path.abspath(table), os.path.abspath(vornhalder)
    FREEDOOM.update(wads)
    run(vornpwi, keyword, table, doom_list, doom2_list, vornhalder, engine_program, failures)


if __name__ == "__main__":
    main(test)

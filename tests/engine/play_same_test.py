#!/usr/bin/env python3
"""Converted maps play the same in DOOM II as their sources in DOOM, tic for tic.

Three maps of freedoom1.wad (E1M1; E3M2; E2M9, with lost souls, crushers
and flashing lights), each a PWAD of its own whose Freedoom-only wall names
are set to one both games have, are played in a real engine from seeded
demos at UV that save the game every 70 tics: in DOOM (freedoom1.wad, run
as the 1.9 executable, since Ultimate's lost souls bounce otherwise), and
imported by the real vornpwi under method 1 in DOOM II (freedoom2.wad with
TEXTURE1 cut to DOOM II's names in DOOM II's order and no TEXTURE2, so that
the textures and their numbers are DOOM II's). Every savegame is read back
and compared field by field.

It asserts: every checkpoint of method 1 equal, but for the wall texture
slots the import replaced, which differ at every checkpoint and are the
only ones that do; the same setup played twice equal, and one ticcmd
turned one step caught at the first checkpoint after it (so the checker
sees what it must); methods 2 and 3 desync, first on a thing they
converted; a floor raised "by the shortest lower texture" (line special
30) rises to another height once method 1 has replaced its COMPUTE2 (56
tall) by COMPTALL (128), and to another where its lower textures are
missing, which the engine counts as texture 0 (72 tall in DOOM, 64 in
DOOM II), by exactly what vornhalder's report says of that map, those
lines, that sector and the two heights, while the report says the three
maps play as in DOOM under method 1 and the two fixtures do not; and DOOM
run as the Ultimate executable desyncs first on a lost soul, which is why
the DOOM side runs as 1.9.

Only each demo's first level is compared: the two games' intermissions
last a different number of tics.

Usage: play_same_test.py VORNPWI KEYWORD TABLE DOOM_LIST DOOM2_LIST VORNHALDER
Exit 0 passed, 1 failed (one line per verdict), 77 skipped (engine or
Freedoom not installed).
"""
import concurrent.futures
import os
import re
import shutil
import struct
import sys
import tempfile

sys.dont_write_bytecode = True
from engine_harness import convert, cut_iwad, in_parallel, main, read_names, read_wad, report, write_wad  # noqa: E402
from playsame import compare, demo, engine, numbering  # noqa: E402

# The runs save and read back the game every 70 tics without drawing it, so
# they keep a core busy each: as many as the other scripts run.
WORKERS = 4
VERSION = "1.9"
COMMON_TEXTURE = "STARTAN3"  # both games have it; it stands in for Freedoom's own names
MAPS = [("E1M1", 1, 1), ("E3M2", 3, 2), ("E2M9", 2, 9)]
EVERY = 70  # tics between save points
CHANGED_TICCMD = 1000  # the ticcmd turned one step further
RAISE_TO_TEXTURE, RAISED_WALL = 30, "COMPUTE2"
# What the report must say of each raising-floor fixture: (DOOM, DOOM II)
# heights of the shortest lower texture, with the textures that give them.
REPORTED_RISE = {"raise": ((56, "COMPUTE2"), (128, "COMPTALL")),
                 "raise-none": ((72, '"-", texture 0'), (64, '"-", texture 0'))}
LOST_SOUL = 3006


def demos_of(marker, episode, level):
    seed = sum(map(ord, marker))
    return [demo.Demo("walk-1", episode, level, demo.walk(seed + 1, 4200), EVERY),
            demo.Demo("walk-2", episode, level, demo.walk(seed + 2, 3500), EVERY),
            demo.Demo("walk-3", episode, level, demo.walk(seed + 3, 2800), EVERY),
            demo.Demo("fight", episode, level, demo.stand_and_fight(seed, 2100), EVERY)]


def source_map(freedoom1, marker, doom_names):
    """The map's lumps with every wall name DOOM lacks set to COMMON_TEXTURE."""
    lumps = numbering.map_lumps(freedoom1, marker)
    for lump in lumps:
        if lump[0] == "SIDEDEFS":
            data = bytearray(lump[1])
            for (number, slot), name in numbering.sidedef_slots(lump[1]).items():
                if name != "-" and name not in doom_names:
                    numbering.set_name(data, 30 * number + 4 + 8 * ("top", "bottom", "mid").index(slot), COMMON_TEXTURE)
            lump[1] = bytes(data)
    return lumps


def start_sector(lumps):
    """The sector of player 1's start, found down the map's BSP tree."""
    wad = dict(lumps)
    start = next(r for r in numbering.records(wad["THINGS"], 10) if struct.unpack_from("<h", r, 6)[0] == 1)
    x, y = struct.unpack_from("<hh", start, 0)
    nodes = numbering.records(wad["NODES"], 28)
    child = len(nodes) - 1
    while not child & 0x8000:
        nx, ny, dx, dy = struct.unpack_from("<hhhh", nodes[child], 0)
        right, left = struct.unpack_from("<HH", nodes[child], 24)
        child = left if (x - nx) * dy - (y - ny) * dx < 0 else right
    first_seg = struct.unpack_from("<H", wad["SSECTORS"], 4 * (child & 0x7FFF) + 2)[0]
    line, side = struct.unpack_from("<HH", wad["SEGS"], 12 * first_seg + 6)
    sidedef = struct.unpack_from("<H", wad["LINEDEFS"], 14 * line + 10 + 2 * side)[0]
    return struct.unpack_from("<H", wad["SIDEDEFS"], 30 * sidedef + 28)[0]


def raising_floor(lumps, wall):
    """The map with every plain two-sided line around the start sector a
    walk-over "raise floor to the shortest lower texture" of that sector,
    whose lower walls all show wall: the floor rises as the player first
    leaves it, by wall's height. Returns (lumps, sector, lines, tag)."""
    sector = start_sector(lumps)
    wad = {n: bytearray(d) for n, d in lumps}
    tag = 1 + max(struct.unpack_from("<H", r, 24)[0] for r in numbering.records(bytes(wad["SECTORS"]), 26))
    struct.pack_into("<H", wad["SECTORS"], 26 * sector + 24, tag)
    side_sector = [struct.unpack_from("<H", r, 28)[0] for r in numbering.records(bytes(wad["SIDEDEFS"]), 30)]
    lines = []
    for number, record in enumerate(numbering.records(bytes(wad["LINEDEFS"]), 14)):
        special = struct.unpack_from("<H", record, 6)[0]
        sides = struct.unpack_from("<HH", record, 10)
        if special or 0xFFFF in sides or sector not in (side_sector[sides[0]], side_sector[sides[1]]):
            continue
        struct.pack_into("<HH", wad["LINEDEFS"], 14 * number + 6, RAISE_TO_TEXTURE, tag)
        lines.append(number)
        for side in sides:
            numbering.set_name(wad["SIDEDEFS"], 30 * side + 12, wall)
    return [[n, bytes(wad[n])] for n, _ in lumps], sector, lines, tag


def report_section(vornhalder, iwad, pwad):
    """The entries of the report's comparison with DOOM, each wrapped entry joined into one line."""
    _, text = report(vornhalder, pwad, iwad)
    entries, inside = [], False
    for line in text.splitlines():
        if line == "How the maps play after the import, against DOOM:":
            inside = True
        elif inside and line.startswith("   "):
            entries[-1] += " " + line.strip()
        elif inside and line.startswith("  "):
            entries.append(line.strip())
        else:
            inside = False
    return entries, text


RISE = re.compile(r"(.+?): linedefs? ([\d, ]+) \(special (\d+), tag (\d+)\) raises? sectors? ([\d, ]+) by "
                  r"(?:its|their) shortest lower texture: (\d+) \((.+?)\) in DOOM, (\d+) \((.+?)\) in DOOM II "
                  r"under every method$")


def check_report(name, place, entries, text, rise, failures):
    """The report names the fixture's map, lines, sector and heights, and says
    the map plays as in DOOM exactly where no such floor is (rise None)."""
    plays = "under method 1 %s plays as in DOOM" % place
    said_plays = any(e.startswith(plays) for e in entries)
    if said_plays != (rise is None):
        failures.append("FAILED: %s: the report %s that it plays as in DOOM:\n%s" % (
            name, "says" if said_plays else "does not say", text))
    if rise is None:
        return
    sector, lines, tag, (doom, doom2) = rise
    expected = (place, lines, RAISE_TO_TEXTURE, tag, [sector], doom, doom2)
    found = []
    for entry in entries:
        m = RISE.match(entry)
        if m:
            found.append((m.group(1), [int(n) for n in m.group(2).split(", ")], int(m.group(3)), int(m.group(4)),
                          [int(n) for n in m.group(5).split(", ")], (int(m.group(6)), m.group(7)),
                          (int(m.group(8)), m.group(9))))
    if found != [expected]:
        failures.append("FAILED: %s: the report does not name %s, linedefs %s, sector %d, %d in DOOM and %d in "
                        "DOOM II:\n%s" % (name, place, lines, sector, doom[0], doom2[0], text))


def changed_slots(before, after):
    """The keys of the side texture slots and sector flats the import changed."""
    a, b = dict(before), dict(after)
    new_names = numbering.sidedef_slots(b["SIDEDEFS"])
    keys = {("side", number, slot) for (number, slot), name in numbering.sidedef_slots(a["SIDEDEFS"]).items()
            if new_names[(number, slot)] != name}
    for number, (old, new) in enumerate(zip(numbering.records(a["SECTORS"], 26), numbering.records(b["SECTORS"], 26))):
        for name, at in (("floorpic", 4), ("ceilingpic", 12)):
            if old[at:at + 8] != new[at:at + 8]:
                keys.add(("sector", number, name))
    return keys


def converted_things(before, after):
    """The spawn points (x, y, angle, type, options) of the things the import changed."""
    a, b = dict(before)["THINGS"], dict(after)["THINGS"]
    return {struct.unpack("<5h", old) for old, new in zip(numbering.records(a, 10), numbering.records(b, 10)) if old != new}


class Setup:
    """One game of a map: the engine's IWAD, the PWAD and how to read its saves."""

    def __init__(self, iwad, names, pwad, lumps):
        self.iwad, self.names, self.pwad = iwad, names, pwad
        self.shape = numbering.MapShape(lumps)


def play_all(program, plays, scratch):
    """plays: {label: (Setup, Demo, game version)} -> {label: [Game or None per save point]},
    every engine run in a process pool."""
    jobs, owners = [], []
    for label, (setup, played, version) in plays.items():
        for lump, group in played.runs():
            jobs.append((program, setup.iwad, setup.pwad, version, lump, group, setup.shape, setup.names, scratch))
            owners.append(label)
    games = {label: [None] * len(played.saves) for label, (_, played, _) in plays.items()}
    with concurrent.futures.ProcessPoolExecutor(max_workers=WORKERS) as pool:
        for label, future in zip(owners, [pool.submit(engine.play, job) for job in jobs]):
            try:
                result = future.result()
            except engine.RunError as error:
                raise engine.RunError("%s %s in %s: %s" % (label[0], label[1], label[2], error)) from None
            for index, game in result:
                games[label][index] = game
    return games


def run(program, wads, vornpwi, keyword, table, doom_list, doom2_list, vornhalder, failures, table_rows):
    doom_names, doom2_names = set(read_names(doom_list)), read_names(doom2_list)
    scratch = tempfile.mkdtemp(prefix="vorn-playsame-")
    try:
        _, freedoom1 = read_wad(wads["freedoom1.wad"])
        doom2_iwad = os.path.join(scratch, "doom2.wad")
        doom2_lumps = cut_iwad(wads["freedoom2.wad"], doom2_names, doom2_iwad)
        doom_names_of, doom2_names_of = numbering.Names(freedoom1), numbering.Names(doom2_lumps)

        sources = {marker: source_map(freedoom1, marker, doom_names) for marker, _, _ in MAPS}
        # COMPUTE2 becomes COMPTALL; a missing lower texture counts as
        # texture 0, AASTINKY (72 tall) in DOOM and AASHITTY (64) in DOOM II.
        rises = {}
        for fixture, wall in (("raise", RAISED_WALL), ("raise-none", "-")):
            sources[fixture], sector, lines, tag = raising_floor(sources["E1M1"], wall)
            rises[fixture] = (sector, lines, tag, REPORTED_RISE[fixture])
        paths = {}
        for name, lumps in sources.items():
            paths[name] = os.path.join(scratch, "%s.wad" % name)
            write_wad(paths[name], b"PWAD", lumps)
        # What the report says of each source, before any engine runs.
        for name in [m for m, _, _ in MAPS] + list(rises):
            entries, text = report_section(vornhalder, doom2_iwad, paths[name])
            check_report(name, "MAP01 (%s)" % ("E1M1" if name in rises else name), entries, text, rises.get(name),
                         failures)
        conversions = [(name, "1") for name in sources] + [(m, method) for m, _, _ in MAPS for method in ("2", "3")]
        imported = dict(zip(conversions, in_parallel(
            lambda c: convert([vornpwi, keyword], table, paths[c[0]], c[1], scratch), conversions)))
        imported_lumps = {c: numbering.map_lumps(read_wad(p)[1], "MAP01") for c, p in imported.items()}

        doom = {name: Setup(wads["freedoom1.wad"], doom_names_of, paths[name], lumps)
                for name, lumps in sources.items()}
        doom2 = {c: Setup(doom2_iwad, doom2_names_of, p, imported_lumps[c]) for c, p in imported.items()}

        plays, checks = {}, []
        for marker, episode, level in MAPS:
            demos = demos_of(marker, episode, level)
            for played in demos:
                plays[(marker, played.name, "doom")] = (doom[marker], played, VERSION)
                plays[(marker, played.name, "1")] = (doom2[(marker, "1")], played.for_level(1, 1), VERSION)
                checks.append(("method 1", marker, played, (marker, played.name, "doom"), (marker, played.name, "1"),
                               changed_slots(sources[marker], imported_lumps[(marker, "1")])))
            first = demos[0]
            plays[(marker, first.name, "again")] = (doom[marker], first, VERSION)
            plays[(marker, first.name, "turned")] = (doom[marker], first.with_turn(CHANGED_TICCMD), VERSION)
            checks.append(("same setup", marker, first, (marker, first.name, "doom"), (marker, first.name, "again"),
                           set()))
            checks.append(("one ticcmd turned", marker, first, (marker, first.name, "doom"),
                           (marker, first.name, "turned"), set()))
            for method in ("2", "3"):
                plays[(marker, first.name, method)] = (doom2[(marker, method)], first.for_level(1, 1), VERSION)
                checks.append(("method " + method, marker, first, (marker, first.name, "doom"),
                               (marker, first.name, method),
                               changed_slots(sources[marker], imported_lumps[(marker, method)])))
        raise_demo = demos_of("E1M1", 1, 1)[0]
        for fixture, what in (("raise", "raising floor, method 1"), ("raise-none", "raising floor, no lower texture")):
            plays[(fixture, raise_demo.name, "doom")] = (doom[fixture], raise_demo, VERSION)
            plays[(fixture, raise_demo.name, "1")] = (doom2[(fixture, "1")], raise_demo.for_level(1, 1), VERSION)
            checks.append((what, "E1M1", raise_demo, (fixture, raise_demo.name, "doom"),
                           (fixture, raise_demo.name, "1"),
                           changed_slots(sources[fixture], imported_lumps[(fixture, "1")])))
        # Why the DOOM side runs as the 1.9 executable: Ultimate bounces
        # lost souls off the floor otherwise.
        ultimate = demos_of(*MAPS[1])[0]
        plays[(MAPS[1][0], ultimate.name, "ultimate")] = (doom[MAPS[1][0]], ultimate, "ultimate")
        checks.append(("DOOM as Ultimate", MAPS[1][0], ultimate, (MAPS[1][0], ultimate.name, "ultimate"),
                       (MAPS[1][0], ultimate.name, "1"), changed_slots(sources[MAPS[1][0]],
                                                                      imported_lumps[(MAPS[1][0], "1")])))

        games = play_all(program, plays, scratch)
        for what, marker, played, first_label, second_label, expected in checks:
            outcome = compare.compare(played.tics(), games[first_label], games[second_label], expected)
            judge(what, marker, played, outcome, expected, games[first_label], games[second_label], failures,
                  table_rows,
                  converted=converted_things(sources[marker], imported_lumps[(marker, what[-1])])
                  if what in ("method 2", "method 3") else None,
                  rise=rises["raise" if what == "raising floor, method 1" else "raise-none"]
                  if what.startswith("raising") else None)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def judge(what, marker, played, outcome, expected, first_games, second_games, failures, table_rows, converted,
          rise):
    """The verdict of one comparison, and its row of the table."""
    second_name = "the other run" if what in ("same setup", "one ticcmd turned") else "DOOM II"
    first_name = "DOOM" if second_name == "DOOM II" else "the first run"
    name = "%s %s, %s" % (marker, played.name, what)
    first = outcome.first
    table_rows.append((marker, played.name, what, outcome.compared, outcome.in_sync,
                       outcome.compared - outcome.in_sync, first.words(first_name, second_name) if first else None,
                       outcome.level_ended))
    if outcome.compared == 0:
        failures.append("FAILED: %s: no checkpoint was compared" % name)
        return
    if what.startswith("method 1") or what == "same setup":
        if first:
            failures.append("FAILED: %s: desync at %s" % (name, first.words(first_name, second_name)))
        # The slots the import replaced differ from tic 1 and are the only
        # ones that do; a replaced slot no line shows is not in a savegame.
        shown = {part: {n for n, _ in first_games[0].parts[part]} for part in ("side", "sector")}
        present = {k for k in expected if k[1] in shown[k[0]]}
        for tic, seen in zip(played.tics(), outcome.expected_seen):
            if seen != present:
                failures.append("FAILED: %s: at tic %d the replaced texture slots %s are equal" % (
                    name, tic, ", ".join("%s %d %s" % k for k in sorted(present - seen)[:3])))
                break
    elif what == "one ticcmd turned":
        after = next(t for k, t in zip(played.saves, played.tics()) if k >= CHANGED_TICCMD)
        if first is None or first.tic != after:
            failures.append("FAILED: %s: the change of ticcmd %d was %s, not at tic %d" % (
                name, CHANGED_TICCMD, "caught at %s" % first.words(first_name, second_name) if first else "not caught",
                after))
    elif what in ("method 2", "method 3"):
        game = first_games[played.tics().index(first.tic)] if first else None
        spawn = tuple(game.mobjs[first.key[1]]) if game and first.key[0] == "mobj" else None
        if not converted:
            failures.append("FAILED: %s: the import converted no thing" % name)
        elif first is None or spawn not in converted:
            failures.append("FAILED: %s: the first difference is not a converted thing: %s" % (
                name, first.words(first_name, second_name) if first else "none"))
    elif what == "DOOM as Ultimate":
        game = first_games[played.tics().index(first.tic)] if first else None
        if game is None or first.key[0] != "mobj" or game.mobjs[first.key[1]][3] != LOST_SOUL:
            failures.append("FAILED: %s: the first difference is not a lost soul: %s" % (
                name, first.words(first_name, second_name) if first else "none"))
    elif rise is not None:
        raised_sector, (doom, doom2) = rise[0], rise[3]
        floor = {k for k in outcome.first_keys if k[0] == "special" and k[2] == "floordestheight"} | \
            ({("sector", raised_sector, "floorheight")} & outcome.first_keys)
        if not floor:
            failures.append("FAILED: %s: the raised floor of sector %d does not differ first: %s" % (
                name, raised_sector, first.words(first_name, second_name) if first else "no difference"))
        # Once risen, the two floors stand apart by the difference of the
        # two heights the report gives.
        last = [(a, b) for a, b in zip(first_games, second_games) if a is not None and b is not None][-1]
        heights = [dict(game.parts["sector"])[raised_sector][0] for game in last]
        if heights[1] - heights[0] != doom2[0] - doom[0]:
            failures.append("FAILED: %s: at tic %d the floor of sector %d stands at %s in DOOM and %s in DOOM II, "
                            "not %d apart as the report's %d and %d say" % (
                                name, last[0].tic, raised_sector, heights[0], heights[1], doom2[0] - doom[0],
                                doom[0], doom2[0]))


def print_table(rows):
    print("%-5s %-7s %-32s %11s %7s %6s %s" % ("map", "demo", "comparison", "checkpoints", "in sync", "desync",
                                             "first difference"))
    for marker, name, what, compared, in_sync, desync, first, ended in rows:
        note = "" if ended is None else " (first level ended at tic %d)" % ended
        print("%-5s %-7s %-32s %11d %7d %6d %s%s" % (marker, name, what, compared, in_sync, desync,
                                                     "-" if first is None else first, note))


def test(program, wads, failures):
    vornpwi, keyword, table, doom_list, doom2_list, vornhalder = sys.argv[1:7]
    rows = []
    try:
        run(program, wads, os.path.abspath(vornpwi), keyword, os.path.abspath(table), doom_list, doom2_list,
            os.path.abspath(vornhalder), failures, rows)
    finally:
        if rows:
            print_table(rows)


if __name__ == "__main__":
    main(test)

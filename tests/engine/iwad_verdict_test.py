#!/usr/bin/env python3
"""The report judged against the IWAD the player names, against a real engine.

The suite's two-room sample map in DOOM II form draws its first wall with a
texture of freedoom2.wad's own that DOOM II's lists lack (its flats all have
DOOM II's names). With --iwad
freedoom2.wad the report calls it loadable, names the IWAD on its first line
and ends with the line that plays it; the engine plays it under that IWAD.
Without --iwad (DOOM II's shipped lists) the report stops on that name. The
control: a wall no WAD holds stops the report with --iwad and the engine.
freedoom1.wad (a DOOM IWAD) and a PWAD given as the IWAD are refused with
exit 2.

Usage: iwad_verdict_test.py VORNHALDER DOOM2_LIST SAMPLE
Exit 0 passed, 1 failed (with the verdicts), 77 skipped (engine or Freedoom not
installed).
"""
import os
import sys
import tempfile

from engine_harness import (Engine, joined, main, read_names, read_wad, report, sample_map, texture_definitions,
                            with_first_wall, write_wad)


def own_texture(freedoom2, doom2_textures):
    """A wall texture of freedoom2.wad's own, in none of DOOM II's lists: the
    last, never the first, which the engine draws as no texture."""
    _, lumps = read_wad(freedoom2)
    return [n for n in texture_definitions(dict(lumps)["TEXTURE1"]) if n not in doom2_textures][-1]


def test(engine_program, wads, failures):
    vornhalder, doom2_list, sample = (os.path.abspath(a) for a in sys.argv[1:4])
    doom2_textures = set(read_names(doom2_list))
    freedoom2 = wads["freedoom2.wad"]
    texture = own_texture(freedoom2, doom2_textures)
    with tempfile.TemporaryDirectory(prefix="vorn-iwad-") as scratch:
        engine = Engine(engine_program, freedoom2, scratch)
        own = os.path.join(scratch, "own.wad")
        write_wad(own, b"PWAD", with_first_wall(sample_map(sample, "MAP01", doom2_textures), texture.encode("ascii")))
        status, text = report(vornhalder, own, freedoom2)
        first = text.splitlines()[0] if text else ""
        if status != 0 or "Judged against the IWAD" not in first or "-iwad" not in text.splitlines()[-1]:
            failures.append("%s against freedoom2.wad: the report gave %d:\n%s" % (texture, status, text))
        played = engine.play(own)
        print("%s under freedoom2.wad: %s" % (texture, played.why))
        if not played.loaded:
            failures.append("freedoom2.wad's own names did not load: %s" % played.why)
        status, text = report(vornhalder, own)
        if status != 1 or texture not in text:
            failures.append("against DOOM II's lists the report gave %d, not a stop on %s:\n%s" % (status, texture, text))

        none = os.path.join(scratch, "none.wad")
        write_wad(none, b"PWAD", with_first_wall(sample_map(sample, "MAP01", doom2_textures), b"VORNNONE"))
        status, text = report(vornhalder, none, freedoom2)
        played = engine.play(none)
        print("VORNNONE under freedoom2.wad: report %d, %s" % (status, played.why))
        if status != 1 or "VORNNONE" not in joined(text) or played.loaded:
            failures.append("a wall no WAD holds: the report gave %d and the engine %s:\n%s"
                            % (status, "loaded" if played.loaded else "stopped", text))

        for given, words in ((wads["freedoom1.wad"], "no DOOM II IWAD"), (own, "is a PWAD, not an IWAD")):
            status, text = report(vornhalder, own, given)
            if status != 2 or words not in text:
                failures.append("%s given as the IWAD: exit %d, not 2 with \"%s\":\n%s" % (given, status, words, text))


if __name__ == "__main__":
    main(test)

#!/usr/bin/env python3
"""A PWAD with texture lumps of its own, imported and merged, in a real DOOM II engine.

Builds a DOOM II IWAD from freedoom2.wad whose TEXTURE1 holds only DOOM II's
428 names. The PWAD is E1M1 of freedoom1.wad, carrying DOOM's textures as its
own TEXTURE1 and PNAMES, as PWADs that added textures were shipped, plus a
texture of its own (VORNWALL, on a wall of the map) with a patch of its own.
Then, under each import method:
- control: the imported PWAD stops the engine at start-up on a switch name;
- `vornhalder --merge-textures` exits 0 and the merged MAP01 plays;
- control: the merged PWAD with VORNWALL renamed in its TEXTURE1 stops the
  engine on VORNWALL, which shows that the map's wall is looked up in the
  merged lumps;
- running the merge again leaves the file byte for byte as it was.
Finally, a PWAD whose own patch is gone from PNAMES: the merge exits 1 and
names the texture; and the names the merge checks are all the engine needs
at start-up: over an IWAD that defines only MAP01's walls and texture 0, the
merge lists the switches and the sky, and over one that adds just those,
it exits 0 and the engine plays the map. An IWAD with a TEXTURE2 of its own
gets an empty TEXTURE2 in the PWAD, so that the IWAD's does not come back
behind the merge: that PWAD plays too.

Usage: texture_merge_test.py VORNPWI KEYWORD TABLE DOOM_LIST DOOM2_LIST VORNHALDER
Exit 0 passed, 1 failed (with the verdicts), 77 skipped (engine or Freedoom not
installed).
"""
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

from engine_harness import (COMMON_TEXTURE, MAP_LUMPS, METHOD_KEYS, TOOL_SECONDS, Engine, convert, cut_iwad,
                            in_parallel, main, patch_names, patch_names_lump, read_names, read_wad, sidedef_names,
                            texture_definitions, texture_lump, with_texture, write_wad)

OWN_TEXTURE = "VORNWALL"
OWN_PATCH = "VORNPAT1"


def own_textures_pwad(freedoom1, doom_names, iwad_names, path):
    """E1M1 with DOOM's textures as its own TEXTURE1/PNAMES, and VORNWALL of its own on its first wall."""
    _, lumps = read_wad(freedoom1)
    wad = dict(lumps)
    definitions = texture_definitions(wad["TEXTURE1"])
    definitions.update(texture_definitions(wad["TEXTURE2"]))
    names = [n.upper() for n in patch_names(wad["PNAMES"])]
    # VORNWALL: STARTAN3's canvas and patches, with its first patch a copy under a name of its own.
    own = bytearray(definitions["STARTAN3"])
    own[0:8] = OWN_TEXTURE.encode("ascii")
    first_patch = names[struct.unpack_from("<H", own, 22 + 4)[0]]
    struct.pack_into("<H", own, 22 + 4, len(names))
    names.append(OWN_PATCH)
    records = [definitions[n] for n in doom_names] + [bytes(own)]
    patches = [[OWN_PATCH, wad[first_patch]]]
    # The patches the IWAD lacks come with the PWAD, as they would from a PWAD's author.
    patches += [[n, wad[n]] for n in names if n != OWN_PATCH and n not in iwad_names]

    at = [n for n, _ in lumps].index("E1M1")
    doom = {n.encode("ascii") for n in doom_names} | {b"-"}
    pwad, placed = [["E1M1", b""]], False
    for name, data in lumps[at + 1:at + 1 + MAP_LUMPS]:
        if name == "SIDEDEFS":
            for start, texture in list(sidedef_names(data)):
                if texture == b"-":
                    continue
                if not placed:
                    data = with_texture(data, start, OWN_TEXTURE.encode("ascii"))
                    placed = True
                elif texture not in doom:
                    data = with_texture(data, start, COMMON_TEXTURE)
        pwad.append([name, data])
    pwad += [["TEXTURE1", texture_lump(records)], ["PNAMES", patch_names_lump(names)]]
    pwad += [["P_START", b""]] + patches + [["P_END", b""]]
    write_wad(path, b"PWAD", pwad)


def run(command, **kwargs):
    done = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          timeout=TOOL_SECONDS, **kwargs)
    return done.returncode, done.stdout.decode("utf-8", "replace"), done.stderr.decode("utf-8", "replace")


def renamed_own_texture(merged, path):
    """The merged PWAD with VORNWALL renamed in its TEXTURE1, so that the map's wall names nothing."""
    ident, lumps = read_wad(merged)
    for lump in lumps:
        if lump[0] == "TEXTURE1":
            lump[1] = lump[1].replace(OWN_TEXTURE.encode("ascii"), b"VORNGONE")
    write_wad(path, ident, lumps)


def without_own_patch(pwad, path):
    """The PWAD with its own patch's name gone from PNAMES and from its lumps."""
    ident, lumps = read_wad(pwad)
    kept = []
    for name, data in lumps:
        if name == OWN_PATCH:
            continue
        if name == "PNAMES":
            data = data.replace(OWN_PATCH.encode("ascii"), b"VORNLOST")
        kept.append([name, data])
    write_wad(path, ident, kept)


def sidedef_textures(data):
    return {name.decode("ascii") for _, name in sidedef_names(data) if not name.startswith(b"-")}


def lookups_suffice(converted, freedoom2, tools, scratch):
    """The failures of the proof that the merge checks all the engine looks up at start-up."""
    engine, _, vornhalder = tools
    ident, lumps = read_wad(converted)
    walls = sidedef_textures(dict(lumps)["SIDEDEFS"]) - {OWN_TEXTURE}
    own = {n: d for n, d in texture_definitions(dict(lumps)["TEXTURE1"]).items() if n == OWN_TEXTURE}
    probe = os.path.join(scratch, "probe.wad")
    write_wad(probe, ident, [[n, texture_lump(list(own.values())) if n == "TEXTURE1" else d] for n, d in lumps])
    iwad_ident, iwad_lumps = read_wad(freedoom2)
    definitions = texture_definitions(dict(iwad_lumps)["TEXTURE1"])

    def iwad_with(names, path):
        kept = [n for n in definitions if n in names or n == next(iter(definitions))]
        texture1 = texture_lump([definitions[n] for n in kept])
        write_wad(path, iwad_ident, [[n, texture1 if n == "TEXTURE1" else d] for n, d in iwad_lumps])

    bare = os.path.join(scratch, "bare.wad")
    iwad_with(walls, bare)
    first = probe + ".first.wad"
    shutil.copy(probe, first)
    status, out, err = run([vornhalder, "--merge-textures", bare, first])
    listed = set(re.findall(r"(\w+) \((?:switch list|sky)\)", err))
    if status != 1 or not listed:
        return ["over an IWAD of MAP01's walls alone the merge gave %d and listed nothing:\n%s%s" % (status, out, err)]
    enough = os.path.join(scratch, "enough.wad")
    iwad_with(walls | listed, enough)
    status, out, err = run([vornhalder, "--merge-textures", enough, probe])
    if status != 0:
        return ["over an IWAD with what the merge listed, it gave %d:\n%s%s" % (status, out, err)]
    played = engine.play(probe, iwad=enough)
    if not played.loaded:
        return ["with the %d names the merge checks, the engine still stopped: %s" % (len(listed), played.why)]
    return []


def split_iwad(iwad, path):
    """The IWAD with its TEXTURE1 split in two: its first 200 textures, then the rest as TEXTURE2."""
    ident, lumps = read_wad(iwad)
    records = list(texture_definitions(dict(lumps)["TEXTURE1"]).values())
    split = []
    for name, data in lumps:
        if name == "TEXTURE1":
            split += [["TEXTURE1", texture_lump(records[:200])], ["TEXTURE2", texture_lump(records[200:])]]
        else:
            split.append([name, data])
    write_wad(path, ident, split)


def check_split_iwad(pwad, tools, scratch):
    engine, iwad, vornhalder = tools
    split = os.path.join(scratch, "split.wad")
    split_iwad(iwad, split)
    status, out, err = run([vornhalder, "--merge-textures", split, pwad])
    _, lumps = read_wad(pwad)
    texture2 = [d for n, d in lumps if n == "TEXTURE2"]
    if status != 0 or texture2 != [struct.pack("<I", 0)]:
        return ["over an IWAD with TEXTURE2 the merge gave %d and TEXTURE2 %r:\n%s%s" % (status, texture2, out, err)]
    played = engine.play(pwad, iwad=split)
    if not played.loaded:
        return ["over an IWAD with TEXTURE2 the merged MAP01 did not load: " + played.why]
    return []


def check_method(method, converted, tools, scratch):
    """The failures of one method's imported PWAD."""
    engine, iwad, vornhalder = tools
    failures = []
    played = engine.play(converted)
    if played.loaded or not re.search(r"R_TextureNumForName: SW\w+ not found", played.output):
        failures.append("method %s control: the imported PWAD did not stop on a switch: %s" % (method, played.why))
    status, out, err = run([vornhalder, "--merge-textures", iwad, converted])
    if status != 0:
        return failures + ["method %s: the merge gave %d:\n%s%s" % (method, status, out, err)]
    with open(converted, "rb") as f:
        merged = f.read()
    played = engine.play(converted)
    if not played.loaded:
        failures.append("method %s: the merged MAP01 did not load: %s" % (method, played.why))
    broken = converted + ".renamed.wad"
    renamed_own_texture(converted, broken)
    played = engine.play(broken)
    if played.loaded or OWN_TEXTURE not in played.output:
        failures.append("method %s control: without %s the merged MAP01 still loaded, so its wall was not "
                        "looked up: %s" % (method, OWN_TEXTURE, played.why))
    status, out, err = run([vornhalder, "--merge-textures", iwad, converted])
    with open(converted, "rb") as f:
        again = f.read()
    if status != 0 or again != merged:
        failures.append("method %s: a second merge gave %d and %s the file:\n%s%s"
                        % (method, status, "kept" if again == merged else "changed", out, err))
    return failures


def test(engine_program, wads, failures):
    vornpwi, keyword, table, doom_list, doom2_list, vornhalder = sys.argv[1:7]
    vornpwi, table, vornhalder = os.path.abspath(vornpwi), os.path.abspath(table), os.path.abspath(vornhalder)
    with tempfile.TemporaryDirectory(prefix="vorn-merge-") as scratch:
        iwad = os.path.join(scratch, "doom2.wad")
        iwad_names = {n for n, _ in cut_iwad(wads["freedoom2.wad"], read_names(doom2_list), iwad)}
        pwad = os.path.join(scratch, "own.wad")
        own_textures_pwad(wads["freedoom1.wad"], read_names(doom_list), iwad_names, pwad)

        # Each method's import, and another of method 1 for the split IWAD.
        imports = list(METHOD_KEYS) + ["1"]
        imported = in_parallel(lambda m: convert([vornpwi, keyword], table, pwad, m, scratch), imports)
        converted, again = dict(zip(METHOD_KEYS, imported)), imported[-1]
        tools = (Engine(engine_program, iwad, scratch), iwad, vornhalder)
        for found in in_parallel(lambda m: check_method(m, converted[m], tools, scratch), METHOD_KEYS):
            failures += found

        def missing_patch():
            lost = os.path.join(scratch, "lost.wad")
            without_own_patch(converted["1"], lost)
            status, out, err = run([vornhalder, "--merge-textures", iwad, lost])
            if status != 1 or OWN_TEXTURE not in err:
                return ["a merge with a missing patch gave %d without naming %s:\n%s%s"
                        % (status, OWN_TEXTURE, out, err)]
            return []
        for found in in_parallel(lambda check: check(), [
                lambda: lookups_suffice(converted["1"], wads["freedoom2.wad"], tools, scratch),
                lambda: check_split_iwad(again, tools, scratch), missing_patch]):
            failures += found
    if not failures:
        print("methods %s: the imported PWAD stops the engine, merged it plays MAP01 with %s, and a missing patch "
              "is named; the names the merge checks are all the engine looks up at start-up; over an IWAD with "
              "TEXTURE2 the merged PWAD plays" % (", ".join(METHOD_KEYS), OWN_TEXTURE))


if __name__ == "__main__":
    main(test)

#!/usr/bin/env python3
"""Writes the merge's benchmark PWAD: freedoom1.wad's E1M1 to E1M9, DOOM's
textures (freedoom1.wad's TEXTURE1 and TEXTURE2) as its own TEXTURE1 and
PNAMES, and COUNT textures of its own, each with a patch of its own (a copy of
one of Freedoom's wall patches under a new name).

Usage: make_merge_pwad.py FREEDOOM1 OUT [COUNT [BIG [FLATS [SPRITES]]]]
COUNT defaults to 300. BIG adds that many 6 MB lumps of no meaning, to make
the kept bytes outweigh the rest; FLATS adds that many flats of its own
between FF_START and FF_END, half of them replacing freedoom1.wad's flats of
that name; SPRITES adds freedoom1.wad's first SPRITES sprite lumps between
S_START and S_END, so that they replace the IWAD's frames of those names.
Time `vornhalder --merge-textures freedoom2.wad OUT` against `cp` of OUT with
merge_bench.py.
"""
import os
import struct
import sys

sys.dont_write_bytecode = True  # run from the source tree, which keeps no cache
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "support"))
from wadfile import patch_names, patch_names_lump, read_wad, texture_lump, texture_records, write_wad

BIG_LUMP = 6 << 20


def between(lumps, start, end):
    names = [n for n, _ in lumps]
    first, last = names.index(start), names.index(end)
    return [lump for lump in lumps[first + 1:last] if lump[1]]


def main():
    freedoom1, out = sys.argv[1], sys.argv[2]
    count, big, flats, sprites = ([int(a) for a in sys.argv[3:7]] + [300, 0, 0, 0][len(sys.argv[3:7]):])
    _, lumps = read_wad(freedoom1)
    wad = dict(lumps)
    recs = texture_records(wad["TEXTURE1"]) + texture_records(wad["TEXTURE2"])
    names = patch_names(wad["PNAMES"])
    source = names[0]
    patches = []
    for n in range(count):
        name = "VP%06d" % n
        record = bytearray(struct.pack("<8sIHHIH", ("VT%06d" % n).encode("ascii"), 0, 64, 128, 0, 1))
        record += struct.pack("<hhHHH", 0, 0, len(names), 1, 0)
        names.append(name)
        recs.append(bytes(record))
        patches.append([name, wad[source]])
    pwad = []
    at = [n for n, _ in lumps].index("E1M1")
    pwad += lumps[at:at + 9 * 11]
    pwad += [["TEXTURE1", texture_lump(recs)], ["PNAMES", patch_names_lump(names)]]
    pwad += [["P_START", b""]] + patches + [["P_END", b""]]
    for n in range(big):
        pwad.append(["VBIG%04d" % n, bytes([n % 251]) * BIG_LUMP])
    if flats:
        theirs = between(lumps, "F_START", "F_END")
        own = [[theirs[n // 2 % len(theirs)][0] if n % 2 == 0 and n // 2 < len(theirs) else "VF%06d" % n, bytes([n % 256]) * 4096] for n in range(flats)]
        pwad += [["FF_START", b""]] + own + [["FF_END", b""]]
    if sprites:
        pwad += [["S_START", b""]] + between(lumps, "S_START", "S_END")[:sprites] + [["S_END", b""]]
    write_wad(out, b"PWAD", pwad)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Checks that a PWAD is one DOOM II loads: no ExMy markers, MAPnn markers, and
every wall texture of every SIDEDEFS lump a DOOM II texture (or "-")."""
import os
import re
import sys

sys.dont_write_bytecode = True  # run from the source tree, which keeps no cache
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from wadfile import read_wad, sidedef_names


def names(path):
    with open(path, "rb") as f:
        return {line.strip() for line in f.read().decode("ascii").splitlines()
                if line.strip() and not line.startswith("#")}


def main():
    wad_path, doom2_list = sys.argv[1], sys.argv[2]
    doom2 = names(doom2_list) | {"-"}
    ident, lumps = read_wad(wad_path)
    assert ident == b"PWAD", ident
    markers = [name for name, _ in lumps if re.fullmatch(r"MAP\d\d+", name)]
    old = [name for name, _ in lumps if re.fullmatch(r"E\dM\d", name)]
    problems = []
    if old:
        problems.append("DOOM map markers left: %s" % old)
    if not markers:
        problems.append("no MAPnn marker")
    for name, lump in lumps:
        if name != "SIDEDEFS":
            continue
        for k, (_, texture) in enumerate(sidedef_names(lump)):
            texture = texture.decode("ascii", "replace")
            if texture not in doom2:
                problems.append("sidedef %d slot %d: %s is no DOOM II texture" % (k // 3, k % 3 + 1, texture))
    if problems:
        print("\n".join(problems))
        return 1
    print("%s: %d map(s) %s, every texture DOOM II's" % (wad_path, len(markers), " ".join(markers)))
    return 0


if __name__ == "__main__":
    sys.exit(main())

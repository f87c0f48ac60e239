#!/usr/bin/env python3
"""Checks that a PWAD is one DOOM II loads: no ExMy markers, MAPnn markers, and
every wall texture of every SIDEDEFS lump a DOOM II texture (or "-")."""
import re
import struct
import sys


def names(path):
    with open(path, "rb") as f:
        return {line.strip() for line in f.read().decode("ascii").splitlines()
                if line.strip() and not line.startswith("#")}


def main():
    wad_path, doom2_list = sys.argv[1], sys.argv[2]
    doom2 = names(doom2_list) | {"-"}
    data = open(wad_path, "rb").read()
    ident, count, offset = struct.unpack_from("<4sII", data, 0)
    assert ident == b"PWAD", ident
    entries = []
    for i in range(count):
        lump_offset, size, raw = struct.unpack_from("<II8s", data, offset + 16 * i)
        entries.append((raw.rstrip(b"\0").decode("ascii", "replace"), lump_offset, size))
    markers = [name for name, _, _ in entries if re.fullmatch(r"MAP\d\d+", name)]
    old = [name for name, _, _ in entries if re.fullmatch(r"E\dM\d", name)]
    problems = []
    if old:
        problems.append("DOOM map markers left: %s" % old)
    if not markers:
        problems.append("no MAPnn marker")
    for name, lump_offset, size in entries:
        if name != "SIDEDEFS":
            continue
        for record in range(size // 30):
            base = lump_offset + 30 * record
            for slot in range(3):
                texture = data[base + 4 + 8 * slot: base + 12 + 8 * slot].rstrip(b"\0").decode("ascii", "replace")
                if texture not in doom2:
                    problems.append("sidedef %d slot %d: %s is no DOOM II texture" % (record, slot + 1, texture))
    if problems:
        print("\n".join(problems))
        return 1
    print("%s: %d map(s) %s, every texture DOOM II's" % (wad_path, len(markers), " ".join(markers)))
    return 0


if __name__ == "__main__":
    sys.exit(main())

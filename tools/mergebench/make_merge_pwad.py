#!/usr/bin/env python3
"""Writes the merge's benchmark PWAD: freedoom1.wad's E1M1 to E1M9, DOOM's
textures (freedoom1.wad's TEXTURE1 and TEXTURE2) as its own TEXTURE1 and
PNAMES, and COUNT textures of its own, each with a patch of its own (a copy of
one of Freedoom's wall patches under a new name).

Usage: make_merge_pwad.py FREEDOOM1 OUT [COUNT]   (COUNT defaults to 300)
Time `vornhalder --merge-textures freedoom2.wad OUT` against `cp` of OUT.
"""
import struct
import sys


def read_wad(path):
    with open(path, "rb") as f:
        data = f.read()
    _, count, offset = struct.unpack_from("<4sII", data, 0)
    lumps = []
    for i in range(count):
        lump_offset, size, raw = struct.unpack_from("<II8s", data, offset + 16 * i)
        lumps.append([raw.rstrip(b"\0").decode("ascii"), data[lump_offset:lump_offset + size]])
    return lumps


def records(lump):
    count = struct.unpack_from("<I", lump, 0)[0]
    for offset in struct.unpack_from("<%dI" % count, lump, 4):
        patches = struct.unpack_from("<H", lump, offset + 20)[0]
        yield lump[offset:offset + 22 + 10 * patches]


def texture_lump(recs):
    table, body = bytearray(), bytearray()
    for record in recs:
        table += struct.pack("<I", 4 + 4 * len(recs) + len(body))
        body += record
    return struct.pack("<I", len(recs)) + bytes(table) + bytes(body)


def main():
    freedoom1, out = sys.argv[1], sys.argv[2]
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 300
    lumps = read_wad(freedoom1)
    wad = dict(lumps)
    recs = list(records(wad["TEXTURE1"])) + list(records(wad["TEXTURE2"]))
    pnames_count = struct.unpack_from("<I", wad["PNAMES"], 0)[0]
    names = [wad["PNAMES"][4 + 8 * i:12 + 8 * i] for i in range(pnames_count)]
    source = names[0].rstrip(b"\0").decode("ascii")
    patches = []
    for n in range(count):
        name = "VP%06d" % n
        record = bytearray(struct.pack("<8sIHHIH", ("VT%06d" % n).encode("ascii"), 0, 64, 128, 0, 1))
        record += struct.pack("<hhHHH", 0, 0, len(names), 1, 0)
        names.append(name.encode("ascii").ljust(8, b"\0"))
        recs.append(bytes(record))
        patches.append([name, wad[source]])
    pwad = []
    at = [n for n, _ in lumps].index("E1M1")
    pwad += lumps[at:at + 9 * 11]
    pwad += [["TEXTURE1", texture_lump(recs)], ["PNAMES", struct.pack("<I", len(names)) + b"".join(names)]]
    pwad += [["P_START", b""]] + patches + [["P_END", b""]]
    body, directory = bytearray(12), bytearray()
    for name, data in pwad:
        directory += struct.pack("<II8s", len(body), len(data), name.encode("ascii"))
        body += data
    struct.pack_into("<4sII", body, 0, b"PWAD", len(pwad), len(body))
    with open(out, "wb") as f:
        f.write(bytes(body + directory))


if __name__ == "__main__":
    main()

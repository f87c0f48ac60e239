"""WADs as the engine numbers them: wall textures in TEXTURE1 then TEXTURE2
order, flats between the last F_START and F_END, and the map shapes a
savegame is read against. The bytes are read and written by the tests' one
WAD module, tests/support/wadfile.py."""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import wadfile  # noqa: E402

MAP_LUMPS = 10  # THINGS to BLOCKMAP behind each marker
THING_BYTES, LINE_BYTES, SIDE_BYTES, SECTOR_BYTES = 10, 14, 30, 26


def named_texture_records(lump):
    """[(NAME, record bytes)] of a TEXTURE1 or TEXTURE2 lump, in its order."""
    return [(record[:8].rstrip(b"\0").decode("latin-1").upper(), record) for record in wadfile.texture_records(lump)]


class Names:
    """The IWAD's texture and flat numbers as names: what a savegame's
    numbers mean in the engine that wrote it (the PWADs here bring none)."""

    def __init__(self, lumps):
        wad = {n.upper(): d for n, d in lumps}
        self.textures = [
            n for lump in ("TEXTURE1", "TEXTURE2") if lump in wad for n, _ in named_texture_records(wad[lump])
        ]
        order = [n.upper() for n, _ in lumps]
        first = len(order) - 1 - order[::-1].index("F_START")
        last = len(order) - 1 - order[::-1].index("F_END")
        self.flats = order[first + 1:last]

    def texture(self, number):
        # Number 0 is what "-" (no texture) loads as, whichever texture is first.
        if number == 0:
            return "-"
        return self.textures[number] if 0 <= number < len(self.textures) else "#%d" % number

    def flat(self, number):
        return self.flats[number] if 0 <= number < len(self.flats) else "#%d" % number


def map_lumps(lumps, marker):
    """[[name, bytes]] of marker and its map lumps, copies to change."""
    order = [n for n, _ in lumps]
    at = order.index(marker)
    return [[n, d] for n, d in lumps[at:at + 1 + MAP_LUMPS]]


def records(data, size):
    return [data[k:k + size] for k in range(0, len(data) - size + 1, size)]


def sidedef_slots(data):
    """{(sidedef, "top" | "bottom" | "mid"): upper-case name} of a SIDEDEFS lump."""
    slots = {}
    for number, record in enumerate(records(data, SIDE_BYTES)):
        for k, slot in enumerate(("top", "bottom", "mid")):
            slots[(number, slot)] = record[4 + 8 * k:12 + 8 * k].rstrip(b"\0").decode("ascii", "replace").upper()
    return slots


def set_name(data, offset, name):
    data[offset:offset + 8] = name.encode("ascii").ljust(8, b"\0")


class MapShape:
    """What a savegame of the map needs to be read: the sector count and the
    sidedefs each line has (the savegame writes a side for each present one)."""

    def __init__(self, lumps):
        wad = {n: d for n, d in lumps}
        self.sectors = len(wad["SECTORS"]) // SECTOR_BYTES
        self.line_sides = []
        for record in records(wad["LINEDEFS"], LINE_BYTES):
            front, back = struct.unpack_from("<HH", record, 10)
            self.line_sides.append([s for s in (front, back) if s != 0xFFFF])

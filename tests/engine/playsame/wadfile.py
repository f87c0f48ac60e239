"""WADs as the engine numbers them: lumps in raw directory order, wall
textures in TEXTURE1 then TEXTURE2 order, flats between F_START and F_END."""
import struct

MAP_LUMPS = 10  # THINGS to BLOCKMAP behind each marker
THING_BYTES, LINE_BYTES, SIDE_BYTES, SECTOR_BYTES = 10, 14, 30, 26


def read_wad(path):
    """(ident, [[name, bytes], ...]) in directory order."""
    with open(path, "rb") as f:
        data = f.read()
    ident, count, offset = struct.unpack_from("<4sII", data, 0)
    lumps = []
    for i in range(count):
        start, size, raw = struct.unpack_from("<II8s", data, offset + 16 * i)
        lumps.append([raw.rstrip(b"\0").decode("ascii").upper(), data[start:start + size]])
    return ident, lumps


def write_wad(path, ident, lumps):
    body, directory = bytearray(12), bytearray()
    for name, data in lumps:
        directory += struct.pack("<II8s", len(body), len(data), name.encode("ascii"))
        body += data
    struct.pack_into("<4sII", body, 0, ident, len(lumps), len(body))
    with open(path, "wb") as f:
        f.write(bytes(body + directory))


def texture_records(lump):
    """[(NAME, record bytes)] of a TEXTURE1 or TEXTURE2 lump, in its order."""
    count = struct.unpack_from("<I", lump, 0)[0]
    records = []
    for offset in struct.unpack_from("<%dI" % count, lump, 4):
        patches = struct.unpack_from("<H", lump, offset + 20)[0]
        name = lump[offset:offset + 8].rstrip(b"\0").decode("ascii").upper()
        records.append((name, lump[offset:offset + 22 + 10 * patches]))
    return records


def texture_lump(records):
    table, body = bytearray(), bytearray()
    start = 4 + 4 * len(records)
    for record in records:
        table += struct.pack("<I", start + len(body))
        body += record
    return struct.pack("<I", len(records)) + bytes(table) + bytes(body)


def texture_heights(lumps):
    """{NAME: height} of the WAD's wall textures."""
    heights = {}
    for name, data in lumps:
        if name in ("TEXTURE1", "TEXTURE2"):
            for texture, record in texture_records(data):
                heights[texture] = struct.unpack_from("<h", record, 14)[0]
    return heights


class Names:
    """The IWAD's texture and flat numbers as names: what a savegame's
    numbers mean in the engine that wrote it (the PWADs here bring none)."""

    def __init__(self, lumps):
        wad = dict(lumps)
        self.textures = [n for lump in ("TEXTURE1", "TEXTURE2") if lump in wad for n, _ in texture_records(wad[lump])]
        order = [n for n, _ in lumps]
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

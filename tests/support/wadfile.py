"""WAD files for the Python tests and tools: the one reader and writer they share.

A WAD is an identification (b"IWAD" or b"PWAD") and a list of [name, bytes]
lumps in directory order, which the map lumps behind their marker and the
F_START ... S_END ranges depend on. A name is the stored 8 bytes less their
trailing NULs, read as Latin-1, so that every name reads and writes back
byte for byte.

python3-omg reads WADs too, but neither of its readers fits: its WAD class
files lumps into groups by kind and writes them back in its own order, and
its WadIO, which keeps the order, upper-cases names and turns other bytes into
"_", opens an existing file for writing where it may, and makes a file where
none exists."""
import struct

HEADER = struct.Struct("<4sII")  # identification, lump count, directory offset
ENTRY = struct.Struct("<II8s")  # lump offset, lump size, name
SIDEDEF_SIZE = 30  # the three texture names at 4, 12 and 20
TEXTURE_HEAD = 22  # name, flags, width, height, column directory, patch count
TEXTURE_PATCH = 10
NAME_LENGTH = 8


def _name(raw):
    return raw.rstrip(b"\0").decode("latin-1")


def _raw_name(name):
    return name.encode("latin-1").ljust(NAME_LENGTH, b"\0")


def read_wad(path):
    """(identification, lumps). A file too short for its header, its
    directory or a lump raises ValueError naming what runs past its end."""
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < HEADER.size:
        raise ValueError("%s: no WAD header" % path)
    ident, count, offset = HEADER.unpack_from(data, 0)
    if offset + count * ENTRY.size > len(data):
        raise ValueError("%s: the directory runs past the end of the file" % path)
    lumps = []
    for i in range(count):
        lump_offset, size, raw = ENTRY.unpack_from(data, offset + ENTRY.size * i)
        if lump_offset + size > len(data):
            raise ValueError("%s: lump %d (%s) runs past the end of the file" % (path, i, _name(raw)))
        lumps.append([_name(raw), data[lump_offset:lump_offset + size]])
    return ident, lumps


def write_wad(path, ident, lumps):
    """The lumps in their order behind the header, then the directory."""
    body = bytearray(HEADER.size)
    directory = bytearray()
    for name, data in lumps:
        directory += ENTRY.pack(len(body), len(data), _raw_name(name))
        body += data
    HEADER.pack_into(body, 0, ident, len(lumps), len(body))
    with open(path, "wb") as f:
        f.write(bytes(body + directory))


def texture_records(lump):
    """The record bytes of each texture of a TEXTURE1 or TEXTURE2 lump, in order."""
    count = struct.unpack_from("<I", lump, 0)[0]
    records = []
    for offset in struct.unpack_from("<%dI" % count, lump, 4):
        patches = struct.unpack_from("<H", lump, offset + TEXTURE_HEAD - 2)[0]
        records.append(lump[offset:offset + TEXTURE_HEAD + TEXTURE_PATCH * patches])
    return records


def texture_definitions(lump):
    """{NAME: record bytes} of a texture lump, in its order; names upper-cased."""
    return {_name(record[:NAME_LENGTH]).upper(): record for record in texture_records(lump)}


def texture_lump(records):
    """A TEXTURE1 or TEXTURE2 lump of the records' bytes, in order."""
    table, body = bytearray(), bytearray()
    start = 4 + 4 * len(records)
    for record in records:
        table += struct.pack("<I", start + len(body))
        body += record
    return struct.pack("<I", len(records)) + bytes(table) + bytes(body)


def patch_names(lump):
    """The names of a PNAMES lump, in order, as stored."""
    count = struct.unpack_from("<I", lump, 0)[0]
    return [_name(lump[4 + NAME_LENGTH * i:4 + NAME_LENGTH * (i + 1)]) for i in range(count)]


def patch_names_lump(names):
    return struct.pack("<I", len(names)) + b"".join(_raw_name(n) for n in names)


def sidedef_names(lump):
    """(offset in the lump, name bytes as stored) of each texture slot of a
    SIDEDEFS lump: record by record, the upper, lower and middle slot."""
    for record in range(len(lump) // SIDEDEF_SIZE):
        for slot in range(3):
            start = SIDEDEF_SIZE * record + 4 + NAME_LENGTH * slot
            yield start, lump[start:start + NAME_LENGTH].rstrip(b"\0")

"""A vanilla (version 109) savegame read into the game it holds, field by
field, in names that two engines share.

The file is a 50-byte header (description, version text, skill, episode,
map, players in game, the level time in three big-endian bytes), each
player in game, every sector, line and side, every mobj, the moving floors,
ceilings, doors, plats and lights, and a 0x1D end byte. A structure starts
on a 4-byte boundary of the file. The engine writes pointers as their raw
32 bits: those are mapped to the mobj or special they point at, found
through the doubly linked lists they sit in (the thinker list, a sector's
things, a blockmap block's things), starting from the player's own mobj.
Texture and flat numbers become names through the IWAD that numbered them.

A field the engine leaves uninitialised, or one that only says where
something sits in the engine's memory, is left out (see MASKS)."""
import struct

HEADER_BYTES = 50
END_BYTE = 0x1D
FIXED = 65536

PLAYER = (["mo:ptr", "playerstate", "cmd.forwardmove:s8", "cmd.sidemove:s8", "cmd.angleturn:s16",
           "cmd.consistancy:s16", "cmd.chatchar:u8", "cmd.buttons:u8", "viewz:fixed", "viewheight:fixed",
           "deltaviewheight:fixed", "bob:fixed", "health", "armorpoints", "armortype"]
          + ["powers[%d]" % i for i in range(6)] + ["cards[%d]" % i for i in range(6)] + ["backpack"]
          + ["frags[%d]" % i for i in range(4)] + ["readyweapon", "pendingweapon"]
          + ["weaponowned[%d]" % i for i in range(9)] + ["ammo[%d]" % i for i in range(4)]
          + ["maxammo[%d]" % i for i in range(4)]
          + ["attackdown", "usedown", "cheats", "refire", "killcount", "itemcount", "secretcount", "message:ptr",
             "damagecount", "bonuscount", "attacker:ptr", "extralight", "fixedcolormap", "colormap"]
          + ["psprites[%d].%s" % (i, f) for i in range(2) for f in ("state", "tics", "sx:fixed", "sy:fixed")]
          + ["didsecret"])
THINKER = ["thinker.prev:ptr", "thinker.next:ptr", "thinker.function:ptr"]
MOBJ = THINKER + ["x:fixed", "y:fixed", "z:fixed", "snext:ptr", "sprev:ptr", "angle:u32", "sprite", "frame",
                  "bnext:ptr", "bprev:ptr", "subsector:ptr", "floorz:fixed", "ceilingz:fixed", "radius:fixed",
                  "height:fixed", "momx:fixed", "momy:fixed", "momz:fixed", "validcount", "type", "info:ptr",
                  "tics", "state", "flags:u32", "health", "movedir", "movecount", "target:ptr", "reactiontime",
                  "threshold", "player", "lastlook", "spawnpoint.x:s16", "spawnpoint.y:s16",
                  "spawnpoint.angle:s16", "spawnpoint.type:s16", "spawnpoint.options:s16", "tracer:ptr"]
SPECIALS = {
    0: ("ceiling", THINKER + ["type", "sector", "bottomheight:fixed", "topheight:fixed", "speed:fixed", "crush",
                              "direction", "tag", "olddirection"]),
    1: ("door", THINKER + ["type", "sector", "topheight:fixed", "speed:fixed", "direction", "topwait",
                           "topcountdown"]),
    2: ("floor", THINKER + ["type", "crush", "sector", "direction", "newspecial", "texture:s16",
                            "floordestheight:fixed", "speed:fixed"]),
    3: ("plat", THINKER + ["sector", "speed:fixed", "low:fixed", "high:fixed", "wait", "count", "status",
                           "oldstatus", "crush", "tag", "type"]),
    4: ("flash", THINKER + ["sector", "count", "maxlight", "minlight", "maxtime", "mintime"]),
    5: ("strobe", THINKER + ["sector", "count", "minlight", "maxlight", "darktime", "brighttime"]),
    6: ("glow", THINKER + ["sector", "minlight", "maxlight", "direction"]),
}
END_SPECIALS = 7
SIZES = {"s8": (1, "b"), "u8": (1, "B"), "s16": (2, "h"), "u32": (4, "I")}

PLAT_WAITING, DOOR_WAITING, DOOR_INITIAL_WAIT = 2, 0, 2
FLOOR_CHANGES = {6, 8, 11}  # lowerAndChange, raiseFloor24AndChange, donutRaise

# Fields of the engine's memory rather than of the game: where a structure
# and its neighbours sit, the code it runs and the text it shows. The
# pointers to mobjs are compared as the mobjs they point at.
ADDRESSES = {"thinker.prev", "thinker.next", "thinker.function", "snext", "sprev", "bnext", "bprev", "subsector",
             "info"}


def masked(kind, fields):
    """The fields of a special that hold whatever its memory held before:
    the engine sets them only on the paths that read them, so two runs of
    the same game may differ there."""
    hidden = set()
    if kind == "plat":
        # count is set when the plat first waits and read only while it
        # waits; oldstatus is set and read only on the way into and out of
        # stasis, and a plat in stasis is not saved at all.
        hidden.add("oldstatus")
        if fields["status"] != PLAT_WAITING:
            hidden.add("count")
    if kind == "ceiling" and fields["thinker.function"] != 0:
        # olddirection is set when a crusher is stopped (its thinker then has
        # no function) and read when it starts again.
        hidden.add("olddirection")
    if kind == "door" and fields["direction"] not in (DOOR_WAITING, DOOR_INITIAL_WAIT):
        # topcountdown is set as the door reaches the top (or by the doors
        # that wait first) and read only while it waits.
        hidden.add("topcountdown")
    if kind == "floor" and fields["type"] not in FLOOR_CHANGES:
        # Only the floors that change the sector's flat and special set them.
        hidden.update(("texture", "newspecial"))
    return hidden


class SavegameError(Exception):
    """A savegame that is not of the layout read here."""


SECTOR_FIELDS = ("floorheight", "ceilingheight", "floorpic", "ceilingpic", "lightlevel", "special", "tag")
LINE_FIELDS = ("flags", "special", "tag")
SIDE_FIELDS = ("textureoffset", "rowoffset", "top", "bottom", "mid")


def _layout(specs):
    """(field names, struct) of a record's field specs."""
    names, codes = [], "<"
    for spec in specs:
        name, _, form = spec.partition(":")
        names.append(name)
        codes += SIZES.get(form, (4, "I" if form == "ptr" else "i"))[1]
    return names, struct.Struct(codes)


_PLAYER, _MOBJ = _layout(PLAYER), _layout(MOBJ)
_SPECIALS = {kind: (name, _layout(specs)) for kind, (name, specs) in SPECIALS.items()}
MOBJ_KEPT = [n for n in _MOBJ[0] if n not in ADDRESSES]
_MOBJ_KEPT_AT = [_MOBJ[0].index(n) for n in MOBJ_KEPT]
_MOBJ_AT = {n: k for k, n in enumerate(_MOBJ[0])}


class Game:
    """One savegame: tic (the level time), episode and map, and parts,
    {part: [(number, record)]}, whose values field_names(part, record)
    names: pointers as "mobj N", textures and flats as names, masked values
    as None. mobjs holds each mobj's spawn point (x, y, angle, type,
    options), specials each special's (kind, sector), for verdicts."""

    def __init__(self, tic, episode, level, parts, mobjs, specials, unresolved):
        self.tic, self.episode, self.level = tic, episode, level
        self.parts, self.mobjs, self.specials, self.unresolved = parts, mobjs, specials, unresolved

    @staticmethod
    def field_names(part, record):
        if part == "player":
            return _PLAYER[0]
        if part == "mobj":
            return MOBJ_KEPT
        if part == "special":
            return ["kind"] + _SPECIALS[[k for k, v in _SPECIALS.items() if v[0] == record[0]][0]][1][0]
        return {"sector": SECTOR_FIELDS, "line": LINE_FIELDS, "side": SIDE_FIELDS}[part]

    def describe(self, part, number):
        if part == "mobj" and number < len(self.mobjs):
            spawn = self.mobjs[number]
            return "mobj %d (thing type %d from %d,%d)" % (number, spawn[3], spawn[0], spawn[1])
        if part == "special" and number < len(self.specials):
            return "%s %d (sector %d)" % (self.specials[number][0], number, self.specials[number][1])
        return "%s %d" % (part, number)


class _Reader:
    def __init__(self, data):
        self.data, self.at = data, 0

    def take(self, layout):
        size = layout.size
        if self.at + size > len(self.data):
            raise SavegameError("ends at byte %d inside a record" % len(self.data))
        values = layout.unpack_from(self.data, self.at)
        self.at += size
        return values

    def byte(self):
        if self.at >= len(self.data):
            raise SavegameError("ends at byte %d before its end marks" % len(self.data))
        self.at += 1
        return self.data[self.at - 1]

    def pad(self):
        self.at += (4 - self.at % 4) % 4


_SHORTS = {n: struct.Struct("<%dh" % n) for n in (3, 5, 7)}


def read(data, shape, names):
    """The Game of savegame bytes, for the map of shape (numbering.MapShape)
    in the engine whose IWAD gave names (numbering.Names)."""
    if len(data) < HEADER_BYTES or not data[24:40].startswith(b"version 109"):
        raise SavegameError("no version 109 savegame header")
    episode, level = data[41], data[42]
    tic = data[47] << 16 | data[48] << 8 | data[49]
    reader = _Reader(data)
    reader.at = HEADER_BYTES
    players = {}
    for number in range(4):
        if data[43 + number]:
            reader.pad()
            players[number] = list(reader.take(_PLAYER[1]))
    sectors = [reader.take(_SHORTS[7]) for _ in range(shape.sectors)]
    lines, sides = [], {}
    for line_sides in shape.line_sides:
        lines.append(reader.take(_SHORTS[3]))
        for side in line_sides:
            sides[side] = reader.take(_SHORTS[5])
    mobjs = []
    while True:
        kind = reader.byte()
        if kind == 0:
            break
        if kind != 1:
            raise SavegameError("thinker class %d at byte %d" % (kind, reader.at - 1))
        reader.pad()
        mobjs.append(reader.take(_MOBJ[1]))
    specials = []
    while True:
        kind = reader.byte()
        if kind == END_SPECIALS:
            break
        if kind not in _SPECIALS:
            raise SavegameError("special class %d at byte %d" % (kind, reader.at - 1))
        reader.pad()
        specials.append((kind, reader.take(_SPECIALS[kind][1][1])))
    if reader.byte() != END_BYTE:
        raise SavegameError("no end byte after the specials")

    address, unresolved = _addresses(players, mobjs, specials)

    def pointer(value):
        if value == 0:
            return None
        return address.get(value, "unresolved")

    parts = {"player": [], "mobj": [], "sector": [], "line": [], "side": [], "special": []}
    player_names = _PLAYER[0]
    for number, player in players.items():
        for name in ("mo", "attacker"):
            at = player_names.index(name)
            player[at] = pointer(player[at])
        at = player_names.index("message")
        player[at] = player[at] != 0  # the text's address; whether there is one is the game's
        parts["player"].append((number, tuple(player)))
    target, tracer = MOBJ_KEPT.index("target"), MOBJ_KEPT.index("tracer")
    for number, mobj in enumerate(mobjs):
        kept = [mobj[k] for k in _MOBJ_KEPT_AT]
        kept[target], kept[tracer] = pointer(kept[target]), pointer(kept[tracer])
        parts["mobj"].append((number, tuple(kept)))
    flat, texture = names.flat, names.texture
    for number, (floor, ceiling, floorpic, ceilingpic, light, special, tag) in enumerate(sectors):
        parts["sector"].append((number, (floor, ceiling, flat(floorpic), flat(ceilingpic), light, special, tag)))
    parts["line"] = list(enumerate(lines))
    for number in sorted(sides):
        x, y, top, bottom, mid = sides[number]
        parts["side"].append((number, (x, y, texture(top), texture(bottom), texture(mid))))
    for number, (kind, values) in enumerate(specials):
        name, (fields, _) = _SPECIALS[kind]
        record = dict(zip(fields, values))
        hidden = masked(name, record) | ADDRESSES
        if "texture" in record and "texture" not in hidden:
            record["texture"] = flat(record["texture"])
        parts["special"].append((number, (name,) + tuple(None if f in hidden else record[f] for f in fields)))
    spawns = [mobj[_MOBJ_AT["spawnpoint.x"]:_MOBJ_AT["spawnpoint.options"] + 1] for mobj in mobjs]
    kinds = [(_SPECIALS[kind][0], values[_SPECIALS[kind][1][0].index("sector")]) for kind, values in specials]
    return Game(tic, episode, level, parts, spawns, kinds, unresolved)


def _addresses(players, mobjs, specials):
    """{raw address: "mobj N" or "special N"} of the thinkers whose address
    the lists give away, and how many mobjs stay unknown (after a thinker
    no savegame holds, such as a mobj removed this tic, only the sector and
    blockmap lists go on; a pointer to a mobj no list reaches, or to one
    already freed, compares as "unresolved").

    A thinker's own address is nowhere in its record, but its neighbours
    hold it: if A's address is known, the thinker whose prev is A follows A,
    and its address is A's next (and the same backwards, and for the
    sector and blockmap lists of mobjs)."""
    thinkers = [("mobj %d" % n, dict(zip(_MOBJ[0], m))) for n, m in enumerate(mobjs)] + \
               [("special %d" % n, dict(zip(_SPECIALS[k][1][0], s))) for n, (k, s) in enumerate(specials)]
    known = {}
    for number, player in players.items():
        mo = player[_PLAYER[0].index("mo")]
        owner = [n for n, m in enumerate(thinkers[:len(mobjs)]) if m[1]["player"] == number + 1]
        if owner and mo:
            known[owner[0]] = mo
    lists = [("thinker.prev", "thinker.next", range(len(thinkers)))]
    mobj_numbers = range(len(mobjs))
    lists += [("sprev", "snext", mobj_numbers), ("bprev", "bnext", mobj_numbers)]
    indexes = []
    for prev, nxt, members in lists:
        by_prev = {thinkers[i][1][prev]: i for i in members if thinkers[i][1][prev]}
        by_next = {thinkers[i][1][nxt]: i for i in members if thinkers[i][1][nxt]}
        indexes.append((prev, nxt, set(members), by_prev, by_next))
    todo = list(known)
    while todo:
        i = todo.pop()
        for prev, nxt, members, by_prev, by_next in indexes:
            if i not in members:
                continue
            fields = thinkers[i][1]
            following = by_prev.get(known[i])
            if following is not None and following not in known and fields[nxt]:
                known[following] = fields[nxt]
                todo.append(following)
            preceding = by_next.get(known[i])
            if preceding is not None and preceding not in known and fields[prev]:
                known[preceding] = fields[prev]
                todo.append(preceding)
    return {a: thinkers[i][0] for i, a in known.items()}, len(mobjs) - sum(1 for i in known if i < len(mobjs))


def show(key, value):
    """A value as a verdict shows it: map units for fixed-point fields."""
    name = key[-1]
    for spec in PLAYER + MOBJ + [f for _, fs in SPECIALS.values() for f in fs]:
        if spec.partition(":")[0] == name and spec.endswith(":fixed") and isinstance(value, int):
            return "%g" % (value / FIXED)
    return "none" if value is None else str(value)

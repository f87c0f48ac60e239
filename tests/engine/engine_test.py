#!/usr/bin/env python3
"""Converted maps in a real DOOM II engine.

Builds a DOOM II IWAD from freedoom2.wad whose TEXTURE1 holds only DOOM II's
428 names, so that the engine stops on a DOOM-only name as DOOM II does. Cuts a
DOOM PWAD from freedoom1.wad's first three episodes (DOOM's names kept,
Freedoom's own names set to one both games have), converts it with the real
vornpwi under each method and loads every converted map with -timedemo of a
short demo. Two controls keep the run honest: the renamed but unconverted PWAD
must stop the engine, and so must a converted copy with one unknown texture,
which shows that the engine played the PWAD's map, not the IWAD's own.

The front-end's conversion report must agree with the engine: every map loads
(status 0) for the converted files, and both controls stop it (status 1).

Usage: engine_test.py VORNPWI KEYWORD TABLE DOOM_LIST DOOM2_LIST VORNHALDER
Exit 0 passed, 1 failed, 77 skipped (engine or Freedoom not installed).
"""
import concurrent.futures
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

SKIP = 77
FREEDOOM_DIRS = ["/usr/share/games/doom", "/usr/share/doom"]
ENGINE_SECONDS = 60
VORNPWI_SECONDS = 300
# Both games have it; it stands in for Freedoom's own names.
COMMON_TEXTURE = b"STARTAN3"
UNKNOWN_TEXTURE = b"VORNNONE"
# Every map the engine loads under each method: 27 maps, three conversions.
METHOD_KEYS = {
    "1": "TEST.WAD<Enter>1<Enter>",
    "2": "TEST.WAD<Enter>2<Enter>1<Enter>",
    "3": "TEST.WAD<Enter>3<Enter>2<Enter>",
}
MAP_LUMPS = 10  # THINGS to BLOCKMAP behind each marker


def skip(reason):
    print("SKIPPED: " + reason)
    sys.exit(SKIP)


def read_names(path):
    with open(path, encoding="ascii") as f:
        return [line.strip() for line in f if line.strip() and not line.startswith("#")]


def read_wad(path):
    with open(path, "rb") as f:
        data = f.read()
    ident, count, offset = struct.unpack_from("<4sII", data, 0)
    lumps = []
    for i in range(count):
        lump_offset, size, raw = struct.unpack_from("<II8s", data, offset + 16 * i)
        lumps.append([raw.rstrip(b"\0").decode("ascii"), data[lump_offset:lump_offset + size]])
    return ident, lumps


def write_wad(path, ident, lumps):
    body = bytearray(12)
    directory = bytearray()
    for name, data in lumps:
        directory += struct.pack("<II8s", len(body), len(data), name.encode("ascii"))
        body += data
    struct.pack_into("<4sII", body, 0, ident, len(lumps), len(body))
    with open(path, "wb") as f:
        f.write(bytes(body + directory))


def texture_definitions(texture_lump):
    count = struct.unpack_from("<I", texture_lump, 0)[0]
    definitions = {}
    for offset in struct.unpack_from("<%dI" % count, texture_lump, 4):
        patches = struct.unpack_from("<H", texture_lump, offset + 20)[0]
        name = texture_lump[offset:offset + 8].rstrip(b"\0").decode("ascii").upper()
        definitions[name] = texture_lump[offset:offset + 22 + 10 * patches]
    return definitions


def cut_iwad(freedoom2, doom2_names, path):
    """freedoom2.wad with TEXTURE1 cut to DOOM II's names, in DOOM II's order."""
    ident, lumps = read_wad(freedoom2)
    definitions = texture_definitions(dict(lumps)["TEXTURE1"])
    missing = [n for n in doom2_names if n not in definitions]
    if missing:
        raise SystemExit("freedoom2.wad lacks DOOM II textures: %s" % missing)
    table = bytearray()
    body = bytearray()
    start = 4 + 4 * len(doom2_names)
    for name in doom2_names:
        table += struct.pack("<I", start + len(body))
        body += definitions[name]
    texture1 = struct.pack("<I", len(doom2_names)) + bytes(table) + bytes(body)
    lumps = [[n, texture1 if n == "TEXTURE1" else d] for n, d in lumps if n != "TEXTURE2"]
    write_wad(path, ident, lumps)


def sidedef_names(data):
    for record in range(len(data) // 30):
        for slot in range(3):
            start = 30 * record + 4 + 8 * slot
            yield start, data[start:start + 8].rstrip(b"\0").upper()


def with_texture(data, start, name):
    data = bytearray(data)
    data[start:start + 8] = name.ljust(8, b"\0")
    return bytes(data)


def doom_pwad(freedoom1, doom_names, path):
    """E1M1 to E3M9 of freedoom1.wad; sidedef names DOOM lacks become COMMON_TEXTURE."""
    _, lumps = read_wad(freedoom1)
    doom = {n.encode("ascii") for n in doom_names} | {b"-"}
    pwad = []
    names = [n for n, _ in lumps]
    for episode in (1, 2, 3):
        for mission in range(1, 10):
            marker = "E%dM%d" % (episode, mission)
            at = names.index(marker)
            pwad.append([marker, b""])
            for name, data in lumps[at + 1:at + 1 + MAP_LUMPS]:
                if name == "SIDEDEFS":
                    for start, texture in list(sidedef_names(data)):
                        if texture not in doom:
                            data = with_texture(data, start, COMMON_TEXTURE)
                pwad.append([name, data])
    write_wad(path, b"PWAD", pwad)
    return pwad


def demo(map_number):
    """A v1.9 demo of map_number: one player walking forward for a second."""
    header = bytes([109, 2, 1, map_number, 0, 0, 0, 0, 0, 1, 0, 0, 0])
    return header + bytes([25, 0, 0, 0]) * 35 + b"\x80"


def convert(command, table, pwad, method, scratch):
    work = tempfile.mkdtemp(prefix="method%s-" % method, dir=scratch)
    shutil.copy(table, os.path.join(work, "vornpwi.dat"))
    shutil.copy(pwad, os.path.join(work, "TEST.WAD"))
    keys = os.path.join(work, "keys")
    with open(keys, "w") as f:
        f.write(METHOD_KEYS[method])
    env = dict(os.environ, VORN_KEY_SCRIPT=keys, VORN_SNAPSHOT=os.path.join(work, "screen"))
    subprocess.run(command, cwd=work, env=env, timeout=VORNPWI_SECONDS, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(os.path.join(work, "screen"), encoding="utf-8", errors="replace") as f:
        if "Conversion complete! DOOM Away!" not in f.read():
            raise SystemExit("vornpwi method %s did not complete" % method)
    return os.path.join(work, "TEST.WAD")


class Engine:
    def __init__(self, program, iwad, scratch):
        self.program, self.iwad, self.scratch = program, iwad, scratch

    def play(self, pwad, map_number):
        """(loaded, engine output): loaded when the engine timed the whole demo."""
        run = tempfile.mkdtemp(prefix="MAP%02d-" % map_number, dir=self.scratch)
        lump = os.path.join(run, "demo.lmp")
        with open(lump, "wb") as f:
            f.write(demo(map_number))
        env = dict(os.environ, HOME=os.path.join(run, "home"), SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        env.pop("DOOMWADDIR", None)
        env.pop("DOOMWADPATH", None)
        try:
            done = subprocess.run([self.program, "-iwad", self.iwad, "-file", pwad, "-timedemo", lump,
                                   "-nosound", "-nomusic", "-nogui"], cwd=run, env=env,
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=ENGINE_SECONDS)
            output = done.stdout.decode("utf-8", "replace")
        except subprocess.TimeoutExpired:
            return False, "no end within %d seconds" % ENGINE_SECONDS
        return re.search(r"timed \d+ gametics", output) is not None, output


def report_status(vornhalder, pwad):
    done = subprocess.run([vornhalder, "--report", pwad], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          timeout=ENGINE_SECONDS)
    return done.returncode, done.stdout.decode("utf-8", "replace")


def first_error(output):
    for line in output.splitlines():
        if "not found" in line or "Error" in line:
            return line.strip()
    return output.strip().splitlines()[-1] if output.strip() else "no output"


def renamed_unconverted(pwad_lumps, path):
    """The DOOM PWAD with its markers renamed MAP01 on, its textures untouched."""
    renamed, number = [], 0
    for name, data in pwad_lumps:
        if re.fullmatch(r"E\dM\d", name):
            number += 1
            name = "MAP%02d" % number
        renamed.append([name, data])
    write_wad(path, b"PWAD", renamed)


def with_unknown_texture(converted, map_number, path):
    """A converted PWAD whose MAPnn names one texture no IWAD has."""
    ident, lumps = read_wad(converted)
    names = [n for n, _ in lumps]
    at = names.index("MAP%02d" % map_number)
    for k in range(at + 1, at + 1 + MAP_LUMPS):
        if lumps[k][0] == "SIDEDEFS":
            start = next(start for start, texture in sidedef_names(lumps[k][1]) if texture != b"-")
            lumps[k][1] = with_texture(lumps[k][1], start, UNKNOWN_TEXTURE)
    write_wad(path, ident, lumps)


def main():
    vornpwi, keyword, table, doom_list, doom2_list, vornhalder = sys.argv[1:7]
    vornpwi, table, vornhalder = os.path.abspath(vornpwi), os.path.abspath(table), os.path.abspath(vornhalder)
    engine_program = shutil.which("chocolate-doom") or shutil.which("chocolate-doom", path="/usr/games")
    if not engine_program:
        skip("chocolate-doom is not installed (Debian package chocolate-doom)")
    wads = {}
    for name in ("freedoom1.wad", "freedoom2.wad"):
        found = [os.path.join(d, name) for d in FREEDOOM_DIRS if os.path.exists(os.path.join(d, name))]
        if not found:
            skip("%s is not installed (Debian package freedoom)" % name)
        wads[name] = found[0]
    doom_names, doom2_names = read_names(doom_list), read_names(doom2_list)
    failures = []
    with tempfile.TemporaryDirectory(prefix="vorn-engine-") as scratch:
        iwad = os.path.join(scratch, "doom2.wad")
        cut_iwad(wads["freedoom2.wad"], doom2_names, iwad)
        pwad = os.path.join(scratch, "doom.wad")
        pwad_lumps = doom_pwad(wads["freedoom1.wad"], doom_names, pwad)
        maps = sum(1 for n, _ in pwad_lumps if re.fullmatch(r"E\dM\d", n))
        engine = Engine(engine_program, iwad, scratch)

        converted = {m: convert([vornpwi, keyword], table, pwad, m, scratch) for m in METHOD_KEYS}
        runs = [(m, n) for m in METHOD_KEYS for n in range(1, maps + 1)]
        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            results = list(pool.map(lambda run: engine.play(converted[run[0]], run[1]), runs))
        for (method, number), (loaded, output) in zip(runs, results):
            if not loaded:
                failures.append("method %s MAP%02d did not load: %s" % (method, number, first_error(output)))
        print("%d converted maps played under methods %s" % (len(runs) - len(failures), ", ".join(METHOD_KEYS)))

        # Controls: both must stop the engine, each for the reason it was built for.
        unconverted = os.path.join(scratch, "renamed.wad")
        renamed_unconverted(pwad_lumps, unconverted)
        loaded, output = engine.play(unconverted, 1)
        if loaded or "R_TextureNumForName" not in output:
            failures.append("control: the unconverted MAP01 did not stop on a DOOM-only texture: "
                            + first_error(output))
        broken = os.path.join(scratch, "unknown.wad")
        with_unknown_texture(converted["1"], 1, broken)
        loaded, output = engine.play(broken, 1)
        if loaded or UNKNOWN_TEXTURE.decode() not in output:
            failures.append("control: the converted MAP01 with %s loaded, so the engine did not play the "
                            "PWAD's map: %s" % (UNKNOWN_TEXTURE.decode(), first_error(output)))
        else:
            print("controls: the unconverted map and the one with an unknown texture stop the engine")

        # The report says what the engine did.
        for method, path in converted.items():
            status, output = report_status(vornhalder, path)
            if status != 0:
                failures.append("report on method %s gave %d, the engine loaded every map:\n%s" % (method, status, output))
        for what, path, name in (("unconverted", unconverted, "ASHWALL"), ("unknown texture", broken, "VORNNONE")):
            status, output = report_status(vornhalder, path)
            if status != 1 or name not in output:
                failures.append("report on the %s control gave %d without %s:\n%s" % (what, status, name, output))
    if failures:
        print("\n".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

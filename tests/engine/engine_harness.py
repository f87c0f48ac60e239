"""What the engine tests share: WAD lumps read, cut and edited, vornpwi driven
through its key script, the engine started on a demo and its verdict read,
vornhalder's report and merge, and a run that ends with verdicts, never a
traceback.

A WAD is handled as tests/support/wadfile.py reads and writes it: a list of
[name, bytes] lumps in directory order."""
import concurrent.futures
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import traceback

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import wadfile
from wadfile import patch_names, patch_names_lump, read_wad, texture_definitions, texture_lump, write_wad

SKIP = 77
FREEDOOM_DIRS = ["/usr/share/games/doom", "/usr/share/doom"]
ENGINE_SECONDS = 60
VORNPWI_SECONDS = 300
TOOL_SECONDS = 120
# Engine runs at once within one script: each spends most of its second
# sleeping through the screen melt at the start of its demo, so they cost
# little beside one another.
WORKERS = 8
# Both games have it; it stands in for names that only one of them has.
COMMON_TEXTURE = b"STARTAN3"
# The keys of a whole import under each method.
METHOD_KEYS = {
    "1": "TEST.WAD<Enter>1<Enter>",
    "2": "TEST.WAD<Enter>2<Enter>1<Enter>",
    "3": "TEST.WAD<Enter>3<Enter>2<Enter>",
}
MAP_LUMPS = 10  # THINGS to BLOCKMAP behind each marker
FLAT = bytes(range(64)) * 64  # a 64x64 flat of no name
HERE = os.path.dirname(os.path.abspath(__file__))


class Failure(Exception):
    """A verdict of the test, printed instead of a traceback."""


class Skipped(Exception):
    """What the machine lacks for the test."""


def read_names(path):
    with open(path, encoding="ascii") as f:
        return [line.strip() for line in f if line.strip() and not line.startswith("#")]


def cut_iwad(freedoom2, doom2_names, path):
    """freedoom2.wad with TEXTURE1 cut to DOOM II's names, in DOOM II's order,
    and no TEXTURE2, so that the textures and their numbers are DOOM II's.
    Returns the lumps written."""
    ident, lumps = read_wad(freedoom2)
    wad = dict(lumps)
    definitions = {}
    for lump in ("TEXTURE1", "TEXTURE2"):
        definitions.update(texture_definitions(wad[lump]) if lump in wad else {})
    missing = [n for n in doom2_names if n not in definitions]
    if missing:
        raise Failure("freedoom2.wad lacks DOOM II textures: %s" % missing)
    texture1 = texture_lump([definitions[n] for n in doom2_names])
    lumps = [[n, texture1 if n == "TEXTURE1" else d] for n, d in lumps if n != "TEXTURE2"]
    write_wad(path, ident, lumps)
    return lumps


def sidedef_names(data):
    """(offset, upper-case name) of each texture slot of a SIDEDEFS lump."""
    for start, name in wadfile.sidedef_names(data):
        yield start, name.upper()


def with_texture(data, start, name):
    data = bytearray(data)
    data[start:start + 8] = name.ljust(8, b"\0")
    return bytes(data)


def lump_index(names, name, what):
    if name not in names:
        raise Failure("%s has no %s" % (what, name))
    return names.index(name)


def map_lumps(lumps, marker, what):
    """The marker's lumps as [name, data] pairs to change, the marker first."""
    at = lump_index([n for n, _ in lumps], marker, what)
    return [list(lump) for lump in lumps[at:at + 1 + MAP_LUMPS]]


def sample_map(sample, marker, doom2_names):
    """The suite's two-room sample as marker in DOOM II form: DOOM II's names,
    FLOOR4_8 and CEIL3_5 on every sector, and the player start alone, in the
    west room facing east through the opening (line 4) to the east room."""
    _, lumps = read_wad(sample)
    known = {n.encode("ascii") for n in doom2_names} | {b"-"}
    out = map_lumps(lumps, "E1M1", sample)
    out[0][0] = marker
    for lump in out:
        if lump[0] == "THINGS":
            starts = [lump[1][k:k + 10] for k in range(0, len(lump[1]), 10) if lump[1][k + 6:k + 8] == b"\1\0"]
            lump[1] = starts[0][:4] + b"\0\0" + starts[0][6:]
        if lump[0] == "SIDEDEFS":
            for start, texture in list(sidedef_names(lump[1])):
                if texture not in known:
                    lump[1] = with_texture(lump[1], start, COMMON_TEXTURE)

    def flats(data, start):
        data[start + 4:start + 20] = b"FLOOR4_8CEIL3_5\0"

    return with_each_sector(out, flats)


def with_each_sector(lumps, edit):
    """edit(data, start) run on every sector record of the SECTORS lumps."""
    for lump in lumps:
        if lump[0] == "SECTORS":
            data = bytearray(lump[1])
            for k in range(len(data) // 26):
                edit(data, 26 * k)
            lump[1] = bytes(data)
    return lumps


def with_floors(lumps, name):
    """Every sector's floor flat named name."""

    def edit(data, start):
        data[start + 4:start + 12] = name.ljust(8, b"\0")

    return with_each_sector(lumps, edit)


def with_things(lumps, things):
    """things: (type, flags) pairs, put in a row in front of the player start."""
    for lump in lumps:
        if lump[0] == "THINGS":
            x, y = struct.unpack_from("<hh", lump[1], 0)
            for k, (kind, flags) in enumerate(things):
                lump[1] += struct.pack("<hhhHH", x + 48 + 8 * (k % 40), y + 8 * (k // 40), 0, kind & 0xFFFF, flags)
    return lumps


def with_first_wall(lumps, name):
    """The first named texture slot of the SIDEDEFS named name."""
    for lump in lumps:
        if lump[0] == "SIDEDEFS":
            start = next(start for start, texture in sidedef_names(lump[1]) if texture != b"-")
            lump[1] = with_texture(lump[1], start, name)
    return lumps


def with_line_special(lumps, line, special):
    for lump in lumps:
        if lump[0] == "LINEDEFS":
            data = bytearray(lump[1])
            struct.pack_into("<H", data, 14 * line + 6, special)
            lump[1] = bytes(data)
    return lumps


def with_sector_special(lumps, special):
    return with_each_sector(lumps, lambda data, start: struct.pack_into("<H", data, start + 22, special))


def convert(command, table, pwad, method, scratch):
    """The PWAD imported by vornpwi under method, in a folder of its own."""
    work = tempfile.mkdtemp(prefix="method%s-" % method, dir=scratch)
    shutil.copy(table, os.path.join(work, "vornpwi.dat"))
    shutil.copy(pwad, os.path.join(work, "TEST.WAD"))
    keys = os.path.join(work, "keys")
    with open(keys, "w") as f:
        f.write(METHOD_KEYS[method])
    env = dict(os.environ, VORN_KEY_SCRIPT=keys, VORN_SNAPSHOT=os.path.join(work, "screen"))
    done = subprocess.run(command, cwd=work, env=env, timeout=VORNPWI_SECONDS, stdin=subprocess.DEVNULL,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if done.returncode != 0:
        raise Failure("vornpwi method %s exited with %d" % (method, done.returncode))
    screen = os.path.join(work, "screen")
    if not os.path.exists(screen):
        raise Failure("vornpwi method %s left no screen" % method)
    with open(screen, encoding="utf-8", errors="replace") as f:
        if "Conversion complete! DOOM Away!" not in f.read():
            raise Failure("vornpwi method %s did not complete" % method)
    return os.path.join(work, "TEST.WAD")


def demo(map_number, skill=3, intermission=False):
    """A v1.9 demo of map_number at skill (1 to 5, as -skill counts): one
    player walking forward for a second.

    With intermission, the player walks for two seconds, then presses and
    lets go of fire for 40 seconds, which takes an intermission on to the
    next map."""
    header = bytes([109, skill - 1, 1, map_number, 0, 0, 0, 0, 0, 1, 0, 0, 0])
    if not intermission:
        return header + bytes([25, 0, 0, 0]) * 35 + b"\x80"
    return header + bytes([25, 0, 0, 0]) * 70 + bytes([0, 0, 0, 1, 0, 0, 0, 0]) * 700 + b"\x80"


# The engine's own one-second pause at start-up, and its exit screen, would
# cost more than the demo.
CONFIG = "startup_delay 0\nshow_endoom 0\n"
# What the engine writes to stderr once the demo has played through.
TIMED = re.compile(r"timed \d+ gametics")
# What else it writes to stderr that says nothing of why it stopped: warnings,
# of the DEHACKED lump freedoom1.wad carries, and after its own error message.
WARNING = re.compile(r"warning", re.IGNORECASE)


def engine_environment(home):
    """The environment of one engine run: a HOME of its own, so that no
    user's config, autoload folder or savegames come in; no WAD search path
    but the command line's; SDL's dummy drivers, so that no display, terminal
    or sound device is touched."""
    env = dict(os.environ, HOME=home, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    for name in ("DOOMWADDIR", "DOOMWADPATH", "XDG_DATA_HOME", "XDG_CONFIG_HOME"):
        env.pop(name, None)
    return env


class Run:
    """One engine run: loaded when the engine timed the whole demo; its
    stderr and stdout kept apart; folder, the run's own."""

    def __init__(self, stdout, stderr, status, folder, timeout=None):
        self.stdout, self.stderr, self.status, self.folder, self.timeout = stdout, stderr, status, folder, timeout
        self.loaded = timeout is None and TIMED.search(stderr + stdout) is not None

    @property
    def output(self):
        """Both streams, the one with the engine's message first."""
        return self.stderr + self.stdout

    @property
    def why(self):
        """"loaded", or the engine's line that says why it stopped. The engine
        writes that line to stderr, unbuffered, and its start-up lines to
        stdout; where it wrote none, it died without one, after the last line
        of stdout."""
        if self.loaded:
            return "loaded"
        if self.timeout is not None:
            return "no end within %d seconds" % self.timeout
        said = [line.strip() for line in self.stderr.splitlines() if line.strip()]
        said = [line for line in said if not WARNING.search(line)] or said
        if said:
            return said[0]
        last = self.stdout.strip().splitlines()[-1] if self.stdout.strip() else "no output"
        ended = "killed by signal %d" % -self.status if self.status < 0 else "exit %d" % self.status
        return "%s, after: %s" % (ended, last)


def decoded(data):
    return (data or b"").decode("utf-8", "replace")


def run_engine(program, iwad, pwad, lump, scratch, args=(), config="", seconds=ENGINE_SECONDS, folder=None):
    """The Run of the engine playing the demo lump (bytes) on pwad over iwad,
    headless, in a folder of its own under scratch (or folder); args and
    config come after the harness's own."""
    folder = folder or tempfile.mkdtemp(prefix="run-", dir=scratch)
    demo_path, config_path = os.path.join(folder, "demo.lmp"), os.path.join(folder, "extra.cfg")
    with open(demo_path, "wb") as f:
        f.write(lump)
    with open(config_path, "w") as f:
        f.write(CONFIG + config)
    command = [program, "-iwad", iwad, "-file", pwad, "-timedemo", demo_path, "-nosound", "-nomusic", "-nogui",
               "-extraconfig", config_path] + list(args)
    try:
        done = subprocess.run(command, cwd=folder, env=engine_environment(os.path.join(folder, "home")),
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              timeout=seconds)
    except subprocess.TimeoutExpired as expired:
        return Run(decoded(expired.stdout), decoded(expired.stderr), None, folder, timeout=seconds)
    return Run(decoded(done.stdout), decoded(done.stderr), done.returncode, folder)


class Engine:
    """The engine over one IWAD, each run in a folder of its own under scratch."""

    def __init__(self, program, iwad, scratch):
        self.program, self.iwad, self.scratch = program, iwad, scratch

    def play(self, pwad, map_number=1, skill=3, intermission=False, iwad=None):
        """The Run of demo(map_number, skill, intermission) on pwad; iwad:
        another IWAD than the engine's own for this run."""
        return run_engine(self.program, iwad or self.iwad, pwad, demo(map_number, skill, intermission), self.scratch)


def in_parallel(function, items, workers=WORKERS):
    """[function(item)] in the items' order, up to workers at once: each
    engine or tool run is a process of its own, so threads are enough to
    wait on them."""
    with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
        return list(pool.map(function, items))


class Case:
    """What one case of a script says and finds, kept until its turn to print."""

    def __init__(self):
        self.lines, self.failures = [], []

    def say(self, line):
        self.lines.append(line)

    def fail(self, failure):
        self.failures.append(failure)


def cases_in_parallel(bodies, failures, workers=WORKERS):
    """Runs each body(Case) at once, up to workers, then prints each case's
    lines and adds its failures in the bodies' order, so that the output
    reads as if they had run one after another. An error that ends a case
    is its last verdict; the other cases go on."""
    def run(body):
        case = Case()
        try:
            body(case)
        except (Exception, SystemExit) as error:  # every way out is a verdict
            case.fail(verdict(error))
        return case
    for case in in_parallel(run, bodies, workers):
        if case.lines:
            print("\n".join(case.lines))
        failures += case.failures


def joined(text):
    """The report's words, each run of spaces and line ends one space: its wrapping and alignment aside."""
    return re.sub(r"\s+", " ", text)


def report(vornhalder, pwad, iwad=None, cwd=None):
    """(status, stdout and stderr) of the report on pwad, against iwad or the shipped lists."""
    done = subprocess.run([vornhalder, "--report"] + (["--iwad", iwad] if iwad else []) + [pwad], cwd=cwd,
                          stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          timeout=TOOL_SECONDS)
    return done.returncode, decoded(done.stdout)


def merge(vornhalder, iwad, pwad):
    """(status, stdout and stderr) of the texture merge of pwad against iwad."""
    done = subprocess.run([vornhalder, "--merge-textures", iwad, pwad], stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=TOOL_SECONDS)
    return done.returncode, decoded(done.stdout)


def find_peers():
    """(engine program, {freedoom1.wad, freedoom2.wad: path}), or Skipped."""
    engine = shutil.which("chocolate-doom") or shutil.which("chocolate-doom", path="/usr/games")
    if not engine:
        raise Skipped("chocolate-doom is not installed (Debian package chocolate-doom)")
    wads = {}
    for name in ("freedoom1.wad", "freedoom2.wad"):
        found = [os.path.join(d, name) for d in FREEDOOM_DIRS if os.path.exists(os.path.join(d, name))]
        if not found:
            raise Skipped("%s is not installed (Debian package freedoom)" % name)
        wads[name] = found[0]
    return engine, wads


def verdict(error):
    """One line for an error that ended the test early: its message, and for
    a fault of the harness itself its type and the line of the tests' own
    code it came from."""
    if isinstance(error, (Failure, SystemExit)):
        return "FAILED: %s" % error
    frames = traceback.extract_tb(error.__traceback__)
    ours = [f for f in frames if os.path.abspath(f.filename).startswith(HERE + os.sep)]
    where = (ours or frames)[-1] if frames else None
    return "FAILED: %s: %s%s" % (type(error).__name__, error,
                                  " (%s line %d)" % (os.path.basename(where.filename), where.lineno) if where else "")


def run_test(body):
    """Runs body(engine program, Freedoom's WADs, failures) and returns the
    exit status: 0 passed, 1 failed (the verdicts printed), SKIP skipped."""
    failures = []
    try:
        body(*find_peers(), failures)
    except Skipped as reason:
        print("SKIPPED: %s" % reason)
        return SKIP
    except (Exception, SystemExit) as error:  # every way out is a verdict
        failures.append(verdict(error))
    if failures:
        print("\n".join(failures))
        return 1
    return 0


def main(body):
    sys.exit(run_test(body))

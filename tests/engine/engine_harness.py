"""What the engine tests share: WAD lumps read and written, the cut DOOM II
IWAD, vornpwi driven through its key script, the engine run on a demo, and a
run that ends with verdicts, never a traceback.

A WAD is handled as tests/support/wadfile.py reads and writes it: a list of
[name, bytes] lumps in directory order."""
import os
import re
import shutil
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
# Both games have it; it stands in for names that only one of them has.
COMMON_TEXTURE = b"STARTAN3"
# The keys of a whole import under each method.
METHOD_KEYS = {
    "1": "TEST.WAD<Enter>1<Enter>",
    "2": "TEST.WAD<Enter>2<Enter>1<Enter>",
    "3": "TEST.WAD<Enter>3<Enter>2<Enter>",
}
MAP_LUMPS = 10  # THINGS to BLOCKMAP behind each marker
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
    and no TEXTURE2. Returns the names of freedoom2.wad's lumps."""
    ident, lumps = read_wad(freedoom2)
    definitions = texture_definitions(dict(lumps)["TEXTURE1"])
    missing = [n for n in doom2_names if n not in definitions]
    if missing:
        raise Failure("freedoom2.wad lacks DOOM II textures: %s" % missing)
    texture1 = texture_lump([definitions[n] for n in doom2_names])
    write_wad(path, ident, [[n, texture1 if n == "TEXTURE1" else d] for n, d in lumps if n != "TEXTURE2"])
    return {n for n, _ in lumps}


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


def demo(map_number, intermission=False):
    """A v1.9 demo of map_number: one player walking forward for a second.

    With intermission, the player walks for two seconds, then presses and
    lets go of fire for 40 seconds, which takes an intermission on to the
    next map."""
    header = bytes([109, 2, 1, map_number, 0, 0, 0, 0, 0, 1, 0, 0, 0])
    if not intermission:
        return header + bytes([25, 0, 0, 0]) * 35 + b"\x80"
    return header + bytes([25, 0, 0, 0]) * 70 + bytes([0, 0, 0, 1, 0, 0, 0, 0]) * 700 + b"\x80"


def convert(command, table, pwad, method, scratch):
    """The PWAD imported by vornpwi under method, in a folder of its own."""
    work = tempfile.mkdtemp(prefix="method%s-" % method, dir=scratch)
    shutil.copy(table, os.path.join(work, "vornpwi.dat"))
    shutil.copy(pwad, os.path.join(work, "TEST.WAD"))
    keys = os.path.join(work, "keys")
    with open(keys, "w") as f:
        f.write(METHOD_KEYS[method])
    env = dict(os.environ, VORN_KEY_SCRIPT=keys, VORN_SNAPSHOT=os.path.join(work, "screen"))
    done = subprocess.run(command, cwd=work, env=env, timeout=VORNPWI_SECONDS,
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


class Engine:
    def __init__(self, program, iwad, scratch):
        self.program, self.iwad, self.scratch = program, iwad, scratch

    def play(self, pwad, map_number=1, intermission=False, iwad=None):
        """(loaded, engine output): loaded when the engine timed the whole demo.
        iwad: another IWAD than the engine's own for this run."""
        run = tempfile.mkdtemp(prefix="MAP%02d-" % map_number, dir=self.scratch)
        lump = os.path.join(run, "demo.lmp")
        with open(lump, "wb") as f:
            f.write(demo(map_number, intermission))
        # The engine's own one-second pause at start-up, and its exit screen,
        # would cost more than the demo.
        config = os.path.join(run, "extra.cfg")
        with open(config, "w") as f:
            f.write("startup_delay 0\nshow_endoom 0\n")
        env = dict(os.environ, HOME=os.path.join(run, "home"), SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        env.pop("DOOMWADDIR", None)
        env.pop("DOOMWADPATH", None)
        try:
            done = subprocess.run([self.program, "-iwad", iwad or self.iwad, "-file", pwad, "-timedemo", lump,
                                   "-nosound", "-nomusic", "-nogui", "-extraconfig", config], cwd=run, env=env,
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=ENGINE_SECONDS)
        except subprocess.TimeoutExpired:
            return False, "no end within %d seconds" % ENGINE_SECONDS
        output = done.stdout.decode("utf-8", "replace")
        return re.search(r"timed \d+ gametics", output) is not None, output


def first_error(output):
    """The engine's line that says why it stopped, else its last line. The
    engine writes its error to stderr, unbuffered, so that it comes before the
    start-up lines it had written to stdout."""
    for line in output.splitlines():
        if any(words in line for words in ("not found", "Error", "Missing", "bad cycle", "without a patch", "numlumps",
                                          "invalid sprite frame", "R_InitSprites")):
            return line.strip()
    return output.strip().splitlines()[-1] if output.strip() else "no output"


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
    ours = [f for f in frames if os.path.dirname(os.path.abspath(f.filename)) == HERE]
    where = (ours or frames)[-1]
    return "FAILED: %s: %s (%s line %d)" % (type(error).__name__, error, os.path.basename(where.filename),
                                             where.lineno)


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

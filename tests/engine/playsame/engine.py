"""The real engine playing a demo headless, saving at the demo's save points."""
import os
import re
import shutil
import subprocess
import tempfile

from . import savegame

ENGINE_SECONDS = 120
# No pause after the video mode is set, no exit screen, and no DOS-sized
# save buffer: a big map's savegame runs past the 180 KB the DOS engine had.
CONFIG = "startup_delay 0\nshow_endoom 0\nvanilla_savegame_limit 0\n"


class RunError(Exception):
    """An engine run that did not end as it should."""


def play(job):
    """Runs one group of a demo's save points: job is (program, iwad, pwad,
    gameversion, lump bytes, [(save index, slot)], shape, names, scratch).
    Returns [(save index, Game or None)]."""
    program, iwad, pwad, version, lump, group, shape, names, scratch = job
    run = tempfile.mkdtemp(prefix="run-", dir=scratch)
    demo, config, saves = (os.path.join(run, n) for n in ("demo.lmp", "extra.cfg", "saves"))
    with open(demo, "wb") as f:
        f.write(lump)
    with open(config, "w") as f:
        f.write(CONFIG)
    env = dict(os.environ, HOME=os.path.join(run, "home"), SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    env.pop("DOOMWADDIR", None)
    env.pop("DOOMWADPATH", None)
    command = [program, "-iwad", iwad, "-file", pwad, "-timedemo", demo, "-gameversion", version, "-extraconfig",
               config, "-savedir", saves, "-nosound", "-nomusic", "-nogui", "-nodraw", "-noblit"]
    try:
        done = subprocess.run(command, cwd=run, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              timeout=ENGINE_SECONDS)
    except subprocess.TimeoutExpired:
        raise RunError("the engine did not end the demo within %d seconds" % ENGINE_SECONDS) from None
    output = done.stdout.decode("utf-8", "replace")
    if not re.search(r"timed \d+ gametics", output):
        last = output.strip().splitlines()[-1] if output.strip() else "no output"
        raise RunError("the engine stopped before the demo's end: %s" % last)
    games = []
    for index, slot in group:
        path = os.path.join(saves, "doomsav%d.dsg" % slot)
        if not os.path.exists(path):
            games.append((index, None))
            continue
        with open(path, "rb") as f:
            try:
                games.append((index, savegame.read(f.read(), shape, names)))
            except savegame.SavegameError as error:
                raise RunError("savegame of save point %d: %s" % (index, error)) from None
    shutil.rmtree(run, ignore_errors=True)
    return games



"""The real engine playing a demo headless, saving at the demo's save points."""
import os
import shutil
import tempfile

from engine_harness import Failure, run_engine

from . import savegame

ENGINE_SECONDS = 120
# No DOS-sized save buffer: a big map's savegame runs past the 180 KB the DOS
# engine had.
CONFIG = "vanilla_savegame_limit 0\n"


class RunError(Failure):
    """An engine run that did not end as it should."""


def play(job):
    """Runs one group of a demo's save points: job is (program, iwad, pwad,
    gameversion, lump bytes, [(save index, slot)], shape, names, scratch).
    Returns [(save index, Game or None)]."""
    program, iwad, pwad, version, lump, group, shape, names, scratch = job
    folder = tempfile.mkdtemp(prefix="run-", dir=scratch)
    saves = os.path.join(folder, "saves")
    played = run_engine(program, iwad, pwad, lump, scratch, folder=folder, config=CONFIG, seconds=ENGINE_SECONDS,
                        args=["-gameversion", version, "-savedir", saves, "-nodraw", "-noblit"])
    if played.timeout is not None:
        raise RunError("the engine did not end the demo within %d seconds" % ENGINE_SECONDS)
    if not played.loaded:
        raise RunError("the engine stopped before the demo's end: %s" % played.why)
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
    shutil.rmtree(folder, ignore_errors=True)
    return games

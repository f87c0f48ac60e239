"""Demos of one player at UV that save the game as they play.

A demo lump is a 13-byte header (version 109, skill, episode, map,
deathmatch, respawn, fast, nomonsters, console player, four players in game)
and a 4-byte ticcmd per tic (forward move, side move, the high byte of the
turn, buttons), ended by 0x80. A ticcmd whose buttons hold the special bit
(0x80), the save-game code (0x02) and a slot in bits 2 to 4 makes the engine
save in that slot before it runs the next tic, in playback too. The special
bit takes the tic's other buttons away, and the save code is the "use" bit
to a dead player, who respawns instead: the same in every game played from
the same demo, so it hides nothing."""
import copy
import random

VERSION = 109
SKILL_UV = 3
SPECIAL, SAVE_GAME, SLOT_SHIFT = 0x80, 0x02, 2
SLOTS = 8
END = 0x80
ATTACK, USE, CHANGE, WEAPON_SHIFT = 0x01, 0x02, 0x04, 3


class Demo:
    """A ticcmd stream with save points: the ticcmd indices whose tic saves.
    The save of the ticcmd at index k holds the game after k + 1 tics."""

    def __init__(self, name, episode, level, ticcmds, every):
        self.name, self.episode, self.level = name, episode, level
        self.ticcmds = [list(t) for t in ticcmds]
        self.saves = [0] + list(range(every - 1, len(self.ticcmds), every))

    def tics(self):
        """The game tic each save point holds."""
        return [k + 1 for k in self.saves]

    def for_level(self, episode, level):
        """The same stream played on another map slot (DOOM II's MAP01)."""
        other = copy.deepcopy(self)
        other.episode, other.level = episode, level
        return other

    def with_turn(self, index):
        """The stream with ticcmd index turned one step further: the smallest
        change a ticcmd can make."""
        if index in self.saves:
            raise ValueError("ticcmd %d is a save point" % index)
        other = self.for_level(self.episode, self.level)
        other.ticcmds[index][2] = (other.ticcmds[index][2] + 1) & 0xFF
        return other

    def runs(self):
        """[(lump bytes, [(save index, slot)])]: one engine run per group of
        SLOTS save points, each playing the demo from its start to the group's
        last save point. Every save point before that saves too, in turn over
        the slots, so that the run's last SLOTS saves are the group's own,
        each in the slot no later save overwrites."""
        runs = []
        for first in range(0, len(self.saves), SLOTS):
            group = list(range(first, min(first + SLOTS, len(self.saves))))
            runs.append((self.lump(self.saves[group[-1]]), [(i, i % SLOTS) for i in group]))
        return runs

    def lump(self, last):
        header = bytes([VERSION, SKILL_UV, self.episode, self.level, 0, 0, 0, 0, 0, 1, 0, 0, 0])
        body = bytearray()
        slots = {k: i % SLOTS for i, k in enumerate(self.saves)}
        for index, (forward, side, turn, buttons) in enumerate(self.ticcmds[:last + 1]):
            if index in slots:
                buttons = SPECIAL | SAVE_GAME | slots[index] << SLOT_SHIFT
            body += bytes([forward & 0xFF, side & 0xFF, turn & 0xFF, buttons])
        return header + bytes(body) + bytes([END])


def walk(seed, length):
    """A seeded random walk: runs, strafes, turns, fires, presses use (doors,
    lifts, switches) and changes weapon, in stretches of 8 to 50 tics."""
    rng = random.Random(seed)
    ticcmds = []
    while len(ticcmds) < length:
        forward = rng.choice([50, 50, 40, 25, 0, -25])
        side = rng.choice([0, 0, 0, 24, -24])
        turn = rng.choice([0, 0, 0, 2, -2, 5, -5])
        attack = rng.random() < 0.35
        weapon = rng.randrange(7) if rng.random() < 0.05 else None
        for tic in range(rng.randint(8, 50)):
            buttons = ATTACK if attack else 0
            if tic % 2 == 0 and rng.random() < 0.2:
                buttons |= USE
            if tic == 0 and weapon is not None:
                buttons |= CHANGE | weapon << WEAPON_SHIFT
            ticcmds.append((forward, side, turn, buttons))
    return ticcmds[:length]


def stand_and_fight(seed, length):
    """The player stays put, sweeps from side to side and fires at whatever
    comes, letting go of the trigger now and then."""
    rng = random.Random(seed)
    ticcmds = []
    while len(ticcmds) < length:
        turn = rng.choice([2, -2, 3, -3])
        for tic in range(rng.randint(20, 90)):
            ticcmds.append((0, 0, turn, 0 if tic % 30 == 29 else ATTACK))
    return ticcmds[:length]

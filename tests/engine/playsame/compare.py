"""Two games played from one demo, compared checkpoint by checkpoint."""
from . import savegame

# Mobjs before the world: a thing that differs at spawn takes the random
# numbers of the lights spawned after it, so it comes first causally too.
PART_ORDER = ("player", "mobj", "sector", "line", "side", "special")


class Difference:
    def __init__(self, tic, key, first, second, where):
        self.tic, self.key, self.first, self.second, self.where = tic, key, first, second, where

    def words(self, first_name, second_name):
        if self.key[2] == "presence":
            return "tic %d: %s is only in %s" % (self.tic, self.where, first_name if self.first else second_name)
        return "tic %d: %s %s is %s in %s, %s in %s" % (
            self.tic, self.where, self.key[2], savegame.show(self.key, self.first), first_name,
            savegame.show(self.key, self.second), second_name)


class Outcome:
    """compared: checkpoints compared; in_sync: of those, the ones equal but
    for the expected keys; first: the first Difference outside them, or
    None, and first_keys: every key outside them that differs at its
    checkpoint; expected_seen: per checkpoint compared, the expected keys
    that differed; level_ended: the tic of the first checkpoint past the
    demo's first level, or None."""

    def __init__(self):
        self.compared, self.in_sync, self.first, self.first_keys = 0, 0, None, set()
        self.expected_seen, self.level_ended = [], None


def differences(tic, first, second):
    """[(key, first value, second value, where)] in PART_ORDER, records in number order."""
    found = []
    for part in PART_ORDER:
        a, b = first.parts[part], second.parts[part]
        if a == b:
            continue
        a, b = dict(a), dict(b)
        for number in sorted(set(a) | set(b)):
            ra, rb = a.get(number), b.get(number)
            if ra == rb:
                continue
            game = first if ra is not None else second
            where = game.describe(part, number)
            if ra is None or rb is None:
                found.append(((part, number, "presence"), ra is not None, rb is not None, where))
                continue
            if part == "special" and ra[0] != rb[0]:
                found.append(((part, number, "kind"), ra[0], rb[0], where))
                continue
            for name, va, vb in zip(game.field_names(part, ra), ra, rb):
                if va != vb:
                    found.append(((part, number, name), va, vb, where))
    if first.tic != second.tic:
        found.append((("level", 0, "time"), first.tic, second.tic, "the level"))
    return found


def compare(tics, firsts, seconds, expected=frozenset()):
    """tics: the demo tic of each save point; firsts, seconds: the Game each
    side saved there (None where no save was made). expected: keys allowed
    to differ."""
    outcome = Outcome()
    start = None
    for tic, first, second in zip(tics, firsts, seconds):
        if first is None and second is None:
            continue
        if first is None or second is None:
            outcome.compared += 1
            if outcome.first is None:
                outcome.first = Difference(tic, ("save", 0, "made"), first is not None, second is not None,
                                           "the save")
            continue
        levels = ((first.episode, first.level), (second.episode, second.level))
        start = start or levels
        if levels != start:
            # Each game has an intermission of its own length: past the
            # first level the two no longer play the same tics.
            outcome.level_ended = tic
            break
        outcome.compared += 1
        seen, unexpected = set(), []
        for key, a, b, where in differences(tic, first, second):
            if key in expected:
                seen.add(key)
            else:
                unexpected.append(Difference(tic, key, a, b, where))
        outcome.expected_seen.append(seen)
        if not unexpected:
            outcome.in_sync += 1
        elif outcome.first is None:
            outcome.first = unexpected[0]
            outcome.first_keys = {d.key for d in unexpected}
    return outcome

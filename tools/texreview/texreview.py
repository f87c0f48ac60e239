#!/usr/bin/python3
"""Review of the importer's texture substitution table against real texture
sizes and art, read from Freedoom's IWADs (Freedoom keeps DOOM's texture sizes
so that maps line up; its art stands in for DOOM's).

  texreview.py check [--table FILE] [--wads DIR]
      every pair under each method with old and new sizes; flags height
      changes, dead entries and broken switch or animation families; exit 1
      when a check fails
  texreview.py sheet OUT.png [--wads DIR]
      a contact sheet: old | method 1 | method 3 for each DOOM-only texture
  texreview.py candidates NAME [--png OUT] [--wads DIR]
      DOOM II textures of NAME's height, closest in mean colour first

Run from the source tree with Debian's python3 (python3-omg, python3-pil).
Exit 77 when Freedoom or python3-omg is not installed.
"""
import argparse
import os
import re
import sys

SKIP = 77
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
FREEDOOM_DIRS = ["/usr/share/games/doom", "/usr/share/doom"]
MAX_HEIGHT_CHANGES = 4

# The engine's switch list (each SW1 name has its SW2 twin): DOOM's, then DOOM II's.
SWITCH_STEMS = ["BRCOM", "BRN1", "BRN2", "BRNGN", "BROWN", "COMM", "COMP", "DIRT", "EXIT", "GRAY", "GRAY1",
                "METAL", "PIPE", "SLAD", "STARG", "STON1", "STON2", "STONE", "STRTN", "BLUE", "CMT", "GARG",
                "GSTON", "HOT", "LION", "SATYR", "SKIN", "VINE", "WOOD", "PANEL", "ROCK", "MET2", "WDMET", "BRIK",
                "MOD1", "ZIM", "STON6", "TEK", "MARB", "SKULL"]
# The engine's animated wall textures: first and last name; the members are
# the textures between them in TEXTURE1 order.
ANIMATIONS = [("BLODGR1", "BLODGR4"), ("SLADRIP1", "SLADRIP3"), ("BLODRIP1", "BLODRIP4"),
              ("FIREWALA", "FIREWALL"), ("GSTFONT1", "GSTFONT3"), ("FIRELAVA", "FIRELAV3"),
              ("FIREMAG1", "FIREMAG3"), ("FIREBLU1", "FIREBLU2"), ("ROCKRED1", "ROCKRED3"),
              ("BFALL1", "BFALL4"), ("SFALL1", "SFALL4"), ("WFALL1", "WFALL4"), ("DBRAIN1", "DBRAIN4")]


def read_names(path):
    with open(path, encoding="ascii") as f:
        return [line.strip() for line in f if line.strip() and not line.startswith("#")]


def read_table(path):
    """vornpwi.dat's pairs; its lines are plain NAME,NAME (the review needs no quoting)."""
    with open(path, "rb") as f:
        lines = f.read().decode("ascii").split("\r\n")
    pairs = []
    for line in lines[:286]:
        old, _, new = line.partition(",")
        pairs.append((old.strip(), new.strip()))
    return pairs


def read_protected():
    """The importer's built-in list of DOOM textures that methods 1 and 2 leave alone."""
    with open(os.path.join(ROOT, "importer", "SubstitutionData.cpp"), encoding="ascii") as f:
        source = f.read()
    block = source[source.index("SupportedTextureList = {"):]
    block = block[:block.index("};")]
    return set(re.findall(r'"([^"]*)"', block))


class Table:
    def __init__(self, pairs, protected):
        self.pairs, self.protected = pairs, protected

    def convert(self, name, method, fired=None):
        """The name a sidedef ends with: every entry in order, each on the result so far."""
        for k, (old, new) in enumerate(self.pairs):
            if not name.startswith(old):
                continue
            if method != 3 and old in self.protected:
                continue
            if fired is not None:
                fired.add(k)
            if new:
                name = new
        return name


def load_wads(wads_dir):
    try:
        import omg
        import omg.txdef
    except ImportError:
        print("SKIPPED: python3-omg is not installed")
        sys.exit(SKIP)
    dirs = [wads_dir] if wads_dir else FREEDOOM_DIRS
    for d in dirs:
        paths = [os.path.join(d, n) for n in ("freedoom2.wad", "freedoom1.wad")]
        if all(os.path.exists(p) for p in paths):
            break
    else:
        print("SKIPPED: freedoom1.wad and freedoom2.wad are not installed (Debian package freedoom)")
        sys.exit(SKIP)
    wad = omg.WAD(paths[0])
    textures = {name.upper(): t for name, t in omg.txdef.Textures(wad.txdefs).items()}
    return wad, textures


def families(doom, doom2):
    """Switch pairs and animation sequences, of either game."""
    names = set(doom) | set(doom2)
    switches = [("SW1" + s, "SW2" + s) for s in SWITCH_STEMS if "SW1" + s in names and "SW2" + s in names]
    animations = []
    for first, last in ANIMATIONS:
        order = doom2 if first in doom2 else doom
        if first in order and last in order:
            animations.append(order[order.index(first):order.index(last) + 1])
    return switches, animations


def family_faults(table, doom, doom2, method):
    switches, animations = families(doom, doom2)
    switch_pairs = {(a, b) for a, b in switches}
    animated = {m: tuple(seq) for seq in animations for m in seq}
    faults = []
    for a, b in switches:
        ra, rb = table.convert(a, method), table.convert(b, method)
        if (ra, rb) != (a, b) and (ra, rb) not in switch_pairs:
            faults.append("switch %s/%s becomes %s/%s, no switch pair" % (a, b, ra, rb))
    for seq in animations:
        result = [table.convert(m, method) for m in seq]
        if result == list(seq):
            continue
        whole_sequence = tuple(result) in {tuple(s) for s in animations}
        one_still = len(set(result)) == 1 and result[0] not in animated
        if not (whole_sequence or one_still):
            faults.append("animation %s-%s becomes %s" % (seq[0], seq[-1], " ".join(result)))
    return faults


def documented_height_changes():
    """DOOM-only names whose line in data/README.md says the height changes."""
    changes = {}
    with open(os.path.join(ROOT, "data", "README.md"), encoding="utf-8") as f:
        for line in f:
            m = re.match(r"\|\s*([A-Z0-9_]+)\s*\|\s*([A-Z0-9_]+)\s*\|\s*(\d+) to (\d+)\s*\|", line)
            if m:
                changes[m.group(1)] = m.group(2)
    return changes


def documented_all_height_changes():
    """(DOOM name, method, result, old height, new height) rows of data/README.md's table of every height change."""
    rows = set()
    with open(os.path.join(ROOT, "data", "README.md"), encoding="utf-8") as f:
        for line in f:
            m = re.match(r"\|\s*([A-Z0-9_]+)\s*\|\s*([1-3](?:, [1-3])*)\s*\|\s*([A-Z0-9_]+)\s*\|\s*(\d+) to (\d+)\s*\|\s*$", line)
            if m:
                for method in m.group(2).split(", "):
                    rows.add((m.group(1), int(method), m.group(3), int(m.group(4)), int(m.group(5))))
    return rows


def documented_replacements():
    found = {}
    with open(os.path.join(ROOT, "data", "README.md"), encoding="utf-8") as f:
        for line in f:
            m = re.match(r"\|\s*([A-Z0-9_]+)\s*\|\s*([A-Z][A-Z0-9_]*)\s*\|", line)
            if m:
                found[m.group(1)] = m.group(2)
    return found


def size(textures, name):
    t = textures.get(name)
    return (t.width, t.height) if t else None


def check(args):
    doom = read_names(os.path.join(ROOT, "tests/importer/fixtures/doom-textures.txt"))
    doom2 = read_names(os.path.join(ROOT, "data/doom2-textures.txt"))
    only = [n for n in doom if n not in set(doom2)]
    table = Table(read_table(args.table or os.path.join(ROOT, "data/vornpwi.dat")), read_protected())
    _, textures = load_wads(args.wads)
    failures = []

    fired = set()
    for method in (1, 2, 3):
        for name in sorted(set(doom) | set(doom2)):
            table.convert(name, method, fired)
    for k, (old, new) in enumerate(table.pairs):
        if k not in fired:
            failures.append("dead entry %d: %s,%s matches no texture under any method" % (k + 1, old, new))

    fmt = lambda s: "%dx%d" % s if s else "-"
    print("Every pair: entry, old name and size, new name and size, the methods that apply it")
    for k, (old, new) in enumerate(table.pairs):
        methods = "3" if old in table.protected else "1-3"
        before, after = size(textures, old), size(textures, new)
        flags = []
        if before and after and before[1] != after[1]:
            flags.append("HEIGHT")
        if k not in fired:
            flags.append("DEAD")
        print("  %3d %-9s %-8s -> %-9s %-8s %-4s %s" % (k + 1, old, fmt(before), new or "(kept)", fmt(after) if new else "",
                                                   methods, " ".join(flags)))

    print("\nThe DOOM-only textures:")
    print("%-9s %-9s %-9s %-9s %-9s %s" % ("DOOM", "size", "method 1", "size", "method 3", "size"))
    # Texture 0 of each game is never drawn, so its height never shows.
    never_drawn = (doom[0], doom2[0])
    height_changes = {1: {}, 3: {}}
    for name in only:
        old = size(textures, name)
        r1, r3 = table.convert(name, 1), table.convert(name, 3)
        s1, s3 = size(textures, r1), size(textures, r3)
        flags = []
        for method, result, new in ((1, r1, s1), (3, r3, s3)):
            if new and old and new[1] != old[1]:
                flags.append("HEIGHT m%d" % method)
                if (name, result) != never_drawn:
                    height_changes[method][name] = result
        if r1 not in doom2 or r3 not in doom2:
            failures.append("%s becomes %s / %s, not all DOOM II textures" % (name, r1, r3))
        print("%-9s %-9s %-9s %-9s %-9s %-9s %s" % (name, fmt(old), r1, fmt(s1), r3, fmt(s3), " ".join(flags)))

    print("\nmethod 3 likenesses of textures both games have:")
    for name in doom:
        if name in only:
            continue
        r3 = table.convert(name, 3)
        if r3 != name:
            old, s3 = size(textures, name), size(textures, r3)
            flag = "HEIGHT" if old and s3 and old[1] != s3[1] else ""
            print("  %-9s %-9s -> %-9s %-9s %s" % (name, "%dx%d" % old, r3, "%dx%d" % s3, flag))

    for method in (1, 2, 3):
        failures += ["method %d: %s" % (method, f) for f in family_faults(table, doom, doom2, method)]

    documented = documented_height_changes()
    for method in (1, 3):
        changed = height_changes[method]
        if set(changed) != set(documented):
            failures.append("height changes under method %d %s, data/README.md documents %s"
                            % (method, sorted(changed), sorted(documented)))
        if len(changed) > MAX_HEIGHT_CHANGES:
            failures.append("%d DOOM-only textures change height under method %d, at most %d may"
                            % (len(changed), method, MAX_HEIGHT_CHANGES))
    # Every DOOM name, shared or not, under every method.
    measured = set()
    for name in doom:
        for method in (1, 2, 3):
            result = table.convert(name, method)
            old, new = size(textures, name), size(textures, result)
            if result != name and old and new and old[1] != new[1]:
                measured.add((name, method, result, old[1], new[1]))
    listed = documented_all_height_changes()
    for name, method, result, old, new in sorted(measured - listed):
        failures.append("height change not listed in data/README.md: %s -> %s under method %d, %d to %d"
                        % (name, result, method, old, new))
    for name, method, result, old, new in sorted(listed - measured):
        failures.append("data/README.md lists a height change the table does not make: %s -> %s under method %d"
                        % (name, result, method))
    replacements = documented_replacements()
    for name in only:
        if replacements.get(name) != table.convert(name, 1):
            failures.append("data/README.md gives %s -> %s, the table %s"
                            % (name, replacements.get(name), table.convert(name, 1)))

    print("\n%d height changes under method 1 (texture 0 aside): %s" % (len(height_changes[1]), ", ".join(
        "%s to %s" % kv for kv in sorted(height_changes[1].items()))))
    if failures:
        print("\nFAILED:\n" + "\n".join(failures))
        return 1
    print("no dead entries; every switch pair and animation whole under every method")
    return 0


def texture_image(wad, textures, name):
    from PIL import Image
    t = textures[name]
    image = Image.new("RGBA", (t.width, t.height), (0, 0, 0, 255))
    patches = {k.upper(): v for k, v in wad.patches.items()}
    for p in t.patches:
        graphic = patches.get(p.name.upper())
        if graphic is None:
            continue
        art = graphic.to_Image("RGBA")
        image.paste(art, (p.x, p.y), art)
    return image


def sheet(args):
    from PIL import Image, ImageDraw
    doom = read_names(os.path.join(ROOT, "tests/importer/fixtures/doom-textures.txt"))
    doom2 = set(read_names(os.path.join(ROOT, "data/doom2-textures.txt")))
    only = [n for n in doom if n not in doom2]
    table = Table(read_table(os.path.join(ROOT, "data/vornpwi.dat")), read_protected())
    wad, textures = load_wads(args.wads)
    cell_w, cell_h, label = 132, 132, 12
    rows = [(n, table.convert(n, 1), table.convert(n, 3)) for n in only]
    out = Image.new("RGB", (3 * cell_w, len(rows) * (cell_h + label)), (40, 40, 40))
    draw = ImageDraw.Draw(out)
    for r, names in enumerate(rows):
        top = r * (cell_h + label)
        for c, name in enumerate(names):
            art = texture_image(wad, textures, name)
            art.thumbnail((cell_w - 4, cell_h - 4))
            out.paste(art.convert("RGB"), (c * cell_w + 2, top + label))
            t = textures[name]
            draw.text((c * cell_w + 2, top), "%s %dx%d" % (name, t.width, t.height), fill=(255, 255, 0))
    out.save(args.out)
    print("%s: %d rows, old | method 1 | method 3" % (args.out, len(rows)))
    return 0


def mean_colour(image):
    from PIL import ImageStat
    return ImageStat.Stat(image.convert("RGB")).mean


def candidates(args):
    from PIL import Image, ImageDraw
    doom2 = read_names(os.path.join(ROOT, "data/doom2-textures.txt"))
    wad, textures = load_wads(args.wads)
    name = args.name.upper()
    target = textures[name]
    ref = mean_colour(texture_image(wad, textures, name))
    ranked = []
    _, animations = families([], doom2)
    moving = {m for seq in animations for m in seq}
    for other in doom2:
        t = textures[other]
        # Switches and animated textures change as the game runs: no stand-ins for a plain wall.
        if t.height != target.height or other.startswith(("SW1", "SW2")) or other in moving:
            continue
        m = mean_colour(texture_image(wad, textures, other))
        ranked.append((sum((a - b) ** 2 for a, b in zip(ref, m)) ** 0.5, other, t.width))
    ranked.sort()
    print("%s %dx%d, mean colour %s" % (name, target.width, target.height, [round(v) for v in ref]))
    for distance, other, width in ranked[:args.count]:
        print("  %-9s %3dx%d  colour distance %5.1f" % (other, width, target.height, distance))
    if args.png:
        names = [name] + [o for _, o, _ in ranked[:args.count]]
        cell = 132
        out = Image.new("RGB", (cell * len(names), cell + 12), (40, 40, 40))
        draw = ImageDraw.Draw(out)
        for i, n in enumerate(names):
            art = texture_image(wad, textures, n)
            art.thumbnail((cell - 4, cell - 4))
            out.paste(art.convert("RGB"), (i * cell + 2, 12))
            draw.text((i * cell + 2, 0), n, fill=(255, 255, 0))
        out.save(args.png)
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    sub = parser.add_subparsers(dest="command", required=True)
    c = sub.add_parser("check")
    c.add_argument("--wads")
    c.add_argument("--table", help="a vornpwi.dat other than the shipped one")
    s = sub.add_parser("sheet")
    s.add_argument("out")
    s.add_argument("--wads")
    k = sub.add_parser("candidates")
    k.add_argument("name")
    k.add_argument("--png")
    k.add_argument("--count", type=int, default=8)
    k.add_argument("--wads")
    args = parser.parse_args()
    return {"check": check, "sheet": sheet, "candidates": candidates}[args.command](args)


if __name__ == "__main__":
    sys.exit(main())

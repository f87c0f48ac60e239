#!/usr/bin/env python3
"""Builds the archives the archive tests take apart, hostile ones among them,
with Python's own zip and tar writers: make_archives.py FOLDER."""
import bz2
import gzip
import io
import os
import sys
import tarfile
import zipfile

WAD = b"PWAD" + (0).to_bytes(4, "little") + (12).to_bytes(4, "little")
TEXT = b"A level for DOOM.\r\n"


def zip_of(path, members, compression=zipfile.ZIP_DEFLATED):
    with zipfile.ZipFile(path, "w", compression) as z:
        for name, data in members:
            info = zipfile.ZipInfo(name)
            info.compress_type = compression
            z.writestr(info, data)


def tar_of(path, members, mode="w"):
    with tarfile.open(path, mode) as t:
        for info, data in members:
            t.addfile(info, io.BytesIO(data) if data is not None else None)


def tar_file(name, data):
    info = tarfile.TarInfo(name)
    info.size = len(data)
    return info, data


def tar_special(name, kind, target=""):
    info = tarfile.TarInfo(name)
    info.type = kind
    info.linkname = target
    if kind == tarfile.CHRTYPE:
        info.devmajor, info.devminor = 1, 3
    return info, None


def main(folder):
    os.makedirs(folder, exist_ok=True)
    at = lambda name: os.path.join(folder, name)
    zip_of(at("good.zip"), [("MAPS/E1.WAD", WAD), ("readme.txt", TEXT), ("setup.exe", b"MZ")])
    zip_of(at("stored.zip"), [("e1.wad", WAD)], zipfile.ZIP_STORED)
    tar_of(at("good.tar.gz"), [tar_file("levels/e1.wad", WAD), tar_file("levels/e1.txt", TEXT)], "w:gz")
    tar_of(at("good.tar.bz2"), [tar_file("e1.wad", WAD)], "w:bz2")
    tar_of(at("good.tar.xz"), [tar_file("e1.wad", WAD)], "w:xz")
    zip_of(at("climbs.zip"), [("ok.wad", WAD), ("../evil.wad", WAD)])
    zip_of(at("backslash.zip"), [("ok.wad", WAD), ("..\\evil.wad", WAD)])
    tar_of(at("absolute.tar"), [tar_file("ok.wad", WAD), tar_file("/var/evil.wad", WAD)])
    tar_of(at("symlink.tar"), [tar_special("evil.wad", tarfile.SYMTYPE, "/etc/passwd")])
    tar_of(at("hardlink.tar"), [tar_file("ok.wad", WAD), tar_special("evil.wad", tarfile.LNKTYPE, "ok.wad")])
    tar_of(at("device.tar"), [tar_special("evil.wad", tarfile.CHRTYPE)])
    tar_of(at("control.tar"), [tar_file("e\x1b[2Jvil.wad", WAD)])
    zip_of(at("texts-only.zip"), [("readme.txt", TEXT)])
    zip_of(at("many.zip"), [(f"m{k}.txt", TEXT) for k in range(20)] + [("e1.wad", WAD)])
    # 24 MB of zeros deflate to some 24 kB: far past any ratio a WAD has.
    zip_of(at("bomb.zip"), [("big.wad", WAD + bytes(24 << 20))])
    with gzip.open(at("single.wad.gz"), "wb") as f:
        f.write(WAD)
    with bz2.open(at("single.WAD.bz2"), "wb") as f:
        f.write(WAD)
    with gzip.open(at("notes.txt.gz"), "wb") as f:
        f.write(TEXT)
    with open(at("plain.wad"), "wb") as f:
        f.write(WAD)
    with open(at("text.txt"), "wb") as f:
        f.write(TEXT * 40)


if __name__ == "__main__":
    main(sys.argv[1])

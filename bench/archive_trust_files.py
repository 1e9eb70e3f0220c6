#!/usr/bin/env python3
"""Makes the files of bench/archive_trust.sh in the folder given:

BOMB.ZIP    16 ZIPs of 16 ZIPs, four levels deep, each innermost holding 64 MiB of zeros
BIG.TGZ     FIRST.TXT, a 17 GiB disk image (60 MB of random bytes, then zeros), AFTER.TXT
CDROM.ISO   a shareware CD: 15 folders of text, ZIPs (some holding ZIPs, 3 deep), a tar.gz
            and plain files, made by xorriso with Rock Ridge and Joliet
"""
import io
import os
import random
import subprocess
import sys
import tarfile
import zipfile

WHEN = (1994, 6, 1, 12, 0, 0)


def zip_of(members, method=zipfile.ZIP_DEFLATED):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", method) as archive:
        for name, data in members:
            info = zipfile.ZipInfo(name, WHEN)
            info.compress_type = method
            archive.writestr(info, data)
    return out.getvalue()


def bomb():
    level = zip_of([("ZEROS.BIN", bytes(64 << 20))])
    for _ in range(4):
        level = zip_of([("%X.ZIP" % i, level) for i in range(16)])
    return level


class Zeros(io.RawIOBase):
    """The disk image: random bytes first, zeros after, read in order."""

    def __init__(self, size, random_bytes):
        self.left = size
        self.head = random.Random(1).randbytes(random_bytes)

    def readable(self):
        return True

    def readinto(self, buffer):
        n = min(len(buffer), self.left)
        if self.head:
            n = min(n, len(self.head))
            buffer[:n] = self.head[:n]
            self.head = self.head[n:]
        else:
            buffer[:n] = bytes(n)
        self.left -= n
        return n


def big_tar_gz(path):
    with tarfile.open(path, "w:gz", compresslevel=6) as archive:
        for name, size, source in [("FIRST.TXT", 1000, None),
                                   ("DISK.IMG", 17 << 30,
                                    io.BufferedReader(Zeros(17 << 30, 60_000_000), 1 << 20)),
                                   ("AFTER.TXT", 2000, None)]:
            info = tarfile.TarInfo(name)
            info.size = size
            info.mtime = 770_000_000
            archive.addfile(info, source or io.BytesIO(b"x" * size))


def text(seed, size):
    words = ["game", "level", "sound", "setup", "readme", "shareware", "register", "disk"]
    rng = random.Random(seed)
    return (" ".join(rng.choice(words) for _ in range(size // 6)) + "\r\n").encode()[:size]


def cd_tree(root):
    rng = random.Random(7)
    for folder in range(15):
        where = os.path.join(root, "FOLDER%02d" % folder)
        os.makedirs(where)
        for n in range(6):
            with open(os.path.join(where, "FILE%d.TXT" % n), "wb") as f:
                f.write(text(folder * 10 + n, rng.randrange(100, 20000)))
    for n in range(40):
        members = [("DOC%d.TXT" % i, text(n * 100 + i, rng.randrange(100, 30000)))
                   for i in range(rng.randrange(3, 30))]
        if n % 5 == 0:
            inner = zip_of([("IN%d.TXT" % i, text(i, 5000)) for i in range(5)])
            if n % 10 == 0:
                inner = zip_of([("DEEP.ZIP", inner), ("NOTE.TXT", text(n, 400))])
            members.append(("INNER.ZIP", inner))
        with open(os.path.join(root, "FOLDER%02d" % (n % 15), "ARC%02d.ZIP" % n), "wb") as f:
            f.write(zip_of(members))
    out = io.BytesIO()
    with tarfile.open(fileobj=out, mode="w:gz") as archive:
        for i in range(20):
            data = text(1000 + i, 3000)
            info = tarfile.TarInfo("src/part%d.c" % i)
            info.size = len(data)
            info.mtime = 760_000_000
            archive.addfile(info, io.BytesIO(data))
    with open(os.path.join(root, "FOLDER00", "SOURCE.TGZ"), "wb") as f:
        f.write(out.getvalue())


def main():
    folder = sys.argv[1]
    if sys.argv[2:] == ["big"]:
        big_tar_gz(os.path.join(folder, "BIG.TGZ"))
        return
    with open(os.path.join(folder, "BOMB.ZIP"), "wb") as f:
        f.write(bomb())
    tree = os.path.join(folder, "tree")
    cd_tree(tree)
    subprocess.run(["xorriso", "-as", "mkisofs", "-quiet", "-R", "-J", "-o",
                    os.path.join(folder, "CDROM.ISO"), tree], check=True,
                   stderr=subprocess.DEVNULL)
    big_tar_gz(os.path.join(folder, "BIG.TGZ"))


if __name__ == "__main__":
    main()

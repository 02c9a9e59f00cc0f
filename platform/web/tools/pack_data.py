#!/usr/bin/python3
"""Packs the show's data files for the page: FOLDER's regular files into OUT, a tar archive
(POSIX ustar, the files' names without folders) compressed with gzip at its highest level, which
the page unpacks with the browser's DecompressionStream (platform/web/data_files.js). The
archive is the same for the same files (no times, owners or modes of this machine), and it is
read back before it is written: every file comes out with the very bytes it went in with.

usage: pack_data.py FOLDER OUT
"""
import gzip
import io
import os
import sys
import tarfile
import tempfile


def pack(folder):
    raw = io.BytesIO()
    with tarfile.open(fileobj=raw, mode="w", format=tarfile.USTAR_FORMAT) as tar:
        for name in sorted(os.listdir(folder)):
            path = os.path.join(folder, name)
            if not os.path.isfile(path) or os.path.islink(path):
                continue
            with open(path, "rb") as f:
                content = f.read()
            info = tarfile.TarInfo(name)
            info.size = len(content)
            info.mode = 0o644
            tar.addfile(info, io.BytesIO(content))
    return gzip.compress(raw.getvalue(), compresslevel=9, mtime=0)


def unpack(data):
    files = {}
    with tarfile.open(fileobj=io.BytesIO(gzip.decompress(data)), mode="r:") as tar:
        for member in tar.getmembers():
            if member.isfile():
                files[member.name] = tar.extractfile(member).read()
    return files


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    folder, out = argv[1], argv[2]
    data = pack(folder)
    expected = {}
    for name in os.listdir(folder):
        path = os.path.join(folder, name)
        if os.path.isfile(path) and not os.path.islink(path):
            with open(path, "rb") as f:
                expected[name] = f.read()
    if unpack(data) != expected:
        print(f"pack_data: {out} does not give back the files of {folder}", file=sys.stderr)
        return 1
    # A new file of its own beside the old, put in its place whole.
    fd, partial = tempfile.mkstemp(prefix=".iroiro-data-", dir=os.path.dirname(os.path.abspath(out)))
    try:
        with os.fdopen(fd, "wb") as f:
            f.write(data)
        os.chmod(partial, 0o644)
        os.replace(partial, out)
    except BaseException:
        os.unlink(partial)
        raise
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

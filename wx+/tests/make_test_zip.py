#!/usr/bin/python3
"""Writes a ZIP archive for the archive tests, sound or damaged on purpose.

    make_test_zip.py OUT.zip [--bad-crc NAME] [--truncate BYTES] ENTRY...

ENTRY is NAME=FILE (content from FILE), NAME:TEXT (the text itself) or NAME/ (a folder entry). Entries
are stored uncompressed, so --bad-crc flips one content byte of NAME in place and the recorded CRC no
longer matches; --truncate cuts the archive to that many bytes.
"""
import sys
import zipfile


def main():
    args = sys.argv[1:]
    out = args.pop(0)
    bad_crc, truncate = None, None
    entries = []
    while args:
        a = args.pop(0)
        if a == "--bad-crc":
            bad_crc = args.pop(0)
        elif a == "--truncate":
            truncate = int(args.pop(0))
        else:
            entries.append(a)

    contents = {}
    with zipfile.ZipFile(out, "w", zipfile.ZIP_STORED) as z:
        for e in entries:
            if e.endswith("/"):
                z.writestr(zipfile.ZipInfo(e), b"")
            elif "=" in e:
                name, path = e.split("=", 1)
                with open(path, "rb") as f:
                    contents[name] = f.read()
                z.writestr(name, contents[name])
            else:
                name, text = e.split(":", 1)
                contents[name] = text.encode()
                z.writestr(name, contents[name])

    data = bytearray(open(out, "rb").read())
    if bad_crc:
        with zipfile.ZipFile(out) as z:
            info = z.getinfo(bad_crc)
        start = info.header_offset + 30 + len(info.filename.encode()) + len(info.extra)
        data[start] ^= 0xFF
    if truncate is not None:
        data = data[:truncate]
    open(out, "wb").write(bytes(data))


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Packs the files of one folder with one extension into a flat ZIP archive, reproducibly.

    make_resource_zip.py OUTPUT.zip FOLDER EXTENSION

Entries are the file names alone, sorted, with a fixed time stamp and permissions and no folder
entries, so the same files always give the same bytes. A missing or empty folder gives a valid empty
archive.
"""
import os
import sys
import zipfile


def main():
    output, folder, extension = sys.argv[1:4]
    names = sorted(n for n in os.listdir(folder) if n.endswith(extension)) if os.path.isdir(folder) else []
    os.makedirs(os.path.dirname(output) or ".", exist_ok=True)
    temp = output + ".tmp"
    with zipfile.ZipFile(temp, "w", zipfile.ZIP_DEFLATED) as archive:
        for name in names:
            info = zipfile.ZipInfo(name, date_time=(1980, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            with open(os.path.join(folder, name), "rb") as f:
                archive.writestr(info, f.read())
    os.replace(temp, output)


if __name__ == "__main__":
    main()

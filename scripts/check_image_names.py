#!/usr/bin/python3
"""Fails when a source file asks loadImage for a name that the image archive does not hold.

    check_image_names.py SOURCE_DIR Icons.zip

Test folders (which load archives of their own making) and comment lines are not looked at.
"""
import os
import re
import sys
import zipfile

CALL = re.compile(r'\bloadImage\(\s*"([^"]+)"')
SOURCE_EXTENSIONS = (".cpp", ".h")


def main():
    source_dir, archive = sys.argv[1:3]
    with zipfile.ZipFile(archive) as z:
        held = {os.path.splitext(n)[0] for n in z.namelist()}
    missing = []
    for root, dirs, files in os.walk(source_dir):
        dirs[:] = [d for d in dirs if not d.startswith((".", "build")) and d != "tests"]
        for name in files:
            if not name.endswith(SOURCE_EXTENSIONS):
                continue
            path = os.path.join(root, name)
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    if line.lstrip().startswith("//"):
                        continue
                    for image in CALL.findall(line):
                        if image not in held:
                            missing.append(f"{os.path.relpath(path, source_dir)}:{number}: \"{image}\" is not in {archive}")
    for m in missing:
        print(m)
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())

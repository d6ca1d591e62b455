#!/usr/bin/python3
"""Compares what two builds' tests wrote, byte for byte.

Run the tests of each build with ZELK_KEEP_TEST_DIRS=<folder> (every
temporary test directory is copied there before it is removed), then:

    /usr/bin/python3 tools/compare_test_outputs.py OLD NEW [--only GLOB ...]

The temporary directory's own name, which differs from run to run, is masked,
and so are the date chunks that ImageMagick puts into PNG files. Files that
other programs write with their own process numbers, dates or addresses (a
browser's profile, the fakes' stdout) are left out unless --all is given. Texts given with --mask, such as the
two builds' source trees, are made alike.
Exits 0 when every file is identical, 1 otherwise, listing the differences.
"""
import argparse
import fnmatch
import os
import re
import sys

import struct

TEMP_NAME = re.compile(rb"zelk_test_[A-Za-z0-9]{6}")
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
NOISY = [
    "*/profile/*", "*/.config/*", "InBrowser.*/stderr", "*/stdout", "*/browser_pids.txt", "*/browser_calls.txt",
    "Images.TheProgramLinksNoLibGl/*"
]


def masked(content, masks):
    """`content` with every text of `masks` (a build's source tree, say) made alike."""
    for text in masks:
        content = content.replace(text.encode(), b"<masked>")
    return content


def without_png_dates(content):
    """The PNG without its time and text chunks (ImageMagick writes dates there)."""
    if not content.startswith(PNG_SIGNATURE):
        return content
    kept, at = [PNG_SIGNATURE], len(PNG_SIGNATURE)
    while at + 8 <= len(content):
        length, kind = struct.unpack(">I4s", content[at:at + 8])
        end = at + 12 + length
        if kind not in (b"tIME", b"tEXt", b"zTXt", b"iTXt"):
            kept.append(content[at:end])
        at = end
    kept.append(content[at:])
    return b"".join(kept)


def files_below(root, masks=()):
    found = {}
    for folder, _, names in os.walk(root):
        for name in names:
            path = os.path.join(folder, name)
            if os.path.islink(path):
                found[os.path.relpath(path, root)] = b"link:" + TEMP_NAME.sub(b"zelk_test_XXXXXX", os.readlink(path).encode())
                continue
            try:
                with open(path, "rb") as f:
                    found[os.path.relpath(path, root)] = masked(TEMP_NAME.sub(b"zelk_test_XXXXXX", without_png_dates(f.read())), masks)
            except OSError as error:
                found[os.path.relpath(path, root)] = ("unreadable: %s" % error.strerror).encode()
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("--only", action="append", default=[], help="compare only paths matching this glob")
    parser.add_argument("--all", action="store_true", help="compare the noisy files too")
    parser.add_argument("--mask", action="append", default=[],
                        help="a text that differs between the builds, such as their source trees (/work/a, /work/b)")
    args = parser.parse_args()
    masks = sorted(args.mask, key=len, reverse=True)
    old, new = files_below(args.old, masks), files_below(args.new, masks)
    if not args.all:
        noisy = lambda p: any(fnmatch.fnmatch(p, g) for g in NOISY)
        old = {p: c for p, c in old.items() if not noisy(p)}
        new = {p: c for p, c in new.items() if not noisy(p)}
    if args.only:
        keep = lambda p: any(fnmatch.fnmatch(p, g) for g in args.only)
        old = {p: c for p, c in old.items() if keep(p)}
        new = {p: c for p, c in new.items() if keep(p)}
    differences = 0
    for path in sorted(set(old) | set(new)):
        if path not in new:
            print("only in old:", path)
        elif path not in old:
            print("only in new:", path)
        elif old[path] != new[path]:
            print("differs:", path)
        else:
            continue
        differences += 1
    print("%d files compared, %d differ" % (len(set(old) | set(new)), differences))
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())

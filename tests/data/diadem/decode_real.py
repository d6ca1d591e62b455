#!/usr/bin/python3
"""Decodes the real DIAdem files in real/ on its own and writes the curves
that reading testdata.DAT must yield to real_expected.txt.

Run with Debian's /usr/bin/python3 from this directory; the output is
committed so that the tests need no Python.

What the header says is read here from the key lines directly; the values
come from the bytes with numpy. Channels stored as BLOCK are not delivered.
The header names no time channel, so every curve has the sample index as x,
for as many points as its channel has values.
"""
import pathlib

import numpy as np

HERE = pathlib.Path(__file__).resolve().parent
REAL = HERE / "real"

# Stands for a text that the header does not give.
NONE = "<none>"

TYPES = {"INT16": "<i2", "INT32": "<i4", "REAL32": "<f4", "REAL64": "<f8"}


def channels(header_path):
    lines = header_path.read_bytes().decode("latin-1").split("\n")
    assert "DIAEXTENDED" in lines[0] and "{@:ENGLISH" in lines[0]
    blocks, current = [], None
    for raw in lines[1:]:
        line = raw.rstrip("\r")
        if line.startswith("#BEGINCHANNELHEADER"):
            current = {}
        elif line.startswith("#ENDCHANNELHEADER"):
            blocks.append(current)
            current = None
        elif current is not None and len(line) >= 4:
            current.setdefault(line[:4], line[4:])
    return blocks


def values_of(channel):
    count = int(channel["220,"])
    offset = float(channel.get("240,", "0"))
    factor = float(channel.get("241,", "1"))
    if "EXPLICIT" not in channel["210,"]:
        values, running = [], offset
        for _ in range(count):
            values.append(running)
            running = running + factor
        return values
    dtype = np.dtype(TYPES[channel["214,"]])
    data = (REAL / channel["211,"]).read_bytes()
    start = (int(channel["221,"]) - 1) * dtype.itemsize
    raw = np.frombuffer(data[start:start + count * dtype.itemsize], dtype=dtype)
    assert len(raw) == count, channel["200,"]
    return [float(r) * factor + offset for r in raw]


def main():
    out = []
    for channel in channels(REAL / "testdata.DAT"):
        if channel.get("213,", "").startswith("BLOCK"):
            continue
        values = values_of(channel)
        name = channel["200,"]
        title = channel["211,"].split("/")[-1].split(".")[0] if "211," in channel else NONE
        out.append("curve|%s|%s|%s|%s|%d" % (name, channel.get("201,", NONE), channel.get("202,", NONE), title,
                                            len(values)))
        out.extend("%d %r" % (k, v) for k, v in enumerate(values))
    (HERE / "real_expected.txt").write_text("\n".join(out) + "\n")


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Writes simulation.tab: the channels of the real DIAdem header as the
independent decoding in ../../diadem/real_expected.txt gives them, as a
column table whose values read back to the same doubles.

Run with Debian's /usr/bin/python3 from this directory; the output is
committed so that the tests need no Python.

With a_0 = b_0 = 0 every corridor limit is the mean curve, which is the
test's curve itself, so a signal's corridor rating is 1 only when every
value read from the DIAdem files equals the decoded one to the last bit.
"""
import pathlib

HERE = pathlib.Path(__file__).resolve().parent
EXPECTED = HERE.parent.parent / "diadem" / "real_expected.txt"
CHANNELS = ["INT16_CHANNEL_1", "INT16_CHANNEL_2", "IMPLICIT", "REAL32_CHANNEL", "REAL32_CHANNEL_FACTOR",
            "REAL64_CHANNEL"]


def decoded():
    curves, name = {}, None
    for line in EXPECTED.read_text().splitlines():
        if line.startswith("curve|"):
            name = line.split("|")[1]
            curves[name] = []
        else:
            index, value = line.split()
            curves[name].append((int(index), float(value)))
    return curves


def main():
    curves = decoded()
    lines = []
    # One block per channel: the channels have different lengths.
    for name in CHANNELS:
        lines.append('#$Legtxt "%s" ""' % name)
        lines.extend("%d %r" % point for point in curves[name])
    (HERE / "inputs" / "simulation.tab").write_text("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Writes the XYDATA curve files of the control-file tests: two tests and a
simulation of a head acceleration and a femur force: a pulse from 0 to 100 ms
with quiet time before and after it, so that the ratings have room to shift."""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
SIGNALS = {
    "11HEAD0000H3ACXA": lambda t: 50.0 * math.sin(math.pi * t / 100.0),
    "11FEMRRI00H3FOZA": lambda t: 4.0 * math.sin(math.pi * t / 100.0) ** 2,
}
FILES = {"test1.dat": (1.00, 0.0), "test2.dat": (1.06, 1.0), "sim.dat": (0.95, -1.5)}

for name, (scale, shift) in FILES.items():
    with open(os.path.join(HERE, "data", name), "w") as out:
        for signal, shape in SIGNALS.items():
            out.write("XYDATA, %s\n" % signal)
            for i in range(-30, 131):
                t = float(i)
                out.write("%.6e %.6e\n" % (t, scale * shape(min(max(t - shift, 0.0), 100.0))))
            out.write("ENDATA\n")

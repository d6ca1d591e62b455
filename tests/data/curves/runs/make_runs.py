#!/usr/bin/python3
"""Writes the inputs of the curve-value runs (tests/e2e/curve_values_run_test.cpp).

Two tests and a simulation of two signals as column tables (accelerations in
g, times in ms), and the first test again as an ISO-MME test and as a DIAdem
header with ASCII data files, with the same values, so that each layout can
stand in for test1.tab in run.ctl. The tests change single lines of these
files in their own copies.
Run from this directory: /usr/bin/python3 make_runs.py
"""

import math
import os

SIGNALS = ["11HEAD0000H3ACXA", "11CHST0000H3ACXA"]
STEP = 0.5
COUNT = 201


def bump(t, start, end):
    if t < start or t > end:
        return 0.0
    return math.sin(math.pi * (t - start) / (end - start)) ** 2


def curves(scale, delay):
    """The two signals' values, sampled every STEP ms from 0, as printed."""
    ts = [i * STEP for i in range(COUNT)]
    head = [f"{50 * scale * bump(t, 10 + delay, 70 + delay):.6f}" for t in ts]
    chest = [f"{-30 * scale * bump(t, 20 + delay, 55 + delay) + 2 * math.sin(t / 7):.6f}" for t in ts]
    return ts, head, chest


def write(name, text):
    os.makedirs(os.path.dirname(name) or ".", exist_ok=True)
    with open(name, "w") as out:
        out.write(text)


def table(scale, delay):
    ts, head, chest = curves(scale, delay)
    lines = ["#$Legtxt " + " ".join(f'"{s}"' for s in SIGNALS)]
    lines += [f"{t:g} {h} {c}" for t, h, c in zip(ts, head, chest)]
    return "\n".join(lines) + "\n"


def iso_test(scale, delay):
    ts, head, chest = curves(scale, delay)
    write("iso/T0815.mme", "Data Format edition number  :1.0\n"
                           "Laboratory test ref. number :T0815\n"
                           f"Name of channel 001         :{SIGNALS[0]}\n"
                           f"Name of channel 002         :{SIGNALS[1]}\n")
    for number, values in ((1, head), (2, chest)):
        write(f"iso/T0815.{number:03d}",
              f"Sampling interval           :{STEP:f}\n"
              "Time of first sample        :0.000000\n"
              f"Number of samples           :{COUNT}\n"
              "Unit                        :g\n" + "".join(v + "\n" for v in values))


def diadem_test(scale, delay):
    ts, head, chest = curves(scale, delay)
    lines = ["DIAEXTENDED  {@:ENGLISH", "#BEGINGLOBALHEADER", "  1,WINDOWS", "#ENDGLOBALHEADER",
             "#BEGINCHANNELHEADER", "200,Time", "201,Time Channel", "202,ms", "210,IMPLICIT",
             f"220,{COUNT}", "240,0", f"241,{STEP}", "#ENDCHANNELHEADER"]
    for name, data_file in ((SIGNALS[0], "head.asc"), (SIGNALS[1], "chest.asc")):
        lines += ["#BEGINCHANNELHEADER", f"200,{name}", "202,g", "210,EXPLICIT", f"211,{data_file}",
                  "214,ASCII", f"220,{COUNT}", "221,0", "#ENDCHANNELHEADER"]
    write("diadem/head.dat", "\r\n".join(lines) + "\r\n")
    write("diadem/head.asc", "".join(v + "\r\n" for v in head))
    write("diadem/chest.asc", "".join(v + "\r\n" for v in chest))


if __name__ == "__main__":
    write("test1.tab", table(1.0, 0))
    write("test2.tab", table(1.1, 1))
    write("sim.tab", table(0.95, 0.5))
    iso_test(1.0, 0)
    diadem_test(1.0, 0)

#!/usr/bin/python3
"""Writes the curve files of the signal-preparation end-to-end tests.

Two tests as column tables (accelerations in g, forces in kN, times in ms)
and a simulation as XYDATA (accelerations in mm/ms^2, named through
name_mapping.txt), plus variants that each show one problem.
Run from this directory: /usr/bin/python3 make_curves.py
"""

import math

SIGNALS = ["11HEAD0000H3ACXA", "11HEAD0000H3ACYA", "11FEMRLE00H3FOZA", "11NECKUP00H3QQXA"]


def bump(t, start, end):
    if t < start or t > end:
        return 0.0
    return math.sin(math.pi * (t - start) / (end - start)) ** 2


def test_columns(t, scale, delay):
    return {
        "11HEAD0000H3ACXA": 50 * scale * bump(t, 10 + delay, 70 + delay),
        "11HEAD0000H3ACYA": 2 * scale * bump(t, 10 + delay, 70 + delay) + 0.2 * math.sin(t / 3),
        "11FEMRLE00H3FOZA": -3 * scale * bump(t, 15 + delay, 75 + delay),
        "11NECKUP00H3QQXA": 1.0,
    }


def times(start, step, count):
    return [round(start + i * step, 6) for i in range(count)]


def write_table(name, order, rows):
    with open(name, "w") as out:
        out.write("#$Legtxt " + " ".join(f'"{n}"' for n in order) + ' ""\n')
        for t, values in rows:
            out.write(f"{t:g} " + " ".join(f"{values[n]:.6f}" for n in order) + "\n")


def test_rows(ts, scale, delay):
    return [(t, test_columns(t, scale, delay)) for t in ts]


def write_xydata(name, curves):
    with open(name, "w") as out:
        for curve_name, points in curves:
            out.write(f"XYDATA, {curve_name}\n")
            for t, y in points:
                out.write(f"{t:g} {y:.8f}\n")
            out.write("ENDATA\n")


def simulation(step):
    g = 0.00981  # 1 g in mm/ms^2
    ts = times(0, step, int(round(110 / step)) + 1)
    coarse = times(0, 1.0, 111)
    return [
        ("head_x", [(t, 48 * g * bump(t, 11, 71)) for t in ts]),
        # The small channel is sampled every millisecond only.
        ("head_y", [(t, (1.5 * bump(t, 11, 71) + 0.1 * math.sin(t / 3)) * g) for t in coarse]),
        ("femur_l_fz", [(t, -2.8 * bump(t, 16, 76)) for t in ts]),
    ]


if __name__ == "__main__":
    base = times(0, 0.5, 201)
    write_table("test1.tab", SIGNALS, test_rows(base, 1.0, 0))
    # Another order of the columns, its own time range.
    write_table("test2.tab", [SIGNALS[2], SIGNALS[0], SIGNALS[3], SIGNALS[1]],
                test_rows(times(2, 0.5, 205), 1.1, 1))
    write_xydata("sim.xy", simulation(0.5))

    # 4210.5 Hz: stable for CFC 1000 but below 4.3 times it.
    fast = times(0, 0.2375, 422)
    write_table("fast1.tab", SIGNALS, test_rows(fast, 1.0, 0))

    jitter = test_rows(base, 1.0, 0)
    jitter[100] = (50.1, jitter[100][1])
    write_table("jitter.tab", SIGNALS, jitter)

    write_table("two_curves.tab", SIGNALS[:2], test_rows(base, 1.0, 0))

    broken = test_rows(base, 1.0, 0)
    broken[4][1]["11HEAD0000H3ACXA"] = float("nan")
    write_table("nan.tab", SIGNALS, broken)

    write_table("three_rows.tab", SIGNALS, test_rows(times(0, 50, 3), 1.0, 0))

    backwards = test_rows(base, 1.0, 0)
    backwards[50], backwards[51] = (backwards[51][0], backwards[50][1]), (backwards[50][0], backwards[51][1])
    write_table("backwards.tab", SIGNALS, backwards)

#!/usr/bin/python3
"""Writes the curve and corridor files of the end-to-end runs.

Run with Debian's /usr/bin/python3 from this directory; the files are
committed so that the tests need no Python.

Every curve is sampled every millisecond from 0 to 60 ms, so the rating
grid of a signal whose interval starts and ends on whole milliseconds is
the sampling itself. The shapes are half sines and triangles:

  channel            test1            test2            simulation
  11CHST0000H3DSXA   40 sin 10-50     44 sin 10-50     45 sin 12-52
  11FEMRLE00H3FOZA   -5 tri 15-45     -5.5 tri 15-45   -4.5 tri 16-46
  11PELV0000H3ACXA   20 sin 10-40     22 sin 10-40     19 sin 11-41
  11HEAD0000H3ACRA   60 sin 5-45      64 sin 5-45      55 sin 6-46

(deflection in mm, force in kN, accelerations in g; "sin a-b" is a half
sine from a to b ms, "tri a-b" a triangle with its peak in the middle).
sim_s.tab is the simulation with its times in seconds and its forces in
kg*mm/s*s, for a data file of the unit system mm-kg-s.
"""
import math
import pathlib

HERE = pathlib.Path(__file__).resolve().parent / "inputs"
TIMES = range(0, 61)
NAMES = ["11CHST0000H3DSXA", "11FEMRLE00H3FOZA", "11PELV0000H3ACXA", "11HEAD0000H3ACRA"]


def half_sine(peak, start, end):
    return lambda t: peak * math.sin(math.pi * (t - start) / (end - start)) if start <= t <= end else 0.0


def triangle(peak, start, end):
    middle = 0.5 * (start + end)

    def value(t):
        if t <= start or t >= end:
            return 0.0
        return peak * (t - start) / (middle - start) if t <= middle else peak * (end - t) / (end - middle)

    return value


CURVES = {
    "test1": [half_sine(40, 10, 50), triangle(-5, 15, 45), half_sine(20, 10, 40), half_sine(60, 5, 45)],
    "test2": [half_sine(44, 10, 50), triangle(-5.5, 15, 45), half_sine(22, 10, 40), half_sine(64, 5, 45)],
    "sim": [half_sine(45, 12, 52), triangle(-4.5, 16, 46), half_sine(19, 11, 41), half_sine(55, 6, 46)],
}


def write_table(name, functions, time_scale=1.0, scales=(1.0, 1.0, 1.0, 1.0)):
    lines = ["#$Legtxt " + " ".join('"%s"' % n for n in NAMES) + ' ""']
    for t in TIMES:
        values = " ".join("%.10g" % (f(t) * s) for f, s in zip(functions, scales))
        lines.append("%.10g %s" % (t * time_scale, values))
    (HERE / name).write_text("\n".join(lines) + "\n")


def write_xydata(name, curves):
    lines = []
    for title, points in curves:
        lines.append("XYDATA, " + title)
        lines.extend("%.10g %.10g" % p for p in points)
        lines.append("ENDATA")
    (HERE / name).write_text("\n".join(lines) + "\n")


def main():
    for name, functions in CURVES.items():
        write_table(name + ".tab", functions)
    write_table("sim_s.tab", CURVES["sim"], time_scale=0.001, scales=(1.0, 1e6, 1.0, 1.0))

    # Default method: inner and outer limits around a -5 kN triangle.
    femur = triangle(-5, 15, 45)
    knots = [0, 15, 30, 45, 60]
    write_xydata("femur_corridor.xy", [(title, [(t, femur(t) + d) for t in knots])
                                       for title, d in [("inner low", -0.5), ("inner up", 0.5),
                                                        ("outer low", -1.5), ("outer up", 1.5)]])
    # The same in seconds, starting at 20 ms only.
    knots = [20, 30, 45, 60]
    write_xydata("femur_corridor_s.xy", [(title, [(t / 1000.0, femur(t) + d) for t in knots])
                                         for title, d in [("inner low", -0.5), ("inner up", 0.5),
                                                          ("outer low", -1.5), ("outer up", 1.5)]])
    # Default method, times in seconds: limits around 42 sin 10-50 ms from
    # 5 to 55 ms, knots every 5 ms.
    chest = half_sine(42, 10, 50)
    knots = range(5, 56, 5)
    write_xydata("chest_corridor_s.xy", [(title, [(t / 1000.0, chest(t) + d) for t in knots])
                                         for title, d in [("inner low", -3), ("inner up", 3),
                                                          ("outer low", -12), ("outer up", 12)]])
    # ISO9790 corridor mode: lower 36 sin, upper 41 sin, knots every 5 ms
    # from 5 to 55 ms (in ms, and in seconds).
    lower, upper = half_sine(36, 10, 50), half_sine(41, 10, 50)
    for name, scale in [("iso_chest_corridor.xy", 1.0), ("iso_chest_corridor_s.xy", 0.001)]:
        write_xydata(name, [("lower", [(t * scale, lower(t)) for t in knots]),
                            ("upper", [(t * scale, upper(t)) for t in knots])])
    # ISO9790 peak mode, a band from -6 to -5 kN.
    write_xydata("iso_femur_band.xy", [("lower", [(0, -6), (60, -6)]), ("upper", [(0, -5), (60, -5)])])
    # ISO9790 peak mode, a time window from 27 to 33 ms (in ms and in seconds).
    write_xydata("iso_pelvis_window.xy", [("start", [(27, 0), (27, 1)]), ("end", [(33, 0)])])
    write_xydata("iso_pelvis_window_s.xy", [("start", [(0.027, 0), (0.027, 1)]), ("end", [(0.033, 0)])])
    # ISO9790 peak_high_5: an upper limit of 25 g.
    write_xydata("iso_head_limit.xy", [("limit", [(0, 25), (60, 25)])])


if __name__ == "__main__":
    main()

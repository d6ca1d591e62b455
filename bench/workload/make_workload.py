#!/usr/bin/python3
"""Writes a generated workload for timing zelk: a control file and column-table
curve files of sled-like pulses, three tests and one simulation per loadcase.
Every other sensor has an automatic evaluation interval, the others a given
one; the Y channels are small beside their X channels.

  make_workload.py many DIR   10 loadcases x 40 signals, 20,000 points a curve,
                              INT_MIN 0.98 (a narrow shift search)
  make_workload.py rate DIR   1 loadcase x 10 signals, 320,000 points a curve,
                              INT_MIN 0.8 (shifts of up to a fifth of the interval)

The files are large (about 380 MB and 170 MB): write them to a scratch folder,
never into the source tree. Run with Debian's /usr/bin/python3 (numpy)."""
import os
import sys

import numpy as np

HEADER = """BEGIN GLOBAL_PARAMETERS
K 2
D_MIN 0.01
D_MAX 0.12
K_V 2
K_G 1
K_P 1
G_V 0.5
G_G 0.25
G_P 0.25
G_1 0.4
G_2 0.6
INT_MIN {int_min}
A_THRES 0.03
B_THRES 0.1
A_EVAL 0.05
MIN_NORM 0.05
OUTPUT_FORMAT E
T_MIN/T_MAX automatic automatic
a_0/b_0 0.05 0.5
a_sigma/b_sigma 1.0 2.0
Y_NORM extremum
PreT_LC/PostT_LC 0.1 0.1
ISONAME_1-2/11-12 y y
B_DELTA_END 0.05
FONT_SMALL small
FONT_LARGE medium
DES_MOD Generated workload
DES_GLO Generated workload
WF_NORM yes
T_UNIT ms
END GLOBAL_PARAMETERS
"""

LOCATIONS = ["HEAD", "NECK", "CHST", "PELV", "FEMR", "TIBI", "THSP", "LUSP", "SEBE", "ACTB"]
# direction, amplitude relative to X, CFC class
DIRECTIONS = [("X", 1.0, "A"), ("Y", 0.03, "B"), ("Z", 0.4, "A"), ("R", 1.1, "D")]


def pulse(t, peak, at, width):
    shape = np.exp(-0.5 * ((t - at) / width) ** 2) * (1.0 + 0.15 * np.tanh((t - at) / width))
    return peak * shape / shape.max()


def write_table(path, title, t, columns, names):
    data = np.column_stack([t] + columns)
    line = "%.8g" + " %.8g" * len(columns) + "\n"
    with open(path, "w") as f:
        f.write(f'#$Title "{title}"\n')
        f.write('#$Format "t [ms]" ' + " ".join(f'"{n}"' for n in names) + "\n")
        f.write("#$Legtxt " + " ".join(f'"{n}"' for n in names) + "\n")
        f.write("".join(line % tuple(row) for row in data.tolist()))


def channels(signal_count):
    out = []
    for k in range(signal_count):
        sensor = k // len(DIRECTIONS)
        location = LOCATIONS[sensor % len(LOCATIONS)]
        direction, relative, cfc = DIRECTIONS[k % len(DIRECTIONS)]
        interval = "automatic automatic" if sensor % 2 == 0 else "-10 150"
        out.append((f"11{location}0000H3AC{direction}A", relative, cfc, interval))
    return out


def make(folder, loadcases, signal_count, points, int_min):
    os.makedirs(folder, exist_ok=True)
    chans = channels(signal_count)
    names = [c[0] for c in chans]
    rng = np.random.default_rng(20261214)
    control = [HEADER.format(int_min=int_min)]
    for lc in range(loadcases):
        files = []
        step_test = 200.0 / points
        step_sim = 190.0 / points
        t_test = -30.0 + step_test * np.arange(points)
        t_sim = -20.0 + step_sim * np.arange(points)
        for k, (scale, shift) in enumerate([(1.00, 0.0), (0.95, 1.2), (1.04, -0.8)], start=1):
            cols = []
            for c, (name, relative, _, _) in enumerate(chans):
                peak = (20.0 + 3.0 * c + 5.0 * lc) * relative
                at = 55.0 + (c % 7) * 4.0 + lc
                width = 12.0 + (c % 5) * 2.0
                y = pulse(t_test, peak * scale, at + shift, width * (1.0 + 0.03 * (k - 2)))
                cols.append(y + rng.normal(0.0, 0.01 * abs(peak) + 1e-3, points))
            path = f"lc{lc + 1}_test{k}.tab"
            write_table(os.path.join(folder, path), f"Test {k} of loadcase {lc + 1}", t_test, cols, names)
            files.append(path)
        cols = []
        for c, (name, relative, _, _) in enumerate(chans):
            peak = (20.0 + 3.0 * c + 5.0 * lc) * relative
            at = 55.0 + (c % 7) * 4.0 + lc
            width = 12.0 + (c % 5) * 2.0
            cols.append(pulse(t_sim, peak * 1.08, at + 2.5, width * 0.93))
        path = f"lc{lc + 1}_simulation.tab"
        write_table(os.path.join(folder, path), f"Simulation of loadcase {lc + 1}", t_sim, cols, names)
        files.append(path)

        control.append(f"\nBEGIN LOADCASE\nNAM_LC Loadcase_{lc + 1}\nDES_LC Generated loadcase {lc + 1}\nWF_LC 1.0\n")
        control.append("BEGIN DATAFILES\n" + "".join(f"{p} mm-kg-ms y 0.0\n" for p in files) + "END DATAFILES\n")
        control.append("BEGIN SIGNALS\n")
        for name, _, cfc, interval in chans:
            control.append(f"{name} 1.0 extremum {interval} x x x x x x x NOTSPEC x x x x {cfc}\n")
        control.append("END SIGNALS\nEND LOADCASE\n")
    with open(os.path.join(folder, "workload.ctl"), "w") as f:
        f.write("".join(control))


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("many", "rate"):
        sys.exit(__doc__)
    if sys.argv[1] == "many":
        make(sys.argv[2], 10, 40, 20000, 0.98)
    else:
        make(sys.argv[2], 1, 10, 320000, 0.8)


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Writes the reference tables of the signal-preparation kernels.

The references come from numpy and scipy, not from zelk's code: the CFC
filter from scipy.signal.butter / lfilter / lfiltic fed the padded input,
the resampling from scipy's natural CubicSpline, mean and deviation from
numpy, linear interpolation from numpy.interp. Only the grid times and
counts are computed here by the grid rule itself, in plain float arithmetic
(IEEE doubles, as in the program), so that the tests can demand them exactly.

Run with Debian's /usr/bin/python3 (numpy, scipy) from this directory:
    /usr/bin/python3 make_references.py
"""

import math

import numpy as np
from scipy.interpolate import CubicSpline
from scipy.signal import butter, lfilter, lfiltic

HEADER = "# written by make_references.py; do not edit\n"


def num(v):
    return repr(float(v))


# ---------------------------------------------------------------- CFC filter

def cfc_ba(cfc, ts):
    # Second-order Butterworth, digital cut-off 2.0775*CFC, prewarped bilinear.
    return butter(2, 2.0775 * cfc, btype="low", fs=1.0 / ts)


def one_pass(y, b, a, padding):
    """Filters y from its first value on, started on the point reflection
    about y[0]: the input k places before the start is 2*y[0] - y[k]."""
    y0 = y[0]
    pad = lambda k: 2 * y0 - y[k]
    start_out = 2 * y0 - np.mean(y[padding // 2 + 1: padding + 1])
    zi = lfiltic(b, a, y=[start_out, start_out], x=[pad(padding - 1), pad(padding)])
    lead = [pad(k) for k in range(padding - 2, 0, -1)]
    out, _ = lfilter(b, a, np.concatenate([lead, y]), zi=zi)
    return out[len(lead):]


def cfc_reference(x, y, cfc, time_factor):
    n = len(x)
    ts = (x[-1] - x[0]) / (n - 1) * time_factor
    b, a = cfc_ba(cfc, ts)
    f = min(cfc * 0.0166666667, 1.0)
    padding = max(math.trunc(0.01 / (f * ts) + 0.5), math.trunc(0.01 / ts + 0.5))
    padding = max(min(padding, n - 2), 1)
    forward = one_pass(np.array(y, dtype=float), b, a, padding)
    backward = one_pass(forward[::-1].copy(), b, a, padding)
    return backward[::-1], padding


def write_cfc(rng):
    with open("cfc_coefficients.txt", "w") as out:
        out.write(HEADER)
        out.write("# class step_seconds a0 a1 a2 b1 b2\n")
        for cfc in (60, 180, 600, 1000):
            for ts in (1e-4, 5e-5, 1e-5, 2.2222222222222223e-4):
                b, a = cfc_ba(cfc, ts)
                out.write(" ".join(num(v) for v in (cfc, ts, b[0], b[1], b[2], -a[1], -a[2])) + "\n")

    cases = []
    t = np.arange(300) * 1e-4
    signal = 5 + np.sin(2 * np.pi * 50 * t) + 0.3 * np.sin(2 * np.pi * 900 * t) + 0.05 * rng.standard_normal(300)
    for cfc in (60, 180, 600, 1000):
        cases.append((f"sine_10kHz_cfc{cfc}", cfc, 1.0, t, signal))
    # Times in ms: the step of 0.1 ms is 1e-4 s and the padding 100 points.
    t_ms = np.arange(400) * 0.1
    cases.append(("times_in_ms", 1000, 0.001, t_ms, np.cos(t_ms) * 20 + rng.standard_normal(400)))
    # 4500 Hz: a padding of 45 points, an odd count.
    t_odd = np.arange(300) / 4500.0
    cases.append(("odd_padding", 180, 1.0, t_odd, np.sin(2 * np.pi * 30 * t_odd) + 0.1 * rng.standard_normal(300)))
    # Short curves: the padding is limited to n - 2.
    cases.append(("five_points", 1000, 1.0, np.arange(5) * 1e-4, np.array([0.0, 1.0, 4.0, 2.0, -1.0])))
    cases.append(("three_points", 600, 1.0, np.arange(3) * 1e-4, np.array([2.0, -3.0, 7.0])))
    # A jittered time axis is filtered with its mean step.
    t_jit = np.arange(200) * 1e-4 + rng.uniform(-2e-5, 2e-5, 200) * (np.arange(200) % 7 == 3)
    cases.append(("jittered_steps", 180, 1.0, t_jit, np.sin(2 * np.pi * 20 * t_jit) + 0.2 * rng.standard_normal(200)))

    with open("cfc_filter.txt", "w") as out:
        out.write(HEADER)
        out.write("# case name class time_factor points padding / x y filtered\n")
        for name, cfc, tf, x, y in cases:
            filtered, padding = cfc_reference(x, y, cfc, tf)
            out.write(f"case {name} {cfc} {num(tf)} {len(x)} {padding}\n")
            for xi, yi, fi in zip(x, y, filtered):
                out.write(f"{num(xi)} {num(yi)} {num(fi)}\n")


# ---------------------------------------------------------------- resampling

def grid_times(x, t0, dt):
    """The grid rule: times t0 + k*dt inside [x_0, x_last], the first one and
    the count by truncation, then accumulated by repeated addition."""
    inv = 1 / dt
    x0, xl = x[0], x[-1]
    if t0 < x0:
        m = math.trunc((x0 - t0) * inv + 1)
        start = t0 + m * dt
        count = 1 + math.trunc((xl - start) * inv)
    else:
        k = math.trunc((t0 - x0) * inv)
        start = t0 - k * dt
        count = k + 1 + math.trunc((xl - t0) * inv)
    times, t, i = [], start, 0
    while len(times) < count:
        if t <= x[i + 1]:
            times.append(t)
            t += dt
        else:
            i += 1
            if i > len(x) - 2:
                break
    return times, count


def drifting_case():
    """A step whose accumulated sum passes the last point before the count
    is reached: the curve gets fewer points than the count."""
    for tenths in range(1, 400):
        dt = tenths * 0.001 + 0.0001
        for n in range(5, 60):
            x = [i * dt for i in range(n)]
            x[-1] = (n - 1) * dt
            times, count = grid_times(x, 0.0, dt)
            if len(times) < count:
                return np.array(x), dt
    raise RuntimeError("no drifting step found")


def write_spline(rng):
    cases = []
    steps = rng.uniform(0.5e-4, 1.5e-4, 59)
    x = np.concatenate([[0.0021], 0.0021 + np.cumsum(steps)])
    y = 30 * np.sin(2 * np.pi * 40 * x) * np.exp(-40 * x) + rng.standard_normal(60)
    dt = 1.3e-4
    cases.append(("irregular_t0_before", x, y, -0.00037, dt))
    cases.append(("irregular_t0_inside", x, y, 0.00333, dt))
    cases.append(("irregular_t0_before_by_two_steps", x, y, x[0] - 2 * dt, dt))
    cases.append(("irregular_t0_at_first_point", x, y, x[0], dt))
    cases.append(("irregular_fine_grid", x, y, 0.0, 2.1e-5))
    cases.append(("four_points", np.array([0.0, 1.0, 2.5, 3.0]), np.array([1.0, -2.0, 0.5, 4.0]), -0.2, 0.3))
    line_x = np.array([0.0, 0.4, 1.0, 1.1, 2.0, 3.7])
    cases.append(("collinear", line_x, 3 * line_x - 2, 0.05, 0.1))
    dx, ddt = drifting_case()
    cases.append(("accumulated_time_drifts_past_the_end", dx, np.sin(dx / ddt), 0.0, ddt))

    with open("spline.txt", "w") as out:
        out.write(HEADER)
        out.write("# case name t0 dt points grid_count written / x y (points) / t value (written)\n")
        for name, cx, cy, t0, cdt in cases:
            times, count = grid_times(list(cx), t0, cdt)
            values = CubicSpline(cx, cy, bc_type="natural")(np.array(times))
            out.write(f"case {name} {num(t0)} {num(cdt)} {len(cx)} {count} {len(times)}\n")
            for xi, yi in zip(cx, cy):
                out.write(f"{num(xi)} {num(yi)}\n")
            for ti, vi in zip(times, values):
                out.write(f"{num(ti)} {num(vi)}\n")


# ---------------------------------------------------------- mean, deviation

def write_mean(rng):
    dt = 2e-4
    cases = []

    def on_grid(first_index, count, values):
        t = first_index * dt
        xs = []
        for _ in range(count):
            xs.append(t)
            t += dt
        return np.array(xs), values

    shared = [on_grid(0, 40, rng.standard_normal(40) + 10) for _ in range(3)]
    cases.append(("three_files_same_grid", shared))
    staggered = [on_grid(0, 30, rng.standard_normal(30)), on_grid(5, 30, rng.standard_normal(30) * 4),
                 on_grid(2, 40, rng.standard_normal(40) - 3)]
    cases.append(("staggered_starts_and_ends", staggered))
    cases.append(("one_and_three", [(np.array([0.0, dt]), np.array([1.0, 1.0])),
                                    (np.array([0.0, dt]), np.array([3.0, 3.0]))]))

    with open("mean.txt", "w") as out:
        out.write(HEADER)
        out.write("# case name dt files count / file points, x y ... / x mean deviation (count)\n")
        for name, files in cases:
            x_min = min(f[0][0] for f in files)
            x_max = max(f[0][-1] for f in files)
            count = math.trunc((x_max - x_min) / dt + 1.5)
            out.write(f"case {name} {num(dt)} {len(files)} {count}\n")
            for fx, fy in files:
                out.write(f"file {len(fx)}\n")
                for xi, yi in zip(fx, fy):
                    out.write(f"{num(xi)} {num(yi)}\n")
            for m in range(count):
                gx = m * dt + x_min
                vals = [fy[j] for fx, fy in files for j in range(len(fx)) if abs(fx[j] - gx) < 0.1 * dt]
                out.write(f"{num(gx)} {num(np.mean(vals))} {num(np.std(vals))}\n")


# --------------------------------------------------------- interpolation

def write_interp(rng):
    x = np.cumsum(rng.uniform(0.1, 2.0, 25))
    y = rng.standard_normal(25) * 100
    queries = np.concatenate([[x[0], x[-1]], x[5:8], rng.uniform(x[0], x[-1], 30)])
    with open("interp.txt", "w") as out:
        out.write(HEADER)
        out.write("# case name points queries / x y / query value\n")
        out.write(f"case random_steps {len(x)} {len(queries)}\n")
        for xi, yi in zip(x, y):
            out.write(f"{num(xi)} {num(yi)}\n")
        for q, v in zip(queries, np.interp(queries, x, y)):
            out.write(f"{num(q)} {num(v)}\n")


if __name__ == "__main__":
    generator = np.random.default_rng(20240611)
    write_cfc(generator)
    write_spline(generator)
    write_mean(generator)
    write_interp(generator)

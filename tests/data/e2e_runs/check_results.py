#!/usr/bin/python3
"""Recomputes the ratings of the end-to-end runs on its own and compares
them with the committed results files in expected/.

Run with Debian's /usr/bin/python3 from this directory after a change of
the expected files; it prints every compared cell and fails on the first
difference. The tests themselves need no Python.

The curves are sampled every millisecond and every interval starts and ends
on a whole millisecond, so the rating grid is the sampling itself: the
resampled curves equal the samples, and the sums below run over them
directly. Each run is described here as its control file gives it.
"""
import math
import pathlib
import sys

import numpy as np

HERE = pathlib.Path(__file__).resolve().parent
NAMES = ["11CHST0000H3DSXA", "11FEMRLE00H3FOZA", "11PELV0000H3ACXA", "11HEAD0000H3ACRA"]

# Global parameters of every run (G_V, G_G, G_P 1 each become 1/3).
K, K_V, K_G, K_P = 2, 1, 1, 1
G = (1.0 / 3, 1.0 / 3, 1.0 / 3)
G_1, G_2 = 0.5, 0.5
D_MIN, D_MAX, INT_MIN = 0.02, 0.2, 0.8
A_0, B_0 = 0.1, 0.5


def read_table(name, time_scale=1.0, force_scale=1.0):
    rows = np.loadtxt(HERE / "inputs" / name, comments="#")
    t = rows[:, 0] * time_scale
    curves = {}
    for k, signal in enumerate(NAMES):
        y = rows[:, k + 1]
        curves[signal] = (t, y * force_scale if signal[12:14] == "FO" else y)
    return curves


def read_xydata(name, time_scale=1.0):
    curves, points = [], None
    for line in (HERE / "inputs" / name).read_text().splitlines():
        if line.startswith("XYDATA"):
            points = []
        elif line.startswith("ENDATA"):
            curves.append(np.array(points).reshape(-1, 2))
        elif points is not None:
            points.append([float(v) for v in line.split()])
    for c in curves:
        c[:, 0] *= time_scale
    return curves


def value_at(curve, x):
    xs, ys = curve[:, 0], curve[:, 1]
    if x < xs[0] or x > xs[-1]:
        return None
    return float(np.interp(x, xs, ys))


def format_value8(x):
    text = ("%8.3g" if (1e-20 <= abs(x) < 0.001 or abs(x) >= 1e6) else "%8.3f") % x
    text = text[:8]
    while len(text) > 1 and text[-2:] == "00":
        text = text[:-1]
    return text.strip()


class Signal:
    def __init__(self, name, weight, y_norm, t_min, t_max, corridor=None, g=G, a_sigma=0.0, b_sigma=0.0,
                 d_min=None, d_max=None, mode=None):
        self.name, self.weight, self.y_norm, self.mode = name, weight, y_norm, mode
        self.t_min, self.t_max, self.corridor, self.g = t_min, t_max, corridor, g
        self.a_sigma, self.b_sigma, self.d_min, self.d_max = a_sigma, b_sigma, d_min, d_max
        self.g_1, self.g_2 = G_1, G_2


def grid_index(t, x):
    return int(np.argmin(np.abs(t - x)))


def corridor_rating(lc, s, mean, std, tests):
    t, m = mean
    if s.corridor is not None:
        files = s.corridor
        limits = [np.array([value_at(c, x) if value_at(c, x) is not None else 0.0 for x in t]) for c in files]
    else:
        il, iu = m - A_0 * s.y_norm, m + A_0 * s.y_norm
        ol, ou = m - B_0 * s.y_norm, m + B_0 * s.y_norm
        if len(lc.files) >= 3:
            il, iu = il - s.a_sigma * std, iu + s.a_sigma * std
            ol, ou = ol - s.b_sigma * std, ou + s.b_sigma * std
            for ty in tests:
                ol = np.minimum(ol, ty)
                ou = np.maximum(ou, ty)
        limits = [il, iu, ol, ou]
    sim_t, sim = lc.simulation(s.name)
    total, count = 0.0, 0
    for j in range(grid_index(t, s.t_min), grid_index(t, s.t_max) + 1):
        p = sim[grid_index(sim_t, t[j])]
        lo, up, olo, oup = (c[j] for c in limits)
        if lo <= p <= up:
            q = 1.0
        elif up < p < oup:
            q = ((oup - p) / (oup - up)) ** K
        elif olo < p < lo:
            q = ((p - olo) / (lo - olo)) ** K
        else:
            q = 0.0
        total += q
        count += 1
    return total / count


def iso_rating(s, mean):
    t, m = mean
    curves = s.corridor
    if s.mode == "corridor":
        lower, upper = curves
        width = max([abs(value_at(upper, x) - y) for x, y in lower if value_at(upper, x) is not None] +
                    [abs(y - value_at(lower, x)) for x, y in upper if value_at(lower, x) is not None])
        s.t_min = min(lower[0, 0], upper[0, 0])
        s.t_max = max(lower[-1, 0], upper[-1, 0])
        rating = 10.0
        for x, y in zip(t, m):
            if s.t_min <= x <= s.t_max:
                lo, up = value_at(lower, x), value_at(upper, x)
                if y < lo - width or y > up + width:
                    return 0.0
                if y < lo or y > up:
                    rating = 5.0
        return rating
    inside = (t >= s.t_min) & (t <= s.t_max)
    if s.mode == "window":
        k = max(np.flatnonzero(inside), key=lambda i: (abs(m[i]), i))
        p, x_p = m[k], t[k]
        a, b = curves[0][0, 0], curves[1][0, 0]
        w = b - a
        if a <= x_p <= b or value_at(np.column_stack(mean), a) >= p:
            return 10.0
        return 5.0 if (a - w <= x_p <= a or b <= x_p <= b + w) else 0.0
    lowest = curves[0][0, 1] <= 0
    p = m[inside].min() if lowest else m[inside].max()
    if s.mode == "band":
        lo, up = curves[0][0, 1], curves[1][0, 1]
        w = up - lo
        if p > up:
            return 5.0 if p <= up + w else 0.0
        if p < lo:
            return 5.0 if p >= lo - w else 0.0
        return 10.0
    if s.mode == "peak_high_5":
        u = curves[0][-1, 1]
        return 0.0 if p > 2 * u else (5.0 if p > u else 10.0)
    raise ValueError(s.mode)


def cross_correlation(s, mean, sim_curve):
    t, m = mean
    sim_t, sim = sim_curve
    dt = 1.0
    length = s.t_max - s.t_min
    s.d_min = length * D_MIN if s.d_min is None else s.d_min
    s.d_max = length * D_MAX if s.d_max is None else s.d_max
    m0, s0 = grid_index(t, s.t_min), grid_index(sim_t, s.t_min)
    n = int((s.t_max + 0.1 * dt - s.t_min) / dt)
    m_max = int((1.0 - INT_MIN) * n)
    lo = -m0 if m0 < m_max else -m_max
    hi = min(m_max, len(m) - n - m0 - 1)
    best = None
    for shift in range(lo, hi + 1):
        pairs = [(m[m0 + shift + k], sim[s0 + k]) for k in range(n)
                 if 0 <= m0 + shift + k < len(m) and s0 + k < len(sim)]
        a = np.array([p[0] for p in pairs])
        b = np.array([p[1] for p in pairs])
        sa, sab, ss = float(a @ a), float(a @ b), float(b @ b)
        norm = math.sqrt(sa * ss)
        if norm <= 1e-20 or len(pairs) < m_max:
            continue
        rho = sab / norm
        if best is None or rho > best[0] or (abs(rho - best[0]) < 1e-6 and abs(best[2]) > abs(shift)):
            best = (rho, ss / sa if sa >= ss else sa / ss, shift)
    rho, ratio, shift = best
    e_v, e_g = ((rho + 1) * 0.5) ** K_V, ratio ** K_G
    delta = abs(dt * shift)
    if delta <= s.d_min:
        e_p = 1.0
    elif delta < s.d_max:
        e_p = ((s.d_max - delta) / (s.d_max - s.d_min)) ** K_P
    else:
        e_p = 0.0
    c2 = e_v * s.g[0] + e_g * s.g[1] + e_p * s.g[2]
    return [c2, rho, shift, shift * dt, e_v, e_g, e_p]


class Loadcase:
    def __init__(self, name, weight, files, signals=(), subloadcases=(), iso=False):
        self.name, self.weight, self.files, self.iso = name, weight, files, iso
        self.signals, self.subloadcases = list(signals), list(subloadcases)

    def simulation(self, signal):
        return self.files[-1][signal]

    def rate(self):
        """Rates the signals; returns the table rows and the rating."""
        rows = []
        for s in self.signals:
            tests = self.files if self.iso else self.files[:-1]
            t = tests[0][s.name][0]
            ys = np.array([f[s.name][1] for f in tests])
            mean = (t, ys.mean(axis=0))
            std = ys.std(axis=0)
            if s.y_norm is None:
                inside = (t >= s.t_min) & (t <= s.t_max)
                s.y_norm = float(np.abs(mean[1][inside]).max())
            c1 = iso_rating(s, mean) if self.iso else corridor_rating(self, s, mean, std, ys)
            cross = cross_correlation(s, mean, self.simulation(s.name))
            c3 = c1 * s.g_1 + cross[0] * s.g_2
            s.rating = c3
            rows.append((s.name, [s.y_norm, s.t_min, s.t_max, s.d_min, s.d_max], [c1, cross[0], c3] + cross[1:] + [1.0]))
        total = sum(s.rating * s.weight for s in self.signals)
        if not self.iso:
            total /= sum(s.weight for s in self.signals)
        return rows, total


def rate_run(loadcases):
    rows, ratings = [], []
    total, weights = 0.0, 0.0
    for lc in loadcases:
        if lc.signals:
            r, rating = lc.rate()
            rows += r
        else:
            rating, sub_weights = 0.0, 0.0
            for sub in lc.subloadcases:
                r, sub.rating = sub.rate()
                rows += r
                ratings.append(("Subloadcase Rating:", sub.rating))
                rating += sub.rating * sub.weight
                sub_weights += sub.weight
            if not lc.iso:
                rating /= sub_weights
        ratings.append(("Loadcase Rating:", rating))
        total += rating * lc.weight
        weights += lc.weight
    if not loadcases[0].iso:
        total /= weights
    ratings.append(("Total Result:", total))
    return rows, ratings


def parse_results_file(name):
    params, results, ratings = [], [], []
    table = None
    for line in (HERE / "expected" / name).read_text().splitlines():
        if line in ("Signal parameter:", "Results:"):
            table = params if line == "Signal parameter:" else results
        elif line.startswith("Name"):
            continue
        elif line[:2].isdigit() and table is not None:
            table.append(line.split())
        else:
            table = None
            for title in ("Subloadcase Rating:", "Loadcase Rating:", "Total Result:"):
                if line.startswith(title):
                    ratings.append((title, line[len(title):].strip()))
    return params, results, ratings


def compare(run, loadcases):
    rows, ratings = rate_run(loadcases)
    params, results, printed = parse_results_file(run + ".txt")
    failures = 0
    for (name, p, r), prow, rrow in zip(rows, params, results):
        assert prow[0] == name and rrow[0] == name, (prow[0], rrow[0], name)
        mine = [format_value8(v) for v in p] + [format_value8(v) for v in r]
        theirs = [prow[2], prow[3], prow[4], prow[15], prow[16]] + rrow[1:]
        print("%s %-16s %s" % (run, name, " ".join(mine)))
        if mine != theirs:
            print("  MISMATCH, file has", " ".join(theirs))
            failures += 1
    for (title, value), (ptitle, pvalue) in zip(ratings, printed):
        print("%s %s %s" % (run, title, format_value8(value)))
        if title != ptitle or format_value8(value) != pvalue:
            print("  MISMATCH, file has", ptitle, pvalue)
            failures += 1
    assert len(rows) == len(params) == len(results) and len(ratings) == len(printed), run
    return failures


def runs():
    test1, test2, sim = (read_table(n + ".tab") for n in ("test1", "test2", "sim"))
    sim_s = read_table("sim_s.tab", time_scale=1000.0, force_scale=1e-6)
    femur_corridor = read_xydata("femur_corridor.xy")
    chest, femur, pelvis, head = NAMES

    def iso_lc(name, weight, signals):
        return Loadcase(name, weight, [test1, test2], signals, iso=True)

    def iso_signals(weight, seconds=False):
        scale = 1000.0 if seconds else 1.0
        suffix = "_s" if seconds else ""
        return {
            chest: Signal(chest, weight, 0.0, 0, 60, read_xydata("iso_chest_corridor%s.xy" % suffix, scale),
                          mode="corridor"),
            femur: Signal(femur, weight, 0.0, 15, 45, read_xydata("iso_femur_band.xy"), mode="band"),
            pelvis: Signal(pelvis, weight, 0.0, 10, 40, read_xydata("iso_pelvis_window%s.xy" % suffix, scale),
                           mode="window"),
            head: Signal(head, weight, 0.0, 5, 45, read_xydata("iso_head_limit.xy"), mode="peak_high_5"),
        }

    def frontal(weight, chest_weight, femur_weight, femur_g):
        return Loadcase("Frontal", weight, [test1, test2, sim], [
            Signal(chest, chest_weight, 42, 10, 50, a_sigma=1, b_sigma=2),
            Signal(femur, femur_weight, None, 15, 45, femur_corridor, g=femur_g, d_min=1, d_max=5)])

    yield "signals", [frontal(1, 0.6, 0.4, (0.5, 0.25, 0.25))]
    driver = Loadcase("Driver", 0.75, [test1, test2, sim], [
        Signal(chest, 0.5, 42, 10, 50, a_sigma=1, b_sigma=2), Signal(pelvis, 0.5, None, 10, 40)])
    passenger = Loadcase("Passenger", 0.25, [test1, sim], [Signal(femur, 1, 5, 15, 45)])
    yield "subloadcases", [Loadcase("Side", 0.7, [], subloadcases=[driver, passenger]),
                           Loadcase("Rear", 0.3, [test2, sim], [Signal(head, 1, None, 5, 45)])]
    yield "iso9790", [iso_lc("Sled_ISO", 1, list(iso_signals(0.25).values()))]
    s = iso_signals(0.5, seconds=True)
    yield "time_units", [
        Loadcase("Frontal_s", 0.5, [test1, test2, sim_s], [
            Signal(chest, 0.5, 42, 10, 50, read_xydata("chest_corridor_s.xy", 1000.0)),
            # Its corridor starts at 20 ms, after t_min = 15 ms: t_min moves to 20.
            Signal(femur, 0.5, None, 20, 45, read_xydata("femur_corridor_s.xy", 1000.0))]),
        iso_lc("Sled_ISO_s", 0.5, [s[chest], s[pelvis]])]
    s = iso_signals(0.5)
    yield "total", [frontal(2, 0.5, 0.5, G), iso_lc("Sled_ISO", 2, [s[pelvis], s[head]])]
    s = iso_signals(0.5)
    yield "total_iso_first", [iso_lc("Sled_ISO", 2, [s[pelvis], s[head]]), frontal(2, 0.5, 0.5, G)]


def main():
    failures = sum(compare(run, loadcases) for run, loadcases in runs())
    print("mismatches:", failures)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()

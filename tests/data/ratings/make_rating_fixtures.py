#!/usr/bin/python3
"""Writes the reference fixtures of the rating tests.

The corridor rating and the cross-correlation rating are computed here with
numpy, independently of zelk's code: whole-array corridor arithmetic, and
every time shift's sums as array products. Run with Debian's /usr/bin/python3
(numpy) from this directory; the outputs are committed.
"""
import numpy as np

rng = np.random.default_rng(20240611)


def fmt(values):
    return " ".join(repr(float(v)) for v in np.atleast_1d(values))


def write_case(out, name, entries):
    out.write(f"case {name}\n")
    for key, value in entries:
        out.write(f"{key} {fmt(value)}\n")
    out.write("end\n")


def pulse(t, centre, width, height):
    return height * np.exp(-0.5 * ((t - centre) / width) ** 2)


def linear_value(tx, ty, x):
    """Linear interpolation; None outside the curve's range."""
    if x < tx[0] or x > tx[-1]:
        return None
    j = min(max(int(np.searchsorted(tx, x, side="right")) - 1, 0), len(tx) - 2)
    return ty[j] + (x - tx[j]) * (ty[j + 1] - ty[j]) / (tx[j + 1] - tx[j])


def corridor_case(out, name, a0, b0, asig, bsig, k, start, stop):
    dt = 0.5
    grid = np.arange(61) * dt
    # Two tests on a finer grid of their own, and the simulation on the grid.
    fine = np.arange(121) * 0.25
    test1 = pulse(fine, 14.0, 4.0, 10.0) + rng.normal(0, 0.4, fine.size)
    test2 = pulse(fine, 15.0, 3.5, 11.0) + rng.normal(0, 0.4, fine.size)
    tests = np.array([[linear_value(fine, c, x) for x in grid] for c in (test1, test2)])
    mean = tests.mean(axis=0)
    std = tests.std(axis=0)
    sim = pulse(grid, 15.5, 4.0, 10.5) + rng.normal(0, 0.6, grid.size)
    y_norm = np.abs(mean).max()

    inner_lo = mean - (a0 * y_norm if a0 > 1e-5 else 0.0)
    inner_hi = mean + (a0 * y_norm if a0 > 1e-5 else 0.0)
    outer_lo = mean - (b0 * y_norm if b0 > 1e-5 else 0.0)
    outer_hi = mean + (b0 * y_norm if b0 > 1e-5 else 0.0)
    plot_lo = [outer_lo.min()] if b0 > 1e-5 else []
    plot_hi = [outer_hi.max()] if b0 > 1e-5 else []
    if abs(asig) > 1e-5 or abs(bsig) > 1e-5:
        inner_lo, inner_hi = inner_lo - asig * std, inner_hi + asig * std
        outer_lo, outer_hi = outer_lo - bsig * std, outer_hi + bsig * std
        plot_lo.append(outer_lo.min())
        plot_hi.append(outer_hi.max())
    if b0 > 1e-5:
        # The outer corridor holds every test curve at every grid time.
        values = np.array([[linear_value(fine, c, x) for x in grid] for c in (test1, test2)])
        for v in values:
            below = v < outer_lo
            above = (v > outer_hi) & ~below
            outer_lo = np.where(below, v, outer_lo)
            outer_hi = np.where(above, v, outer_hi)
        plot_lo.append(outer_lo.min())
        plot_hi.append(outer_hi.max())

    sel = (grid > start - 0.05 * dt) & (grid < stop + 0.05 * dt)
    p = sim[sel]
    lo, hi, olo, ohi = inner_lo[sel], inner_hi[sel], outer_lo[sel], outer_hi[sel]
    q = np.zeros_like(p)
    inside = (lo <= p) & (p <= hi)
    upper = ~inside & (p > hi) & (p < ohi)
    lower = ~inside & ~upper & (p < lo) & (p > olo)
    with np.errstate(divide="ignore", invalid="ignore"):
        q = np.where(inside, 1.0, q)
        q = np.where(upper, ((ohi - p) / (ohi - hi)) ** k, q)
        q = np.where(lower, ((p - olo) / (lo - olo)) ** k, q)
    write_case(out, name, [
        ("grid", [0.0, dt]), ("mean", mean), ("std", std), ("simulation", sim),
        ("test_grid", [0.0, 0.25]), ("test1", test1), ("test2", test2),
        ("a_0", a0), ("b_0", b0), ("a_sigma", asig), ("b_sigma", bsig), ("y_norm", y_norm), ("k", k),
        ("t_min", start), ("t_max", stop),
        ("expect_c1", q.mean()),
        ("expect_inner_lower", inner_lo), ("expect_inner_upper", inner_hi),
        ("expect_outer_lower", outer_lo), ("expect_outer_upper", outer_hi),
        ("expect_plot", [min(plot_lo), max(plot_hi)] if plot_lo else [1e41, -1e41]),
    ])


def cross_case(out, name, mean, sim, dt, start_index, n, int_min, limits, exps, weights):
    m0 = s0 = start_index
    t_min = start_index * dt
    t_max = (start_index + n) * dt
    steps = int((t_max + 0.1 * dt - t_min) / dt)
    m_max = int((1 - int_min) * steps)
    lo = -min(m_max, m0)
    hi = min(m_max, mean.size - steps - m0 - 1)
    pairs = min(steps, sim.size - s0)
    s = sim[s0:s0 + pairs]
    shifts = np.arange(lo, hi + 1)
    windows = np.array([mean[m0 + m:m0 + m + pairs] for m in shifts])
    sa = (windows ** 2).sum(axis=1)
    sas = windows @ s
    ss = np.full(shifts.size, (s ** 2).sum())
    norm = np.sqrt(sa * ss)
    rho = sas / norm
    ok = (norm > 1e-20) & (pairs >= m_max)
    best, best_rho = 0.0, -2.0
    for m, r, good in zip(shifts, rho, ok):
        if good and (r > best_rho or (abs(r - best_rho) < 1e-6 and abs(best) > abs(m))):
            best, best_rho = float(m), r
    i = int(best) - lo
    ratio = min(sa[i], ss[i]) / max(sa[i], ss[i])
    length = t_max - t_min
    d_min, d_max = length * limits[0], length * limits[1]
    k_v, k_g, k_p = exps
    e_v = ((best_rho + 1) * 0.5) ** k_v
    e_g = ratio ** k_g
    delta = abs(dt * best)
    e_p = 1.0 if delta <= d_min else (((d_max - delta) / (d_max - d_min)) ** k_p if delta < d_max else 0.0)
    g_v, g_g, g_p = weights
    write_case(out, name, [
        ("dt", dt), ("mean", mean), ("simulation", sim), ("t_min", t_min), ("t_max", t_max),
        ("int_min", int_min), ("limits", limits), ("exponents", exps), ("weights", weights),
        ("expect_shift", best), ("expect_rho", best_rho), ("expect_size_ratio", ratio),
        ("expect_pair_count", pairs), ("expect_d", [d_min, d_max]),
        ("expect_ratings", [e_v, e_g, e_p, e_v * g_v + e_g * g_g + e_p * g_p]),
    ])


with open("corridor_cases.txt", "w") as out:
    corridor_case(out, "parameters_only", 0.05, 0.2, 0.0, 0.0, 2, 4.0, 25.0)
    corridor_case(out, "sigma_and_widening", 0.02, 0.1, 1.0, 2.0, 1, 2.5, 28.0)
    corridor_case(out, "sigma_only", 0.0, 0.0, 2.0, 3.0, 3, 0.0, 30.0)
    corridor_case(out, "exponent_zero", 0.03, 0.15, 0.5, 0.5, 0, 5.0, 20.0)

with open("cross_correlation_cases.txt", "w") as out:
    dt = 0.001
    t = np.arange(400) * dt
    base = pulse(t, 0.18, 0.03, 50.0) - pulse(t, 0.26, 0.02, 20.0)
    for i, (int_min, delay, scale, noise) in enumerate([(0.5, 7, 1.1, 0.5), (0.8, -12, 0.7, 2.0),
                                                        (0.3, 25, 1.0, 5.0), (0.95, 3, 1.3, 0.1)]):
        sim = scale * np.interp(t - delay * dt, t, base) + rng.normal(0, noise, t.size)
        cross_case(out, f"pulse_{i}", base, sim, dt, 100, 200, int_min, [0.05, 0.3], [2, 1, 3],
                   [0.4, 0.3, 0.3])
    # Short simulation: fewer pairs than the shift range asks for.
    noisy = rng.normal(0, 1, 300)
    cross_case(out, "short_simulation", noisy, noisy[:160] * 0.5 + rng.normal(0, 0.3, 160), 0.01, 60, 200,
               0.5, [0.0, 0.5], [1, 1, 1], [0.2, 0.3, 0.5])

#!/usr/bin/python3
"""Writes the curve files of the sled example: three tests and one simulation
of a belted dummy on a 50 km/h frontal sled pulse, as column tables.

Time in ms, accelerations in g, deflections in mm, forces in kN. The tests
scatter a little around one another; the simulation is a little late and
a little too stiff. Run it with Debian's /usr/bin/python3 (numpy)."""
import numpy as np

CHANNELS = [
    # name, peak, time of peak (ms), width (ms), noise
    ("11HEAD0000H3ACRA", 58.0, 78.0, 14.0, 0.8),
    ("11CHST0000H3DSXA", -32.0, 72.0, 22.0, 0.15),
    ("11PELV0000H3ACXA", -44.0, 62.0, 16.0, 0.8),
    ("11SEBE0000B3FO0A", 6.2, 66.0, 20.0, 0.05),
]


def pulse(t, peak, at, width):
    """A smooth pulse that rises and decays like a restrained occupant's load."""
    shape = np.exp(-0.5 * ((t - at) / width) ** 2) * (1.0 + 0.15 * np.tanh((t - at) / width))
    return peak * shape / shape.max()


def write(path, title, t, columns, names):
    with open(path, "w") as f:
        f.write(f'#$Title "{title}"\n')
        f.write('#$Format "t [ms]" ' + " ".join(f'"{n}"' for n in names) + "\n")
        f.write("#$Legtxt " + " ".join(f'"{n}"' for n in names) + "\n")
        for i, ti in enumerate(t):
            f.write(f"{ti:.2f}" + "".join(f" {c[i]:.5g}" for c in columns) + "\n")


def main():
    rng = np.random.default_rng(20261214)
    t_test = np.round(np.arange(-30.0, 160.0 + 1e-9, 0.1), 2)  # 10 kHz
    names = [c[0] for c in CHANNELS]
    for k, (scale, shift) in enumerate([(1.00, 0.0), (0.95, 1.2), (1.04, -0.8)], start=1):
        cols = []
        for name, peak, at, width, noise in CHANNELS:
            y = pulse(t_test, peak * scale, at + shift, width * (1.0 + 0.03 * (k - 2)))
            cols.append(y + rng.normal(0.0, noise, t_test.size))
        write(f"test{k}.tab", f"Sled test {k}", t_test, cols, names)

    t_sim = np.round(np.arange(-20.0, 150.0 + 1e-9, 0.05), 2)  # 20 kHz
    cols = [pulse(t_sim, peak * 1.08, at + 2.5, width * 0.93) for _, peak, at, width, _ in CHANNELS]
    write("simulation.tab", "Sled simulation", t_sim, cols, names)


if __name__ == "__main__":
    main()

"""Writes the column tables of noise.ctl: two tests and a simulation whose
one channel is noise, 151 points over 60 ms. Zigzag curves compress badly,
so the large images of such a run are larger than any page of its report:
a file-size limit between the two fails the images alone."""

import random


def write_table(name, rng):
    with open(name, "w") as f:
        f.write('#$Legtxt "11CHST0000H3DSXA" ""\n')
        for i in range(151):
            f.write("%g %.3f\n" % (i * 0.4, rng.uniform(-10.0, 10.0)))


def main():
    rng = random.Random(23)
    for name in ("noise1.tab", "noise2.tab", "noise_sim.tab"):
        write_table(name, rng)


if __name__ == "__main__":
    main()

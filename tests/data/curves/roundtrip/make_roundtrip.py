#!/usr/bin/python3
"""Writes one "_exp" curve file in each post-processor layout, byte for byte
as the report's curve writer lays them out, for the read-back tests.

Run from this directory: /usr/bin/python3 make_roundtrip.py
"""

# (title, points) in the order of an "_exp" file of a loadcase with two data
# files: the test, the mean, the shifted reference, the corridor and the two
# interval ends.
CURVES = [("T0815", [(0.0, 0.5), (0.001, -0.25), (0.002, 0.125)]),
          ("mean", [(0.0, 1.5), (0.001, -1.25), (0.002, 10.125)]),
          ("cc_reference", [(-0.001, 1.5), (0.0, -1.25), (0.001, 10.125)]),
          ("limit_inn_low", [(0.0, -3.5), (0.001, -4.25), (0.002, 30.125)]),
          ("limit_inn_upp", [(0.0, 4.5), (0.001, 5.25), (0.002, 40.125)]),
          ("limit_out_low", [(0.0, -5.5), (0.001, -6.25), (0.002, 50.125)]),
          ("limit_out_upp", [(0.0, 6.5), (0.001, 7.25), (0.002, 60.125)]),
          ("t_min", [(0.001, -50.0), (0.0010001, 50.0)]),
          ("t_max", [(0.002, -50.0), (0.0020002, 50.0)])]

X_NAME, X_UNIT, X_FORMULA = "Time", "s", "TI"
Y_NAME, Y_UNIT, Y_FORMULA = "Acceleration", "m/s**2", "(DS)/(TI*TI)"


def xydata():
    text = ""
    for title, points in CURVES:
        text += "XYDATA, %s\n" % title
        text += "".join("%16e    %16e\n" % point for point in points)
        text += "ENDATA\n\n"
    return text


def curveplot():
    text = "Curveplot\n\n%s [%s]\n%s [%s]\n\n" % (X_NAME, X_UNIT, Y_NAME, Y_UNIT)
    for title, points in CURVES:
        text += "%s #pts=%d\n" % (title, len(points))
        text += "".join("%20e%20e\n" % point for point in points)
        text += "endcurve\n"
    return text


def pamview():
    text = ""
    for title, points in CURVES:
        text += "%5d%-12.12s%5d\n" % (len(points), title, 6)
        text += "\n%s\n%s\n" % (Y_NAME, X_NAME)
        text += "Title %s\nAbs_unit %s\nOrd_unit %s\n" % (title, X_FORMULA, Y_FORMULA)
        text += "".join("%20e%20e\n" % point for point in points)
    return text


for name, content in (("lc1_sig1_exp.dat", xydata()), ("lc1_sig1_exp.cur", curveplot()),
                      ("lc1_sig1_exp.pv", pamview())):
    with open(name, "w") as out:
        out.write(content)

#!/usr/bin/python3
"""Makes the seed corpora of the fuzz targets (corpus/<target>/) from the
test fixtures, the shipped installation files and a few small hand-made
inputs that reach branches the fixtures do not.

Curve inputs hold named files: each file's name on its first line, then its
content, files separated by FILE_SEPARATOR (as fuzz/harness/fuzz_run.h reads
them). The control-file inputs end with ANSWERS_SEPARATOR and the answers on
standard input. The encrypted seeds are enciphered with pycryptodome.

Run with Debian's python3 from anywhere: /usr/bin/python3 fuzz/make_corpus.py
"""

import os
import shutil
import struct

from Cryptodome.Cipher import DES

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
DATA = os.path.join(ROOT, "tests", "data")
CORPUS = os.path.join(HERE, "corpus")

FILE_SEPARATOR = b"\n==zelk-fuzz-file==\n"
ANSWERS_SEPARATOR = b"\n==zelk-fuzz-answers==\n"
PARAMETER_FILE_KEY = b"wq7d2mZo"
RESULTS_FILE_KEY = b"tbsn9gvo"


def read(*parts):
    with open(os.path.join(*parts), "rb") as f:
        return f.read()


def named_files(files):
    """files: list of (name, content) pairs; the first is the one read."""
    return FILE_SEPARATOR.join(name.encode() + b"\n" + content for name, content in files)


def directory_files(directory, first):
    """Every file below `directory` by its relative name, `first` first."""
    found = []
    for base, _, names in os.walk(directory):
        for name in sorted(names):
            path = os.path.join(base, name)
            found.append((os.path.relpath(path, directory), read(path)))
    found.sort(key=lambda item: (item[0] != first, item[0]))
    return named_files(found)


def encrypted(key, password, payload):
    def zero_fill(data):
        return data + b"\0" * (-len(data) % 8)
    plain = (b"ZELK_EN1" + struct.pack("<i", len(password)) + b"\0" * 4
             + zero_fill(b"@" + password + b"#") + zero_fill(payload))
    return DES.new(key, DES.MODE_ECB).encrypt(plain)


def write_corpus(target, seeds):
    directory = os.path.join(CORPUS, target)
    shutil.rmtree(directory, ignore_errors=True)
    os.makedirs(directory)
    for name, content in seeds.items():
        with open(os.path.join(directory, name), "wb") as f:
            f.write(content)


GLOBAL_BLOCK = read(DATA, "control", "parameters_only.ctl")

# Few parameters given: every question of the prompt table and the others.
SPARSE_GLOBALS = b"""BEGIN GLOBAL_PARAMETERS
K 2
D_MIN=0.3
INT_MIN0.5
T_MIN/T_MAX automatic 120 ; cut here
Y_NORM peak_low_5 ; mode
DIM_WEIGHTS AC 1 1 1 0.5 0.5 0.2
DIM_WEIGHTS FO 1 1 1 0.5 0.5
END GLOBAL_PARAMETERS
"""
SPARSE_ANSWERS = (b"2\n0.01\n0.12\n2\n1\n1\n2\n1\n1\n1\n1\n0.8\n0.03\n0.75\n0.1\n0.05\nl\n"
                  b"Model\nBasis\n0\n100\n0.05\n0.5\n1\n2\n1000\n0.1\n0.2\ny\nn\n0.05\n10pt\n14pt\nn\n")

# Loadcases without names, descriptions or weights: asked at their ends.
ASKED_LOADCASES = b"""BEGIN LOADCASE
  METHOD ISO9790
  BEGIN DATAFILES
    curves/test1.dat mm-kg-ms y 0.0
    curves/test2.dat m-mm-t-s n -1.5
  END DATAFILES
  BEGIN SIGNALS
    11HEAD0000H3ACXA 1.0 peak x 10 TI x x 1 x 0.5 1 corridor.dat x x x x 180
  END SIGNALS
END LOADCASE
BEGIN LOADCASE
  MinOrd_LC -10
  MaxOrd_LC 10
  PostT_LC 0.5
  BEGIN SUBLOADCASE
    METHOD ZELK
    MinOrd_SLC x
    BEGIN DATAFILES
      curves/test1.dat mm-kg-ms n 0.0
      curves/sim.dat mm-kg-ms n 0.0
    END DATAFILES
    BEGIN SIGNALS
      11FEMRRI00H3FOZA 1.0 x x x x x x x x x x NOTSPEC x x x x 60
    END SIGNALS
  END SUBLOADCASE
END LOADCASE
"""
ASKED_ANSWERS = b"Head\nHead impact\n0.5\nSide\nSide impact\n0.5\nDriver\nDriver side\n1.0\n"


def control_seeds():
    # The target provides the data files under curves/.
    base = read(DATA, "control", "base.ctl").replace(b"data/", b"curves/")
    return {
        "base.ctl": base,
        "parameters_only.ctl": GLOBAL_BLOCK,
        "no_loadcases.ctl": read(DATA, "results_run", "no_loadcases.ctl"),
        "questions.ctl": SPARSE_GLOBALS + ANSWERS_SEPARATOR + SPARSE_ANSWERS,
        "asked_loadcases.ctl": GLOBAL_BLOCK + ASKED_LOADCASES + ANSWERS_SEPARATOR + ASKED_ANSWERS,
        "parameter_file_missing.ctl": b"BEGIN GLOBAL_PARAMETERS\nPARAM_FILE missing.enc ; x\nEND GLOBAL_PARAMETERS\n",
    }


def config_seeds():
    config = os.path.join(ROOT, "inst", "config")
    return {
        "zelk_cfg": {
            "shipped.cfg": read(config, "zelk.cfg"),
            "postprocessors.cfg": (b"color white 1 1 1 1\ncolor black 0 0 0 1\ncurvecolor black\n"
                                   b"CURVE_COLORS 1=white 2=black  3=red\nHYPERGRAPH /opt/hw/hg\n"
                                   b"LSPOST lspp\nPAMVIEW  pamview \nBROWSER firefox\n"
                                   b"linewidth_small 2\npointsize_large x\nbackgroundcolor white\n"),
            "values_not_as_written.cfg": (b"color red 0,85 0.1 0.1 1\ncolor blue 1 0 0 1x\ncolor grey 1e400 -1 nan 1\n"
                                          b"linewidth_large 2.5\npointsize_small\npointsize_large 99999999999\n"
                                          b"simulationcolor crimson\ncurvecolor\n"),
        },
        "output_units": {
            "shipped.txt": read(config, "output_units.txt"),
            "other_units.txt": (b"# SI\nAA; rad/s*s\nAC; mm/s*s # comment\nAN; GRAD\nAV; deg/s\nDS; m\n"
                                b"EN; kg*mm*mm/ms*ms\nFO; kg*mm/s*s\nFR; Hz\nIM; t*mm/s\nMA; t\n"
                                b"MO; kN*mm\nPO; t*m*m/s*s*s\nPR; kg/mm*ms*ms\nTI; s\nVE; mm/ms\nVU; m*m*m\n"),
            "windows_line_ends.txt": read(config, "output_units.txt").replace(b"\n", b"\r\n"),
        },
        "name_mapping": {
            "shipped.txt": read(config, "name_mapping.txt"),
            "aliases.txt": b"#HEAD;X\nHEAD\n ; X\n$ skipped\nHEAD_X ; 11HEAD0000H3ACXA;;alias two ;\n",
        },
    }


def single_files(directory, names):
    return {name: named_files([(name, read(directory, name))]) for name in names}


# Small DIAdem headers: every binary type, an ASCII channel, an implicit
# time channel, big-endian data.
def diadem_header(channels, byte_order=b"High -> Low"):
    text = (b"DIAEXTENDED  {@:ENGLISH\r\n\r\n#BEGINGLOBALHEADER\r\n  1,WINDOWS\r\n"
            b"  2,{@R:1130 {@V:11.30.4563 {@F:4.00\r\n102,first\r\n106,second\r\n112," + byte_order
            + b"\r\n#ENDGLOBALHEADER\r\n")
    for channel in channels:
        text += b"\r\n#BEGINCHANNELHEADER\r\n" + channel + b"#ENDCHANNELHEADER\r\n"
    return text


IMPLICIT_TIME = (b"200,Time\r\n201,Time Channel\r\n202,s\r\n210,IMPLICIT\r\n220,4\r\n"
                 b"240,0\r\n241,0.001\r\n")


def explicit_channel(name, data_file, data_type, count, first=1, factor=b"1", offset=b"0"):
    return (b"200," + name + b"\r\n201,comment of " + name + b"\r\n202,kN\r\n210,EXPLICIT\r\n211," + data_file
            + b"\r\n213,CHANNEL\r\n214," + data_type + b"\r\n220," + str(count).encode() + b"\r\n221,"
            + str(first).encode() + b"\r\n240," + offset + b"\r\n241," + factor + b"\r\n260,Numeric\r\n"
            + b"270,1\r\n281,2\r\n300,x\r\n")


def diadem_seeds():
    real = os.path.join(DATA, "diadem", "real")
    seeds = {"testdata.seed": directory_files(real, "testdata.DAT")}
    types = [(b"WORD8", 1), (b"WORD16", 2), (b"WORD32", 4), (b"INT16", 2), (b"INT32", 4),
             (b"REAL32", 4), (b"REAL48", 6), (b"REAL64", 8)]
    for data_type, size in types:
        data = bytes(range(1, 4 * size + 1))
        header = diadem_header([IMPLICIT_TIME, explicit_channel(b"CH", b"data.bin", data_type, 4)])
        seeds[data_type.decode().lower() + ".seed"] = named_files([("head.dat", header), ("data.bin", data)])
    ascii_header = diadem_header([explicit_channel(b"TIME", b"values.asc", b"ASCII", 3, first=1),
                                  explicit_channel(b"Y", b"values.asc", b"ASCII", 3, first=0)])
    seeds["ascii.seed"] = named_files([("head.dat", ascii_header), ("values.asc", b"skipped\n1.5\n-2e3\nx\n")])
    big = diadem_header([IMPLICIT_TIME, explicit_channel(b"CH", b"sub/data.bin", b"INT16", 4, first=2,
                                                         factor=b"0.5", offset=b"10")], byte_order=b"Low -> High")
    seeds["big_endian.seed"] = named_files([("head.dat", big), ("sub/data.bin", bytes(range(10)))])
    # Header keys and ASCII values with decimal commas.
    seeds["numbers.seed"] = directory_files(os.path.join(DATA, "diadem", "numbers"), "head.dat")
    seeds["no_numbers.seed"] = directory_files(os.path.join(DATA, "diadem", "no_numbers"), "head.dat")
    return seeds


def iso_seeds():
    iso = os.path.join(DATA, "curves", "iso")
    first = {"ed10": "T0815.mme", "ed14": "T0815.mme", "ed16": "T0816.mme", "lower": "T0900.mme",
             "nochannel": "T0999.mme", "noref": "T0100.mme", "run.v2": "T0815", "cut": "T0815.mme",
             "header_numbers": "T0815.mme", "header_no_numbers": "T0815.mme"}
    seeds = {name + ".seed": directory_files(os.path.join(iso, name), test) for name, test in first.items()}
    seeds["any_case.seed"] = named_files([("any.mme", read(DATA, "curves", "detect", "laboratory_any_case.mme"))])
    return seeds


def curve_seeds():
    curves = os.path.join(DATA, "curves")
    detect = os.path.join(curves, "detect")
    roundtrip = os.path.join(curves, "roundtrip")
    column = single_files(os.path.join(curves, "column"), ["blocks.tab", "legends.tab", "number_spellings.tab",
                                                           "cut_numbers.tab", "no_numbers.tab"])
    column.update(single_files(detect, ["format_after_twenty_lines.tab", "legtxt_first_line.tab",
                                        "keywords_not_at_line_start.txt", "laboratory_after_comma.txt",
                                        "first_deciding_line_wins.dat"]))
    column.update(single_files(os.path.join(DATA, "control", "data"), ["sim.dat"]))
    xydata = single_files(os.path.join(curves, "xydata"), ["sections.dat", "cut_numbers.dat"])
    xydata.update(single_files(detect, ["xydata_after_text.dat"]))
    xydata.update(single_files(roundtrip, ["lc1_sig1_exp.dat"]))
    curveplot = single_files(os.path.join(curves, "curveplot"), ["edge_cases.cur", "cut_numbers.cur",
                                                                 "header_numbers.cur"])
    curveplot.update(single_files(detect, ["curveplot_first_line.cur"]))
    curveplot.update(single_files(roundtrip, ["lc1_sig1_exp.cur"]))
    pamview_dir = os.path.join(curves, "pamview")
    pamview = single_files(pamview_dir, sorted(os.listdir(pamview_dir)))
    pamview.update(single_files(detect, ["pamview_units.pv"]))
    pamview.update(single_files(roundtrip, ["lc1_sig1_exp.pv"]))
    return {
        "curve_column_table": column,
        "curve_xydata": xydata,
        "curve_curveplot": curveplot,
        "curve_pamview": pamview,
        "curve_iso_mme": iso_seeds(),
        "curve_diadem": diadem_seeds(),
    }


def crypt_seeds():
    crypt = os.path.join(DATA, "crypt")
    parameters = read(crypt, "parameters.txt")
    results = read(crypt, "results_padded.txt")
    block_lines = GLOBAL_BLOCK.split(b"\n", 2)[2]  # the lines after BEGIN GLOBAL_PARAMETERS
    return {
        "param_file": {
            "fixture.raw": b"\0" + read(crypt, "parameters.enc"),
            "all_keywords.raw": b"\0" + encrypted(PARAMETER_FILE_KEY, b"pw", block_lines),
            "fixture.plain": b"\1" + b"Zelk pw 9\n" + parameters,
            "cr_lines.plain": b"\1" + b"pw\n" + block_lines.replace(b"\n", b"\r\n") + b"\nEND GLOBAL_PARAMETERS",
        },
        "encrypt_tool": {
            "results.raw": b"\0" + encrypted(RESULTS_FILE_KEY, b"secret", results),
            "whole_blocks.raw": b"\0" + encrypted(RESULTS_FILE_KEY, b"secret", b"12345678" * 3),
            "results.plain": b"\1" + b"secret\n" + results,
            "results.encrypt": b"\2" + results,
        },
    }


TEXT_SEPARATOR = b"\n==zelk-fuzz-text==\n"


def template_seeds():
    """Each shipped template with hostile texts; a line of glued keywords."""
    hostile = [b"result_zelk.html", b"Model <b>&amp;\"", b"", b"9pt\"><script>", b"medium",
               b"LC <i>" + b"\xb0", b"DES_LC & TABELLE_SIGNAL", b"t\"<1>", b"SIG&lt;", b"dir/cor<r>.txt"]
    seeds = {}
    html = os.path.join(ROOT, "inst", "html")
    for name in sorted(os.listdir(html)):
        if name.endswith("TPL.html"):
            seeds[name[:-len(".html")] + ".in"] = bytes([3]) + TEXT_SEPARATOR.join([read(html, name)] + hostile)
    glued = (b"DES_MODDES_GLO EXPERIMENTS x TABELLE_LC y\nVALUE_G1G2VALUE_KVALUE_ VALUE_DELTA_MINMAX LEGEND z\n"
             b"FONT_SMALLFONT_ IMAGE1_BIGIMAGE2 TABELLE_LC_RATING\nLINK_UPLINK_PREV_LC")
    seeds["glued.in"] = bytes([9 * 4]) + TEXT_SEPARATOR.join([glued] + hostile[:4])
    seeds["empty_texts.in"] = bytes([8]) + TEXT_SEPARATOR.join([b"LEGEND\n"] + [b""] * 10)
    return {"template_fill": seeds}


def fuzz_targets():
    """The target names of targets.txt (the first word of each line)."""
    with open(os.path.join(HERE, "targets.txt")) as f:
        return [line.split()[0] for line in f if line.strip() and not line.startswith("#")]


def main():
    corpora = {"control_file": control_seeds()}
    corpora.update(config_seeds())
    corpora.update(curve_seeds())
    corpora.update(crypt_seeds())
    corpora.update(template_seeds())
    targets = fuzz_targets()
    if sorted(corpora) != sorted(targets):
        raise SystemExit("seeds made for %s, but targets.txt lists %s" % (sorted(corpora), sorted(targets)))
    for target in targets:
        write_corpus(target, corpora[target])


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Writes plot/bitmap_fonts/font_tables.cpp, the two bitmap fonts of the images.

Run by hand (the build needs no font package):

    plot/bitmap_fonts/make_fonts.py

It reads Adobe's bitmap Helvetica Medium from Debian's X11 font packages
(xfonts-75dpi, xfonts-100dpi; both files are named helvR10-ISO8859-1.pcf.gz),
converts them with pcf2bdf and writes the glyphs in the layout that glBitmap
takes: bitmap rows bottom first, (width + 7) / 8 bytes per row, the most
significant bit leftmost. x_origin and y_origin are the negated BBX offsets,
the advance is DWIDTH. Glyphs without a set pixel (space, no-break space)
become 0 x 0.
"""

import gzip
import os
import subprocess
import sys
import tempfile

FONTS = [
    # (name in the program, source file, expected X logical font description)
    ("font_small", "/usr/share/fonts/X11/75dpi/helvR10-ISO8859-1.pcf.gz",
     "-Adobe-Helvetica-Medium-R-Normal--10-100-75-75-P-56-ISO8859-1"),
    ("font_large", "/usr/share/fonts/X11/100dpi/helvR10-ISO8859-1.pcf.gz",
     "-Adobe-Helvetica-Medium-R-Normal--14-100-100-100-P-76-ISO8859-1"),
]

NOTICE = """\
Glyph bitmaps converted from the X11 bitmap fonts of font-adobe-75dpi and
font-adobe-100dpi (Debian packages xfonts-75dpi and xfonts-100dpi):

  Copyright 1984-1989, 1994 Adobe Systems Incorporated.
  Copyright 1988, 1994 Digital Equipment Corporation.

  Adobe is a trademark of Adobe Systems Incorporated which may be
  registered in certain jurisdictions.
  Permission to use these trademarks is hereby granted only in
  association with the images described in this file.

  Permission to use, copy, modify, distribute and sell this software
  and its documentation for any purpose and without fee is hereby
  granted, provided that the above copyright notices appear in all
  copies and that both those copyright notices and this permission
  notice appear in supporting documentation, and that the names of
  Adobe Systems and Digital Equipment Corporation not be used in
  advertising or publicity pertaining to distribution of the software
  without specific, written prior permission.  Adobe Systems and
  Digital Equipment Corporation make no representations about the
  suitability of this software for any purpose.  It is provided "as
  is" without express or implied warranty."""


def read_bdf(pcf_gz):
    with tempfile.TemporaryDirectory() as tmp:
        pcf = os.path.join(tmp, "font.pcf")
        bdf = os.path.join(tmp, "font.bdf")
        with gzip.open(pcf_gz, "rb") as src, open(pcf, "wb") as dst:
            dst.write(src.read())
        subprocess.run(["pcf2bdf", "-o", bdf, pcf], check=True)
        with open(bdf, encoding="latin-1") as f:
            return f.read().splitlines()


def parse_bdf(lines):
    """Returns (font name, copyright property, {code: glyph dict})."""
    name = None
    copyright_text = ""
    glyphs = {}
    i = 0
    while i < len(lines):
        words = lines[i].split()
        if not words:
            i += 1
            continue
        if words[0] == "FONT":
            name = words[1]
        elif words[0] == "COPYRIGHT":
            copyright_text = lines[i].split(" ", 1)[1].strip('"')
        elif words[0] == "STARTCHAR":
            glyph = {}
            i += 1
            while not lines[i].startswith("BITMAP"):
                w = lines[i].split()
                if w[0] == "ENCODING":
                    glyph["code"] = int(w[1])
                elif w[0] == "DWIDTH":
                    glyph["advance"] = int(w[1])
                elif w[0] == "BBX":
                    glyph["w"], glyph["h"], glyph["xoff"], glyph["yoff"] = map(int, w[1:5])
                i += 1
            rows = []
            i += 1
            while lines[i] != "ENDCHAR":
                rows.append(bytes.fromhex(lines[i]))
                i += 1
            glyph["rows"] = rows
            if 0 <= glyph["code"] <= 255:
                glyphs[glyph["code"]] = glyph
        i += 1
    return name, copyright_text, glyphs


def glyph_bytes(glyph):
    row_bytes = (glyph["w"] + 7) // 8
    rows = [row[:row_bytes].ljust(row_bytes, b"\0") for row in glyph["rows"]]
    assert len(rows) == glyph["h"]
    return b"".join(reversed(rows))


def emit_font(out, name, glyphs):
    prefix = "k" + "".join(part.capitalize() for part in name.split("_"))
    out.append(f"// {name}: {len(glyphs)} glyphs.")
    bits = bytearray()
    entries = []
    for code in sorted(glyphs):
        g = glyphs[code]
        data = glyph_bytes(g)
        if not any(data):
            width = height = 0
            data = b""
            xo = yo = 0
        else:
            width, height, xo, yo = g["w"], g["h"], -g["xoff"], -g["yoff"]
        entries.append((code, width, height, xo, yo, g["advance"], len(bits), len(data)))
        bits += data
    out.append(f"const unsigned char {prefix}Bits[{max(len(bits), 1)}] = {{")
    for start in range(0, len(bits), 16):
        out.append("    " + ", ".join(f"0x{b:02X}" for b in bits[start:start + 16]) + ",")
    out.append("};")
    out.append(f"const BitmapGlyph {prefix}Glyphs[{len(entries)}] = {{")
    out.append("    // width, height, x_origin, y_origin, advance, bitmap  (code)")
    for code, width, height, xo, yo, adv, offset, size in entries:
        bitmap = f"{prefix}Bits + {offset}" if size else "nullptr"
        out.append(f"    {{{width}, {height}, {xo}.0f, {yo}.0f, {adv}.0f, {bitmap}}},  // {code}")
    out.append("};")
    out.append(f"constexpr std::array<const BitmapGlyph*, 256> {prefix}Table() {{")
    out.append("  std::array<const BitmapGlyph*, 256> table{};")
    out.append(f"  constexpr int kCodes[{len(entries)}] = {{")
    codes = [e[0] for e in entries]
    for start in range(0, len(codes), 24):
        out.append("      " + ", ".join(str(c) for c in codes[start:start + 24]) + ",")
    out.append("  };")
    out.append(f"  for (int i = 0; i < {len(entries)}; ++i) table[kCodes[i]] = &{prefix}Glyphs[i];")
    out.append("  return table;")
    out.append("}")
    out.append("")
    return prefix


def main():
    root = os.path.dirname(os.path.abspath(__file__))
    out = [
        "// Generated by plot/bitmap_fonts/make_fonts.py; do not edit.",
        "//",
    ]
    out += ["// " + line if line else "//" for line in NOTICE.splitlines()]
    fonts = []
    for name, path, expected in FONTS:
        font_name, copyright_text, glyphs = parse_bdf(read_bdf(path))
        if font_name != expected:
            sys.exit(f"{path}: font {font_name}, expected {expected}")
        fonts.append((name, glyphs))
        out.append("//")
        out.append(f"// {name}: {expected}")
        out.append(f"//   {copyright_text}")
    out += [
        "",
        '#include "plot/bitmap_fonts/bitmap_fonts.h"',
        "",
        "namespace {",
        "",
    ]
    prefixes = [emit_font(out, name, glyphs) for name, glyphs in fonts]
    out.append("}  // namespace")
    out.append("")
    for (name, _), prefix in zip(fonts, prefixes):
        out.append(f'const BitmapFont {name} = {{"{name}", 256, 0, {prefix}Table()}};')
    with open(os.path.join(root, "font_tables.cpp"), "w", encoding="ascii") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()

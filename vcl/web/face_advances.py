#!/usr/bin/python3
"""Writes the advance widths of the page's served faces as C++ tables, so
that the web backend measures a label's text without asking the browser.

    face_advances.py FONT_DIR UNICODES OUTPUT

FONT_DIR holds the Liberation faces (the TTFs the page's WOFF2 subsets are
made from); UNICODES is the subsets' list, as pyftsubset takes it
("U+0020-007E,U+00A0-00FF,U+0152-0153,..."). Each table lists, for every
code point of that list the face has, its advance in font units, sorted by
code point; beside it the face's units per em.
"""

import os
import sys

from fontTools.ttLib import TTFont

# The faces the page serves: (table name, file, the design face it stands
# for, bold).
FACES = [
    ("kSerifRegular", "LiberationSerif-Regular", "Times New Roman", False),
    ("kSerifBold", "LiberationSerif-Bold", "Times New Roman", True),
    ("kSansRegular", "LiberationSans-Regular", "MS Sans Serif", False),
    ("kSansBold", "LiberationSans-Bold", "MS Sans Serif", True),
]


def code_points(unicodes):
    """ "U+0020-0022,U+00A0" -> [0x20, 0x21, 0x22, 0xA0]"""
    points = []
    for part in unicodes.split(","):
        part = part.strip().upper().removeprefix("U+")
        first, _, last = part.partition("-")
        points.extend(range(int(first, 16), int(last or first, 16) + 1))
    return sorted(set(points))


def main(font_dir, unicodes, output):
    points = code_points(unicodes)
    lines = [
        "// Written by vcl/web/face_advances.py from the Liberation faces in",
        f"// {font_dir}:",
        "// each face's advance widths in font units for the code points of the",
        "// page's font subsets, sorted by code point.",
        "",
    ]
    faces = []
    for table, name, design, bold in FACES:
        font = TTFont(os.path.join(font_dir, name + ".ttf"))
        cmap = font.getBestCmap()
        hmtx = font["hmtx"]
        rows = [f"{{0x{p:04X}, {hmtx[cmap[p]][0]}}}" for p in points if p in cmap and p <= 0xFFFF]
        lines.append(f"constexpr FaceAdvance {table}[] = {{")
        for start in range(0, len(rows), 8):
            lines.append("    " + ", ".join(rows[start:start + 8]) + ",")
        lines.append("};")
        faces.append(f'    {{"{design}", {"true" if bold else "false"}, {font["head"].unitsPerEm}, '
                     f"{table}, sizeof({table}) / sizeof({table}[0])}},")
    lines.append("constexpr ServedFace kServedFaces[] = {")
    lines.extend(faces)
    lines.append("};")
    with open(output, "w", encoding="utf-8") as file:
        file.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main(*sys.argv[1:4])

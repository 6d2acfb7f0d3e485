#!/usr/bin/env python3
"""Writes GoZ files block by block, for the bundled examples and the fuzz seeds.

A file is the 32-byte header, blocks of a 16-byte header (identifier, length with the header,
count, value) and their payload, and an end block. Points and UVs are given as the host holds
them: the file stores (x, -y, -z) and 1 - v.

It is a Python module that the generators import (examples/generate.py, fuzz/make_seeds.py);
run on its own it only prints this text. A file of one triangle, from Python:

    import sys; sys.path.insert(0, "scripts")
    import goz_encoder as goz
    data = (goz.header() + goz.text(goz.OBJECT_NAME, "GoZMesh_Triangle")
            + goz.points([(0, 0, 0), (1, 0, 0), (0, 1, 0)]) + goz.polygons([(0, 1, 2)])
            + goz.polygroups([1]) + goz.end())
    open("triangle.GoZ", "wb").write(data)

Blocks: header(), text(identifier, value, strength) for OBJECT_NAME, MATERIAL_NAME, DIFFUSE_MAP,
NORMAL_MAP and DISPLACEMENT_MAP (the strength s reads as the range -s..s), points(pts),
polygons(polys), uvs(per_polygon), polypaint(colours), mask(values), polygroups(ids), end(), and
block(identifier, payload, count, value, length) for anything else, a wrong length among it.
"""
import struct
import sys

POINTS = 10001
POLYGONS = 20001
UVS = 25001
OBJECT_NAME = 1
MATERIAL_NAME = 2
DIFFUSE_MAP = 45001
NORMAL_MAP = 50001
DISPLACEMENT_MAP = 55001
MASK = 30002
POLYPAINT = 35001
POLYGROUPS = 40001


def header():
    return b"GoZb 1.0 ZBrush GoZ Binary tesk\0"


def block(identifier, payload=b"", count=0, value=0.0, length=None):
    """A block; length is the header's 16 bytes and the payload unless given (to lie in it)."""
    if length is None:
        length = 16 + len(payload)
    return struct.pack("<IIIf", identifier, length, count, value) + payload


def text(identifier, value, strength=0.0):
    return block(identifier, value.encode() + b"\0", 1, strength)


def points(pts, signed_zero=True):
    """With signed_zero, a zero y or z is stored as -0.0, as flipping the sign bit gives; without,
    as 0.0."""
    def negated(c):
        return -float(c) if signed_zero else -c
    return block(POINTS, b"".join(struct.pack("<fff", x, negated(y), negated(z))
                                  for x, y, z in pts), len(pts))


def polygons(polys):
    """Polygons of 3 or 4 point indices; a triangle's fourth corner is stored as -1."""
    return block(POLYGONS, b"".join(struct.pack("<4i", *(list(p) + [-1] * (4 - len(p))))
                                    for p in polys), len(polys))


def uvs(per_polygon):
    """Each polygon's corners as (u, v); a triangle's fourth pair is stored as (0, 1)."""
    pairs = b""
    for corners in per_polygon:
        corners = list(corners) + [(0.0, 0.0)] * (4 - len(corners))
        pairs += b"".join(struct.pack("<ff", u, 1.0 - v) for u, v in corners)
    return block(UVS, pairs, len(per_polygon))


def polypaint(colours):
    """A colour (red, green, blue), 0..255, per point; stored blue, green, red and an unused 0."""
    return block(POLYPAINT, b"".join(struct.pack("<4B", b, g, r, 0) for r, g, b in colours),
                 len(colours))


def mask(values):
    """A mask value per point: 65535 unmasked, 0 fully masked."""
    return block(MASK, struct.pack("<%dH" % len(values), *values), len(values))


def polygroups(ids):
    """A group id per polygon; 65504 is a polygon in no group."""
    return block(POLYGROUPS, struct.pack("<%dH" % len(ids), *ids), len(ids))


def end():
    return block(0, count=1)


def main(arguments):
    print(__doc__.strip())
    return 0 if arguments in ([], ["--help"], ["-h"]) else 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

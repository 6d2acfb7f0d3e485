#!/usr/bin/env python3
"""Writes the bundled examples of hqhost into this folder.

    examples/generate.py           write every example file
    examples/generate.py --check   exit 1 when a file here differs from what would be written

The examples:
  triangle.GoZ      one triangle, no UVs (132 bytes)
  cube.GoZ          a cube with UVs (seams where the unfolded cube is cut), an object name and the
                    three texture kinds: diffuse, displacement (strength 0.5) and normal map
  cube.obj/.mtl     the same cube as Wavefront OBJ, with material "Cube" using the three images
  cube_*.png        4 x 4 images: diffuse colour, normal map, displacement
  tetrahedron.obj   four triangles, no UVs and no material
  painted.GoZ       a cube of 24 quads with polypaint, a mask and three polygroups (1, 2, 3: the
                    front, right and top faces); the other twelve quads are in no group
"""
import struct
import sys
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent
# The check runs as a test, which writes nothing into the tree.
sys.dont_write_bytecode = True
sys.path.insert(0, str(HERE.parent / "scripts"))
import goz_encoder as goz  # noqa: E402

# Cube points in host axes, and its faces counter-clockwise seen from outside, each with the cell
# of the unfolded cube it takes in UV space (column, row of 0.25-wide cells).
CUBE_POINTS = [(-1, -1, -1), (1, -1, -1), (1, 1, -1), (-1, 1, -1),
               (-1, -1, 1), (1, -1, 1), (1, 1, 1), (-1, 1, 1)]
CUBE_FACES = [((4, 5, 6, 7), (1, 1)),   # front, z = +1
              ((5, 1, 2, 6), (2, 1)),   # right
              ((1, 0, 3, 2), (3, 1)),   # back
              ((0, 4, 7, 3), (0, 1)),   # left
              ((7, 6, 2, 3), (1, 2)),   # top
              ((0, 1, 5, 4), (1, 0))]   # bottom
CELL_CORNERS = [(0, 0), (1, 0), (1, 1), (0, 1)]


def face_uvs(cell):
    column, row = cell
    return [((column + du) * 0.25, (row + dv) * 0.25) for du, dv in CELL_CORNERS]


def goz_file(points, polygons, uvs=None, blocks_before=(), blocks_after=()):
    """points in host axes; polygons as lists of 3 or 4 indices; uvs as host values per corner."""
    data = goz.header() + b"".join(blocks_before)
    data += goz.points(points) + goz.polygons(polygons)
    if uvs is not None:
        data += goz.uvs(uvs)
    return data + b"".join(blocks_after) + goz.end()


def png(width, height, pixel):
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width))
                    for y in range(height))
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def number(value):
    return repr(float(value)).rstrip("0").rstrip(".") if value != int(value) else str(int(value))


def cube_obj():
    uv_index = {}
    uv_list = []
    faces = []
    for points, cell in CUBE_FACES:
        corners = []
        for point, uv in zip(points, face_uvs(cell)):
            if uv not in uv_index:
                uv_index[uv] = len(uv_list) + 1
                uv_list.append(uv)
            corners.append(f"{point + 1}/{uv_index[uv]}")
        faces.append("f " + " ".join(corners))
    lines = ["# A cube with UVs: seams where the unfolded cube is cut.", "mtllib cube.mtl", "o Cube"]
    lines += [f"v {x} {y} {z}" for x, y, z in CUBE_POINTS]
    lines += [f"vt {number(u)} {number(v)}" for u, v in uv_list]
    lines += ["usemtl Cube"] + faces
    return "\n".join(lines) + "\n"


CUBE_MTL = """# The cube's material with the three texture kinds a GoZ file carries.
newmtl Cube
Kd 0.8 0.8 0.8
map_Kd cube_diffuse.png
norm cube_normal.png
disp -mm -0.5 1 cube_displace.png
"""

# The painted example: a cube whose faces are cut into 2 x 2 quads (26 points, 24 quads), each face
# as (outward axis, u axis, v axis) with u x v pointing out, so the quads turn counter-clockwise
# seen from outside. Three faces are polygroups 1, 2 and 3; the other three are in no group.
PAINTED_FACES = [((0, 0, 1), (1, 0, 0), (0, 1, 0), 1),     # front
                 ((1, 0, 0), (0, 0, -1), (0, 1, 0), 2),    # right
                 ((0, 1, 0), (1, 0, 0), (0, 0, -1), 3),    # top
                 ((0, 0, -1), (-1, 0, 0), (0, 1, 0), None),  # back
                 ((-1, 0, 0), (0, 0, 1), (0, 1, 0), None),   # left
                 ((0, -1, 0), (1, 0, 0), (0, 0, 1), None)]   # bottom
NO_GROUP = 65504


def painted():
    index = {}
    points = []
    quads = []
    groups = []
    for normal, u, v, group in PAINTED_FACES:
        def point(a, b):
            p = tuple(n + a * du + b * dv for n, du, dv in zip(normal, u, v))
            if p not in index:
                index[p] = len(points)
                points.append(p)
            return index[p]
        for b in (-1, 0):
            for a in (-1, 0):
                quads.append((point(a, b), point(a + 1, b), point(a + 1, b + 1), point(a, b + 1)))
                groups.append(NO_GROUP if group is None else group)
    # Polypaint: red grows with x, green with y, blue with z; the mask holds the bottom (fully)
    # and the middle row (half) of the cube, the top is free.
    colours = [tuple(int((c + 1) * 127.5) for c in p) for p in points]
    masks = [{-1: 0, 0: 32768, 1: 65535}[p[1]] for p in points]
    return goz_file(points, quads,
                    blocks_before=[goz.text(goz.OBJECT_NAME, "GoZMesh_Painted")],
                    blocks_after=[goz.polypaint(colours), goz.mask(masks), goz.polygroups(groups)])


TETRAHEDRON_OBJ = """# Four triangles, no UVs, no material.
o Tetrahedron
v 0 0 0
v 1 0 0
v 0 1 0
v 0 0 1
f 1 3 2
f 1 2 4
f 1 4 3
f 2 3 4
"""


def examples():
    triangle = goz_file([(0, 0, 0), (1, 0, 0), (0, 1, 0)], [(0, 1, 2)])
    cube = goz_file(CUBE_POINTS, [p for p, _ in CUBE_FACES],
                    [face_uvs(cell) for _, cell in CUBE_FACES],
                    blocks_before=[goz.text(goz.OBJECT_NAME, "Cube")],
                    blocks_after=[goz.text(goz.DIFFUSE_MAP, "cube_diffuse.png"),
                                  goz.text(goz.DISPLACEMENT_MAP, "cube_displace.png", 0.5),
                                  goz.text(goz.NORMAL_MAP, "cube_normal.png")])
    return {
        "triangle.GoZ": triangle,
        "cube.GoZ": cube,
        "cube.obj": cube_obj().encode(),
        "cube.mtl": CUBE_MTL.encode(),
        "cube_diffuse.png": png(4, 4, lambda x, y: (200, 60, 40) if (x + y) % 2 else (240, 220, 200)),
        "cube_normal.png": png(4, 4, lambda x, y: (128, 128, 255)),
        "cube_displace.png": png(4, 4, lambda x, y: (x * 64, x * 64, x * 64)),
        "tetrahedron.obj": TETRAHEDRON_OBJ.encode(),
        "painted.GoZ": painted(),
    }


def main():
    check = sys.argv[1:] == ["--check"]
    if sys.argv[1:] and not check:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    stale = []
    for name, data in examples().items():
        path = HERE / name
        if check:
            if not path.exists() or path.read_bytes() != data:
                stale.append(name)
        else:
            path.write_bytes(data)
            print(f"wrote {path} ({len(data)} bytes)")
    if stale:
        print("examples differ from their generator: " + ", ".join(stale) +
              " (run examples/generate.py)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Writes the three subtools of one send from ZBrush, as GoZ files, with the images they name.

    tests/GoZ/sent_subtools.py OUT [TEXTURE_FOLDER]

OUT gets Head.GoZ (a grid with polypaint, a mask and two polygroups), Helmet.GoZ (a box with UVs
and a diffuse, normal and displacement map) and "Visor Left.GoZ" (quads and triangles, a name
with a blank), and the Helmet's three PNG images. The maps name the images in TEXTURE_FOLDER
(default: the project folder of ZBrush's public folder), where a send from ZBrush puts them.

Each file is in exactly the form that the module's saver writes (its header, the name block
first, blocks in its order) and every value survives a load and a save unchanged, so that what
comes back from a round trip through Tesk is the same bytes.
"""
import sys
from pathlib import Path

sys.dont_write_bytecode = True
HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parents[1] / "scripts"))
sys.path.insert(0, str(HERE.parents[1] / "examples"))
import goz_encoder as goz  # noqa: E402
from generate import png  # noqa: E402

DEFAULT_TEXTURES = "C:\\Users\\Public\\Pixologic\\GoZProjects\\Default"


def goz_file(name, points, polygons, uvs=None, after_uvs=(), textures=()):
    data = goz.header() + goz.text(goz.OBJECT_NAME, "GoZMesh_" + name)
    data += goz.points(points) + goz.polygons(polygons)
    if uvs is not None:
        data += goz.uvs(uvs)
    return data + b"".join(after_uvs) + b"".join(textures) + goz.end()


def head():
    """A 4 x 3 grid of quads over 5 x 4 points, bent in z."""
    columns, rows = 5, 4
    points = [(x * 0.5, y * 0.5, (x % 2) * 0.25) for y in range(rows) for x in range(columns)]
    polygons = [(y * columns + x, y * columns + x + 1, (y + 1) * columns + x + 1,
                 (y + 1) * columns + x) for y in range(rows - 1) for x in range(columns - 1)]
    colours = [((37 * i) % 256, (91 * i + 13) % 256, 255 - (23 * i) % 256)
               for i in range(len(points))]
    masks = [65535 if i % 3 else (i * 4099) % 65536 for i in range(len(points))]
    groups = [7 if i < len(polygons) // 2 else 1200 for i in range(len(polygons))]
    return goz_file("Head", points, polygons,
                    after_uvs=[goz.polypaint(colours), goz.mask(masks), goz.polygroups(groups)])


def helmet(folder):
    """A box of six quads, each face a cell of the unfolded box in UV space."""
    points = [(-1, -1, -1), (1, -1, -1), (1, 1, -1), (-1, 1, -1),
              (-1, -1, 1), (1, -1, 1), (1, 1, 1), (-1, 1, 1)]
    faces = [((4, 5, 6, 7), (1, 1)), ((5, 1, 2, 6), (2, 1)), ((1, 0, 3, 2), (3, 1)),
             ((0, 4, 7, 3), (0, 1)), ((7, 6, 2, 3), (1, 2)), ((0, 1, 5, 4), (1, 0))]
    uvs = [[((c + du) * 0.25, (r + dv) * 0.25) for du, dv in ((0, 0), (1, 0), (1, 1), (0, 1))]
           for _, (c, r) in faces]
    textures = [goz.text(goz.DIFFUSE_MAP, folder + "\\Helmet_diffuse.png"),
                goz.text(goz.DISPLACEMENT_MAP, folder + "\\Helmet_displace.png", 0.5),
                goz.text(goz.NORMAL_MAP, folder + "\\Helmet_normal.png")]
    return goz_file("Helmet", points, [p for p, _ in faces], uvs, textures=textures)


def visor():
    """Two quads and two triangles."""
    points = [(0, 0, 0), (1, 0, 0), (2, 0, 0.5), (0, 1, 0), (1, 1, 0), (2, 1, 0.5), (1, 2, 0.75)]
    polygons = [(0, 1, 4, 3), (1, 2, 5, 4), (3, 4, 6), (4, 5, 6)]
    return goz_file("Visor Left", points, polygons)


def files(folder):
    return {
        "Head.GoZ": head(),
        "Helmet.GoZ": helmet(folder),
        "Visor Left.GoZ": visor(),
        "Helmet_diffuse.png": png(4, 4, lambda x, y: (90, 90, 200) if (x + y) % 2 else (250, 250, 250)),
        "Helmet_normal.png": png(4, 4, lambda x, y: (128, 128, 255)),
        "Helmet_displace.png": png(4, 4, lambda x, y: (y * 64, y * 64, y * 64)),
    }


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for name, data in files(sys.argv[2] if len(sys.argv) == 3 else DEFAULT_TEXTURES).items():
        (out / name).write_bytes(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())

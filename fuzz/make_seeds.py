#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/.

GoZ seeds: the smallest file, one file per block kind (each with the points, a polygon and the
end block around it, so that the load reaches the building step), a file with every block kind,
and the example files of the tests. Settings and scene seeds are small, well-formed files; the OBJ seeds are small files that use
each statement the reader knows, and the example OBJ files.
Run it again after a change of the formats; the files it writes are kept in the repository.
"""
import pathlib
import shutil
import sys

root = pathlib.Path(__file__).resolve().parent
corpus = root / "corpus"
sys.dont_write_bytecode = True
sys.path.insert(0, str(root.parent / "scripts"))
import goz_encoder as goz  # noqa: E402


block = goz.block
header = goz.header
polygons = goz.polygons
text = goz.text
end = goz.end


def points(pts):
    # The seeds were first written with zeros stored as 0.0; they stay byte for byte as they are.
    return goz.points(pts, signed_zero=False)


def uvs(pairs):
    """UV pairs in runs of four, one run per polygon."""
    return goz.uvs([pairs[i:i + 4] for i in range(0, len(pairs), 4)])


GRID = [(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0), (2, 0, 0), (2, 1, 0)]
QUAD_AND_TRIANGLE = [(0, 1, 2, 3), (1, 4, 5, -1)]
UVS = [(0, 0), (0.5, 0), (0.5, 0.5), (0, 0.5), (0.5, 0), (1, 0), (1, 1), (0, 0)]
COLOURS = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255), (0, 0, 0), (128, 64, 32)]
MASK = [65535, 0, 32768, 65535, 1, 65534]
GROUPS = [12, 65504]


def write(folder, name, data):
    (corpus / folder).mkdir(parents=True, exist_ok=True)
    (corpus / folder / name).write_bytes(data)


def goz_seeds():
    mesh = points(GRID) + polygons(QUAD_AND_TRIANGLE)
    write("goz_load", "header_and_end.GoZ", header() + end())
    write("goz_load", "block_points.GoZ", header() + points(GRID) + end())
    write("goz_load", "block_polygons.GoZ", header() + mesh + end())
    write("goz_load", "block_uvs.GoZ", header() + mesh + uvs(UVS) + end())
    write("goz_load", "block_object_name.GoZ", header() + text(1, "Bust") + mesh + end())
    write("goz_load", "block_material_name.GoZ", header() + text(2, "Skin") + mesh + end())
    write("goz_load", "block_diffuse.GoZ", header() + mesh + text(45001, "skin.png") + end())
    write("goz_load", "block_normal.GoZ", header() + mesh + text(50001, "normal.png") + end())
    write("goz_load", "block_displacement.GoZ",
          header() + mesh + text(55001, "height.exr", 0.5) + end())
    write("goz_load", "block_unknown.GoZ", header() + points(GRID) + block(31000, b"paint") +
          polygons(QUAD_AND_TRIANGLE) + end())
    write("goz_load", "block_polypaint.GoZ", header() + mesh + goz.polypaint(COLOURS) + end())
    write("goz_load", "block_mask.GoZ", header() + mesh + goz.mask(MASK) + end())
    write("goz_load", "block_polygroups.GoZ", header() + mesh + goz.polygroups(GROUPS) + end())
    write("goz_load", "every_block_kind.GoZ",
          header() + text(1, "Bust") + text(2, "Skin") + points(GRID) + block(31000, b"x") +
          polygons(QUAD_AND_TRIANGLE) + uvs(UVS) + goz.polypaint(COLOURS) + goz.mask(MASK) +
          goz.polygroups(GROUPS) + text(45001, "skin.png") + text(50001, "normal.png") +
          text(55001, "height.exr", 0.5) + end())
    examples = [root.parent / "tests" / "quillet" / "data" / "loader" / "wedge_from_another_exporter.GoZ"]
    examples += sorted((root.parent / "examples").glob("*.GoZ"))
    for example in examples:
        shutil.copyfile(example, corpus / "goz_load" / ("example_" + example.name))
    # hqhost inspect reads the same files.
    (corpus / "goz_inspect").mkdir(parents=True, exist_ok=True)
    for seed in (corpus / "goz_load").iterdir():
        shutil.copyfile(seed, corpus / "goz_inspect" / seed.name)


def config_seeds():
    write("goz_config", "plain.txt", b"PATH = C:\\Program Files\\Tesk\\tesk.exe\r\n")
    write("goz_config", "quoted.txt", b"NAME = Tesk\r\nPATH = \"C:\\Tesk\\tesk.exe\"\r\n")
    write("goz_config", "double_quoted.txt", b"path=\"\"C:\\Tesk 2\\tesk.exe\"\"\n")
    write("goz_config", "no_path.txt", b"NAME = Tesk\nVERSION = 1\n")
    write("goz_config", "empty_value.txt", b"PATH =\r\nPATH = second\r\n")


def scene_seeds():
    write("scene_file", "empty.json", b'{ "items": [] }\n')
    write("scene_file", "mesh.json", b"""{ "items": [
  { "index": 0, "type": "mesh", "name": "Box",
    "transform": { "matrix": [[1,0,0],[0,1,0],[0,0,1]], "position": [1,2,3] },
    "mesh": { "points": [[0,0,0],[1,0,0],[0,1,0],[1,1,"NaN"]],
              "polygons": [ { "type": "FACE", "vertices": [0,1,2], "tags": { "MATR": "Default" } },
                            { "type": "FACE", "vertices": [1,3,2] } ],
              "maps": [ { "type": "TXUV", "name": "Texture", "dimension": 2,
                          "points": { "0": [0.25, 0.75] },
                          "polygons": [ { "polygon": 1, "point": 3, "value": [0.5, -0.0] } ] } ] } } ],
  "selection": { "items": [0], "vmaps": [ { "type": "TXUV", "name": "Texture" } ] } }
""")
    write("scene_file", "shader_tree.json", b"""{ "items": [
  { "index": 0, "type": "polyRender", "name": "Render", "children": [1, 2] },
  { "index": 1, "type": "defaultShader", "parent": 0 },
  { "index": 2, "type": "mask", "parent": 0, "children": [3, 4],
    "channels": { "setup": { "ptag": "Skin" }, "edit": {} } },
  { "index": 3, "type": "advancedMaterial", "parent": 2, "channels": { "setup": { "displace": 0.5 } } },
  { "index": 4, "type": "imageMap", "parent": 2, "texture": { "effect": "diffColor", "image": 5 },
    "links": { "shadeLoc": [6] } },
  { "index": 5, "type": "videoStill", "channels": { "setup": { "filename": "skin.png" } } },
  { "index": 6, "type": "txtrLocator", "channels": { "setup": { "uvMap": "Texture" } } } ],
  "log": [ { "subsystem": "io-status", "type": "info", "text": "heading",
             "children": [ { "type": "info", "text": "GoZ recognized." } ] } ] }
""")
    golden = root.parent / "tests" / "quillet" / "data" / "loader" / "every_block_kind.json"
    shutil.copyfile(golden, corpus / "scene_file" / "golden_every_block_kind.json")


def obj_seeds():
    write("obj_read", "quad.obj", b"v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n")
    write("obj_read", "uvs_normals.obj", b"""o Tile
v 0 0 0
v 1 0 0
v 1 1 0
vt 0 0
vt 1 0
vt 1 1 0
vn 0 0 1
s 1
f 1/1/1 2/2/1 3/3/1
f 1//1 2//1 3//1
f 1/1 2/2 3/3
""")
    write("obj_read", "relative.obj", b"v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\n"
          b"f -3/-3 -2/-2 -1/-1\nv 1 1 0\nvt 1 1\nf 2/2 -1/-1 3/3\n")
    write("obj_read", "hexagon.obj", b"v 0 0 0\nv 2 0 0\nv 2 1 0\nv 1 1 0\nv 1 2 0\nv 0 2 0\n"
          b"vt 0 0\nvt 1 0\nvt 1 .5\nvt .5 .5\nvt .5 1\nvt 0 1\n"
          b"f 1/1 2/2 3/3 4/4 5/5 6/6\nf 1 2 3 4 5\n")
    write("obj_read", "groups_colours.obj", b"""# groups, colours and materials
mtllib none.mtl
v 0 0 0 1 0 0
v 1 0 0
v 0 1 0 0 0 1
v 1 1 0 0.5 0.5 0.5
f 1 2 3
g Ear
usemtl Skin
f 2 4 3
g
f 1 2 4
g default
f 1 3 4
l 1 2
""")
    write("obj_read", "numbers_crlf.obj", b"v +1.5 -2e-3 .25\r\nv 1e10 -0.0 7.\r\nv 1 2 3 1\r\n"
          b"vt 0.5\r\nf 1/1 2/1 3/1\r\n\tf 3 2 1")
    # Inputs that once broke the reader, each named after what broke.
    write("obj_read", "regression_plus_before_a_minus.obj",
          b"# Regression: \"+-1\" was read as -1. The reader skips the \"+\" some writers put\n"
          b"# before a number, and took the sign after it as the number's; now it is refused.\n"
          b"v 0 0 0\nv 1 +-1 0\nv 0 1 0\nf 1 2 3\n")
    for example in sorted((root.parent / "examples").glob("*.obj")):
        shutil.copyfile(example, corpus / "obj_read" / ("example_" + example.name))


goz_seeds()
config_seeds()
scene_seeds()
obj_seeds()

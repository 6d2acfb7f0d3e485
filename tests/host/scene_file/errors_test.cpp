/*
 * Feeds scene texts that hold a fault to BuildSceneFromText and checks that the SceneFileError
 * thrown begins with the expected place and problem. The faults are rows of BadCase, run one at a
 * time through a single parameterised body that makes its own scene and log, so no state passes
 * from one row to another. Texts with a faulty vertex map are built first, by putting the map into
 * one shared mesh text, and are kept as constants because the rows hold bare pointers into them.
 * Messages in the table are compared as prefixes. A separate test at the end compares one message
 * whole, for a case where extra words after the prefix would be wrong.
 */
#include "host/scene_file/scene_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace hqhost {
namespace {

// Bad input: each gives an error naming the place and the problem, and leaves the scene and
// the log as they were.
struct BadCase {
    // Becomes the last part of the test's name through the lambda that closes the instantiation.
    // GoogleTest takes letters, digits and underscores there and refuses a name used twice, so a
    // new row needs a name of its own without spaces or dashes.
    const char* name;
    // The whole scene file, ended by a zero byte. The row borrows the pointer, so it must point at
    // a literal or at a string that lives as long as the program, never at a temporary built
    // inside the row.
    const char* text;
    // Since this is matched as a prefix, an empty text here would accept whatever message came. A
    // row should run at least far enough to tell its fault from the neighbouring ones.
    const char* message; // the error message, or its start up to the end of the place
};

// Adds nothing to the GoogleTest base. It ties the BadCase parameter to the suite name that both
// the test body and the instantiation refer to, so the three must keep the same name.
class SceneFileBadInput : public ::testing::TestWithParam<BadCase> {};

// Runs once per row. The text is built into a new scene and log, the error is caught and its start
// compared, and then the scene and the log are looked at. An exception of another type is not
// caught here, so it fails the row instead of passing for a clear error.
TEST_P(SceneFileBadInput, GivesAClearErrorAndBuildsNothing) {
    Scene scene;
    LogBook logs;
    // Taken before the build so that the later check compares the log with itself. The test then
    // holds even if a new LogBook were to start with entries of its own.
    std::size_t entries = logs.EntryCount();
    try {
        // The log is handed over along with the scene because some rows have their fault in the
        // "log" part. Without it, the check of the entry count below would say nothing about what
        // a failed build does to a caller's log.
        BuildSceneFromText(GetParam().text, scene, &logs);
        // FAIL records the failure and returns from the body, so the state checks below run only
        // once an error has been caught. The faulty text is printed because the row's name alone
        // does not show it.
        FAIL() << "no error for " << GetParam().text;
    } catch (const SceneFileError& error) {
        // Cuts the message to the length of the expected text. "not valid JSON" has 14 characters,
        // so the row NumberTooLarge compares those and leaves the reason after them open. A
        // message shorter than expected is not padded: substr gives what there is, and the
        // comparison fails.
        EXPECT_EQ(std::string(error.what()).substr(0, std::strlen(GetParam().message)),
                  GetParam().message);
    }
    // This counts most for faults found late. In IndexAfterMesh the item has already been made
    // when its wrong index is met, and in the selection rows the items themselves are fine, yet
    // none may be left behind. These are EXPECT checks, so one failing still lets the others
    // report.
    EXPECT_EQ(scene.ItemCount(), 0u);
    // In LogChildWithSubsystem the entry "a" is good and its child is the one refused. Adding
    // entries while they are read would leave "a" in the log and fail here.
    EXPECT_EQ(logs.EntryCount(), entries);
    // SelectionItemMissing lists item 0, which exists, ahead of item 1, which does not. Item 0
    // must not stay selected because it was read first.
    EXPECT_TRUE(scene.GetSelection().items.empty());
}

// A unit square with points 0 to 3. Polygon 0 is the whole square and polygon 1 the triangle 0, 1,
// 2, so point 3 is a corner of the first but not of the second, and the first positions that do
// not exist are point 4 and polygon 2. The map texts below count on these numbers. MAPS is a
// placeholder and not JSON, so the text cannot be read until WithMaps has replaced it.
const char* const kQuadMesh = R"({"items": [{"type": "mesh", "mesh": {
    "points": [[0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 0]],
    "polygons": [{"vertices": [0, 1, 2, 3]}, {"vertices": [0, 1, 2]}],
    "maps": [MAPS]}}]})";

// Puts the given text between the brackets of the "maps" array, so it may be one map object or
// several with commas between them, as kTwoMaps does. The template is copied first and stays
// unchanged for the next call.
std::string WithMaps(const std::string& maps) {
    std::string text = kQuadMesh;
    // The search minds case, so it passes over the key "maps" and finds the placeholder, whose
    // four letters are replaced. If the placeholder were gone, find would give npos and replace
    // would throw while the constants below are being set up, before a test could run.
    return text.replace(text.find("MAPS"), 4, maps);
}

// The map gives no dimension, yet the expected message asks for two values, so a TXUV map without
// one counts as two wide. The single value [1] is then one short.
const std::string kBadMapValue = WithMaps(R"({"type": "TXUV", "name": "T", "points": {"0": [1]}})");
// Taken as a number, "01" is 1, a point that exists, so the refusal must come from the spelling.
// Otherwise "1" and "01" could both stand in one object and give point 1 two values, which the
// check for equal keys would not notice.
const std::string kBadMapKey =
    WithMaps(R"({"type": "TXUV", "name": "T", "points": {"01": [1, 1]}})");
// Minus zero has the value of an existing point, 0, so a check of the range alone would let it
// through. The sign itself has to be refused.
const std::string kSignedMapKey =
    WithMaps(R"({"type": "TXUV", "name": "T", "points": {"-0": [1, 1]}})");
// A loop over the digits of this key runs zero times and could leave a total of 0, which is an
// existing point. No digits at all must therefore count as a bad key.
const std::string kEmptyMapKey =
    WithMaps(R"({"type": "TXUV", "name": "T", "points": {"": [1, 1]}})");
// Reading digits until something else comes would stop at the space and give point 1, which
// exists. The key has to be digits to its very end.
const std::string kMapKeyPastTheDigits =
    WithMaps(R"({"type": "TXUV", "name": "T", "points": {"1 ": [1, 1]}})");
// Ten to the power 19, which still fits in an unsigned 64-bit number (at most
// 18446744073709551615) but not in a signed one. The row expects the message for a badly formed
// key, not the one for a point that does not exist.
const std::string kMapKeyOfTwentyDigits =
    WithMaps(R"({"type": "TXUV", "name": "T", "points": {"10000000000000000000": [1, 1]}})");
// A well-formed key just past the end: with four points the last is 3, so 4 catches a range check
// that is off by one. No dimension is given here, unlike in kMapPointMissingRead, which has the
// same fault.
const std::string kMapPointMissing =
    WithMaps(R"({"type": "TXUV", "name": "T", "points": {"4": [1, 1]}})");
// Point 3 and polygon 1 both exist, so checking each against its count finds nothing wrong.
// Polygon 1 runs through 0, 1 and 2, and it is the pair that must be refused. With polygon 0 the
// same value would be in order.
const std::string kNotACorner = WithMaps(
    R"({"type": "TXUV", "name": "T", "polygons": [{"polygon": 1, "point": 3, "value": [0, 0]}]})");
// The first position past the two polygons, 0 and 1. Point 0 is valid, so the error must be placed
// at the "polygon" key.
const std::string kNoSuchPolygon = WithMaps(
    R"({"type": "TXUV", "name": "T", "polygons": [{"polygon": 2, "point": 0, "value": [0, 0]}]})");
// The second map differs in dimension and is refused all the same, because type and name alone
// tell maps apart. The error is placed at the later map, maps[1], and names the earlier one.
const std::string kTwoMaps =
    WithMaps(R"({"type": "TXUV", "name": "T"}, {"type": "TXUV", "name": "T", "dimension": 3})");
// Has no values, so the dimension must be refused for its own size and not because some array has
// the wrong length.
const std::string kWideMap = WithMaps(R"({"type": "TXUV", "name": "T", "dimension": 100000})");
// The same faults in values read as they come, after a map's dimension.
const std::string kMapPointMissingRead =
    WithMaps(R"({"type": "TXUV", "name": "T", "dimension": 2, "points": {"4": [1, 1]}})");
// The same fault as in kNoSuchPolygon with the dimension put ahead of the values. The table
// expects the same message for both, so the two ways of reading must agree to the word on what
// they report.
const std::string kNoSuchPolygonRead = WithMaps(R"({"type": "TXUV", "name": "T", "dimension": 2,
    "polygons": [{"polygon": 2, "point": 0, "value": [0, 0]}]})");
// 1e39 is an ordinary double but lies above the largest 32-bit float, about 3.4e38. It therefore
// passes as JSON, unlike the 1e400 of NumberTooLarge, and has to be refused when the value is
// narrowed.
const std::string kFloatTooLarge =
    WithMaps(R"({"type": "WGHT", "name": "W", "points": {"0": [1e39]}})");

// Rows are independent and may stand in any order. Some also fix which of two faults is reported:
// UnknownMeshKeyBeforeTheType has a point of two coordinates as well as the key "pionts", and
// UnknownMapKeyAfterItsValues has a value for point 1 of a one-point mesh as well as "dimesion".
// In both the unknown key must win. Others fix the place: in ParentCycle each item names the other
// as parent, and the error belongs to item 1, whose parent closes the loop. In NotJson the text is
// 11 characters long, so column 12 is just past its end.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneFileBadInput,
    ::testing::Values(
        BadCase{"NotJson", R"({"items": [)", "not valid JSON: parse error at line 1, column 12"},
        BadCase{"NumberTooLarge", R"({"items": [], "x": 1e400})", "not valid JSON"},
        BadCase{"DuplicateKey", R"({"items": [{"type": "mesh", "type": "mask"}]})",
                "the key \"type\" appears twice in one object"},
        BadCase{"NotAnObject", "[]", "expected an object, got an array"},
        BadCase{"NoItems", "{}", "a scene file needs \"items\""},
        BadCase{"UnknownTopKey", R"({"items": [], "itmes": []})", "unknown key \"itmes\""},
        BadCase{"ItemsNotArray", R"({"items": {}})", "items: expected an array, got an object"},
        BadCase{"UnknownItemKey", R"({"items": [{"type": "mesh", "chanels": {}}]})",
                "items[0]: unknown key \"chanels\""},
        BadCase{"NoType", R"({"items": [{"name": "x"}]})", "items[0]: an item needs a \"type\""},
        BadCase{"UnknownType", R"({"items": [{"type": "mseh"}]})",
                "items[0].type: unknown item type \"mseh\""},
        BadCase{"IndexOutOfOrder", R"({"items": [{"index": 1, "type": "mesh"}]})",
                "items[0].index: index 1 at position 0"},
        // The item is made when its mesh starts; an index after the mesh is checked at its end.
        BadCase{"IndexAfterMesh", R"({"items": [{"type": "mesh", "mesh": {}, "index": 1}]})",
                "items[0].index: index 1 at position 0"},
        BadCase{"IndexNegative", R"({"items": [{"index": -1, "type": "mesh"}]})",
                "items[0].index: expected an item index (a whole number from 0), got -1"},
        BadCase{"ParentMissing", R"({"items": [{"type": "mesh", "parent": 5}]})",
                "items[0].parent: item 5 does not exist, the file lists 1 item"},
        BadCase{"ParentNotWhole",
                R"({"items": [{"type": "mesh"}, {"type": "mesh", "parent": 0.5}]})",
                "items[1].parent: expected an item index (a whole number from 0), got 0.5"},
        BadCase{"OwnParent", R"({"items": [{"type": "mesh", "parent": 0}]})",
                "items[0].parent: item 0 cannot be its own parent"},
        BadCase{"ParentCycle",
                R"({"items": [{"type": "mesh", "parent": 1}, {"type": "mesh", "parent": 0}]})",
                "items[1].parent: item 1 cannot be a child of item 0"},
        BadCase{"ChildTwice",
                R"({"items": [{"type": "mesh", "children": [1, 1]}, {"type": "mesh"}]})",
                "items[0].children[1]: item 1 is listed twice"},
        BadCase{"ChildOfTwo",
                R"({"items": [{"type": "mesh", "children": [2]}, {"type": "mesh", "children": [2]},
                   {"type": "mesh"}]})",
                "items[1].children[0]: item 2 is also listed as a child of item 0"},
        BadCase{
            "ChildDisagreesWithParent",
            R"({"items": [{"type": "mesh", "children": [1]}, {"type": "mesh", "parent": null}]})",
            "items[0].children[0]: item 1 is listed here, but its parent is null"},
        BadCase{"ParentNotInChildren",
                R"({"items": [{"type": "mesh", "children": []}, {"type": "mesh", "parent": 0}]})",
                "items[1].parent: the parent is item 0, but its children do not list item 1"},
        BadCase{"EmptyIdent", R"({"items": [{"type": "mesh", "ident": ""}]})",
                "items[0].ident: an ident cannot be empty"},
        BadCase{"DuplicateIdent",
                R"({"items": [{"type": "mesh", "ident": "a"}, {"type": "mask", "ident": "a"}]})",
                "items[1].ident: ident \"a\" is already the ident of item 0"},
        BadCase{"IdentTakenByAutomaticOne",
                R"({"items": [{"type": "mesh"}, {"type": "mesh", "ident": "mesh000"}]})",
                "items[1].ident: ident \"mesh000\" is already the ident of item 0, which got it"},
        BadCase{"NameNotText", R"({"items": [{"type": "mesh", "name": 3}]})",
                "items[0].name: expected a text, got 3"},
        BadCase{"UnknownChannel",
                R"({"items": [{"type": "mask", "channels": {"setup": {"ptga": "x"}}}]})",
                "items[0].channels.setup.ptga: type \"mask\" has no channel"},
        BadCase{"IntegerChannelGivenText",
                R"({"items": [{"type": "mask", "channels": {"setup": {"enable": "yes"}}}]})",
                "items[0].channels.setup.enable: the integer channel \"enable\" takes a whole"},
        BadCase{"IntegerChannelTooLarge",
                R"({"items": [{"type": "mask", "channels": {"setup": {"enable": 4294967296}}}]})",
                "items[0].channels.setup.enable: the integer channel"},
        BadCase{
            "FloatChannelGivenWord",
            R"({"items": [{"type": "advancedMaterial", "channels": {"edit": {"displace": "nan"}}}]})",
            "items[0].channels.edit.displace: expected a number, \"NaN\", \"Infinity\" or"},
        BadCase{"TextChannelGivenNumber",
                R"({"items": [{"type": "mask", "channels": {"setup": {"ptag": 1}}}]})",
                "items[0].channels.setup.ptag: the text channel \"ptag\" takes a text, got 1"},
        BadCase{"ObjectChannel",
                R"({"items": [{"type": "mesh", "channels": {"setup": {"mesh": 1}}}]})",
                "items[0].channels.setup.mesh: \"mesh\" is an object channel"},
        BadCase{"TagCodeTooShort", R"({"items": [{"type": "mesh", "tags": {"CUE": "x"}}]})",
                "items[0].tags.CUE: a code has four characters"},
        BadCase{"LinkToMissingItem",
                R"({"items": [{"type": "mesh", "links": {"shadeLoc": [0, 3]}}]})",
                "items[0].links.shadeLoc[1]: item 3 does not exist, the file lists 1 item"},
        BadCase{"TextureOnNonLayer", R"({"items": [{"type": "mesh", "texture": {"effect": "x"}}]})",
                "items[0].texture: item 0 is a \"mesh\"; \"texture\" applies to texture layers"},
        BadCase{"TextureImageNotAClip",
                R"({"items": [{"type": "imageMap", "texture": {"image": 1}}, {"type": "mesh"}]})",
                "items[0].texture.image: item 1 is a \"mesh\", not an image clip"},
        BadCase{"TextureImageDisagreesWithLink",
                R"({"items": [{"type": "imageMap", "links": {"shadeLoc": [1]},
                   "texture": {"image": 2}}, {"type": "videoStill"}, {"type": "videoStill"}]})",
                "items[0].texture.image: image 2 differs from image clip 1"},
        BadCase{"TextureNullImageDisagreesWithLink",
                R"({"items": [{"type": "imageMap", "links": {"shadeLoc": [1]},
                   "texture": {"image": null}}, {"type": "videoStill"}]})",
                "items[0].texture.image: image null, but the layer links to image clip 1"},
        BadCase{"TextureEffectDisagreesWithChannel",
                R"({"items": [{"type": "imageMap", "channels": {"setup": {"effect": "bump"}},
                   "texture": {"effect": "diffColor"}}]})",
                "items[0].texture.effect: effect \"diffColor\" differs from the \"effect\" "
                "channel, which reads \"bump\""},
        BadCase{"TransformOnNonLocator",
                R"({"items": [{"type": "mask", "transform": {"position": [0, 0, 0]}}]})",
                "items[0].transform: item 0 is a \"mask\"; \"transform\" applies to locators"},
        BadCase{
            "TransformMatrixShort",
            R"({"items": [{"type": "mesh", "transform": {"matrix": [[1, 0, 0], [0, 1], [0, 0, 1]]}}]})",
            "items[0].transform.matrix[1]: expected 3 numbers, got 2"},
        BadCase{"SourceOnNonInstance", R"({"items": [{"type": "mesh", "source": null}]})",
                "items[0].source: item 0 is a \"mesh\"; \"source\" applies to mesh instances"},
        BadCase{"SourceItself", R"({"items": [{"type": "meshInst", "source": 0}]})",
                "items[0].source: a mesh instance cannot be its own source"},
        BadCase{"MeshOnNonMesh", R"({"items": [{"type": "meshInst", "mesh": {}}]})",
                "items[0].mesh: item 0 is a \"meshInst\"; \"mesh\" applies to mesh items"},
        BadCase{"PointShort",
                R"({"items": [{"type": "mesh", "mesh": {"points": [[0, 0, 0], [1, 2]]}}]})",
                "items[0].mesh.points[1]: a point has 3 coordinates, got 2"},
        BadCase{"PointNotANumber",
                R"({"items": [{"type": "mesh", "mesh": {"points": [[0, null, 0]]}}]})",
                "items[0].mesh.points[0][1]: expected a number"},
        BadCase{"PolygonPointMissing",
                R"({"items": [{"type": "mesh", "mesh": {"points": [[0,0,0],[1,0,0],[1,1,0],[0,1,0]],
                   "polygons": [{"vertices": [0, 1, 12]}]}}]})",
                "items[0].mesh.polygons[0].vertices[2]: point 12 does not exist, the mesh has 4 "
                "points"},
        // Polygons before their points, and a mesh before its item's type, are checked against
        // the points all the same.
        BadCase{"PolygonPointMissingBeforeThePoints",
                R"({"items": [{"type": "mesh", "mesh": {"polygons": [{"vertices": [0, 1, 12]}],
                   "points": [[0,0,0],[1,0,0],[1,1,0],[0,1,0]]}}]})",
                "items[0].mesh.polygons[0].vertices[2]: point 12 does not exist, the mesh has 4 "
                "points"},
        BadCase{"PolygonPointMissingBeforeTheType",
                R"({"items": [{"mesh": {"points": [[0,0,0],[1,0,0],[1,1,0],[0,1,0]],
                   "polygons": [{"vertices": [0, 1, 12]}]}, "type": "mesh"}]})",
                "items[0].mesh.polygons[0].vertices[2]: point 12 does not exist, the mesh has 4 "
                "points"},
        BadCase{"PolygonWithoutVertices",
                R"({"items": [{"type": "mesh", "mesh": {"polygons": [{"vertices": []}]}}]})",
                "items[0].mesh.polygons[0].vertices: a polygon needs at least one vertex"},
        BadCase{"PolygonTypeNotACode",
                R"({"items": [{"type": "mesh", "mesh": {"points": [[0,0,0]],
                   "polygons": [{"type": "FAC", "vertices": [0]}]}}]})",
                "items[0].mesh.polygons[0].type: expected a four-character code such as "
                "\"FACE\", got \"FAC\""},
        BadCase{"PolygonTagNotText",
                R"({"items": [{"type": "mesh", "mesh": {"points": [[0,0,0]],
                   "polygons": [{"vertices": [0], "tags": {"MATR": 1}}]}}]})",
                "items[0].mesh.polygons[0].tags.MATR: expected a text, got 1"},
        BadCase{"MapValueWrongDimension", kBadMapValue.c_str(),
                "items[0].mesh.maps[0].points[\"0\"]: expected 2 values (the dimension), got 1"},
        BadCase{"MapPointKeyNotCanonical", kBadMapKey.c_str(),
                "items[0].mesh.maps[0].points[\"01\"]: a point key is a point's position"},
        BadCase{"MapPointKeySigned", kSignedMapKey.c_str(),
                "items[0].mesh.maps[0].points[\"-0\"]: a point key is a point's position"},
        BadCase{"MapPointKeyEmpty", kEmptyMapKey.c_str(),
                "items[0].mesh.maps[0].points[\"\"]: a point key is a point's position"},
        BadCase{"MapPointKeyPastTheDigits", kMapKeyPastTheDigits.c_str(),
                "items[0].mesh.maps[0].points[\"1 \"]: a point key is a point's position"},
        BadCase{"MapPointKeyOfTwentyDigits", kMapKeyOfTwentyDigits.c_str(),
                "items[0].mesh.maps[0].points[\"10000000000000000000\"]: a point key is a "
                "point's position"},
        BadCase{"MapPointMissing", kMapPointMissing.c_str(),
                "items[0].mesh.maps[0].points[\"4\"]: point 4 does not exist, the mesh has 4 "
                "points"},
        BadCase{"MapPointMissingAsItIsRead", kMapPointMissingRead.c_str(),
                "items[0].mesh.maps[0].points[\"4\"]: point 4 does not exist, the mesh has 4 "
                "points"},
        BadCase{"MapPolygonMissingAsItIsRead", kNoSuchPolygonRead.c_str(),
                "items[0].mesh.maps[0].polygons[0].polygon: polygon 2 does not exist, the mesh "
                "has 2 polygons"},
        BadCase{"MapPointNotACorner", kNotACorner.c_str(),
                "items[0].mesh.maps[0].polygons[0].point: point 3 is not a corner of polygon 1"},
        BadCase{"MapPolygonMissing", kNoSuchPolygon.c_str(),
                "items[0].mesh.maps[0].polygons[0].polygon: polygon 2 does not exist, the mesh "
                "has 2 polygons"},
        BadCase{"MapTwice", kTwoMaps.c_str(),
                "items[0].mesh.maps[1]: map 0 already has type \"TXUV\" and name \"T\""},
        BadCase{"MapTooWide", kWideMap.c_str(),
                "items[0].mesh.maps[0].dimension: dimension 100000 is more than the 64 allowed"},
        BadCase{"MapValueTooLargeForAFloat", kFloatTooLarge.c_str(),
                "items[0].mesh.maps[0].points[\"0\"][0]: 1e+39 is too large for a 32-bit float"},
        BadCase{"SurfaceOnMesh", R"({"items": [{"type": "mesh", "surfaces": []}]})",
                "items[0].surfaces: item 0 is a \"mesh\"; \"surfaces\" applies to triangle"},
        BadCase{"TrianglePointMissing",
                R"({"items": [{"type": "triSurf", "surfaces": [{"points": 3,
                   "triangles": [[0, 1, 3]]}]}]})",
                "items[0].surfaces[0].triangles[0][2]: point 3 does not exist, the surface has "
                "3 points"},
        BadCase{"FeatureValuesShort",
                R"({"items": [{"type": "triSurf", "surfaces": [{"points": 2, "features": [
                   {"type": "OPOS", "dimension": 3, "values": [[0, 0, 0]]}]}]}]})",
                "items[0].surfaces[0].features[0].values: expected values for 2 points (the "
                "surface's), got 1"},
        BadCase{"SelectionItemMissing",
                R"({"items": [{"type": "mesh"}], "selection": {"items": [0, 1]}})",
                "selection.items[1]: item 1 does not exist, the file lists 1 item"},
        BadCase{"SelectionMapCode",
                R"({"items": [], "selection": {"vmaps": [{"type": "UV", "name": "T"}]}})",
                "selection.vmaps[0].type: expected a four-character code"},
        BadCase{"ChannelLinkUnknownChannel",
                R"({"items": [{"type": "mask"}], "channelLinks": [{"graph": "chanMods",
                   "from": 0, "fromChannel": "ptag", "to": 0, "toChannel": "size"}]})",
                "channelLinks[0].toChannel: item 0 (\"mask\") has no channel \"size\""},
        BadCase{"ChannelLinkIncomplete",
                R"({"items": [{"type": "mask"}], "channelLinks": [{"graph": "chanMods"}]})",
                "channelLinks[0]: a channel link needs \"graph\", \"from\""},
        BadCase{"LogEntryWithoutText", R"({"items": [], "log": [{"type": "info"}]})",
                "log[0]: a log entry needs a \"text\""},
        BadCase{"LogEntryType", R"({"items": [], "log": [{"type": "warn", "text": "x"}]})",
                "log[0].type: expected \"info\", \"error\" or a whole number, got \"warn\""},
        BadCase{"LogChildWithSubsystem",
                R"({"items": [{"type": "mesh"}], "log": [{"text": "a", "children": [
                   {"subsystem": "io-status", "text": "b"}]}]})",
                "log[0].children[0].subsystem: a child entry belongs to its parent's log"},
        // Each check of a part gathered whole, or of a rarer key, with its whole message.
        BadCase{"ActionWithoutName", R"({"items": [{"type": "mesh", "channels": {"": {}}}]})",
                "items[0].channels[\"\"]: an action needs a name, such as \"setup\""},
        BadCase{"ChannelLinkGraphEmpty",
                R"({"items": [{"type": "mask"}], "channelLinks": [{"graph": "", "from": 0,
               "fromChannel": "ptag", "to": 0, "toChannel": "ptag"}]})",
                "channelLinks[0].graph: a graph needs a name"},
        BadCase{
            "FeatureTooWide",
            R"({"items": [{"type": "triSurf", "surfaces": [{"points": 1,
               "features": [{"type": "OPOS", "dimension": 65, "values": []}]}]}]})",
            "items[0].surfaces[0].features[0].dimension: dimension 65 is more than the 64 allowed"},
        BadCase{"FeatureWithoutDimension",
                R"({"items": [{"type": "triSurf", "surfaces": [{"points": 1,
               "features": [{"type": "OPOS"}]}]}]})",
                "items[0].surfaces[0].features[0]: a feature needs a \"type\" and a \"dimension\""},
        BadCase{
            "FeatureWithoutValues",
            R"({"items": [{"type": "triSurf", "surfaces": [{"points": 1,
               "features": [{"type": "OPOS", "dimension": 3}]}]}]})",
            "items[0].surfaces[0].features[0]: a feature needs \"values\", one array per point of "
            "its surface"},
        BadCase{"GraphWithoutName", R"({"items": [{"type": "mesh", "links": {"": [0]}}]})",
                "items[0].links[\"\"]: a graph needs a name, such as \"shadeLoc\""},
        BadCase{"HalfASurrogatePair", R"({"items": [{"type": "mesh", "name": "\udc00"}]})",
                "not valid JSON: parse error at line 1, column 45: a text holds half of a "
                "surrogate pair"},
        BadCase{"MapNotAnObjectBeforeTheType",
                R"({"items": [{"mesh": {"maps": [1]}, "type": "mesh"}]})",
                "items[0].mesh.maps[0]: expected an object, got 1"},
        BadCase{
            "MapPointsNotAnObject",
            R"({"items": [{"type": "mesh", "mesh": {"points": [[0,0,0]], "maps": [{"type": "TXUV",
               "name": "T", "points": []}]}}]})",
            "items[0].mesh.maps[0].points: expected an object, got an array"},
        BadCase{"MapWithoutName",
                R"({"items": [{"type": "mesh", "mesh": {"maps": [{"type": "TXUV"}]}}]})",
                "items[0].mesh.maps[0]: a vertex map needs a \"type\" and a \"name\""},
        BadCase{"MatrixRows",
                R"({"items": [{"type": "mesh", "transform": {"matrix": [[1, 0, 0], [0, 1, 0]]}}]})",
                "items[0].transform.matrix: expected 3 rows, got 2"},
        BadCase{"PickedMapWithoutName",
                R"({"items": [], "selection": {"vmaps": [{"type": "TXUV"}]}})",
                "selection.vmaps[0]: a picked map needs a \"type\" and a \"name\""},
        BadCase{"PointsNotAnArray", R"({"items": [{"type": "mesh", "mesh": {"points": {}}}]})",
                "items[0].mesh.points: expected an array, got an object"},
        BadCase{"PolygonFlagNotBool",
                R"({"items": [{"type": "mesh", "mesh": {"points": [[0,0,0]],
               "polygons": [{"vertices": [0], "flag": 1}]}}]})",
                "items[0].mesh.polygons[0].flag: expected true or false, got 1"},
        BadCase{
            "PolygonValueWithoutPoint",
            R"({"items": [{"type": "mesh", "mesh": {"points": [[0,0,0]],
               "polygons": [{"vertices": [0]}], "maps": [{"type": "TXUV", "name": "T",
               "polygons": [{"polygon": 0, "value": [0, 0]}]}]}}]})",
            "items[0].mesh.maps[0].polygons[0]: a polygon value needs \"polygon\", \"point\" and "
            "\"value\""},
        BadCase{
            "PolygonWithoutVerticesKey",
            R"({"items": [{"type": "mesh", "mesh": {"polygons": [{}]}}]})",
            "items[0].mesh.polygons[0]: a polygon needs \"vertices\", the points it runs through"},
        BadCase{"PositionShort",
                R"({"items": [{"type": "mesh", "transform": {"position": [0, 0]}}]})",
                "items[0].transform.position: expected 3 numbers, got 2"},
        BadCase{"SurfaceTooManyPoints",
                R"({"items": [{"type": "triSurf", "surfaces": [{"points": 4294967296}]}]})",
                "items[0].surfaces[0].points: a surface holds at most 4294967295 points"},
        BadCase{"TriangleShort",
                R"({"items": [{"type": "triSurf", "surfaces": [{"points": 3, "triangles": [[0,
               1]]}]}]})",
                "items[0].surfaces[0].triangles[0]: a triangle has 3 points, got 2"},
        BadCase{"UnknownMapKeyAfterItsValues",
                R"({"items": [{"mesh": {"points": [[0,0,0]], "maps": [{"type": "TXUV", "name": "T",
               "dimension": 2, "points": {"1": [0, 0]}, "dimesion": 2}]}, "type": "mesh"}]})",
                "items[0].mesh.maps[0]: unknown key \"dimesion\" (expected type, name, dimension, "
                "points, polygons)"},
        BadCase{"UnknownMeshKeyBeforeTheType",
                R"({"items": [{"mesh": {"points": [[0, 0]], "pionts": []}, "type": "mesh"}]})",
                "items[0].mesh: unknown key \"pionts\" (expected points, polygons, maps)"}),
    [](const ::testing::TestParamInfo<BadCase>& param) { return std::string(param.param.name); });

// The note on an ident made without one of its own is for that case alone: an ident the file gave
// its holder gets none.
TEST(SceneFileIdent, TakenByAGivenOneHasNoNoteOnHowItWasMade) {
    Scene scene;
    try {
        // Both idents are given by the file, so neither was made automatically. This is the text
        // of the row DuplicateIdent, built here without a log.
        BuildSceneFromText(
            R"({"items": [{"type": "mesh", "ident": "a"}, {"type": "mask", "ident": "a"}]})",
            scene);
        FAIL() << "no error";
    } catch (const SceneFileError& error) {
        // Compares the whole message, since the row DuplicateIdent would still pass if a note
        // followed the same words. The note belongs to cases such as IdentTakenByAutomaticOne,
        // whose expected text goes on with ", which got it".
        EXPECT_EQ(std::string(error.what()),
                  "items[1].ident: ident \"a\" is already the ident of item 0");
    }
}

} // namespace
} // namespace hqhost

/*
 * Supplies a sample scene, exact floating-point comparisons and a JSON dump for scene file tests.
 * MakeRichScene fills a scene and a log with values that are easily lost on the way through text,
 * such as negative zero, NaN, infinities and the smallest and largest numbers. SameDouble and
 * SameFloat can tell such values apart where == cannot, and DumpJson gives the written form of a
 * scene for comparison.
 */
#include "tests/host/scene_file/fixture.h"

#include "host/model/four_cc.h"
#include "host/scene_file/scene_file.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace hqhost {

// Any two NaNs count as the same, whatever their bits, and a NaN never equals a number.
bool SameDouble(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) {
        return std::isnan(a) && std::isnan(b);
    }
    // Comparing the bytes tells -0.0 from 0.0, which == treats as equal.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameFloat(float a, float b) {
    if (std::isnan(a) || std::isnan(b)) {
        return std::isnan(a) && std::isnan(b);
    }
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The scene must be empty at the start: item 0 is used below as the polyRender, while later items
// go by the index CreateItem returned.
void MakeRichScene(Scene& scene, LogBook& logs) {
    scene.AddDefaultItems(); // 0 polyRender, 1 defaultShader
    int mask = scene.CreateItem("mask");
    scene.SetName(mask, "Material");
    scene.SetParent(mask, 0, 0);
    scene.WriteSetup(mask, "ptag", std::string("Default"));
    int material = scene.CreateItem("advancedMaterial");
    scene.SetParent(material, mask);
    scene.WriteSetup(material, "displace", -0.0);
    int edit = scene.Action("edit");
    scene.Write(material, edit, scene.Types().Type(scene.At(material).Type()).FindChannel("enable"),
                std::int32_t(0));
    int pose = scene.Action("pose");
    scene.Write(material, pose,
                scene.Types().Type(scene.At(material).Type()).FindChannel("displace"), kInf);
    int image = scene.CreateItem("imageMap");
    scene.SetParent(image, mask);
    int locator = scene.CreateItem("txtrLocator");
    scene.WriteSetup(locator, "uvMap", std::string("Texture"));
    scene.AddLink(scene.FindGraph("shadeLoc"), image, locator);
    int clip = scene.CreateImageClip("C:/maps/skin.png");
    scene.SetEffect(image, "diffColor");
    scene.SetImage(image, clip);
    scene.WriteSetup(image, "max", kNaN);

    int mesh = scene.CreateItem("mesh");
    scene.SetName(mesh, "Bust");
    scene.SetTag(mesh, Code4("CUE "), "envShaders");
    scene.AddLink(scene.FindGraph("shadeLoc"), mask, mesh);
    scene.AddLink(scene.AddGraph("deformers"), mesh, locator);
    Transform transform;
    transform.matrix = {1, 0, 0, 0, -0.0, 1, 0, -1, 0};
    transform.position = {0.5, -kInf, 1e-300};
    scene.SetTransform(mesh, transform);
    Mesh& geometry = *scene.At(mesh).GetMesh();
    // Point 3 has a NaN, and point 4 the largest double, the smallest normal one negated and the
    // smallest subnormal.
    const double points[5][3] = {
        {0.0, -0.0, -0.0}, {1, 0, 0}, {1, 1, 0.1}, {0, 1, kNaN}, {DBL_MAX, -DBL_MIN, 5e-324}};
    for (const auto& point : points) {
        geometry.AddPoint(point);
    }
    const std::uint32_t quad[4] = {0, 1, 2, 3};
    const std::uint32_t tri[3] = {1, 4, 2};
    std::size_t face = geometry.AddPolygon(Code4("FACE"), quad, 4);
    std::size_t flagged = geometry.AddPolygon(Code4("SUBD"), tri, 3, true);
    geometry.SetPolygonTag(face, Code4("MATR"), "Default");
    geometry.SetPolygonTag(flagged, Code4("PART"), "Ear");
    geometry.SetPolygonTag(flagged, Code4("MATR"), "Skin");
    std::size_t uv = geometry.AddMap(Code4("TXUV"), "Texture", 2);
    const float a[2] = {0.25f, 0.75f}, b[2] = {-0.0f, 0.1f}, c[2] = {FLT_MAX, FLT_TRUE_MIN};
    geometry.Map(uv).SetPointValue(0, a);
    geometry.Map(uv).SetPointValue(4, c);
    // The 4 is a point index, not a corner's position; point 4 is a corner of this polygon, {1, 4,
    // 2}. It already has the value c, so the map holds a point value and a different corner value
    // for it.
    geometry.SetPolygonValue(uv, flagged, 4, b);
    std::size_t morph = geometry.AddMap(Code4("MORF"), "Smile", 3);
    const float offset[3] = {0.5f, std::numeric_limits<float>::infinity(), 1e-3f};
    geometry.Map(morph).SetPointValue(2, offset);

    int instance = scene.CreateItem("meshInst");
    scene.SetSource(instance, mesh);
    scene.SetParent(instance, mesh);

    int surface = scene.CreateItem("triSurf");
    TriangleSurface one;
    one.pointCount = 3;
    one.triangles = {0, 1, 2};
    // Three points of dimension 3 need nine values.
    one.features.push_back({Code4("OPOS"), "position", 3, {0, 0, 0, 1, 0, 0, 0, -0.0f, 1}});
    scene.At(surface).Surface()->surfaces.push_back(one);
    // A surface with nothing set covers the empty case.
    scene.At(surface).Surface()->surfaces.push_back({});

    ChannelLink drive;
    drive.graph = scene.AddGraph("chanMods");
    drive.fromItem = material;
    drive.fromChannel = scene.Types().Type(scene.At(material).Type()).FindChannel("displace");
    drive.toItem = image;
    drive.toChannel = scene.Types().Type(scene.At(image).Type()).FindChannel("min");
    scene.AddChannelLink(drive);

    scene.GetSelection().items = {mesh, instance};
    // The morph map is listed first though it was added to the mesh second, so a selection put in
    // mesh order would show.
    scene.GetSelection().vmaps = {{Code4("MORF"), "Smile"}, {Code4("TXUV"), "Texture"}};

    std::size_t status = logs.AddLog("io-status");
    std::size_t heading = logs.NewEntry(1, "tesk ZBrush: load/save");
    logs.AddChild(heading, logs.NewEntry(1, "GoZ recognized."));
    logs.AddChild(heading, logs.NewEntry(2, "cannot open \"skin.png\""));
    // The two children reach the log only through their heading.
    logs.AddToLog(status, heading);
    logs.AddToLog(logs.AddLog("other"), logs.NewEntry(7, "seven"));
}

SceneJson DumpJson(const Scene& scene, const LogBook* logs) {
    // Parsing the dumped text, and not building JSON directly, makes a comparison cover the writer
    // too; text that is not valid JSON throws here.
    return SceneJson::parse(DumpSceneText(scene, logs));
}

} // namespace hqhost

#include "extra/quillet/goz_saver.h"

#include <cstring>
#include <limits>

#include "common/object/global_cache.h"
#include "common/object/hq_four_cc.h"
#include "extra/quillet/goz_format.h"

namespace {

// The length field of a block; a mesh too large for it cannot be written as GoZ.
std::uint32_t BlockLength(std::uint64_t length) {
    if (!GoZFitsBlockLength(length)) {
        HqRaise(ResultOutOfBounds);
    }
    return std::uint32_t(length);
}

static_assert(sizeof(GoZPoint) == kGoZPointSize, "a stored point is the file's 12 bytes");
static_assert(sizeof(std::array<std::int32_t, 4>) == kGoZPolygonSize,
              "a stored polygon is the file's 16 bytes");
static_assert(sizeof(std::array<float, 2>) == 8, "a stored UV pair is the file's 8 bytes");

} // namespace

CGoZSaver::CGoZSaver() : log("io-status") {
    sceneService = static_cast<vt_IHqSceneService**>(HqLookupService(IID_IHqSceneService));
    // A failure here cannot be reported; the write pass asks again while the code is still 0.
    (void)LookUpMeshType();
}

hqresult CGoZSaver::LookUpMeshType() {
    std::uint32_t code = 0;
    if (sceneService == nullptr) {
        return ResultOk;
    }
    const hqresult answer = (*sceneService)->LookupType(sceneService, "mesh", &code);
    if (HqSucceeded(answer)) {
        meshTypeCode = code;
    }
    // The host answers a name it does not know with ResultNotFound: then no item is a mesh and
    // the code rightly stays 0. Any other failure is the host's own.
    return answer == ResultNotFound ? ResultOk : answer;
}

CGoZSaver::~CGoZSaver() = default;

CHqFileFormat& CGoZSaver::FileFormat() {
    return static_cast<CGoZFormat&>(*this);
}

// The framework's check does nothing, and so does the saver's; it keeps a version of its own so
// that the check is the saver's to extend.
void CGoZSaver::CheckHook() {}

hqresult CGoZSaver::WritePass() {
    // The pass's own handler: whatever it raises (a block too long for its length field, memory
    // running out in a list or a visit) ends it with a message in the log and ResultFailed.
    try {
        (void)log.BindLog(); // logging never fails its caller
        if (meshTypeCode == 0) {
            // With the code at 0 the points would go unnumbered and every corner would be
            // written as point 0: a host failing the lookup fails the save.
            const hqresult lookup = LookUpMeshType();
            if (HqFailed(lookup)) {
                log.LogError(std::string("\"") + (FileName() != nullptr ? FileName() : "") +
                             "\": the scene could not be read completely (" + ResultName(lookup) +
                             ").");
                return lookup;
            }
        }
        WriteFileHeader();
        nextPointIndex = 0;
        ForgetMesh();
        // One saver object may serve several saves: the tags of an earlier save must not bring
        // their texture blocks into this one.
        materialTags.clear();

        ResetItemScan();
        if (NextSelectedMesh()) {
            WriteObjectName();
            if (!WriteMesh()) {
                return ResultOutOfBounds;
            }
        }
        for (const std::string& tag : materialTags) {
            WriteTextures(tag);
        }
        WriteEndBlock();
        if (IsWritingPass()) {
            LogOutcome();
        }
        return ResultOk;
    } catch (...) {
        log.LogError("Saver failed with unknown error.");
        return ResultFailed;
    }
}

void CGoZSaver::LogFileError(const std::string& problem) {
    log.LogError(std::string("\"") + (FileName() != nullptr ? FileName() : "") + "\": " + problem);
}

void CGoZSaver::WriteObjectName() {
    const char* name = ItemName();
    if (name == nullptr || *name == '\0') {
        name = ItemIdent();
    }
    const std::string text = GoZObjectNameText(name != nullptr ? name : "");
    if (!WriteTextBlock(kGoZObjectNameBlock, text.c_str(), 0.0f)) {
        HqRaise(ResultOutOfBounds);
    }
}

void CGoZSaver::LogOutcome() {
    // The success message stands only for a file that is complete on disk: a failure the
    // framework has recorded, or a write the device refused, ends the save with a failure code,
    // and the log must say so rather than that it worked.
    std::string file = std::string("\"") + (FileName() != nullptr ? FileName() : "") + "\"";
    hqresult status = SaveStatus();
    if (status == ResultStepRefused) {
        log.LogError(file + ": the save was stopped at the progress monitor's request.");
    } else if (HqFailed(status)) {
        log.LogError(file + ": the scene could not be read completely (" + ResultName(status) +
                     ").");
    } else if (HasFailed()) {
        log.LogError(file + ": writing the file failed; the disk may be full.");
    } else {
        log.LogInfo("Scene saved successfully.");
    }
}

bool CGoZSaver::WriteMesh() {
    widePolygonCorners = 0;
    useMorph = SelectPickedVertexMap(kMapTypeMorph);

    double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    double position[3] = {0, 0, 0};
    // An item whose transform cannot be read is saved in place rather than with the transform
    // of an earlier save; the framework's status makes such a save fail.
    (void)GetItemTransform(matrix, position);
    untransformed = true;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            transform[i][j] = matrix[3 * i + j];
            untransformed = untransformed && matrix[3 * i + j] == (i == j ? 1.0 : 0.0);
        }
        translation[i] = position[i];
        untransformed = untransformed && position[i] == 0.0;
    }

    VisitPoints();
    WriteBlockHeader(kGoZPointsBlock, BlockLength(GoZPointsBlockLength(points.Size())),
                     std::uint32_t(points.Size()), 0.0f);
    WriteRuns(points);
    // Each list goes as soon as its block is written, so that a large mesh holds one list at a
    // time rather than all three until the end.
    points.Clear();

    visitMode = 2;
    VisitPolygons();
    if (widePolygonCorners != 0) {
        ForgetMesh();
        // Saving the first four corners would save another surface than the user's and call it
        // done.
        LogFileError("polygon " + std::to_string(widePolygon) + " has " +
                     std::to_string(widePolygonCorners) +
                     " vertices, but a GoZ polygon holds at most four.");
        return false;
    }
    const std::size_t polygonCount = polygons.Size();
    WriteBlockHeader(kGoZPolygonsBlock, BlockLength(GoZPolygonsBlockLength(polygonCount)),
                     std::uint32_t(polygonCount), 0.0f);
    WriteRuns(polygons);
    polygons.Clear();

    uvComplete = true;
    visitMode = 1;
    // Without a UV map the polygons' values are absent, which uvComplete notes.
    (void)SelectVertexMap(kMapTypeUV, nullptr);
    VisitPolygons();
    if (uvComplete) {
        WriteBlockHeader(kGoZUvsBlock, BlockLength(kGoZBlockHeaderSize + 8 * uvs.Size()),
                         std::uint32_t(uvs.Size() / kGoZCorners), 0.0f);
        WriteRuns(uvs);
    }
    uvs.Clear();
    WriteColours();
    WriteMask();
    const bool written = WritePolygroups();
    ForgetMesh();
    return written;
}

void CGoZSaver::WriteColours() {
    if (!SelectVertexMap(kGoZColourMapType, kGoZColourMapName) &&
        !SelectVertexMap(kGoZColourMapType, nullptr)) {
        return;
    }
    pointValueSeen = false;
    visitMode = 3;
    VisitPoints();
    visitMode = 0;
    if (pointValueSeen) {
        WriteBlockHeader(kGoZPolypaintBlock, BlockLength(GoZPolypaintBlockLength(colours.Size())),
                         std::uint32_t(colours.Size()), 0.0f);
        WriteRuns(colours);
    }
    colours.Clear();
}

void CGoZSaver::WriteMask() {
    if (!SelectVertexMap(kGoZMaskMapType, kGoZMaskMapName)) {
        return;
    }
    pointValueSeen = false;
    visitMode = 4;
    VisitPoints();
    visitMode = 0;
    if (pointValueSeen) {
        WriteBlockHeader(kGoZMaskBlock, BlockLength(GoZMaskBlockLength(masks.Size())),
                         std::uint32_t(masks.Size()), 0.0f);
        WriteRuns(masks);
    }
    masks.Clear();
}

bool CGoZSaver::WritePolygroups() {
    if (!polygroups.Any()) {
        return true;
    }
    if (!polygroups.AssignIds()) {
        LogFileError("the polygons have more groups than the 65536 a GoZ file can tell apart.");
        return false;
    }
    const std::size_t count = polygroups.Size();
    WriteBlockHeader(kGoZPolygroupsBlock, BlockLength(GoZPolygroupsBlockLength(count)),
                     std::uint32_t(count), 0.0f);
    polygroups.ForEachRun([this](const std::uint16_t* first, std::size_t n) {
        WriteBytes(first, n * sizeof(std::uint16_t));
    });
    return true;
}

template <class T> void CGoZSaver::WriteRuns(const CHqRunList<T>& list) {
    // The elements are stored as the file lays them out, so each run is one write of its bytes
    // instead of a write per value.
    list.ForEachRun(
        [this](const T* first, std::size_t count) { WriteBytes(first, count * sizeof(T)); });
}

void CGoZSaver::ForgetMesh() {
    visitMode = 0;
    currentMaterial.clear();
    pointIndexMap.Clear();
    points.Clear();
    uvs.Clear();
    polygons.Clear();
    colours.Clear();
    masks.Clear();
    polygroups.Clear();
}

void CGoZSaver::OnPoint() {
    if (visitMode != 0) {
        OnPointValue();
        return;
    }
    if (ItemType() == meshTypeCode) {
        pointIndexMap.Set(PointId(), nextPointIndex++);
    }

    float p[3] = {0.0f, 0.0f, 0.0f};
    PointPosition(p);
    float offset[3];
    if (useMorph && PointMapValue(offset, 3)) {
        for (int i = 0; i < 3; ++i) {
            p[i] += offset[i];
        }
    }
    // The sums of a transform turn a coordinate of -0.0 into 0.0; without one, each coordinate
    // keeps its bytes.
    float world[3] = {p[0], p[1], p[2]};
    for (int i = 0; i < 3 && !untransformed; ++i) {
        world[i] = float(transform[i][0] * double(p[0]) + transform[i][1] * double(p[1]) +
                         transform[i][2] * double(p[2]) + translation[i]);
    }
    points.Append(GoZConvertPoint({world[0], world[1], world[2]}));
}

void CGoZSaver::OnPointValue() {
    if (visitMode == 3) {
        // A map of fewer than four values leaves the rest as a point without one has them.
        float rgba[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        if (PointMapValue(rgba, 4)) {
            pointValueSeen = true;
        }
        colours.Append(
            {GoZColourLevel(rgba[2]), GoZColourLevel(rgba[1]), GoZColourLevel(rgba[0]), 0});
    } else if (visitMode == 4) {
        float weight = 0.0f;
        if (PointMapValue(&weight, 1)) {
            pointValueSeen = true;
            masks.Append(GoZMaskValue(weight));
        } else {
            masks.Append(kGoZUnmasked);
        }
    }
}

// A GoZ file has no edges; the saver keeps its own slot for them, which does nothing, as the
// framework's does.
void CGoZSaver::OnEdge() {}

void CGoZSaver::OnPolygon() {
    if (visitMode == 1) {
        std::uint32_t count = PolygonVertexCount();
        for (std::uint32_t corner = 0; corner < kGoZCorners; ++corner) {
            if (corner >= count) {
                if (uvComplete) {
                    uvs.Append({kGoZFillerU, kGoZFillerV});
                }
                continue;
            }
            float uv[2];
            if (PolygonMapValue(uv, 2, PolygonVertex(corner))) {
                if (uvComplete) {
                    uvs.Append({uv[0], GoZMirrorV(uv[1])});
                }
            } else if (uvComplete) {
                // No UVs block will be written: what was collected goes now and nothing more
                // is kept, though every later corner is still read from the host all the same.
                uvComplete = false;
                uvs.Clear();
            }
        }
    } else if (visitMode == 2) {
        const char* tag = PolygonTag(kPolygonTagMaterial);
        // Compared as C texts: the tag of nearly every polygon equals the one before, and this
        // finds that in one pass over the short text.
        if (tag != nullptr && std::strcmp(currentMaterial.c_str(), tag) != 0) {
            currentMaterial = tag;
            materialTags.insert(currentMaterial);
        }
        polygroups.Add(PolygonTag(kGoZGroupTag));
        std::uint32_t count = PolygonVertexCount();
        if (count > kGoZCorners && widePolygonCorners == 0) {
            widePolygon = polygons.Size();
            widePolygonCorners = count;
        }
        std::array<std::int32_t, 4> corners;
        for (std::uint32_t corner = 0; corner < kGoZCorners; ++corner) {
            corners[corner] =
                corner < count ? pointIndexMap.Find(PolygonVertex(corner)) : kGoZUnusedCorner;
        }
        polygons.Append(corners);
    }
}

void CGoZSaver::WriteTextures(const std::string& tag) {
    if (!ScanShaderTree(tag.c_str(), nullptr)) {
        return;
    }
    CHqUser_Item diffuse;
    CHqUser_Item displacement;
    CHqUser_Item normal;
    while (NextShaderLayer()) {
        if (ReadIntChannel("enable") == 0 || !ItemIsA("imageMap")) {
            continue;
        }
        const char* effect = LayerEffect();
        if (effect == nullptr) {
            continue;
        }
        // A layer that cannot be taken leaves its wrapper empty, and an empty one writes no block.
        if (std::strcmp(effect, "diffColor") == 0) {
            (void)GetItem(diffuse);
        } else if (std::strcmp(effect, "displace") == 0) {
            (void)GetItem(displacement);
        } else if (std::strcmp(effect, "normal") == 0) {
            (void)GetItem(normal);
        }
    }
    WriteImageBlock(diffuse, kGoZDiffuseMapBlock, false);
    WriteImageBlock(displacement, kGoZDisplacementMapBlock, true);
    WriteImageBlock(normal, kGoZNormalMapBlock, false);
}

void CGoZSaver::WriteImageBlock(const CHqUser_Item& layer, std::uint32_t identifier,
                                bool displacement) {
    if (!layer.Test() || !SetItem(layer.Raw())) {
        return;
    }
    float strength = 0.0f;
    if (displacement) {
        double min = ReadFloatChannel("min");
        double max = ReadFloatChannel("max");
        strength = GoZDisplacementStrength(min, max);
    }
    if (!SelectLayerImage()) {
        return;
    }
    const char* file = ReadStringChannel("filename");
    if (file == nullptr) {
        return;
    }
    if (!WriteTextBlock(identifier, file, strength)) {
        HqRaise(ResultOutOfBounds);
    }
}

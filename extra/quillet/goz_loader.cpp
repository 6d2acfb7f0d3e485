#include "extra/quillet/goz_loader.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "common/object/hq_four_cc.h"

namespace {

// What the building step names and writes.
constexpr char kMaterialType[] = "advancedMaterial";
constexpr char kUvMapName[] = "Texture";
constexpr char kPolygonMaterial[] = "Default";
constexpr char kShadeGraph[] = "shadeLoc";
constexpr double kMaterialDisplace = 0.5;

// Frees a list's memory, not only its elements, so that a large mesh does not stay allocated in
// a loader that the host keeps for the next file.
template <class T> void Release(std::vector<T>& list) {
    std::vector<T>().swap(list);
}

// Elements of a block are read in runs of this many bytes at most, each with one read straight
// into the list, instead of one read per value: a million points cost a few hundred reads. A
// short read keeps the whole elements that arrived, as reading value by value would.
constexpr std::uint32_t kRunBytes = 1u << 20;

static_assert(sizeof(GoZPoint) == kGoZPointSize, "points are read as stored");
static_assert(sizeof(std::array<std::int32_t, 4>) == kGoZPolygonSize,
              "polygons are read as stored");
static_assert(sizeof(std::array<float, 2>) * kGoZCorners == kGoZPolygonUvsSize,
              "UV pairs are read as stored");
static_assert(sizeof(std::array<std::uint8_t, 4>) == kGoZColourSize, "colours are read as stored");
static_assert(sizeof(std::uint16_t) == kGoZMaskSize && sizeof(std::uint16_t) == kGoZGroupSize,
              "masks and groups are read as stored");

} // namespace

CGoZLoader::CGoZLoader() : log(GoZLogMessage::kSubsystem) {}

CGoZLoader::~CGoZLoader() = default;

CHqFileParser* CGoZLoader::FileParser() {
    return static_cast<CGoZParser*>(this);
}

bool CGoZLoader::Recognize() {
    (void)log.BindLog(); // logging never fails its caller
    std::fputs("CGoZLoader::Recognize\n", stdout);
    std::fflush(stdout);
    char header[kGoZFileHeaderSize];
    if (!ReadBytes(header, kGoZFileHeaderSize)) {
        return false;
    }
    if (!GoZHasMagic(header)) {
        return false;
    }
    log.LogInfo("GoZ recognized.");
    return true;
}

void CGoZLoader::ResetKeptMesh() {
    Release(points);
    Release(polygons);
    Release(uvs);
    Release(colours);
    Release(masks);
    Release(groups);
    diffuseMapFile.clear();
    normalMapFile.clear();
    displacementMapFile.clear();
    objectName.clear();
    materialName.clear();
}

bool CGoZLoader::BeginParse() {
    (void)log.BindLog(); // logging never fails its caller
    log.LogInfo("Loading a scene.");
    // A failed load ends without EndParse; what it read must not reach this one.
    ResetKeptMesh();
    displacementStrength = 0.0;
    uvMapPending = false;
    meshPending = true;
    char header[kGoZFileHeaderSize];
    return ReadBytes(header, kGoZFileHeaderSize);
}

bool CGoZLoader::EndParse() {
    ResetKeptMesh();
    log.LogInfo("GoZ loading completed.");
    return true;
}

bool CGoZLoader::ReadText(std::uint32_t length, std::string& text) {
    std::uint32_t payload = 0;
    if (!GoZPayloadSize(length, payload)) {
        return false;
    }
    const std::uint32_t kept = std::min(payload, kGoZMaxTextPayload);
    if (!ReadBytes(textBuffer, kept)) {
        return false;
    }
    text = GoZPayloadText(textBuffer, kept);
    // The rest of an overlong payload is skipped; a skip past the end of the file ends the
    // reading at the next block header.
    if (payload > kept) {
        (void)ReadBytes(nullptr, payload - kept);
    }
    return true;
}

template <class T, class Convert>
bool CGoZLoader::ReadElements(std::vector<T>& list, std::uint64_t count, Convert convert) {
    // Room for what the file can still hold, never for what the count alone promises.
    const std::uint64_t room = std::min<std::uint64_t>(count, BytesLeft() / sizeof(T));
    list.reserve(list.size() + std::size_t(room));
    constexpr std::uint64_t kRun = kRunBytes / sizeof(T);
    while (count > 0) {
        const std::size_t n = std::size_t(std::min(count, kRun));
        const std::size_t first = list.size();
        list.resize(first + n);
        const std::size_t whole =
            ReadUpTo(list.data() + first, std::uint32_t(n * sizeof(T))) / sizeof(T);
        list.resize(first + whole);
        for (std::size_t i = first; i < list.size(); ++i) {
            convert(list[i]);
        }
        if (whole < n) {
            return false;
        }
        count -= n;
    }
    return true;
}

template <class T> bool CGoZLoader::ReadValues(const GoZBlockHeader& header, std::vector<T>& list) {
    std::uint32_t payload = 0;
    if (!GoZPayloadSize(header.length, payload)) {
        return false;
    }
    if (payload != std::uint64_t(header.count) * sizeof(T)) {
        return ReadBytes(nullptr, payload);
    }
    Release(list);
    return ReadElements(list, header.count, [](T&) {});
}

bool CGoZLoader::ParseStep(hqresult&) {
    GoZBlockHeader header;
    if (!ReadBlockHeader(header)) {
        return false;
    }
    switch (header.identifier) {
    case kGoZPointsBlock:
        return ReadElements(points, header.count,
                            [](GoZPoint& point) { point = GoZConvertPoint(point); });
    case kGoZPolygonsBlock:
        return ReadElements(polygons, header.count, [](std::array<std::int32_t, 4>&) {});
    case kGoZUvsBlock:
        return ReadElements(uvs, std::uint64_t(kGoZCorners) * header.count,
                            [](std::array<float, 2>& uv) { uv[1] = GoZMirrorV(uv[1]); });
    case kGoZObjectNameBlock:
        return ReadText(header.length, objectName);
    case kGoZMaterialNameBlock:
        return ReadText(header.length, materialName);
    case kGoZDiffuseMapBlock:
        return ReadText(header.length, diffuseMapFile);
    case kGoZNormalMapBlock:
        return ReadText(header.length, normalMapFile);
    case kGoZDisplacementMapBlock: {
        const bool read = ReadText(header.length, displacementMapFile);
        displacementStrength = header.value;
        return read;
    }
    case kGoZPolypaintBlock:
        return ReadValues(header, colours);
    case kGoZMaskBlock:
        return ReadValues(header, masks);
    case kGoZPolygroupsBlock:
        return ReadValues(header, groups);
    case kGoZEndBlock:
        BuildScene();
        return false;
    default: {
        std::uint32_t payload = 0;
        if (!GoZPayloadSize(header.length, payload)) {
            return false;
        }
        return ReadBytes(nullptr, payload);
    }
    }
}

void CGoZLoader::BuildScene() {
    materialIndex =
        AddMaterial(materialName.c_str(), CHqSceneBuilder::kPlaceUnderRender, kMaterialType);
    SetFloatChannel("displace", kMaterialDisplace);
    SelectItem(materialIndex);
    if (!diffuseMapFile.empty()) {
        AddImageMap(diffuseMapFile.c_str(), "diffColor", kUvMapName,
                    CHqSceneBuilder::kPlaceInGroup);
        SelectItem(materialIndex);
    }
    if (!normalMapFile.empty()) {
        AddImageMap(normalMapFile.c_str(), "normal", kUvMapName, CHqSceneBuilder::kPlaceInGroup);
        SelectItem(materialIndex);
    }
    if (!displacementMapFile.empty()) {
        AddImageMap(displacementMapFile.c_str(), "displace", kUvMapName,
                    CHqSceneBuilder::kPlaceInGroup);
        SetFloatChannel("min", GoZDisplacementMin(displacementStrength));
        SetFloatChannel("max", GoZDisplacementMax(displacementStrength));
        SelectItem(materialIndex);
    }

    if (meshPending) {
        const std::uint32_t meshIndex = AddMesh();
        NameItem(objectName.c_str());
        SelectItem(materialIndex);
        LinkToItem(kShadeGraph, meshIndex);
        SelectItem(meshIndex);
        uvMapPending = true;
        meshPending = false;
    }

    ReserveElements(points.size(), polygons.size());
    for (const GoZPoint& point : points) {
        const float position[3] = {point.x, point.y, point.z};
        AddPoint(position);
    }
    const std::size_t pointCount = points.size();
    Release(points);

    const bool withUvs = !uvs.empty();
    if (withUvs && uvMapPending) {
        uvMapIndex = AddVertexMap(kMapTypeUV, kUvMapName);
        uvMapPending = false;
    }
    for (std::size_t k = 0; k < polygons.size(); ++k) {
        const std::array<std::int32_t, 4>& corners = polygons[k];
        BeginPolygon(kPolygonTypeFace);
        for (std::int32_t corner : corners) {
            if (corner >= 0) {
                AddPolygonVertex(std::uint32_t(corner));
            }
        }
        const std::uint32_t polygon = EndPolygon(false);
        SetPolygonTag(polygon, kPolygonTagMaterial, kPolygonMaterial);
        // A polygon in no group gets no tag, as the saver writes a polygon without one.
        if (k < groups.size() && groups[k] != kGoZNoGroup) {
            char text[8];
            const std::to_chars_result end = std::to_chars(text, text + sizeof text - 1, groups[k]);
            *end.ptr = '\0';
            SetPolygonTag(polygon, kGoZGroupTag, text);
        }
        // Polygon k owns pairs 4k to 4k + 3, used or not; a polygon whose pairs were never
        // stored (a short UVs block) gets no UVs rather than someone else's.
        const std::size_t first = kGoZCorners * k;
        if (!withUvs || first + kGoZCorners > uvs.size()) {
            continue;
        }
        for (std::size_t c = 0; c < kGoZCorners; ++c) {
            if (corners[c] >= 0) {
                SetPolygonVertexValue(uvMapIndex, uvs[first + c].data(), std::uint32_t(corners[c]),
                                      polygon);
            }
        }
    }
    BuildPointValues(pointCount);
}

void CGoZLoader::BuildPointValues(std::size_t pointCount) {
    const std::size_t coloured = std::min(colours.size(), pointCount);
    if (coloured > 0) {
        const std::uint32_t map = AddVertexMap(kGoZColourMapType, kGoZColourMapName);
        for (std::size_t i = 0; i < coloured; ++i) {
            const std::array<std::uint8_t, 4>& c = colours[i];
            const float rgba[4] = {GoZColourChannel(c[2]), GoZColourChannel(c[1]),
                                   GoZColourChannel(c[0]), 1.0f};
            SetPointValue(map, rgba, 4, std::uint32_t(i));
        }
    }
    const std::size_t masked = std::min(masks.size(), pointCount);
    if (masked > 0) {
        const std::uint32_t map = AddVertexMap(kGoZMaskMapType, kGoZMaskMapName);
        for (std::size_t i = 0; i < masked; ++i) {
            const float weight = GoZMaskWeight(masks[i]);
            SetPointValue(map, &weight, 1, std::uint32_t(i));
        }
    }
}

#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>

#include "common/saver/run_list.h"
#include "common/saver/scene_saver.h"
#include "extra/quillet/goz_polygroups.h"
#include "extra/quillet/goz_writer.h"
#include "extra/quillet/log_message.h"
#include "extra/quillet/point_index_map.h"

// The "io_GoZ" saver server: writes the first selected mesh item of a scene as a GoZ file, its
// name, its points in world space, its polygons, its UVs, its point colours, mask and polygon
// groups when it has them and, for each material tag of its polygons, the file names of the
// diffuse, displacement and normal image maps of that material.
class CGoZSaver : public CHqSceneSaver, public CGoZFormat {
public:
    // Takes the scene service from the module's cache and looks up the type "mesh" (0 when the
    // host does not know it, or fails; the write pass then looks it up again).
    CGoZSaver();
    ~CGoZSaver() override;

    // Its own GoZ writer base, the same object on every call.
    CHqFileFormat& FileFormat() override;
    void CheckHook() override;
    // Writes the header, the name and mesh blocks of the first selected mesh, the texture blocks
    // of its materials in byte order of their tags, and the end block. An exception ends the pass
    // with ResultFailed and an error entry; the failed save leaves the earlier file. While the
    // "mesh" code is 0 it is looked up first, and a lookup the host fails ends the pass with its
    // code before anything is written.
    [[nodiscard]] hqresult WritePass() override;
    // Appends the current point in world space, morphed by the picked morph map (visitMode 0),
    // or its colour (visitMode 3) or mask (visitMode 4).
    void OnPoint() override;
    void OnEdge() override;
    // Collects the current polygon's corners, material and group tags (visitMode 2) or its UVs
    // (visitMode 1).
    void OnPolygon() override;

private:
    // The object name block of the current item: its name, or its identity when it has none.
    void WriteObjectName();
    // False, before the polygons block, when a polygon has more corners than a GoZ polygon holds;
    // false after the UVs block when the polygon groups need more ids than the file holds.
    [[nodiscard]] bool WriteMesh();
    // The polypaint block from the colour map, and the mask block from the mask map, each when
    // the mesh has the map and a point has a value in it; both visit the points again.
    void WriteColours();
    void WriteMask();
    // The polygroups block when a polygon has a group tag; false when there are too many groups.
    [[nodiscard]] bool WritePolygroups();
    // The failure message of a save, for the file being written.
    void LogFileError(const std::string& problem);
    // The elements of list as one block payload, run by run.
    template <class T> void WriteRuns(const CHqRunList<T>& list);
    // The colour or mask of the current point (visitMode 3 or 4).
    void OnPointValue();
    // Empties what the mesh visits collected.
    void ForgetMesh();
    void WriteTextures(const std::string& tag);
    // Writes a texture block for the image of layer (an image map) when it has a file name.
    void WriteImageBlock(const CHqUser_Item& layer, std::uint32_t identifier, bool displacement);
    void LogOutcome();
    // Looks up the host's "mesh" code into meshTypeCode; the host's failure code, 0 when it
    // answered, did not know the name, or offers no scene service.
    [[nodiscard]] hqresult LookUpMeshType();

    GoZLogMessage log;
    // What OnPolygon collects: 0 nothing, 1 UVs, 2 corners and material tags.
    std::int32_t visitMode = 0;
    // Every corner visited in UV mode had a UV value.
    bool uvComplete = false;
    // A point visited in colour or mask mode had a value.
    bool pointValueSeen = false;
    // A morph map is selected; its offsets are added to the point positions.
    bool useMorph = false;
    std::int32_t nextPointIndex = 0;
    // The material tag of the last polygon that had one.
    std::string currentMaterial;
    vt_IHqSceneService** sceneService = nullptr;
    std::uint32_t meshTypeCode = 0;
    // The file index of every point visited, by its host identifier: the host's sequence of
    // identifiers and a flat hash table rather than an ordered map, since every corner looks one
    // up and nothing walks it in order.
    CGoZPointIndexMap pointIndexMap;
    // World positions in visiting order, kept as the file stores them (y and z negated) rather
    // than in host axes, so that the points block goes out as the list's bytes.
    CHqRunList<GoZPoint> points;
    // UV pairs, four per polygon, kept as the file stores them (v mirrored); only while every
    // corner so far had one, since a single missing UV leaves the whole block out.
    CHqRunList<std::array<float, 2>> uvs;
    // Distinct material tags of the polygons, byte-wise ascending.
    std::set<std::string> materialTags;
    // Point indices per polygon, -1 for a missing corner.
    CHqRunList<std::array<std::int32_t, 4>> polygons;
    // Per point, as the file stores them: blue, green, red, 0.
    CHqRunList<std::array<std::uint8_t, 4>> colours;
    CHqRunList<std::uint16_t> masks;
    // The group tag of every polygon.
    CGoZPolygroups polygroups;
    // The first polygon of more than four corners and its corner count (0: none seen).
    std::size_t widePolygon = 0;
    std::uint32_t widePolygonCorners = 0;
    double transform[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    double translation[3] = {0, 0, 0};
    // The transform is the identity and the translation zero: points are written as they are.
    bool untransformed = true;
};

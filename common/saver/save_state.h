#pragma once

#include <cstdint>
#include <deque>

#include "common/object/host_wrappers.h"
#include "common/object/hq_interfaces.h"

// The state of one host call on a saver: the scene being saved with its readers and graph, the
// type codes, the status, the item and layer scans and the geometry of the current item. Made at
// the start of CheckScene or WriteScene and deleted before the call returns; every binding is a
// wrapper holding one reference, released in the reverse order of the fields.
struct CHqSaveState {
    // Makes the state for source: the scene service from the module's cache, the
    // type codes, the scene (or, when acceptsSubset, the subset's scene and items), the "edit"
    // and evaluating channel readers and the "shadeLoc" graph. status is ResultNoState when not
    // all of it was bound, else the code of a type lookup the host failed (a name it does not
    // know is no failure), else 0; the state is usable either way.
    CHqSaveState(void* source, bool acceptsSubset);

    CHqSaveState(const CHqSaveState&) = delete;
    CHqSaveState& operator=(const CHqSaveState&) = delete;

    // A query of the element being visited that the host fails (a negative code, not 1 for no
    // value) leaves the element written without what was asked: the code goes into the status,
    // so that the save cannot end as a success with a zeroed point or a cut polygon. A query
    // through an accessor that was never bound records nothing.
    void NoteFailure(const CHqLocalizedObject& accessor, hqresult code) {
        if (HqFailed(code) && accessor.Test()) {
            status = code;
        }
    }

    // Asks the host for the value of the current point (polygon false), or of the current
    // polygon at point, in the selected map, into value (room for the map's dimension). A point
    // has a value on any success but 1 (no value); a polygon only on ResultOk.
    [[nodiscard]] bool AskMapValue(bool polygon, float* value, HqPointId point) {
        if (polygon) {
            const hqresult code = polygons.MapValue(selectedMap, point, value);
            NoteFailure(polygons, code);
            return code == ResultOk;
        }
        const hqresult code = points.MapValue(selectedMap, value);
        NoteFailure(points, code);
        return !HqFailed(code) && code != ResultNoValue;
    }

    // Borrowed from the module's cache, never released here; null when the host offers none.
    vt_IHqSceneService** sceneService = nullptr;
    CHqUser_Scene scene;
    // The reader of the action "edit" at time 0.0; every channel read goes through it.
    CHqUser_ChannelRead editChannels;
    // The reader without an action at time 0.0; item transforms are read through it.
    CHqUser_ChannelRead evalChannels;
    // Bound only when the saver accepts subsets and the source is one.
    CHqUser_ItemCollection subsetItems;
    // Bound during CheckScene only.
    CHqUser_Message message;
    // Bound after the counting pass of WriteScene.
    CHqUser_Monitor monitor;
    CHqUser_ItemGraph shadeLocGraph;

    // Item type codes; 0 for a name the host does not know.
    std::uint32_t meshType = 0;
    std::uint32_t meshInstType = 0;
    std::uint32_t triSurfType = 0;
    std::uint32_t polyRenderType = 0;
    std::uint32_t maskType = 0;
    std::uint32_t textureLayerType = 0;
    std::uint32_t videoStillType = 0;

    bool writingPass = false;
    std::uint32_t stepCount = 0;
    // 0 while sound; the last failure code an operation recorded.
    hqresult status = ResultOk;

    // Position in the current scan: the item selection (scanMode 1) or the layer list
    // (scanMode 3); scanMode 0 is no scan.
    std::uint32_t scanIndex = 0;
    std::uint32_t scanCount = 0;
    std::uint32_t scanMode = 0;

    CHqUser_Item item;
    // The layers of the last shader-tree scan, in tree order. Each holds a reference of its own,
    // so that an item the host would otherwise let go of stays valid until it is handed out.
    std::deque<CHqUser_Item> layers;

    // The position feature of the current triangle surface and the point being visited on it.
    std::uint32_t featureIndex = 0;
    CHqUser_TriangleGroup triangleGroup;
    CHqUser_TriangleSurface triangleSurface;
    std::uint32_t surfacePoint = 0;

    CHqUser_StringTag itemTags;
    CHqUser_Mesh mesh;
    CHqUser_Point points;
    CHqUser_Edge edges;
    CHqUser_Polygon polygons;
    CHqUser_StringTag polygonTags;
    CHqUser_MeshMap maps;

    // The map whose values the point and polygon queries read, and its dimension: set by a
    // successful vertex map selection and cleared by a failed one, so that a failed selection
    // never leaves the values of an earlier map of another type to be read.
    HqMapId selectedMap = 0;
    std::uint32_t selectedDimension = 0;
};

// The host's type test: true when the item is of the type or one of its subtypes. A type code of
// 0 (a name the host does not know) matches nothing. A test the host fails is no answer of
// "another type": its code goes into status when one is given, so a save cannot pass over it.
[[nodiscard]] bool HqItemIsA(const CHqUser_Item& item, std::uint32_t type,
                             hqresult* status = nullptr);

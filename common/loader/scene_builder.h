#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/object/host_wrappers.h"
#include "common/object/hq_result.h"
#include "common/object/hq_service_interfaces.h"

// The state of one load: the target scene, the channel writers of the actions "setup" and
// "edit", the host's item type codes, the items the load has created or found, a current item,
// the current group of the shader tree and the mesh being filled. A derived loader reaches it
// only through the builder operations of CHqSceneLoader and refers to items, points, polygons and
// vertex maps by their index in the builder's lists, never by host pointers.
//
// Every operation raises its failure as a result-code exception after Fail has recorded it; from
// then on the builder is failed (Status negative) and CHqSceneLoader calls nothing on it.
// Deleting the builder releases every binding and leaves what was created in the scene.
class CHqSceneBuilder {
public:
    // Kinds of FindSpecialItem.
    static constexpr int kCurrentGroup = 0;
    static constexpr int kSceneItem = 1;
    static constexpr int kRenderItem = 2;
    static constexpr int kEnvironmentFolder = 3;

    // Placements of AddMaterial and AddImageMap: appended in the current group (0, 1 and any
    // other value), at the default shader's position under the render item (2), appended in the
    // environment shader folder (3).
    static constexpr int kPlaceInGroup = 0;
    static constexpr int kPlaceUnderRender = 2;
    static constexpr int kPlaceInEnvironment = 3;

    // The answer of an item search that found nothing.
    static constexpr std::uint32_t kNoItem = 0xFFFFFFFFu;
    // SetPolygonVertexValue compares values of at most this many components.
    static constexpr std::uint32_t kMaxMapDimension = 10;

    // Binds the scene (a host object offering IHqScene), the two channel writers and the type
    // codes, then finds or creates the render item, which becomes current, and records where the
    // default shader stands among its children. A scene, writer or scene service that cannot be
    // bound leaves Status at ResultNotBound; a host failure while finding the render item is
    // raised.
    explicit CHqSceneBuilder(void* sceneObject);
    ~CHqSceneBuilder();
    CHqSceneBuilder(const CHqSceneBuilder&) = delete;
    CHqSceneBuilder& operator=(const CHqSceneBuilder&) = delete;

    // 0 while the build is sound, the first failure code once an operation failed.
    [[nodiscard]] hqresult Status() const { return status; }

    // Items.

    // Makes the registered item index current (ResultOutOfBounds past the list); a render, scene,
    // mask or environment item is remembered as such.
    void SelectItem(std::uint32_t index);
    // Names the current item.
    void NameItem(const char* name);
    // Writes a value to the current item's channel of that name in "setup": ResultNotFound
    // without a current item, the host's code for a channel the item lacks, ResultFailed for a
    // value the host rejects.
    void SetFloatChannel(const char* name, double value);
    void SetStringChannel(const char* name, const char* text);
    void SetIntChannel(const char* name, std::int32_t value);
    // Links the current item to the registered item index in the scene graph graphName
    // (ResultFailed when the scene has no such graph).
    void LinkToItem(const char* graphName, std::uint32_t index);
    // The current group (kind 0), the scene item (1), the render item (2) or the environment
    // shader folder (3), found or made once and registered; kNoItem for any other kind. The
    // current item is kept unless there was none.
    std::uint32_t FindSpecialItem(int kind);
    // Makes the registered item parentIndex the parent of the current item, at position among
    // its children, or appended for kHqAppend.
    void ParentItem(std::uint32_t parentIndex, std::uint32_t position);
    // Appends a host item (IHqItem, not counted: the scene owns it) to the list and makes it
    // current; answers its index.
    std::uint32_t RegisterItem(void* hostItem);
    // Records code (a failure), releases the scene, the current item, both writers and the
    // mesh, and raises code.
    [[noreturn]] void Fail(hqresult code);

    // Meshes. Indices count from 0 in creation order and belong to the mesh of the latest
    // AddMesh; without a bound mesh these operations do nothing and answer 0 or false.

    // A new "mesh" item, current, with its mesh bound for editing; answers its item index.
    std::uint32_t AddMesh();
    [[nodiscard]] bool HasMesh() const { return mesh.Test(); }
    // Makes room in the builder's own lists for the points and polygons a loader is about to
    // add, so that the lists of a large mesh are not copied as they grow. Only a hint: it makes
    // no host call and memory it cannot get is left to the appends.
    void ReserveElements(std::size_t pointCount, std::size_t polygonCount);
    // A point at three floats; answers its index.
    std::uint32_t AddPoint(const float* position);
    void BeginPolygon(std::uint32_t type) {
        if (!HasMesh()) {
            return;
        }
        pendingVertices.clear();
        pendingType = type;
    }
    // Adds a corner to the polygon being built; ResultOutOfBounds for an unknown point. Inline,
    // as BeginPolygon: a loader calls it for every corner of the mesh.
    void AddPolygonVertex(std::uint32_t pointIndex) {
        if (!HasMesh()) {
            return;
        }
        CheckIndex(pointIndex, pointIds.size());
        const hqresult result = points.Select(pointIds[pointIndex]);
        if (HqFailed(result)) {
            Fail(result);
        }
        Append(pendingVertices, pointIds[pointIndex]);
    }
    // Creates the polygon from its corners (ResultNotBound without one), handing flag to the
    // host; answers its index.
    std::uint32_t EndPolygon(bool flag);
    void SetPolygonTag(std::uint32_t polygonIndex, std::uint32_t tagType, const char* text);
    // A new vertex map of the type and name; answers its index.
    std::uint32_t AddVertexMap(std::uint32_t type, const char* name);
    // Selects the map of the type and name, or with a null name the first map of the type;
    // true when one is selected.
    [[nodiscard]] bool SelectVertexMap(std::uint32_t type, const char* name);
    // Gives polygon's corner at point the value in the map (as many floats as the map's
    // dimension). The first value a point gets is shared; only a polygon that disagrees with it
    // gets a value of its own. Maps of more than kMaxMapDimension components are refused with
    // ResultNotImplemented.
    void SetPolygonVertexValue(std::uint32_t mapIndex, const float* value, std::uint32_t pointIndex,
                               std::uint32_t polygonIndex);
    // Gives the point the value in the map; value holds count floats. A map of more dimensions
    // than count is refused with ResultNotImplemented, since the host reads as many floats as the
    // map has.
    void SetPointValue(std::uint32_t mapIndex, const float* value, std::uint32_t count,
                       std::uint32_t pointIndex);
    // Sets the value of the edge between two points in the map currently selected; the host's
    // answers are not examined.
    void SetEdgeValue(const float* value, std::uint32_t pointIndex0, std::uint32_t pointIndex1);

    // Shader tree.

    // A "mask" with "ptag" ptagText at the placement and, appended under it, an item of
    // materialType; answers the mask's index. The material is current and the mask the current
    // group afterwards.
    std::uint32_t AddMaterial(const char* ptagText, int placement, const char* materialType);
    // An "imageMap" layer at the placement with the effect, its image clip of fileName (none
    // when the host cannot make one of the file) and, unless uvMapName is null, a texture
    // locator with "uvMap" uvMapName and "projType" 6; answers the layer's index, current.
    std::uint32_t AddImageMap(const char* fileName, const char* effect, const char* uvMapName,
                              int placement);
    // The texture locator that the current texture layer links to in "shadeLoc", registered or
    // made and linked; kNoItem when the current item is no texture layer.
    std::uint32_t FindTextureLocator();

    // What a test may look at.
    std::uint32_t ItemCount() const { return std::uint32_t(items.size()); }
    std::uint32_t CurrentIndex() const { return currentIndex; }
    std::uint32_t DefaultShaderPosition() const { return defaultShaderPosition; }

private:
    // The nine type codes, in this order.
    enum TypeSlot {
        kTypeScene,
        kTypeRender,
        kTypePolyRender,
        kTypeDefaultShader,
        kTypeMask,
        kTypeShaderFolder,
        kTypeEnvironment,
        kTypeTextureLayer,
        kTypeTxtrLocator,
        kTypeCount
    };

    // The type code of a name through the scene service; a failure is raised.
    std::uint32_t LookupType(const char* name);
    // The host's type test on an item pointer; false for code 0, a failure is raised.
    [[nodiscard]] bool IsA(void* hostItem, std::uint32_t code);
    // Creates an item of the type in the scene and registers it.
    std::uint32_t CreateItem(std::uint32_t code);
    // Finds the scene's item of the type into found; false when there is none.
    [[nodiscard]] bool FindItemOfType(std::uint32_t code, CHqUser_Item& found);
    // The parent for a placement, made the current group for placements 2 and 3.
    std::uint32_t PlacementParent(int placement);
    std::uint32_t PlacementPosition(int placement) const;
    // The item graph of a graph of the scene (ResultFailed when missing).
    void BindItemGraph(const char* graphName, CHqUser_ItemGraph& graph);
    std::uint32_t ChannelOf(const char* name);
    void RequireCurrentItem();
    // Inline: it guards every per-corner operation.
    void CheckIndex(std::uint32_t index, std::size_t size) {
        if (index >= size) {
            Fail(ResultOutOfBounds);
        }
    }
    // The map's dimension, asked of the host once per map and kept (inline once known: it is
    // needed for every corner value).
    std::uint32_t MapDimension(std::uint32_t mapIndex) {
        const std::uint32_t known = mapDimensions[mapIndex];
        return known != 0 ? known : AskMapDimension(mapIndex);
    }
    std::uint32_t AskMapDimension(std::uint32_t mapIndex);
    // Appends to a list; memory running out unwinds to the load's handler, which ends the load
    // with ResultOutOfMemory.
    template <class T> std::uint32_t Append(std::vector<T>& list, const T& value) {
        list.push_back(value);
        return std::uint32_t(list.size() - 1);
    }

    hqresult status = ResultOk;
    vt_IHqSceneService** sceneService = nullptr;
    CHqUser_Scene scene;
    CHqUser_ChannelWrite setupChannels;
    CHqUser_ChannelWrite editChannels;
    std::uint32_t typeCodes[kTypeCount] = {};
    CHqUser_Item item;
    CHqUser_StringTag itemTags;
    std::uint32_t currentIndex = 0;
    std::vector<void*> items;
    CHqUser_Mesh mesh;
    CHqUser_Point points;
    std::vector<HqPointId> pointIds;
    CHqUser_Edge edges;
    CHqUser_Polygon polygons;
    CHqUser_StringTag polygonTags;
    std::vector<HqPolygonId> polygonIds;
    std::vector<HqPointId> pendingVertices;
    std::uint32_t pendingType = 0;
    CHqUser_MeshMap maps;
    std::vector<HqMapId> mapIds;
    // The dimension of each map of mapIds, read from the host on first use (0 until then).
    std::vector<std::uint32_t> mapDimensions;
    bool sceneItemKnown = false;
    std::uint32_t sceneItemIndex = 0;
    bool renderItemKnown = false;
    std::uint32_t renderItemIndex = 0;
    std::uint32_t defaultShaderPosition = 0;
    bool groupKnown = false;
    std::uint32_t groupIndex = 0;
    bool envFolderKnown = false;
    std::uint32_t envFolderIndex = 0;
};

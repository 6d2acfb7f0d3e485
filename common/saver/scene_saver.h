#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "common/io/file_format.h"
#include "common/object/host_wrappers.h"
#include "common/object/hq_interfaces.h"
#include "common/saver/save_state.h"
#include "common/saver/saver_impl.h"

class CHqImpl_AbstractVisitor;

// The scene saver framework: turns the host's two saver calls into a fixed sequence of calls on
// a derived saver, which supplies its file writer and the write pass. During a pass the derived
// saver reaches the scene only through the protected operations below, which act on the state of
// the current host call; outside a host call they answer false, 0 or null.
//
// Failures of host requests are recorded in the state's status rather than raised, and the save
// ends with the last recorded code (WriteScene).
class CHqSceneSaver : public CHqImpl_Saver {
public:
    CHqSceneSaver();
    ~CHqSceneSaver() override;
    CHqSceneSaver(const CHqSceneSaver&) = delete;
    CHqSceneSaver& operator=(const CHqSceneSaver&) = delete;

    // Makes a state for source, binds message and runs CheckHook. ResultNotBound when message is
    // no message object, else ResultOk whatever the state's status.
    [[nodiscard]] hqresult CheckScene(void* source, void* message) override;
    // Opens the file, runs the counting pass (output off) when there is a monitor and starts the
    // monitor with the counted steps, then runs the writing pass and closes the file. The result
    // is the first failure of: the file cannot be opened (ResultFailed, no pass runs), a pass's
    // own failure, the state's status, the writer having failed (ResultFailed); else the writing
    // pass's result, or ResultFailed when the written file cannot take the place of the earlier
    // one. Only a save that succeeds replaces the file of that name; a failed one leaves it as
    // it was and removes what it wrote.
    [[nodiscard]] hqresult WriteScene(void* source, const char* fileName, void* monitor) override;

    // The saver's writer; the same object on every call.
    virtual CHqFileFormat& FileFormat() = 0;
    // Whether a scene subset is saved as a subset (its items filter the shader-tree scan);
    // false: the source must be a scene.
    [[nodiscard]] virtual bool AcceptsSubset();
    // Runs inside CheckScene; does nothing here.
    virtual void CheckHook();
    // Writes the whole file; runs once or twice per WriteScene (IsWritingPass tells which).
    // A negative result ends the save with that result.
    [[nodiscard]] virtual hqresult WritePass() = 0;
    // Called once per point, edge or polygon of a visit, with that element current.
    virtual void OnPoint();
    virtual void OnEdge();
    virtual void OnPolygon();

protected:
    // False in the counting pass, true in the writing pass.
    [[nodiscard]] bool IsWritingPass() const;
    // The failure recorded so far in this host call, ResultOk while sound; ResultNoState
    // outside a call. WriteScene ends with it when the writing pass succeeds.
    [[nodiscard]] hqresult SaveStatus() const;

    // Item access.

    // Makes the next NextSelectedMesh start from the oldest selected item.
    void ResetItemScan();
    // Makes the next selected item current and answers whether it is a mesh; false past the
    // last one. A selected item that cannot be had records ResultFailed.
    [[nodiscard]] bool NextSelectedMesh();
    // Makes item (a host object) the current item and binds its geometry: the mesh of a "mesh"
    // item, the source mesh of a "meshInst" item, the triangle group of a "triSurf" item.
    // Bindings of an earlier item that this one does not replace stay.
    [[nodiscard]] bool SetItem(void* item);
    // Binds wrapper to the current item; false (wrapper empty) when there is none.
    [[nodiscard]] bool GetItem(CHqUser_Item& wrapper);
    // The current item's own type code; 0 when there is none.
    std::uint32_t ItemType();
    // The current item's user name (may be empty) and its identity text, unique in the scene.
    // Null without a current item; a read the host fails records its code and answers null. The
    // text belongs to the host and stays valid while the item is current.
    const char* ItemName();
    const char* ItemIdent();
    // The host's type test of the current item against the type of that name.
    [[nodiscard]] bool ItemIsA(const char* typeName);
    // The current item's channel of that name in the action "edit" at time 0.0. A channel the
    // item lacks, or a failed read, records the host's code and answers 0, 0.0 or null. The text
    // belongs to the host and stays valid until the next read.
    std::int32_t ReadIntChannel(const char* name);
    double ReadFloatChannel(const char* name);
    const char* ReadStringChannel(const char* name);
    // The current item's world transform: matrix gets nine doubles in the host's order, position
    // three. An item that is no locator records ResultNoInterface.
    [[nodiscard]] bool GetItemTransform(double* matrix, double* position);

    // Mesh traversal.

    // Each calls OnPoint, OnEdge or OnPolygon once per element of the current item in the
    // writing pass, taking one progress step before each; in the counting pass each only counts.
    void VisitPoints();
    void VisitEdges();
    void VisitPolygons();
    // The current point's identifier; 0 when there is none.
    HqPointId PointId();
    // The current point's position as three floats; out is left unchanged when there is none.
    void PointPosition(float* out);
    // The current point's value in the selected map: true with count floats in out (the caller's
    // buffer holds count; a map of fewer dimensions leaves the rest unchanged), false when the
    // point has no value or no map is selected.
    [[nodiscard]] bool PointMapValue(float* out, std::size_t count) {
        return ReadMapValue(false, out, count, 0);
    }
    HqEdgeId EdgeId();
    // The current polygon's number of vertices; 0 when the host fails.
    std::uint32_t PolygonVertexCount();
    // The point at vertex index of the current polygon; 0 past the last vertex or on failure.
    HqPointId PolygonVertex(std::uint32_t index);
    // The current polygon's tag of that code; null when it has none, or when the host fails
    // (which records its code).
    const char* PolygonTag(std::uint32_t tagCode);
    // The value of the current polygon at point in the selected map, as PointMapValue.
    [[nodiscard]] bool PolygonMapValue(float* out, std::size_t count, HqPointId point) {
        return ReadMapValue(true, out, count, point);
    }
    // Selects the map of that type and name, or with a null name the first map of the type.
    // False when there is none; a host failure other than "not found" also records its code.
    [[nodiscard]] bool SelectVertexMap(std::uint32_t type, const char* name);
    // Selects the map of that type that the user picked most recently; false, and the selection
    // unchanged, when none is picked.
    [[nodiscard]] bool SelectPickedVertexMap(std::uint32_t type);

    // Shader-tree scan.

    // Collects the layers below the render item that apply to the polygon tag ptag (and, with
    // itemIdent, to the item of that identity text), in depth-first tree order. False when there
    // is no render item or the host fails while collecting.
    [[nodiscard]] bool ScanShaderTree(const char* ptag, const char* itemIdent);
    // Makes the next collected layer current; false past the last one. Without a scan it first
    // collects with no filters.
    [[nodiscard]] bool NextShaderLayer();
    // The current item's "effect" channel as text, or null.
    const char* LayerEffect();
    // Makes the image clip of the current texture layer current; false, the current item
    // unchanged, when it is no texture layer or has no clip.
    [[nodiscard]] bool SelectLayerImage();

private:
    friend class CPointVisitor;
    friend class CEdgeVisitor;
    friend class CPolyVisitor;

    // Makes the call's state; false when it cannot be made.
    [[nodiscard]] bool MakeState(void* source);
    // One progress step of the writing pass: a refused step records ResultStepRefused.
    void Step();

    // Binds item as the current item and its tags, without preparing geometry.
    [[nodiscard]] bool BindItem(void* item);
    [[nodiscard]] bool PrepareMesh();
    // Lets go of the mesh and its accessors.
    void ForgetMesh();
    // The index of item's channel name; kHqNoChannel when the item has none (recording the
    // host's code when record is set).
    std::uint32_t ChannelIndex(const CHqUser_Item& item, const char* name, bool record);
    template <class T, class Read> T ReadChannel(const char* name, Read read);

    [[nodiscard]] bool IsMeshLike();
    [[nodiscard]] bool IsTriangleSurface();
    // Enumerates the accessor's elements with visitor through a host-visible adapter; with
    // recordFailure, a failed enumeration records the host's code. The host's answer, or
    // ResultFailed when no adapter could be made (that is always recorded).
    template <class Accessor>
    [[nodiscard]] hqresult Enumerate(const Accessor& accessor, CHqImpl_AbstractVisitor& visitor,
                                     bool recordFailure);
    // Walks the surfaces of the current triangle surface item and answers their total point
    // count; with visit, each point of a surface with a position feature takes a step and is
    // visited.
    std::uint32_t WalkSurfaces(bool visit);
    [[nodiscard]] bool FindPositionFeature();
    // Takes the map current in the accessor as the selected map when it is of type. Called only
    // when a map has been made current, so a failure code for its identifier is the host's and
    // goes into the status; "no value" (1) selects nothing.
    [[nodiscard]] bool RememberSelectedMap(std::uint32_t type);
    [[nodiscard]] bool ReadMapValue(bool polygon, float* out, std::size_t count, HqPointId point);
    // ReadMapValue of a map of more dimensions than its buffer on the stack holds.
    [[nodiscard]] bool ReadWideMapValue(bool polygon, float* out, std::size_t count,
                                        HqPointId point);

    [[nodiscard]] bool CollectLayers(const CHqUser_Item& group, const char* ptag,
                                     const char* itemIdent);
    [[nodiscard]] bool DescendInto(const CHqUser_Item& group, const std::string& tag,
                                   const char* itemIdent, const CHqUser_ItemGraph& graph);

    std::unique_ptr<CHqSaveState> state;
};

// The queries of the element being visited and the progress step run for every point, polygon
// and corner of a mesh, millions of times in one save: they are inline, so that a derived
// saver's callbacks reach the host without a call of their own in between.

inline void CHqSceneSaver::Step() {
    if (state->monitor.Test() && HqFailed(state->monitor.Step(1))) {
        state->status = ResultStepRefused;
    }
}

inline HqPointId CHqSceneSaver::PointId() {
    HqPointId point = 0;
    if (!state) {
        return 0;
    }
    const hqresult code = state->points.Id(&point);
    if (HqFailed(code)) {
        state->NoteFailure(state->points, code);
        return 0;
    }
    return point;
}

inline std::uint32_t CHqSceneSaver::PolygonVertexCount() {
    std::uint32_t count = 0;
    if (!state) {
        return 0;
    }
    const hqresult code = state->polygons.VertexCount(&count);
    if (HqFailed(code)) {
        state->NoteFailure(state->polygons, code);
        return 0;
    }
    return count;
}

inline HqPointId CHqSceneSaver::PolygonVertex(std::uint32_t index) {
    HqPointId point = 0;
    if (!state) {
        return 0;
    }
    const hqresult code = state->polygons.VertexByIndex(index, &point);
    if (!HqFailed(code)) {
        return point;
    }
    // An index past the polygon's corners is the caller's question, answered with none.
    if (code != ResultOutOfBounds) {
        state->NoteFailure(state->polygons, code);
    }
    return 0;
}

inline bool CHqSceneSaver::ReadMapValue(bool polygon, float* out, std::size_t count,
                                        HqPointId point) {
    if (!state || state->selectedMap == 0) {
        return false;
    }
    // The host writes as many floats as the map has dimensions; the caller's buffer may hold
    // fewer. Every corner of a mesh asks once, so a map of the usual few dimensions (UVs, morph
    // offsets) is read into a buffer on the stack, and only a wider one into the heap.
    constexpr std::size_t kOnStack = 4;
    const std::size_t dimension = state->selectedDimension;
    if (dimension > kOnStack) {
        return ReadWideMapValue(polygon, out, count, point);
    }
    float value[kOnStack] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (!state->AskMapValue(polygon, value, point)) {
        return false;
    }
    // Element by element: the caller's count is mostly a constant, and a copy call for two
    // floats would cost more than the copy.
    const std::size_t copied = count < dimension ? count : dimension;
    for (std::size_t i = 0; i < kOnStack; ++i) {
        if (i < copied) {
            out[i] = value[i];
        }
    }
    return true;
}

inline const char* CHqSceneSaver::PolygonTag(std::uint32_t tagCode) {
    const char* text = nullptr;
    if (!state) {
        return nullptr;
    }
    const hqresult code = state->polygonTags.GetTag(tagCode, &text);
    if (HqFailed(code)) {
        // ResultNotFound is the host's answer for a polygon without the tag; any other failure
        // would save the polygon without a tag it has.
        if (code != ResultNotFound) {
            state->NoteFailure(state->polygonTags, code);
        }
        return nullptr;
    }
    return text;
}

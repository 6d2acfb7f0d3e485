#pragma once

#include <cstddef>
#include <cstdint>

#include "common/object/hq_unknown.h"

// Scenes, items and the graphs between them. Item type codes are the scene service's
// (IHqSceneService::LookupType); 0 is no type. Items handed out carry one reference.

// A host scene.
struct vt_IHqScene {
    vt_IHqUnknown unknown;
    // Number of items of the type or one of its subtypes (type 0: all items), in creation order.
    hqresult (*ItemCount)(void* self, std::uint32_t type, std::uint32_t* count);
    // The index-th item of the type (as ItemCount counts); ResultOutOfBounds past the end.
    hqresult (*ItemByIndex)(void* self, std::uint32_t type, std::uint32_t index, void** item);
    // The scene's item of the type or a subtype (the host chooses among several);
    // ResultNotFound when there is none.
    hqresult (*ItemOfType)(void* self, std::uint32_t type, void** item);
    // Creates an item of the type, without parent, appended to the scene; ResultNotFound for an
    // unknown type.
    hqresult (*CreateItem)(void* self, std::uint32_t type, void** item);
    // The item with that identity text; ResultNotFound when there is none.
    hqresult (*ItemByIdent)(void* self, const char* ident, void** item);
    // A new channel reader (IHqChannelRead) of the action at the time; a null action reads the
    // evaluated values. An action name the scene does not know: ResultNotFound.
    hqresult (*ChannelReader)(void* self, const char* action, double time, void** reader);
    // A new channel writer (IHqChannelWrite) of the action at the time.
    hqresult (*ChannelWriter)(void* self, const char* action, double time, void** writer);
    // The scene graph of that name (offers IHqSceneGraph and IHqItemGraph); ResultNotFound when
    // the scene has none.
    hqresult (*GraphByName)(void* self, const char* name, void** graph);
};
static_assert(sizeof(vt_IHqScene) == 11 * sizeof(void*), "3 standard + 8 operations");

// A part of a scene handed to a saver.
struct vt_IHqSceneSubset {
    vt_IHqUnknown unknown;
    // The scene the subset belongs to.
    hqresult (*Scene)(void* self, void** scene);
    // The subset's items as a collection (IHqItemCollection).
    hqresult (*Items)(void* self, void** collection);
};
static_assert(sizeof(vt_IHqSceneSubset) == 5 * sizeof(void*), "3 standard + 2 operations");

// A fixed list of items.
struct vt_IHqItemCollection {
    vt_IHqUnknown unknown;
    hqresult (*Count)(void* self, std::uint32_t* count);
    // The index-th item; ResultOutOfBounds past the end.
    hqresult (*ByIndex)(void* self, std::uint32_t index, void** item);
    // ResultOk when the item is in the collection, ResultNoValue (1) when it is not.
    hqresult (*Contains)(void* self, void* item);
};
static_assert(sizeof(vt_IHqItemCollection) == 6 * sizeof(void*), "3 standard + 3 operations");

// A named graph of links between the items of a scene (its links are read and written through
// the same object's IHqItemGraph).
struct vt_IHqSceneGraph {
    vt_IHqUnknown unknown;
    // The graph's name ("shadeLoc").
    hqresult (*Name)(void* self, const char** name);
};
static_assert(sizeof(vt_IHqSceneGraph) == 4 * sizeof(void*), "3 standard + 1 operation");

// Links from item to item in one scene graph; the outgoing links of an item are ordered.
struct vt_IHqItemGraph {
    vt_IHqUnknown unknown;
    // Adds a link from one item to another, after the source's existing links.
    hqresult (*AddLink)(void* self, void* from, void* to);
    // Removes the link from one item to another; ResultNotFound when there is none.
    hqresult (*DeleteLink)(void* self, void* from, void* to);
    // Number of links going out from the item.
    hqresult (*ForwardCount)(void* self, void* item, std::uint32_t* count);
    // The target of the index-th outgoing link; ResultOutOfBounds past the end.
    hqresult (*ForwardByIndex)(void* self, void* item, std::uint32_t index, void** target);
    // Number of links coming into the item.
    hqresult (*ReverseCount)(void* self, void* item, std::uint32_t* count);
    // The source of the index-th incoming link; ResultOutOfBounds past the end.
    hqresult (*ReverseByIndex)(void* self, void* item, std::uint32_t index, void** source);
};
static_assert(sizeof(vt_IHqItemGraph) == 9 * sizeof(void*), "3 standard + 6 operations");

// Links between channels of items in one scene graph.
struct vt_IHqChannelGraph {
    vt_IHqUnknown unknown;
    // Adds a link from one item's channel to another's.
    hqresult (*AddLink)(void* self, void* fromItem, std::uint32_t fromChannel, void* toItem,
                        std::uint32_t toChannel);
    // Number of links going out from the channel.
    hqresult (*ForwardCount)(void* self, void* item, std::uint32_t channel, std::uint32_t* count);
    // The target item and channel of the index-th outgoing link; ResultOutOfBounds past the end.
    hqresult (*ForwardByIndex)(void* self, void* item, std::uint32_t channel, std::uint32_t index,
                               void** toItem, std::uint32_t* toChannel);
};
static_assert(sizeof(vt_IHqChannelGraph) == 6 * sizeof(void*), "3 standard + 3 operations");

// An item of a scene.
struct vt_IHqItem {
    vt_IHqUnknown unknown;
    // The item's own type code (the exact type, not a type test).
    hqresult (*Type)(void* self, std::uint32_t* type);
    // The type test: ResultOk when the item is of that type or of one of its subtypes,
    // ResultNoValue (1) when it is not.
    hqresult (*TestType)(void* self, std::uint32_t type);
    // The identity text, unique in the scene ("mesh017").
    hqresult (*Ident)(void* self, const char** ident);
    // The user name (may be empty).
    hqresult (*Name)(void* self, const char** name);
    hqresult (*SetName)(void* self, const char* name);
    // The scene the item belongs to.
    hqresult (*Scene)(void* self, void** scene);
    // The parent item; ResultNotFound for an item without parent.
    hqresult (*Parent)(void* self, void** parent);
    // Makes parent the item's parent, inserting the item at position among its children, or
    // appending it with kHqAppend (a position past the end appends too); a null parent detaches.
    hqresult (*SetParent)(void* self, void* parent, std::uint32_t position);
    hqresult (*ChildCount)(void* self, std::uint32_t* count);
    // The index-th child in child order; ResultOutOfBounds past the end.
    hqresult (*ChildByIndex)(void* self, std::uint32_t index, void** child);
    // The index of the item's channel of that name; ResultNotFound when the item has none.
    hqresult (*ChannelLookup)(void* self, const char* name, std::uint32_t* index);
    hqresult (*ChannelCount)(void* self, std::uint32_t* count);
    // The name of the index-th channel; ResultOutOfBounds past the end.
    hqresult (*ChannelName)(void* self, std::uint32_t index, const char** name);
};
static_assert(sizeof(vt_IHqItem) == 16 * sizeof(void*), "3 standard + 13 operations");
static_assert(offsetof(vt_IHqItem, unknown) == 0, "standard operations first");

// String tags by four-character code, on an item or on the current polygon of a polygon accessor.
struct vt_IHqStringTag {
    vt_IHqUnknown unknown;
    // The tag's text; ResultNotFound (text null) when there is no tag of that code.
    hqresult (*Get)(void* self, std::uint32_t code, const char** text);
    // Sets the tag of that code; a null text removes it.
    hqresult (*Set)(void* self, std::uint32_t code, const char* text);
    hqresult (*Count)(void* self, std::uint32_t* count);
    // The code and text of the index-th tag; ResultOutOfBounds past the end.
    hqresult (*ByIndex)(void* self, std::uint32_t index, std::uint32_t* code, const char** text);
};
static_assert(sizeof(vt_IHqStringTag) == 7 * sizeof(void*), "3 standard + 4 operations");

// The placement of a locator item.
struct vt_IHqLocator {
    vt_IHqUnknown unknown;
    // The world transform as evaluated through the channel reader: matrix gets nine doubles,
    // row by row (matrix[3 * row + column]), position three.
    hqresult (*WorldTransform)(void* self, void* channelReader, double* matrix, double* position);
};
static_assert(sizeof(vt_IHqLocator) == 4 * sizeof(void*), "3 standard + 1 operation");

// A texture layer of the shader tree. Its effect is its "effect" channel and its image the image
// clip it links to in "shadeLoc"; this interface writes those two facts.
struct vt_IHqTexture {
    vt_IHqUnknown unknown;
    // Sets the layer's effect ("diffColor", "normal", "displace").
    hqresult (*SetEffect)(void* self, const char* effect);
    // Makes the clip item the layer's image, replacing an earlier one and keeping the layer's
    // other links where they are; a null clip removes the image.
    hqresult (*SetImage)(void* self, void* clip);
};
static_assert(sizeof(vt_IHqTexture) == 5 * sizeof(void*), "3 standard + 2 operations");

#pragma once

#include <string>
#include <vector>

namespace hqhost {

class Mesh;
class Scene;

// What a save to GoZ drops or changes of the mesh it takes, found in the scene before the save so
// that none of it happens without a word: the note for people, without the file name.
using SaveNote = std::string;

// The mesh of the item the saver takes: the first selected mesh item, or the first mesh item of a
// scene that selects nothing (it is saved so); null when there is none.
const Mesh* SavedMesh(const Scene& scene);

// The notes for the mesh the saver takes (SavedMesh); none for a scene without a mesh item.
//
// - Only some polygons have UVs in the first UV map: the file gets none.
// - Group ("PART") texts that are not the decimal form of 0..65535 become numbers: the lowest
//   ids left, in byte order of the texts; "65504" is the number of no group.
// - Colour components (red, green, blue of the polypaint map, else the first colour map) outside
//   0..1, or not a number, are clamped.
// - Material tags other than "Default": a GoZ file holds no material names.
std::vector<SaveNote> FindSaveNotes(const Scene& scene);

} // namespace hqhost

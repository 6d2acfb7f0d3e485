/*
 * Works out, from the scene alone, what a GoZ save will drop or change, so that the user can be
 * told. SavedMesh picks the mesh the saver takes, and FindSaveNotes passes it through four checks:
 * UVs, polygon groups, colours and materials. Each check adds at most one note and stays silent
 * when nothing is lost. The checks follow the saver's own rules for choosing maps and numbering
 * groups, so a change to those rules has to be made here as well.
 */
#include "host/cli/save_notes.h"

#include "host/model/four_cc.h"
#include "host/model/mesh.h"
#include "host/model/scene.h"

#include "common/io/counted.h"
#include "common/io/quoted.h"

#include "extra/quillet/goz_format.h"

#include <charconv>
#include <cstdint>
#include <map>
#include <set>

namespace hqhost {

namespace {

// Lists are cut after this many entries: the note is a line, not a report.
constexpr std::size_t kListed = 8;
// Left out of the material note, because a load puts this tag back on every polygon and so nothing
// is lost.
constexpr char kLoaderMaterial[] = "Default";

std::size_t FirstMapOfType(const Mesh& mesh, std::uint32_t type) {
    for (std::size_t map = 0; map < mesh.MapCount(); ++map) {
        if (mesh.Map(map).Type() == type) {
            return map;
        }
    }
    return Mesh::kNone;
}

// The first kListed entries of names, each as show gives it, then ", and 3 more" for the rest.
template <typename Names, typename Show> std::string Listed(const Names& names, Show show) {
    std::string text;
    std::size_t listed = 0;
    for (const auto& name : names) {
        if (listed == kListed) {
            break;
        }
        // show must return a std::string: the separator is a plain character pointer, and the two
        // are joined with +.
        text += (listed++ == 0 ? "" : ", ") + show(name);
    }
    return names.size() > kListed
               ? text + ", and " + std::to_string(names.size() - kListed) + " more"
               : text;
}

// The distinct texts of a polygon tag, in byte order (as the saver numbers groups); untagged is
// set when some polygon has none.
std::set<std::string> TagTexts(const Mesh& mesh, std::uint32_t tag, bool& untagged) {
    // untagged is raised here but not cleared, so the caller must set it to false first.
    std::set<std::string> texts;
    const std::string* last = nullptr;
    for (std::size_t polygon = 0; polygon < mesh.PolygonCount(); ++polygon) {
        const std::string* text = mesh.PolygonTag(polygon, tag);
        if (text == nullptr) {
            untagged = true;
        } else if (last == nullptr || *text != *last) {
            // Neighbouring polygons mostly share a text: a run costs one comparison a polygon.
            texts.insert(*text);
            last = text;
        }
    }
    return texts;
}

void NoteUvs(const Mesh& mesh, std::vector<SaveNote>& notes) {
    const std::size_t map = FirstMapOfType(mesh, Code4("TXUV"));
    if (map == Mesh::kNone) {
        return;
    }
    // Holds one corner's value. At least one element is kept so that data() points at real storage
    // even for a map of dimension 0.
    std::vector<float> value(std::max<std::size_t>(mesh.Map(map).Dimension(), 1));
    std::size_t without = 0;
    for (std::size_t polygon = 0; polygon < mesh.PolygonCount(); ++polygon) {
        const std::uint32_t* points = mesh.PolygonPoints(polygon);
        for (std::size_t c = 0; c < mesh.PolygonSize(polygon); ++c) {
            // One corner without a value makes the whole polygon count, and the break keeps it
            // from counting twice.
            if (mesh.PolygonValue(map, polygon, points[c], value.data()) ==
                CornerValueSource::None) {
                ++without;
                break;
            }
        }
    }
    // With none lacking, all UVs fit in the file; with all lacking, there is no complete polygon
    // to keep. A mesh without polygons also returns here. For 2 of 6 polygons the note is written.
    if (without == 0 || without == mesh.PolygonCount()) {
        return;
    }
    notes.push_back({"UVs left out: " + std::to_string(without) + " of " +
                     Counted(mesh.PolygonCount(), "polygon", "polygons") +
                     " have none, and a GoZ file holds UVs for every polygon or for none"});
}

// The group id a text keeps: its decimal form of 0..65535 (no sign, no leading zero).
bool DecimalGroup(const std::string& text, std::uint32_t& id) {
    // from_chars skips no spaces and takes no sign for an unsigned value, and read.ptr must reach
    // the end. So "12" and "0" pass, while "", "012", "12a" and "70000" fail and leave id as it
    // was.
    const char* end = text.data() + text.size();
    std::uint32_t value = 0;
    const std::from_chars_result read = std::from_chars(text.data(), end, value);
    if (read.ec != std::errc() || read.ptr != end || value > 65535 ||
        (text[0] == '0' && text.size() > 1)) {
        return false;
    }
    id = value;
    return true;
}

void NoteGroups(const Mesh& mesh, std::vector<SaveNote>& notes) {
    bool untagged = false;
    const std::set<std::string> texts = TagTexts(mesh, kGoZGroupTag, untagged);
    if (texts.empty()) {
        return;
    }
    // Numbers already in use are claimed first, then the names take the lowest free ones in byte
    // order. With the texts "1", "arm" and "leg", 1 is taken, arm becomes 0 and leg becomes 2.
    std::vector<bool> taken(65536, false);
    // Polygons without a group use this number, so when there are some, no name may be given it.
    taken[kGoZNoGroup] = untagged;
    std::map<std::string, std::string> changed; // text -> what it becomes
    std::vector<const std::string*> named;      // the texts that are no number, in byte order
    for (const std::string& text : texts) {
        std::uint32_t id = 0;
        if (!DecimalGroup(text, id)) {
            // The pointers stay good because texts is not changed after this loop begins.
            named.push_back(&text);
            continue;
        }
        taken[id] = true;
        // The text is a valid number, yet in the file it means no group, so it is noted as a
        // change.
        if (id == kGoZNoGroup) {
            changed[text] = "65504, no group";
        }
    }
    // next does not go back between names, so the table is walked at most once however many names
    // there are.
    std::uint32_t next = 0;
    for (const std::string* text : named) {
        while (next < taken.size() && taken[next]) {
            ++next;
        }
        if (next == taken.size()) {
            // More groups than a file tells apart: the save fails and says so.
            return;
        }
        taken[next] = true;
        changed[*text] = std::to_string(next);
    }
    // Every text was a number that the file keeps as it is.
    if (changed.empty()) {
        return;
    }
    notes.push_back(
        {Counted(changed.size(), "group name becomes a polygroup number",
                 "group names become polygroup numbers") +
         ", as a GoZ file holds numbers only: " + Listed(changed, [](const auto& change) {
             return Quoted(change.first) + " -> " + change.second;
         })});
}

// The colour map the saver takes: "Polypaint", else the first colour map.
void NoteColours(const Mesh& mesh, std::vector<SaveNote>& notes) {
    std::size_t map = mesh.FindMap(kGoZColourMapType, kGoZColourMapName);
    if (map == Mesh::kNone) {
        map = FirstMapOfType(mesh, kGoZColourMapType);
    }
    if (map == Mesh::kNone) {
        return;
    }
    const VertexMap& colours = mesh.Map(map);
    // At most three channels are checked; a fourth is not counted.
    const std::size_t channels = std::min<std::size_t>(colours.Dimension(), 3);
    std::size_t clamped = 0;
    std::size_t points = 0;
    for (std::size_t point = 0; point < mesh.PointCount(); ++point) {
        const float* value = colours.PointValue(point);
        if (value == nullptr) {
            continue;
        }
        std::size_t here = 0;
        for (std::size_t c = 0; c < channels; ++c) {
            // Written as a negation so that a NaN, which fails both comparisons, counts as outside
            // the range. 0 and 1 themselves are inside.
            if (!(value[c] >= 0.0f && value[c] <= 1.0f)) {
                ++here;
            }
        }
        // Components and points are counted apart: a point with 1.2, 0.5 and -0.1 adds 2 to
        // clamped and 1 to points.
        clamped += here;
        points += here != 0 ? 1 : 0;
    }
    if (clamped == 0) {
        return;
    }
    notes.push_back({Counted(clamped, "colour component", "colour components") + " on " +
                     Counted(points, "point", "points") +
                     " outside 0..1 clamped to it (not a number as 0), as a GoZ file holds "
                     "levels 0 to 255"});
}

void NoteMaterials(const Mesh& mesh, std::vector<SaveNote>& notes) {
    bool untagged = false;
    std::set<std::string> names = TagTexts(mesh, Code4("MATR"), untagged);
    names.erase(kLoaderMaterial);
    if (names.empty()) {
        return;
    }
    notes.push_back({Counted(names.size(), "material name", "material names") +
                     " left out, as a GoZ file holds none (a load tags every polygon \"" +
                     kLoaderMaterial + "\"): " + Listed(names, Quoted)});
}

} // namespace

const Mesh* SavedMesh(const Scene& scene) {
    const int meshType = scene.Types().Find("mesh");
    const auto& selected = scene.GetSelection().items;
    for (int item : selected) {
        // Valid comes first, so a stale number in the selection is passed over before the scene is
        // asked for that item.
        if (scene.Valid(item) && scene.IsA(item, meshType) && scene.At(item).GetMesh() != nullptr) {
            return scene.At(item).GetMesh();
        }
    }
    // The first mesh item stands in only when nothing is selected. A selection without a mesh
    // gives null, which SaveGoZ reports as a file without a mesh.
    if (!selected.empty() || scene.CountOfType(meshType) == 0) {
        return nullptr;
    }
    return scene.At(scene.NthOfType(meshType, 0)).GetMesh();
}

std::vector<SaveNote> FindSaveNotes(const Scene& scene) {
    std::vector<SaveNote> notes;
    const Mesh* mesh = SavedMesh(scene);
    if (mesh == nullptr) {
        return notes;
    }
    // The order of these calls is the order in which the notes are listed.
    NoteUvs(*mesh, notes);
    NoteGroups(*mesh, notes);
    NoteColours(*mesh, notes);
    NoteMaterials(*mesh, notes);
    return notes;
}

} // namespace hqhost

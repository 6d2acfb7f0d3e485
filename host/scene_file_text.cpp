/*
 * Lays out a scene's JSON as indented text that stays compact where it can. Each container is
 * first tried on one line; if that would run past the width, it is opened up, with each member on
 * its own line and tried again in the same way. A dump of a live scene takes the same path after
 * being turned into JSON.
 */
#include "host/scene_file.h"

#include "host/scene_file_values.h"

namespace hqhost {

namespace {

using scene_file::Json;
using scene_file::ScalarText;

// Where a line of the text form is broken: containers that fit in this many columns stay on one
// line.
constexpr std::size_t kLineWidth = 100;
// The one-line form of value appended to out; false as soon as out grows past limit.
bool OneLine(const Json& value, std::string& out, std::size_t limit) {
    // Length is tested before each descent, so a large container is given up soon after the limit
    // instead of being written in full. On false, out holds a partial text that the caller must
    // discard.
    if (value.is_object()) {
        out += '{';
        bool first = true;
        for (const auto& member : value.items()) {
            if (!first)
                out += ", ";
            first = false;
            out += ScalarText(Json(member.key()));
            out += ": ";
            if (out.size() > limit || !OneLine(member.value(), out, limit))
                return false;
        }
        out += '}';
    } else if (value.is_array()) {
        out += '[';
        bool first = true;
        for (const Json& element : value) {
            if (!first)
                out += ", ";
            first = false;
            if (out.size() > limit || !OneLine(element, out, limit))
                return false;
        }
        out += ']';
    } else {
        out += ScalarText(value);
    }
    return out.size() <= limit;
}

// Writes value at the current end of out. indent is the indentation of the current line and used
// the width of the key already on it: after `"points": ` at indent 2, 100 - 2 - 10 leaves 88
// columns.
void WriteText(const Json& value, std::size_t indent, std::size_t used, std::string& out) {
    if (value.is_structured()) {
        std::string line;
        // The sizes are unsigned, so deep nesting or a long key must give 0 here instead of
        // wrapping to a huge room.
        std::size_t room = kLineWidth > indent + used ? kLineWidth - indent - used : 0;
        if (OneLine(value, line, room)) {
            out += line;
            return;
        }
        std::string inner(indent + 2, ' ');
        bool object = value.is_object();
        out += object ? "{\n" : "[\n";
        bool first = true;
        for (const auto& member : value.items()) {
            if (!first)
                out += ",\n";
            first = false;
            out += inner;
            // Taken after the indentation, so that used covers the key alone and indent is not
            // counted twice. For array elements it comes to 0.
            std::size_t start = out.size();
            if (object) {
                out += ScalarText(Json(member.key()));
                out += ": ";
            }
            WriteText(member.value(), indent + 2, out.size() - start, out);
        }
        out += '\n';
        out += std::string(indent, ' ');
        out += object ? '}' : ']';
        return;
    }
    // A scalar has no place to break, so it is written whole even past the line width.
    out += ScalarText(value);
}

} // namespace

std::string SceneFileText(const SceneJson& file) {
    std::string text;
    WriteText(file, 0, 0, text);
    text += '\n';
    return text;
}

std::string DumpSceneText(const Scene& scene, const LogBook* logs) {
    return SceneFileText(DumpScene(scene, logs));
}

} // namespace hqhost

#pragma once

#include "host/scene_file/scene_file.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace hqhost::scene_file {

// Gives the next bytes of a text, at most size of them into buffer; 0 at the end of the text.
// Throws SceneFileError when the text cannot be read.
using TextSource = std::function<std::size_t(char* buffer, std::size_t size)>;

// What the reader of JSON text tells, in the order of the text. A number without fraction or
// exponent that fits 64 bits comes as Unsigned (from 0) or Integer (below 0); any other number as
// the double nearest to it, with the sign of a zero kept. Keys and texts are valid UTF-8. A
// listener may throw SceneFileError to stop the read.
class JsonEvents {
public:
    virtual ~JsonEvents() = default;
    virtual void OnNull() = 0;
    virtual void OnBool(bool value) = 0;
    virtual void OnUnsigned(std::uint64_t value) = 0;
    virtual void OnInteger(std::int64_t value) = 0;
    virtual void OnDouble(double value) = 0;
    virtual void OnString(std::string_view text) = 0;
    virtual void OnStartObject() = 0;
    virtual void OnKey(std::string_view key) = 0;
    virtual void OnEndObject() = 0;
    virtual void OnStartArray() = 0;
    virtual void OnEndArray() = 0;
};

// Reads JSON text with the library's streaming reader and tells events what it holds, a piece at
// a time, so that the text is never whole in memory and no value outlives its event. Throws
// SceneFileError for text that is not JSON, naming its line and column, and for an object that has
// the same key twice. The progress, when given, is started with size (the text's bytes, 0 when not
// known) and hears every piece.
void ReadJson(const TextSource& source, std::uint64_t size, SceneFileProgress* progress,
              JsonEvents& events);

} // namespace hqhost::scene_file

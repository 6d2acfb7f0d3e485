#pragma once

#include "host/scene_file/scene_file.h"

#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace hqhost::scene_file {

// Gives the next bytes of a text, at most size of them into buffer; 0 at the end of the text.
// Throws SceneFileError when the text cannot be read.
using TextSource = std::function<std::size_t(char* buffer, std::size_t size)>;

// A value gathered from the text: every value a 16-byte record, the members of an object in the
// text's order. A number without fraction or exponent that fits 64 bits is whole (Uint64 from 0
// to 2^64 - 1, Int64 in the signed range); any other number is the double nearest to it, with the
// sign of a zero kept. Keys and texts are valid UTF-8.
using JsonValue = rapidjson::Value;
using JsonAllocator = rapidjson::MemoryPoolAllocator<>;

// Hears what the reader finds, in the order of the text: each value gathered whole, however
// deeply nested, except the objects and arrays it reads as they come. Opens tells, for one that
// starts where no value is being gathered, whether it is read as it comes; then Named hears its
// keys, Take each value gathered within it, and Close its end. A listener may throw
// SceneFileError to stop the read.
class JsonListener {
public:
    virtual ~JsonListener() = default;
    virtual bool Opens(bool object) = 0;
    virtual void Named(std::string_view key) = 0;
    virtual void Close() = 0;
    // Where the parts of a value that starts are kept.
    virtual JsonAllocator& Into() = 0;
    virtual void Take(JsonValue value) = 0;
};

// Reads JSON text with the library's streaming reader and tells listener what it holds, a piece
// at a time, so that the text is never whole in memory. Throws SceneFileError for text that is not
// JSON, naming its line and column, and for an object that has the same key twice. The progress,
// when given, is started with size (the text's bytes, 0 when not known) and hears every piece.
void ReadJson(const TextSource& source, std::uint64_t size, SceneFileProgress* progress,
              JsonListener& listener);

} // namespace hqhost::scene_file

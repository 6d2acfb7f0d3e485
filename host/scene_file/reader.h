#pragma once

#include "host/scene_file/scene_file.h"

#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace hqhost::scene_file {

// A scene file's values, in the JSON library's document: every value a 16-byte record, the
// members of an object in file order.
using JsonDocument = rapidjson::Document;
using JsonValue = rapidjson::Value;

// Gives the next bytes of a text, at most size of them into buffer; 0 at the end of the text.
// Throws SceneFileError when the text cannot be read.
using TextSource = std::function<std::size_t(char* buffer, std::size_t size)>;

// Reads JSON text with the library's streaming reader into a document, a piece at a time, so that
// the text is never whole in memory. Numbers keep their exact value and the sign of a zero; a
// whole number that fits 64 bits stays a whole number. Throws SceneFileError for text that is not
// JSON, naming its line and column, and for an object that has the same key twice. The progress,
// when given, is started with size (the text's bytes, 0 when not known) and hears every piece.
JsonDocument ReadJson(const TextSource& source, std::uint64_t size, SceneFileProgress* progress);

} // namespace hqhost::scene_file

/*
 * Parses JSON text into a document while refusing objects that repeat a key. The library's parser
 * sends events to a builder, which keeps a stack of open containers and hangs each new value on
 * the innermost one. Failures in the text surface as SceneFileError, thrown straight out of the
 * event handlers.
 */
#include "host/scene_json_reader.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace hqhost {

namespace {

using Json = SceneJson;

// Builds the document from the parser's events. Only the innermost open container grows, so
// the pointers to the open containers stay valid while their members are added.
class DocumentBuilder : public nlohmann::json_sax<Json> {
public:
    explicit DocumentBuilder(Json& root) : root_(root) {}

    bool null() override { return Add(nullptr) != nullptr; }
    bool boolean(bool value) override { return Add(value) != nullptr; }
    bool number_integer(number_integer_t value) override { return Add(value) != nullptr; }
    bool number_unsigned(number_unsigned_t value) override { return Add(value) != nullptr; }
    bool number_float(number_float_t value, const string_t&) override {
        return Add(value) != nullptr;
    }
    bool string(string_t& value) override { return Add(std::move(value)) != nullptr; }
    bool binary(binary_t& value) override { return Add(Json::binary(value)) != nullptr; }

    bool start_object(std::size_t) override {
        // Add runs before the push, while the parent is still on top of the stack, so the new
        // object lands in its parent and then becomes the innermost container itself.
        open_.push_back({Add(Json::object()), {}});
        return true;
    }
    bool key(string_t& key) override {
        // Add appends members without looking for an equal key, so this set is what catches {"a":
        // 1, "a": 2}. The key is copied into the set first and moved away afterwards.
        if (!open_.back().keys.insert(key).second) {
            throw SceneFileError("the key " +
                                 Json(key).dump(-1, ' ', false, Json::error_handler_t::replace) +
                                 " appears twice in one object");
        }
        // Held until the value arrives. For a nested object, Add takes it when the object starts,
        // before the inner keys overwrite it.
        key_ = std::move(key);
        return true;
    }
    bool end_object() override {
        open_.pop_back();
        return true;
    }
    bool start_array(std::size_t) override {
        open_.push_back({Add(Json::array()), {}});
        return true;
    }
    bool end_array() override {
        open_.pop_back();
        return true;
    }

    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& error) override {
        // Throwing here ends the parse at once, so ReadSceneJson has no failure result to test.
        throw SceneFileError("not valid JSON: " + Message(error));
    }

private:
    struct Open {
        Json* container;
        std::set<std::string> keys; // of an object
    };

    // The library's message without its "[json.exception.parse_error.101] " prefix.
    static std::string Message(const nlohmann::detail::exception& error) {
        std::string what = error.what();
        const std::size_t end = what.find("] ");
        // The prefix is cut only if the message really starts with it; otherwise the text is kept
        // whole.
        if (what.rfind("[json.exception.", 0) == 0 && end != std::string::npos) {
            what = what.substr(end + 2);
        }
        return what;
    }

    // Places a finished scalar or an empty container and returns its address in the document. The
    // address holds until the same container gets its next element, which may move the earlier
    // ones.
    Json* Add(Json value) {
        // No open container means this is the outermost value, which becomes the root.
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Json& parent = *open_.back().container;
        if (parent.is_array()) {
            auto& elements = parent.get_ref<Json::array_t&>();
            elements.push_back(std::move(value));
            return &elements.back();
        }
        auto& members = parent.get_ref<Json::object_t&>();
        members.emplace_back(std::move(key_), std::move(value));
        return &members.back().second;
    }

    Json& root_;
    std::vector<Open> open_;
    string_t key_;
};

} // namespace

SceneJson ReadSceneJson(std::string_view text) {
    Json root;
    DocumentBuilder builder(root);
    try {
        Json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const nlohmann::json::exception& error) {
        throw SceneFileError(std::string("not valid JSON: ") + error.what());
    }
    return root;
}

} // namespace hqhost

/*
 * Copies the tag rows of a plug-in object into the host's own strings and identifiers, so that
 * they stay valid after the object is released. Rows are gathered in a local list and handed over
 * once all have been read, which leaves the caller with an empty list after a failure.
 */
#include "host/module/module_tags.h"

#include "common/object/hq_interface_ids.h"
#include "common/object/hq_plugin_interfaces.h"

#include <algorithm>
#include <utility>

namespace hqhost {

hqresult ReadModuleTags(void* object, std::vector<ModuleTag>& tags, std::string& error) {
    tags.clear();
    void* found = nullptr;
    hqresult code = HqQueryInterface(object, IID_IHqTagDescription, &found);
    if (HqFailed(code) || found == nullptr) {
        error = "the object has no tag description (" + ResultName(code) + ")";
        // A success code with a null interface still has to be reported as a failure.
        return HqFailed(code) ? code : ResultNoInterface;
    }
    // Gives back the queried reference on every return below.
    CHqReleaseGuard release(found);
    auto description = static_cast<vt_IHqTagDescription**>(found);
    std::uint32_t count = (*description)->TagCount(description);
    std::vector<ModuleTag> read;
    for (std::uint32_t index = 0; index < count; ++index) {
        HqTagRecord record{nullptr, nullptr, nullptr};
        code = (*description)->DescribeTag(description, index, &record);
        const std::string row = "tag " + std::to_string(index) + " of " + std::to_string(count);
        if (HqFailed(code)) {
            error = row + " cannot be read (" + ResultName(code) + ")";
            return code;
        }
        if (record.name == nullptr || record.value == nullptr) {
            error = row + " has no " + (record.name == nullptr ? "name" : "value");
            return ResultFailed;
        }
        const auto* info = static_cast<const HqGuid*>(record.info);
        // info is optional: without it hasInfo is false and the identifier is a default one.
        read.push_back({record.name, record.value, info != nullptr, info ? *info : HqGuid{}});
    }
    tags = std::move(read);
    return ResultOk;
}

// The result points into tags, so it is valid only until that vector changes or ends.
const ModuleTag* FindTag(const std::vector<ModuleTag>& tags, const std::string& name) {
    auto tag =
        std::find_if(tags.begin(), tags.end(), [&](const ModuleTag& t) { return t.name == name; });
    return tag == tags.end() ? nullptr : &*tag;
}

} // namespace hqhost

/*
 * Copies the tag rows of a plug-in object into host strings and finds a row by its name. Reading
 * asks the object for its tag interface, walks the rows by index and then gives the interface
 * back. The caller gets all rows or none: the first bad row ends the walk and empties the list.
 */
#include "host/module/module_tags.h"

#include "common/object/hq_interface_ids.h"
#include "common/object/hq_plugin_interfaces.h"

namespace hqhost {

hqresult ReadModuleTags(void* object, std::vector<ModuleTag>& tags, std::string& error) {
    tags.clear();
    void* found = nullptr;
    hqresult code = HqQueryInterface(object, IID_IHqTagDescription, &found);
    if (HqFailed(code) || found == nullptr) {
        error = "the object has no tag description (" + ResultName(code) + ")";
        return HqFailed(code) ? code : ResultNoInterface;
    }
    auto description = static_cast<vt_IHqTagDescription**>(found);
    std::uint32_t count = (*description)->TagCount(description);
    code = ResultOk;
    for (std::uint32_t index = 0; index < count; ++index) {
        HqTagRecord record{nullptr, nullptr, nullptr};
        hqresult described = (*description)->DescribeTag(description, index, &record);
        if (HqFailed(described)) {
            error = "tag " + std::to_string(index) + " of " + std::to_string(count) +
                    " cannot be read (" + ResultName(described) + ")";
            code = described;
            // Leaves the loop rather than the function, so that the interface is still released
            // below.
            break;
        }
        if (record.name == nullptr || record.value == nullptr) {
            error = "tag " + std::to_string(index) + " of " + std::to_string(count) + " has no " +
                    (record.name == nullptr ? "name" : "value");
            code = ResultFailed;
            break;
        }
        ModuleTag tag;
        // Copied into strings, so the rows stay usable after the interface is released.
        tag.name = record.name;
        tag.value = record.value;
        if (record.info != nullptr) {
            tag.hasInfo = true;
            tag.info = *static_cast<const HqGuid*>(record.info);
        }
        tags.push_back(std::move(tag));
    }
    HqRelease(found);
    if (HqFailed(code)) {
        tags.clear();
    }
    return code;
}

// The pointer goes into tags and holds until that list changes.
const ModuleTag* FindTag(const std::vector<ModuleTag>& tags, const std::string& name) {
    for (const ModuleTag& tag : tags) {
        if (tag.name == name) {
            return &tag;
        }
    }
    return nullptr;
}

} // namespace hqhost

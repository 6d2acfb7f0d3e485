#pragma once

#include "common/object/hq_guid.h"
#include "common/object/hq_result.h"

#include <string>
#include <vector>

namespace hqhost {

// One tag row of a module or a server, copied out of the plug-in's record.
struct ModuleTag {
    std::string name;
    std::string value;
    // The record's information pointer was not null: for the module's own tags it is the
    // server's class identifier, copied here.
    bool hasInfo = false;
    HqGuid info{};
};

// Reads every row of an object's IHqTagDescription (the object is any interface of it; the
// caller keeps its reference). Fails with the plug-in's code when the object has no tag
// interface or a row cannot be read, with error naming the row; a row whose name or value is
// null is an error too, since the host could not use it.
[[nodiscard]] hqresult ReadModuleTags(void* object, std::vector<ModuleTag>& tags,
                                      std::string& error);

// The value of the first row named name, or null.
const ModuleTag* FindTag(const std::vector<ModuleTag>& tags, const std::string& name);

} // namespace hqhost

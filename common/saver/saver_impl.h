#pragma once

#include "common/object/hq_interface_ids.h"
#include "common/object/hq_plugin_interfaces.h"
#include "common/object/hq_result.h"
#include "common/object/polymorph.h"

// The implementation side of the host's IHqSaver: what its two operations reach inside the
// plug-in. The base answers ResultNotImplemented to both.
class CHqImpl_Saver {
public:
    virtual ~CHqImpl_Saver() = default;
    // Checks source (a scene, or a scene subset) before a save; message is a host IHqMessage
    // object.
    [[nodiscard]] virtual hqresult CheckScene(void* source, void* message);
    // Writes source to the file fileName (NUL-terminated); monitor may be null.
    [[nodiscard]] virtual hqresult WriteScene(void* source, const char* fileName, void* monitor);
};

// Gives the factory of a saver class T the IHqSaver interface, whose operations forward to T's
// CheckScene and WriteScene; the factory owns the entry.
template <class T> void HqAddSaverInterface(CHqGenericPolymorph& factory) {
    auto& table = factory.AddInterface<vt_IHqSaver>(IID_IHqSaver);
    table.CheckScene = HqForward<T, &CHqImpl_Saver::CheckScene>;
    table.WriteScene = HqForward<T, &CHqImpl_Saver::WriteScene>;
}

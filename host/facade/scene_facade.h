#pragma once

#include "host/facade/host_object.h"
#include "host/model/scene.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace hqhost {

class ItemFacade;

// IHqScene over a model scene. Persistent: the host holds it, and it keeps one item facade per
// item, so an item is always handed out as the same pointer (the plug-in may compare them).
class SceneFacade : public FacedObject<1> {
public:
    SceneFacade(HostCore& core, Scene& scene);

    [[nodiscard]] hqresult ItemCount(std::uint32_t type, std::uint32_t* count);
    [[nodiscard]] hqresult ItemByIndex(std::uint32_t type, std::uint32_t index, void** item);
    [[nodiscard]] hqresult ItemOfType(std::uint32_t type, void** item);
    [[nodiscard]] hqresult CreateItem(std::uint32_t type, void** item);
    [[nodiscard]] hqresult ItemByIdent(const char* ident, void** item);
    [[nodiscard]] hqresult ChannelReader(const char* action, double time, void** reader);
    [[nodiscard]] hqresult ChannelWriter(const char* action, double time, void** writer);
    [[nodiscard]] hqresult GraphByName(const char* name, void** graph);

    Scene& Model() { return scene_; }
    // The facade of an item of this scene (made on first use).
    ItemFacade& Item(int item);
    // Lets go of the facades of the items from index count on, once the scene no longer holds
    // them: the items that take those indexes later get facades of their own.
    void ForgetItemsFrom(std::size_t count);
    // Hands out the facade of an item into *out: ResultFailed when out is null, missing when item
    // is Scene::kNone.
    [[nodiscard]] hqresult HandOutItem(int item, void** out, hqresult missing = ResultNotFound);
    // Hands out the facade of items[index] into *out; ResultOutOfBounds past the end.
    [[nodiscard]] hqresult HandOutItemAt(const std::vector<int>& items, std::uint32_t index,
                                         void** out) {
        return HandOutItem(index < items.size() ? items[index] : Scene::kNone, out,
                           ResultOutOfBounds);
    }
    // The item index behind a pointer the plug-in passed, when it is an item of this scene;
    // Scene::kNone otherwise.
    int ItemIndex(const void* pointer) const;

private:
    Scene& scene_;
    std::mutex mutex_;
    std::vector<ItemFacade*> items_;
};

} // namespace hqhost

/*
 * Owns the scenes and monitors it creates and hands them out by reference; per-type dimensions and
 * the file lookup fall back to defaults when unset.
 */
#include "host/model/application.h"

#include "host/model/vertex_map.h"

namespace hqhost {

Application::Application() {
    logs_.AddLog("io-status");
}

Scene& Application::NewScene(bool defaults) {
    // Each scene has its own allocation, so references returned earlier survive the vector's
    // growth.
    scenes_.push_back(std::make_unique<Scene>(Types()));
    if (defaults) {
        scenes_.back()->AddDefaultItems();
    }
    return *scenes_.back();
}

std::uint32_t Application::MapDimension(std::uint32_t type) const {
    auto it = mapDimensions_.find(type);
    return it == mapDimensions_.end() ? DefaultMapDimension(type) : it->second;
}

std::string Application::FileToOpen(const std::string& name) const {
    return fileLookup_ ? fileLookup_(name) : name;
}

void Application::SetMapDimension(std::uint32_t type, std::uint32_t dimension) {
    mapDimensions_[type] = dimension;
}

MonitorState& Application::NewMonitor() {
    std::lock_guard<std::mutex> lock(monitorsMutex_);
    // Growing a deque at its end leaves references to earlier monitors valid.
    monitors_.emplace_back();
    return monitors_.back();
}

} // namespace hqhost

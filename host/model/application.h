#pragma once

#include "host/model/item_types.h"
#include "host/model/log_book.h"
#include "host/model/message_tables.h"
#include "host/model/monitor_state.h"
#include "host/model/scene.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace hqhost {

// Everything the stand-in application holds outside the facade: its item types, its scenes,
// the event log (with the subsystem "io-status"), the message tables, the dimensions of vertex
// map types and the progress monitors it has shown.
class Application {
public:
    Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    const ItemTypes& Types() const { return ItemTypes::Standard(); }

    // A new scene; with defaults, as a user opens one (AddDefaultItems).
    Scene& NewScene(bool defaults = true);

    LogBook& Logs() { return logs_; }
    const LogBook& Logs() const { return logs_; }
    MessageTables& Messages() { return messages_; }

    // The dimension of a new vertex map of a type; DefaultMapDimension unless set here.
    std::uint32_t MapDimension(std::uint32_t type) const;
    void SetMapDimension(std::uint32_t type, std::uint32_t dimension);

    // Where the application opens a file that a plug-in names (an image clip's): the name itself
    // unless a lookup is set. A tree that stands for another machine's folders sets one, so that
    // the names its files carry are found below it while the items keep them as written.
    using FileLookup = std::function<std::string(const std::string& name)>;
    void SetFileLookup(FileLookup lookup) { fileLookup_ = std::move(lookup); }
    const FileLookup& GetFileLookup() const { return fileLookup_; }
    std::string FileToOpen(const std::string& name) const;

    // Monitors live as long as the application, so a test can read them after the plug-in let
    // go. Addresses stay valid. Loads and saves on several threads make them at once.
    MonitorState& NewMonitor();
    std::size_t MonitorCount() const { return monitors_.size(); }

private:
    std::vector<std::unique_ptr<Scene>> scenes_;
    LogBook logs_;
    MessageTables messages_;
    std::map<std::uint32_t, std::uint32_t> mapDimensions_;
    FileLookup fileLookup_;
    std::mutex monitorsMutex_;
    std::deque<MonitorState> monitors_;
};

} // namespace hqhost

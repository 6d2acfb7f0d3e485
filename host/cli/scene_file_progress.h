#pragma once

#include "host/cli/progress_display.h"
#include "host/scene_file/scene_file.h"

#include <cstdint>

namespace hqhost {

// A scene file's read or write shown as the bar of the command's current phase.
class SceneFileProgressBar final : public SceneFileProgress {
public:
    explicit SceneFileProgressBar(ProgressDisplay& display) : display_(display) {}
    void Start(std::uint64_t total) override { display_.Start(total); }
    void Advance(std::uint64_t steps) override { display_.Advance(steps); }

private:
    ProgressDisplay& display_;
};

} // namespace hqhost

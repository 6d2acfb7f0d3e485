#include "common/saver/scene_saver.h"

#include <memory>
#include <new>

#include "common/saver/save_state.h"

CHqSceneSaver::CHqSceneSaver() = default;

CHqSceneSaver::~CHqSceneSaver() = default;

bool CHqSceneSaver::AcceptsSubset() {
    return false;
}

void CHqSceneSaver::CheckHook() {}

void CHqSceneSaver::OnPoint() {}

void CHqSceneSaver::OnEdge() {}

void CHqSceneSaver::OnPolygon() {}

namespace {

// Deletes the call's state, and closes the file once it was opened, however the call ends (a
// pass may raise a result code for the forwarding layer to return). A file still open here
// belongs to a save that failed: it is dropped, and the earlier file of its name stays.
class CCallEnd {
public:
    CCallEnd(std::unique_ptr<CHqSaveState>& state, CHqFileFormat* writer)
        : state_(state), writer_(writer) {}
    ~CCallEnd() {
        if (writer_ != nullptr) {
            writer_->DropOnClose();
            writer_->CloseFile();
        }
        state_.reset();
    }
    CCallEnd(const CCallEnd&) = delete;
    CCallEnd& operator=(const CCallEnd&) = delete;

private:
    std::unique_ptr<CHqSaveState>& state_;
    CHqFileFormat* writer_;
};

} // namespace

bool CHqSceneSaver::MakeState(void* source) {
    // A state that cannot be made is ResultFailed for the host, also when memory ran out: the
    // forwarder would answer ResultOutOfMemory.
    try {
        state = std::make_unique<CHqSaveState>(source, AcceptsSubset());
    } catch (const std::bad_alloc&) {
        state.reset();
    }
    return state != nullptr;
}

hqresult CHqSceneSaver::CheckScene(void* source, void* message) {
    if (!MakeState(source)) {
        return ResultFailed;
    }
    CCallEnd end(state, nullptr);
    if (!state->message.Set(message)) {
        return ResultNotBound;
    }
    CheckHook();
    return ResultOk;
}

hqresult CHqSceneSaver::WriteScene(void* source, const char* fileName, void* monitor) {
    CHqFileFormat& writer = FileFormat();
    if (!MakeState(source)) {
        return ResultFailed;
    }
    CCallEnd end(state, &writer);

    if (fileName == nullptr || !writer.OpenFile(fileName) || writer.HasFailed()) {
        return ResultFailed;
    }
    state->stepCount = 0;
    if (monitor != nullptr) {
        writer.EnableOutput(false);
        state->writingPass = false;
        hqresult counted = WritePass();
        if (HqFailed(counted)) {
            return counted;
        }
        if (state->monitor.Set(monitor)) {
            (void)state->monitor.Initialize(state->stepCount);
        }
    }
    writer.EnableOutput(true);
    state->writingPass = true;
    hqresult result = WritePass();
    if (HqFailed(result)) {
        return result;
    }
    if (HqFailed(state->status)) {
        return state->status;
    }
    // A write that failed (a full disk, a failing device) shows only here: the pass itself
    // cannot see it, and a save whose bytes did not all reach the file must not report success.
    if (writer.HasFailed()) {
        return ResultFailed;
    }
    // Only a save that succeeded this far replaces the earlier file; the rename can still fail.
    writer.CloseFile();
    if (!writer.LastCloseKept()) {
        return ResultFailed;
    }
    return result;
}

bool CHqSceneSaver::IsWritingPass() const {
    return state && state->writingPass;
}

hqresult CHqSceneSaver::SaveStatus() const {
    return state ? state->status : ResultNoState;
}

/*
 * Carries a file from recognition to a finished scene in two host calls. TestFile remembers the
 * file name and declares the result; LoadScene later opens the same file again and has RunLoad
 * step the derived loader through it. Inside RunLoad every failure is raised as an exception, and
 * LoadScene turns it into a result code. The builder operations at the end go through
 * ActiveBuilder on each call, so they have an effect only while a sound builder exists.
 */
#include "common/loader/scene_loader.h"

#include "common/object/hq_interface_ids.h"

namespace {

// What a scene load produces, as declared to the host.
constexpr char kRootItemType[] = "mesh";
constexpr std::uint32_t kLoaderFlags = 2;

} // namespace

CHqSceneLoader::CHqSceneLoader() = default;

// The derived part is already destroyed here, so the pure virtual FileParser cannot be called;
// closing the file is left to ReleaseLoad.
CHqSceneLoader::~CHqSceneLoader() {
    builder.reset();
}

hqresult CHqSceneLoader::TestFile(const char* fileName, void* loaderInfo) {
    CHqFileParser* parser = FileParser();
    // Recorded before the file is opened, so even a failed test replaces the earlier name. After a
    // null name LoadScene fails at once. The empty text is needed because a std::string cannot be
    // assigned from null.
    hasTestedFile = fileName != nullptr;
    testedFile = hasTestedFile ? fileName : "";
    if (!hasTestedFile || !parser->OpenFile(fileName)) {
        return ResultFailed;
    }
    if (parser->HasFailed()) {
        return parser->GetStatus();
    }
    if (!Recognize()) {
        return ResultFailed;
    }
    // Recognize may answer true although a read failed on the way, so the reader is asked again
    // before anything is declared.
    if (parser->HasFailed()) {
        return parser->GetStatus();
    }

    CHqUser_LoaderInfo info;
    if (!info.Set(loaderInfo) || !target.Set(loaderInfo)) {
        return ResultNoInterface;
    }
    // A declaration the host refused is no recognition: the host would not know what the load
    // produces.
    hqresult result = info.SetClass(&IID_IHqScene);
    // Each declaration is made only if the one before it was accepted, so result ends up holding
    // the first refusal.
    if (HqSucceeded(result) && UseLoaderFlags()) {
        result = info.SetFlags(kLoaderFlags);
    }
    if (HqSucceeded(result)) {
        result = target.SetRootType(kRootItemType);
    }
    if (HqFailed(result)) {
        return result;
    }
    // RunLoad opens the file again by name, so parsing does not depend on where Recognize stopped
    // reading.
    parser->CloseFile();
    return ResultOk;
}

hqresult CHqSceneLoader::LoadDirect(void*, void*) {
    return ResultNotImplemented;
}

hqresult CHqSceneLoader::LoadScene(void* monitor, void* scene) {
    // The load's handler: whatever ended the load, its builder goes before the host sees the
    // result.
    hqresult result = ResultOk;
    try {
        result = RunLoad(monitor, scene);
    } catch (...) {
        // Catches everything, so that no exception crosses into the host.
        result = HqCaughtResult();
    }
    // RunLoad drops the builder itself only when it reaches its end; this covers the loads that an
    // exception cut short.
    builder.reset();
    return result;
}

hqresult CHqSceneLoader::RunLoad(void* monitor, void* scene) {
    CHqFileParser* parser = FileParser();
    if (!hasTestedFile || !parser->OpenFile(testedFile.c_str())) {
        HqRaise(ResultFailed);
    }
    // Attached before the status check below, so a failure the reader records while attaching also
    // ends the load.
    if (monitor != nullptr) {
        parser->AttachMonitor(monitor);
    }
    if (parser->HasFailed()) {
        HqRaise(parser->GetStatus());
    }

    // Created before BeginParse, so that hook can already add to the scene.
    builder.reset(new CHqSceneBuilder(scene));
    if (HqFailed(builder->Status())) {
        HqRaise(builder->Status());
    }
    if (!BeginParse()) {
        HqRaise(ResultFailed);
    }

    hqresult status = ResultOk;
    bool again = ParseStep(status);
    // After each step that asks for another, its own status is looked at first, then the
    // builder's. Steps answering true, true, false make three calls in all. A step that answers
    // false skips the loop body, which is why status is tested again after it.
    while (again) {
        if (HqFailed(status)) {
            break;
        }
        if (builder == nullptr) {
            HqRaise(ResultNoState);
        }
        if (HqFailed(builder->Status())) {
            HqRaise(builder->Status());
        }
        again = ParseStep(status);
    }
    if (HqFailed(status)) {
        HqRaise(status);
    }
    // A step may answer false because the reader failed, not because the file ended. Checking here
    // keeps EndParse from finishing a load that was cut short.
    if (parser->HasFailed()) {
        HqRaise(parser->GetStatus());
    }
    if (!EndParse()) {
        HqRaise(ResultFailed);
    }

    // EndParse may have built something too, so the status is read once more, and before the reset
    // that destroys it.
    const hqresult built = builder != nullptr ? builder->Status() : ResultOk;
    builder.reset();
    if (HqFailed(built)) {
        HqRaise(built);
    }
    return ResultOk;
}

void CHqSceneLoader::ReleaseLoad() {
    target.Clear();
    builder.reset();
    FileParser()->CloseFile();
}

hqresult CHqSceneLoader::MakeOptions(void* a, void* b, void* c) {
    OptionsHook(a, b, c);
    return ResultOk;
}

bool CHqSceneLoader::UseLoaderFlags() {
    return false;
}

void CHqSceneLoader::OptionsHook(void*, void*, void*) {}

bool CHqSceneLoader::BeginParse() {
    return true;
}

bool CHqSceneLoader::EndParse() {
    return true;
}

void CHqSceneLoader::SelectItem(std::uint32_t index) {
    if (CHqSceneBuilder* b = ActiveBuilder()) {
        b->SelectItem(index);
    }
}

void CHqSceneLoader::NameItem(const char* name) {
    if (CHqSceneBuilder* b = ActiveBuilder()) {
        b->NameItem(name);
    }
}

void CHqSceneLoader::SetFloatChannel(const char* name, double value) {
    if (CHqSceneBuilder* b = ActiveBuilder()) {
        b->SetFloatChannel(name, value);
    }
}

void CHqSceneLoader::SetStringChannel(const char* name, const char* text) {
    if (CHqSceneBuilder* b = ActiveBuilder()) {
        b->SetStringChannel(name, text);
    }
}

void CHqSceneLoader::SetIntChannel(const char* name, std::int32_t value) {
    if (CHqSceneBuilder* b = ActiveBuilder()) {
        b->SetIntChannel(name, value);
    }
}

void CHqSceneLoader::LinkToItem(const char* graphName, std::uint32_t index) {
    if (CHqSceneBuilder* b = ActiveBuilder()) {
        b->LinkToItem(graphName, index);
    }
}

// An item index can itself be 0, so a 0 from here does not tell by itself that no builder was
// active.
std::uint32_t CHqSceneLoader::FindSpecialItem(int kind) {
    CHqSceneBuilder* b = ActiveBuilder();
    return b != nullptr ? b->FindSpecialItem(kind) : 0;
}

void CHqSceneLoader::ParentItem(std::uint32_t parentIndex, std::uint32_t position) {
    if (CHqSceneBuilder* b = ActiveBuilder()) {
        b->ParentItem(parentIndex, position);
    }
}

std::uint32_t CHqSceneLoader::AddMesh() {
    CHqSceneBuilder* b = ActiveBuilder();
    return b != nullptr ? b->AddMesh() : 0;
}

bool CHqSceneLoader::HasMesh() const {
    CHqSceneBuilder* b = ActiveBuilder();
    return b != nullptr && b->HasMesh();
}

std::uint32_t CHqSceneLoader::AddVertexMap(std::uint32_t type, const char* name) {
    CHqSceneBuilder* b = ActiveBuilder();
    return b != nullptr ? b->AddVertexMap(type, name) : 0;
}

bool CHqSceneLoader::SelectVertexMap(std::uint32_t type, const char* name) {
    CHqSceneBuilder* b = ActiveBuilder();
    return b != nullptr && b->SelectVertexMap(type, name);
}

void CHqSceneLoader::SetEdgeValue(const float* value, std::uint32_t pointIndex0,
                                  std::uint32_t pointIndex1) {
    if (CHqSceneBuilder* b = ActiveBuilder()) {
        b->SetEdgeValue(value, pointIndex0, pointIndex1);
    }
}

std::uint32_t CHqSceneLoader::AddMaterial(const char* ptagText, int placement,
                                          const char* materialType) {
    CHqSceneBuilder* b = ActiveBuilder();
    return b != nullptr ? b->AddMaterial(ptagText, placement, materialType) : 0;
}

std::uint32_t CHqSceneLoader::AddImageMap(const char* fileName, const char* effect,
                                          const char* uvMapName, int placement) {
    CHqSceneBuilder* b = ActiveBuilder();
    return b != nullptr ? b->AddImageMap(fileName, effect, uvMapName, placement) : 0;
}

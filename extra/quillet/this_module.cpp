#include "extra/quillet/this_module.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "common/loader/loader_impl.h"
#include "common/object/hq_interface_ids.h"
#include "common/saver/saver_impl.h"
#include "extra/quillet/goz_loader.h"
#include "extra/quillet/goz_saver.h"

namespace {

// Server tags of the GoZ servers; each table ends with a row whose name is null.
constexpr HqTagRecord kGoZLoaderTags[] = {
    {"loader.classList", "scene2", nullptr},
    {"loader.dosPattern", "*.GoZ", nullptr},
    {"server.username", "Go ZBrush", nullptr},
    {nullptr, nullptr, nullptr},
};

constexpr HqTagRecord kGoZSaverTags[] = {
    {"saver.outClass", "scene2", nullptr},
    {"saver.dosType", "goz", nullptr},
    {"server.username", "Go ZBrush", nullptr},
    {"server.logsubsystem", "io-status", nullptr},
    {nullptr, nullptr, nullptr},
};

std::uint32_t CountTags(const HqTagRecord* tags) {
    std::uint32_t count = 0;
    while (tags[count].name != nullptr) {
        ++count;
    }
    return count;
}

// The IHqTagDescription of a server: its constant tag table, whatever object it is asked on.
template <const HqTagRecord* Tags> std::uint32_t ServerTagCount(void*) {
    return CountTags(Tags);
}

template <const HqTagRecord* Tags>
[[nodiscard]] hqresult ServerDescribeTag(void*, std::uint32_t index, HqTagRecord* record) {
    if (index >= CountTags(Tags)) {
        return ResultOutOfBounds;
    }
    if (record == nullptr) {
        return ResultFailed;
    }
    *record = Tags[index];
    return ResultOk;
}

template <const HqTagRecord* Tags> void AddServerTags(CHqGenericPolymorph& factory) {
    auto& table = factory.AddInterface<vt_IHqTagDescription>(IID_IHqTagDescription);
    table.TagCount = ServerTagCount<Tags>;
    table.DescribeTag = ServerDescribeTag<Tags>;
}

// Built at load; its destruction at unload lets go of everything the module still holds.
CHqThisModule gThisModule;

} // namespace

hqresult CHqImpl_Module::Generate(const char*, const HqGuid*, void**) {
    return ResultNotImplemented;
}

hqresult CHqImpl_Module::Reserved() {
    return ResultNotImplemented;
}

hqresult CHqImpl_TagDescription::DescribeTag(std::uint32_t, HqTagRecord*) {
    return ResultNotImplemented;
}

hqresult CHqImpl_NeedContext::SetContext(void*) {
    return ResultNotImplemented;
}

CHqThisModule::CHqThisModule() : reallocate(&std::realloc) {
    auto& module = AddInterface<vt_IHqModule>(IID_IHqModule);
    module.Generate = HqForward<CHqThisModule, &CHqImpl_Module::Generate>;
    module.Reserved = HqForward<CHqThisModule, &CHqImpl_Module::Reserved>;
    auto& tags = AddInterface<vt_IHqTagDescription>(IID_IHqTagDescription);
    tags.TagCount = HqForward<CHqThisModule, &CHqImpl_TagDescription::TagCount>;
    tags.DescribeTag = HqForward<CHqThisModule, &CHqImpl_TagDescription::DescribeTag>;
    auto& context = AddInterface<vt_IHqNeedContext>(IID_IHqNeedContext);
    context.SetContext = HqForward<CHqThisModule, &CHqImpl_NeedContext::SetContext>;
}

CHqThisModule::~CHqThisModule() {
    for (std::int32_t i = 0; i < serverCount; ++i) {
        delete servers[i];
    }
    std::free(servers);
    std::free(serverNames);
    std::free(serverClasses);
    servers = nullptr;
    serverNames = nullptr;
    serverClasses = nullptr;
    serverCount = serverCapacity = 0;
    DestroyRecord();
    // ~CHqGenericPolymorph then detaches the module objects that the host still holds.
}

hqresult CHqThisModule::Generate(const char* name, const HqGuid* iid, void** out) {
    if (name == nullptr || iid == nullptr || out == nullptr) {
        return ResultNotFound;
    }
    for (std::int32_t i = 0; i < serverCount; ++i) {
        if (std::strcmp(serverNames[i], name) != 0 || !HqSameGuid(serverClasses[i], iid)) {
            continue;
        }
        *out = nullptr;
        // A server object that cannot be made is ResultFailed with out null, also when memory
        // ran out: the forwarder would answer ResultOutOfMemory.
        try {
            *out = servers[i]->Spawn(iid);
        } catch (const std::bad_alloc&) {
            *out = nullptr;
        }
        return *out != nullptr ? ResultOk : ResultFailed;
    }
    return ResultNotFound;
}

hqresult CHqThisModule::Reserved() {
    return ResultNotImplemented;
}

std::uint32_t CHqThisModule::TagCount() {
    return std::uint32_t(serverCount);
}

hqresult CHqThisModule::DescribeTag(std::uint32_t index, HqTagRecord* record) {
    if (index >= std::uint32_t(serverCount)) {
        return ResultOutOfBounds;
    }
    if (record == nullptr) {
        return ResultFailed;
    }
    record->name = "server";
    record->value = serverNames[index];
    record->info = serverClasses[index];
    return ResultOk;
}

hqresult CHqThisModule::SetContext(void* context) {
    if (!HasRecord()) {
        // The module has let go of the host already and cannot keep the reference handed over.
        if (context != nullptr) {
            HqRelease(context);
        }
        return ResultOk;
    }
    void* earlier = Context();
    CHqGlobalCache::SetContext(context);
    // Each hand-over carries a reference; the module keeps only the one of the latest.
    if (earlier != nullptr) {
        HqRelease(earlier);
    }
    return ResultOk;
}

void* CHqThisModule::NewObject() {
    return static_cast<void*>(this);
}

void CHqThisModule::DeleteObject(void*) {
    // The dying object is already unlinked: none left means the host released its last one.
    if (LiveObjects() != 0) {
        return;
    }
    created = 2;
    DestroyRecord();
}

void* CHqThisModule::Create() {
    // No exception may leave through the export; a failed registration leaves the first-call
    // flag set, so the next call registers again.
    try {
        if (firstCall) {
            RegisterServers();
            created = 1;
            firstCall = false;
        }
        return Spawn(nullptr);
    } catch (...) {
        return nullptr;
    }
}

void CHqThisModule::RegisterServers() {
    // A registration left by an exception leaves none of its servers behind: the next one starts
    // afresh.
    struct CRollback {
        CHqThisModule& module;
        const std::int32_t first;
        bool kept = false;
        ~CRollback() {
            if (!kept) {
                module.RemoveServersFrom(first);
            }
        }
    } rollback{*this, serverCount};
    auto loader = std::make_unique<CHqPolymorph<CGoZLoader>>();
    auto& table = loader->AddInterface<vt_IHqLoader>(IID_IHqLoader);
    table.TestFile = HqForward<CGoZLoader, &CHqImpl_Loader::TestFile>;
    table.LoadDirect = HqForward<CGoZLoader, &CHqImpl_Loader::LoadDirect>;
    table.LoadScene = HqForward<CGoZLoader, &CHqImpl_Loader::LoadScene>;
    table.ReleaseLoad = HqForward<CGoZLoader, &CHqImpl_Loader::ReleaseLoad>;
    table.MakeOptions = HqForward<CGoZLoader, &CHqImpl_Loader::MakeOptions>;
    AddServerTags<kGoZLoaderTags>(*loader);
    AddServer(kGoZServerName, loader.release());

    auto saver = std::make_unique<CHqPolymorph<CGoZSaver>>();
    HqAddSaverInterface<CGoZSaver>(*saver);
    AddServerTags<kGoZSaverTags>(*saver);
    AddServer(kGoZServerName, saver.release());
    rollback.kept = true;
}

template <class T> bool CHqThisModule::Grow(T*& array, std::int32_t capacity) {
    void* grown = reallocate(array, std::size_t(capacity) * sizeof(T));
    if (grown == nullptr) {
        return false;
    }
    array = static_cast<T*>(grown);
    return true;
}

void CHqThisModule::AddServer(const char* name, CHqGenericPolymorph* factory) {
    assert(name != nullptr && factory != nullptr && "a server has a name and a factory");
    std::unique_ptr<CHqGenericPolymorph> owned(factory);
    if (serverCount >= serverCapacity) {
        const std::int32_t capacity = serverCapacity + kServerTableGrowth;
        // Each array keeps its old block when its own reallocation fails, so none is lost.
        if (!Grow(servers, capacity) || !Grow(serverNames, capacity) ||
            !Grow(serverClasses, capacity)) {
            RemoveServersFrom(0);
            serverCapacity = 0;
            HqRaise(ResultOutOfMemory);
        }
        serverCapacity = capacity;
    }
    factory->GiveName(name);
    const CHqInterfaceEntry* first = factory->FirstEntry();
    servers[serverCount] = owned.release();
    serverNames[serverCount] = name;
    serverClasses[serverCount] = first != nullptr ? first->iid : nullptr;
    ++serverCount;
}

void CHqThisModule::RemoveServersFrom(std::int32_t first) {
    for (std::int32_t i = std::max<std::int32_t>(first, 0); i < serverCount; ++i) {
        delete servers[i];
    }
    serverCount = std::min(serverCount, first);
}

CHqThisModule& HqThisModule() {
    return gThisModule;
}

extern "C" void* _IHqModule_Create() {
    return gThisModule.Create();
}

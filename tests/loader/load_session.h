#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/io/binary_parser.h"
#include "common/loader/scene_loader.h"
#include "common/object/global_cache.h"
#include "common/object/hq_interface_ids.h"
#include "common/object/polymorph.h"
#include "host/host_session.h"
#include "tests/io/temp_files.h"

// A loader object made the way the module makes it (a CHqPolymorph<T> factory with the IHqLoader
// entry) and called only through its IHqLoader method table, as the host calls it.
template <class T> class HostedLoader {
public:
    HostedLoader() {
        auto& table = factory_.template AddInterface<vt_IHqLoader>(IID_IHqLoader);
        table.TestFile = HqForward<T, &CHqImpl_Loader::TestFile>;
        table.LoadDirect = HqForward<T, &CHqImpl_Loader::LoadDirect>;
        table.LoadScene = HqForward<T, &CHqImpl_Loader::LoadScene>;
        table.ReleaseLoad = HqForward<T, &CHqImpl_Loader::ReleaseLoad>;
        table.MakeOptions = HqForward<T, &CHqImpl_Loader::MakeOptions>;
        loader_ = static_cast<vt_IHqLoader**>(factory_.Spawn(&IID_IHqLoader));
    }
    ~HostedLoader() {
        if (loader_ != nullptr) {
            HqRelease(loader_);
        }
    }
    HostedLoader(const HostedLoader&) = delete;
    HostedLoader& operator=(const HostedLoader&) = delete;

    hqresult TestFile(const std::string& path, void* loaderInfo) {
        return (*loader_)->TestFile(loader_, path.c_str(), loaderInfo);
    }
    hqresult LoadScene(void* monitor, void* scene) {
        return (*loader_)->LoadScene(loader_, monitor, scene);
    }
    void ReleaseLoad() { (*loader_)->ReleaseLoad(loader_); }
    hqresult LoadDirect() { return (*loader_)->LoadDirect(loader_, nullptr, nullptr); }
    hqresult MakeOptions(void* a, void* b, void* c) {
        return (*loader_)->MakeOptions(loader_, a, b, c);
    }

    // The class object behind the interface, to set up or look at a test loader.
    T& Object() { return *static_cast<T*>(HqSlot(loader_)->classObject); }

private:
    CHqPolymorph<T> factory_;
    vt_IHqLoader** loader_ = nullptr;
};

// One test's stand-in host, the plug-in's service cache bound to its context, and a folder for
// the test's files. The cache goes before the host, as the module lets go before Tesk ends.
class LoadSession {
public:
    LoadSession();
    ~LoadSession();
    LoadSession(const LoadSession&) = delete;
    LoadSession& operator=(const LoadSession&) = delete;

    // What the host does for one file: TestFile with a new loader-info object, LoadScene into
    // scene when the test succeeded, ReleaseLoad whatever happened. Answers the first failure.
    template <class T>
    hqresult Load(HostedLoader<T>& loader, const std::string& path, hqhost::Scene& scene,
                  void* monitor = nullptr) {
        hqresult result = loader.TestFile(path, host.NewLoaderInfo());
        if (HqSucceeded(result)) {
            result = loader.LoadScene(monitor, host.SceneObject(scene));
        }
        loader.ReleaseLoad();
        return result;
    }

    // Ends the plug-in's side (the service cache lets go of the host) and answers what the host
    // found wrong: every object still referenced, then every misuse; empty when all is well.
    // Loaders must be gone before.
    std::string Finish() {
        cache.reset();
        return host.LeakReport() + host.Errors();
    }

    // Writes a file of the test's folder and answers its path.
    std::string File(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        return files.Write(name, bytes);
    }

    hqhost::HostSession host;
    std::unique_ptr<CHqGlobalCache> cache;
    TempFolder files;
};

// A loader whose steps are a test's script: the file test opens the file with a plain binary
// reader and answers recognize; a load runs build (with the builder operations at hand) in its
// first step and then answers stepAgain, writing stepStatus into the status.
class ScriptedLoader : public CHqSceneLoader {
public:
    CHqFileParser* FileParser() override { return &reader; }
    bool Recognize() override { return recognize; }
    bool UseLoaderFlags() override { return loaderFlags; }
    void OptionsHook(void* a, void* b, void* c) override { options = {a, b, c}; }
    bool BeginParse() override {
        ++beginCalls;
        return beginAnswer;
    }
    bool EndParse() override {
        ++endCalls;
        return endAnswer;
    }
    bool ParseStep(hqresult& status) override;

    using CHqSceneLoader::AddImageMap;
    using CHqSceneLoader::AddMaterial;
    using CHqSceneLoader::AddMesh;
    using CHqSceneLoader::AddPoint;
    using CHqSceneLoader::AddPolygonVertex;
    using CHqSceneLoader::AddVertexMap;
    using CHqSceneLoader::BeginPolygon;
    using CHqSceneLoader::EndPolygon;
    using CHqSceneLoader::FindSpecialItem;
    using CHqSceneLoader::HasMesh;
    using CHqSceneLoader::LinkToItem;
    using CHqSceneLoader::NameItem;
    using CHqSceneLoader::ParentItem;
    using CHqSceneLoader::SelectItem;
    using CHqSceneLoader::SelectVertexMap;
    using CHqSceneLoader::SetEdgeValue;
    using CHqSceneLoader::SetFloatChannel;
    using CHqSceneLoader::SetIntChannel;
    using CHqSceneLoader::SetPointValue;
    using CHqSceneLoader::SetPolygonTag;
    using CHqSceneLoader::SetPolygonVertexValue;
    using CHqSceneLoader::SetStringChannel;
    // The builder itself, for its internal steps and what it records.
    CHqSceneBuilder* Builder() const { return ActiveBuilder(); }

    CHqBinaryParser reader;
    bool recognize = true;
    bool loaderFlags = false;
    bool beginAnswer = true;
    bool endAnswer = true;
    bool stepAgain = false;
    hqresult stepStatus = ResultOk;
    // Run in the first step.
    std::function<void(ScriptedLoader&)> build;
    int beginCalls = 0;
    int endCalls = 0;
    int steps = 0;
    std::vector<void*> options;
};

// The index of the n-th item (creation order) whose type is typeName or one of its subtypes;
// Scene::kNone when there are not that many.
int NthItemOfType(const hqhost::Scene& scene, const std::string& typeName, std::size_t n = 0);
// The items whose type passes the type test for typeName, in creation order.
std::vector<int> ItemsOfType(const hqhost::Scene& scene, const std::string& typeName);
// An item's channel value in "setup" as the scene evaluates it (written, else the default).
hqhost::ChannelValue SetupValue(const hqhost::Scene& scene, int item, const std::string& channel);
// The name of an item's type.
std::string TypeName(const hqhost::Scene& scene, int item);

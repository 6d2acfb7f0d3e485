/*
 * Connects a module cache to the test host, runs scripted load steps, and looks up items and setup
 * values in the resulting scene.
 */
#include "tests/loader/load_session.h"

LoadSession::LoadSession() : cache(new CHqGlobalCache) {
    cache->SetContext(host.ContextForModule());
}

LoadSession::~LoadSession() {
    // The body runs before any member is destroyed, so the cache goes while the host still exists.
    cache.reset();
}

bool ScriptedLoader::ParseStep(hqresult& status) {
    // The script runs on the first step only; steps must return to 0 before the loader is reused,
    // as BuilderTest::Build does.
    if (steps++ == 0 && build) {
        build(*this);
    }
    status = stepStatus;
    return stepAgain;
}

int NthItemOfType(const hqhost::Scene& scene, const std::string& typeName, std::size_t n) {
    const std::vector<int> found = ItemsOfType(scene, typeName);
    // n counts from zero in scene order.
    return n < found.size() ? found[n] : hqhost::Scene::kNone;
}

std::vector<int> ItemsOfType(const hqhost::Scene& scene, const std::string& typeName) {
    std::vector<int> found;
    const int type = scene.Types().Find(typeName);
    for (std::size_t item = 0; item < scene.ItemCount(); ++item) {
        // An unknown type name gives a negative index and so an empty result.
        if (type >= 0 && scene.IsA(int(item), type)) {
            found.push_back(int(item));
        }
    }
    return found;
}

hqhost::ChannelValue SetupValue(const hqhost::Scene& scene, int item, const std::string& channel) {
    const int index = scene.Types().Type(scene.At(item).Type()).FindChannel(channel);
    if (index < 0) {
        return {};
    }
    return scene.Read(item, scene.FindAction("setup"), index);
}

std::string TypeName(const hqhost::Scene& scene, int item) {
    return scene.Types().Type(scene.At(item).Type()).name;
}

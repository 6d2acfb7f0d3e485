// The module as the host meets it: quillet.hq opened at run time, its export called, and the
// module and its servers used only through the interfaces they hand out.

#include "tests/host_module/module_testing.h"

#include "host/host_session.h"
#include "host/module/module_library.h"

#include "common/object/hq_interface_ids.h"
#include "common/object/hq_plugin_interfaces.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using hqhost::ModuleLibrary;
using hqhost::ModuleTag;

// Every case opens the library afresh, so that it starts from a just-loaded module, and ends
// with the host holding nothing the module still references.
class LoadedModuleTest : public ::testing::Test {
protected:
    // Virtual, so that derived fixtures can open the fault build of the library instead.
    void SetUp() override { Open(QuilletModulePath()); }

    void TearDown() override {
        // The held objects go first, because releasing them runs code inside the library.
        // Unloading comes next, and the leak report last, when nothing of the module is left that
        // could still give a reference back.
        for (void* object : held) {
            HqRelease(object);
        }
        held.clear();
        library.reset();
        EXPECT_EQ(host.LeakReport(), "");
        EXPECT_EQ(host.Errors(), "");
    }

    void Open(const std::string& path) {
        std::string error;
        library = ModuleLibrary::Open(path, error);
        // A failure here returns from Open alone, but since Open is called from SetUp the
        // framework then skips the test body.
        ASSERT_TRUE(library) << error;
    }

    // A new module object, released when the test ends.
    void* Create() {
        void* module = library->CreateModule();
        // Null is passed on without being held, which lets the out-of-memory cases expect it.
        if (module != nullptr) {
            held.push_back(module);
        }
        return module;
    }

    // Hands the host's context to the module through a queried interface. The query adds a
    // reference, which is given back at the end; otherwise the module object would outlive its
    // release and the reference counts in the tests would be off.
    void GiveContext(void* module) {
        auto needContext = QueryAs<vt_IHqNeedContext>(module, IID_IHqNeedContext);
        ASSERT_NE(needContext, nullptr);
        EXPECT_EQ((*needContext)->SetContext(needContext, host.ContextForModule()), ResultOk);
        HqRelease(needContext);
    }

    // The bare call, with the object passed as its own first argument. Nothing is recorded in
    // held: a caller that gets an object has to release it or add it to the list.
    hqresult Generate(void* module, const char* name, const HqGuid& iid, void** out) {
        auto typed = static_cast<vt_IHqModule**>(module);
        return (*typed)->Generate(typed, name, &iid, out);
    }

    // A new server object, released when the test ends; null fails the test.
    void* Server(void* module, const HqGuid& iid) {
        // Starts as null so that a failed Generate is seen as null by the caller. Loader and saver
        // share the name io_GoZ, and the interface decides which one is made.
        void* out = nullptr;
        EXPECT_EQ(Generate(module, "io_GoZ", iid, &out), ResultOk);
        if (out != nullptr) {
            held.push_back(out);
        }
        return out;
    }

    // Releases an object before the test ends. Its entry leaves held first, so TearDown does not
    // release it a second time. One entry stands for one reference, so the search stops at the
    // first match. Null is ignored, which allows Release(Server(...)) even when making the server
    // failed.
    void Release(void* object) {
        if (object == nullptr) {
            return;
        }
        for (auto it = held.begin(); it != held.end(); ++it) {
            if (*it == object) {
                held.erase(it);
                break;
            }
        }
        HqRelease(object);
    }

    // How many references the plugin side holds on the host's thread service: 0 before a context
    // is given, 1 once the cache has found it.
    std::int64_t ThreadServiceReferences() {
        return host.PluginReferences(host.Service(IID_IHqThreadService));
    }

    hqhost::HostSession host;
    std::unique_ptr<ModuleLibrary> library;
    std::vector<void*> held;
};

TEST_F(LoadedModuleTest, TwoCreatesRegisterOnceAndBothObjectsLeadToTheSameServers) {
    void* first = Create();
    void* second = Create();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);

    std::vector<ModuleTag> firstTags = TagsOf(first);
    std::vector<ModuleTag> secondTags = TagsOf(second);
    // Registering again on the second creation would list the two servers twice and give 4 tags.
    ASSERT_EQ(firstTags.size(), 2u);
    ASSERT_EQ(secondTags.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(firstTags[i].value, secondTags[i].value);
        EXPECT_EQ(HqGuidText(firstTags[i].info), HqGuidText(secondTags[i].info));
    }
    for (void* module : {first, second}) {
        void* loader = Server(module, IID_IHqLoader);
        ASSERT_NE(loader, nullptr);
        EXPECT_EQ(ObjectIdentifier(loader), "io_GoZ");
    }
}

TEST_F(LoadedModuleTest, ModuleTagsListTheLoaderThenTheSaver) {
    void* module = Create();
    ASSERT_NE(module, nullptr);
    std::vector<ModuleTag> tags = TagsOf(module);
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(tags[0].name, "server");
    EXPECT_EQ(tags[0].value, "io_GoZ");
    EXPECT_TRUE(tags[0].hasInfo);
    // Both rows carry the same name and value, so the interface id in the information is what
    // tells loader from saver.
    EXPECT_EQ(HqGuidText(tags[0].info), HqGuidText(IID_IHqLoader));
    EXPECT_EQ(tags[1].name, "server");
    EXPECT_EQ(tags[1].value, "io_GoZ");
    EXPECT_EQ(HqGuidText(tags[1].info), HqGuidText(IID_IHqSaver));

    auto description = QueryAs<vt_IHqTagDescription>(module, IID_IHqTagDescription);
    ASSERT_NE(description, nullptr);
    // With two rows, index 2 is the first one past the end. The preset names show whether a
    // refused call wrote to the record anyway.
    HqTagRecord untouched{"a", "b", nullptr};
    EXPECT_EQ((*description)->DescribeTag(description, 2, &untouched), ResultOutOfBounds);
    EXPECT_STREQ(untouched.name, "a");
    HqRelease(description);
}

TEST_F(LoadedModuleTest, LoaderAndSaverAreObjectsOfDifferentServers) {
    void* module = Create();
    ASSERT_NE(module, nullptr);
    void* loader = Server(module, IID_IHqLoader);
    void* saver = Server(module, IID_IHqSaver);
    ASSERT_NE(loader, nullptr);
    ASSERT_NE(saver, nullptr);
    EXPECT_EQ(HqGuidText(ObjectInterface(loader, 0)), HqGuidText(IID_IHqLoader));
    EXPECT_EQ(HqGuidText(ObjectInterface(saver, 0)), HqGuidText(IID_IHqSaver));
    // A refused query gives null, so there is no reference to give back.
    EXPECT_EQ(QueryAs<vt_IHqSaver>(loader, IID_IHqSaver), nullptr);
    EXPECT_EQ(QueryAs<vt_IHqLoader>(saver, IID_IHqLoader), nullptr);

    // Each Generate makes a new, independent object.
    void* another = Server(module, IID_IHqLoader);
    // The first loader is still held, so its address cannot have been used again; different
    // pointers do mean different objects.
    EXPECT_NE(another, loader);
}

struct RefusedGenerate {
    const char* label;
    const char* name;
    const HqGuid* iid;
};

class GenerateRefusal : public LoadedModuleTest,
                        public ::testing::WithParamInterface<RefusedGenerate> {};

TEST_P(GenerateRefusal, FailsWithNotFoundAndLeavesOutUntouched) {
    void* module = Create();
    ASSERT_NE(module, nullptr);
    // The address of a local variable is a value Generate could not produce, so a write to out,
    // even of null, would be noticed.
    int sentinel = 0;
    void* out = &sentinel;
    EXPECT_EQ(ResultName(Generate(module, GetParam().name, *GetParam().iid, &out)),
              ResultName(ResultNotFound));
    EXPECT_EQ(out, &sentinel);
}

// Name and interface must both match exactly: case, a missing letter and a trailing space all
// count. The tag description is an interface the servers do answer when queried, yet it cannot be
// used to make one.
INSTANTIATE_TEST_SUITE_P(
    Cases, GenerateRefusal,
    ::testing::Values(RefusedGenerate{"NameInCapitals", "IO_GOZ", &IID_IHqLoader},
                      RefusedGenerate{"TagDescriptionIsNoClass", "io_GoZ", &IID_IHqTagDescription},
                      RefusedGenerate{"UnknownInterfaceIsNoClass", "io_GoZ", &IID_IHqUnknown},
                      RefusedGenerate{"ShorterName", "io_Go", &IID_IHqSaver},
                      RefusedGenerate{"LongerName", "io_GoZ ", &IID_IHqSaver},
                      RefusedGenerate{"EmptyName", "", &IID_IHqLoader}),
    [](const ::testing::TestParamInfo<RefusedGenerate>& c) { return c.param.label; });

struct ServerTags {
    const char* label;
    const HqGuid* iid;
    // The expected name and value pairs, in the order in which the server must list them.
    std::vector<std::pair<std::string, std::string>> rows;
};

class ServerTagTable : public LoadedModuleTest, public ::testing::WithParamInterface<ServerTags> {};

TEST_P(ServerTagTable, ListsItsRowsWithoutInformationAndNothingPastThem) {
    void* module = Create();
    ASSERT_NE(module, nullptr);
    void* server = Server(module, *GetParam().iid);
    ASSERT_NE(server, nullptr);
    std::vector<ModuleTag> tags = TagsOf(server);
    // Fatal on a mismatch, because the loop below indexes the expected rows by the number of tags
    // found.
    ASSERT_EQ(tags.size(), GetParam().rows.size());
    for (std::size_t i = 0; i < tags.size(); ++i) {
        EXPECT_EQ(tags[i].name, GetParam().rows[i].first);
        EXPECT_EQ(tags[i].value, GetParam().rows[i].second);
        EXPECT_FALSE(tags[i].hasInfo);
    }
    auto description = QueryAs<vt_IHqTagDescription>(server, IID_IHqTagDescription);
    ASSERT_NE(description, nullptr);
    HqTagRecord untouched{"a", "b", nullptr};
    // The number of tags is itself the first index past the end: 3 for the loader and 4 for the
    // saver.
    EXPECT_EQ(ResultName(
                  (*description)->DescribeTag(description, std::uint32_t(tags.size()), &untouched)),
              ResultName(ResultOutOfBounds));
    EXPECT_STREQ(untouched.name, "a");
    HqRelease(description);
}

INSTANTIATE_TEST_SUITE_P(Servers, ServerTagTable,
                         ::testing::Values(ServerTags{"Loader",
                                                      &IID_IHqLoader,
                                                      {{"loader.classList", "scene2"},
                                                       {"loader.dosPattern", "*.GoZ"},
                                                       {"server.username", "Go ZBrush"}}},
                                           ServerTags{"Saver",
                                                      &IID_IHqSaver,
                                                      {{"saver.outClass", "scene2"},
                                                       {"saver.dosType", "goz"},
                                                       {"server.username", "Go ZBrush"},
                                                       {"server.logsubsystem", "io-status"}}}),
                         [](const ::testing::TestParamInfo<ServerTags>& c) {
                             return c.param.label;
                         });

TEST_F(LoadedModuleTest, ReservedModuleOperationIsNotImplemented) {
    // The cast does not change ownership; Create has already put the object into held, so TearDown
    // releases it.
    auto module = static_cast<vt_IHqModule**>(Create());
    ASSERT_NE(module, nullptr);
    EXPECT_EQ((*module)->Reserved(module), ResultNotImplemented);
}

TEST_F(LoadedModuleTest, ServicesAreFoundOnlyAfterSetContext) {
    void* module = Create();
    ASSERT_NE(module, nullptr);
    // A server can be made and released before there is a context. It finds no services, so both
    // counts stay at 0.
    Release(Server(module, IID_IHqLoader));
    EXPECT_EQ(host.PluginReferences(host.Context()), 0);
    EXPECT_EQ(ThreadServiceReferences(), 0);

    GiveContext(module);
    EXPECT_EQ(host.PluginReferences(host.Context()), 1);
    void* loader = Server(module, IID_IHqLoader);
    ASSERT_NE(loader, nullptr);
    // The thread service counts the new object's references; the cache holds it once.
    EXPECT_EQ(ThreadServiceReferences(), 1);
    // The loader goes before the module object. It is the release of the last module object that
    // drops the context and the cached service, bringing both counts back to 0.
    Release(loader);
    Release(module);
    EXPECT_EQ(host.PluginReferences(host.Context()), 0);
    EXPECT_EQ(ThreadServiceReferences(), 0);
}

TEST_F(LoadedModuleTest, ReleasingTheLastModuleObjectLetsGoOfEveryHostService) {
    void* first = Create();
    void* second = Create();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The context is given through the first object and the server is made through the second,
    // which shows that module objects share one context. The server is released at once, so the
    // remaining reference to the thread service is the cache's own.
    GiveContext(first);
    Release(Server(second, IID_IHqSaver));
    ASSERT_EQ(ThreadServiceReferences(), 1);

    Release(first);
    EXPECT_EQ(host.PluginReferences(host.Context()), 1) << "another module object is alive";
    EXPECT_EQ(ThreadServiceReferences(), 1);

    Release(second);
    // Asked while the library is still loaded, so an empty report is due to the release of the
    // last module object and not to unloading.
    EXPECT_EQ(host.LeakReport(), "");
}

TEST_F(LoadedModuleTest, AContextHandedOverAgainReplacesTheEarlierOne) {
    void* module = Create();
    ASSERT_NE(module, nullptr);
    GiveContext(module);
    // The second call must release the context it replaces; adding to it would leave a count of 2.
    GiveContext(module);
    EXPECT_EQ(host.PluginReferences(host.Context()), 1);
    Release(module);
    EXPECT_EQ(host.PluginReferences(host.Context()), 0);
}

TEST_F(LoadedModuleTest, AContextHandedOverAfterTheModuleLetGoIsReleasedAtOnce) {
    // Creating and releasing the sole module object takes the module through its whole life once,
    // while the library stays loaded.
    Release(Create());
    void* module = Create();
    ASSERT_NE(module, nullptr);
    GiveContext(module);
    // The new object accepts the context, and SetContext answers success, but after the earlier
    // release no reference is kept, so the count is 0 and not 1.
    EXPECT_EQ(host.PluginReferences(host.Context()), 0);
    void* loader = Server(module, IID_IHqLoader);
    EXPECT_NE(loader, nullptr) << "the servers stay registered";
}

class RegistrationOutOfMemory : public LoadedModuleTest, public ::testing::WithParamInterface<int> {
protected:
    // The fault build exports the extra function that the test below looks up by name.
    void SetUp() override { Open(QuilletFaultModulePath()); }
};

TEST_P(RegistrationOutOfMemory, GivesNullAndTheNextCallRegistersAgain) {
    using FailGrowth = void (*)(int);
    auto fail = reinterpret_cast<FailGrowth>(library->FindExport("_HqTest_FailServerTableGrowth"));
    ASSERT_NE(fail, nullptr);
    // Makes one growth of the server tables fail, chosen by the parameter. The fault is used up by
    // the first creation, so the second one can succeed.
    fail(GetParam());
    EXPECT_EQ(Create(), nullptr);

    void* module = Create();
    ASSERT_NE(module, nullptr);
    // Exactly 2 shows that the failed attempt left no rows behind; a leftover row would be listed
    // along with the new ones.
    EXPECT_EQ(TagsOf(module).size(), 2u);
    EXPECT_NE(Server(module, IID_IHqLoader), nullptr);
    EXPECT_NE(Server(module, IID_IHqSaver), nullptr);
}

INSTANTIATE_TEST_SUITE_P(EachArray, RegistrationOutOfMemory, ::testing::Values(1, 2, 3));

class JustLoadedModule : public LoadedModuleTest {
protected:
    void SetUp() override { Open(QuilletFaultModulePath()); }
};

TEST_F(JustLoadedModule, ModuleTagCountIsZeroBeforeCreationAndTwoAfter) {
    using Spawn = void* (*)();
    // This export makes a module object without registering the servers, a state that cannot be
    // reached through Create.
    auto spawn = reinterpret_cast<Spawn>(library->FindExport("_HqTest_SpawnModuleObject"));
    ASSERT_NE(spawn, nullptr);
    void* early = spawn();
    ASSERT_NE(early, nullptr);
    // The object did not come from Create, so it has to be added to held by hand to be released
    // before the library is unloaded.
    held.push_back(early);
    EXPECT_EQ(TagsOf(early).size(), 0u);
    void* out = nullptr;
    // With no server registered, even the correct name and interface are not found.
    EXPECT_EQ(ResultName(Generate(early, "io_GoZ", IID_IHqLoader, &out)),
              ResultName(ResultNotFound));

    // Creation through the library's export registers the servers. The new object is held already,
    // so its pointer is not needed here.
    ASSERT_NE(Create(), nullptr);
    // Every module object stands for the one module: the early one now lists both servers.
    EXPECT_EQ(TagsOf(early).size(), 2u);
    EXPECT_NE(Server(early, IID_IHqLoader), nullptr);
}

} // namespace

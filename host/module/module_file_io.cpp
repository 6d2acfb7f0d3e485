/*
 * Loads and saves a scene through the servers of a plug-in module. Both directions take the same
 * path: pick a server by its tags, make its object with Generate, call it through its function
 * table, turn a failing code into an error text, and release the object. A loader is picked by the
 * file's name, a saver by the class it writes. The error text is set only on failure, so it means
 * nothing after ResultOk.
 */
#include "host/module/module_file_io.h"

#include "host/host_session.h"
#include "host/module/loaded_module.h"

#include "common/io/quoted.h"
#include "common/io/replacing_file.h"
#include "common/object/hq_interface_ids.h"
#include "common/object/hq_plugin_interfaces.h"

#include <cctype>

namespace hqhost {

namespace {

bool SameLetter(char a, char b) {
    // tolower is undefined for negative values other than EOF, and a char above 127 is negative
    // where char is signed.
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
}

// The pattern stops at end, not at a null character, because it is one slice of a longer list.
// Matching "a.b.GoZ" with "*.GoZ": the star first takes nothing, then "a"; the dot fits but "b" is
// not "G", so the star grows to "a.b" and the rest fits.
bool MatchOne(const char* name, const char* pattern, const char* end) {
    // Backtracking over the last '*' only: enough for file patterns, and linear in practice.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name != '\0') {
        if (pattern != end &&
            (*pattern == '?' || (*pattern != '*' && SameLetter(*pattern, *name)))) {
            ++pattern;
            ++name;
        } else if (pattern != end && *pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (star != nullptr) {
            // The star takes one more character and the pattern behind it starts over. resume
            // moves forward each time, so the loop ends.
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    // The name is used up; stars left over match an empty run, so "abc" fits "abc*".
    while (pattern != end && *pattern == '*') {
        ++pattern;
    }
    return pattern == end;
}

std::string BaseName(const std::string& file) {
    std::size_t slash = file.find_last_of("/\\");
    return slash == std::string::npos ? file : file.substr(slash + 1);
}

const ModuleServer* FindLoader(const LoadedModule& module, const std::string& file) {
    for (const ModuleServer& server : module.Servers()) {
        if (server.classId != IID_IHqLoader) {
            continue;
        }
        // A loader without the tag is passed over rather than taken as one for every file.
        const ModuleTag* pattern = FindTag(server.tags, "loader.dosPattern");
        if (pattern != nullptr && MatchesDosPattern(BaseName(file), pattern->value)) {
            return &server;
        }
    }
    return nullptr;
}

const ModuleServer* FindSaver(const LoadedModule& module) {
    for (const ModuleServer& server : module.Servers()) {
        if (server.classId != IID_IHqSaver) {
            continue;
        }
        const ModuleTag* outClass = FindTag(server.tags, "saver.outClass");
        // The comparison is exact, case included, unlike the one for file names.
        if (outClass != nullptr && outClass->value == "scene2") {
            return &server;
        }
    }
    return nullptr;
}

} // namespace

bool MatchesDosPattern(const std::string& name, const std::string& pattern) {
    std::size_t start = 0;
    while (start <= pattern.size()) {
        std::size_t stop = pattern.find(';', start);
        if (stop == std::string::npos) {
            stop = pattern.size();
        }
        // An empty alternative is skipped, since it would match an empty name. For "*.obj;*.GoZ"
        // the slices are 0 to 5 and 6 to 11; start then becomes 12, past the size of 11, and the
        // loop ends.
        if (stop > start &&
            MatchOne(name.c_str(), pattern.c_str() + start, pattern.c_str() + stop)) {
            return true;
        }
        start = stop + 1;
    }
    return false;
}

hqresult LoadWithModule(const LoadedModule& module, HostSession& session, Scene& scene,
                        const std::string& file, ModuleLoad& outcome, std::string& error,
                        void* monitor) {
    // Cleared first, so that a failure before the test leaves no answers of an earlier load
    // behind.
    outcome = ModuleLoad{};
    const ModuleServer* server = FindLoader(module, file);
    if (server == nullptr) {
        error = Quoted(file) + ": no loader of the module reads files of this name";
        return ResultNotFound;
    }
    void* object = nullptr;
    hqresult code = module.Generate(server->name.c_str(), IID_IHqLoader, &object);
    if (HqFailed(code) || object == nullptr) {
        error = Quoted(file) + ": the loader " + Quoted(server->name) + " cannot be made (" +
                ResultName(code) + ")";
        // A success code with a null object becomes ResultFailed, so the caller is not told of
        // success without a load.
        return HqFailed(code) ? code : ResultFailed;
    }
    auto loader = static_cast<vt_IHqLoader**>(object);

    LoaderDeclaration* declaration = nullptr;
    void* info = session.NewLoaderInfo(&declaration);
    outcome.test = (*loader)->TestFile(loader, file.c_str(), info);
    if (HqFailed(outcome.test)) {
        error = Quoted(file) + ": the loader " + Quoted(server->name) + " does not read it (" +
                ResultName(outcome.test) + ")";
        code = outcome.test;
    } else {
        if (monitor == nullptr) {
            monitor = session.NewMonitor(&outcome.monitor);
        }
        outcome.load = (*loader)->LoadScene(loader, monitor, session.SceneObject(scene));
        if (HqFailed(outcome.load)) {
            error = Quoted(file) + ": the load failed with " + ResultName(outcome.load);
            code = outcome.load;
        }
    }
    (*loader)->ReleaseLoad(loader);
    // Copied also when the test or the load failed, so the caller can see what the loader declared
    // up to then.
    if (declaration != nullptr) {
        outcome.declaration = *declaration;
    }
    HqRelease(object);
    return HqFailed(code) ? code : ResultOk;
}

hqresult SaveWithModule(const LoadedModule& module, HostSession& session, Scene& scene,
                        const std::string& file, std::string& error, void* monitor) {
    const ModuleServer* server = FindSaver(module);
    if (server == nullptr) {
        error = Quoted(file) + ": the module has no scene saver";
        return ResultNotFound;
    }
    void* object = nullptr;
    hqresult code = module.Generate(server->name.c_str(), IID_IHqSaver, &object);
    if (HqFailed(code) || object == nullptr) {
        error = Quoted(file) + ": the saver " + Quoted(server->name) + " cannot be made (" +
                ResultName(code) + ")";
        return HqFailed(code) ? code : ResultFailed;
    }
    auto saver = static_cast<vt_IHqSaver**>(object);
    void* source = session.SceneObject(scene);
    code = (*saver)->CheckScene(saver, source, session.NewMessage());
    if (HqFailed(code)) {
        error = Quoted(file) + ": the saver refuses the scene (" + ResultName(code) + ")";
    } else {
        code = (*saver)->WriteScene(saver, source, file.c_str(),
                                    monitor != nullptr ? monitor : session.NewMonitor());
        if (HqFailed(code)) {
            error = Quoted(file) + ": the save failed with " + ResultName(code);
        }
        // The module cannot say why a file it could not open was refused; asking the platform
        // the same question names the cause (the folder, a read-only file).
        CHqReplacingFile probe;
        // Only the general ResultFailed is looked into. Another code, or a probe that opens, keeps
        // the text set above.
        if (code == ResultFailed && !probe.Open(file)) {
            error = probe.Error() + "; the save failed with " + ResultName(code);
        }
    }
    HqRelease(object);
    return HqFailed(code) ? code : ResultOk;
}

} // namespace hqhost

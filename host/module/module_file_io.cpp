/*
 * Loads and saves scenes through a module's servers. Both entry points hand WithServer a class, a
 * tag test and a lambda; it picks the first server that passes, makes its object, runs the lambda
 * on it and releases it. The lambdas hold the order of plug-in calls and write the error for the
 * step that failed. A loader is picked by matching the file's base name against its pattern tag, a
 * saver by its output class tag.
 */
#include "host/module/module_file_io.h"

#include "host/host_session.h"
#include "host/module/loaded_module.h"

#include "common/io/quoted.h"
#include "common/io/replacing_file.h"
#include "common/object/hq_interface_ids.h"
#include "common/object/hq_plugin_interfaces.h"

#include <algorithm>
#include <cctype>

namespace hqhost {

namespace {

// tolower needs a value in the range of unsigned char, and a plain char above 127 may be negative.
bool SameLetter(char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
}

// The whole name must match the pattern up to end, which may be a ';' rather than a null. For
// "*.GoZ" and "a.b.goz" the first dot matches, 'b' then fails against 'G', and the star takes in
// more characters until the second dot fits.
bool MatchOne(const char* name, const char* pattern, const char* end) {
    // Backtracking over the last '*' only: enough for file patterns, and linear in practice.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name != '\0') {
        // A '*' in the pattern is kept out of the letter comparison, so it stays a wildcard even
        // when the name has a '*' at that place.
        if (pattern != end &&
            (*pattern == '?' || (*pattern != '*' && SameLetter(*pattern, *name)))) {
            ++pattern;
            ++name;
        } else if (pattern != end && *pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (star != nullptr) {
            // The star takes one more character and the rest of the pattern starts again after it.
            // resume moves forward each time, so the loop ends.
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    // The name is used up: remaining stars match an empty run, and anything else left in the
    // pattern means no match.
    while (pattern != end && *pattern == '*') {
        ++pattern;
    }
    return pattern == end;
}

std::string BaseName(const std::string& file) {
    std::size_t slash = file.find_last_of("/\\");
    return slash == std::string::npos ? file : file.substr(slash + 1);
}

// Makes an object of the first server of the class whose tag of that name has a value that
// passes test, runs use on it and releases it; missing says why when no server passes.
template <class VT, class Test, class Use>
hqresult WithServer(const LoadedModule& module, const HqGuid& classId, const char* role,
                    const char* tagName, Test test, const std::string& place, const char* missing,
                    std::string& error, Use use) {
    for (const ModuleServer& server : module.Servers()) {
        const ModuleTag* tag = server.classId == classId ? FindTag(server.tags, tagName) : nullptr;
        if (tag == nullptr || !test(tag->value)) {
            continue;
        }
        // The first server that passes decides the result: if it fails, later ones are not tried.
        void* object = nullptr;
        hqresult code = module.Generate(server.name.c_str(), classId, &object);
        if (HqFailed(code) || object == nullptr) {
            error = place + "the " + role + " " + Quoted(server.name) + " cannot be made (" +
                    ResultName(code) + ")";
            // A success code without an object becomes ResultFailed, so the caller does not take
            // it for a finished load or save.
            return HqFailed(code) ? code : ResultFailed;
        }
        CHqReleaseGuard release(object);
        code = use(static_cast<VT**>(object), server.name);
        // Any other success code is reported as ResultOk.
        return HqFailed(code) ? code : ResultOk;
    }
    error = place + missing;
    return ResultNotFound;
}

} // namespace

bool MatchesDosPattern(const std::string& name, const std::string& pattern) {
    for (std::size_t start = 0; start <= pattern.size();) {
        // For "*.obj;*.goz" the parts are 0 to 5 and 6 to 11; start then becomes 12, past the size
        // of 11, and the loop ends. Empty parts, as in ";;", are skipped.
        const std::size_t stop = std::min(pattern.find(';', start), pattern.size());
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
    // Clears the answers of an earlier load, so a step that does not run reads as ResultFailed.
    outcome = ModuleLoad{};
    const std::string place = Quoted(file) + ": ";
    const auto matches = [&](const std::string& pattern) {
        return MatchesDosPattern(BaseName(file), pattern);
    };
    const auto load = [&](vt_IHqLoader** loader, const std::string& name) {
        LoaderDeclaration* declaration = nullptr;
        void* info = session.NewLoaderInfo(&declaration);
        hqresult code = outcome.test = (*loader)->TestFile(loader, file.c_str(), info);
        if (HqFailed(outcome.test)) {
            error = place + "the loader " + Quoted(name) + " does not read it (" +
                    ResultName(outcome.test) + ")";
        } else {
            // A monitor is made only once the test has succeeded, so outcome.monitor stays null
            // after a failed test, and also when the caller passed a monitor.
            if (monitor == nullptr) {
                monitor = session.NewMonitor(&outcome.monitor);
            }
            outcome.load = (*loader)->LoadScene(loader, monitor, session.SceneObject(scene));
            if (HqFailed(outcome.load)) {
                error = place + "the load failed with " + ResultName(outcome.load);
                code = outcome.load;
            }
        }
        (*loader)->ReleaseLoad(loader);
        // Copied after a failed test or load as well, so the caller can still see what the loader
        // declared.
        if (declaration != nullptr) {
            outcome.declaration = *declaration;
        }
        return code;
    };
    return WithServer<vt_IHqLoader>(module, IID_IHqLoader, "loader", "loader.dosPattern", matches,
                                    place, "no loader of the module reads files of this name",
                                    error, load);
}

hqresult SaveWithModule(const LoadedModule& module, HostSession& session, Scene& scene,
                        const std::string& file, std::string& error, void* monitor) {
    const std::string place = Quoted(file) + ": ";
    const auto save = [&](vt_IHqSaver** saver, const std::string&) {
        void* source = session.SceneObject(scene);
        // The check comes first, so a refused scene returns before WriteScene is called on the
        // file.
        hqresult code = (*saver)->CheckScene(saver, source, session.NewMessage());
        if (HqFailed(code)) {
            error = place + "the saver refuses the scene (" + ResultName(code) + ")";
            return code;
        }
        code = (*saver)->WriteScene(saver, source, file.c_str(),
                                    monitor != nullptr ? monitor : session.NewMonitor());
        if (HqFailed(code)) {
            error = place + "the save failed with " + ResultName(code);
        }
        // The module cannot say why a file it could not open was refused; asking the platform
        // the same question names the cause (the folder, a read-only file).
        CHqReplacingFile probe;
        // The file is tried only after the general ResultFailed; a more specific code keeps the
        // message set above.
        if (code == ResultFailed && !probe.Open(file)) {
            error = probe.Error() + "; the save failed with " + ResultName(code);
        }
        return code;
    };
    return WithServer<vt_IHqSaver>(
        module, IID_IHqSaver, "saver", "saver.outClass",
        [](const std::string& outClass) { return outClass == "scene2"; }, place,
        "the module has no scene saver", error, save);
}

} // namespace hqhost

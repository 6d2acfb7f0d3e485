#include "host/cli/cli_app.h"

#include "host/cli/commands.h"

#include <CLI/CLI.hpp>

#ifdef HQ_HAVE_PREVIEW
#include "host/preview/mesh_preview.h"
#endif

#include <exception>
#include <new>
#include <string>

namespace hqhost {

namespace {

constexpr int kUsageError = 2;

void AddModuleOption(CLI::App& command, std::string& module) {
    command.add_option("--module", module,
                       "The plug-in module to load (default: quillet.hq beside hqhost)");
}

} // namespace

int RunHqhost(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
              bool errIsTerminal) {
    CLI::App app{"hqhost: the stand-in Tesk host on the command line. It loads the plug-in module "
                 "quillet.hq as Tesk does and runs its GoZ loader and saver.",
                 "hqhost"};
    // Paths like "/work/a.GoZ" are file names, never options, on Windows too (subcommands inherit
    // this setting when they are made).
    app.allow_windows_style_options(false);
    app.require_subcommand(1);
    app.fallthrough(false);

    InfoOptions info;
    CLI::App* infoCommand =
        app.add_subcommand("info", "The module's servers with their classes and tags");
    AddModuleOption(*infoCommand, info.module);

    LoadOptions load;
    CLI::App* loadCommand = app.add_subcommand(
        "load", "Test and load a GoZ file through the module into a new scene, and show the scene");
    loadCommand->add_option("FILE", load.file, "The GoZ file")->required();
    loadCommand->add_option("--json", load.json,
                            "Write the scene file (JSON) to OUT, or to standard output with -; "
                            "written also when the load fails");
    loadCommand->add_flag("--quiet,-q", load.quiet, "Print nothing but warnings and errors");
    AddModuleOption(*loadCommand, load.module);

    SaveOptions save;
    CLI::App* saveCommand = app.add_subcommand(
        "save", "Build a scene from a scene file (.json) or a Wavefront OBJ (.obj with its MTL) "
                "and save it through the module as a GoZ file");
    saveCommand->add_option("SCENE", save.scene, "The scene file or OBJ file")->required();
    saveCommand->add_option("OUT", save.output, "The GoZ file to write")->required();
    saveCommand->add_flag("--quiet,-q", save.quiet, "Print nothing but warnings and errors");
    AddModuleOption(*saveCommand, save.module);

    ConvertOptions convert;
    CLI::App* convertCommand = app.add_subcommand(
        "convert", "GoZ to OBJ (+MTL) or OBJ to GoZ, through the module; the kinds come from the "
                   "file extensions");
    convertCommand->add_option("IN", convert.input, "A .GoZ or .obj file")->required();
    convertCommand->add_option("OUT", convert.output, "A .obj or .GoZ file")->required();
    convertCommand->add_flag("--quiet,-q", convert.quiet, "Print nothing but warnings and errors");
    AddModuleOption(*convertCommand, convert.module);

    InspectOptions inspect;
    CLI::App* inspectCommand = app.add_subcommand(
        "inspect", "List every block of a GoZ file and the problems found; exit status 1 when "
                   "there is any. Reads the file itself, without the module");
    inspectCommand->add_option("FILE", inspect.file, "The GoZ file")->required();

#ifdef HQ_HAVE_PREVIEW
    PreviewCommandOptions preview;
    CLI::App* previewCommand = app.add_subcommand(
        "preview", "Write a PNG picture of the mesh that loading a GoZ file through the module "
                   "makes: flat-shaded from a three-quarter view, with its wireframe when small");
    previewCommand->add_option("FILE", preview.file, "The GoZ file")->required();
    previewCommand->add_option("OUT", preview.output, "The PNG file to write")->required();
    previewCommand->add_option("--size", preview.size, "The picture's width and height in pixels")
        ->check(CLI::Range(kPreviewMinSize, kPreviewMaxSize))
        ->capture_default_str();
    previewCommand->add_flag("--quiet,-q", preview.quiet, "Print nothing but warnings and errors");
    AddModuleOption(*previewCommand, preview.module);
#endif

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int code = app.exit(error, out, err);
        return code == 0 ? 0 : kUsageError;
    }

    CommandStreams streams{out, err, errIsTerminal};
    std::string name = "hqhost";
    try {
        if (*infoCommand) {
            name += " info";
            return RunInfo(info, streams);
        }
        if (*loadCommand) {
            name += " load";
            return RunLoad(load, streams);
        }
        if (*saveCommand) {
            name += " save";
            return RunSave(save, streams);
        }
        if (*convertCommand) {
            name += " convert";
            return RunConvert(convert, streams);
        }
#ifdef HQ_HAVE_PREVIEW
        if (*previewCommand) {
            name += " preview";
            return RunPreview(preview, streams);
        }
#endif
        name += " inspect";
        return RunInspect(inspect, streams);
    } catch (const CommandError& error) {
        err << name << ": " << error.what() << "\n";
    } catch (const std::bad_alloc&) {
        err << name << ": out of memory\n";
    } catch (const std::exception& error) {
        err << name << ": " << error.what() << "\n";
    }
    return 1;
}

} // namespace hqhost

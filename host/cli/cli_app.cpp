#include "host/cli/cli_app.h"

#include "host/cli/commands.h"
#include "host/preview/mesh_preview.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <exception>
#include <new>
#include <string>
#include <vector>

#ifndef HQ_VERSION
#define HQ_VERSION "unknown"
#endif

namespace hqhost {

namespace {

constexpr int kUsageError = 2;

std::size_t EditDistance(const std::string& a, const std::string& b) {
    // Rows of the optimal-string-alignment table: two before the current one are kept for swaps.
    std::vector<std::size_t> before(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) {
        previous[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                current[j] = std::min(current[j], before[j - 2] + 1);
            }
        }
        std::swap(before, previous);
        std::swap(previous, current);
    }
    return previous[b.size()];
}

constexpr const char* kExitStatus =
    "Exit status: 0 when the command did what it was asked; 1 when it did not (the message on "
    "standard error names the file and the problem; inspect also when the file has problems); 2 "
    "when the command line is wrong.";

CLI::Option* AddModuleOption(CLI::App& command, std::string& module) {
    return command.add_option("--module", module,
                              "The plug-in module to load (default: quillet.hq beside hqhost)");
}

constexpr const char* kRootHelp =
    "The folder that stands for the GoZ public folder C:\\Users\\Public\\Pixologic: a listed "
    "path below that folder is read below DIR (default on Windows: that folder itself; on "
    "Linux there is none)";

void AddQuietFlag(CLI::App& command, bool& quiet) {
    command.add_flag("--quiet,-q", quiet,
                     "Print nothing but warnings and errors, and show no progress");
}

// --quiet, --verbose where the command can show what the module printed, then --module.
void AddRunOptions(CLI::App& command, CommandOptions& options, bool verbose) {
    AddQuietFlag(command, options.quiet);
    if (verbose) {
        command.add_flag("--verbose,-v", options.verbose,
                         "Also show what the module wrote to standard output");
    }
    AddModuleOption(command, options.module);
}

// The names the program knows as commands.
std::vector<std::string> CommandNames(const CLI::App& app) {
    std::vector<std::string> names;
    for (const CLI::App* command : app.get_subcommands({})) {
        names.push_back(command->get_name());
    }
    return names;
}

// "; did you mean "goz send"?" with above before the one of names closest to word by edit
// distance (insertions, deletions, substitutions and swaps of neighbours, each counting one), when
// it is close enough to be what was meant: at most two edits, and fewer than half its letters.
std::string DidYouMean(const std::string& word, const std::vector<std::string>& names,
                       const std::string& above = std::string()) {
    std::string best;
    std::size_t bestDistance = 0;
    for (const std::string& candidate : names) {
        const std::size_t distance = EditDistance(word, candidate);
        if (best.empty() || distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    const std::size_t shorter = std::min(word.size(), best.size());
    if (best.empty() || bestDistance > 2 || bestDistance * 2 >= std::max<std::size_t>(shorter, 2)) {
        return std::string();
    }
    return "; did you mean \"" + above + best + "\"?";
}

// The command that words name from first on, each under the one before ("goz receive"), as far
// as they name one: first is left at the word that names none.
const CLI::App* TypedCommand(const CLI::App& app, const std::vector<std::string>& words,
                             std::size_t& first) {
    const CLI::App* command = &app;
    for (; first < words.size(); ++first) {
        const std::vector<std::string> names = CommandNames(*command);
        if (std::find(names.begin(), names.end(), words[first]) == names.end()) {
            break;
        }
        command = command->get_subcommand(words[first]);
    }
    return command;
}

// "hqhost goz receive": the program and the command, as messages name it.
std::string CommandPath(const CLI::App& command) {
    const CLI::App* parent = command.get_parent();
    return parent == nullptr ? command.get_name() : CommandPath(*parent) + " " + command.get_name();
}

// A word where a command is expected (the first argument, or the one after a command that has
// commands of its own, as "goz" has) that is neither an option nor a command: the message
// suggests the command it comes closest to, as a mistyped one usually is.
bool UnknownCommand(const CLI::App& app, const std::vector<std::string>& words, std::ostream& err) {
    std::size_t i = 0;
    const CLI::App* command = TypedCommand(app, words, i);
    const std::vector<std::string> names = CommandNames(*command);
    if (i == words.size() || words[i][0] == '-' || names.empty()) {
        return false;
    }
    err << CommandPath(*command) << ": \"" << words[i] << "\" is not a command"
        << DidYouMean(words[i], names) << "\nThe commands:";
    for (const std::string& known : names) {
        err << " " << known;
    }
    err << ". Run with --help for more information.\n";
    return true;
}

// The options of a command (or of the program), as they are typed: "--json", "-q".
std::vector<std::string> OptionNames(const CLI::App& command) {
    std::vector<std::string> names;
    for (const CLI::Option* option : command.get_options()) {
        for (const std::string& name : option->get_lnames()) {
            names.push_back("--" + name);
        }
        for (const std::string& name : option->get_snames()) {
            names.push_back("-" + name);
        }
    }
    return names;
}

// A word of the command line that looks like an option its command does not have: the message
// names it and suggests the option it comes closest to, as for a mistyped command. Values that
// begin with a dash ("-" for standard output, a negative number) are no options.
bool UnknownOption(const CLI::App& app, const std::vector<std::string>& words, std::ostream& err) {
    std::size_t first = 0;
    const CLI::App* command = TypedCommand(app, words, first);
    const std::vector<std::string> names = OptionNames(*command);
    for (std::size_t i = first; i < words.size(); ++i) {
        std::string word = words[i];
        if (word == "--") {
            break;
        }
        if (word.size() < 2 || word[0] != '-' ||
            std::isdigit(static_cast<unsigned char>(word[1])) != 0 || word[1] == '.') {
            continue;
        }
        word = word.substr(0, word.find('='));
        if (std::find(names.begin(), names.end(), word) != names.end()) {
            continue;
        }
        err << CommandPath(*command) << ": \"" << word << "\" is not an option"
            << DidYouMean(word, names) << "\nRun with --help for more information.\n";
        return true;
    }
    return false;
}

// Options of a number type (CLI11 names them "INT", "UINT", "FLOAT" or "NUMBER", with the
// descriptions of their checks after).
bool TakesNumber(const CLI::Option& option) {
    const std::string type = option.get_type_name();
    for (const char* number : {"INT", "UINT", "FLOAT", "NUMBER"}) {
        if (type.rfind(number, 0) == 0) {
            return true;
        }
    }
    return false;
}

// CLI11 takes the word after an option as its value even when that word is another option, so
// "load --json --quiet x.GoZ" would write the scene to a file named "--quiet". A value of a named
// option that begins with "-" is refused for every command, but "-" alone where it stands for
// standard output and a negative number where the option takes a number.
bool OptionTakenAsValue(const CLI::App& command, std::ostream& err) {
    for (const CLI::Option* option : command.get_options()) {
        // Flags take no value, and the words of a positional are the user's to choose ("--"
        // before them lets one begin with a dash).
        if (option->get_type_size_max() == 0 || option->get_positional()) {
            continue;
        }
        for (const std::string& value : option->results()) {
            if (value.empty() || value[0] != '-' ||
                (value == "-" && option->get_name() == "--json") ||
                (TakesNumber(*option) && CLI::Number(value).empty())) {
                continue;
            }
            err << CommandPath(command) << ": " << option->get_name() << " needs a value, but \""
                << value
                << "\" begins with \"-\" as an option does; a path that begins with \"-\" is "
                   "given as \"./"
                << value << "\"\nRun with --help for more information.\n";
            return true;
        }
    }
    for (const CLI::App* sub : command.get_subcommands({})) {
        if (OptionTakenAsValue(*sub, err)) {
            return true;
        }
    }
    return false;
}

} // namespace

int RunHqhost(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
              bool errIsTerminal, std::chrono::milliseconds progressDelay) {
    CLI::App app{"hqhost: the stand-in Tesk host on the command line. It loads the plug-in module "
                 "quillet.hq as Tesk does and runs its GoZ loader and saver.",
                 "hqhost"};
    // Paths like "/work/a.GoZ" are file names, never options, on Windows too (subcommands inherit
    // this setting when they are made).
    app.allow_windows_style_options(false);
    app.require_subcommand(1);
    app.fallthrough(false);
    app.footer(kExitStatus);
    app.set_version_flag("--version", "hqhost " HQ_VERSION);

    // One command runs, so the commands' options share one record.
    CommandOptions options;
    CLI::App* infoCommand =
        app.add_subcommand("info", "The module's servers with their classes and tags");
    AddModuleOption(*infoCommand, options.module);

    CLI::App* loadCommand = app.add_subcommand(
        "load", "Test and load a GoZ file through the module into a new scene, and show the scene");
    loadCommand->add_option("FILE", options.input, "The GoZ file")->required();
    loadCommand->add_option("--json", options.output,
                            "Write the scene file (OUT.json) to OUT, or to standard output with "
                            "-; written also when the load fails");
    AddRunOptions(*loadCommand, options, true);

    CLI::App* saveCommand = app.add_subcommand(
        "save", "Build a scene from a scene file (.json) or a Wavefront OBJ (.obj with its MTL) "
                "and save it through the module as a GoZ file");
    saveCommand->add_option("SCENE", options.input, "The scene file or OBJ file")->required();
    saveCommand->add_option("OUT", options.output, "The GoZ file to write (.GoZ)")->required();
    AddRunOptions(*saveCommand, options, true);

    CLI::App* convertCommand = app.add_subcommand(
        "convert", "GoZ to OBJ (+MTL) or OBJ to GoZ, through the module; the kinds come from the "
                   "file extensions");
    convertCommand->add_option("IN", options.input, "A .GoZ or .obj file")->required();
    convertCommand->add_option("OUT", options.output, "A .obj or .GoZ file")->required();
    AddRunOptions(*convertCommand, options, false);

    CLI::App* inspectCommand = app.add_subcommand(
        "inspect", "List every block of a GoZ file and the problems found; exit status 1 when "
                   "there is any. Reads the file itself, without the module");
    inspectCommand->add_option("FILE", options.input, "The GoZ file")->required();
    AddQuietFlag(*inspectCommand, options.quiet);

    CLI::App* previewCommand = app.add_subcommand(
        "preview", "Write a PNG picture of the mesh that loading a GoZ file through the module "
                   "makes: in its polypaint or its polygroups (--color), flat-shaded from a "
                   "three-quarter view, with its wireframe when small");
    previewCommand->add_option("FILE", options.input, "The GoZ file")->required();
    previewCommand->add_option("OUT", options.output, "The PNG file to write (.png)")->required();
    previewCommand->add_option("--size", options.size, "The picture's width and height in pixels")
        ->check(CLI::Range(kPreviewMinSize, kPreviewMaxSize))
        ->capture_default_str();
    previewCommand
        ->add_option("--color", options.color,
                     "auto: the polypaint when the mesh has one, else one colour; shade: one "
                     "colour; groups: a colour per polygroup")
        ->check(CLI::IsMember({"auto", "shade", "groups"}))
        ->capture_default_str();
    AddRunOptions(*previewCommand, options, false);

    CLI::App* goz = app.add_subcommand("goz", "The GoZ exchange with ZBrush, as Tesk's side of it "
                                              "runs: receive the subtools ZBrush sent, send mesh "
                                              "items back");
    goz->require_subcommand(1);

    CLI::App* receiveCommand = goz->add_subcommand(
        "receive", "Load every subtool that ZBrush's object list (GoZBrush\\GoZ_ObjectList.txt) "
                   "names through the module into one scene, one mesh item each; exit status 0 "
                   "only when all arrived");
    receiveCommand->add_option("--root", options.root, kRootHelp)->option_text("DIR");
    receiveCommand
        ->add_option("--json", options.output,
                     "Write the scene file (OUT.json) to OUT, or to standard output with -; "
                     "written also when some subtools did not arrive")
        ->option_text("OUT");
    AddModuleOption(*receiveCommand, options.module)->option_text("M");

    CLI::App* sendCommand = goz->add_subcommand(
        "send", "Save mesh items of a scene file through the module as "
                "GoZProjects\\Default\\<name>.GoZ, one save each, with a <name>.ztn beside each; "
                "then write the object list and start ZBrush's receiver "
                "(GoZBrush\\GoZBrushFromApp.exe)");
    sendCommand->add_option("SCENE", options.input, "The scene file (.json)")->required();
    sendCommand->add_option("--root", options.root, kRootHelp)->option_text("DIR");
    sendCommand
        ->add_option("--items", options.items,
                     "The mesh items to send, by name, with or without \"GoZMesh_\" (default: "
                     "every mesh item)")
        ->delimiter(',')
        ->option_text("NAME,...");
    sendCommand->add_flag("--no-start", options.noStart, "Do not start ZBrush's receiver");
    AddModuleOption(*sendCommand, options.module)->option_text("M");

    std::vector<std::string> helpTopic;
    CLI::App* helpCommand = app.add_subcommand("help", "Show the help of a command");
    helpCommand->add_option("COMMAND", helpTopic, "The command, with the one under it (goz send)");

    const std::vector<std::string> words(argv + std::min(argc, 1), argv + argc);
    if (UnknownCommand(app, words, err)) {
        return kUsageError;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // An option taken as a value often leaves a word over, which CLI11 would report instead.
        if (UnknownOption(app, words, err) || OptionTakenAsValue(app, err)) {
            return kUsageError;
        }
        const int code = app.exit(error, out, err);
        return code == 0 ? 0 : kUsageError;
    }
    if (OptionTakenAsValue(app, err)) {
        return kUsageError;
    }

    if (*helpCommand) {
        // The program's own help, not that of the help command that was parsed.
        if (helpTopic.empty() || (helpTopic.size() == 1 && helpTopic[0] == "help")) {
            out << app.get_formatter()->make_help(&app, "hqhost", CLI::AppFormatMode::Normal);
            return 0;
        }
        // The words name a command and the commands under it: "help goz receive".
        std::size_t named = 0;
        const CLI::App* command = TypedCommand(app, helpTopic, named);
        if (named < helpTopic.size()) {
            // The words that name commands, each with the space after it.
            const std::string above =
                (CommandPath(*command) + " ").substr(std::string("hqhost ").size());
            err << "hqhost help: \"" << above << helpTopic[named] << "\" is not a command"
                << DidYouMean(helpTopic[named], CommandNames(*command), above) << "\n";
            return kUsageError;
        }
        out << command->help(CommandPath(*command->get_parent()));
        return 0;
    }

    CommandStreams streams{out, err, errIsTerminal, progressDelay};
    const std::pair<const CLI::App*, int (*)(const CommandOptions&, CommandStreams&)> runs[] = {
        {infoCommand, RunInfo},          {loadCommand, RunLoad},       {saveCommand, RunSave},
        {convertCommand, RunConvert},    {inspectCommand, RunInspect}, {previewCommand, RunPreview},
        {receiveCommand, RunGoZReceive}, {sendCommand, RunGoZSend},
    };
    const auto chosen = std::find_if(std::begin(runs), std::end(runs),
                                     [](const auto& run) { return run.first->parsed(); });
    const std::string name = CommandPath(*chosen->first);
    try {
        return chosen->second(options, streams);
    } catch (const UsageError& error) {
        err << name << ": " << error.what() << "\nRun with --help for more information.\n";
        return kUsageError;
    } catch (const std::bad_alloc&) {
        err << name << ": out of memory\n";
    } catch (const std::exception& error) {
        err << name << ": " << error.what() << "\n";
    }
    return 1;
}

} // namespace hqhost

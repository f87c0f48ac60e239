// The table of the front-end's own options, the command line read against
// it, and the usage built from it.
#include "frontend/FrontEndOptions.h"

#include "frontend/FrontEndSettings.h"
#include "frontend/TextureMergeOffer.h"
#include "frontend/batch/BatchImport.h"
#include "frontend/merge/TextureMerge.h"
#include "frontend/play/PlayLine.h"
#include "frontend/report/ReportCommand.h"
#include "platform/ChildPrograms.h"
#include "platform/DataFiles.h"
#include "platform/Settings.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

namespace vorn::frontend {

namespace {

// Answered by every program's main; here only checked.
constexpr std::string_view Questions[] = {"--help", "--version"};

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

std::string ArgumentNames(const FrontEndOption& option) {
    std::string names;
    for (auto name : option.arguments) names += (names.empty() ? "" : " ") + std::string(name);
    return names;
}

FrontEndCommand Wrong(std::string reason) { return {FrontEndCommand::Kind::Wrong, nullptr, {}, std::move(reason)}; }

bool IsOptionWord(const std::string& word) { return word.size() > 1 && word[0] == '-' && word != "--"; }

// Where the report and the merge read DOOM II's facts.
std::string DataDirectory() {
    const auto setting = platform::Settings::FromEnvironment().Get(platform::DataDirectorySetting);
    return platform::FindDataDirectory(platform::OwnProgramDirectory(), setting.value_or(""));
}

}  // namespace

const std::vector<FrontEndOption>& FrontEndOptions() {
    static const std::vector<FrontEndOption> options = {
        {report::ReportOption,
         {"[--iwad IWAD] PWAD"},
         "prints what DOOM II will make of PWAD: the slot of each map, wall\n"
         "textures DOOM II lacks, unreachable maps, boss deaths and secret\n"
         "exits, judged against IWAD's own textures, patches and flats (a\n"
         "DOOM II IWAD), else the menu's kept IWAD, else DOOM II's lists;\n"
         "its first line names the IWAD, its last the command that plays\n"
         "PWAD (for a DOOM PWAD, the one that imports it); exit 0 when\n"
         "every map loads, 1 when something stops the engine, 2 when PWAD\n"
         "is no WAD or IWAD no DOOM II IWAD",
         [](const std::vector<std::string>& arguments) {
             platform::FileSystem files;
             report::ReportContext context;
             context.keptIwad = KeptIwadPath(files);
             context.playLine = [&files](const std::string& iwad, const std::string& pwad) {
                 const char* searchPath = std::getenv("PATH");
                 // Names that would work on the terminal are shown in their safe form, as --import does.
                 auto shown = [](const std::string& name) { return report::SafeText(name); };
                 // The report judges a DOOM PWAD as imported; as it stands, DOOM II never reaches its maps.
                 // A line for a file none of whose maps is ever reached would play only the IWAD's.
                 const play::PlayPlan plan = play::PlanToPlay(pwad);
                 switch (plan.way) {
                     case play::WayToPlay::ImportFirst:
                         return "Import it first, then play it: vornhalder --import " + play::ShellQuoted(shown(pwad));
                     case play::WayToPlay::NeverReached: return std::string();
                     case play::WayToPlay::Plays: break;
                 }
                 return "Play it with: " + play::PlayLine(play::FindEngine(searchPath != nullptr ? searchPath : ""),
                                                          shown(iwad.empty() ? PlayersIwadPath(files) : iwad),
                                                          shown(pwad), plan.firstSlot);
             };
             // Printed to standard output, before and without the text screen.
             return report::RunReportCommand(arguments, DataDirectory(), std::cout, std::cerr, context);
         },
         true},
        {merge::MergeOption,
         {"IWAD", "PWAD"},
         "merges the textures of IWAD, a DOOM II IWAD, into the texture\n"
         "lumps of PWAD, so that DOOM II starts with them, and PWAD's own\n"
         "flats and sprites into one F_START..F_END and one S_START..S_END\n"
         "with IWAD's, so that they show with -file; exit 0 when the\n"
         "engine then finds every texture it looks up, 1 when it still\n"
         "stops (listed), 2 for a file that is no IWAD or cannot be read\n"
         "or written",
         [](const std::vector<std::string>& files) {
             return merge::RunMergeCommand(files, DataDirectory(), std::cout, std::cerr);
         }},
        {batch::ImportOption,
         {batch::ImportUsage},
         "imports every PWAD named, in the FOLDERs named (their .wad files\n"
         "and archives) and in the ARCHIVEs named (zip, 7-Zip, RAR, tar and\n"
         "its compressions, LHA, cabinet, a gzip, bzip2 or xz file: the WADs\n"
         "and .txt files inside are taken out beside the archive, never over\n"
         "a file that is there).\n"
         "Each goes through vornpwi with the answers given (method 1 and no\n"
         "thing conversion unless told), then the report, then the texture\n"
         "merge where the report names it; the report, the merge and the\n"
         "play line take --iwad, else the kept IWAD, else DOOM2.WAD here or\n"
         "Debian's doom2.wad or freedoom2.wad (--no-merge never merges).\n"
         "The original is kept beside the converted file as NAME.original.WAD\n"
         "(NAME.original-2.WAD ... when taken; --replace keeps none), and\n"
         "vornpwi's log as NAME.import.log (never overwritten). One line for\n"
         "each file says its maps and slots, what the import changed (the\n"
         "wall texture slots renamed and what each name became, the things\n"
         "converted by kind; with --replace from the log, which says so),\n"
         "the verdict, where the original and the log are, and the\n"
         "command that plays it (the engine found, -iwad, -file, -warp); on\n"
         "a terminal a progress bar runs on standard error. -j N imports N\n"
         "files at once, each in a folder of its own. Ctrl+C stops the\n"
         "batch: a finished file stays finished, the others as they were.\n"
         "Exit 0 when every file plays, 1 when one still stops or was\n"
         "refused, 2 for a wrong command line or a file that cannot be read",
         [](const std::vector<std::string>& arguments) {
             return batch::RunImportCommand(arguments, DataDirectory(), std::cout, std::cerr);
         },
         true},
    };
    return options;
}

FrontEndCommand ParseFrontEndCommandLine(const std::vector<FrontEndOption>& options,
                                         const std::vector<std::string>& arguments) {
    if (arguments.empty()) return {};
    const std::string& first = arguments[0];
    if (first == "--") {
        // The end of the options; the menu takes no other words.
        if (arguments.size() == 1) return {};
        return Wrong("unexpected argument " + Quoted(arguments[1]));
    }
    if (!IsOptionWord(first)) return Wrong("unexpected argument " + Quoted(first));
    const auto equals = first.find('=');
    const std::string word = first.substr(0, equals);
    std::vector<std::string> values;
    if (equals != std::string::npos) values.push_back(first.substr(equals + 1));
    values.insert(values.end(), arguments.begin() + 1, arguments.end());
    // "--" ends the options: what follows is an argument even when it starts with "-".
    std::size_t firstPlain = values.size();
    if (const auto end = std::find(values.begin(), values.end(), "--"); end != values.end()) {
        firstPlain = static_cast<std::size_t>(end - values.begin());
        values.erase(end);
    }

    for (auto question : Questions) {
        if (word != question) continue;
        if (equals != std::string::npos) return Wrong("option " + Quoted(word) + " doesn't allow an argument");
        if (!values.empty()) return Wrong("option " + Quoted(word) + " takes no arguments");
        return {};
    }
    const FrontEndOption* option = nullptr;
    for (const auto& candidate : options) {
        if (candidate.word == word) option = &candidate;
    }
    if (option == nullptr)
        return Wrong((first.starts_with("--") ? "unrecognized option " : "invalid option ") + Quoted(word));
    if (option->takesTheRest) {
        std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
        if (equals != std::string::npos) rest.insert(rest.begin(), first.substr(equals + 1));
        return {FrontEndCommand::Kind::Option, option, std::move(rest), {}};
    }
    const std::size_t wanted = option->arguments.size();
    if (wanted == 0 && equals != std::string::npos) {
        return Wrong("option " + Quoted(word) + " doesn't allow an argument");
    }
    if (values.size() < wanted) {
        return Wrong("option " + Quoted(word) + " requires " +
                     (wanted == 1 ? "an argument" : std::to_string(wanted) + " arguments") + ": " +
                     ArgumentNames(*option));
    }
    if (values.size() > wanted) {
        const std::string& extra = values[wanted];
        if (wanted < firstPlain && IsOptionWord(extra)) {
            const std::string extraWord = extra.substr(0, extra.find('='));
            if (extraWord == word) return Wrong("option " + Quoted(word) + " given twice");
            return Wrong("one option at a time: " + Quoted(word) + " and " + Quoted(extraWord));
        }
        return Wrong("option " + Quoted(word) + " takes " +
                     (wanted == 0 ? std::string("no arguments") : ArgumentNames(*option) + " only") + ", not also " +
                     Quoted(extra));
    }
    values.resize(wanted);
    return {FrontEndCommand::Kind::Option, option, std::move(values), {}};
}

std::optional<int> RunFrontEndCommandLine(const std::vector<FrontEndOption>& options,
                                          const std::vector<std::string>& arguments, std::ostream& errors) {
    const FrontEndCommand command = ParseFrontEndCommandLine(options, arguments);
    switch (command.kind) {
        case FrontEndCommand::Kind::Menu: return std::nullopt;
        case FrontEndCommand::Kind::Option: return command.option->run(command.arguments);
        case FrontEndCommand::Kind::Wrong: break;
    }
    errors << "vornhalder: " << command.reason << "\nTry 'vornhalder --help' for more information.\n";
    return 2;
}

std::string FrontEndUsage(const std::vector<FrontEndOption>& options) {
    std::string usage =
        "vornhalder: a menu that runs the VORNHALDER tools for DOOM and DOOM II in the\n"
        "current directory: import a PWAD (vornpwi), play a converted one in the DOOM II\n"
        "engine found, generate a modem string (vorngen), check the set-up (vornchk),\n"
        "read the help (vornhlp). Up, Down or a click choose; Enter or a click on the\n"
        "chosen entry runs it; Left, Right or a click on < > change the modem port and\n"
        "rate, and whether an import keeps the original PWAD beside the converted one\n"
        "(as NAME.original.WAD); F1 shows help; Esc quits.\n"
        "When a tool ends, a window says how it went until a key is pressed. Start it\n"
        "in the DOOM directory: it keeps its files there. It needs a terminal of\n"
        "80 x 25; on 80 x 24 it shows the 24 rows that are in use.\n"
        "Usage: vornhalder\n";
    for (const auto& option : options) {
        std::string form = "       vornhalder " + std::string(option.word);
        for (auto name : option.arguments) form += " " + std::string(name);
        usage += form + "\n";
        std::string_view help = option.help;
        while (!help.empty()) {
            const auto end = help.find('\n');
            usage += "           " + std::string(help.substr(0, end)) + "\n";
            help = end == std::string_view::npos ? std::string_view() : help.substr(end + 1);
        }
    }
    usage +=
        "       vornhalder --help | --version\n"
        "Settings:\n"
        "  VORN_DATA_DIR          where vornpwi.dat and vornhald.hlp are found when the\n"
        "                         current directory lacks them (default\n"
        "                         ../share/vornhalder beside the program)\n"
        "  VORN_CHILD_KEY_SCRIPT  in a scripted run, the tools' key script\n"
        "  VORN_CHILD_SNAPSHOT    in a scripted run, where the tools write their last\n"
        "                         screen\n"
        "  VORN_COM1 ... VORN_COM4, VORN_DRIVE_ROOT  passed on to vorngen and vornchk\n"
        "  DISPLAY, WAYLAND_DISPLAY  one of them set: a display the engine can play on\n"
        "Files, in the current directory: vornparm.dat (the modem port and rate are kept\n"
        "there), vornhald.ini (the menu's own settings: KeepOriginals=yes or no, and\n"
        "Iwad=PATH, the DOOM II IWAD the menu asked for or was given last, which the\n"
        "report, the merge offer and the play line take while it is there),\n"
        "and vornhald.hlp (copied in when missing, never overwritten).\n";
    return usage;
}

}  // namespace vorn::frontend

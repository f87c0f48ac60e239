#include "frontend/report/ReportCommand.h"

#include "frontend/doom2/IwadFacts.h"
#include "platform/DosError.h"
#include "wad/TextureLumps.h"
#include "wad/WadDirectory.h"

#include <cstddef>
#include <new>

namespace vorn::report {

FileReport ReportOnFile(platform::FileSystem& files, const std::string& path, const DoomTwoFacts& facts,
                        std::string_view shownName) {
    const std::string name = shownName.empty() ? SafeText(path) : std::string(shownName);
    FileReport result;
    try {
        const platform::BinaryFile file = files.OpenBinary(path, platform::BinaryAccess::Read);
        result.report = BuildConversionReport(SurveyWad(file), facts, name);
        result.readable = true;
    } catch (const platform::DosError& error) {
        result.report.lines = {UnreadableLine(name, error.what())};
    } catch (const wad::WadFormatError& error) {
        result.report.lines = {UnreadableLine(name, error.what())};
    } catch (const wad::TextureLumpError& error) {
        result.report.lines = {StopsAtStartUpLine(name, error.what())};
    } catch (const std::bad_alloc&) {
        // A directory or texture list too large for this machine's memory.
        result.report.lines = {UnreadableLine(name, "not enough memory to read it")};
    }
    return result;
}

int RunReportCommand(const std::vector<std::string>& arguments, const std::string& dataDirectory, std::ostream& out,
                     std::ostream& err, const ReportContext& context) {
    std::string iwad = context.keptIwad;
    std::vector<std::string> pwads;
    std::string wrong;
    for (std::size_t i = 0; i < arguments.size() && wrong.empty(); ++i) {
        const std::string& word = arguments[i];
        if (word == "--iwad" && i + 1 < arguments.size()) {
            iwad = arguments[++i];
        } else if (word.starts_with("--iwad=")) {
            iwad = word.substr(7);
        } else if (word == "--iwad") {
            wrong = "option '--iwad' requires an argument: IWAD";
        } else if (word.size() > 1 && word[0] == '-') {
            wrong = std::string("option '") + std::string(ReportOption) + "' takes [--iwad IWAD] PWAD, not '" +
                    SafeText(word) + "'";
        } else if (!pwads.empty()) {
            wrong = std::string("option '") + std::string(ReportOption) + "' takes one PWAD, not also '" +
                    SafeText(word) + "'";
        } else {
            pwads.push_back(word);
        }
    }
    if (wrong.empty() && pwads.empty())
        wrong = std::string("option '") + std::string(ReportOption) + "' requires an argument: PWAD";
    if (!wrong.empty()) {
        err << "vornhalder: " << wrong << "\nTry 'vornhalder --help' for more information.\n";
        return NotReadable;
    }
    platform::FileSystem files;
    DoomTwoFacts facts;
    try {
        facts = doom2::ReadFactsAgainst(files, dataDirectory, iwad);
    } catch (const FactsError& error) {
        err << "vornhalder: " << SafeText(error.what()) << "\n";
        return NotReadable;
    }
    const std::string& pwad = pwads.front();
    const FileReport result = ReportOnFile(files, pwad, facts);
    if (!result.readable) {
        err << "vornhalder: " << result.report.lines.front() << "\n";
        return NotReadable;
    }
    for (const std::string& line : result.report.lines) out << line << "\n";
    if (context.playLine && !result.report.refused) {
        const std::string line = context.playLine(iwad, pwad);
        if (!line.empty()) out << "\n" << line << "\n";
    }
    out.flush();
    if (!out) {
        err << "vornhalder: the report could not be written to standard output\n";
        return NotReadable;
    }
    if (result.report.refused) return Refused;
    return result.report.engineStops || result.report.importNeeded ? EngineStops : EveryMapLoads;
}

}  // namespace vorn::report

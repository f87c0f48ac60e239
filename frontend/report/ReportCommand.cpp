#include "frontend/report/ReportCommand.h"

#include "platform/DosError.h"
#include "wad/TextureLumps.h"
#include "wad/WadDirectory.h"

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
                     std::ostream& err) {
    if (arguments.size() != 1) {
        err << "usage: vornhalder " << ReportOption << " PWAD\n";
        return NotReadable;
    }
    platform::FileSystem files;
    DoomTwoFacts facts;
    try {
        facts = ReadDoomTwoFacts(files, dataDirectory);
    } catch (const FactsError& error) {
        err << "vornhalder: " << SafeText(error.what()) << "\n";
        return NotReadable;
    }
    const FileReport result = ReportOnFile(files, arguments[0], facts);
    if (!result.readable) {
        err << "vornhalder: " << result.report.lines.front() << "\n";
        return NotReadable;
    }
    for (const std::string& line : result.report.lines) out << line << "\n";
    out.flush();
    if (!out) {
        err << "vornhalder: the report could not be written to standard output\n";
        return NotReadable;
    }
    if (result.report.refused) return Refused;
    return result.report.engineStops || result.report.importNeeded ? EngineStops : EveryMapLoads;
}

}  // namespace vorn::report

#include "frontend/report/ReportCommand.h"

#include "platform/DosError.h"

namespace vorn::report {

FileReport ReportOnFile(platform::FileSystem& files, const std::string& path, const DoomTwoFacts& facts) {
    FileReport result;
    try {
        const platform::BinaryFile file = files.OpenBinary(path, platform::BinaryAccess::Read);
        result.report = BuildConversionReport(SurveyWad(file), facts, path);
        result.readable = true;
    } catch (const platform::DosError& error) {
        result.report.lines = {UnreadableLine(path, error.what())};
    } catch (const NotAWad& error) {
        result.report.lines = {UnreadableLine(path, error.what())};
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
        err << "vornhalder: " << error.what() << "\n";
        return NotReadable;
    }
    const FileReport result = ReportOnFile(files, arguments[0], facts);
    if (!result.readable) {
        err << "vornhalder: " << result.report.lines.front() << "\n";
        return NotReadable;
    }
    for (const std::string& line : result.report.lines) out << line << "\n";
    return result.report.engineStops ? EngineStops : EveryMapLoads;
}

}  // namespace vorn::report

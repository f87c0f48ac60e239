#include "checker/Checker.h"

#include "checker/ConfigSysScan.h"
#include "checker/ParameterFile.h"
#include "frame/CommandLine.h"

namespace vorn::checker {

void RunChecker(platform::Pc& pc) {
    frame::CheckLaunchKeyword(pc, frame::GetCommandLine(pc), frame::GuardedTool::Checker);
    const ParameterRecord record = ReadParameterFile(pc.files);
    ScanConfigSys(pc);
    WriteParameterFile(pc.files, record);
}

}  // namespace vorn::checker

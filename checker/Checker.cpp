#include "checker/Checker.h"

#include "checker/ConfigSysScan.h"
#include "checker/ParameterFile.h"
#include "frame/CommandLine.h"

namespace vorn::checker {

void RunChecker(platform::Pc& pc) {
    frame::CheckLaunchKeyword(pc, frame::GetCommandLine(pc), {.clearsScreen = true});
    const ParameterRecord record = ReadParameterFile(pc.files);
    ScanConfigSys(pc);
    WriteParameterFile(pc.files, record);
}

}  // namespace vorn::checker

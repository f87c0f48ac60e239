#include "platform/ProgramEnd.h"

#include <exception>

namespace vorn::platform {

namespace {

// The environment's report of a failure nothing caught: the error's text and
// "Hit any key to return to system" below the cursor, then a key press.
void ShowFatalReport(Pc& pc, const std::string& text) {
    pc.screen.WriteLineEnd();
    pc.screen.WriteLine(text);
    pc.screen.WriteText("Hit any key to return to system");
    try {
        pc.keyboard.WaitKey();
    } catch (const ScriptExhausted&) {
        // A script that ends here has seen the report; there is no key to wait for.
    }
}

}  // namespace

int RunTool(Pc& pc, const ToolEntry& entry) {
    try {
        entry(pc);
        return 0;
    } catch (const ProgramEnd& end) {
        return end.exitCode;
    } catch (const ScriptExhausted&) {
        throw;
    } catch (const std::exception& error) {
        // A file of the suite still unfinished (a work copy converted part-way)
        // is of no use after this: it goes before the report waits.
        pc.files.RemoveUnfinished();
        ShowFatalReport(pc, error.what());
        return 1;
    }
}

}  // namespace vorn::platform

#include "frontend/HelpSections.h"

namespace vorn::frontend {

// The lines of the headings in data/vornhald.hlp; a test keeps them true.
int HelpSectionLine(HelpSection section) {
    switch (section) {
        case HelpSection::Suite: return 1;
        case HelpSection::Importer: return 32;
        case HelpSection::Generator: return 123;
        case HelpSection::Checker: return 175;
        case HelpSection::HelpViewer: return 220;
    }
    return 1;
}

}  // namespace vorn::frontend

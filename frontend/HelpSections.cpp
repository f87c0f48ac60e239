#include "frontend/HelpSections.h"

namespace vorn::frontend {

// The lines of the headings in data/vornhald.hlp; a test keeps them true.
int HelpSectionLine(HelpSection section) {
    switch (section) {
        case HelpSection::Suite: return 1;
        case HelpSection::Importer: return 32;
        case HelpSection::Play: return 123;
        case HelpSection::Iwad: return 140;
        case HelpSection::Generator: return 156;
        case HelpSection::Checker: return 208;
        case HelpSection::HelpViewer: return 253;
    }
    return 1;
}

}  // namespace vorn::frontend

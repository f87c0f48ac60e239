// The line of vornhald.hlp at which each section starts, as the help viewer
// is told on its command line.
#pragma once

namespace vorn::frontend {

enum class HelpSection { Suite, Importer, Play, Iwad, Generator, Checker, HelpViewer };

int HelpSectionLine(HelpSection section);

}  // namespace vorn::frontend

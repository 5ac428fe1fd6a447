// The progress line of a long render: frames done, rate and time left, drawn
// over itself on a terminal and not at all when output goes elsewhere.
#pragma once

#include <string>

namespace vortelle {

// "  12/100 frames  3.4 frames/s  0:26 left" (or bands, or another unit). The
// rate and time left are left out until one is done.
std::string FormatProgress(int done, int total, double elapsedSeconds, const char* unit = "frames");

// True when standard error is a terminal.
bool ErrorIsTerminal();

}  // namespace vortelle

// The progress line of a long render: frames done, rate and time left, drawn
// over itself on a terminal and not at all when output goes elsewhere.
#pragma once

#include <functional>
#include <string>

namespace vortelle {

// "  12/100 frames  3.4 frames/s  0:26 left". The rate and time left are left
// out until a frame is done.
std::string FormatProgress(int done, int total, double elapsedSeconds);

// True when standard error is a terminal.
bool ErrorIsTerminal();

// Runs task on a worker thread; meanwhile, when show is set, draws
// "<what>  0:12" on standard error ("<what>  40%  0:12, about 0:18 left"
// when an estimate of the whole time in seconds is given), and clears the
// line when done. The task's exception, if any, is thrown here.
void RunShowingProgress(const std::string& what, double estimatedSeconds, bool show, const std::function<void()>& task);

}  // namespace vortelle

// The progress line of a long render: frames done, rate and time left, drawn
// over itself on a terminal and not at all when output goes elsewhere.
#pragma once

#include <functional>
#include <string>
#include <utility>

namespace vortelle {

// "  12/100 frames  3.4 frames/s  0:26 left". The rate and time left are left
// out until a frame is done.
std::string FormatProgress(int done, int total, double elapsedSeconds);

// True when standard error is a terminal.
bool ErrorIsTerminal();

// Runs task on a worker thread; meanwhile, when show is set, draws
// "<what>  0:12" on standard error ("<what>  40%  0:12, about 0:18 left"
// when an estimate of the whole time in seconds is given), and clears the
// line when done. The task's exception, if any, is thrown here. bands, when
// given, says how many of how many bands of a frame are painted; once it knows
// the count, the line shows them ("<what>  9/16 bands  56%  0:05, about 0:04
// left") and the share and time left come from them instead of the estimate.
void RunShowingProgress(const std::string& what, double estimatedSeconds, bool show, const std::function<void()>& task,
                        const std::function<std::pair<int, int>()>& bands = nullptr);

}  // namespace vortelle

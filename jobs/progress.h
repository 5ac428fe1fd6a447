// The progress line of a long render: frames done, rate and time left, drawn
// over itself on a terminal and not at all when output goes elsewhere.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <utility>

namespace vortelle {

// "  12/100 frames  3.4 frames/s  0:26 left". The rate and time left are left
// out until a frame is done.
std::string FormatProgress(int done, int total, double elapsedSeconds);

// True when standard error is a terminal.
bool ErrorIsTerminal();

// One stage of a job on the progress line (rendering, then writing): what it
// does, how long it is expected to take, and the part of the whole job it
// covers. bands, when given, says how many of how many bands of a frame are
// painted; once it knows the count, the stage's share comes from them.
struct ProgressStage {
  std::string what;             // "rendering 4096x4096"
  double estimatedSeconds = 0;  // 0: unknown
  double from = 0, to = 1;      // shares of the whole job, 0 to 1
  std::function<std::pair<int, int>()> bands;
};

// The share of a job done as its line shows it. It only moves forward
// (bands that come later than estimated hold it where it is until they catch
// up) and stays below 100 % until the job's last stage has ended, when the
// line is cleared.
class JobProgress {
 public:
  JobProgress();
  // The share shown for stage, stageSeconds into it, with bands done of total
  // (total 0 when unknown).
  double Advance(const ProgressStage& stage, double stageSeconds, int done, int total);
  // "rendering 4096x4096  9/16 bands  56%  0:05, about 0:04 left": the share
  // and the time since the job began.
  std::string Line(const ProgressStage& stage, double stageSeconds);

 private:
  double shown_ = 0;
  std::chrono::steady_clock::time_point start_;
};

// Runs task on a worker thread; meanwhile, when show is set, draws job's line
// for stage on standard error about four times a second, and clears it when
// done. The task's exception, if any, is thrown here.
void RunShowingProgress(const ProgressStage& stage, JobProgress& job, bool show, const std::function<void()>& task);

}  // namespace vortelle

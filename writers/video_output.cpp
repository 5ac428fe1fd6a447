#include "writers/video_output.h"

#include <filesystem>
#include <memory>
#include <vector>

#include "writers/cli_error.h"
#include "writers/image_pixels.h"
#include "writers/interrupt_cleanup.h"
#include "writers/number_text.h"
#include "writers/output_file.h"
#include "writers/piped_process.h"
#include "writers/utf8_files.h"

namespace vortelle {

void CheckVideoFrameSize(const FormatTraits& format, int32_t width, int32_t height) {
  const bool evenOnly = format.format == FileFormat::kMp4;
  if (evenOnly && (width % 2 != 0 || height % 2 != 0))
    throw UsageError(std::string(format.name) + " video needs an even width and height (its colour planes are " +
                     "half size); " + std::to_string(width) + "x" + std::to_string(height) + " is not");
}

#if VORTELLE_WRITES_VIDEO
namespace {

std::vector<std::string> EncoderArguments(FileFormat format) {
  switch (format) {
    case FileFormat::kMp4:
      return {"-c:v", "libx264", "-preset", "medium", "-crf", "16", "-pix_fmt", "yuv420p", "-movflags", "+faststart",
              "-f", "mp4"};
    case FileFormat::kWebm:
      return {"-c:v", "libvpx-vp9", "-crf", "24", "-b:v", "0", "-pix_fmt", "yuv420p", "-row-mt", "1", "-deadline",
              "good", "-cpu-used", "4", "-f", "webm"};
    case FileFormat::kMov:
      return {"-c:v", "prores_ks", "-profile:v", "4", "-pix_fmt", "yuv444p10le", "-vendor", "apl0", "-f", "mov"};
    default:  // gif: 256 gray levels hold every 8-bit level exactly; loop forever
      return {"-pix_fmt", "gray", "-loop", "0", "-f", "gif"};
  }
}

std::string FfmpegProgram() {
  const std::string chosen = EnvironmentVariable("VORTELLE_FFMPEG");
  return chosen.empty() ? "ffmpeg" : chosen;
}

#ifdef _WIN32
constexpr const char* kWhereFfmpegComesFrom = "ffmpeg.exe on the PATH, or named by VORTELLE_FFMPEG";
#else
constexpr const char* kWhereFfmpegComesFrom = "Debian package ffmpeg";
#endif

}  // namespace

VideoOutput::VideoOutput(const std::string& path, const FormatTraits& format, int32_t width, int32_t height,
                         double fps)
    : path_(path), width_(width), height_(height) {
  temporary_ = TemporaryNameBeside(path, ".tmp-" + std::to_string(ProcessId()));
  {
    const MakingNotedPath making;  // ffmpeg makes the file; the handler kills it first
    slot_ = NoteTemporaryFile(temporary_);
  }

  std::vector<std::string> args = {FfmpegProgram(), "-hide_banner", "-nostdin", "-loglevel", "error", "-y",
                                   "-f", "rawvideo", "-pix_fmt", "gray", "-s",
                                   std::to_string(width) + "x" + std::to_string(height), "-framerate",
                                   FormatNumber(fps), "-i", "pipe:0"};
  for (const std::string& arg : EncoderArguments(format.format)) args.push_back(arg);
  args.push_back(temporary_);
  try {
    process_ = std::make_unique<PipedProcess>(args);
  } catch (const ProgramNotFound&) {
    Forget(slot_);
    throw CliError(CannotWrite(path) + "the program " + args[0] + " was not found; videos are made by ffmpeg (" +
                   kWhereFfmpegComesFrom + ")");
  } catch (const CliError& error) {
    Forget(slot_);
    throw CliError(CannotWrite(path) + "cannot start " + args[0] + ": " + error.what());
  }
}

VideoOutput::~VideoOutput() {
  if (!finished_) Stop();
}

void VideoOutput::Stop() {
  if (process_) process_->Kill();
  std::error_code ignored;
  std::filesystem::remove(FsPath(temporary_), ignored);
  Forget(slot_);
}

std::string VideoOutput::Failure(const std::string& what) {
  std::string text = process_->ErrorOutput();
  // Said as for any file that did not fit, not in ffmpeg's words about its
  // temporary file.
  constexpr const char* kNoSpace = "No space left on device";
  if (text.find(kNoSpace) != std::string::npos) return CannotWrite(path_) + kNoSpace;
  // ffmpeg's last line of complaint, if it made one.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  const size_t lastLine = text.find_last_of('\n');
  const std::string last = lastLine == std::string::npos ? text : text.substr(lastLine + 1);
  return CannotWrite(path_) + what + (last.empty() ? "" : ": " + last);
}

namespace {

// How an ffmpeg that did not succeed ended.
std::string HowItEnded(const ProcessEnd& end) {
  if (end.exited) return "ffmpeg failed (exit status " + std::to_string(end.code) + ")";
  return "ffmpeg was killed by signal " + std::to_string(end.code);
}

}  // namespace

void VideoOutput::AddFrame(const PixelFrame& frame) {
  if (frame.depth != 8 || frame.width != width_ || frame.height != height_ || !IsOpaqueGray(frame))
    throw CliError(CannotWrite(path_) + "videos take 8-bit gray frames of one size");
  std::vector<uint8_t> gray(static_cast<size_t>(width_) * static_cast<size_t>(height_));
  uint8_t* out = gray.data();
  for (int32_t y = 0; y < height_; ++y)
    for (int32_t x = 0; x < width_; ++x) *out++ = PixelAt(frame, x, y)[1];
  if (!process_->Write(gray.data(), gray.size())) {
    // ffmpeg has gone: say why. Whether it quit before or after the frames
    // so far fitted in the pipe is a matter of timing: report its failure the
    // same way.
    const ProcessEnd end = process_->CloseAndWait();
    const std::string message =
        Failure(end.exited && end.code == 0 ? "ffmpeg stopped taking frames" : HowItEnded(end));
    Stop();
    throw CliError(message);
  }
}

void VideoOutput::Finish() {
  const ProcessEnd end = process_->CloseAndWait();
  if (!end.exited || end.code != 0) {
    const std::string message = Failure(HowItEnded(end));
    Stop();
    throw CliError(message);
  }
  // At -loglevel error ffmpeg says only what went wrong, and it exits with 0
  // when writing the end of the file fails (a full disk): the video is cut.
  if (!process_->ErrorOutput().empty()) {
    const std::string message = Failure("ffmpeg reported an error");
    Stop();
    throw CliError(message);
  }
  // An ffmpeg that ends well without writing (a wrapper, a broken build)
  // is a failure of its own, not a missing file of ours.
  std::error_code error;
  if (!std::filesystem::exists(FsPath(temporary_), error) || std::filesystem::file_size(FsPath(temporary_), error) == 0) {
    const std::string message = Failure("ffmpeg wrote nothing, though it reported success");
    Stop();
    throw CliError(message);
  }
  std::filesystem::rename(FsPath(temporary_), FsPath(path_), error);
  if (error) {
    Stop();
    throw CliError(CannotWrite(path_) + error.message());
  }
  Forget(slot_);
  finished_ = true;
}

#else

VideoOutput::VideoOutput(const std::string& path, const FormatTraits&, int32_t, int32_t, double) : path_(path) {
  throw CliError("this build of vortelle writes no videos");
}
VideoOutput::~VideoOutput() = default;
void VideoOutput::AddFrame(const PixelFrame&) {}
void VideoOutput::Finish() {}
void VideoOutput::Stop() {}
std::string VideoOutput::Failure(const std::string& what) { return what; }

#endif

}  // namespace vortelle

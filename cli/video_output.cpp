/*
 * Makes a video by piping raw gray frames to an ffmpeg child process, which encodes them into a
 * hidden temporary file beside the target. The constructor starts ffmpeg, AddFrame feeds it, and
 * Finish ends the input, waits for the exit and renames the file into place. After Finish or a
 * failed write the pipe is closed, so no more frames can follow. Without a successful Finish the
 * destructor kills ffmpeg if it still runs and removes the partial file. Builds without video
 * support keep the size check, but their constructor throws.
 */
#include "cli/video_output.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "cli/cli_error.h"
#include "cli/image_pixels.h"
#include "cli/interrupt_cleanup.h"
#include "cli/param_text.h"

#if VORTELLE_WRITES_VIDEO
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

namespace vortelle {

void CheckVideoFrameSize(const FormatTraits& format, int32_t width, int32_t height) {
  // WebM uses yuv420p as well, but only libx264 refuses odd sizes with it. 1921x1080 is thus
  // rejected for MP4 alone.
  const bool evenOnly = format.format == FileFormat::kMp4;
  if (evenOnly && (width % 2 != 0 || height % 2 != 0))
    throw UsageError(std::string(format.name) + " video needs an even width and height (its colour planes are " +
                     "half size); " + std::to_string(width) + "x" + std::to_string(height) + " is not");
}

#if VORTELLE_WRITES_VIDEO
namespace {

// These follow the input options and precede the output path, which makes them output options to
// ffmpeg. Each set names its container with -f, because the temporary name ends in .tmp-<pid> and
// ffmpeg could not tell the format from it.
std::vector<std::string> EncoderArguments(FileFormat format) {
  switch (format) {
    case FileFormat::kMp4:
      return {"-c:v", "libx264", "-preset", "medium", "-crf", "16", "-pix_fmt", "yuv420p", "-movflags", "+faststart",
              "-f", "mp4"};
    case FileFormat::kWebm:
      // For VP9, -crf means constant quality only together with -b:v 0; otherwise a bitrate limit
      // applies.
      return {"-c:v", "libvpx-vp9", "-crf", "24", "-b:v", "0", "-pix_fmt", "yuv420p", "-row-mt", "1", "-deadline",
              "good", "-cpu-used", "4", "-f", "webm"};
    case FileFormat::kMov:
      return {"-c:v", "prores_ks", "-profile:v", "4", "-pix_fmt", "yuv444p10le", "-vendor", "apl0", "-f", "mov"};
    default:  // gif: 256 gray levels hold every 8-bit level exactly; loop forever
      return {"-pix_fmt", "gray", "-loop", "0", "-f", "gif"};
  }
}

std::string FfmpegProgram() {
  const char* chosen = std::getenv("VORTELLE_FFMPEG");
  // An empty variable counts as unset. A bare name is looked up in PATH by posix_spawnp.
  return chosen && *chosen ? chosen : "ffmpeg";
}

}  // namespace

VideoOutput::VideoOutput(const std::string& path, const FormatTraits& format, int32_t width, int32_t height,
                         double fps)
    : path_(path), width_(width), height_(height) {
  const std::filesystem::path target(path);
  // out/clip.mp4 written by process 1234 becomes out/.clip.mp4.tmp-1234. The same folder keeps the
  // final rename within one file system, and the process id keeps two running vortelles apart.
  temporary_ = (target.parent_path().empty() ? "" : target.parent_path().string() + "/") + "." +
               target.filename().string() + ".tmp-" + std::to_string(getpid());
  slot_ = NoteTemporaryFile(temporary_);

  // ffmpeg's messages go to an unnamed file and not a pipe: nobody reads them while frames are
  // being sent, and a full pipe would stall ffmpeg.
  std::FILE* errors = std::tmpfile();
  if (!errors) throw CliError(std::string("cannot start ffmpeg: ") + std::strerror(errno));
  // The duplicate keeps the unnamed file alive after fclose; it vanishes when the last descriptor
  // closes.
  errors_ = dup(fileno(errors));
  std::fclose(errors);
  int fds[2];
  // Were ffmpeg to inherit the write end, it would hold its own input open and never see the end
  // of it. The adddup2 copy at descriptor 0 does not carry the close-on-exec flag.
  if (pipe2(fds, O_CLOEXEC) != 0) throw CliError(std::string("cannot start ffmpeg: ") + std::strerror(errno));
  pipe_ = fds[1];

  // Raw video has no header, so pixel format, size and rate must be given ahead of -i. Standard
  // input carries the frames, and -nostdin keeps ffmpeg from reading it for key commands.
  std::vector<std::string> args = {FfmpegProgram(), "-hide_banner", "-nostdin", "-loglevel", "error", "-y",
                                   "-f", "rawvideo", "-pix_fmt", "gray", "-s",
                                   std::to_string(width) + "x" + std::to_string(height), "-framerate",
                                   FormatNumber(fps), "-i", "pipe:0"};
  for (const std::string& arg : EncoderArguments(format.format)) args.push_back(arg);
  args.push_back(temporary_);
  std::vector<char*> argv;
  // argv points into the strings of args, so args must be complete by now: a later push_back could
  // move them.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, errors_, 2);
  // Its own process group: a Ctrl-C at the terminal reaches vortelle, which
  // ends ffmpeg itself and removes the partial video.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // With a read end left open here, a write after ffmpeg's death would find a reader and could
  // block forever instead of failing.
  close(fds[0]);
  // posix_spawnp returns the error number rather than setting errno.
  if (spawned != 0) {
    close(pipe_);
    pipe_ = -1;
    Forget(slot_);
    if (spawned == ENOENT)
      throw CliError("cannot write " + path + ": the program " + args[0] +
                     " was not found; videos are made by ffmpeg (Debian package ffmpeg)");
    throw CliError("cannot write " + path + ": cannot start " + args[0] + ": " + std::strerror(spawned));
  }
  pid_ = pid;
  NoteChildProcess(pid_);
}

VideoOutput::~VideoOutput() {
  if (!finished_) Stop();
  if (errors_ >= 0) close(errors_);
}

// Runs a second time from the destructor after a failed AddFrame or Finish, since finished_ is
// still false. pipe_ at -1 and pid_ at 0 mark what is already done, and a missing file is ignored.
void VideoOutput::Stop() {
  if (pipe_ >= 0) close(pipe_);
  pipe_ = -1;
  if (pid_ > 0) {
    // ffmpeg is killed and reaped before the file is removed, so it cannot create or extend the
    // file afterwards.
    kill(static_cast<pid_t>(pid_), SIGKILL);
    waitpid(static_cast<pid_t>(pid_), nullptr, 0);
    NoteChildProcess(0);
    pid_ = 0;
  }
  std::error_code ignored;
  std::filesystem::remove(temporary_, ignored);
  Forget(slot_);
}

std::string VideoOutput::Failure(const std::string& what) {
  // ffmpeg's last line of complaint, if it made one.
  std::string text;
  char buffer[4096];
  ssize_t got = 0;
  // errors_ shares its file offset with ffmpeg's standard error, so it stands at the end of what
  // ffmpeg wrote.
  lseek(errors_, 0, SEEK_SET);
  while ((got = read(errors_, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(got));
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  // With trailing line ends gone, "a\nb\n" yields "b"; otherwise the last line would be empty.
  const size_t lastLine = text.find_last_of('\n');
  const std::string last = lastLine == std::string::npos ? text : text.substr(lastLine + 1);
  return "cannot write " + path_ + ": " + what + (last.empty() ? "" : ": " + last);
}

namespace {

// How an ffmpeg that did not succeed ended, from its wait status.
std::string HowItEnded(int status) {
  // waitpid without extra options reports only ended processes, so one that did not exit was
  // killed by a signal.
  if (WIFEXITED(status)) return "ffmpeg failed (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
  return "ffmpeg was killed by signal " + std::to_string(WTERMSIG(status));
}

}  // namespace

// The pipe must close first: ffmpeg works until its input ends, and waiting before that would
// hang. Clearing pid_ afterwards keeps Stop from signalling a number the system may have given to
// another process.
int VideoOutput::CloseAndWait() {
  close(pipe_);
  pipe_ = -1;
  int status = 0;
  waitpid(static_cast<pid_t>(pid_), &status, 0);
  NoteChildProcess(0);
  pid_ = 0;
  return status;
}

void VideoOutput::AddFrame(const PixelFrame& frame) {
  if (frame.depth != 8 || frame.width != width_ || frame.height != height_ || !IsOpaqueGray(frame))
    throw CliError("cannot write " + path_ + ": videos take 8-bit gray frames of one size");
  // ffmpeg cuts the stream into frames by byte count alone, 2073600 bytes for 1920x1080, so rows
  // are packed without padding. In opaque gray the colour channels are equal, and byte 1 of each
  // pixel serves for all three.
  std::vector<uint8_t> gray(static_cast<size_t>(width_) * static_cast<size_t>(height_));
  uint8_t* out = gray.data();
  for (int32_t y = 0; y < height_; ++y)
    for (int32_t x = 0; x < width_; ++x) *out++ = PixelAt(frame, x, y)[1];
  // A pipe may take only part of a frame, so each round goes on from sent. A write interrupted
  // before any byte went out is repeated.
  for (size_t sent = 0; sent < gray.size();) {
    const ssize_t wrote = write(pipe_, gray.data() + sent, gray.size() - sent);
    if (wrote < 0 && errno == EINTR) continue;
    // Reached for a departed ffmpeg only while SIGPIPE is not at its default action, which would
    // end the process inside write.
    if (wrote <= 0) {
      // ffmpeg has gone: say why.
      const int status = CloseAndWait();
      // Whether ffmpeg quit before or after the frames so far fitted in the
      // pipe is a matter of timing: report its failure the same way.
      const std::string message =
          Failure(WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "ffmpeg stopped taking frames" : HowItEnded(status));
      Stop();
      throw CliError(message);
    }
    sent += static_cast<size_t>(wrote);
  }
}

void VideoOutput::Finish() {
  const int status = CloseAndWait();
  // A file left by a failed ffmpeg may be cut short, so it is dropped even if it exists.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    const std::string message = Failure(HowItEnded(status));
    Stop();
    throw CliError(message);
  }
  // An ffmpeg that ends well without writing (a wrapper, a broken build)
  // is a failure of its own, not a missing file of ours.
  std::error_code error;
  if (!std::filesystem::exists(temporary_, error) || std::filesystem::file_size(temporary_, error) == 0) {
    const std::string message = Failure("ffmpeg wrote nothing, though it reported success");
    Stop();
    throw CliError(message);
  }
  // Replaces an existing target in one step; until here the old file is untouched.
  std::filesystem::rename(temporary_, path_, error);
  if (error) {
    Stop();
    throw CliError("cannot write " + path_ + ": " + error.message());
  }
  // Given up only after the rename, so an interrupt before it still finds the temporary file
  // noted. finished_ then keeps the destructor from calling Stop.
  Forget(slot_);
  finished_ = true;
}

#else

VideoOutput::VideoOutput(const std::string& path, const FormatTraits&, int32_t, int32_t, double) : path_(path) {
  // No object ever comes to exist in this build; the members below only satisfy the linker.
  throw CliError("this build of vortelle writes no videos");
}
VideoOutput::~VideoOutput() = default;
void VideoOutput::AddFrame(const PixelFrame&) {}
void VideoOutput::Finish() {}
void VideoOutput::Stop() {}
std::string VideoOutput::Failure(const std::string& what) { return what; }

#endif

}  // namespace vortelle

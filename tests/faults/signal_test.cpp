// A loop ended by a signal, as Ctrl-C (SIGINT), a render farm (SIGTERM) or a
// closed terminal (SIGHUP) ends it: vortelle removes every temporary file,
// and the partial video, and then dies by that signal, so its parent sees
// status 128 + the signal's number. Frames already written stay whole.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "tests/cli/run_vortelle.h"

namespace vortelle::test {
namespace {

namespace fs = std::filesystem;

pid_t Start(const std::vector<std::string>& args) {
  std::vector<std::string> command = {VORTELLE_CLI};
  command.insert(command.end(), args.begin(), args.end());
  const pid_t child = fork();
  if (child == 0) {
    std::vector<char*> argv;
    for (std::string& arg : command) argv.push_back(arg.data());
    argv.push_back(nullptr);
    freopen("/dev/null", "w", stderr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return child;
}

// Waits until folder holds a file named name, or one whose name contains
// part.
bool WaitFor(const std::string& folder, const std::string& name, const std::string& part = "") {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored)) {
      const std::string found = entry.path().filename().string();
      if (found == name || (!part.empty() && found.find(part) != std::string::npos)) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

std::vector<std::string> Leftovers(const std::string& folder) {
  std::vector<std::string> temporary;
  for (const std::string& name : FilesUnder(folder))
    if (name.find(".tmp") != std::string::npos) temporary.push_back(name);
  return temporary;
}

// Sends signal to child, which ends by it and leaves no temporary file in
// folder.
void EndBy(pid_t child, int signal, const std::string& folder) {
  kill(child, signal);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exited with " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), signal);
  EXPECT_EQ(Leftovers(folder), std::vector<std::string>{});
}

TEST(Signals, EndALoopWithoutLeavingTemporaryFiles) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    const TempFolder folder;
    // Large EXR frames on two threads: the files are being written most of the time.
    const pid_t child = Start({"loop", "--frames", "5000", "--jobs", "2", "--width", "512", "--height", "512",
                               "--quiet", "-o", folder.Path("frames/f_####.exr")});
    ASSERT_TRUE(WaitFor(folder.Path("frames"), "f_0001.exr"));
    ASSERT_TRUE(WaitFor(folder.Path("frames"), "", ".tmp-"));  // caught while writing
    EndBy(child, signal, folder.path());
    EXPECT_TRUE(fs::exists(folder.Path("frames/f_0001.exr")));  // finished frames stay
  }
}

TEST(Signals, EndAVideoWithoutLeavingAPartialOne) {
  const TempFolder folder;
  const pid_t child = Start({"loop", "--frames", "5000", "--width", "256", "--height", "256", "--quiet", "-o",
                             folder.Path("videos/loop.mp4")});
  ASSERT_TRUE(WaitFor(folder.Path("videos"), "", ".tmp-"));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // ffmpeg at work
  kill(child, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  // Nothing at all: the video's folder was made for it, and goes with it.
  EXPECT_EQ(FilesUnder(folder.path()), std::vector<std::string>{});
}

// --claim: the frames claimed and not finished are empty files, removed with
// the temporary files; another process's claim is left alone, and so are
// the finished frames.
TEST(Signals, RemoveTheClaimsOfUnfinishedFrames) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    const TempFolder folder;
    fs::create_directory(folder.Path("frames"));
    WriteFile(folder.Path("frames/f_0003.exr"), "");  // another's claim
    const pid_t child = Start({"loop", "--frames", "5000", "--jobs", "2", "--width", "512", "--height", "512",
                               "--quiet", "--claim", "-o", folder.Path("frames/f_####.exr")});
    // The first frames finished, and more claimed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    const auto finished = [&] {
      std::error_code missing;
      const auto size = fs::file_size(folder.Path("frames/f_0002.exr"), missing);
      return !missing && size > 0;
    };
    while (!finished() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(WaitFor(folder.Path("frames"), "", ".tmp-"));
    EndBy(child, signal, folder.path());
    std::vector<std::string> empty;
    for (const std::string& name : FilesUnder(folder.Path("frames")))
      if (fs::file_size(folder.Path("frames/" + name)) == 0) empty.push_back(name);
    EXPECT_EQ(empty, std::vector<std::string>{"f_0003.exr"});
    EXPECT_TRUE(finished());
  }
}

}  // namespace
}  // namespace vortelle::test

// vortelle under faults: the disk filling up or the output folder vanishing in
// the middle of a loop, and plug-in or preset files that are damaged. Each
// ends with one clear line, a non-zero status and no partial or temporary
// file, and frames written before the fault stay whole.
#include <elf.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "tests/cli/run_vortelle.h"

namespace vortelle::test {
namespace {

namespace fs = std::filesystem;

std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

void ExpectOneLineError(const RunResult& run, const std::string& part) {
  EXPECT_NE(0, run.status);
  EXPECT_EQ(0u, run.err.rfind("vortelle: ", 0)) << run.err;
  EXPECT_EQ(1, std::count(run.err.begin(), run.err.end(), '\n')) << run.err;
  EXPECT_NE(std::string::npos, run.err.find(part)) << "expected \"" << part << "\" in: " << run.err;
}

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

const std::vector<std::string> kLoop = {"loop", "--frames", "12", "--jobs", "1", "--width", "96", "--height", "96", "--quiet"};

// Every file under folder, relative to it, with each folder that holds
// nothing listed as "name/".
std::vector<std::string> Tree(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).string();
    if (!entry.is_directory()) names.push_back(name);
    else if (fs::is_empty(entry.path())) names.push_back(name + "/");
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Whether a small file system of its own can be mounted on folder (made
// here), in a private mount namespace: root only.
bool CanMountSmallDisk(const std::string& folder) {
  fs::create_directories(folder);
  return RunProgram("/usr/bin/unshare", {"-m", "sh", "-c", "mount -t tmpfs -o size=8k tmpfs " + Quote(folder)}).status == 0;
}

// Runs the shell command with a tmpfs of size mounted on folder; its output
// lists what is left in the folder. Status 99: the mount failed.
RunResult RunOnSmallDisk(const std::string& folder, const std::string& size, const std::string& command) {
  const std::string script = "mount -t tmpfs -o size=" + size + " tmpfs " + Quote(folder) + " || exit 99; " + command +
                             "; status=$?; ls -A " + Quote(folder) + "; exit $status";
  return RunProgram("/usr/bin/unshare", {"-m", "sh", "-c", script});
}

TEST(Faults, DiskFullMidLoopKeepsTheFramesAlreadyWritten) {
  // The frame number in the file's name, and in a folder's name (each frame
  // its own folder: the one made for the frame that did not fit goes again).
  for (const std::string pattern : {"f_####.png", "shot_####/f.png"}) {
    SCOPED_TRACE(pattern);
    const TempFolder folder;
    const std::string full = folder.Path("full"), kept = folder.Path("kept"), whole = folder.Path("whole");
    fs::create_directories(kept);
    fs::create_directories(whole);
    if (!CanMountSmallDisk(full))
      GTEST_SKIP() << "cannot mount a small tmpfs here (needs root and unshare)";

    std::vector<std::string> args = kLoop;
    args.insert(args.end(), {"-o", whole + "/" + pattern});
    ASSERT_EQ(0, RunVortelle(args).status);

    // 12 frames of several KB each do not fit in 8 KB: the loop fails part-way.
    std::string command = Quote(VORTELLE_CLI);
    for (const std::string& arg : kLoop) command += " " + Quote(arg);
    command += " -o " + Quote(full + "/" + pattern);
    const std::string script = "mount -t tmpfs -o size=8k tmpfs " + Quote(full) + " || exit 99; " + command +
                               "; status=$?; cp -a " + Quote(full) + "/. " + Quote(kept) + "/; exit $status";
    const RunResult run = RunProgram("/usr/bin/unshare", {"-m", "sh", "-c", script});
    ASSERT_NE(99, run.status) << run.err;
    ExpectOneLineError(run, "frame ");

    const std::vector<std::string> written = Tree(kept);
    EXPECT_GE(written.size(), 1u);
    EXPECT_LT(written.size(), 12u);
    for (const std::string& name : written) {
      EXPECT_EQ(std::string::npos, name.find(".tmp")) << "temporary file left: " << name;
      EXPECT_NE('/', name.back()) << "empty folder left: " << name;
      EXPECT_EQ(ReadFile(whole + "/" + name), ReadFile(kept + "/" + name)) << name << " is not whole";
    }
  }
}

TEST(Faults, DiskFullWhileOneFrameIsWrittenOnSeveralThreads) {
  // Files whose parts are compressed and written on two threads at once (the
  // failing write may be a helper's), and files libtiff writes row by row.
  const TempFolder folder;
  const std::string full = folder.Path("full");
  if (!CanMountSmallDisk(full)) GTEST_SKIP() << "cannot mount a small tmpfs here (needs root and unshare)";
  const std::vector<std::vector<std::string>> cases = {
      {"-o", full + "/f.png"}, {"-o", full + "/f.tif"}, {"--compression", "lzw", "-o", full + "/f.tif"},
      {"-o", full + "/f.exr"}};
  for (const std::vector<std::string>& output : cases) {
    std::string command = Quote(VORTELLE_CLI) + " render --quiet --threads 2 --width 1024 --height 1024 --depth 16";
    for (const std::string& arg : output) command += " " + Quote(arg);
    const RunResult run = RunOnSmallDisk(full, "64k", command);
    SCOPED_TRACE(output.back() + (output.size() > 2 ? " (" + output[1] + ")" : ""));
    ASSERT_NE(99, run.status) << run.err;
    ExpectOneLineError(run, "cannot write \"" + output.back() + "\": No space left on device");
    EXPECT_EQ("", run.out) << "left in the full folder";
  }
}

// Videos are written whole or not at all, as frames are: ffmpeg exits with 0
// when the end of a video does not fit, and its complaint is what tells. JPEG
// and a preset saved to a disk with no room left fail the same way.
TEST(Faults, DiskFullUnderVideosJpegAndPresets) {
  const TempFolder folder;
  const std::string full = folder.Path("full");
  if (!CanMountSmallDisk(full)) GTEST_SKIP() << "cannot mount a small tmpfs here (needs root and unshare)";
  const std::string loop = "loop --quiet --frames 30 --width 96 --height 96 -o ";
  struct Case {
    std::string args, written;
    bool filled;  // the disk is filled to the last byte first
  };
  const Case cases[] = {
      {loop + Quote(full + "/l.gif"), full + "/l.gif", false},
      {loop + Quote(full + "/l.mp4"), full + "/l.mp4", false},
      {loop + Quote(full + "/l.mov"), full + "/l.mov", false},
      {loop + Quote(full + "/l.webm"), full + "/l.webm", false},
      {"render --quiet --width 512 --height 512 -o " + Quote(full + "/f.jpg"), full + "/f.jpg", false},
      {"render --quiet --width 8 --height 8 -o " + Quote(folder.Path("f.png")) + " --save-preset " +
           Quote(full + "/p.json"), full + "/p.json", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    const std::string fill = c.filled ? "cat /dev/zero > " + Quote(full + "/.fill") + " 2>/dev/null; " : "";
    const RunResult run = RunOnSmallDisk(full, "8k", fill + Quote(VORTELLE_CLI) + " " + c.args + "; status=$?; rm -f " +
                                                         Quote(full + "/.fill") + "; (exit $status)");
    ASSERT_NE(99, run.status) << run.err;
    ExpectOneLineError(run, "cannot write \"" + c.written + "\": No space left on device");
    EXPECT_EQ("", run.out) << "left in the full folder";
  }
}

TEST(Faults, OutputFolderRemovedMidLoop) {
  const TempFolder folder;
  const std::string frames = folder.Path("frames"), errors = folder.Path("stderr.txt");
  fs::create_directories(frames);

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(err, 2);
    const std::string output = frames + "/f_####.png";
    execl(VORTELLE_CLI, VORTELLE_CLI, "loop", "--frames", "5000", "--jobs", "1", "--width", "128", "--height", "128",
          "--quiet", "-o", output.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // Once the first frame is there, take the folder away under the running loop.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!fs::exists(frames + "/f_0000.png") && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_TRUE(fs::exists(frames + "/f_0000.png"));
  std::error_code ignored;
  while (fs::exists(frames)) fs::remove_all(frames, ignored);  // files may appear while it goes

  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  ASSERT_TRUE(WIFEXITED(status));
  RunResult run{WEXITSTATUS(status), "", ReadFile(errors)};
  ExpectOneLineError(run, frames);
  EXPECT_FALSE(fs::exists(frames)) << "the output folder was made again";
}

TEST(Faults, DamagedOrForeignFilesAreRefusedClearly) {
  const TempFolder folder;
  // The real plug-in cut short inside its loadable segments.
  const std::string plugin = ReadFile(VORTELLE_PLUGIN_SO);
  std::ofstream(folder.Path("truncated.so"), std::ios::binary).write(plugin.data(), 16384);
  // And cut inside its last loaded segment only: every segment starts in the
  // file, the last one's bytes do not all fit.
  Elf64_Ehdr header;
  std::memcpy(&header, plugin.data(), sizeof header);
  uint64_t lastStart = 0, lastEnd = 0;
  for (int i = 0; i < header.e_phnum; ++i) {
    Elf64_Phdr segment;
    std::memcpy(&segment, plugin.data() + header.e_phoff + static_cast<size_t>(i) * sizeof segment, sizeof segment);
    if (segment.p_type == PT_LOAD && segment.p_offset >= lastStart) {
      lastStart = segment.p_offset;
      lastEnd = segment.p_offset + segment.p_filesz;
    }
  }
  ASSERT_GT(lastEnd, lastStart + 1);
  const uint64_t cut = lastStart + (lastEnd - lastStart) / 2;
  std::ofstream(folder.Path("last_cut.so"), std::ios::binary).write(plugin.data(), static_cast<std::streamsize>(cut));
  // A preset with bytes that are not UTF-8, and one that is not JSON at all.
  std::ofstream(folder.Path("latin1.json"), std::ios::binary) << "{\"Sc\xe4le\": 3}";
  std::ofstream(folder.Path("binary.json"), std::ios::binary) << std::string("\x89PNG\r\n\x1a\n\0\0", 10);
  std::ofstream(folder.Path("text.json"), std::ios::binary) << "Scale = 3\n";
  std::string other_library;
  for (const char* candidate : {"/lib/x86_64-linux-gnu/libz.so.1", "/usr/lib/x86_64-linux-gnu/libz.so.1"})
    if (fs::exists(candidate)) other_library = candidate;

  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {"truncated plug-in", {"--plugin", folder.Path("truncated.so")}, "cannot load plug-in"},
      {"plug-in cut inside its last segment", {"--plugin", folder.Path("last_cut.so")},
       "last_cut.so: damaged or cut short: it is " + std::to_string(cut) + " bytes, its code needs " + std::to_string(lastEnd)},
      {"preset not UTF-8", {"--preset", folder.Path("latin1.json")}, "latin1.json is not UTF-8 text: byte 0xE4 at line 1, column 5"},
      {"preset not JSON", {"--preset", folder.Path("binary.json")}, "binary.json is not UTF-8 text: byte 0x89 at line 1, column 1"},
      {"preset not JSON after all", {"--preset", folder.Path("text.json")}, "text.json is not valid JSON: unexpected 'S' at line 1, column 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-o", folder.Path("out.png")});
    ExpectOneLineError(RunVortelle(args), c.message);
    EXPECT_FALSE(fs::exists(folder.Path("out.png")));
  }
  if (!other_library.empty()) {
    SCOPED_TRACE(other_library);
    ExpectOneLineError(RunVortelle({"--plugin", other_library, "-o", folder.Path("out.png")}),
                       "exports no PluginDataEntryFunction");
  }
  EXPECT_EQ((std::vector<std::string>{"binary.json", "last_cut.so", "latin1.json", "text.json", "truncated.so"}), Names(folder.Path("")));
}

}  // namespace
}  // namespace vortelle::test

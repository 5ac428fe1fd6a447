// The Windows build's `vortelle.exe studio`, under Wine: served on 127.0.0.1
// over Winsock with the same guards, Windows' path rules among them, and an
// export equal to the Linux command line's file.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "tests/cli/run_vortelle.h"

// Each test gets a studio process of its own: SetUp spawns it in an empty temporary folder, reads
// its port from the first output line and its token from the page it serves, and TearDown kills
// it. The tests post image exports through Export with headers they choose, so a request can carry
// the token or lack it. One test expects refusals and a folder still empty; the other polls an
// accepted job, then compares its file with one rendered natively in the same folder.
extern char** environ;

namespace vortelle {
namespace {

using Json = nlohmann::json;

class WindowsStudio : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string build = VORTELLE_WINDOWS_BUILD;
    if (build.empty()) GTEST_SKIP() << "no Windows build configured (VORTELLE_WINDOWS_BUILD_DIR)";
    // The default preset always names build/windows, built or not.
    if (!std::filesystem::exists(build + "/vortelle.exe"))
      GTEST_SKIP() << "no Windows build at " << build << " (cmake --preset windows && cmake --build --preset windows)";
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // Runs in the child before the program is loaded, so relative export paths land in folder_.
    posix_spawn_file_actions_addchdir_np(&actions, folder_.path().c_str());
    std::string wine = VORTELLE_WINDOWS_WINE, program = build + "/vortelle.exe", command = "studio",
                portOption = "--port", port = "0";
    char* argv[] = {wine.data(), program.data(), command.data(), portOption.data(), port.data(), nullptr};
    ASSERT_EQ(posix_spawn(&child_, wine.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's write end left open, fgets below would wait forever on a child that exits
    // without printing, since the pipe would never reach its end.
    close(out[1]);
    output_ = fdopen(out[0], "r");
    char line[256] = {};
    ASSERT_NE(std::fgets(line, sizeof line, output_), nullptr) << "vortelle.exe studio printed nothing";
    std::smatch found;
    const std::string text = line;
    ASSERT_TRUE(std::regex_search(text, found, std::regex("^vortelle studio: http://127\\.0\\.0\\.1:([0-9]+)/")))
        << text;
    port_ = std::stoi(found[1]);
    client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
    client_->set_read_timeout(120);
    const auto page = client_->Get("/");
    ASSERT_TRUE(page);
    ASSERT_EQ(page->status, 200);
    ASSERT_TRUE(std::regex_search(page->body, found, std::regex("name=\"vortelle-token\" content=\"([0-9a-f]{32})\"")));
    token_ = found[1];
  }
  // Also runs after SetUp skips. child_ is then still 0, and kill with 0 would signal the test's
  // own process group.
  void TearDown() override {
    if (child_ > 0) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    if (output_) std::fclose(output_);
  }

  // The size, flow type and depth here are repeated in the command lines
  // ExportsTheLinuxCommandLinesFile expects and runs; change them together.
  httplib::Result Export(const std::string& path, httplib::Headers headers) {
    const Json body = {{"look", {{"frame", {{"width", 64}, {"height", 40}}}, {"values", {{"flow-type", "Swirl"}}}}},
                       {"kind", "image"}, {"path", path}, {"depth", 16}};
    return client_->Post("/api/export", headers, body.dump(), "application/json");
  }
  httplib::Headers Token() const { return {{"X-Vortelle-Token", token_}}; }

  test::TempFolder folder_;
  pid_t child_ = 0;
  std::FILE* output_ = nullptr;
  int port_ = 0;
  std::string token_;
  std::unique_ptr<httplib::Client> client_;
};

TEST_F(WindowsStudio, RefusesForeignRequestsAndPathsThatLeaveItsFolder) {
  // The port is the right one, so only the name is foreign.
  const std::string host = "evil.example:" + std::to_string(port_);
  EXPECT_EQ(client_->Get("/", {{"Host", host}})->status, 403);
  EXPECT_EQ(Export("a.png", {{"Host", host}, {"X-Vortelle-Token", token_}})->status, 403) << "a foreign Host";
  EXPECT_EQ(Export("a.png", {})->status, 403) << "no token";
  EXPECT_EQ(Export("a.png", {{"Origin", "http://evil.example"}, {"X-Vortelle-Token", token_}})->status, 403);
  // Parent folders, drive letters (C:a.png is relative to that drive's current folder), network
  // shares, device names with or without an extension, a stream name, a trailing dot and a
  // wildcard.
  for (const char* path : {"../a.png", "exports/../../a.png", "C:/a.png", "C:a.png", "Z:\\a.png", "\\\\server\\share\\a.png",
                           "//server/share/a.png", "NUL", "nul.png", "exports/CON.png", "COM1", "file.png:stream",
                           "a.png.", "a?.png"}) {
    // The token is valid, so a 400 rather than a 403 shows the path was what failed.
    const auto refused = Export(path, Token());
    ASSERT_TRUE(refused) << path;
    EXPECT_EQ(refused->status, 400) << path << ": " << refused->body;
    EXPECT_TRUE(Json::parse(refused->body).contains("error")) << path;
  }
  EXPECT_TRUE(test::FilesUnder(folder_.path()).empty());
}

TEST_F(WindowsStudio, ExportsTheLinuxCommandLinesFile) {
  const auto started = Export("exports/look.png", Token());
  ASSERT_TRUE(started);
  ASSERT_EQ(started->status, 202) << started->body;
  const Json body = Json::parse(started->body);
  EXPECT_EQ(body["command"], "vortelle render --width 64 --height 40 --flow-type Swirl -o exports/look.png --depth 16");
  std::string state = "running";
  // Waits at least 60 s (1200 times 50 ms) before giving up; any state but "running" ends the
  // loop, so a failed job is reported at once.
  for (int i = 0; i < 1200 && state == "running"; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto status = client_->Get("/api/export/" + std::to_string(body["job"].get<int>()), Token());
    ASSERT_TRUE(status);
    state = Json::parse(status->body)["state"];
  }
  ASSERT_EQ(state, "done");
  const test::RunResult linux =
      test::RunVortelle({"render", "--width", "64", "--height", "40", "--flow-type", "Swirl", "-o", "linux.png",
                         "--depth", "16"},
                        folder_.path());
  ASSERT_EQ(linux.status, 0) << linux.err;
  // Compared inside EXPECT_TRUE, so a mismatch does not print two binary files.
  EXPECT_TRUE(test::ReadFile(folder_.Path("exports/look.png")) == test::ReadFile(folder_.Path("linux.png")));
}

}  // namespace
}  // namespace vortelle

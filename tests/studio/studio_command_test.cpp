// `vortelle studio` as a user starts and stops it.
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "tests/cli/run_vortelle.h"

extern char** environ;

namespace vortelle {
namespace {

// A port on 127.0.0.1 held open for the test's length.
class HeldPort {
 public:
  HeldPort() {
    socket_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(socket_, 1);
    socklen_t size = sizeof address;
    getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
  }
  ~HeldPort() { close(socket_); }
  int port() const { return port_; }

 private:
  int socket_ = -1;
  int port_ = 0;
};

TEST(StudioCommand, StartsPrintsItsAddressAndStopsCleanlyOnCtrlC) {
  test::TempFolder folder;
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addchdir_np(&actions, folder.path().c_str());
  std::string program = VORTELLE_CLI, command = "studio", portOption = "--port", port = "0";
  char* argv[] = {program.data(), command.data(), portOption.data(), port.data(), nullptr};
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ), 0);
  close(out[1]);
  std::FILE* output = fdopen(out[0], "r");
  char line[256] = {};
  ASSERT_NE(std::fgets(line, sizeof line, output), nullptr);
  EXPECT_EQ(std::string(line).rfind("vortelle studio: http://127.0.0.1:", 0), 0u) << line;

  kill(child, SIGINT);
  // A studio that ignores Ctrl-C fails the test instead of hanging it.
  int status = 0;
  pid_t ended = 0;
  for (int waited = 0; waited < 3000 && ended == 0; ++waited) {
    ended = waitpid(child, &status, WNOHANG);
    if (ended == 0) usleep(10000);
  }
  if (ended == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  std::fclose(output);
  posix_spawn_file_actions_destroy(&actions);
  ASSERT_NE(ended, 0) << "still serving 30 s after Ctrl-C";
  ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal instead of stopping";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// `vortelle studio` started in a fresh folder, its first line read; stopped
// with Ctrl-C when the test is done with it. Its standard error is kept.
class RunningStudio {
 public:
  // launcher, when given, runs the studio: its command line comes before
  // the studio's.
  RunningStudio(const std::vector<std::string>& options, const std::vector<std::string>& env = {},
                const std::vector<std::string>& launcher = {}) {
    int out[2];
    if (pipe(out) != 0) return;
    const std::string errors = folder_.Path("stderr");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, folder_.path().c_str());
    std::vector<std::string> args = launcher;
    args.insert(args.end(), {VORTELLE_CLI, "studio"});
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = env;
    for (char** entry = environ; *entry; ++entry) environment.push_back(*entry);  // the first of a name wins
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawn(&child_, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::FILE* output = fdopen(out[0], "r");
    char line[256] = {};
    if (std::fgets(line, sizeof line, output)) first_ = line;
    std::fclose(output);
  }
  ~RunningStudio() { Stop(); }
  const std::string& firstLine() const { return first_; }
  int port() const {
    const size_t colon = first_.find(':', first_.find("//"));
    return colon == std::string::npos ? -1 : std::atoi(first_.c_str() + colon + 1);
  }
  const test::TempFolder& folder() const { return folder_; }
  // Ctrl-C, then its standard error.
  std::string Stop() {
    if (child_ > 0) {
      kill(child_, SIGINT);
      waitpid(child_, nullptr, 0);
      child_ = 0;
    }
    return test::ReadFile(folder_.Path("stderr"));
  }

 private:
  test::TempFolder folder_;
  pid_t child_ = 0;
  std::string first_;
};

// A second studio on a port the first one serves on does not start: with
// port sharing on, the system would spread the page's requests over both.
TEST(StudioCommand, ASecondStudioOnTheSamePortFailsInOneLine) {
  RunningStudio first({"--port", "0"});
  ASSERT_GT(first.port(), 0) << first.firstLine();
  const std::string port = std::to_string(first.port());
  // timeout(1) ends a second studio that started after all.
  const test::RunResult second = test::RunProgram("/usr/bin/timeout", {"20", VORTELLE_CLI, "studio", "--port", port});
  EXPECT_EQ(second.status, 1) << second.out << second.err;
  EXPECT_EQ(second.out, "");
  EXPECT_NE(second.err.find("cannot listen on 127.0.0.1 port " + port + ": Address already in use"), std::string::npos)
      << second.err;
  EXPECT_EQ(second.err.find('\n'), second.err.size() - 1) << second.err;
}

// --open where no browser can be opened: one line of ours, not the opener's.
TEST(StudioCommand, OpenWithoutABrowserSaysSoInOneLine) {
  test::TempFolder bin;
  // xdg-open as it ends on a machine with no browser: complaints, status 3.
  test::WriteFile(bin.Path("xdg-open"),
                  "#!/bin/sh\nfor i in 1 2 3 4 5 6 7; do echo \"xdg-open: no method available $i\" >&2; done\nexit 3\n");
  chmod(bin.Path("xdg-open").c_str(), 0755);
  RunningStudio studio({"--port", "0", "--open"}, {"PATH=" + bin.path() + ":/usr/bin:/bin"});
  ASSERT_GT(studio.port(), 0) << studio.firstLine();
  usleep(500000);  // xdg-open has ended
  const std::string errors = studio.Stop();
  EXPECT_EQ(errors, "vortelle studio: no browser could be opened (xdg-open failed); open http://127.0.0.1:" +
                        std::to_string(studio.port()) + "/ yourself\nvortelle studio: stopped\n");
}

TEST(StudioCommand, ExplainsATakenPortAndBadOptionsInOneLine) {
  const HeldPort held;
  const test::RunResult taken = test::RunVortelle({"studio", "--port", std::to_string(held.port())});
  EXPECT_EQ(taken.status, 1);
  EXPECT_NE(taken.err.find("cannot listen on 127.0.0.1 port " + std::to_string(held.port()) + ": Address already in use"),
            std::string::npos)
      << taken.err;
  EXPECT_EQ(taken.err.find('\n'), taken.err.size() - 1) << taken.err;

  for (const char* bad : {"65536", "-1", "http", "", "8 0"}) {
    const test::RunResult result = test::RunVortelle({"studio", "--port", bad});
    EXPECT_EQ(result.status, 2) << bad << ": " << result.err;
  }
  const test::RunResult listen = test::RunVortelle({"studio", "--listen", "example.com"});
  EXPECT_EQ(listen.status, 2) << listen.err;
  EXPECT_NE(listen.err.find("is not an IP address"), std::string::npos) << listen.err;
}

// A video cut short by a full disk is a failed export, not a done one.
TEST(StudioCommand, AnExportThatMeetsAFullDiskFails) {
  if (test::RunProgram("/usr/bin/unshare", {"-m", "true"}).status != 0)
    GTEST_SKIP() << "cannot mount a small tmpfs here (needs root and unshare)";
  // The studio in a mount namespace of its own, with an 8 KB disk as full/.
  RunningStudio studio({"--port", "0"}, {},
                       {"/usr/bin/unshare", "-m", "sh", "-c",
                        "mkdir full && mount -t tmpfs -o size=8k tmpfs full && exec \"$0\" \"$@\""});
  ASSERT_GT(studio.port(), 0) << studio.Stop();
  httplib::Client client("127.0.0.1", studio.port());
  const auto page = client.Get("/");
  ASSERT_TRUE(page);
  std::smatch found;
  ASSERT_TRUE(std::regex_search(page->body, found, std::regex("name=\"vortelle-token\" content=\"([0-9a-f]{32})\"")));
  const httplib::Headers token = {{"X-Vortelle-Token", found[1]}};
  const auto started = client.Post("/api/export", token,
                                   R"({"look": {"frame": {"width": 96, "height": 96}}, "kind": "loop",
                                       "path": "full/l.mp4", "frames": 30, "fps": 30})",
                                   "application/json");
  ASSERT_TRUE(started);
  ASSERT_EQ(started->status, 202) << started->body;
  const std::string job = "/api/export/" + std::to_string(nlohmann::json::parse(started->body)["job"].get<int>());
  nlohmann::json status;
  for (int i = 0; i < 600 && (status.empty() || status["state"] == "running"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    status = nlohmann::json::parse(client.Get(job, token)->body);
  }
  EXPECT_EQ(status["state"], "failed") << status;
  EXPECT_NE(status.value("error", "").find("l.mp4\": No space left on device"), std::string::npos) << status;
}

// Under a task limit, as containers and login sessions set one, the studio
// cannot start a thread for each of many connections: they wait for the
// threads it has, and it serves on.
TEST(StudioCommand, ServesOnWhenNoThreadCanStart) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to run the studio as a user of its own under a task limit";
  test::TempFolder folder;
  chmod(folder.path().c_str(), 0777);
  const std::string errors = folder.Path("stderr");
  // The studio's own threads (one painter a core, and a few) and 3 more.
  const rlim_t tasks = std::thread::hardware_concurrency() + 6;
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(out[1], 1);
    close(out[0]);
    dup2(open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666), 2);
    constexpr uid_t kUser = 47231;  // a user with no other processes on the machine
    const rlimit limit{tasks, tasks};
    if (chdir(folder.path().c_str()) != 0 || setrlimit(RLIMIT_NPROC, &limit) != 0 || setgroups(0, nullptr) != 0 ||
        setgid(kUser) != 0 || setuid(kUser) != 0)
      _exit(125);
    execl(VORTELLE_CLI, VORTELLE_CLI, "studio", "--port", "0", static_cast<char*>(nullptr));
    _exit(126);
  }
  close(out[1]);
  std::FILE* output = fdopen(out[0], "r");
  char line[256] = {};
  const bool started = std::fgets(line, sizeof line, output) != nullptr;
  std::fclose(output);
  if (!started) {
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) >= 125) GTEST_SKIP() << "cannot run the build as another user here";
    FAIL() << "the studio did not start: " << test::ReadFile(errors);
  }
  const std::string first = line;
  const int port = std::atoi(first.c_str() + first.find(':', first.find("//")) + 1);

  std::vector<int> idle;
  for (int i = 0; i < 200; ++i) {
    idle.push_back(socket(AF_INET, SOCK_STREAM, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    connect(idle.back(), reinterpret_cast<sockaddr*>(&address), sizeof address);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, WNOHANG), 0) << "the studio died: " << test::ReadFile(errors);
  for (const int connection : idle) close(connection);

  httplib::Client client("127.0.0.1", port);
  client.set_read_timeout(10);
  const auto page = client.Get("/");
  ASSERT_TRUE(page) << "no answer after the connections went: " << test::ReadFile(errors);
  EXPECT_EQ(page->status, 200);
  kill(child, SIGINT);
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << test::ReadFile(errors);
  EXPECT_NE(test::ReadFile(errors).find("cannot start a thread for a connection"), std::string::npos)
      << "the limit was not reached: " << test::ReadFile(errors);
}

}  // namespace
}  // namespace vortelle

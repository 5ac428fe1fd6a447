// `vortelle studio` as a user starts and stops it.
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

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

TEST(StudioCommand, ExplainsATakenPortAndBadOptionsInOneLine) {
  const HeldPort held;
  const test::RunResult taken = test::RunVortelle({"studio", "--port", std::to_string(held.port())});
  EXPECT_EQ(taken.status, 1);
  EXPECT_NE(taken.err.find("cannot listen on 127.0.0.1 port " + std::to_string(held.port()) + ": Address already in use"),
            std::string::npos)
      << taken.err;
  EXPECT_EQ(taken.err.find('\n'), taken.err.size() - 1) << taken.err;

  for (const char* bad : {"65536", "-1", "http", ""}) {
    const test::RunResult result = test::RunVortelle({"studio", "--port", bad});
    EXPECT_EQ(result.status, 2) << bad << ": " << result.err;
  }
  const test::RunResult listen = test::RunVortelle({"studio", "--listen", "example.com"});
  EXPECT_EQ(listen.status, 2) << listen.err;
  EXPECT_NE(listen.err.find("is not an IP address"), std::string::npos) << listen.err;
}

}  // namespace
}  // namespace vortelle

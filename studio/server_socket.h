// How the studio's HTTP server meets the network, in one place (the only
// code that knows the socket layer): a port of its own, a listen queue fit
// for a page that fires many requests at once, timeouts so that connections
// which send nothing cannot hold it, and a thread per connection as needed.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include <httplib.h>

namespace vortelle {

// Connections waiting to be accepted. cpp-httplib listens with a queue of 5,
// which a page's burst of requests overflows; the kernel caps this at
// net.core.somaxconn.
inline constexpr int kListenQueue = 1024;
// Seconds a connection may keep the server waiting for a request, or for the
// rest of one; a page on this machine sends its requests at once.
inline constexpr int kIdleSeconds = 2;
inline constexpr int kWriteSeconds = 10;
// Threads serving connections, made as connections come and ended when idle:
// idle or slow connections each hold one, so there must be room for far
// more of them than a page opens, without keeping them all for good.
inline constexpr int kConnectionThreads = 256;

// cpp-httplib's server, set up as above.
class StudioHttpServer : public httplib::Server {
 public:
  StudioHttpServer();
  // After binding: lengthens the listen queue (listen() again on the
  // listening socket, which Linux takes as the new length). False when it
  // could not.
  bool LengthenListenQueue();
};

// cpp-httplib's task queue, growing a thread for each connection no idle
// thread can take, up to most, and letting a thread go after a while idle.
class ConnectionThreads : public httplib::TaskQueue {
 public:
  explicit ConnectionThreads(int most) : most_(most) {}
  ~ConnectionThreads() override { shutdown(); }
  void enqueue(std::function<void()> job) override;
  // Runs the jobs queued, then waits for every thread to end.
  void shutdown() override;

 private:
  void Work();

  std::mutex lock_;
  std::condition_variable wake_, ended_;
  std::deque<std::function<void()>> jobs_;
  const int most_;
  int threads_ = 0, idle_ = 0;
  bool stopping_ = false;
};

}  // namespace vortelle

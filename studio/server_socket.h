// How the studio's HTTP server meets the network, in one place (the only
// code that knows the socket layer): a port of its own, a listen queue fit
// for a page that fires many requests at once, timeouts so that connections
// which send nothing cannot hold it, a deadline and a size limit for each
// request so that slow or huge ones cannot hold it either, and a thread per
// connection as needed.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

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
// Seconds from a request's first byte to the end of its body. Each read has
// kIdleSeconds, but a client sending a byte now and then would otherwise keep
// its thread for as long as it likes.
inline constexpr int kRequestSeconds = 5;
// Bytes of a request's line and headers together; a page sends under 2 KB.
inline constexpr size_t kHeaderBlockLimit = 32 * 1024;
// Threads serving connections, made as connections come and ended when idle:
// idle or slow connections each hold one, so there must be room for far
// more of them than a page opens, without keeping them all for good.
inline constexpr int kConnectionThreads = 256;

// The answer to a request refused on its headers alone, before the rest of it
// is read: status 0 lets it through.
struct HeaderRefusal {
  int status = 0;
  std::string body;  // JSON
};
// Looks at one header of a request for target (its path and query) as soon
// as the header has arrived.
using HeaderScreen =
    std::function<HeaderRefusal(const std::string& target, const std::string& name, const std::string& value)>;

// cpp-httplib's server, set up as above. It reads each request's headers
// itself (within kHeaderBlockLimit, by the deadline, through screen) before
// cpp-httplib parses them, and counts its body against the payload limit
// whether it comes with a length or in chunks.
class StudioHttpServer : public httplib::Server {
 public:
  StudioHttpServer();
  // After binding: lengthens the listen queue (listen() again on the
  // listening socket, which Linux takes as the new length). False when it
  // could not.
  bool LengthenListenQueue();
  void SetHeaderScreen(HeaderScreen screen) { screen_ = std::move(screen); }
  // Whether the request this thread is reading sent more body than the
  // payload limit (in chunks: a length over it is answered 413 at once).
  static bool BodyOverflowed();

 private:
  bool process_and_close_socket(socket_t sock) override;
  HeaderScreen screen_;
};

// Starts a thread running work, or throws std::system_error when the system
// has none to give.
using ThreadStarter = std::function<void(std::function<void()> work)>;
void StartDetachedThread(std::function<void()> work);

// cpp-httplib's task queue, growing a thread for each connection no idle
// thread can take, up to most, and letting a thread go after a while idle.
// When no thread can be started (a task limit reached), a connection waits
// for a thread already running, or with none running is served by the
// thread that queued it.
class ConnectionThreads : public httplib::TaskQueue {
 public:
  explicit ConnectionThreads(int most, ThreadStarter start = StartDetachedThread)
      : most_(most), start_(std::move(start)) {}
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
  const ThreadStarter start_;
  int threads_ = 0, idle_ = 0;
  bool stopping_ = false, toldNoThread_ = false;
};

}  // namespace vortelle

#include "studio/server_socket.h"

#include <chrono>
#include <thread>

#include "studio/platform.h"

namespace vortelle {
namespace {

// An idle thread waits this long for a connection before it ends.
constexpr auto kThreadIdle = std::chrono::seconds(30);

}  // namespace

StudioHttpServer::StudioHttpServer() {
  set_socket_options(ClaimPortAlone);
  set_keep_alive_timeout(kIdleSeconds);
  set_read_timeout(kIdleSeconds, 0);
  set_write_timeout(kWriteSeconds, 0);
  new_task_queue = [] { return new ConnectionThreads(kConnectionThreads); };
}

bool StudioHttpServer::LengthenListenQueue() {
  const socket_t sock = svr_sock_;
  return sock != INVALID_SOCKET && ::listen(sock, kListenQueue) == 0;
}

void ConnectionThreads::enqueue(std::function<void()> job) {
  std::lock_guard<std::mutex> hold(lock_);
  jobs_.push_back(std::move(job));
  // Idle threads each take one job; a job beyond them gets a thread of its own.
  if (static_cast<int>(jobs_.size()) > idle_ && threads_ < most_) {
    ++threads_;
    std::thread([this] { Work(); }).detach();
  } else {
    wake_.notify_one();
  }
}

void ConnectionThreads::shutdown() {
  std::unique_lock<std::mutex> hold(lock_);
  stopping_ = true;
  wake_.notify_all();
  ended_.wait(hold, [this] { return threads_ == 0; });
}

void ConnectionThreads::Work() {
  std::unique_lock<std::mutex> hold(lock_);
  for (;;) {
    ++idle_;
    const bool hasWork = wake_.wait_for(hold, kThreadIdle, [this] { return !jobs_.empty() || stopping_; });
    --idle_;
    if (jobs_.empty() || !hasWork) break;  // idle for long, or stopping with nothing left
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    hold.unlock();
    job();
    hold.lock();
  }
  // The last thing this thread does with the queue: shutdown may free it once
  // the count reaches 0 and the lock is let go.
  --threads_;
  ended_.notify_all();
}

}  // namespace vortelle

#include "studio/server_socket.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>
#include <utility>

#include "studio/platform.h"

namespace vortelle {
namespace {

using Clock = std::chrono::steady_clock;

// An idle thread waits this long for a connection before it ends.
constexpr auto kThreadIdle = std::chrono::seconds(30);

thread_local bool BodyOverflow = false;

// A connection's socket as cpp-httplib reads a request from it: first the
// request's line and headers, which ReadHeaderBlock has read ahead, then its
// body, each read waiting no later than the request's deadline, and the body
// cut off past its limit.
class DeadlineStream : public httplib::Stream {
 public:
  DeadlineStream(socket_t sock, time_t readSeconds, time_t writeSeconds)
      : sock_(sock), readSeconds_(readSeconds), writeSeconds_(writeSeconds) {}

  // A new request starts: bytes read ahead for it stay.
  void Begin(Clock::time_point deadline, size_t bodyLimit) {
    buffer_.erase(0, taken_);
    taken_ = 0;
    headerEnd_ = std::string::npos;
    bodyRead_ = 0;
    deadline_ = deadline;
    bodyLimit_ = bodyLimit;
    BodyOverflow = false;
  }
  bool HasReadAhead() const { return taken_ < buffer_.size(); }

  enum class Headers { kWhole, kTooLarge, kRefused, kLate, kCut };
  // Reads up to the blank line that ends the headers, showing screen each
  // header line as it comes; refusal is screen's answer when it refused.
  Headers ReadHeaderBlock(const HeaderScreen& screen, HeaderRefusal& refusal) {
    size_t lineStart = 0;
    std::string target;
    for (;;) {
      for (size_t end; (end = buffer_.find("\r\n", lineStart)) != std::string::npos; lineStart = end + 2) {
        if (end == lineStart && lineStart > 0) {
          headerEnd_ = end + 2;
          return Headers::kWhole;
        }
        const std::string line = buffer_.substr(lineStart, end - lineStart);
        if (lineStart == 0) {
          const size_t space = line.find(' ');
          target = space == std::string::npos ? "" : line.substr(space + 1, line.find(' ', space + 1) - space - 1);
          continue;
        }
        const size_t colon = line.find(':');
        if (colon == std::string::npos || !screen) continue;
        const size_t from = line.find_first_not_of(" \t", colon + 1);
        const size_t to = line.find_last_not_of(" \t");
        refusal = screen(target, line.substr(0, colon),
                         from == std::string::npos ? "" : line.substr(from, to + 1 - from));
        if (refusal.status != 0) return Headers::kRefused;
      }
      if (buffer_.size() > kHeaderBlockLimit) return Headers::kTooLarge;
      if (!WaitReadable()) return buffer_.empty() ? Headers::kCut : Headers::kLate;
      char chunk[4096];
      const ssize_t got = httplib::detail::read_socket(sock_, chunk, sizeof chunk, CPPHTTPLIB_RECV_FLAGS);
      if (got <= 0) return Headers::kCut;
      buffer_.append(chunk, static_cast<size_t>(got));
    }
  }

  bool is_readable() const override { return HasReadAhead() || WaitReadable(); }
  bool is_writable() const override { return httplib::detail::select_write(sock_, writeSeconds_, 0) > 0; }

  ssize_t read(char* ptr, size_t size) override {
    const bool body = headerEnd_ != std::string::npos && taken_ >= headerEnd_;
    if (body && bodyRead_ > bodyLimit_) {
      BodyOverflow = true;
      return -1;
    }
    ssize_t got = -1;
    if (HasReadAhead()) {
      const size_t n = std::min(size, buffer_.size() - taken_);
      std::memcpy(ptr, buffer_.data() + taken_, n);
      taken_ += n;
      got = static_cast<ssize_t>(n);
    } else if (WaitReadable()) {
      got = httplib::detail::read_socket(sock_, ptr, size, CPPHTTPLIB_RECV_FLAGS);
    }
    if (body && got > 0) bodyRead_ += static_cast<size_t>(got);
    return got;
  }
  ssize_t write(const char* ptr, size_t size) override {
    if (!is_writable()) return -1;
    return httplib::detail::send_socket(sock_, ptr, size, CPPHTTPLIB_SEND_FLAGS);
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    httplib::detail::get_remote_ip_and_port(sock_, ip, port);
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    httplib::detail::get_local_ip_and_port(sock_, ip, port);
  }
  socket_t socket() const override { return sock_; }

  // Writes a whole answer and its JSON body.
  void Answer(int status, const std::string& body) {
    const std::string head = "HTTP/1.1 " + std::to_string(status) + " " + httplib::detail::status_message(status) +
                             "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                             "\r\nX-Content-Type-Options: nosniff\r\nConnection: close\r\n\r\n";
    httplib::detail::write_data(*this, head.data(), head.size());
    httplib::detail::write_data(*this, body.data(), body.size());
  }

 private:
  // Whether the socket has bytes within the read timeout and before the deadline.
  bool WaitReadable() const {
    const auto left = std::min<long long>(
        std::chrono::duration_cast<std::chrono::microseconds>(deadline_ - Clock::now()).count(), readSeconds_ * 1000000LL);
    if (left <= 0) return false;
    return httplib::detail::select_read(sock_, static_cast<time_t>(left / 1000000), static_cast<time_t>(left % 1000000)) > 0;
  }
  socket_t sock_;
  time_t readSeconds_, writeSeconds_;
  std::string buffer_;  // read ahead from the socket
  size_t taken_ = 0;    // of buffer_, handed to cpp-httplib
  size_t headerEnd_ = std::string::npos;
  size_t bodyRead_ = 0, bodyLimit_ = 0;
  Clock::time_point deadline_;
};

std::string ErrorBody(const char* message) { return std::string("{\"error\":\"") + message + "\"}"; }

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

bool StudioHttpServer::BodyOverflowed() { return BodyOverflow; }

bool StudioHttpServer::process_and_close_socket(socket_t sock) {
  DeadlineStream stream(sock, read_timeout_sec_, write_timeout_sec_);
  bool served = false;
  for (size_t left = keep_alive_max_count_; left > 0 && svr_sock_ != INVALID_SOCKET; --left) {
    if (!stream.HasReadAhead() && !httplib::detail::keep_alive(sock, keep_alive_timeout_sec_)) break;
    // The body's limit on the wire: a body in chunks carries their framing,
    // and its content is held to the payload limit once it is read.
    stream.Begin(Clock::now() + std::chrono::seconds(kRequestSeconds), 2 * payload_max_length_);
    HeaderRefusal refusal;
    const DeadlineStream::Headers headers = stream.ReadHeaderBlock(screen_, refusal);
    if (headers == DeadlineStream::Headers::kRefused) {
      stream.Answer(refusal.status, refusal.body);
      break;
    }
    if (headers == DeadlineStream::Headers::kTooLarge) {
      stream.Answer(431, ErrorBody("the request's headers are too large"));
      break;
    }
    if (headers == DeadlineStream::Headers::kLate) {
      stream.Answer(408, ErrorBody("the request took too long to arrive"));
      break;
    }
    if (headers != DeadlineStream::Headers::kWhole) break;
    bool closed = false;
    served = process_request(stream, left == 1, closed, nullptr);
    if (!served || closed) break;
  }
  httplib::detail::shutdown_socket(sock);
  httplib::detail::close_socket(sock);
  return served;
}

void StartDetachedThread(std::function<void()> work) { std::thread(std::move(work)).detach(); }

void ConnectionThreads::enqueue(std::function<void()> job) {
  std::unique_lock<std::mutex> hold(lock_);
  jobs_.push_back(std::move(job));
  // Idle threads each take one job; a job beyond them gets a thread of its own.
  if (static_cast<int>(jobs_.size()) > idle_ && threads_ < most_) {
    ++threads_;
    try {
      start_([this] { Work(); });
      return;
    } catch (const std::system_error& error) {
      --threads_;
      if (!toldNoThread_)
        std::fprintf(stderr, "vortelle studio: cannot start a thread for a connection (%s); connections wait\n",
                     error.what());
      toldNoThread_ = true;
    }
    if (threads_ == 0) {
      // No thread would ever take it: served here, within its deadline.
      std::function<void()> mine = std::move(jobs_.back());
      jobs_.pop_back();
      hold.unlock();
      mine();
      return;
    }
  }
  wake_.notify_one();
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

// Preview renders never queue up: each request belongs to a lane ("preview",
// "play", "explore-0" ...), and a newer request in a lane supersedes the
// older ones, which stop waiting or are cancelled mid-render through the
// effect's abort callback. Across lanes, at most a fixed number of renders
// run at once; the others wait for a turn.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

namespace vortelle {

class RenderLanes {
 public:
  static constexpr int kExploreLanes = 16;
  static constexpr int kLanes = 2 + kExploreLanes;

  explicit RenderLanes(int concurrent) : concurrent_(concurrent) {}

  // The lane of a name, or -1 for a name that is none.
  static int LaneOf(const std::string& name);

  struct Ticket {
    int lane = 0;
    uint64_t number = 0;
  };

  // A request arrives: it supersedes every earlier one in its lane.
  Ticket Enter(int lane);

  // False once a newer request entered the ticket's lane. Safe from any
  // thread, without a lock (the effect asks it between bands).
  bool IsCurrent(const Ticket& ticket) const { return latest_[static_cast<size_t>(ticket.lane)].load() == ticket.number; }

  // Waits for a turn to render; false, at once, when superseded while waiting.
  bool Acquire(const Ticket& ticket);
  void Release();

 private:
  const int concurrent_;
  std::array<std::atomic<uint64_t>, kLanes> latest_{};
  std::atomic<uint64_t> issued_{0};
  std::mutex lock_;
  std::condition_variable turn_;
  int running_ = 0;
};

}  // namespace vortelle

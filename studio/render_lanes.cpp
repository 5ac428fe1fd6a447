/*
 * Decides which renders run: Enter makes a ticket the newest in its lane, Acquire waits for a free
 * slot, and Release gives it back. An Acquire that returns true needs one Release; one that
 * returns false holds no slot.
 */
#include "studio/render_lanes.h"

namespace vortelle {

// "explore-7" gives 2 + 7 = 9, and "explore-16" gives -1, as kExploreLanes is 16. At most two
// digits are read, so number cannot overflow.
int RenderLanes::LaneOf(const std::string& name) {
  if (name == "preview") return 0;
  if (name == "play") return 1;
  const std::string prefix = "explore-";
  if (name.rfind(prefix, 0) != 0 || name.size() > prefix.size() + 2 || name.size() == prefix.size()) return -1;
  int number = 0;
  for (size_t i = prefix.size(); i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return -1;
    number = number * 10 + (name[i] - '0');
  }
  if (name.size() == prefix.size() + 2 && name[prefix.size()] == '0') return -1;  // "explore-07"
  return number < kExploreLanes ? 2 + number : -1;
}

RenderLanes::Ticket RenderLanes::Enter(int lane) {
  const Ticket ticket{lane, ++issued_};
  latest_[static_cast<size_t>(lane)].store(ticket.number);
  {
    // Taking the lock, though nothing changes under it, keeps the notice from falling between a
    // waiter's check and its sleep.
    std::lock_guard<std::mutex> hold(lock_);  // a waiter in this lane rechecks now
  }
  turn_.notify_all();
  return ticket;
}

bool RenderLanes::Acquire(const Ticket& ticket) {
  std::unique_lock<std::mutex> hold(lock_);
  turn_.wait(hold, [&] { return running_ < concurrent_ || !IsCurrent(ticket); });
  if (!IsCurrent(ticket)) return false;
  ++running_;
  return true;
}

void RenderLanes::Release() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    --running_;
  }
  turn_.notify_all();
}

}  // namespace vortelle

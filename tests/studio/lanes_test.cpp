// Renders never queue up: a newer request supersedes the older ones in its
// lane, whether they wait or render, and never those of other lanes.
#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "studio/render_lanes.h"

namespace vortelle {
namespace {

TEST(RenderLanes, NamesTheirLanes) {
  EXPECT_EQ(RenderLanes::LaneOf("preview"), 0);
  EXPECT_EQ(RenderLanes::LaneOf("play"), 1);
  EXPECT_EQ(RenderLanes::LaneOf("explore-0"), 2);
  EXPECT_EQ(RenderLanes::LaneOf("explore-15"), 17);
  for (const char* bad : {"", "explore-", "explore-16", "explore-07", "explore-1x", "explore--1", "Preview"})
    EXPECT_EQ(RenderLanes::LaneOf(bad), -1) << bad;
}

TEST(RenderLanes, ANewerRequestSupersedesOnlyItsOwnLane) {
  RenderLanes lanes(2);
  const auto first = lanes.Enter(0);
  const auto other = lanes.Enter(1);
  EXPECT_TRUE(lanes.IsCurrent(first));
  const auto second = lanes.Enter(0);
  EXPECT_FALSE(lanes.IsCurrent(first));
  EXPECT_TRUE(lanes.IsCurrent(second));
  EXPECT_TRUE(lanes.IsCurrent(other));
  EXPECT_FALSE(lanes.Acquire(first)) << "a superseded request gets no turn";
}

TEST(RenderLanes, AWaiterLeavesAsSoonAsItIsSupersededAndTurnsAreBounded) {
  RenderLanes lanes(1);
  const auto busy = lanes.Enter(1);
  ASSERT_TRUE(lanes.Acquire(busy));  // the one turn is taken

  const auto waiting = lanes.Enter(0);
  std::atomic<int> outcome{-1};
  std::thread waiter([&] { outcome = lanes.Acquire(waiting) ? 1 : 0; });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(outcome.load(), -1) << "no turn is free, so it waits";

  const auto newest = lanes.Enter(0);
  waiter.join();
  EXPECT_EQ(outcome.load(), 0) << "superseded while waiting, it leaves without a turn";

  std::atomic<bool> got{false};
  std::thread next([&] { got = lanes.Acquire(newest); });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(got.load());
  lanes.Release();
  next.join();
  EXPECT_TRUE(got.load()) << "the newest takes the freed turn";
  lanes.Release();
}

}  // namespace
}  // namespace vortelle

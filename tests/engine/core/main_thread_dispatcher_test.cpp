// The dispatcher's drain, once per frame, allocates nothing once its buffers
// have grown to the traffic they carry.
#include <gtest/gtest.h>

#include "engine/core/main_thread_dispatcher.hpp"
#include "support/allocation_counter.hpp"

namespace {

using engine::MainThreadDispatcher;

TEST(MainThreadDispatcherTest, FramesOfDrainingAllocateNothingOnceWarm) {
    MainThreadDispatcher::Clear();
    int ran = 0;
    // Three warm-up rounds with the same two actions per drain as the measured frames, so the
    // buffers reach the size they need before counting starts.
    for (int i = 0; i < 3; ++i) {
        MainThreadDispatcher::Enqueue([&ran] { ++ran; });
        MainThreadDispatcher::Enqueue([&ran] { ++ran; });
        MainThreadDispatcher::Drain();
    }
    testing_support::allocations = 0;
    testing_support::countAllocations = true;
    for (int frame = 0; frame < 50; ++frame) {
        MainThreadDispatcher::Drain();  // a frame with nothing queued
        MainThreadDispatcher::Enqueue([&ran] { ++ran; });
        MainThreadDispatcher::Enqueue([&ran] { ++ran; });
        MainThreadDispatcher::Drain();
    }
    // Counting stops before the checks, so that nothing gtest allocates is included.
    testing_support::countAllocations = false;
    EXPECT_EQ(testing_support::allocations, 0);
    // Three warm-up rounds of two actions make 6, and 50 frames of two make 100.
    EXPECT_EQ(ran, 106);
}

TEST(MainThreadDispatcherTest, AnActionThatDrainsRunsWhatWasQueuedBeforeItAndTheRestGoesOn) {
    MainThreadDispatcher::Clear();
    std::vector<int> order;
    MainThreadDispatcher::Enqueue([&] {
        order.push_back(1);
        MainThreadDispatcher::Enqueue([&] { order.push_back(3); });
        MainThreadDispatcher::Drain();
    });
    MainThreadDispatcher::Enqueue([&] { order.push_back(2); });
    MainThreadDispatcher::Drain();
    // The nested Drain runs 3, queued just before it, but leaves 2 to the outer Drain, which
    // carries on once action 1 returns. Order of queuing therefore holds within a drain, not
    // across nested ones.
    EXPECT_EQ(order, (std::vector<int>{1, 3, 2}));
    EXPECT_EQ(MainThreadDispatcher::Pending(), 0u);
}

}  // namespace

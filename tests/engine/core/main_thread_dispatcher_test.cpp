// The dispatcher's drain, once per frame, allocates nothing once its buffers
// have grown to the traffic they carry.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "engine/core/main_thread_dispatcher.hpp"

namespace {
bool countAllocations = false;
long allocations = 0;
}  // namespace

// The replacements pair malloc with free themselves; GCC cannot see that through inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    if (countAllocations) ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return ::operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (countAllocations) ++allocations;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return ::operator new(size, std::nothrow);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using engine::MainThreadDispatcher;

TEST(MainThreadDispatcherTest, FramesOfDrainingAllocateNothingOnceWarm) {
    MainThreadDispatcher::Clear();
    int ran = 0;
    for (int i = 0; i < 3; ++i) {
        MainThreadDispatcher::Enqueue([&ran] { ++ran; });
        MainThreadDispatcher::Enqueue([&ran] { ++ran; });
        MainThreadDispatcher::Drain();
    }
    allocations = 0;
    countAllocations = true;
    for (int frame = 0; frame < 50; ++frame) {
        MainThreadDispatcher::Drain();  // a frame with nothing queued
        MainThreadDispatcher::Enqueue([&ran] { ++ran; });
        MainThreadDispatcher::Enqueue([&ran] { ++ran; });
        MainThreadDispatcher::Drain();
    }
    countAllocations = false;
    EXPECT_EQ(allocations, 0);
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
    EXPECT_EQ(order, (std::vector<int>{1, 3, 2}));
    EXPECT_EQ(MainThreadDispatcher::Pending(), 0u);
}

}  // namespace

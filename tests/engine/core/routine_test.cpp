/*
 * Checks at which point of a frame coroutines resume, how they end, and how the engine loop
 * advances time, fixed steps and queued actions. The routine tests share one journal: a marker
 * component writes the phase names, routines write their own labels, and the tests compare the
 * order or count entries. StartCoroutine runs a routine up to its first wait at once, so a looping
 * routine that counts its passes reads one more than the frames run. Clocks are deterministic,
 * which lets a test name the exact frame in which something happens.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/scene_fixture.hpp"

using namespace engine;

namespace {

// File-wide rather than a fixture member, so that coroutine lambdas without captures can write to
// it. It outlives a single test, which is why SetUp has to empty it.
std::vector<std::string> journal;

// Writes each phase it sees into the journal, so routine resumes can be
// placed between them.
class PhaseMarker : public Component {
public:
    int ExecutionOrder() const override { return -1000; }
    void FixedUpdate() override { journal.push_back("FixedUpdate"); }
    void Update() override { journal.push_back("Update"); }
    void LateUpdate() override { journal.push_back("LateUpdate"); }
};

class Host : public Component {};

// Replaces the fixture's loop with one of 0.02 s frames, a length at which the phase test sees one
// FixedUpdate per frame. The marker and the host sit on separate objects, so a test can deactivate
// or destroy the host's object without losing the phase entries.
class RoutineTest : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        // The base SetUp has to come first, because the lines below already use the scene.
        SceneFixture::SetUp();
        journal.clear();
        loop = std::make_unique<EngineLoop>(std::make_unique<DeterministicClock>(0.02));
        loop->SetScene(scene.get());
        marker = scene->CreateGameObject("Marker")->AddComponent<PhaseMarker>();
        hostObject = scene->CreateGameObject("Host");
        host = hostObject->AddComponent<Host>();
        scene->Awaken();
        // The second clear then drops the phases of this warm-up frame, so a test begins with an
        // empty journal.
        RunFrames(1);  // everything started
        journal.clear();
    }
    PhaseMarker* marker = nullptr;
    GameObject* hostObject = nullptr;
    Host* host = nullptr;
};

// The awaitable and the label are taken by value because coroutine parameters are copied into the
// coroutine frame. References could dangle once the caller's full expression ends, while the
// routine is still waiting.
template <class Awaitable>
Routine WaitThenMark(Awaitable a, std::string label) {
    journal.push_back(label + ".begin");
    co_await a;
    journal.push_back(label + ".resumed");
}

TEST_F(RoutineTest, EachAwaitableResumesInItsPhase) {
    // The case holds a factory, not a finished routine, so that the routine is built inside the
    // loop after the journal was cleared for that case.
    struct Case {
        const char* label;
        std::function<Routine()> make;
        std::vector<std::string> expected;
    };
    // The begin entry comes first in all three lists because the routine starts inside
    // StartCoroutine, before the frame runs. The resumed entry then falls after Update, after
    // FixedUpdate or after LateUpdate, depending on the awaitable.
    std::vector<Case> cases = {
        {"next",
         [] { return WaitThenMark(NextFrame{}, "next"); },
         {"next.begin", "FixedUpdate", "Update", "next.resumed", "LateUpdate"}},
        {"fixed",
         [] { return WaitThenMark(WaitForFixedUpdate{}, "fixed"); },
         {"fixed.begin", "FixedUpdate", "fixed.resumed", "Update", "LateUpdate"}},
        {"end",
         [] { return WaitThenMark(WaitForEndOfFrame{}, "end"); },
         {"end.begin", "FixedUpdate", "Update", "LateUpdate", "end.resumed"}},
    };
    for (auto& c : cases) {
        journal.clear();
        host->StartCoroutine(c.make());
        RunFrames(1);
        EXPECT_EQ(journal, c.expected) << c.label;
    }
}

// A wait of 3 frames is still pending after two and done in the third. A wait of 0.1 s at 0.02 s
// per frame must end in the fifth frame, when the elapsed time reaches the limit, and not one
// frame later through rounding.
TEST_F(RoutineTest, FramesAndSecondsCountFromTheStart) {
    host->StartCoroutine(WaitThenMark(WaitFrames(3), "frames"));
    RunFrames(2);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "frames.resumed"), 0);
    RunFrames(1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "frames.resumed"), 1);

    journal.clear();
    host->StartCoroutine(WaitThenMark(WaitForSeconds(0.1f), "secs"));
    RunFrames(4);  // 0.08 s
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "secs.resumed"), 0);
    RunFrames(1);  // 0.10 s
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "secs.resumed"), 1);
}

TEST_F(RoutineTest, TimeScaleZeroFreezesScaledWaitsButNotRealtimeOnes) {
    // Both waits begin at normal scale, but no frame runs before the scale drops to zero, so the
    // scaled one still has its full 0.05 s to go. The realtime one needs three frames (0.06 s) of
    // the ten.
    host->StartCoroutine(WaitThenMark(WaitForSeconds(0.05f), "scaled"));
    host->StartCoroutine(WaitThenMark(WaitForSecondsRealtime(0.05f), "real"));
    Time::SetTimeScale(0.0f);
    journal.clear();
    RunFrames(10);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "scaled.resumed"), 0);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "real.resumed"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "FixedUpdate"), 0)
        << "no physics steps while paused";
    // Time scale is static state, so the scaled wait picks up again here: three frames give 0.06
    // s, enough for its 0.05 s.
    Time::SetTimeScale(1.0f);
    RunFrames(3);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "scaled.resumed"), 1);
}

TEST_F(RoutineTest, WaitUntilAndChildRoutines) {
    bool flag = false;
    // The condition captures flag by reference, so flag has to outlive the routine's wait.
    host->StartCoroutine(WaitThenMark(WaitUntil([&] { return flag; }), "until"));
    RunFrames(3);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "until.resumed"), 0);
    flag = true;
    RunFrames(1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "until.resumed"), 1);

    journal.clear();
    // Awaiting a routine runs it as a child. The child ends in the second frame, and the parent
    // must continue in that same frame with no other journal entry in between, hence the distance
    // of 1 below.
    auto parent = []() -> Routine {
        journal.push_back("parent.begin");
        co_await WaitThenMark(WaitFrames(2), "child");
        journal.push_back("parent.after");
    };
    host->StartCoroutine(parent());
    RunFrames(1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "parent.after"), 0);
    RunFrames(1);
    auto childAt = std::find(journal.begin(), journal.end(), "child.resumed");
    auto afterAt = std::find(journal.begin(), journal.end(), "parent.after");
    ASSERT_NE(afterAt, journal.end());
    EXPECT_EQ(afterAt - childAt, 1) << "the parent goes on as soon as its child ends";
}

TEST_F(RoutineTest, RoutinesStopWithTheirObjectAndByHandle) {
    // Each pass counts before it waits, so the count is 1 right after the start and grows by 1 per
    // frame: 3 after two frames, 5 after four.
    auto forever = [](int* count) -> Routine {
        for (;;) {
            ++*count;
            co_await NextFrame{};
        }
    };
    int a = 0, b = 0;
    RoutineHandle ha = host->StartCoroutine(forever(&a));
    host->StartCoroutine(forever(&b));
    RunFrames(2);
    EXPECT_EQ(a, 3);
    ha.Stop();
    EXPECT_FALSE(ha.IsRunning());
    RunFrames(2);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 5);
    hostObject->SetActive(false);  // deactivation stops every routine of the object
    RunFrames(2);
    EXPECT_EQ(b, 5);
    // Starting on an inactive object yields a handle that tests false and logs an error. The
    // routine's body does not run either, or b would no longer be 5 and c's fresh counter would
    // not be needed.
    EXPECT_FALSE(host->StartCoroutine(forever(&b)));
    EXPECT_TRUE(Debug::CaptureContains(LogType::Error, "inactive"));
    hostObject->SetActive(true);
    int c = 0;
    host->StartCoroutine(forever(&c));
    // Destroy takes effect at the end of the frame, so c gets its pass at the start and one more
    // in the next frame, then stays at 2.
    Object::Destroy(hostObject);
    RunFrames(3);
    EXPECT_EQ(c, 2) << "runs until its object is destroyed at the end of the frame";
    EXPECT_EQ(scene->Routines().ActiveCount(), 0u);
}

TEST_F(RoutineTest, DisablingTheComponentKeepsItsRoutinesRunning) {
    int n = 0;
    // The counter is passed as a parameter, not captured: this lambda is a temporary that dies at
    // the end of the statement, and a coroutine reads captures through the lambda object.
    // Parameters live on in the coroutine frame.
    host->StartCoroutine([](int* count) -> Routine {
        for (;;) {
            ++*count;
            co_await NextFrame{};
        }
    }(&n));
    host->SetEnabled(false);
    RunFrames(2);
    EXPECT_EQ(n, 3);
}

TEST_F(RoutineTest, ARoutineThatStopsItselfEndsAtItsNextWait) {
    int steps = 0;
    Host* h = host;
    host->StartCoroutine([](Host* self, int* count) -> Routine {
        ++*count;
        // This runs while the routine's own body is executing, so its frame cannot be destroyed on
        // the spot. The body goes on to the co_await and is never resumed from there.
        self->StopAllCoroutines();
        co_await NextFrame{};
        ++*count;
    }(h, &steps));
    RunFrames(2);
    EXPECT_EQ(steps, 1);
}

// The target runs on another object and ends in the third frame. One of its three waiters is
// stopped after the first frame, which must neither stop the target nor disturb the other two, and
// the stopped waiter must not be woken later.
TEST_F(RoutineTest, AwaitingAHandleWaitsWithoutOwningAndWakesEveryWaiter) {
    Host* other = scene->CreateGameObject("Other")->AddComponent<Host>();
    RoutineHandle target = other->StartCoroutine(WaitThenMark(WaitFrames(3), "target"));
    auto waiter = [](RoutineHandle h, std::string label) -> Routine {
        co_await h;
        journal.push_back(label + ".woke");
    };
    host->StartCoroutine(waiter(target, "first"));
    host->StartCoroutine(waiter(target, "second"));
    RoutineHandle stopped = host->StartCoroutine(waiter(target, "stopped"));
    RunFrames(1);
    host->StopCoroutine(stopped);
    EXPECT_TRUE(target.IsRunning()) << "stopping a waiter leaves the awaited routine alone";
    RunFrames(3);
    EXPECT_FALSE(target.IsRunning());
    for (const char* woke : {"first.woke", "second.woke"})
        EXPECT_EQ(std::count(journal.begin(), journal.end(), woke), 1) << woke;
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "stopped.woke"), 0);
}

TEST_F(RoutineTest, ThrowingConditionsAreLoggedAndEndTheirRoutine) {
    int calls = 0, after = 0;
    // Returns false on its first call and throws from the second on, so the routine is already
    // waiting when the exception comes out of the condition.
    auto throwing = [&calls]() -> bool {
        if (++calls > 1) throw std::runtime_error("condition broke");
        return false;
    };
    host->StartCoroutine([](std::function<bool()> f, int* n) -> Routine {
        co_await WaitUntil(f);
        ++*n;
    }(throwing, &after));
    int calls2 = 0;
    host->StartCoroutine([](int* c, int* n) -> Routine {
        co_await WaitWhile([c] {
            // An int can be caught only by a handler for int or by a catch-all, so a handler for
            // std::exception alone would let it escape into the frame loop.
            if (++*c > 1) throw 7;  // not a std::exception
            return true;
        });
        ++*n;
    }(&calls2, &after));
    int ticks = 0;
    host->StartCoroutine([](int* t) -> Routine {
        for (;;) {
            ++*t;
            co_await NextFrame{};
        }
    }(&ticks));
    RunFrames(3);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(ticks, 4) << "the frame goes on past the throwing conditions";
    EXPECT_TRUE(Debug::CaptureContains(LogType::Error, "condition broke"));
    // The one left is the ticking routine.
    EXPECT_EQ(scene->Routines().ActiveCount(), 1u) << "a routine whose condition threw is stopped";
}

class FixedStepTest : public testing_support::SceneFixture {};

TEST_F(FixedStepTest, StepsPerFrameComeFromTheAccumulator) {
    struct Counter : Component {
        int steps = 0;
        void FixedUpdate() override { ++steps; }
    };
    // The fixture's own loop is replaced to get 0.05 s frames, which are no whole multiple of the
    // 0.02 s step and so leave a remainder to carry over.
    loop = std::make_unique<EngineLoop>(std::make_unique<DeterministicClock>(0.05));
    loop->SetScene(scene.get());
    auto* c = scene->CreateGameObject("C")->AddComponent<Counter>();
    scene->Awaken();
    Time::SetFixedDeltaTime(0.02f);
    std::vector<int> perFrame;
    for (int i = 0; i < 4; ++i) {
        int before = c->steps;
        RunFrames(1);
        perFrame.push_back(c->steps - before);
    }
    // 0.05 s frames: 2, 3 (0.01 + 0.05 = 0.06), 2, 3
    EXPECT_EQ(perFrame, (std::vector<int>{2, 3, 2, 3}));

    // A long frame is capped by maximumDeltaTime.
    auto* clock = dynamic_cast<DeterministicClock*>(&loop->clock());
    // The loop owns the clock, so the test reaches it through the loop to stretch the next frame
    // to 2 s.
    clock->SetFrameSeconds(2.0);
    int before = c->steps;
    RunFrames(1);
    // A third of a second holds 16 steps of 0.02 s with some left over, and the remainder carried
    // from before can add one more, which gives 17.
    EXPECT_LE(c->steps - before, 17);  // 1/3 s of steps at most
    EXPECT_NEAR(Time::deltaTime(), Time::maximumDeltaTime(), 1e-6f);
}

// At half scale, 60 frames of 1/60 s make 1 s of real time but 0.5 s of game time. Setting the
// scene again restarts the time since level load, so six more frames read 6 × 0.5 / 60 = 0.05 s.
TEST_F(FixedStepTest, TimeValuesAdvanceAsTheEngineReportsThem) {
    scene->Awaken();
    Time::SetTimeScale(0.5f);
    RunFrames(60);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 1.0f, 1e-4f);
    EXPECT_NEAR(Time::time(), 0.5f, 1e-4f);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 1.0f / 60.0f, 1e-6f);
    EXPECT_NEAR(Time::deltaTime(), 0.5f / 60.0f, 1e-6f);
    EXPECT_EQ(Time::frameCount(), 60);
    loop->SetScene(scene.get());
    RunFrames(6);
    EXPECT_NEAR(Time::timeSinceLevelLoad(), 0.05f, 1e-4f);
}

TEST_F(FixedStepTest, DispatcherRunsActionsFromOtherThreadsOnTheMainThread) {
    scene->Awaken();
    std::atomic<int> ran{0};
    std::thread::id mainId = std::this_thread::get_id();
    std::atomic<bool> allOnMain{true};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 250; ++i) {
                // The action captures by reference, which holds because the named locals outlive
                // the frame that runs it. It does not use the loop variable i, which is gone by
                // then.
                MainThreadDispatcher::Enqueue([&] {
                    if (std::this_thread::get_id() != mainId) allOnMain = false;
                    ++ran;
                });
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(ran.load(), 0) << "nothing runs before the next frame";
    RunFrames(1);
    EXPECT_EQ(ran.load(), 1000);
    EXPECT_TRUE(allOnMain.load());

    // Actions queued while draining wait for the next frame; order is kept.
    std::vector<int> order;
    MainThreadDispatcher::Enqueue([&] {
        order.push_back(1);
        // Queued while the first action runs. If the drain went on until the queue was empty, 3
        // would already appear after the first frame.
        MainThreadDispatcher::Enqueue([&] { order.push_back(3); });
    });
    MainThreadDispatcher::Enqueue([&] { order.push_back(2); });
    RunFrames(1);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    RunFrames(1);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

}  // namespace

#pragma once
// Waiting routines: C++20 coroutines started on a component. A routine runs
// at once up to its first wait; the scheduler resumes it at the frame phase
// that wait belongs to (see EngineLoop::RunFrame).
//
//   Routine Blink() {
//       for (;;) { Toggle(); co_await WaitForSeconds(0.5f); }
//   }
//   StartCoroutine(Blink());
#include <coroutine>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Component;
class RoutineScheduler;
struct ObjectLife;

enum class WaitKind {
    None,
    NextFrame,
    Frames,
    Seconds,
    RealtimeSeconds,
    EndOfFrame,
    FixedUpdate,
    Until,
    Child
};
enum class RoutinePhase { FixedUpdate, Update, EndOfFrame };

struct RoutineState {
    std::coroutine_handle<> handle;
    RoutineScheduler* scheduler = nullptr;
    Component* owner = nullptr;
    std::shared_ptr<ObjectLife> ownerLife;
    WaitKind kind = WaitKind::None;
    long long wakeFrame = 0;
    double wakeTime = 0.0;
    std::function<bool()> predicate;
    // A nested routine (co_await on a Routine) belongs to this one and stops with it.
    std::shared_ptr<RoutineState> child;
    // What this one waits for: its nested routine or another's routine (co_await on a handle).
    std::weak_ptr<RoutineState> awaited;
    // Routines waiting for this one to end; all wake when it does.
    std::vector<std::weak_ptr<RoutineState>> waiters;
    std::weak_ptr<RoutineState> self;
    unsigned long long registeredPass = 0;
    bool running = false;
    bool done = false;
    bool stopped = false;
};

class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle(h) {}
    Routine(Routine&& o) noexcept : handle(o.handle) { o.handle = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(handle); }
    // Hands the coroutine over to a scheduler.
    Handle Release() {
        Handle h = handle;
        handle = {};
        return h;
    }

    // co_await on a routine runs it as a child of the current one and waits for it.
    struct Awaiter;
    Awaiter operator co_await() &&;

private:
    Handle handle;
};

struct Routine::Awaiter {
    Routine child;
    bool await_ready() const noexcept { return !child.valid(); }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}
};

inline Routine::Awaiter Routine::operator co_await() && {
    return Awaiter{std::move(*this)};
}

// Stops or observes a started routine. Empty when the start failed.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state(std::move(s)) {}
    bool IsRunning() const;
    void Stop();
    explicit operator bool() const { return !state.expired(); }
    std::shared_ptr<RoutineState> Lock() const { return state.lock(); }

    // co_await on a handle waits until that routine ends, without owning it: stopping the waiter
    // leaves it running, and every routine waiting on it wakes.
    bool await_ready() const noexcept { return !IsRunning(); }
    bool await_suspend(Routine::Handle waiter);
    void await_resume() const noexcept {}

private:
    std::weak_ptr<RoutineState> state;
};

// Base of the awaitables below: records what the routine waits for.
struct WaitBase {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};

// Resumes after Update of the next frame.
struct NextFrame : WaitBase {
    void await_suspend(Routine::Handle h) const;
};
// Resumes after Update, `frames` frames from now (0 counts as 1).
struct WaitFrames : WaitBase {
    int frames;
    explicit WaitFrames(int n) : frames(n) {}
    void await_suspend(Routine::Handle h) const;
};
// Scaled game time: stands still while the time scale is 0.
struct WaitForSeconds : WaitBase {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    void await_suspend(Routine::Handle h) const;
};
// Real time, unaffected by the time scale.
struct WaitForSecondsRealtime : WaitBase {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    void await_suspend(Routine::Handle h) const;
};
// After rendering, before deferred destroys, in this frame.
struct WaitForEndOfFrame : WaitBase {
    void await_suspend(Routine::Handle h) const;
};
// After the next physics step and its contact events.
struct WaitForFixedUpdate : WaitBase {
    void await_suspend(Routine::Handle h) const;
};
// Checked once per frame after Update; resumes once the condition holds.
struct WaitUntil {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const { return condition && condition(); }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
struct WaitWhile : WaitUntil {
    explicit WaitWhile(std::function<bool()> c) : WaitUntil([c = std::move(c)] { return !c || !c(); }) {}
};

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine now up to its first wait.
    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(const std::shared_ptr<RoutineState>& state);
    void StopAllOwnedBy(const Component* owner);
    void StopAll();
    // Resumes every routine whose wait belongs to this phase and is over.
    void RunPhase(RoutinePhase phase);
    std::size_t ActiveCount() const;

private:
    void Resume(const std::shared_ptr<RoutineState>& state);
    void Finish(const std::shared_ptr<RoutineState>& state, bool wakeWaiters);
    bool IsDue(RoutineState& s, RoutinePhase phase, bool& failed) const;
    static void WaitFor(RoutineState& waiter, const std::shared_ptr<RoutineState>& target);
    void Compact();

    std::vector<std::shared_ptr<RoutineState>> active;
    unsigned long long pass = 1;
    friend struct WaitBase;
    friend struct NextFrame;
    friend struct WaitFrames;
    friend struct WaitForSeconds;
    friend struct WaitForSecondsRealtime;
    friend struct WaitForEndOfFrame;
    friend struct WaitForFixedUpdate;
    friend struct WaitUntil;
    friend class Routine;
    friend class RoutineHandle;
    static void Register(Routine::Handle h, WaitKind kind);
};

}  // namespace engine

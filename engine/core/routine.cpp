/*
 * Runs coroutines for components. Start wraps a routine in a shared state and resumes it up to its
 * first wait; each awaitable then records in that state what would wake it, and RunPhase resumes
 * the states whose wait is over. A routine waiting on another is not polled but resumed from
 * Finish when its target ends. The scheduler owns the coroutine frames, and a frame is destroyed
 * only while suspended, so stopping a running routine just sets a flag that Resume acts on
 * afterwards.
 */
#include "engine/core/routine.hpp"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/debug.hpp"
#include "engine/core/time.hpp"

namespace engine {
namespace {

void LogConditionException(const RoutineState& s, const char* what) {
    // The owner pointer may dangle once the component is gone, so the life record is consulted
    // before its name is read.
    bool named = s.owner && (!s.ownerLife || s.ownerLife->object);
    Debug::LogError(std::string("Exception in a waiting condition of '") + (named ? s.owner->name() : "?") +
                    "': " + what);
}

}  // namespace

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrown only to recover the exception's type. Nothing escapes, so the coroutine reaches
        // its final suspend and counts as done, which wakes its waiters like a normal end.
        throw;
    } catch (const std::exception& e) {
        Debug::LogError(std::string("Exception in waiting routine: ") + e.what());
    } catch (...) {
        Debug::LogError("Exception in waiting routine");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle) handle.destroy();
        handle = o.handle;
        o.handle = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle) handle.destroy();
}

bool Routine::Awaiter::await_suspend(Handle parent) {
    RoutineState* ps = parent.promise().state;
    // Returning false resumes the parent at once; without a scheduler the child is never run and
    // is freed with the awaiter.
    if (!ps || !ps->scheduler) return false;
    // The child gets the parent's owner, so StopAllOwnedBy catches both.
    RoutineHandle h = ps->scheduler->Start(ps->owner, std::move(child));
    auto cs = h.Lock();
    if (!cs || cs->done || cs->stopped) return false;  // finished at once: carry on
    // This strong link is what lets Stop on the parent reach the child.
    ps->child = cs;
    RoutineScheduler::WaitFor(*ps, cs);
    return true;
}

bool RoutineHandle::IsRunning() const {
    auto s = state.lock();
    return s && !s->done && !s->stopped;
}

void RoutineHandle::Stop() {
    if (auto s = state.lock(); s && s->scheduler) s->scheduler->Stop(s);
}

bool RoutineHandle::await_suspend(Routine::Handle waiter) {
    RoutineState* ws = waiter.promise().state;
    auto target = state.lock();
    // Waiting on itself would never end, so that case carries on at once, as does a target that
    // has already ended.
    if (!ws || !target || target->done || target->stopped || target.get() == ws) return false;
    RoutineScheduler::WaitFor(*ws, target);
    return true;
}

void RoutineScheduler::WaitFor(RoutineState& waiter, const std::shared_ptr<RoutineState>& target) {
    waiter.kind = WaitKind::Child;
    waiter.awaited = target;
    auto& list = target->waiters;
    // Drops waiters that no longer exist, so a long-lived target's list does not grow without
    // bound.
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& w) { return w.expired(); }),
               list.end());
    list.push_back(waiter.self);
}

void RoutineScheduler::Register(Routine::Handle h, WaitKind kind) {
    RoutineState* s = h.promise().state;
    if (!s) return;
    s->kind = kind;
    // Stamps the wait with the current pass, which IsDue compares to keep it from ending in the
    // pass that created it.
    s->registeredPass = s->scheduler ? s->scheduler->pass : 0;
}

void NextFrame::await_suspend(Routine::Handle h) const {
    RoutineScheduler::Register(h, WaitKind::NextFrame);
    h.promise().state->wakeFrame = Time::frameCount() + 1;
}

void WaitFrames::await_suspend(Routine::Handle h) const {
    RoutineScheduler::Register(h, WaitKind::Frames);
    // At frame 10, a count of 0 or 1 wakes at frame 11 and a count of 3 at frame 13.
    h.promise().state->wakeFrame = Time::frameCount() + std::max(1, frames);
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    RoutineScheduler::Register(h, WaitKind::Seconds);
    h.promise().state->wakeTime = Time::timeAsDouble() + seconds;
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    RoutineScheduler::Register(h, WaitKind::RealtimeSeconds);
    h.promise().state->wakeTime = Time::realtimeSinceStartupAsDouble() + seconds;
}

void WaitForEndOfFrame::await_suspend(Routine::Handle h) const {
    RoutineScheduler::Register(h, WaitKind::EndOfFrame);
}

void WaitForFixedUpdate::await_suspend(Routine::Handle h) const {
    RoutineScheduler::Register(h, WaitKind::FixedUpdate);
}

void WaitUntil::await_suspend(Routine::Handle h) {
    RoutineScheduler::Register(h, WaitKind::Until);
    h.promise().state->predicate = std::move(condition);
}

RoutineScheduler::~RoutineScheduler() {
    StopAll();
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    if (!routine.valid()) return {};
    auto state = std::make_shared<RoutineState>();
    Routine::Handle h = routine.Release();
    h.promise().state = state.get();
    state->handle = h;
    state->scheduler = this;
    state->self = state;
    state->owner = owner;
    if (owner) state->ownerLife = owner->Life();
    // Listed before the first resume, so code run by the routine can already find and stop it
    // through the scheduler.
    active.push_back(state);
    Resume(state);
    return RoutineHandle(state);
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineState>& state) {
    // The running check matters because resuming a coroutine that is not suspended is undefined
    // behaviour.
    if (state->done || state->stopped || state->running) return;
    // The old wait is cleared before resuming, since the body's next co_await writes these same
    // fields; clearing afterwards would erase the new wait.
    state->kind = WaitKind::None;
    state->predicate = nullptr;
    state->child.reset();
    state->awaited.reset();
    state->running = true;
    state->handle.resume();
    state->running = false;
    if (state->stopped) {
        // Stopped from inside itself: its frame can be freed now that it is suspended.
        Finish(state, false);
    } else if (state->handle.done()) {
        // The final suspend keeps the frame alive after the body ends, so done() can be asked here
        // and Finish frees the frame.
        state->done = true;
        Finish(state, true);
    }
}

void RoutineScheduler::Finish(const std::shared_ptr<RoutineState>& state, bool wakeWaiters) {
    if (state->handle) {
        state->handle.destroy();
        state->handle = {};
    }
    // Routines waiting on one that ended go on at once; a stopped routine
    // leaves its waiters waiting, as the original engine does.
    std::vector<std::weak_ptr<RoutineState>> waiters;
    // Taken out of the state first, because the waiters resumed below run game code that may
    // change the list.
    waiters.swap(state->waiters);
    if (!wakeWaiters) return;
    for (const auto& w : waiters) {
        auto waiter = w.lock();
        // A waiter may have moved on to another wait since it joined the list; only one still
        // waiting for this very routine is resumed.
        if (!waiter || waiter->kind != WaitKind::Child || waiter->awaited.lock() != state) continue;
        if (waiter->stopped || waiter->done) continue;
        bool ownerAlive = !waiter->ownerLife || waiter->ownerLife->object;
        // A waiter whose owner is dead is left alone here; RunPhase stops it when it next comes to
        // it.
        if (ownerAlive) Resume(waiter);
    }
}

void RoutineScheduler::Stop(const std::shared_ptr<RoutineState>& state) {
    if (!state || state->done || state->stopped) return;
    // Set before the child is stopped, so a call that comes back to this state returns early.
    state->stopped = true;
    if (state->child) Stop(state->child);
    // A running frame cannot be destroyed under its own feet; Resume finishes it once control
    // returns there.
    if (!state->running) Finish(state, false);
}

void RoutineScheduler::StopAllOwnedBy(const Component* owner) {
    // Gathered first, because stopping destroys frames, and destructors of their locals may run
    // code that changes the active list.
    std::vector<std::shared_ptr<RoutineState>> toStop;
    for (auto& s : active) {
        if (s->owner == owner && !s->done && !s->stopped) toStop.push_back(s);
    }
    for (auto& s : toStop) Stop(s);
}

void RoutineScheduler::StopAll() {
    auto all = active;
    for (auto& s : all) Stop(s);
    active.clear();
}

std::size_t RoutineScheduler::ActiveCount() const {
    std::size_t n = 0;
    // Ended routines stay listed until Compact runs, so they are filtered out here.
    for (auto& s : active) n += !s->done && !s->stopped;
    return n;
}

bool RoutineScheduler::IsDue(RoutineState& s, RoutinePhase phase, bool& failed) const {
    // Matters when a routine resumed through Finish sits later in the list: if it registers an
    // EndOfFrame wait during pass 6, the loop reaches it in the same pass, and 6 >= 6 holds it
    // back until the next one.
    if (s.registeredPass >= pass) return false;  // registered during this pass
    switch (s.kind) {
        case WaitKind::FixedUpdate:
            return phase == RoutinePhase::FixedUpdate;
        case WaitKind::EndOfFrame:
            return phase == RoutinePhase::EndOfFrame;
        case WaitKind::NextFrame:
        case WaitKind::Frames:
            return phase == RoutinePhase::Update && Time::frameCount() >= s.wakeFrame;
        // A microsecond of slack: waits are given in float seconds.
        case WaitKind::Seconds:
            return phase == RoutinePhase::Update && Time::timeAsDouble() >= s.wakeTime - 1e-6;
        case WaitKind::RealtimeSeconds:
            return phase == RoutinePhase::Update && Time::realtimeSinceStartupAsDouble() >= s.wakeTime - 1e-6;
        case WaitKind::Until:
            if (phase != RoutinePhase::Update) return false;
            // An empty condition counts as met, so the routine does not hang.
            if (!s.predicate) return true;
            // The condition is game code: a throw is logged and ends the routine, the frame goes on.
            try {
                return s.predicate();
            } catch (const std::exception& e) {
                LogConditionException(s, e.what());
            } catch (...) {
                LogConditionException(s, "unknown exception");
            }
            failed = true;
            return false;
        // Child waits end up here: they are woken by Finish, never by a phase.
        default:
            return false;
    }
}

void RoutineScheduler::RunPhase(RoutinePhase phase) {
    ++pass;
    // Routines started during this pass are appended past count and wait for a later one. The
    // second bound covers StopAll emptying the list midway.
    std::size_t count = active.size();
    for (std::size_t i = 0; i < count && i < active.size(); ++i) {
        // A copy, not a reference: a resumed routine may start others, and the list may then
        // reallocate.
        std::shared_ptr<RoutineState> s = active[i];
        if (s->done || s->stopped || s->running) continue;
        // The owner died without its routines being stopped, so the routine ends here instead of
        // resuming with a dead component.
        if (s->ownerLife && !s->ownerLife->object) {
            Stop(s);
            continue;
        }
        bool failed = false;
        if (IsDue(*s, phase, failed))
            Resume(s);
        else if (failed)
            Stop(s);
    }
    ++pass;
    // Removal waits until the loop is over, so indexes stay valid while routines end.
    Compact();
}

void RoutineScheduler::Compact() {
    active.erase(std::remove_if(active.begin(), active.end(),
                                [](const std::shared_ptr<RoutineState>& s) { return s->done || s->stopped; }),
                 active.end());
}

}  // namespace engine

/*
 * Runs posted tasks one at a time on a background thread, taking them from a map sorted by due
 * time. Posting, advancing the clock and stopping change state under the mutex and then notify
 * wake, and the loop in Run rechecks everything after waking. When nothing is due it notifies
 * idle, which WaitIdle blocks on. Exceptions from a task are caught and logged, so they do not end
 * the thread.
 */
#include "sdk/analytics/task_worker.hpp"

#include <exception>
#include <string>

#include "engine/core/debug.hpp"
#include "engine/core/main_thread_dispatcher.hpp"

namespace sdk {

TaskWorker::TaskWorker(const char* workerName, TimeSource timeSource) : name(workerName), source(timeSource) {
    // Tasks hand work to the dispatcher; make sure it outlives this worker.
    engine::MainThreadDispatcher::Pending();
    thread = std::thread([this] { Run(); });
}

TaskWorker::~TaskWorker() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    if (thread.joinable()) thread.join();
}

TaskWorker& TaskWorker::Shared() {
    static TaskWorker worker("sdk");
    return worker;
}

void TaskWorker::Post(std::function<void()> task) {
    PostDelayed(std::chrono::milliseconds(0), std::move(task));
}

void TaskWorker::PostDelayed(std::chrono::milliseconds delay, std::function<void()> task) {
    if (!task) return;
    {
        std::lock_guard lock(mutex);
        // A multimap inserts behind equal keys, so tasks due at the same instant keep their
        // posting order.
        tasks.emplace(NowLocked() + delay, std::move(task));
    }
    wake.notify_all();
}

TaskWorker::Clock::time_point TaskWorker::NowLocked() const {
    return source == TimeSource::Manual ? manualNow : Clock::now();
}

double TaskWorker::Seconds() const {
    std::lock_guard lock(mutex);
    return std::chrono::duration<double>(NowLocked() - start).count();
}

void TaskWorker::WaitIdle() {
    // A task that waited here would wait for its own end, since running stays true until it
    // returns.
    if (OnWorkerThread()) return;
    std::unique_lock lock(mutex);
    idle.wait(lock, [this] { return !running && (tasks.empty() || tasks.begin()->first > NowLocked()); });
}

void TaskWorker::AdvanceTime(std::chrono::nanoseconds step) {
    if (source != TimeSource::Manual) return;
    {
        std::lock_guard lock(mutex);
        manualNow += std::chrono::duration_cast<Clock::duration>(step);
    }
    wake.notify_all();
    WaitIdle();
}

void TaskWorker::Run() {
    std::unique_lock lock(mutex);
    for (;;) {
        // Equal times count as due: on a manual clock, a task delayed by 50 ms stays after a 30 ms
        // step and runs after another 20 ms.
        const bool due = !tasks.empty() && tasks.begin()->first <= NowLocked();
        if (!due) {
            idle.notify_all();
            // Tested only when nothing is due; moved above that check, it would drop due tasks at
            // shutdown.
            if (stopping) return;
            if (tasks.empty() || source == TimeSource::Manual) {
                wake.wait(lock);
            } else {
                wake.wait_until(lock, tasks.begin()->first);
            }
            continue;
        }
        auto task = std::move(tasks.begin()->second);
        tasks.erase(tasks.begin());
        running = true;
        // Released while the task runs, so the task can post more work without locking the mutex
        // twice.
        lock.unlock();
        try {
            task();
        } catch (const std::exception& e) {
            engine::Debug::LogError(std::string("Exception in a task of the ") + name +
                                    " worker: " + e.what());
        } catch (...) {
            engine::Debug::LogError(std::string("Exception in a task of the ") + name + " worker");
        }
        lock.lock();
        running = false;
    }
}

}  // namespace sdk

#pragma once
// One background thread that runs posted tasks in order, like the worker
// threads SDKs answer on. Tasks may be delayed. The thread stops when the
// worker is destroyed: tasks already due still run, later ones are dropped.
// With a manual clock, delays are measured on a clock that only AdvanceTime
// moves, so tests get the same order and timing on every run while the
// tasks still run on the worker's own thread.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace sdk {

class TaskWorker {
public:
    enum class TimeSource { Real, Manual };

    explicit TaskWorker(const char* name, TimeSource source = TimeSource::Real);
    ~TaskWorker();
    TaskWorker(const TaskWorker&) = delete;
    TaskWorker& operator=(const TaskWorker&) = delete;

    // The worker the SDK stand-ins answer on.
    static TaskWorker& Shared();

    void Post(std::function<void()> task);
    void PostDelayed(std::chrono::milliseconds delay, std::function<void()> task);
    // Blocks until no task is running and none is due (delayed tasks not yet
    // due are not waited for). Tests call it before running frames.
    void WaitIdle();
    // Manual clock only: moves it on, then waits until every task due by the
    // new time (and any due task those post) has run.
    void AdvanceTime(std::chrono::nanoseconds step);
    // Seconds on this worker's clock since it was made.
    double Seconds() const;
    bool OnWorkerThread() const { return std::this_thread::get_id() == thread.get_id(); }

private:
    using Clock = std::chrono::steady_clock;
    void Run();
    Clock::time_point NowLocked() const;

    const char* name;
    const TimeSource source;
    const Clock::time_point start = Clock::now();
    Clock::time_point manualNow = start;
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    // Ordered by due time, then by posting order.
    std::multimap<Clock::time_point, std::function<void()>> tasks;
    bool running = false;
    bool stopping = false;
    std::thread thread;
};

}  // namespace sdk

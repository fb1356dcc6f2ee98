#pragma once
// One background thread that runs posted tasks in order, like the worker
// threads SDKs answer on. Tasks may be delayed. The thread stops when the
// worker is destroyed: tasks already due still run, later ones are dropped.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace sdk {

class TaskWorker {
public:
    explicit TaskWorker(const char* name);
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
    bool OnWorkerThread() const { return std::this_thread::get_id() == thread.get_id(); }

private:
    using Clock = std::chrono::steady_clock;
    void Run();

    const char* name;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    // Ordered by due time, then by posting order.
    std::multimap<Clock::time_point, std::function<void()>> tasks;
    bool running = false;
    bool stopping = false;
    std::thread thread;
};

}  // namespace sdk

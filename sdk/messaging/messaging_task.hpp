#pragma once
// The result of an asynchronous messaging request. It ends on the SDK's
// worker thread as completed, faulted (with an error text) or cancelled;
// continuations run there too. Always held by a shared pointer.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace sdk {

enum class TaskOutcome { Completed, Faulted, Cancelled };

class MessagingTask : public std::enable_shared_from_this<MessagingTask> {
public:
    using Continuation = std::function<void(const MessagingTask&)>;

    bool IsCompleted() const;
    bool IsFaulted() const;
    bool IsCanceled() const;
    // The fault's text; empty unless faulted.
    std::string Exception() const;

    // Runs on the worker thread when the task ends (at once there if it has).
    void ContinueWith(Continuation continuation);

    // SDK side: ends the task and runs the continuations (worker thread).
    void Finish(TaskOutcome outcome, std::string error = {});

private:
    mutable std::mutex mutex;
    bool done = false;
    TaskOutcome outcome = TaskOutcome::Completed;
    std::string error;
    std::vector<Continuation> continuations;
};

using MessagingTaskPtr = std::shared_ptr<MessagingTask>;

}  // namespace sdk

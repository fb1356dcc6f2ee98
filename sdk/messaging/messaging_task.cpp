/*
 * Keeps the end state of one request behind a mutex and passes it on to callbacks. The queries
 * answer false or empty until Finish sets done; ContinueWith queues under that same lock, so a
 * callback is either taken by Finish or sees done and is posted.
 */
#include "sdk/messaging/messaging_task.hpp"

#include "sdk/analytics/task_worker.hpp"

namespace sdk {

bool MessagingTask::IsCompleted() const {
    std::lock_guard lock(mutex);
    return done;
}

bool MessagingTask::IsFaulted() const {
    std::lock_guard lock(mutex);
    return done && outcome == TaskOutcome::Faulted;
}

bool MessagingTask::IsCanceled() const {
    std::lock_guard lock(mutex);
    return done && outcome == TaskOutcome::Cancelled;
}

std::string MessagingTask::Exception() const {
    std::lock_guard lock(mutex);
    return done && outcome == TaskOutcome::Faulted ? error : std::string();
}

void MessagingTask::ContinueWith(Continuation continuation) {
    if (!continuation) return;
    {
        std::lock_guard lock(mutex);
        if (!done) {
            continuations.push_back(std::move(continuation));
            return;
        }
    }
    // Already ended: still answer on the worker, never on the caller's thread.
    TaskWorker::Shared().Post([self = shared_from_this(), c = std::move(continuation)] { c(*self); });
}

// The first call wins and later ones change nothing. Callbacks are swapped out under the lock but
// run after its release, since one that queries the task locks the same non-recursive mutex.
void MessagingTask::Finish(TaskOutcome result, std::string errorText) {
    std::vector<Continuation> run;
    {
        std::lock_guard lock(mutex);
        if (done) return;
        done = true;
        outcome = result;
        error = std::move(errorText);
        run.swap(continuations);
    }
    for (auto& c : run) c(*this);
}

}  // namespace sdk

#pragma once
// Sends journal lines to an analytics collector by HTTP POST, in batches of
// a set size, on its own thread so a slow collector never holds up the game
// or the SDK's answers. A failed batch is logged and dropped; the journal
// file still has it.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/analytics/task_worker.hpp"

namespace sdk {

class CollectorUploader {
public:
    CollectorUploader(std::string url, std::size_t batchSize);

    void Add(nlohmann::json line);
    // Sends the lines waiting now, even if fewer than a batch.
    void Flush();
    // Blocks until the batches handed over so far are sent (or failed).
    void WaitSent();
    std::size_t Waiting() const { return pending.size(); }

    // The POST body of one batch.
    static std::string BatchBody(const std::vector<nlohmann::json>& lines);

private:
    void SendPending();

    std::string url;
    std::size_t batchSize;
    std::vector<nlohmann::json> pending;  // guarded by the journal's lock
    TaskWorker worker{"collector"};
};

}  // namespace sdk

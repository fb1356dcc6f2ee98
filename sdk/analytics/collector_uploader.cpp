/*
 * Gathers journal lines into batches and posts each batch from a thread of its own. Add and Flush
 * change the waiting list and rely on the caller's lock; the worker gets its own copy of the
 * address and the finished body, so it never touches that list.
 */
#include "sdk/analytics/collector_uploader.hpp"

#include <utility>

#include "engine/core/debug.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/web_client.hpp"

namespace sdk {

CollectorUploader::CollectorUploader(std::string collectorUrl, std::size_t size)
    : url(std::move(collectorUrl)), batchSize(size == 0 ? 1 : size) {}

std::string CollectorUploader::BatchBody(const std::vector<nlohmann::json>& lines) {
    nlohmann::json body = {{"app", engine::Application::identifier()},
                           {"version", engine::Application::version()},
                           {"events", lines}};
    // Invalid UTF-8 is replaced, since dump would otherwise throw and the whole batch would be
    // lost.
    return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void CollectorUploader::Add(nlohmann::json line) {
    pending.push_back(std::move(line));
    // With a batch size of 25, the 25th line triggers the send and the list starts again from
    // empty.
    if (pending.size() >= batchSize) SendPending();
}

void CollectorUploader::Flush() {
    if (!pending.empty()) SendPending();
}

void CollectorUploader::WaitSent() {
    worker.WaitIdle();
}

void CollectorUploader::SendPending() {
    std::string body = BatchBody(pending);
    // Taken before the list is cleared, because the warning in the task reports it.
    const std::size_t count = pending.size();
    pending.clear();
    // The body is built here, under the journal's lock; the thread only sends it.
    worker.Post([target = url, body = std::move(body), count] {
        const engine::WebResponse r = engine::WebClient::PostJson(target, body);
        if (r.ok()) return;
        // The address may hold a key: say why, not where.
        engine::Debug::LogWarning("Analytics collector refused a batch of " + std::to_string(count) +
                                  " lines (" +
                                  (r.error.empty() ? "HTTP status " + std::to_string(r.status) : r.error) +
                                  "); they stay in the journal file");
    });
}

}  // namespace sdk

#pragma once
// A GET to the advert server on its own thread; the waiting routine checks
// Done() once a frame and reads the answer on the main thread. The threads
// are counted so the manager can let the last ones finish before it goes
// (a transfer still running while the program ends would meet the web
// client's globals already torn down).
#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>

#include "engine/platform/web_client.hpp"

namespace game {

class IAS_WebRequest {
public:
    static std::shared_ptr<IAS_WebRequest> Start(const std::string& url, std::size_t maxBytes,
                                                 const std::string& caFile) {
        auto request = std::make_shared<IAS_WebRequest>();
        if (!engine::WebClient::IsAllowedUrl(url)) {
            // Refused without a thread (no server set, or not a web address).
            request->response.error = "only http and https addresses are allowed";
            request->done = true;
            return request;
        }
        engine::WebRequestOptions options;
        options.maxResponseBytes = maxBytes;
        options.caFile = caFile;
        options.connectTimeoutMs = 10000;
        options.totalTimeoutMs = 20000;
        options.maxRedirects = 3;
        InFlight().fetch_add(1);
        std::thread([request, url, options] {
            request->response = engine::WebClient::Get(url, options);
            request->done = true;
            InFlight().fetch_sub(1);
        }).detach();
        return request;
    }

    // Waits up to `limit` for every request thread to end; false if some still run.
    static bool WaitForAll(std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (InFlight().load() > 0) {
            if (std::chrono::steady_clock::now() >= end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    bool Done() const { return done.load(); }
    // Only once Done().
    const engine::WebResponse& Response() const { return response; }
    // The transport error, or the status when the server answered with one.
    std::string Error() const {
        if (!response.error.empty()) return response.error;
        return response.ok() ? std::string() : "HTTP " + std::to_string(response.status);
    }

private:
    static std::atomic<int>& InFlight() {
        static std::atomic<int> count{0};
        return count;
    }

    std::atomic<bool> done{false};
    engine::WebResponse response;
};

}  // namespace game

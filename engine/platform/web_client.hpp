#pragma once
// Blocking HTTP(S) requests for worker threads: GET as text or bytes, POST
// of a JSON body. Only http and https are allowed (also for redirects), TLS
// certificates are always verified, and every request has time-outs and a
// size limit. Nothing is logged here: callers decide what to say, because
// addresses may carry keys.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct WebRequestOptions {
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 30000;
    std::size_t maxResponseBytes = 16u * 1024u * 1024u;
    int maxRedirects = 5;
    // A PEM file of trusted certificates used in place of the system's store; empty for the system's.
    std::string caFile;
};

struct WebResponse {
    long status = 0;    // HTTP status; 0 when no answer came
    std::string error;  // empty on a transfer that completed
    std::string contentType;
    std::vector<std::uint8_t> body;

    // The transfer completed with a 2xx status.
    bool ok() const { return error.empty() && status >= 200 && status < 300; }
    std::string text() const { return std::string(body.begin(), body.end()); }
};

class WebClient {
public:
    static WebResponse Get(const std::string& url, const WebRequestOptions& options = {});
    static std::string GetText(const std::string& url, std::string* error = nullptr,
                               const WebRequestOptions& options = {});
    static std::vector<std::uint8_t> GetBytes(const std::string& url, std::string* error = nullptr,
                                              const WebRequestOptions& options = {});
    static WebResponse PostJson(const std::string& url, std::string_view json,
                                const WebRequestOptions& options = {});

    // True for http:// and https:// addresses (any case).
    static bool IsAllowedUrl(std::string_view url);
};

}  // namespace engine

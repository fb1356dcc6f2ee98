/*
 * Makes blocking HTTP requests with libcurl, one fresh handle per call. The request methods all
 * end in Perform, which refuses other schemes, sets up the handle and gathers the answer through
 * OnData into the response body. Failures come back in the response's error text; GetText and
 * GetBytes pass that text, or the HTTP status, on through Describe.
 */
#include "engine/platform/web_client.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>

namespace engine {
namespace {

void GlobalInit() {
    // curl_global_init is not thread-safe; it runs once and is never undone.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Receiver {
    std::vector<std::uint8_t>* body;
    std::size_t limit;
    bool overflow = false;
};

std::size_t OnData(char* data, std::size_t size, std::size_t count, void* user) {
    auto* r = static_cast<Receiver*>(user);
    const std::size_t n = size * count;
    // An answer of exactly limit bytes is accepted. With a limit of 10 and 8 held, a chunk of 3
    // makes 11: nothing of it is added, and returning 0 makes curl report a write error.
    if (r->body->size() + n > r->limit) {
        r->overflow = true;
        return 0;  // stops the transfer
    }
    r->body->insert(r->body->end(), data, data + n);
    return n;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    // std::equal is given no end for text, so this test keeps it from reading too far.
    if (text.size() < prefix.size()) return false;
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

WebResponse Perform(const std::string& url, const std::string* postJson, const WebRequestOptions& options) {
    WebResponse response;
    if (!WebClient::IsAllowedUrl(url)) {
        response.error = "only http and https addresses are allowed";
        return response;
    }
    GlobalInit();
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        response.error = "cannot create a request";
        return response;
    }
    CURL* h = curl.get();
    Receiver receiver{&response.body, options.maxResponseBytes};
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    // IsAllowedUrl sees only the first address; this holds redirects to the same schemes.
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // With no redirects allowed, a 3xx answer is returned as it is.
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, options.maxRedirects > 0 ? 1L : 0L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, static_cast<long>(options.maxRedirects));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caFile.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, options.caFile.c_str());
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, options.totalTimeoutMs);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);  // time-outs without signals, safe on threads
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, OnData);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &receiver);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr, curl_slist_free_all);
    if (postJson) {
        headers.reset(curl_slist_append(nullptr, "Content-Type: application/json"));
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
        // curl keeps this pointer without copying, so the string must outlive curl_easy_perform.
        // The explicit size lets the body contain zero bytes.
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, postJson->data());
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postJson->size()));
    }

    const CURLcode code = curl_easy_perform(h);
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.status);
    char* type = nullptr;
    // The string belongs to the handle, so it is copied before the handle is freed.
    if (curl_easy_getinfo(h, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type) response.contentType = type;
    // Tested first, because OnData's refusal also makes code an error, with a vaguer text. A 404
    // is no error to curl here: error stays empty, and status and body are kept.
    if (receiver.overflow) {
        response.error = "the answer is larger than " + std::to_string(options.maxResponseBytes) + " bytes";
    } else if (code != CURLE_OK) {
        response.error = errorText[0] ? errorText : curl_easy_strerror(code);
    }
    if (!response.error.empty()) response.body.clear();
    return response;
}

std::string Describe(const WebResponse& r) {
    if (!r.error.empty()) return r.error;
    return "HTTP status " + std::to_string(r.status);
}

}  // namespace

bool WebClient::IsAllowedUrl(std::string_view url) {
    return StartsWithNoCase(url, "https://") || StartsWithNoCase(url, "http://");
}

WebResponse WebClient::Get(const std::string& url, const WebRequestOptions& options) {
    return Perform(url, nullptr, options);
}

// An empty result can also be an empty answer. Success leaves error untouched, so clear it before
// the call to tell the two apart.
std::string WebClient::GetText(const std::string& url, std::string* error, const WebRequestOptions& options) {
    WebResponse r = Get(url, options);
    if (!r.ok()) {
        if (error) *error = Describe(r);
        return {};
    }
    return r.text();
}

std::vector<std::uint8_t> WebClient::GetBytes(const std::string& url, std::string* error,
                                              const WebRequestOptions& options) {
    WebResponse r = Get(url, options);
    if (!r.ok()) {
        if (error) *error = Describe(r);
        return {};
    }
    // r.body is a member, which a plain return would copy.
    return std::move(r.body);
}

WebResponse WebClient::PostJson(const std::string& url, std::string_view json,
                                const WebRequestOptions& options) {
    // Perform takes a std::string; this copy lives until the blocking call returns, as
    // CURLOPT_POSTFIELDS needs.
    const std::string body(json);
    return Perform(url, &body, options);
}

}  // namespace engine

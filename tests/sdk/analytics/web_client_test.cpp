// The web client against a real server on 127.0.0.1: text, bytes, JSON
// posts, status errors, size limits and refused schemes.
#include <gtest/gtest.h>

#include "engine/platform/web_client.hpp"
#include "sdk/local_http_server.hpp"

namespace {

using engine::WebClient;
using testing_support::LocalHttpServer;

TEST(WebClientTest, GetsTextAndBytes) {
    LocalHttpServer server(200, "hello");
    std::string error;
    EXPECT_EQ(WebClient::GetText(server.Url("/ad/1.json"), &error), "hello");
    EXPECT_TRUE(error.empty());
    const auto bytes = WebClient::GetBytes(server.Url("/img"));
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{'h', 'e', 'l', 'l', 'o'}));
    const auto r = WebClient::Get(server.Url("/x"));
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.contentType, "text/plain");
    // The first request recorded is the one made by GetText, ahead of the two later fetches.
    EXPECT_EQ(server.Requests()[0].path, "/ad/1.json");
}

TEST(WebClientTest, PostsJson) {
    // A 204 answer counts as success although it has no content.
    LocalHttpServer server(204);
    const auto r = WebClient::PostJson(server.Url("/collect"), R"({"a":1})");
    EXPECT_TRUE(r.ok());
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].method, "POST");
    EXPECT_EQ(server.Requests()[0].body, R"({"a":1})");
}

TEST(WebClientTest, FailuresComeBackAsErrors) {
    LocalHttpServer notFound(404, "missing");
    std::string error;
    // The error page's text "missing" is not handed out as content: a failing status gives an
    // empty string and the reason in error.
    EXPECT_EQ(WebClient::GetText(notFound.Url("/none"), &error), "");
    EXPECT_EQ(error, "HTTP status 404");

    LocalHttpServer big(200, std::string(5000, 'x'));
    engine::WebRequestOptions small;
    // The 5000 byte answer is five times the limit. The result must be an error with an empty
    // body, not the first 1000 bytes.
    small.maxResponseBytes = 1000;
    const auto r = WebClient::Get(big.Url("/big"), small);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find("larger than 1000 bytes"), std::string::npos);
    EXPECT_TRUE(r.body.empty());

    // The empty address takes the same path as a foreign scheme and gets the same message.
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://x", ""}) {
        const auto refused = WebClient::Get(url);
        EXPECT_EQ(refused.error, "only http and https addresses are allowed") << url;
    }
    // The scheme is matched without regard to case.
    EXPECT_TRUE(WebClient::IsAllowedUrl("HTTPS://example.com"));
}

TEST(WebClientTest, AClosedPortIsATransferError) {
    std::string url;
    {
        // The server lives just long enough to be given a port; once it is destroyed nothing
        // listens there.
        LocalHttpServer gone;
        url = gone.Url("/");
    }
    engine::WebRequestOptions quick;
    quick.connectTimeoutMs = 2000;
    const auto r = WebClient::Get(url, quick);
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(r.error.empty());
    // Status 0 means no HTTP answer arrived, which tells a transfer error from a status error.
    EXPECT_EQ(r.status, 0);
}

}  // namespace

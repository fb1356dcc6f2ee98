/*
 * Accepts connections one after another on its own thread, reads one request from each, records it
 * and sends the fixed answer. The constructor returns with the port already listening, so Url can
 * be used at once. The request list is shared between the serving thread and the test and is
 * guarded by the mutex. The destructor stops the thread and waits for it.
 */
#pragma once
// A small HTTP server on 127.0.0.1 for tests: answers every request with a
// fixed status and body, and keeps each request's method, path and body.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class LocalHttpServer {
public:
    struct Request {
        std::string method;
        std::string path;
        std::string body;
    };

    explicit LocalHttpServer(int status = 200, std::string body = "")
        : status(status), responseBody(std::move(body)) {
        listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free one, so servers can run side by side; getsockname
        // then reads back which it was.
        addr.sin_port = 0;
        bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(listener, 16);
        socklen_t len = sizeof addr;
        getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
        thread = std::thread([this] { Serve(); });
    }
    ~LocalHttpServer() {
        // Set before the shutdown that wakes a blocked accept, so the loop ends either on the flag
        // or on the failed accept.
        stopping = true;
        shutdown(listener, SHUT_RDWR);
        close(listener);
        thread.join();
    }

    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }
    std::vector<Request> Requests() {
        std::lock_guard lock(mutex);
        // Returns a copy made under the lock, as the serving thread may add to the list at any
        // time.
        return requests;
    }

private:
    void Serve() {
        while (!stopping) {
            int client = accept(listener, nullptr, nullptr);
            if (client < 0) return;
            Handle(client);
            close(client);
        }
    }
    void Handle(int client) {
        std::string data;
        char buffer[4096];
        std::size_t headerEnd = std::string::npos;
        std::size_t contentLength = 0;
        for (;;) {
            ssize_t n = recv(client, buffer, sizeof buffer, 0);
            // A client that closes before its request is complete is neither recorded nor
            // answered.
            if (n <= 0) return;
            data.append(buffer, static_cast<std::size_t>(n));
            if (headerEnd == std::string::npos) {
                headerEnd = data.find("\r\n\r\n");
                if (headerEnd == std::string::npos) continue;
                const std::string headers = data.substr(0, headerEnd);
                const auto at = headers.find("Content-Length: ");
                // 16 is the length of "Content-Length: " with its space; stoul stops at the end of
                // the digits. Without the header the body counts as empty.
                if (at != std::string::npos) contentLength = std::stoul(headers.substr(at + 16));
            }
            // A body may arrive in several pieces. With 100 bytes of headers and a body of 7,
            // reading goes on until 111 bytes are there.
            if (data.size() >= headerEnd + 4 + contentLength) break;
        }
        Request r;
        const auto firstSpace = data.find(' ');
        r.method = data.substr(0, firstSpace);
        // In "POST /collect HTTP/1.1" the spaces are at 4 and 13, so 13 - 4 - 1 = 8 characters
        // make up the path.
        r.path = data.substr(firstSpace + 1, data.find(' ', firstSpace + 1) - firstSpace - 1);
        r.body = data.substr(headerEnd + 4, contentLength);
        {
            // Recorded before the reply is sent, so a client that has its answer will find its
            // request in the list.
            std::lock_guard lock(mutex);
            requests.push_back(r);
        }
        const std::string reply =
            "HTTP/1.1 " + std::to_string(status) +
            " X\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(responseBody.size()) +
            "\r\nConnection: close\r\n\r\n" + responseBody;
        // MSG_NOSIGNAL keeps a client that has already gone from ending the process with SIGPIPE.
        send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
    }

    int status;
    std::string responseBody;
    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    std::mutex mutex;
    std::vector<Request> requests;
    std::thread thread;
};

}  // namespace testing_support

// HttpPeer: a loopback HTTP server (cpp-httplib) that answers JSON routes from handlers and
// fixture files, with fault switches: slow replies, status 500, malformed JSON, a body cut off
// in the middle, a forced-restart notice. It stops by itself after its lifetime.
#pragma once

#include "common/Result.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

namespace peerkit {

struct HttpRequestView {
    std::string method;
    std::string path;
    std::string body;
    std::multimap<std::string, std::string> query;
    std::multimap<std::string, std::string> headers;
};

struct HttpReply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json; charset=utf-8";
    std::vector<std::pair<std::string, std::string>> headers;

    static HttpReply json(std::string text, int status = 200)
    {
        HttpReply reply;
        reply.status = status;
        reply.body = std::move(text);
        return reply;
    }
};

using HttpHandler = std::function<HttpReply(const HttpRequestView&)>;

struct HttpFaults {
    int slowMs = 0;             // wait this long before answering
    bool serverError = false;   // answer 500 with a short JSON error
    bool malformedJson = false; // answer only the first half of the body
    bool cutBody = false;       // announce the whole length, send half, close the connection
    bool endlessBody = false;   // send the body again and again, chunked, until the client leaves
    size_t claimedLength = 0;   // non-zero: announce this length, send the body over and over
    std::string restartNotice;  // non-empty: the reply asks the client to restart with it
    std::string onlyPath;       // non-empty: the faults touch this path only
};

struct HttpPeerOptions {
    std::string name = "http";
    int port = 0; // 0: a free port
    int maxLifetimeMs = 120000;
    std::string certFile = {}; // both set: HTTPS with this certificate and key
    std::string keyFile = {};
};

class HttpPeer {
public:
    explicit HttpPeer(HttpPeerOptions options = {});
    ~HttpPeer();
    HttpPeer(const HttpPeer&) = delete;
    HttpPeer& operator=(const HttpPeer&) = delete;

    // Routes by exact path; register before start().
    void get(const std::string& path, HttpHandler handler);
    void post(const std::string& path, HttpHandler handler);
    // GET of any path under the prefix ("/f10/" answers "/f10/600000/"), after the exact routes.
    void getUnder(const std::string& prefix, HttpHandler handler);
    // Files under folder answer GET <prefix>/<relative path> (never outside the folder).
    void serveFolder(const std::string& prefix, const std::string& folder);

    common::Result start();
    void stop();
    bool running() const { return m_running; }
    int port() const { return m_port; }
    std::string baseUrl() const
    {
        return (m_options.certFile.empty() ? "http://" : "https://") + std::string("127.0.0.1:") +
               std::to_string(m_port);
    }
    const std::string& name() const { return m_options.name; }

    void setFaults(const HttpFaults& faults);
    HttpFaults faults() const;

    size_t requestCount(const std::string& path) const;
    std::vector<HttpRequestView> requests(const std::string& path) const;
    // Forgets the requests kept so far (a test starts counting afresh).
    void clearRequests();

private:
    HttpReply answer(const HttpRequestView& request);
    bool waitOrStop(int ms);

    HttpPeerOptions m_options;
    std::unique_ptr<httplib::Server> m_server;
    std::map<std::string, HttpHandler> m_routes; // "GET /path"
    std::vector<std::pair<std::string, HttpHandler>> m_prefixRoutes; // GET, by prefix
    std::vector<std::pair<std::string, std::string>> m_folders;
    std::thread m_thread;
    std::thread m_watchdog;
    std::atomic<bool> m_running{false};
    int m_port = 0;

    mutable std::mutex m_mutex;
    std::condition_variable m_stopped;
    bool m_stop = false;
    HttpFaults m_faults;
    std::map<std::string, std::vector<HttpRequestView>> m_requests;
};

} // namespace peerkit

/*
 * Runs a small HTTP or HTTPS server on the loopback address that answers from registered handlers
 * or fixture folders, records what it was asked and can spoil its answers on purpose. start()
 * binds the port and launches two threads, one that listens and one that ends the server after its
 * maximum lifetime. Requests run on the server's workers: each is recorded first, then delayed,
 * answered and altered as the faults in force demand. One mutex guards the faults, the records and
 * the stop flag. Routes and folders are read without it, so they have to be registered before
 * start().
 */
#include "peerkit/HttpPeer.h"

#include "journaler/MxLogger.h"

#include <httplib.h>

#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace peerkit {
namespace {

CMxLoggerWrapper g_logger("PeerKit");
// Per path; the oldest request is dropped for a new one.
constexpr size_t keptRequests = 256;
// How long a connection may stand without a request, its first as well: a browser opens one to
// the page's server as a load starts and asks on it once its page process is up, which on a busy
// machine takes seconds (a peer that closed it after one second failed the load). Enough workers
// that connections standing idle meanwhile hold back no other.
constexpr time_t kIdleConnectionSeconds = 10;
constexpr size_t kWorkers = 32;

// The connections the process accepted on that port and still holds, shut down (not closed: the
// server's workers close them), so that the workers waiting on them for a next request end now.
void shutDownConnections(int port)
{
    // Linux lists the process's open descriptors here as numbered entries, which finds connections
    // that the server library holds internally.
    DIR* folder = opendir("/proc/self/fd");
    if (!folder)
        return;
    while (const dirent* entry = readdir(folder)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        // Skips "." and "..", which are no numbers, and the descriptor that this very listing
        // uses.
        if (end == entry->d_name || *end != '\0' || fd == dirfd(folder))
            continue;
        sockaddr_in local{};
        socklen_t size = sizeof local;
        int listening = 0;
        socklen_t flagSize = sizeof listening;
        // An accepted connection has the listener's port as its local port. A client socket of
        // this same process has it as the remote port and is left alone, as are files, which fail
        // getsockname, and the listener itself.
        if (getsockname(int(fd), reinterpret_cast<sockaddr*>(&local), &size) != 0 || local.sin_family != AF_INET ||
            ntohs(local.sin_port) != port ||
            getsockopt(int(fd), SOL_SOCKET, SO_ACCEPTCONN, &listening, &flagSize) != 0 || listening)
            continue;
        sockaddr_in remote{};
        size = sizeof remote;
        if (getpeername(int(fd), reinterpret_cast<sockaddr*>(&remote), &size) == 0)
            ::shutdown(int(fd), SHUT_RDWR);
    }
    closedir(folder);
}

std::string percentEncode(const std::string& text)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    // Taken as unsigned, since a negative char would be invalid for isalnum and would index digits
    // out of range. A line feed becomes %0A; a space stays as it is.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || c == ' ') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(digits[c >> 4]);
            out.push_back(digits[c & 15]);
        }
    }
    return out;
}

std::string contentTypeOf(const std::filesystem::path& file)
{
    // Compared with case, so a ".JSON" file falls through to the binary type.
    const std::string extension = file.extension().string();
    if (extension == ".json")
        return "application/json; charset=utf-8";
    if (extension == ".xml")
        return "application/xml";
    if (extension == ".txt")
        return "text/plain";
    return "application/octet-stream";
}

} // namespace

HttpPeer::HttpPeer(HttpPeerOptions options) : m_options(std::move(options)) {}

// The threads use this object and must be joined before its members go.
HttpPeer::~HttpPeer()
{
    stop();
}

void HttpPeer::get(const std::string& path, HttpHandler handler)
{
    // Method and path form the key and have to match exactly; registering the same pair again
    // replaces its handler.
    m_routes["GET " + path] = std::move(handler);
}

void HttpPeer::post(const std::string& path, HttpHandler handler)
{
    m_routes["POST " + path] = std::move(handler);
}

void HttpPeer::getUnder(const std::string& prefix, HttpHandler handler)
{
    // Kept in order of registration: when two prefixes fit a path, the earlier one answers.
    m_prefixRoutes.emplace_back(prefix, std::move(handler));
}

void HttpPeer::serveFolder(const std::string& prefix, const std::string& folder)
{
    std::string normalised = prefix;
    // Leaves exactly one slash at the end, so "/data" and "/data/" mean the same and "/database/x"
    // does not match either.
    while (!normalised.empty() && normalised.back() == '/')
        normalised.pop_back();
    m_folders.emplace_back(normalised + "/", folder);
}

void HttpPeer::setFaults(const HttpFaults& faults)
{
    std::lock_guard lock(m_mutex);
    // A request copies the faults once as it begins, so a change does not reach those already past
    // that point.
    m_faults = faults;
}

HttpFaults HttpPeer::faults() const
{
    std::lock_guard lock(m_mutex);
    return m_faults;
}

size_t HttpPeer::requestCount(const std::string& path) const
{
    std::lock_guard lock(m_mutex);
    auto found = m_requests.find(path);
    // Counts the requests still kept, so it goes no higher than keptRequests.
    return found == m_requests.end() ? 0 : found->second.size();
}

std::vector<HttpRequestView> HttpPeer::requests(const std::string& path) const
{
    std::lock_guard lock(m_mutex);
    auto found = m_requests.find(path);
    return found == m_requests.end() ? std::vector<HttpRequestView>() : found->second;
}

void HttpPeer::clearRequests()
{
    std::lock_guard lock(m_mutex);
    m_requests.clear();
}

// Returns true when the whole time went by and false when stop() cut it short. The predicate also
// covers a stop that came before the wait, and spurious wakeups.
bool HttpPeer::waitOrStop(int ms)
{
    std::unique_lock lock(m_mutex);
    return !m_stopped.wait_for(lock, std::chrono::milliseconds(ms), [&] { return m_stop; });
}

HttpReply HttpPeer::answer(const HttpRequestView& request)
{
    // Exact routes come before prefixes, and prefixes before folders; what matches none of them
    // gets the 404 at the end.
    auto route = m_routes.find(request.method + " " + request.path);
    if (route != m_routes.end())
        return route->second(request);
    // The path must be longer than the prefix, so a request for the bare prefix is not handed
    // over.
    if (request.method == "GET")
        for (const auto& [prefix, handler] : m_prefixRoutes)
            if (request.path.size() > prefix.size() && request.path.rfind(prefix, 0) == 0)
                return handler(request);
    if (request.method == "GET") {
        for (const auto& [prefix, folder] : m_folders) {
            if (request.path.rfind(prefix, 0) != 0)
                continue;
            namespace fs = std::filesystem;
            std::error_code error;
            // Both paths are resolved, with ".." and symbolic links worked out, before they are
            // compared.
            const fs::path root = fs::weakly_canonical(folder, error);
            const fs::path file =
                fs::weakly_canonical(root / request.path.substr(prefix.size()), error);
            // Compared by path component: the file lies under the root only if all of the root's
            // components were matched. For the root /a/fix, a rest of "../b" resolves to /a/b,
            // differs at "fix" and ends in the 404.
            auto [rootEnd, fileAt] =
                std::mismatch(root.begin(), root.end(), file.begin(), file.end());
            if (error || rootEnd != root.end() || !fs::is_regular_file(file, error)) {
                MXLOG_INFO(g_logger, "peer %s: no fixture for %s", m_options.name.c_str(),
                           request.path.c_str());
                // The first folder whose prefix fits decides; later folders are not tried for a
                // file it lacks.
                break;
            }
            std::ifstream in(file, std::ios::binary);
            std::ostringstream content;
            content << in.rdbuf();
            HttpReply reply;
            reply.body = content.str();
            reply.contentType = contentTypeOf(file);
            return reply;
        }
    }
    return HttpReply::json("{\"code\":404,\"msg\":\"no such route\"}", 404);
}

common::Result HttpPeer::start()
{
    if (m_running)
        return common::Result::fail("peer " + m_options.name + " is already running");
    // TLS needs both files; with just one of them given, the peer serves plain HTTP.
    if (!m_options.certFile.empty() && !m_options.keyFile.empty()) {
        auto secure = std::make_unique<httplib::SSLServer>(m_options.certFile.c_str(),
                                                           m_options.keyFile.c_str());
        if (!secure->is_valid())
            return common::Result::fail("peer " + m_options.name + ": certificate " +
                                        m_options.certFile + " or key " + m_options.keyFile +
                                        " cannot be used");
        m_server = std::move(secure);
    } else {
        m_server = std::make_unique<httplib::Server>();
    }
    // The server takes ownership of the pool and deletes it when listening ends.
    m_server->new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
    m_server->set_keep_alive_timeout(kIdleConnectionSeconds);
    m_server->set_read_timeout(5, 0);
    m_server->set_write_timeout(5, 0);
    // Runs on several workers at once, so shared state is reached through the lock or through
    // copies.
    auto handle = [this](const httplib::Request& in, httplib::Response& out) {
        HttpRequestView request;
        request.method = in.method;
        request.path = in.path;
        request.body = in.body;
        request.query = {in.params.begin(), in.params.end()};
        request.headers = {in.headers.begin(), in.headers.end()};
        // A local copy keeps the lock free during a delay, which waitOrStop could not begin
        // otherwise.
        const HttpFaults faults = this->faults();
        {
            std::lock_guard lock(m_mutex);
            // Recorded before any fault applies, so delayed and failed requests count as well.
            auto& kept = m_requests[request.path];
            if (kept.size() >= keptRequests)
                kept.erase(kept.begin());
            kept.push_back(request);
        }
        const bool faulty = faults.onlyPath.empty() || faults.onlyPath == request.path;
        // The delay occupies this worker, but stop() ends it early and the request is then
        // answered with 503.
        if (faulty && faults.slowMs > 0 && !waitOrStop(faults.slowMs)) {
            out.status = 503;
            return;
        }
        HttpReply reply = faulty && faults.serverError
                              ? HttpReply::json("{\"code\":500,\"msg\":\"internal error\"}", 500)
                              : answer(request);
        // Half of the text is normally no valid JSON any more: 26 bytes become 13. The reply of
        // the server-error fault is halved too.
        if (faulty && faults.malformedJson)
            reply.body.resize(reply.body.size() / 2);
        if (faulty && !faults.restartNotice.empty())
            reply.headers.emplace_back("X-Client-Restart", percentEncode(faults.restartNotice));
        out.status = reply.status;
        for (const auto& [name, value] : reply.headers)
            out.set_header(name, value);
        // Takes precedence over cutBody when both are set.
        if (faulty && (faults.endlessBody || faults.claimedLength > 0)) {
            // Sent in pieces of about 64 KiB, the body repeated.
            auto body = std::make_shared<std::string>(reply.body.empty() ? " " : reply.body);
            // Doubling needs few steps: 10000 bytes become 20000, 40000 and then 80000. An empty
            // body was replaced by a space above, as doubling nothing would never end.
            while (body->size() < (64u << 10))
                *body += *body;
            // The provider runs after this handler has returned, so it shares ownership of the
            // body instead of referring to a local.
            auto send = [this, body](httplib::DataSink& sink) {
                return m_running && sink.write(body->data(), body->size());
            };
            // Chunked sending announces no length and the provider never signals an end, so the
            // stream lasts until sending fails, as when the client has gone.
            if (faults.endlessBody)
                out.set_chunked_content_provider(
                    reply.contentType, [send](size_t, httplib::DataSink& sink) { return send(sink); });
            else
                out.set_content_provider(faults.claimedLength, reply.contentType,
                                         [send](size_t, size_t, httplib::DataSink& sink) {
                                             return send(sink);
                                         });
            return;
        }
        if (faulty && faults.cutBody) {
            auto body = std::make_shared<std::string>(std::move(reply.body));
            // The full size is announced but half is sent. Of 100 bytes, the first call writes 50
            // and returns true; the next comes with offset 50 and returns false.
            out.set_content_provider(body->size(), reply.contentType,
                                     [body](size_t offset, size_t, httplib::DataSink& sink) {
                                         const size_t half = body->size() / 2;
                                         if (offset < half)
                                             sink.write(body->data() + offset, half - offset);
                                         return offset <
                                                half; // false at the middle: the connection is cut
                                     });
            return;
        }
        out.set_content(reply.body, reply.contentType);
    };
    // Catch-all patterns bring unknown paths here too, so they are recorded and subject to the
    // faults before answer() gives its 404.
    m_server->Get(".*", handle);
    m_server->Post(".*", handle);

    // Bound here and not on the thread, so the port is known when start() returns, even if the
    // system picked it, and a port in use is reported to the caller.
    m_port = m_options.port == 0
                 ? m_server->bind_to_any_port("127.0.0.1")
                 : (m_server->bind_to_port("127.0.0.1", m_options.port) ? m_options.port : -1);
    if (m_port <= 0) {
        m_server.reset();
        return common::Result::fail("peer " + m_options.name + " cannot listen on 127.0.0.1:" +
                                    std::to_string(m_options.port));
    }
    {
        std::lock_guard lock(m_mutex);
        // Reset so that a stopped peer can start again; it must precede the watchdog, whose wait
        // would otherwise end at once.
        m_stop = false;
    }
    // Set before the thread exists, so that the thread's own false, should listening end early, is
    // not overwritten.
    m_running = true;
    m_thread = std::thread([this] {
        m_server->listen_after_bind();
        m_running = false;
    });
    // stop() only works on a listening server: wait (bounded) until it listens.
    for (int i = 0; i < 5000 && !m_server->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Ends the listening only; the threads and the server object remain until stop() joins and
    // releases them.
    m_watchdog = std::thread([this] {
        if (waitOrStop(m_options.maxLifetimeMs)) {
            MXLOG_INFO(g_logger, "peer %s reached its lifetime of %d ms and stops",
                       m_options.name.c_str(), m_options.maxLifetimeMs);
            m_server->stop();
        }
    });
    MXLOG_INFO(g_logger, "peer %s serves %s for at most %d ms", m_options.name.c_str(),
               baseUrl().c_str(), m_options.maxLifetimeMs);
    return common::Result::ok();
}

void HttpPeer::stop()
{
    {
        std::lock_guard lock(m_mutex);
        // Changed under the lock, so a waiter cannot test the flag, miss the notification and then
        // sleep on.
        m_stop = true;
    }
    m_stopped.notify_all();
    if (m_server) {
        m_server->stop();
        // The workers end with their connections, not after the idle time of each.
        if (m_port > 0)
            shutDownConnections(m_port);
    }
    // Both threads use m_server, so they are joined before it is released. A second call finds
    // nothing to join and does no harm.
    if (m_watchdog.joinable())
        m_watchdog.join();
    if (m_thread.joinable())
        m_thread.join();
    m_running = false;
    m_server.reset();
}

} // namespace peerkit

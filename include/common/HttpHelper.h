// HttpHelper: the common library's synchronous HTTP client (libcurl). Bodies and replies travel
// as the bytes the caller and the server give; callers convert text encodings themselves.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class HttpHelper {
public:
    // Notice handed to the registered callbacks: (code, text).
    using NoticeCallBack = std::function<void(int code, const std::string& text)>;

    // A reply that carries this header asks the client to restart: every registered callback
    // gets code -2 with the header's value (percent-decoded) as the text.
    static constexpr const char* restartHeader = "X-Client-Restart";
    static constexpr int noticeForcedRestart = -2;

    struct Settings {
        long connectTimeoutMs = 5000;
        long totalTimeoutMs = 30000; // whole exchange, redirects included
        long maxRedirects = 5;
        std::string proxy;    // empty: no proxy (environment proxies are ignored)
        std::string caBundle; // empty: the system's certificate store
    };

    // Reply bodies longer than this (counted as they arrive, after decompression) end the
    // exchange as a failure, so no server can fill the memory.
    static constexpr size_t defaultBodyLimit = size_t(64) << 20;
    // Request headers that name the logged-in user to a service acting for them.
    static constexpr const char* tokenHeader = "X-User-Token";
    static constexpr const char* ucIdHeader = "X-User-UcId";

    // What an exchange needs beyond its address and body.
    struct Request {
        size_t bodyLimit = defaultBodyLimit;
        // Non-empty: the configured URL (its URL entry) of the service this request acts for
        // the user at. The token and uc id of setUserInfo then ride in the request headers,
        // only where userMayGoTo allows it; such a request follows no redirect.
        std::string userService;
        std::vector<std::pair<std::string, std::string>> headers; // further request headers
        std::string contentType = "application/json";           // of a request body
        const std::atomic<bool>* stop = nullptr; // see the stop overloads below
    };

    static std::shared_ptr<HttpHelper> getInstance();

    // One synchronous exchange. True only when a reply arrived with a 2xx status and its whole
    // body, which is then in reply. On a non-2xx status reply holds the body the server sent;
    // on a transport failure it is empty. Failures are logged with host and path, never the
    // query string.
    bool get(const std::string& address, std::string& reply);
    bool post(const std::string& address, const std::string& body, std::string& reply);
    // The same exchanges for work that its owner may have to end early: once stop is true the
    // exchange gives up as a failure (one begun after that fails at once, a running one within
    // about 100 ms), so a shut-down does not wait for a slow server. The flag must outlive the
    // call.
    bool get(const std::string& address, std::string& reply, const std::atomic<bool>& stop);
    bool post(const std::string& address, const std::string& body, std::string& reply,
              const std::atomic<bool>& stop);

    // Any exchange with the choices of a Request.
    bool get(const std::string& address, std::string& reply, const Request& request);
    bool post(const std::string& address, const std::string& body, std::string& reply,
              const Request& request);

    // Whether the user's token and id may be sent with a request to address for the service
    // configured at serviceUrl: the address lies under that URL, names no user or password, and
    // goes over https or to a loopback host. The one rule for every place that sends them.
    static bool userMayGoTo(const std::string& address, const std::string& serviceUrl);

    // Process-wide receiver of the client's notices (code -2: forced restart with a text).
    void registerCallBack(NoticeCallBack callback);

    void setSettings(const Settings& settings);
    Settings settings() const;
    void setTimeouts(long connectTimeoutMs, long totalTimeoutMs);
    void setProxy(const std::string& proxy);

    // The logged-in account's session token and uc id, kept for later requests (empty: none).
    void setUserInfo(const std::string& token, const std::string& ucId);
    std::string userToken() const;
    std::string userUcId() const;

    // "host[:port]/path" of an address, without user, query and fragment (for log lines).
    static std::string describeAddress(const std::string& address);

    HttpHelper();
    ~HttpHelper();
    HttpHelper(const HttpHelper&) = delete;
    HttpHelper& operator=(const HttpHelper&) = delete;

private:
    bool exchange(const char* method, const std::string& address, const std::string* body,
                  std::string& reply, const Request& request);
    void notify(int code, const std::string& text);

    mutable std::mutex m_mutex;
    Settings m_settings;
    std::vector<NoticeCallBack> m_callbacks;
    std::string m_userToken;
    std::string m_userUcId;
};

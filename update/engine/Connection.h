// CConnection: one libcurl transfer at a time into a file (or counted and dropped), with the
// client's TLS rules (HTTP and HTTPS only, at most 5 redirects, the certificate store or the
// HttpHelper's CA bundle), proxy settings, a progress listener and a stop flag that ends a
// running transfer within about 100 ms.
#pragma once

#include <atomic>
#include <string>

#include "UpdateFormats.h"

class CConnection;

class IDownloadProgressNotify {
public:
    virtual void OnBegin(CConnection* connection, double total) = 0;
    virtual void OnProgress(CConnection* connection, double now, double total) = 0;
    virtual void OnEnd(CConnection* connection, double total) = 0;
    virtual ~IDownloadProgressNotify() = default;
};

namespace refreshkit {
// The URL of path on a server: "http://" in front when the address names no scheme; the port
// goes in only when the address names none, and 80 never onto an https address.
std::string serverUrl(const std::string& address, int port, const std::string& path);
} // namespace refreshkit

class CConnection {
public:
    CConnection();
    virtual ~CConnection();
    CConnection(const CConnection&) = delete;
    CConnection& operator=(const CConnection&) = delete;

    void SetProxy(const refreshkit::ProxyInfo& proxy);
    void SetProgressNotify(IDownloadProgressNotify* notify) { m_notify = notify; }
    // Ends a transfer once the flag is set (the flag must outlive the connection).
    void SetStopFlag(const std::atomic<bool>* stop) { m_stop = stop; }
    void SetUserAgent(const std::string& agent) { m_agent = agent; }

    // 1 when the whole body arrived with a 2xx status and was written to localPath (or, with
    // discard, counted); 0 otherwise. timeoutMs bounds the whole transfer.
    int Download(const std::string& url, const std::string& localPath, long timeoutMs, bool discard = false);
    // The same into memory, bounded by limit bytes.
    int DownloadText(const std::string& url, std::string& body, long timeoutMs, size_t limit);
    // Why the last transfer failed (for the log).
    const std::string& lastFailure() const { return m_failure; }

private:
    static int progress(void* self, long long total, long long now, long long, long long);
    int run(const std::string& url, long timeoutMs, void* sink, size_t (*write)(char*, size_t, size_t, void*));

    void* m_curl = nullptr;
    refreshkit::ProxyInfo m_proxy;
    IDownloadProgressNotify* m_notify = nullptr;
    const std::atomic<bool>* m_stop = nullptr;
    std::string m_agent = "QuorvinUpdate";
    std::string m_failure;
    bool m_begun = false;
    bool m_finished = false;
};

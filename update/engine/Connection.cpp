/*
 * Builds server URLs and runs blocking libcurl transfers whose body goes to a file, a string or
 * nowhere. Download and DownloadText each pick a sink with a matching write callback and hand both
 * to run, which sets the handle up afresh, performs the transfer and reduces the outcome to 1 or
 * 0. During the transfer, on the calling thread, curl passes body blocks to the write callback and
 * counters to progress, which feeds the listener and reads the stop flag. The handle, the two
 * progress flags and m_failure serve one transfer at a time, so threads must not share a
 * connection.
 */
#include "Connection.h"

#include <curl/curl.h>

#include <cstdio>

#include "common/Convert.h"
#include "common/HttpHelper.h"

namespace refreshkit {

std::string serverUrl(const std::string& address, int port, const std::string& path)
{
    std::string url = address;
    std::string lower;
    for (char c : url)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    bool https = lower.rfind("https://", 0) == 0;
    if (!https && lower.rfind("http://", 0) != 0)
        url = "http://" + url;
    // A scheme is certain by now, so "//" is found. For "host/data/" with port 8080 and path
    // "/a.xml" the port goes in before "/data/", which gives host:8080/data/a.xml behind the
    // scheme.
    size_t hostStart = url.find("//") + 2;
    size_t hostEnd = url.find('/', hostStart);
    std::string authority = url.substr(hostStart, hostEnd == std::string::npos ? std::string::npos : hostEnd - hostStart);
    // A port written in the address wins ("[::1]" keeps its colons inside the brackets).
    size_t bracket = authority.rfind(']');
    size_t colon = authority.rfind(':');
    // "[::1]" has its last colon at 3 and the bracket at 4, so it names no port; in "[::1]:8080"
    // the colon at 5 lies behind the bracket and counts.
    bool hasPort = colon != std::string::npos && (bracket == std::string::npos || colon > bracket);
    if (!hasPort && port > 0 && !(https && port == 80) && !(https && port == 443) && !(!https && port == 80))
        url.insert(hostEnd == std::string::npos ? url.size() : hostEnd, ":" + std::to_string(port));
    while (!url.empty() && url.back() == '/' && !path.empty() && path[0] == '/')
        url.pop_back();
    return url + path;
}

} // namespace refreshkit

namespace {

struct FileSink {
    std::FILE* file = nullptr;
};

size_t writeFile(char* data, size_t size, size_t count, void* sink)
{
    auto* file = static_cast<FileSink*>(sink);
    // A short write returns fewer bytes than curl handed over, and curl then ends the transfer
    // with a write error.
    return std::fwrite(data, size, count, file->file) * size;
}

size_t discardBody(char*, size_t size, size_t count, void*)
{
    return size * count;
}

struct TextSink {
    std::string* body;
    size_t limit;
};

size_t writeText(char* data, size_t size, size_t count, void* sink)
{
    auto* text = static_cast<TextSink*>(sink);
    // The block is refused before it is appended, so body never grows past limit; exactly limit
    // bytes still pass. Returning 0 for a block with bytes in it makes curl fail the transfer.
    if (text->body->size() + size * count > text->limit)
        return 0;
    text->body->append(data, size * count);
    return size * count;
}

} // namespace

CConnection::CConnection()
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    m_curl = curl_easy_init();
}

CConnection::~CConnection()
{
    if (m_curl)
        curl_easy_cleanup(static_cast<CURL*>(m_curl));
}

void CConnection::SetProxy(const refreshkit::ProxyInfo& proxy)
{
    m_proxy = proxy;
}

int CConnection::progress(void* self, long long total, long long now, long long, long long)
{
    auto* connection = static_cast<CConnection*>(self);
    if (connection->m_stop && connection->m_stop->load())
        return 1; // ends the transfer
    // Total stays 0 while the length is unknown, so a body without a stated length brings no
    // notifications. Otherwise OnBegin comes once, then OnProgress, and OnEnd once when now
    // reaches total; run's own result is decided only after that.
    if (connection->m_notify && total > 0) {
        if (!connection->m_begun)
            connection->m_notify->OnBegin(connection, double(total));
        if (!connection->m_finished) {
            connection->m_notify->OnProgress(connection, double(now), double(total));
            if (now == total)
                connection->m_notify->OnEnd(connection, double(total));
        }
        connection->m_begun = true;
        if (now == total)
            connection->m_finished = true;
    }
    return 0;
}

int CConnection::run(const std::string& url, long timeoutMs, void* sink,
                     size_t (*write)(char*, size_t, size_t, void*))
{
    CURL* curl = static_cast<CURL*>(m_curl);
    m_failure.clear();
    if (!curl) {
        m_failure = "no transfer handle";
        return 0;
    }
    if (m_stop && m_stop->load()) {
        m_failure = "stopped";
        return 0;
    }
    // Drops the options of the previous transfer, such as its sink and proxy, but keeps open
    // connections for reuse.
    curl_easy_reset(curl);
    char errorText[CURL_ERROR_SIZE] = {};
    const HttpHelper::Settings tls = HttpHelper::getInstance()->settings();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    // Keeps curl's timeouts from using signals, which matters because connections also run on the
    // tester's probe threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    // A status of 400 or above becomes an error, so a server's error page is not stored as the
    // wanted body.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    // Connecting gets at most 10 seconds of the whole: a timeout of 3000 allows 3000, one of 60000
    // allows 10000.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, std::min(timeoutMs, 10000L));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!tls.caBundle.empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, tls.caBundle.c_str());
    curl_easy_setopt(curl, CURLOPT_USERAGENT, m_agent.c_str());
    if (!m_proxy.address.empty()) {
        long type = m_proxy.kind == 1 ? CURLPROXY_SOCKS4 : m_proxy.kind == 2 ? CURLPROXY_SOCKS4A
                    : m_proxy.kind == 3 ? CURLPROXY_SOCKS5 : CURLPROXY_HTTP;
        curl_easy_setopt(curl, CURLOPT_PROXYTYPE, type);
        curl_easy_setopt(curl, CURLOPT_PROXY, m_proxy.address.c_str());
        curl_easy_setopt(curl, CURLOPT_PROXYPORT, static_cast<long>(m_proxy.port));
        if (!m_proxy.user.empty()) {
            // This local string may end before the transfer starts, because libcurl copies string
            // options.
            std::string credentials = m_proxy.user + ":" + m_proxy.password;
            curl_easy_setopt(curl, CURLOPT_PROXYUSERPWD, credentials.c_str());
        }
    } else {
        curl_easy_setopt(curl, CURLOPT_PROXY, ""); // environment proxies are not used
    }
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, write);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, sink);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &CConnection::progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    m_begun = m_finished = false;
    CURLcode code = curl_easy_perform(curl);
    m_begun = m_finished = false;
    if (code != CURLE_OK) {
        // Curl does not fill the buffer for all errors; the general text for the code stands in
        // then.
        m_failure = errorText[0] ? errorText : curl_easy_strerror(code);
        return 0;
    }
    return 1;
}

int CConnection::Download(const std::string& url, const std::string& localPath, long timeoutMs, bool discard)
{
    if (discard)
        return run(url, timeoutMs, nullptr, discardBody);
    std::string utf8 = Convert::gbk_2_utf8(localPath);
    FileSink sink{std::fopen((utf8.empty() ? localPath : utf8).c_str(), "wb")};
    if (!sink.file) {
        m_failure = "cannot write " + localPath;
        return 0;
    }
    int done = run(url, timeoutMs, &sink, writeFile);
    // Buffered bytes may reach the disk only on closing, so a failure here must also turn a
    // finished transfer into 0.
    if (std::fclose(sink.file) != 0)
        done = 0;
    return done;
}

int CConnection::DownloadText(const std::string& url, std::string& body, long timeoutMs, size_t limit)
{
    body.clear();
    TextSink sink{&body, limit};
    int done = run(url, timeoutMs, &sink, writeText);
    // Part of a body may have arrived before the failure; callers see either the whole text or an
    // empty one.
    if (!done)
        body.clear();
    return done;
}

// AsyncWinHttp: a small asynchronous HTTP client (libcurl on a worker thread): one session, one
// GET at a time, completion told through OnComplete on the worker thread. The response headers
// are read for the charset, content length, location, cookies and status code. The body must fit
// its buffer: the content length (plus the terminator) when the headers give one, else 1024000
// bytes; a larger body, or none at all, fails the request.
//
// AsyncWinHttpHelper hands the response text (or, on failure, an empty one) with the request's
// kind to an IWinHttpNotify receiver, exactly once per request that was started.
//
// Texts are UTF-8 throughout this port, so the system-code-page conversions of the URL and the
// response are the identity; a body in another charset is handed on as it came.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace trading {

class IWinHttpNotify {
public:
    virtual ~IWinHttpNotify() = default;
    virtual void OnHttpResult(const std::string& response, int kind, int success) = 0;
};

// Finds every match of pattern in text and gathers the first group of each (equal texts, ignoring
// case, once). The pattern is matched without regard to case; braces mark the group, \b stands for
// a blank (space or tab), +? is a lazy repetition and . matches anything but a line feed. False for
// an empty pattern or text and for a pattern that does not compile.
bool RegexFindAll(const std::string& pattern, const std::string& text,
                  std::vector<std::string>& found);

// What the header rules read from the raw headers (one per line): the charset, the content length
// (0 when absent), the location (the whole value of the "Location" header, trailing blanks left
// out) and the cookies (every distinct
// "Set-Cookie" value with its carriage return, joined by ";" and ended by ";"). Lines longer than
// AsyncWinHttp::kLongestRuledLine are not read.
struct HeaderFacts {
    std::string charset;
    int contentLength = 0;
    std::string location;
    std::string cookies;
};
HeaderFacts ReadHeaderFacts(const std::string& rawHeaders);

// The user's proxy for a URL, from the standard variables: http_proxy (lower case only) for
// http, https_proxy or HTTPS_PROXY for https, else all_proxy or ALL_PROXY; "" when none is set or
// the host is in no_proxy (or NO_PROXY: "*", hosts and domains parted by commas). A request that
// cannot be sent directly goes once more through it.
std::string UserProxyFor(const std::string& url);

class AsyncWinHttp {
public:
    static constexpr const char* kAgent = "Asynchronous WinHTTP/1.0";
    static constexpr long kConnectTimeoutMs = 5000;
    static constexpr size_t kUnknownLengthBuffer = 1024000;
    // More header bytes than this fail the request; longer header lines are kept in the raw
    // headers but not read for charset, length, location and cookies.
    static constexpr size_t kMostHeaderBytes = 256 * 1024;
    static constexpr size_t kLongestRuledLine = 8192;
    // A declared content length beyond this fails the request before any buffer is made.
    static constexpr int kLargestBody = 16 << 20;

    AsyncWinHttp() = default;
    virtual ~AsyncWinHttp();
    AsyncWinHttp(const AsyncWinHttp&) = delete;
    AsyncWinHttp& operator=(const AsyncWinHttp&) = delete;

    // Told on the worker thread when the request ends: with success after the whole body arrived,
    // without it on any failure (the handles are then closed, the session too).
    virtual void OnComplete(bool success);

    // Opens the session when there is none; true when one exists.
    bool Open();
    // Sets the session's connect time-out to 5000 ms (the value is not used); false without a
    // session.
    bool SetConnectTimeout(int ignored = 0);
    // Starts a GET of url. True when it was started, and also when the URL or the connection cannot
    // be made (then nothing is sent and no completion follows; LastError tells why). False when a
    // request is still running, or when asked from inside its completion.
    bool Get(const std::string& url);
    // Ends a running request, frees the body and closes the request and the session.
    void Close();
    // Waits until the worker of the last request has ended (tests; the destructor).
    void Wait();

    void SetExtraHeaders(std::string headers) { m_extraHeaders = std::move(headers); }

    // What the last request left (read after its completion).
    std::string Url() const { return m_url; }
    std::string Host() const { return m_host; }
    bool Secure() const { return m_secure; }
    std::string StatusCode() const { return m_statusCode; }
    std::string RawHeaders() const { return m_rawHeaders; }
    std::string Cookies() const { return m_cookies; }
    std::string Charset() const { return m_charset; }
    std::string Location() const { return m_location; }
    std::string ResponseText() const { return m_responseText; }
    int ContentLength() const { return m_contentLength; }
    int Received() const { return m_received; }
    uint32_t LastError() const { return m_lastError; }
    bool HasSession() const { return m_session; }

protected:
    // Reads the raw headers into charset, content length, location, cookies and status code.
    bool ReadHeaders();
    // A fresh zero-filled body buffer of content length + 1 bytes (1024000 when unknown).
    bool PrepareBody();

private:
    void run(std::string url);
    void fail(uint32_t error);
    void closeHandles();
    void decodeBody();
    static size_t onHeader(char* data, size_t size, size_t count, void* self);
    static size_t onBody(char* data, size_t size, size_t count, void* self);
    static int onProgress(void* self, long long, long long, long long, long long);

    std::atomic<bool> m_session{false};
    long m_connectTimeoutMs = 0;
    std::thread m_worker;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stop{false};
    std::mutex m_closing;

    std::string m_url;
    std::string m_verb;
    std::string m_host;
    bool m_secure = false;
    std::string m_extraHeaders;
    std::string m_statusCode;
    std::string m_rawHeaders;
    std::string m_cookies;
    std::string m_charset;
    std::string m_responseText;
    std::string m_location;
    std::vector<char> m_body;
    bool m_headersRead = false;
    int m_contentLength = 0;
    int m_bytesAvailable = 0;
    int m_received = 0;
    uint32_t m_lastError = 0;
    void* m_request = nullptr; // the worker's curl handle while it runs
};

class AsyncWinHttpHelper : public AsyncWinHttp {
public:
    explicit AsyncWinHttpHelper(IWinHttpNotify* receiver) : m_receiver(receiver) {}
    ~AsyncWinHttpHelper() override { Wait(); }
    void SetKind(int kind) { m_kind = kind; }
    int Kind() const { return m_kind; }
    void OnComplete(bool success) override;

private:
    IWinHttpNotify* m_receiver = nullptr;
    int m_kind = 0;
};

} // namespace trading

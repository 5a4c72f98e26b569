/*
 * Performs blocking HTTP GET and POST requests with libcurl. The public get() and post() forms all
 * end in exchange(), which builds one easy handle per call, runs it directly or under a stop flag,
 * and turns the outcome into a bool and a reply text. During the transfer collectBody() and
 * collectHeader() fill an Exchange that lives on the stack of that call. Settings, user identity
 * and notice callbacks are shared between threads under m_mutex, which is released before the
 * network or a callback is entered.
 */
#include "common/HttpHelper.h"

#include "journaler/MxLogger.h"

#include <curl/curl.h>

#include <cctype>
#include <cstring>
#include <strings.h>

namespace {

CMxLoggerWrapper g_logger("CommonNet");

// What the two libcurl callbacks gather during one transfer; exchange() reads it only after the
// transfer has ended.
struct Exchange {
    std::string body;
    size_t bodyLimit = HttpHelper::defaultBodyLimit;
    // Tells a refusal by collectBody() apart from other write errors, since libcurl reports only
    // that writing failed.
    bool overLimit = false;
    std::string restartNotice;
    bool hasRestartNotice = false;
};

// Counts the body as it arrives: a byte past the limit ends the transfer (a write error), so an
// endless or lying reply never holds more than the limit in memory.
size_t collectBody(char* data, size_t size, size_t count, void* target)
{
    auto* exchange = static_cast<Exchange*>(target);
    const size_t length = size * count;
    // Compared by subtraction, which cannot wrap because the body never exceeds the limit. With a
    // limit of 10 and 8 bytes held, a chunk of 2 still fits and one of 3 ends the transfer.
    if (length > exchange->bodyLimit - exchange->body.size()) {
        exchange->overLimit = true;
        return 0;
    }
    exchange->body.append(data, length);
    return length;
}

std::string lowered(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Judges the host by its text alone, without a lookup, and expects it lowercased and with the
// brackets of an IPv6 address.
bool isLoopbackHost(const std::string& host)
{
    if (host == "localhost" || host == "[::1]")
        return true;
    if (host.rfind("127.", 0) != 0)
        return false;
    return host.find_first_not_of("0123456789.") == std::string::npos;
}

// Decodes %XX pairs: "a%20b" becomes "a b". A percent sign without two hex digits after it stays
// as it is, so malformed text cannot make std::stoi throw.
std::string percentDecode(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() &&
            std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out.push_back(static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// Picks the restart notice out of the reply headers (the last response's headers win, so a
// redirect's own headers do not count).
size_t collectHeader(char* data, size_t size, size_t count, void* target)
{
    auto* exchange = static_cast<Exchange*>(target);
    const size_t length = size * count;
    std::string line(data, length);
    // Each response begins with its status line, so whatever an earlier response in the redirect
    // chain said is dropped here.
    if (line.rfind("HTTP/", 0) == 0) {
        exchange->hasRestartNotice = false;
        exchange->restartNotice.clear();
        return length;
    }
    const std::string name = HttpHelper::restartHeader;
    // Header names ignore case, and the colon must follow at once, so a longer name with the same
    // beginning does not match.
    if (line.size() > name.size() && line[name.size()] == ':' &&
        strncasecmp(line.c_str(), name.c_str(), name.size()) == 0) {
        std::string value = line.substr(name.size() + 1);
        while (!value.empty() && (value.back() == '\r' || value.back() == '\n'))
            value.pop_back();
        size_t start = value.find_first_not_of(" \t");
        value = start == std::string::npos ? std::string() : value.substr(start);
        exchange->restartNotice = percentDecode(value);
        exchange->hasRestartNotice = true;
    }
    return length;
}

// Runs the transfer on a multi handle of its own, looking at the stop flag between waits of at
// most 100 ms: curl_easy_perform could not be left before the server answers or times out.
CURLcode performUntilStopped(CURL* curl, const std::atomic<bool>& stop, bool& stopped)
{
    constexpr int kStopCheckMs = 100;
    stopped = stop.load();
    if (stopped)
        return CURLE_ABORTED_BY_CALLBACK;
    CURLM* multi = curl_multi_init();
    if (!multi)
        return CURLE_OUT_OF_MEMORY;
    CURLcode code = CURLE_OK;
    if (curl_multi_add_handle(multi, curl) != CURLM_OK) {
        curl_multi_cleanup(multi);
        return CURLE_FAILED_INIT;
    }
    for (bool done = false; !done;) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg == CURLMSG_DONE) {
                code = message->data.result;
                done = true;
            }
        }
        // Completion is tested before the stop flag, so a transfer that has just finished keeps
        // its result.
        if (done)
            break;
        if (stop.load()) {
            stopped = true;
            code = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        if (curl_multi_poll(multi, nullptr, 0, kStopCheckMs, nullptr) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
    }
    // The easy handle still belongs to exchange(), which reads the status from it, so it is only
    // detached here before the multi handle goes.
    curl_multi_remove_handle(multi, curl);
    curl_multi_cleanup(multi);
    return code;
}

void initialiseCurl()
{
    // curl_global_init() has to run before other libcurl use and is not thread-safe in every
    // build, hence call_once.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

std::shared_ptr<HttpHelper> HttpHelper::getInstance()
{
    static std::shared_ptr<HttpHelper> instance = std::make_shared<HttpHelper>();
    return instance;
}

HttpHelper::HttpHelper()
{
    initialiseCurl();
}

HttpHelper::~HttpHelper() = default;

bool HttpHelper::get(const std::string& address, std::string& reply)
{
    return exchange("GET", address, nullptr, reply, Request{});
}

bool HttpHelper::post(const std::string& address, const std::string& body, std::string& reply)
{
    return exchange("POST", address, &body, reply, Request{});
}

bool HttpHelper::get(const std::string& address, std::string& reply, const std::atomic<bool>& stop)
{
    Request request;
    // Only the pointer is kept, which is enough because the call blocks: the flag must live until
    // it returns.
    request.stop = &stop;
    return exchange("GET", address, nullptr, reply, request);
}

bool HttpHelper::post(const std::string& address, const std::string& body, std::string& reply,
                      const std::atomic<bool>& stop)
{
    Request request;
    request.stop = &stop;
    return exchange("POST", address, &body, reply, request);
}

bool HttpHelper::get(const std::string& address, std::string& reply, const Request& request)
{
    return exchange("GET", address, nullptr, reply, request);
}

bool HttpHelper::post(const std::string& address, const std::string& body, std::string& reply,
                      const Request& request)
{
    return exchange("POST", address, &body, reply, request);
}

bool HttpHelper::userMayGoTo(const std::string& address, const std::string& serviceUrl)
{
    if (serviceUrl.empty() || address.compare(0, serviceUrl.size(), serviceUrl) != 0)
        return false;
    // "https://host.example" must not admit "https://host.example.elsewhere/".
    if (address.size() > serviceUrl.size() && serviceUrl.back() != '/' &&
        std::strchr("/?#", address[serviceUrl.size()]) == nullptr)
        return false;
    const size_t schemeEnd = address.find("://");
    if (schemeEnd == std::string::npos)
        return false;
    const std::string scheme = lowered(address.substr(0, schemeEnd));
    const std::string rest = address.substr(schemeEnd + 3);
    const std::string authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.empty() || authority.find('@') != std::string::npos)
        return false;
    std::string host;
    // An IPv6 address has colons of its own, so its host ends at the bracket, which
    // isLoopbackHost() expects to see.
    if (authority[0] == '[') {
        const size_t close = authority.find(']');
        if (close == std::string::npos)
            return false;
        host = authority.substr(0, close + 1);
    } else {
        host = authority.substr(0, authority.find(':'));
    }
    host = lowered(host);
    if (scheme == "https")
        return !host.empty();
    return scheme == "http" && isLoopbackHost(host);
}

void HttpHelper::registerCallBack(NoticeCallBack callback)
{
    if (!callback)
        return;
    std::lock_guard lock(m_mutex);
    m_callbacks.push_back(std::move(callback));
}

void HttpHelper::setSettings(const Settings& settings)
{
    std::lock_guard lock(m_mutex);
    m_settings = settings;
}

HttpHelper::Settings HttpHelper::settings() const
{
    std::lock_guard lock(m_mutex);
    return m_settings;
}

void HttpHelper::setTimeouts(long connectTimeoutMs, long totalTimeoutMs)
{
    std::lock_guard lock(m_mutex);
    m_settings.connectTimeoutMs = connectTimeoutMs;
    m_settings.totalTimeoutMs = totalTimeoutMs;
}

void HttpHelper::setProxy(const std::string& proxy)
{
    std::lock_guard lock(m_mutex);
    m_settings.proxy = proxy;
}

std::string HttpHelper::describeAddress(const std::string& address)
{
    std::string rest = address;
    size_t scheme = rest.find("://");
    if (scheme != std::string::npos)
        rest = rest.substr(scheme + 3);
    // Query and fragment go first, both because they may carry private values and so that a '/'
    // inside them is not taken for the path: name:word@host/a?k=1 ends up as host/a.
    rest = rest.substr(0, rest.find_first_of("?#"));
    size_t pathStart = rest.find('/');
    std::string authority = rest.substr(0, pathStart);
    std::string path = pathStart == std::string::npos ? "/" : rest.substr(pathStart);
    size_t at = authority.rfind('@');
    if (at != std::string::npos)
        authority = authority.substr(at + 1); // never log user names or passwords
    return authority + path;
}

// Calls the receivers from a copy without the lock, on the thread that made the request, so a
// callback may itself use this helper without blocking on m_mutex.
void HttpHelper::notify(int code, const std::string& text)
{
    std::vector<NoticeCallBack> callbacks;
    {
        std::lock_guard lock(m_mutex);
        callbacks = m_callbacks;
    }
    for (const auto& callback : callbacks)
        callback(code, text);
}

// Runs one request from set-up to result; true only for a complete reply with a 2xx status. The
// reply is empty after a failed, stopped or oversized transfer, but an answer such as 404 still
// hands its body over along with false.
bool HttpHelper::exchange(const char* method, const std::string& address, const std::string* body,
                          std::string& reply, const Request& request)
{
    const std::atomic<bool>* stop = request.stop;
    const Settings settings = this->settings();
    const std::string where = describeAddress(address);
    reply.clear();

    CURL* curl = curl_easy_init();
    if (!curl) {
        MXLOG_ERROR(g_logger, "HTTP %s %s: the transfer could not be set up", method,
                    where.c_str());
        return false;
    }
    Exchange exchange;
    exchange.bodyLimit = request.bodyLimit;
    char errorText[CURL_ERROR_SIZE] = {};
    curl_slist* headers = nullptr;
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Named headers never follow a redirect to where the rule was not checked.
    bool asUser = false;
    if (!request.userService.empty()) {
        // Token and id are read under one lock, as setUserInfo() writes them, so they belong to
        // the same user. If the rule refuses the address, the request still goes out, only without
        // them.
        std::lock_guard lock(m_mutex);
        if (!m_userToken.empty() && userMayGoTo(address, request.userService)) {
            headers = curl_slist_append(headers, (std::string(tokenHeader) + ": " + m_userToken).c_str());
            headers = curl_slist_append(headers, (std::string(ucIdHeader) + ": " + m_userUcId).c_str());
            asUser = true;
        }
    }
    // With redirects off, a 302 to a user's request comes back as a status outside 2xx and so as
    // false.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, asUser ? 0L : 1L);
    // Catches a length announced too large before the body is read; collectBody() covers replies
    // that announce none.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.bodyLimit));
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, settings.maxRedirects);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, settings.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, settings.totalTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings.caBundle.empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, settings.caBundle.c_str());
    curl_easy_setopt(curl, CURLOPT_PROXY, settings.proxy.c_str());
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Quorvin/0.1");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collectBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &exchange);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, collectHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &exchange);
    // "Name;" is how libcurl sends a header with an empty value ("Name:" would drop it).
    for (const auto& [name, value] : request.headers)
        headers = curl_slist_append(headers, (value.empty() ? name + ";" : name + ": " + value).c_str());
    if (body) {
        headers = curl_slist_append(headers, ("Content-Type: " + request.contentType).c_str());
        // Removes the Expect header libcurl may add to a larger POST, which would make it wait for
        // the server's go-ahead before sending the body.
        headers = curl_slist_append(headers, "Expect:");
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // libcurl keeps this pointer without copying, so the body must live until the transfer
        // ends; the explicit size lets it contain zero bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
    }
    if (headers)
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    bool stopped = false;
    CURLcode code = stop ? performUntilStopped(curl, *stop, stopped) : curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);

    if (stopped) {
        MXLOG_INFO(g_logger, "HTTP %s %s given up: its owner is stopping", method, where.c_str());
        return false;
    }
    if (exchange.overLimit || code == CURLE_FILESIZE_EXCEEDED) {
        MXLOG_ERROR(g_logger, "HTTP %s %s refused: the reply is longer than its limit of %zu bytes",
                    method, where.c_str(), request.bodyLimit);
        return false;
    }
    if (code != CURLE_OK) {
        MXLOG_ERROR(g_logger, "HTTP %s %s failed: %s (%s), %zu body bytes before the failure",
                    method, where.c_str(), curl_easy_strerror(code),
                    errorText[0] ? errorText : "no detail", exchange.body.size());
        return false;
    }
    // Stands before the status check, so a notice on a 503 reply is passed on too; the callbacks
    // run before the caller has its reply.
    if (exchange.hasRestartNotice) {
        MXLOG_INFO(g_logger, "HTTP %s %s: the reply asks for a forced restart", method,
                   where.c_str());
        notify(noticeForcedRestart, exchange.restartNotice);
    }
    reply = std::move(exchange.body);
    if (status < 200 || status > 299) {
        MXLOG_ERROR(g_logger, "HTTP %s %s answered status %ld (%zu body bytes)", method,
                    where.c_str(), status, reply.size());
        return false;
    }
    return true;
}

void HttpHelper::setUserInfo(const std::string& token, const std::string& ucId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_userToken = token;
    m_userUcId = ucId;
}

std::string HttpHelper::userToken() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_userToken;
}

std::string HttpHelper::userUcId() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_userUcId;
}

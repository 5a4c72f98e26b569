#include "programmes/AsyncWinHttp.h"

#include <curl/curl.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <strings.h>

namespace trading {

namespace {

// The pattern syntax of the header rules turned into an ECMAScript one.
std::string ecmaPattern(const std::string& pattern)
{
    std::string out;
    bool inSet = false;
    for (size_t at = 0; at < pattern.size(); ++at) {
        const char each = pattern[at];
        if (each == '\\' && at + 1 < pattern.size()) {
            const char next = pattern[++at];
            if (next == 'b' && !inSet)
                out += "[ \\t]";
            else
                out += std::string("\\") + next;
            continue;
        }
        if (inSet) {
            inSet = each != ']';
            out += each;
        } else if (each == '[') {
            inSet = true;
            out += each;
        } else if (each == '{') {
            out += '(';
        } else if (each == '}') {
            out += ')';
        } else if (each == '.') {
            out += "[^\\n]";
        } else {
            out += each;
        }
    }
    return out;
}

bool equalIgnoringCase(const std::string& one, const std::string& other)
{
    return one.size() == other.size() && ::strncasecmp(one.c_str(), other.c_str(), one.size()) == 0;
}

std::string trimBlanks(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Whether the host is one the proxy is bypassed for: "*", the host itself or a domain it ends
// in (".example.com" or "example.com"), in a list parted by commas or blanks.
bool bypassesProxy(const std::string& host, const std::string& list)
{
    size_t at = 0;
    while (at < list.size()) {
        const size_t end = std::min(list.find_first_of(", ", at), list.size());
        std::string entry = list.substr(at, end - at);
        at = end + 1;
        if (entry.empty())
            continue;
        if (entry == "*")
            return true;
        if (entry.front() == '.')
            entry.erase(0, 1);
        if (equalIgnoringCase(host, entry) ||
            (host.size() > entry.size() && host[host.size() - entry.size() - 1] == '.' &&
             equalIgnoringCase(host.substr(host.size() - entry.size()), entry)))
            return true;
    }
    return false;
}

// A request that never reached a server: it could not resolve or connect (or timed out doing
// so). Any other failure came after the server answered.
bool sendFailed(CURLcode result)
{
    return result == CURLE_COULDNT_RESOLVE_HOST || result == CURLE_COULDNT_CONNECT ||
           result == CURLE_OPERATION_TIMEDOUT;
}

std::string variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool httpScheme(const std::string& scheme, bool& secure)
{
    secure = equalIgnoringCase(scheme, "https");
    return secure || equalIgnoringCase(scheme, "http");
}

} // namespace

std::string UserProxyFor(const std::string& url)
{
    const size_t colon = url.find("://");
    if (colon == std::string::npos)
        return std::string();
    const std::string scheme = url.substr(0, colon);
    bool secure = false;
    if (!httpScheme(scheme, secure))
        return std::string();
    // The host: after the scheme, before a port, path, query or user part.
    std::string host = url.substr(colon + 3);
    host = host.substr(0, host.find_first_of("/?#"));
    if (const size_t user = host.rfind('@'); user != std::string::npos)
        host.erase(0, user + 1);
    if (!host.empty() && host.front() == '[')
        host = host.substr(1, host.find(']') - 1);
    else
        host = host.substr(0, host.find(':'));
    std::string bypass = variable("no_proxy");
    if (bypass.empty())
        bypass = variable("NO_PROXY");
    if (host.empty() || bypassesProxy(host, bypass))
        return std::string();
    // As the standard variables are read: http_proxy in lower case only, https_proxy in either,
    // then all_proxy.
    std::string proxy = secure ? variable("https_proxy") : variable("http_proxy");
    if (proxy.empty() && secure)
        proxy = variable("HTTPS_PROXY");
    if (proxy.empty())
        proxy = variable("all_proxy");
    if (proxy.empty())
        proxy = variable("ALL_PROXY");
    return proxy;
}

bool RegexFindAll(const std::string& pattern, const std::string& text,
                  std::vector<std::string>& found)
{
    found.clear();
    if (pattern.empty() || text.empty())
        return false;
    std::regex expression;
    try {
        expression = std::regex(ecmaPattern(pattern), std::regex::ECMAScript | std::regex::icase);
    } catch (const std::regex_error&) {
        return false;
    }
    for (auto match = std::sregex_iterator(text.begin(), text.end(), expression);
         match != std::sregex_iterator(); ++match) {
        const std::string group = match->size() > 1 ? (*match)[1].str() : match->str();
        if (std::none_of(found.begin(), found.end(),
                         [&](const std::string& had) { return equalIgnoringCase(had, group); }))
            found.push_back(group);
    }
    return true;
}

AsyncWinHttp::~AsyncWinHttp()
{
    Close();
    Wait();
}

void AsyncWinHttp::OnComplete(bool) {}

bool AsyncWinHttp::Open()
{
    m_session = true;
    return true;
}

bool AsyncWinHttp::SetConnectTimeout(int)
{
    if (!m_session)
        return false;
    m_connectTimeoutMs = kConnectTimeoutMs;
    return true;
}

bool AsyncWinHttp::Get(const std::string& url)
{
    if (m_running)
        return false; // the request before is still under way
    if (m_worker.joinable() && m_worker.get_id() == std::this_thread::get_id())
        return false; // asked from inside the completion of the request before
    Wait();
    m_url = url;
    m_verb = "GET";
    // Open the request: the URL's parts, then the connection through the session.
    CURLU* parts = curl_url();
    char* scheme = nullptr;
    char* host = nullptr;
    const bool parsed = parts && curl_url_set(parts, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
                        curl_url_get(parts, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
                        curl_url_get(parts, CURLUPART_HOST, &host, 0) == CURLUE_OK;
    bool secure = false;
    const bool usable = parsed && httpScheme(scheme, secure) && std::strlen(host) <= 259;
    if (usable) {
        m_host = host;
        m_secure = secure;
    }
    curl_free(scheme);
    curl_free(host);
    curl_url_cleanup(parts);
    if (!usable) {
        m_lastError = CURLE_URL_MALFORMAT;
        return true; // nothing sent, no completion
    }
    if (!m_session) {
        m_lastError = CURLE_FAILED_INIT;
        return true;
    }
    m_stop = false;
    m_running = true;
    m_worker = std::thread(&AsyncWinHttp::run, this, url);
    return true;
}

void AsyncWinHttp::Close()
{
    if (m_worker.joinable() && m_worker.get_id() != std::this_thread::get_id()) {
        m_stop = true; // a running transfer gives up; a completion under way ends first
        Wait();
    }
    closeHandles();
}

void AsyncWinHttp::Wait()
{
    if (m_worker.joinable() && m_worker.get_id() != std::this_thread::get_id())
        m_worker.join();
}

void AsyncWinHttp::closeHandles()
{
    std::lock_guard<std::mutex> guard(m_closing);
    m_body.clear();
    m_body.shrink_to_fit();
    m_session = false;
}

HeaderFacts ReadHeaderFacts(const std::string& rawHeaders)
{
    // The rules read the header lines of a sound length only: the expression engine recurses
    // once per matched character, and a line of a hundred thousand would end the process.
    std::string ruled;
    for (size_t at = 0; at < rawHeaders.size();) {
        size_t end = rawHeaders.find('\n', at);
        end = end == std::string::npos ? rawHeaders.size() : end + 1;
        if (end - at <= AsyncWinHttp::kLongestRuledLine)
            ruled.append(rawHeaders, at, end - at);
        at = end;
    }
    HeaderFacts facts;
    std::vector<std::string> found;
    if (RegexFindAll("charset={[A-Za-z0-9\\-_]+}", ruled, found) && !found.empty())
        facts.charset = found[0];
    if (RegexFindAll("Content-Length: {[0-9]+}", ruled, found) && !found.empty()) {
        // Read without overflow: a length beyond what an int holds stands as the largest.
        const long long length = std::strtoll(found[0].c_str(), nullptr, 10);
        facts.contentLength = static_cast<int>(std::min<long long>(length, INT_MAX));
    }
    // The redirection's target whole (an address, a path), not its digits only; a header that
    // ends in "Location" (Content-Location) is another one.
    if (RegexFindAll("(?:^|\n)Location:\\b*{[^\r\n]*[^\r\n ]}", ruled, found) && !found.empty())
        facts.location = found[0];
    RegexFindAll("Set-Cookie:\\b*{.+?}\n", ruled, found);
    for (size_t index = 0; index < found.size(); ++index)
        facts.cookies += (index ? ";" : "") + found[index];
    facts.cookies = trimBlanks(facts.cookies);
    if (!facts.cookies.empty() && facts.cookies.back() != ';')
        facts.cookies += ';';
    return facts;
}

bool AsyncWinHttp::ReadHeaders()
{
    HeaderFacts facts = ReadHeaderFacts(m_rawHeaders);
    m_charset = std::move(facts.charset);
    m_contentLength = facts.contentLength;
    m_location = std::move(facts.location);
    m_cookies = std::move(facts.cookies);
    long status = 0;
    if (m_request)
        curl_easy_getinfo(static_cast<CURL*>(m_request), CURLINFO_RESPONSE_CODE, &status);
    m_statusCode = std::to_string(status);
    return true;
}

bool AsyncWinHttp::PrepareBody()
{
    m_bytesAvailable = 0;
    m_received = 0;
    m_body.clear();
    if (m_contentLength > kLargestBody)
        return false; // a declared length beyond any answer of this client
    const size_t size =
        m_contentLength > 0 ? static_cast<size_t>(m_contentLength) + 1 : kUnknownLengthBuffer;
    try {
        m_body.assign(size, '\0');
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void AsyncWinHttp::decodeBody()
{
    // UTF-8 and the system code page are one here; the text ends at the first zero byte.
    const size_t length = strnlen(m_body.data(), static_cast<size_t>(m_received));
    if (length > 0)
        m_responseText.assign(m_body.data(), length);
}

size_t AsyncWinHttp::onHeader(char* data, size_t size, size_t count, void* self)
{
    auto* client = static_cast<AsyncWinHttp*>(self);
    const std::string line(data, size * count);
    if (line.rfind("HTTP/", 0) == 0) {
        client->m_rawHeaders
            .clear(); // a new response (after a redirect or a 100): its headers alone
    } else if (line != "\r\n" && line != "\n") {
        if (client->m_rawHeaders.size() + line.size() > kMostHeaderBytes)
            return 0; // no server fills the memory with headers: the request fails
        client->m_rawHeaders += line;
    }
    return size * count;
}

size_t AsyncWinHttp::onBody(char* data, size_t size, size_t count, void* self)
{
    auto* client = static_cast<AsyncWinHttp*>(self);
    const size_t length = size * count;
    if (!client->m_headersRead) {
        client->m_headersRead = true;
        if (!client->ReadHeaders() || !client->PrepareBody())
            return 0;
    }
    client->m_bytesAvailable = static_cast<int>(length);
    // The buffer keeps its last byte for the terminator.
    if (static_cast<size_t>(client->m_received) + length >= client->m_body.size())
        return 0;
    std::memcpy(client->m_body.data() + client->m_received, data, length);
    client->m_received += static_cast<int>(length);
    return length;
}

int AsyncWinHttp::onProgress(void* self, long long, long long, long long, long long)
{
    return static_cast<AsyncWinHttp*>(self)->m_stop ? 1 : 0;
}

void AsyncWinHttp::fail(uint32_t error)
{
    m_lastError = error;
    OnComplete(false);
    closeHandles();
}

void AsyncWinHttp::run(std::string url)
{
    CURL* request = curl_easy_init();
    if (!request) {
        m_running = false;
        fail(CURLE_FAILED_INIT);
        return;
    }
    m_request = request;
    m_headersRead = false;
    m_rawHeaders.clear();
    curl_slist* headers = curl_slist_append(nullptr, "Connection: close");
    if (!m_extraHeaders.empty())
        headers = curl_slist_append(headers, m_extraHeaders.c_str());
    curl_easy_setopt(request, CURLOPT_URL, url.c_str());
    curl_easy_setopt(request, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(request, CURLOPT_USERAGENT, kAgent);
    curl_easy_setopt(request, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(request, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(request, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(request, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(request, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(request, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(request, CURLOPT_PROXY, ""); // sent directly first
    if (m_connectTimeoutMs > 0)
        curl_easy_setopt(request, CURLOPT_CONNECTTIMEOUT_MS, m_connectTimeoutMs);
    curl_easy_setopt(request, CURLOPT_TIMEOUT_MS, 60000L);
    // The body is counted against its buffer as it comes, whatever length the headers declare.
    curl_easy_setopt(request, CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
    curl_easy_setopt(request, CURLOPT_HEADERFUNCTION, &AsyncWinHttp::onHeader);
    curl_easy_setopt(request, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(request, CURLOPT_WRITEFUNCTION, &AsyncWinHttp::onBody);
    curl_easy_setopt(request, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(request, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(request, CURLOPT_XFERINFOFUNCTION, &AsyncWinHttp::onProgress);
    curl_easy_setopt(request, CURLOPT_XFERINFODATA, this);
    CURLcode result = curl_easy_perform(request);
    // A request that could not be sent goes once more through the user's proxy (the standard
    // variables), when they name one for it.
    if (sendFailed(result) && !m_stop && m_rawHeaders.empty()) {
        const std::string proxy = UserProxyFor(url);
        if (!proxy.empty()) {
            m_headersRead = false;
            m_rawHeaders.clear();
            m_received = 0;
            curl_easy_setopt(request, CURLOPT_PROXY, proxy.c_str());
            result = curl_easy_perform(request);
        }
    }
    if (result == CURLE_OK && !m_headersRead) {
        m_headersRead = true; // headers without any body
        ReadHeaders();
    }
    m_request = nullptr;
    curl_easy_cleanup(request);
    curl_slist_free_all(headers);
    m_running = false; // a receiver told below may start the next request at once
    if (result != CURLE_OK) {
        fail(static_cast<uint32_t>(result));
    } else if (m_received == 0) {
        fail(0); // a response without any body bytes
    } else {
        decodeBody();
        OnComplete(true);
    }
}

void AsyncWinHttpHelper::OnComplete(bool success)
{
    if (!m_receiver)
        return;
    if (success)
        m_receiver->OnHttpResult(ResponseText(), m_kind, 1);
    else
        m_receiver->OnHttpResult(std::string(), m_kind, 0);
}

} // namespace trading

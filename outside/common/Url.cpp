#include "common/Url.h"

#include "common/Convert.h"

void CUrl::setQuery(const std::string& key, const std::string& value)
{
    m_query.emplace_back(key, value);
}

std::string CUrl::encode(const std::string& gbk)
{
    std::string utf8;
    if (!Convert::gbk_2_utf8(gbk, utf8))
        utf8 = gbk;
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(utf8.size() * 3);
    for (unsigned char c : utf8) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                     c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string CUrl::toString() const
{
    std::string text = m_address;
    if (m_query.empty())
        return text;
    size_t mark = text.find('?');
    bool separated = !text.empty() && (text.back() == '?' || text.back() == '&');
    if (mark == std::string::npos)
        text += '?';
    else if (!separated)
        text += '&';
    for (size_t i = 0; i < m_query.size(); ++i) {
        if (i)
            text += '&';
        text += encode(m_query[i].first) + '=' + encode(m_query[i].second);
    }
    return text;
}

namespace {

struct Parts {
    std::string scheme, host, port;
    bool valid = false;
};

std::string lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

Parts split(const std::string& address)
{
    Parts parts;
    const size_t colon = address.find("://");
    if (colon == std::string::npos || colon == 0)
        return parts;
    parts.scheme = lower(address.substr(0, colon));
    size_t start = colon + 3;
    size_t end = address.find_first_of("/?#", start);
    std::string authority = address.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (size_t at = authority.rfind('@'); at != std::string::npos)
        authority = authority.substr(at + 1);
    if (!authority.empty() && authority.front() == '[') {
        size_t close = authority.find(']');
        if (close == std::string::npos)
            return parts;
        parts.host = authority.substr(1, close - 1);
        if (close + 1 < authority.size() && authority[close + 1] == ':')
            parts.port = authority.substr(close + 2);
    } else {
        size_t portMark = authority.rfind(':');
        parts.host = authority.substr(0, portMark);
        if (portMark != std::string::npos)
            parts.port = authority.substr(portMark + 1);
    }
    parts.host = lower(parts.host);
    for (char c : parts.port)
        if (c < '0' || c > '9')
            return parts;
    parts.valid = !parts.host.empty();
    return parts;
}

} // namespace

std::string CUrl::getHost() const
{
    Parts parts = split(m_address);
    return parts.valid ? parts.host : std::string();
}

bool CUrl::hasQuery() const
{
    return m_address.substr(0, m_address.find('#')).find('?') != std::string::npos;
}

std::string CUrlOperator::queryParam(const std::string& address, const std::string& key)
{
    const std::string head = address.substr(0, address.find('#'));
    size_t mark = head.find('?');
    if (mark == std::string::npos || key.empty())
        return {};
    size_t at = mark + 1;
    while (at <= head.size()) {
        size_t next = head.find('&', at);
        std::string pair = head.substr(at, next == std::string::npos ? std::string::npos : next - at);
        size_t equals = pair.find('=');
        if (pair.substr(0, equals) == key)
            return equals == std::string::npos ? std::string() : pair.substr(equals + 1);
        if (next == std::string::npos)
            break;
        at = next + 1;
    }
    return {};
}

std::string CUrlOperator::replaceQueryParam(const std::string& address, const std::string& key,
                                            const std::string& value)
{
    const size_t hash = address.find('#');
    const std::string head = address.substr(0, hash);
    const std::string tail = hash == std::string::npos ? std::string() : address.substr(hash);
    size_t mark = head.find('?');
    if (mark == std::string::npos || key.empty())
        return address;
    std::string out = head.substr(0, mark + 1);
    size_t at = mark + 1;
    bool first = true;
    for (;;) {
        size_t next = head.find('&', at);
        std::string pair = head.substr(at, next == std::string::npos ? std::string::npos : next - at);
        size_t equals = pair.find('=');
        if (pair.substr(0, equals) == key)
            pair = key + "=" + value;
        out += (first ? "" : "&") + pair;
        first = false;
        if (next == std::string::npos)
            break;
        at = next + 1;
    }
    return out + tail;
}

namespace common {

std::string serviceOriginOf(const std::string& address)
{
    Parts parts = split(address);
    if (!parts.valid || (parts.scheme != "http" && parts.scheme != "https"))
        return {};
    std::string port = parts.port.empty() ? (parts.scheme == "https" ? "443" : "80") : parts.port;
    std::string host = parts.host.find(':') != std::string::npos ? "[" + parts.host + "]" : parts.host;
    return parts.scheme + "://" + host + ":" + port;
}

bool tokenAllowed(const std::string& address, const std::vector<std::string>& serviceOrigins,
                  std::string* refusedHost)
{
    Parts parts = split(address);
    const std::string origin = serviceOriginOf(address);
    bool known = false;
    for (const std::string& service : serviceOrigins)
        known = known || (!origin.empty() && serviceOriginOf(service + "/") == origin);
    const bool allowed = known && (parts.scheme == "https" || (parts.scheme == "http" && parts.host == "127.0.0.1"));
    if (refusedHost)
        *refusedHost = allowed ? std::string() : parts.valid ? parts.host : address.substr(0, 64);
    return allowed;
}

std::string addServiceToken(const std::string& address, const std::string& token,
                            const std::vector<std::string>& serviceOrigins, std::string* refusedHost)
{
    if (!tokenAllowed(address, serviceOrigins, refusedHost))
        return address;
    const size_t hash = address.find('#');
    const std::string head = address.substr(0, hash);
    const std::string tail = hash == std::string::npos ? std::string() : address.substr(hash);
    const size_t mark = head.find('?');
    if (mark != std::string::npos && ("&" + head.substr(mark + 1)).find("&token=") != std::string::npos)
        return address;
    const bool separated = !head.empty() && (head.back() == '?' || head.back() == '&');
    return head + (mark == std::string::npos ? "?" : separated ? "" : "&") + "token=" + CUrl::encode(token) + tail;
}

} // namespace common

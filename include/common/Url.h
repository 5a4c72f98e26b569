// CUrl: an address with query keys added in call order. Keys and values are GBK texts; the
// address text percent-encodes them as UTF-8.
#pragma once

#include <string>
#include <utility>
#include <vector>

class CUrl {
public:
    explicit CUrl(std::string address) : m_address(std::move(address)) {}

    // Appends key=value (a key given twice is sent twice).
    void setQuery(const std::string& key, const std::string& value);
    // The address, then "?" (or "&" when it holds a query already, nothing when it ends in
    // "?" or "&") and the keys: bytes other than letters, digits and "-_.~" as %XX of their
    // UTF-8 form. A key or value that is no GBK text is sent as its bytes, encoded.
    std::string toString() const;

    // The percent-encoded UTF-8 form of a GBK text.
    static std::string encode(const std::string& gbk);

    // The host of the address, lower case, without user, port or brackets ("" when the address
    // has no "scheme://").
    std::string getHost() const;
    // Whether the address (before any "#") holds a "?".
    bool hasQuery() const;

private:
    std::string m_address;
    std::vector<std::pair<std::string, std::string>> m_query;
};

// Reading an address's query: the values as they stand in the text (not decoded).
class CUrlOperator {
public:
    // The value of the first key of that name in the query (between "?" and "#"); "" when
    // the key is missing or has no value.
    static std::string queryParam(const std::string& address, const std::string& key);
    // The address with the value of every key of that name replaced; other keys, their order
    // and the fragment kept. An address without the key comes back unchanged.
    static std::string replaceQueryParam(const std::string& address, const std::string& key,
                                         const std::string& value);
};

namespace common {

// Adds the session token as the query value "token" (percent-encoded) only where it may go: an
// https address of a service origin, or an http one of a service origin on 127.0.0.1 (the
// loopback services). Other addresses, and addresses that carry a token already, come back
// unchanged; refusedHost (when given) then names the host that got no token, so the caller
// can log it (never the token).
std::string addServiceToken(const std::string& address, const std::string& token,
                            const std::vector<std::string>& serviceOrigins, std::string* refusedHost = nullptr);
// Whether a token may go to the address (as addServiceToken decides); refusedHost as there.
bool tokenAllowed(const std::string& address, const std::vector<std::string>& serviceOrigins,
                  std::string* refusedHost = nullptr);
// "scheme://host:port" of an address, port given always (80 and 443 by default), host lower
// case; "" when the address has no "http://" or "https://" head.
std::string serviceOriginOf(const std::string& address);

} // namespace common

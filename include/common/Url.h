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

private:
    std::string m_address;
    std::vector<std::pair<std::string, std::string>> m_query;
};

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

// Readers shared by the per-kind base-data workers: the JSON value forms and the key split.
#pragma once

#include <json/json.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/CodeID.h"
#include "common/Convert.h"
#include "common/StringOperator.h"
#include "util/CodeText.h"

namespace feedstore::fields {

// The member's text when it is a JSON string, else the empty text; trimmed when asked.
inline std::string text(const Json::Value& item, const char* key, bool trim = true)
{
    if (!item.isObject() || !item.isMember(key) || !item[key].isString())
        return {};
    std::string value = item[key].asString();
    if (trim)
        CStringOperator::trim(value);
    return value;
}

// The member's value when it is a JSON integer, else -1.
inline int64_t integer(const Json::Value& item, const char* key)
{
    if (!item.isObject() || !item.isMember(key))
        return -1;
    const Json::Value& value = item[key];
    if (value.type() == Json::intValue && value.isInt64())
        return value.asInt64();
    if (value.type() == Json::uintValue && value.isInt64())
        return value.asInt64();
    return -1;
}

// The C library's decimal conversion, applied only to a non-empty text; field keeps its value
// otherwise.
inline void numberFromText(const std::string& text, int32_t& field)
{
    if (!text.empty())
        field = static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

// Text of the service (UTF-8) in the client code page, and back for the cache message; the
// round trip keeps the message's strings valid UTF-8, which the cache's parser insists on.
inline std::string gbk(const std::string& utf8)
{
    return Convert::utf8_2_gbk(utf8);
}
inline std::string utf8(const std::string& gbkText)
{
    return Convert::gbk_2_utf8(gbkText);
}

// The texts of one record of the service in the client code page. A text that is not UTF-8
// (a reply in another code page) would convert to an empty text: it marks the record, which
// the parser then refuses rather than store nameless.
class RecordTexts {
public:
    std::string operator()(const std::string& utf8Text)
    {
        std::string out;
        if (!Convert::utf8_2_gbk(utf8Text, out)) {
            m_failed = true;
            return {};
        }
        return out;
    }
    bool failed() const { return m_failed; }

private:
    bool m_failed = false;
};

// code.MARKET keys: code up to the first dot, market from the rest (OTHER without a dot).
inline common::CodeID idFromKey(const std::string& key, int32_t kind)
{
    const size_t dot = key.find('.');
    if (dot == std::string::npos)
        return common::CodeID(kind, common::MARKET_OTHER, key);
    return common::CodeID(kind, util::marketTypeFromString(key.substr(dot + 1)),
                          key.substr(0, dot));
}

// The message key of a security: UTF-8 of code.market.category.
inline std::string messageKey(const common::CodeID& id)
{
    return utf8(CodeIdToString(id));
}

} // namespace feedstore::fields

/*
 * Turns a page's function calls into messages of typed entries, and page addresses into log text,
 * an error page, origins, cookie hosts and script literals. A call is looked up in a constant
 * table whose row decides how many arguments it needs and how they are read; the finished message
 * is then read back by index, with text and numbers converted on demand. The address helpers build
 * on each other: the error page shows the masked address and retries the full one, and the service
 * check compares normalised origins. Nothing changes between calls, so no order is needed.
 */
#include "PageProtocol.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "common/HtmlText.h"

namespace pageproto {
namespace {

// How a row reads its arguments. `exact`: the call needs exactly `count` arguments,
// otherwise at least `count`; `count` -1: any call. `kinds`: 's' text, 'i' integer, per entry.
struct Row {
    const char* function;
    int count;
    bool exact;
    const char* kinds;
};

// A row's kinds must not be longer than its count, because buildMessage indexes the arguments by
// kinds after checking only the count. Rows with count -1 therefore have empty kinds.
const Row kRows[] = {
    {"ChangeCode", 2, true, "si"},
    {"OpenMyFavorShare", -1, false, ""},
    {"OpenQuotes", -1, false, ""},
    {"OpenVideo", 1, true, "s"},
    {"showhtml", 1, false, "s"},
    {"OpenMyself", 2, true, "ss"},
    {"goToSelfStock", -1, false, ""},
    {"goToAdPop", 1, false, "s"},
    {"ChangeCodeEx", 3, true, "sii"},
    {"OpenZhiBoDlg", 2, false, "ss"}, // a third text goes along when there are exactly 3
    {"CloseZhiBoDlg", -1, false, ""},
    {"MaxOrMinZhiBoDlg", 1, false, "i"},
    {"ReturnZhiBo", 1, false, "s"},
    {"CloseCefDlg", -1, false, ""},
    {"SetModuleName", 1, false, "s"},
    {"openCode", 2, false, "ss"}, // a third number goes along from 32 on
    {"closeAndOpen", 1, false, "s"},
    {"questionnaireDlg", -1, false, ""},
    {"SetPolicyContent", 1, false, "s"},
    {"returnHome", -1, false, ""},
    {"updateS1FinalSignStatus", -1, false, ""},
};

// The match is exact and case-sensitive. The pointer leads into the constant table and stays
// valid; null means the page may not call that function.
const Row* rowOf(const std::string& function)
{
    for (const Row& row : kRows)
        if (function == row.function)
            return &row;
    return nullptr;
}

Entry text(const std::string& value)
{
    Entry entry;
    entry.kind = Entry::Text;
    entry.text = value;
    return entry;
}

Entry number(int32_t value)
{
    Entry entry;
    entry.kind = Entry::Number;
    entry.number = value;
    return entry;
}

// The cast matters: tolower is undefined for negative values, which bytes from 0x80 up would be
// where char is signed.
std::string lower(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

const std::vector<std::string>& pageFunctions()
{
    // Built from the table on the first call and kept until the program ends, so callers may hold
    // the reference.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const Row& row : kRows)
            all.push_back(row.function);
        return all;
    }();
    return names;
}

std::string messageOf(const std::string& function)
{
    if (!rowOf(function))
        return {};
    // The one name that does not follow the rule: its message starts with a small c, while
    // OpenVideo simply becomes OpenVideo_msg. Unknown functions give an empty name.
    if (function == "ChangeCode")
        return "changeCode_msg";
    return function + "_msg";
}

bool buildMessage(const std::string& function, const std::vector<CallArgument>& arguments,
                  PageMessage& message)
{
    const Row* row = rowOf(function);
    if (!row)
        return false;
    const int given = int(arguments.size());
    // ChangeCode with three arguments is refused, while showhtml with three passes and uses only
    // the first. A count of -1 skips the check.
    if (row->count >= 0 && (row->exact ? given != row->count : given < row->count))
        return false;
    // Written only once the call is accepted, so a refused call leaves the caller's message as it
    // was.
    message = PageMessage{messageOf(function), {}};
    for (int i = 0; row->kinds[i]; ++i)
        message.entries.push_back(row->kinds[i] == 's' ? text(arguments[size_t(i)].text)
                                                       : number(arguments[size_t(i)].number));
    if (function == "OpenZhiBoDlg" && given == 3)
        message.entries.push_back(text(arguments[2].text));
    if (function == "openCode" && given >= 3) {
        // The size tells the cases apart: two arguments give two entries, a third of 31 gives
        // three with a default one last, and a third of 32 puts 32 there.
        message.entries.resize(3); // index 2 stays empty below 32
        if (arguments[2].number >= 32)
            message.entries[2] = number(arguments[2].number);
    }
    return true;
}

// An index past the end gives the same empty string as an empty text entry, so callers need no
// bounds check but can't tell the two apart.
std::string textAt(const PageMessage& message, size_t index)
{
    if (index >= message.entries.size())
        return {};
    const Entry& entry = message.entries[index];
    if (entry.kind == Entry::Number)
        return std::to_string(entry.number);
    return entry.text;
}

int32_t numberAt(const PageMessage& message, size_t index)
{
    if (index >= message.entries.size())
        return 0;
    const Entry& entry = message.entries[index];
    if (entry.kind == Entry::Text) {
        // Reads a leading number and ignores what follows: "12ab" gives 12, and text without a
        // number in front gives 0.
        long value = 0;
        return std::sscanf(entry.text.c_str(), "%ld", &value) == 1 ? int32_t(value) : 0;
    }
    return entry.number;
}

namespace {

bool secretName(const std::string& name)
{
    const std::string lowered = lower(name);
    // Must be the whole name, since as a part it would also hit names such as "side". The words
    // below match anywhere, so "access_token" and even "monkey" are masked.
    if (lowered == "sid")
        return true;
    for (const char* part : {"token", "session", "pass", "pwd", "key", "secret", "sign", "ticket", "auth"})
        if (lowered.find(part) != std::string::npos)
            return true;
    return false;
}

} // namespace

std::string loggedAddress(const std::string& address)
{
    std::string text = address;
    if (size_t hash = text.find('#'); hash != std::string::npos)
        text = text.substr(0, hash + 1) + "***";
    const size_t scheme = text.find("://");
    const size_t question = text.find('?');
    if (scheme != std::string::npos && (question == std::string::npos || scheme < question)) {
        const size_t start = scheme + 3;
        // Bounds the search for '@' to the authority, so one in the path is not taken for the end
        // of a password.
        const size_t end = std::min(text.find_first_of("/?#", start), text.size());
        const size_t at = text.rfind('@', end);
        if (at != std::string::npos && at >= start)
            if (const size_t colon = text.find(':', start); colon < at)
                text.replace(colon + 1, at - colon - 1, "***");
    }
    // Searched again because masking the password may have moved the question mark.
    const size_t query = text.find('?');
    if (query == std::string::npos)
        return text;
    const size_t queryEnd = std::min(text.find('#', query), text.size());
    std::string out = text.substr(0, query + 1);
    size_t from = query + 1;
    // The bound is inclusive so that the empty pair after a trailing '&' is still visited and the
    // text comes out with the same separators. Each round moves past next, which ends the loop.
    while (from <= queryEnd) {
        size_t next = std::min(text.find('&', from), queryEnd);
        const std::string pair = text.substr(from, next - from);
        const size_t equals = pair.find('=');
        if (equals != std::string::npos && secretName(pair.substr(0, equals)))
            out += pair.substr(0, equals + 1) + "***";
        else
            out += pair;
        if (next < queryEnd)
            out += '&';
        from = next + 1;
    }
    return out + text.substr(queryEnd);
}

namespace {

// In C++20 a u8 literal is made of char8_t and no longer converts to std::string; the bytes are
// already UTF-8 and are taken as they are.
std::string utf8(const char8_t* text)
{
    return reinterpret_cast<const char*>(text);
}

} // namespace

std::string loadErrorPage(const std::string& address)
{
    // Status 0 stands for no HTTP answer at all and keeps the connection texts.
    return loadErrorPage(address, 0);
}

std::string loadErrorPage(const std::string& address, int httpStatus)
{
    // The advice fits the failure: a page the server does not have is no network fault, and a
    // server that failed may answer a moment later.
    std::string reason = utf8(u8"无法连接到服务器，或服务器没有应答。");
    std::string advice = utf8(u8"请检查网络连接后重试。");
    if (httpStatus == 404 || httpStatus == 410) {
        reason = utf8(u8"服务器上没有这个页面（") + std::to_string(httpStatus) + utf8(u8"）。");
        advice = utf8(u8"页面地址可能已经改变或不再提供，请返回上一页，或从菜单重新打开。");
    } else if (httpStatus >= 500) {
        reason = utf8(u8"服务器没有给出这个页面（") + std::to_string(httpStatus) + utf8(u8"）。");
        advice = utf8(u8"服务器暂时无法处理请求，请稍后重试。");
    } else if (httpStatus > 0) {
        reason = utf8(u8"服务器没有给出这个页面（") + std::to_string(httpStatus) + utf8(u8"）。");
        advice = utf8(u8"请返回上一页，或稍后重试。");
    }
    // The visible address is masked, but the retry button needs the full one. That is quoted for
    // script first and HTML-escaped second, because the browser undoes the attribute's escaping
    // before the script is parsed.
    return utf8(u8"<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>页面无法打开</title><style>"
                u8"body{margin:0;background:#f5f6f8;color:#333;font-family:sans-serif}"
                u8".box{max-width:560px;margin:72px auto 0;padding:28px 32px;background:#fff;border:1px solid #dde1e6}"
                u8"h1{font-size:20px;margin:0 0 12px;color:#1e5aa8}p{font-size:14px;line-height:1.7;margin:6px 0}"
                u8".address{color:#888;font-size:12px;word-break:break-all}"
                u8"button{margin-top:18px;padding:6px 28px;font-size:14px;color:#fff;background:#1e5aa8;border:0;"
                u8"border-radius:3px;cursor:pointer}</style></head><body><div class=\"box\">"
                u8"<h1>页面无法打开</h1><p>") + reason +
           utf8(u8"</p><p>") + advice + utf8(u8"</p><p class=\"address\">") +
           common::escapeHtml(loggedAddress(address)) +
           utf8(u8"</p><button id=\"retry\" onclick=\"location.replace(") + common::escapeHtml(scriptString(address)) +
           utf8(u8")\">重试</button></div></body></html>");
}

std::string originOf(const std::string& address)
{
    size_t colon = address.find("://");
    if (colon == std::string::npos || colon == 0)
        return {};
    std::string scheme = lower(address.substr(0, colon));
    for (char c : scheme)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return {};
    size_t start = colon + 3;
    size_t end = address.find_first_of("/?#", start);
    std::string authority = address.substr(start, end == std::string::npos ? std::string::npos
                                                                             : end - start);
    if (size_t at = authority.rfind('@'); at != std::string::npos)
        authority = authority.substr(at + 1);
    std::string host = authority, port;
    // A bracketed IPv6 host contains colons of its own, so the port is looked for only after the
    // bracket: "[::1]:8080" splits into "[::1]" and "8080".
    if (!authority.empty() && authority[0] == '[') {
        size_t close = authority.find(']');
        if (close == std::string::npos)
            return {};
        host = authority.substr(0, close + 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':')
                return {};
            port = authority.substr(close + 2);
        }
    } else if (size_t portColon = authority.find(':'); portColon != std::string::npos) {
        host = authority.substr(0, portColon);
        port = authority.substr(portColon + 1);
    }
    if (host.empty())
        return {};
    if (port.empty()) {
        if (scheme == "http")
            port = "80";
        else if (scheme == "https")
            port = "443";
        else
            return {};
    }
    // At most five digits reach stoi, so it can neither throw nor overflow; it also drops leading
    // zeros, making "0080" and "80" the same origin.
    if (port.size() > 5 || !std::all_of(port.begin(), port.end(),
                                        [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return {};
    return scheme + "://" + lower(host) + ":" + std::to_string(std::stoi(port));
}

bool isServiceOrigin(const std::string& address, const std::vector<std::string>& origins)
{
    // The comparison is by exact string, so list entries must have originOf's form: lower case and
    // with a port, even the default one.
    std::string origin = originOf(address);
    return !origin.empty() && std::find(origins.begin(), origins.end(), origin) != origins.end();
}

std::string cookieHost(const std::string& address)
{
    std::string rest = address;
    // Removes every occurrence, searching from the start after each erase, so a scheme that forms
    // when its neighbours join goes too. Each erase shortens the text, so the loop ends.
    for (const char* scheme : {"http://", "https://"})
        for (size_t at; (at = rest.find(scheme)) != std::string::npos;)
            rest.erase(at, std::char_traits<char>::length(scheme));
    rest = rest.substr(0, rest.find('/'));
    size_t colon = rest.find(':');
    if (colon != std::string::npos && colon != 0)
        rest = rest.substr(0, colon);
    return rest;
}

// Returns a complete script literal with its quotes, so callers must not add their own.
std::string scriptString(const std::string& utf8)
{
    std::string out = "\"";
    for (size_t i = 0; i < utf8.size(); ++i) {
        // Unsigned, so that UTF-8 bytes from 0x80 up don't count as below 0x20 and can be compared
        // with 0xE2.
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '<': out += "\\x3c"; break; // never closes a script element it may stand in
        default:
            if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
                out += escaped;
            } else if (c == 0xE2 && i + 2 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) == 0x80 &&
                       (static_cast<unsigned char>(utf8[i + 2]) == 0xA8 ||
                        static_cast<unsigned char>(utf8[i + 2]) == 0xA9)) {
                // U+2028 and U+2029 end a line in older script engines.
                out += static_cast<unsigned char>(utf8[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
                // Skips the two remaining bytes of the three-byte sequence, which the escape has
                // already replaced.
                i += 2;
            } else {
                out += char(c);
            }
        }
    }
    return out + "\"";
}

} // namespace pageproto

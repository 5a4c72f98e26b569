// Texts of the announcement lists.
#include "AnnounceText.h"

#include <json/json.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>

#include "QuoteboardModule.h"
#include "common/TimeHelper.h"
#include "ReplyCheck.h"
#include "common/CodeProperty.h"
#include "journaler/MxLogger.h"
#include "platform/wingdi.h"
#include "platform/winuser.h"
#include "util/CodeText.h"

namespace quoteboard::marketinfo {

namespace {

constexpr const char* kParser = "CAnnounceReport::parseStockNews";

size_t CharacterLength(const std::string& text, size_t at)
{
    return (static_cast<unsigned char>(text[at]) & 0x80) != 0 && at + 1 < text.size() ? 2 : 1;
}

std::string JsonEscaped(const std::string& text)
{
    std::string escaped;
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            escaped += '\\';
            escaped += char(c);
        } else if (c < 0x20) {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", c);
            escaped += code;
        } else {
            escaped += char(c);
        }
    }
    return escaped;
}

std::string Lowered(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

int ScreenTextWidth(std::string_view text)
{
    HDC screen = GetDC(nullptr);
    SIZE size{0, 0};
    GetTextExtentPoint32(screen, text.data(), int(text.size()), &size);
    ReleaseDC(nullptr, screen);
    return size.cx;
}

std::string FitTextToWidth(const std::string& text, int width, const MeasureText& measure)
{
    if (measure(text) <= width)
        return text;
    const int ellipsis = measure("...");
    int used = ellipsis;
    size_t kept = 0;
    while (kept < text.size()) {
        const size_t length = CharacterLength(text, kept);
        const int w = measure(std::string_view(text).substr(kept, length));
        if (used + w > width)
            break;
        used += w;
        kept += length;
    }
    return text.substr(0, kept) + "...";
}

std::string FitTextToWidth(const std::string& text, int width)
{
    return FitTextToWidth(text, width, &ScreenTextWidth);
}

std::string FormatNewsTime(const std::string& time, const std::string& today)
{
    const std::string day = time.size() > 10 ? time.substr(0, 10) : std::string();
    if (day.empty())
        return day;
    if (day == today)
        return time.substr(time.size() - 8).substr(0, 5);
    if (day < today) {
        if (day.compare(0, 4, today, 0, 4) == 0)
            return day.substr(day.size() - 5);
        if (today.compare(0, 4, day.substr(0, 4)) > 0)
            return day.substr(0, 7).substr(2);
        return day;
    }
    return day;
}

std::string FormatNewsTime(const std::string& time)
{
    // Today as the market counts it (Beijing time), as the news times are.
    return FormatNewsTime(time, TimeHelper::getFormatServerDate());
}

int ListKindOfCaption(const std::string& attribute)
{
    const char* kinds[3] = {"个股新闻", "个股公告", "个股研报"};
    for (int i = 0; i < 3; ++i)
        if (attribute.rfind(kinds[i], 0) == 0)
            return i + 1;
    return 0;
}

std::string AnnounceBody(const common::CodeID& security, int kind)
{
    return "{\"stockCode\":\"" + JsonEscaped(CodeIdToCodeMarket(security)) +
           "\",\"pageIndex\": \"1\",\"pageSize\": \"50\",\"type\": \"" + std::to_string(kind) + "\"}";
}

std::optional<AnnounceList> ParseAnnouncements(const std::string& reply, int kind, const std::string& shownCode,
                                               const MeasureText& measure)
{
    const common::Result check = CheckReply(reply);
    if (!check.success || check.code != 0) {
        MXLOG(Logger(), journaler::LOG_ERROR, "服务器返回的内容是 %s", __LINE__, kParser, check.message.c_str());
        return std::nullopt;
    }
    MXLOG(Logger(), journaler::LOG_INFO, "收到 个股公告 的应答\r\n", __LINE__, kParser);
    Json::Value root;
    ParseReply(reply, root); // the check parsed it already
    const Json::Value& code = root["stockCode"];
    if (!code.isString()) {
        MXLOG(Logger(), journaler::LOG_ERROR, "服务器返回的内容没有stockCode字段", __LINE__, kParser);
        return std::nullopt;
    }
    if (code.asString().substr(0, 6) != shownCode)
        return std::nullopt; // the user moved on while the request ran
    AnnounceList list;
    const Json::Value& result = root["result"];
    if (!result.isArray())
        return list;
    for (const Json::Value& element : result) {
        if (!element.isObject())
            continue;
        AnnounceEntry entry;
        entry.title = TextMember(element, "title");
        entry.date = TextMember(element, "info_publ_date").substr(0, 10);
        entry.url = TextMember(element, "url");
        if (kind == 1) {
            entry.marker = "·";
        } else {
            const Json::Value& media = element["media"];
            if (media.isString())
                entry.marker = "[" + TextMember(element, "media") + "]";
        }
        if (!entry.marker.empty())
            list.widestMarker = std::max(list.widestMarker, float(measure(entry.marker)));
        list.entries.push_back(std::move(entry));
    }
    return list;
}

std::string LinkWithToken(const std::string& link, const std::string& token,
                          const std::vector<std::string>& serviceHosts)
{
    const std::string lowered = Lowered(link);
    size_t start = 0;
    if (lowered.rfind("http://", 0) == 0)
        start = 7;
    else if (lowered.rfind("https://", 0) == 0)
        start = 8;
    else
        return {}; // only web pages are opened
    const size_t end = lowered.find_first_of("/?#", start);
    std::string host = lowered.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (host.find('@') != std::string::npos)
        return link; // a link naming a user never gets the token
    const size_t colon = host.rfind(':');
    if (colon != std::string::npos && host.find(']') == std::string::npos)
        host = host.substr(0, colon);
    bool ours = false;
    for (const std::string& allowed : serviceHosts)
        ours = ours || (!allowed.empty() && Lowered(allowed) == host);
    if (!ours)
        return link;
    const size_t question = link.find('?');
    return link + (question == std::string::npos || question == 0 ? "?token=" : "&token=") + token;
}

} // namespace quoteboard::marketinfo

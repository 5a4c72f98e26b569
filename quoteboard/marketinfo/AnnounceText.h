// The texts of the announcement lists: shortening a GBK text to a width, the time of a news
// item as the lists show it, the list kind a layout caption names, the request body and the
// reply of the security-news service read into entries.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace common {
struct CodeID;
}

namespace quoteboard::marketinfo {

// The width of a GBK text (one or two bytes a character) in pixels.
using MeasureText = std::function<int(std::string_view text)>;
// The width in the screen's font.
int ScreenTextWidth(std::string_view text);

// A text no wider than width stays whole; else the longest run of leading characters that fits
// with "..." after it, never half a two-byte character.
std::string FitTextToWidth(const std::string& text, int width, const MeasureText& measure);
std::string FitTextToWidth(const std::string& text, int width);

// "hh:mm" for today's items, "mm-dd" for earlier ones of this year, "yy-mm" for earlier years,
// the day itself for later days; empty for a text of 10 characters or fewer. today is
// "yyyy-mm-dd".
std::string FormatNewsTime(const std::string& time, const std::string& today);
std::string FormatNewsTime(const std::string& time); // today of the local clock

// 1 news, 2 announcements, 3 research reports, by the start of the layout caption; 0 for none.
int ListKindOfCaption(const std::string& attribute);
// The list kinds: 1 news, 2 announcements, 3 research reports.
constexpr int kNewsKind = 1;

// The body of one page of 50 items, the code JSON-escaped.
std::string AnnounceBody(const common::CodeID& security, int kind);

struct AnnounceEntry {
    std::string title, date, marker, url; // GBK
};
struct AnnounceList {
    std::vector<AnnounceEntry> entries;
    float widestMarker = 0;
};
// Reads a reply for the security shown (its code): nothing when the reply fails the check, has
// no "stockCode" or is for another security (logged); the entries in reply order otherwise,
// the marker "·" for news, "[media]" for the other kinds.
std::optional<AnnounceList> ParseAnnouncements(const std::string& reply, int kind, const std::string& shownCode,
                                               const MeasureText& measure);

// A link opened from a list with the user's token: "?token=" or "&token=" appended, only for
// http(s) links to one of the service hosts; other http(s) links unchanged; other schemes
// give an empty text (never opened).
std::string LinkWithToken(const std::string& link, const std::string& token,
                          const std::vector<std::string>& serviceHosts);

} // namespace quoteboard::marketinfo

// The company text of a security: the reply of the company-information service parsed into
// four texts, and the wrapping of those texts into lines of a panel's width.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/wingdi.h"

namespace common {
struct CodeID;
}

namespace quoteboard::panels {

struct CompanyTexts {
    std::string sectors, business, name, address; // GBK; "无 信 息" where the reply had none
};

// Replies longer than this are refused (the HTTP client bounds what it receives as well).
constexpr size_t kCompanyReplyLimit = size_t(1) << 20;
constexpr const char* kNoInformation = "无 信 息";

// Parses a reply (UTF-8 JSON {"code": 0, "data": {...}}): a reply that is too long, has
// unbalanced braces, does not parse, lacks "code" or "data" or has a non-zero "code" leaves
// every text "无 信 息" (each case logged).
CompanyTexts ParseCompanyReply(const std::string& reply);

// The request: base + "/getModuleInformation?code=" + the code and market text, percent-encoded.
std::string CompanyUrl(const std::string& base, const common::CodeID& security);
std::string PercentEncode(std::string_view text);

// The width of one character (one or two GBK bytes) in pixels.
using MeasureCharacter = std::function<int(std::string_view character)>;
// The width of a character in the DC's font (the panel measures in the screen's default font).
int CharacterWidth(HDC dc, std::string_view character);
// Wraps a GBK text to lines of `limit` pixels: a line ends with the character after the one
// at which the width reaches the limit (so two characters a line when the limit is 0 or
// less), a following ";", "。", ".", "、", "，", "," or ")" joins the line it follows, and empty
// lines are dropped.
std::vector<std::string> WrapText(const std::string& gbk, int limit, const MeasureCharacter& measure);
// The panel's lines: each heading, then its text wrapped.
std::vector<std::string> CompanyLines(const CompanyTexts& texts, int limit, const MeasureCharacter& measure);

} // namespace quoteboard::panels

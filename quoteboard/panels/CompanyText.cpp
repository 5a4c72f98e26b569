// Parsing the company-information reply and wrapping its texts.
#include "CompanyText.h"

#include <json/json.h>

#include <algorithm>
#include <cstdio>

#include "QuoteboardModule.h"
#include "announce/BracePaired.h"
#include "common/CodeProperty.h"
#include "common/Convert.h"
#include "common/JsonText.h"
#include "journaler/MxLogger.h"
#include "util/CodeText.h"

namespace quoteboard::panels {

namespace {

// Turns the company-information reply into four GBK texts and breaks them into lines for painting.
// CompanyUrl builds the request address, ParseCompanyReply reads the answer, and CompanyLines puts
// a heading before each text and has WrapText break it with a caller's measure, for which
// CharacterWidth can serve. A bad reply is logged and yields placeholders instead of an error, so
// callers have text to show in either case. The functions keep no state between calls.
constexpr const char* kParser = "CStockBlockInfo::parseStockBlockInfo";
constexpr size_t kLoggedReply = 512; // the start of a bad reply in the log

std::string Logged(const std::string& reply)
{
    // The limit counts bytes: a reply of 600 bytes is logged as its first 512 followed by three
    // dots.
    std::string logged(reply, 0, std::min(reply.size(), kLoggedReply));
    if (reply.size() > kLoggedReply)
        logged.append("...");
    return logged;
}

// A member that is a string, in GBK; empty otherwise.
std::string TextOf(const Json::Value& object, const char* key)
{
    // find takes the key as a begin and end pointer and gives null for a missing member. It needs
    // an object, which the caller has checked.
    const Json::Value* member = object.find(key, key + std::char_traits<char>::length(key));
    if (member == nullptr || !member->isString())
        return {};
    std::string gbk;
    if (!Convert::utf8_2_gbk(member->asString(), gbk))
        return {};
    return gbk;
}

// Runs on every way out of ParseCompanyReply, so no text is left empty, whether the reply was bad
// or just lacked that member.
void FillEmpty(CompanyTexts& texts)
{
    for (std::string* text : {&texts.sectors, &texts.business, &texts.name, &texts.address})
        if (text->empty())
            *text = kNoInformation;
}

} // namespace

CompanyTexts ParseCompanyReply(const std::string& reply)
{
    MXLOG(Logger(), journaler::LOG_INFO, "收到 板块信息 的应答", __LINE__, kParser);
    CompanyTexts texts;
    Json::Value root;
    // The order matters: the size and brace tests turn bad input away before the parser runs, and
    // isObject must hold before isMember may be asked. A reply without "data" fails here, so its
    // code is never looked at.
    if (reply.size() > kCompanyReplyLimit || !util::isBracePaired(reply) || !common::parseJsonText(reply, root) ||
        root.isNull() || !root.isObject() || !root.isMember("code") || !root.isMember("data")) {
        MXLOG(Logger(), journaler::LOG_ERROR, "服务器返回的内容是 %s", __LINE__, kParser, Logged(reply).c_str());
        FillEmpty(texts);
        return texts;
    }
    const Json::Value& code = root["code"];
    // A code that is no integer, such as "0" in quotes, is logged as -2 and refused like a nonzero
    // one.
    const int value = code.isInt() ? code.asInt() : -2;
    if (!code.isInt() || value != 0) {
        MXLOG(Logger(), journaler::LOG_ERROR, "服务器返回的代码是 %d", __LINE__, kParser, value);
        FillEmpty(texts);
        return texts;
    }
    const Json::Value& data = root["data"];
    // Data of another type is no error: with code 0 the four texts simply become placeholders.
    if (data.isObject()) {
        texts.business = TextOf(data, "main_operation_business");
        texts.name = TextOf(data, "chiname");
        texts.address = TextOf(data, "office_address_cn");
        texts.sectors = TextOf(data, "data");
    }
    FillEmpty(texts);
    return texts;
}

std::string PercentEncode(std::string_view text)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string encoded;
    // The byte must be unsigned, or one above 0x7F could turn negative and index before the
    // digits. 0xB9 gives 11 and 9, hence %B9.
    for (unsigned char c : text) {
        const bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            encoded += char(c);
        } else {
            encoded += '%';
            encoded += digits[c >> 4];
            encoded += digits[c & 15];
        }
    }
    return encoded;
}

std::string CompanyUrl(const std::string& base, const common::CodeID& security)
{
    // The base must come without a trailing slash, since the path brings its own. Encoding the
    // code keeps its characters from being read as query separators.
    return base + "/getModuleInformation?code=" + PercentEncode(CodeIdToCodeMarket(security));
}

int CharacterWidth(HDC dc, std::string_view character)
{
    // Starts at zero, so a failed measurement counts as width 0. The width is that of the font
    // selected into the DC at the time.
    SIZE size{};
    GetTextExtentPoint32(dc, character.data(), int(character.size()), &size);
    return int(size.cx);
}

std::vector<std::string> WrapText(const std::string& gbk, int limit, const MeasureCharacter& measure)
{
    std::vector<std::string_view> characters;
    for (size_t at = 0; at < gbk.size();) {
        // A byte from 0x80 up leads a two-byte GBK character; when it is the last byte it stands
        // alone, so substr never splits a pair or runs past the end.
        const size_t length = static_cast<unsigned char>(gbk[at]) >= 0x80 && at + 1 < gbk.size() ? 2 : 1;
        characters.push_back(std::string_view(gbk).substr(at, length));
        at += length;
    }
    auto carried = [](std::string_view c) {
        return c == ";" || c == "。" || c == "." || c == "、" || c == "，" || c == "," || c == ")";
    };
    std::vector<std::string> lines;
    std::string line;
    int running = 0;
    const size_t count = characters.size();
    // With a limit of 12 and characters 6 wide, ABCDEF reaches the limit at B, takes C as well and
    // gives ABC, then DEF. If D were a comma, it would join the first line, so a line can pass the
    // limit by two characters. An empty text gives no lines.
    for (size_t i = 0; i < count; ++i) {
        line += characters[i];
        running += measure(characters[i]);
        if (running < limit && i + 1 < count)
            continue;
        // The width reached the limit at i: the line takes the next character too.
        if (running >= limit && i + 1 < count)
            line += characters[++i];
        if (i + 1 < count && carried(characters[i + 1]))
            line += characters[++i];
        if (!line.empty())
            lines.push_back(line);
        line.clear();
        running = 0;
    }
    return lines;
}

std::vector<std::string> CompanyLines(const CompanyTexts& texts, int limit, const MeasureCharacter& measure)
{
    const std::pair<const char*, const std::string*> sections[] = {
        {"主要板块：", &texts.sectors}, {"主营业务：", &texts.business}, {"公司名称：", &texts.name},
        {"公司地址：", &texts.address}};
    std::vector<std::string> lines;
    for (const auto& [heading, text] : sections) {
        // The heading is a line of its own and is not wrapped, so it must fit the width by itself.
        lines.push_back(heading);
        for (std::string& line : WrapText(*text, limit, measure))
            lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace quoteboard::panels

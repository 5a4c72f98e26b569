/*
 * Builds requests of typed fields as JSON, posts them through the supplied function and reads the
 * JSON replies. A request starts with NewRequest, declares its fields, then fills them in the
 * order of declaration; SendAndWait refuses it while a field has no value. The reply is wrapped in
 * an answer object that exists just during the callback, and that object passes the bodies it is
 * given to the ParseAnswer functions. Those functions touch their output arguments only on
 * success. Text is GBK in memory and UTF-8 on the wire, so either conversion can fail a request or
 * an answer.
 */
#include "newsgrove/InformationCore.h"

#include <json/json.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/sys/Codepage.h"
#include "common/JsonText.h"

namespace newsgrove {

namespace {

// A character's position is its six-bit value: 'A' is 0, 'a' is 26, '0' is 52, '/' is 63. Both
// directions rely on this order.
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The object check has to come before a caller looks up members by name, which JsonCpp does not
// allow on an array or a number.
bool parseObject(const std::string& body, Json::Value& root)
{
    common::JsonReadOptions options;
    options.failIfExtra = true; // the whole body is the answer
    return common::parseJsonText(body, root, options) && root.isObject();
}

// A missing member reads as null, so it fails here just like a number would.
bool gbkText(const Json::Value& value, std::string& text)
{
    return value.isString() && platform::sys::utf8ToGbk(value.asString(), text);
}

} // namespace

// Three bytes become four characters, and a short last group is filled up with '='. The single
// byte 'A' (0x41) gives n = 0x410000, whose top six-bit parts are 16 and 16, so the result is
// "QQ==".
std::string Base64Encode(const std::string& bytes)
{
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t at = 0; at < bytes.size(); at += 3) {
        // Going through uint8_t stops a byte above 127 from being sign-extended where char is
        // signed, which would overwrite the neighbouring bits of n.
        uint32_t n = uint32_t(uint8_t(bytes[at])) << 16;
        if (at + 1 < bytes.size())
            n |= uint32_t(uint8_t(bytes[at + 1])) << 8;
        if (at + 2 < bytes.size())
            n |= uint8_t(bytes[at + 2]);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += at + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
        out += at + 2 < bytes.size() ? kAlphabet[n & 63] : '=';
    }
    return out;
}

// Strict: the length must be a multiple of four, and line breaks or other characters outside the
// alphabet are refused. Empty text decodes to no bytes and succeeds.
bool Base64Decode(const std::string& text, std::string& bytes)
{
    if (text.size() % 4 != 0)
        return false;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (size_t at = 0; at < text.size(); at += 4) {
        uint32_t n = 0;
        int pads = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[at + k];
            // strchr also matches the terminating zero of the alphabet, so a zero character is
            // kept away from it; otherwise it would count as value 64.
            const char* found = c ? std::strchr(kAlphabet, c) : nullptr;
            int value = 0;
            // Padding counts only in the last two places of the final group. Once one '=' was
            // seen, a further alphabet character is refused, so "QQ=A" fails.
            if (c == '=' && at + 4 == text.size() && k >= 2) {
                ++pads;
            } else if (found && pads == 0) {
                value = int(found - kAlphabet);
            } else {
                return false;
            }
            n = (n << 6) | uint32_t(value);
        }
        // Each '=' takes one byte off the group: "QQ==" has two pads and gives one byte, 0x41.
        out += char((n >> 16) & 255);
        if (pads < 2)
            out += char((n >> 8) & 255);
        if (pads < 1)
            out += char(n & 255);
    }
    bytes = std::move(out);
    return true;
}

bool ParseAnswerStatus(const std::string& body)
{
    Json::Value root;
    return parseObject(body, root) && root["code"].isInt() && root["code"].asInt() == 0;
}

// Needs code 0, a name that converts to GBK and valid base64. An empty base64 string is accepted
// as an empty file.
bool ParseAnswerFile(const std::string& body, std::string& name, std::string& bytes)
{
    Json::Value root;
    if (!parseObject(body, root) || !root["code"].isInt() || root["code"].asInt() != 0)
        return false;
    std::string readName, readBytes;
    if (!gbkText(root["name"], readName) || !root["base64"].isString() ||
        !Base64Decode(root["base64"].asString(), readBytes))
        return false;
    // A plain file name only: the server never chooses a folder.
    if (readName.empty() || readName == "." || readName == ".." ||
        readName.find_first_of("/\\:") != std::string::npos || readName.find('\0') != std::string::npos)
        return false;
    name = std::move(readName);
    bytes = std::move(readBytes);
    return true;
}

// One malformed entry refuses the whole list. When an id occurs twice, the later name replaces the
// earlier one.
bool ParseAnswerGroups(const std::string& body, std::map<int, std::string>& groups)
{
    Json::Value root;
    if (!parseObject(body, root) || !root["code"].isInt() || root["code"].asInt() != 0 ||
        !root["groups"].isArray())
        return false;
    std::map<int, std::string> read;
    for (const Json::Value& group : root["groups"]) {
        std::string name;
        if (!group.isObject() || !group["id"].isInt() || !gbkText(group["name"], name))
            return false;
        read[group["id"].asInt()] = name;
    }
    groups = std::move(read);
    return true;
}

// Order and duplicates are kept. A code text must have 1 to 16 bytes, and one bad entry refuses
// the whole list.
bool ParseAnswerCodes(const std::string& body, std::vector<common::CodeID>& codes)
{
    Json::Value root;
    if (!parseObject(body, root) || !root["code"].isInt() || root["code"].asInt() != 0 ||
        !root["codes"].isArray())
        return false;
    std::vector<common::CodeID> read;
    for (const Json::Value& code : root["codes"]) {
        if (!code.isObject() || !code["kind"].isInt() || !code["market"].isInt() || !code["code"].isString())
            return false;
        const std::string text = code["code"].asString();
        if (text.empty() || text.size() > 16)
            return false;
        read.emplace_back(code["kind"].asInt(), code["market"].asInt(), text);
    }
    codes = std::move(read);
    return true;
}

CInformationCore::CInformationCore(Post post, std::function<bool()> tradeLoggedIn)
    : m_post(std::move(post)), m_tradeLoggedIn(std::move(tradeLoggedIn))
{
}

// The function number goes back to 0 as well, so SetFunctionNo has to be called after this, not
// before.
void CInformationCore::NewRequest()
{
    m_function = 0;
    m_fields.clear();
}

void CInformationCore::AddField(const std::string& name, char type, int width, int scale)
{
    Field field;
    field.name = name;
    field.type = type;
    field.width = width;
    field.scale = scale;
    m_fields.push_back(field);
}

// Hands out the first field without a value and marks it filled at once, which ties the order of
// the value calls to that of the AddField calls. The pointer leads into m_fields, so it must be
// used before another field is added.
CInformationCore::Field* CInformationCore::nextValue()
{
    for (Field& field : m_fields)
        if (!field.hasValue) {
            field.hasValue = true;
            return &field;
        }
    return nullptr; // more values than fields: the request fails when sent
}

// Marks the field as raw, so it is sent as base64 without text conversion. The width declared in
// AddField is replaced by the length given here.
void CInformationCore::AddRaw(const char* bytes, int length)
{
    if (Field* field = nextValue()) {
        field->raw = true;
        field->value.assign(bytes, bytes && length > 0 ? size_t(length) : 0);
        field->width = length;
    }
}

void CInformationCore::AddInt(int value)
{
    if (Field* field = nextValue())
        field->value = std::to_string(value);
}

void CInformationCore::AddString(const std::string& text)
{
    if (Field* field = nextValue())
        field->value = text;
}

// Returns an empty string when a text cannot be converted from GBK; SendAndWait takes that as a
// failure and posts nothing.
std::string CInformationCore::RequestText() const
{
    Json::Value root;
    root["function"] = m_function;
    // Made an array explicitly, so a request without fields carries [] and not null.
    Json::Value& fields = root["fields"] = Json::Value(Json::arrayValue);
    for (const Field& field : m_fields) {
        Json::Value item;
        item["name"] = field.name;
        item["type"] = std::string(1, field.type);
        item["width"] = field.width;
        item["scale"] = field.scale;
        if (field.raw) {
            item["base64"] = Base64Encode(field.value);
        } else {
            std::string utf8;
            if (!platform::sys::gbkToUtf8(field.value, utf8))
                return {};
            item["value"] = utf8;
        }
        fields.append(item);
    }
    Json::StreamWriterBuilder writer;
    // An empty indentation makes JsonCpp write the document without line breaks.
    writer["indentation"] = "";
    return Json::writeString(writer, root);
}

namespace {

// Each parser works on the body passed in, not on m_body, and turns the bool result into 1 or 0. A
// null body or a negative length gives 0.
class Answer : public IInformationAnswer {
public:
    explicit Answer(std::string body) : m_body(std::move(body)) {}
    char* GetBody(int& length) override
    {
        length = int(m_body.size());
        // The extra byte holds a closing zero that length does not count. The buffer is separate
        // from the answer object, so it stays valid after the callback returns.
        char* bytes = new char[m_body.size() + 1];
        std::memcpy(bytes, m_body.data(), m_body.size());
        bytes[m_body.size()] = 0;
        return bytes;
    }
    int ParseStatus(const char* body, int length) override
    {
        return body && length >= 0 && ParseAnswerStatus(std::string(body, size_t(length))) ? 1 : 0;
    }
    int SaveFile(const char* body, int length, const std::string& folder, std::string& path) override;
    int ParseIdNameList(const char* body, int length, std::map<int, std::string>& groups) override
    {
        return body && length >= 0 && ParseAnswerGroups(std::string(body, size_t(length)), groups) ? 1 : 0;
    }
    int ParseCodeList(const char* body, int length, std::vector<common::CodeID>& codes) override
    {
        return body && length >= 0 && ParseAnswerCodes(std::string(body, size_t(length)), codes) ? 1 : 0;
    }

private:
    std::string m_body;
};

// path is set only after the file was written and closed. An existing file of the same name is
// overwritten, and an empty folder means the current directory.
int Answer::SaveFile(const char* body, int length, const std::string& folder, std::string& path)
{
    std::string name, bytes;
    if (!body || length < 0 || !ParseAnswerFile(std::string(body, size_t(length)), name, bytes))
        return 0;
    std::string target = folder;
    if (!target.empty() && target.back() != '/' && target.back() != '\\')
        target += '/';
    target += name + ".tmp";
    FILE* file = std::fopen(target.c_str(), "wb");
    if (!file)
        return 0;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closing flushes buffered bytes, so a full disk may show only here. fclose stands first in
    // the condition so that the file is closed even after a short write; the partial file is then
    // removed.
    if (std::fclose(file) != 0 || !written) {
        std::remove(target.c_str());
        return 0;
    }
    path = target;
    return 1;
}

} // namespace

// The result sticks: after one good answer no further probe is sent, even if the centre goes away
// later. Until then each call may block for up to the ten seconds passed to the post function.
int CInformationCore::IsCenterConnected()
{
    if (!m_answered && m_post) {
        std::string reply;
        m_answered = m_post(R"({"function":0,"fields":[]})", 10000, reply) && ParseAnswerStatus(reply);
    }
    return m_answered ? 1 : 0;
}

// Returns 1 when a reply arrived, whatever its code; judging the code is left to the callback. The
// fields stay in place, so a second call sends the same request again.
int CInformationCore::SendAndWait(int timeoutMs, IInformationCallBack* callback)
{
    for (const Field& field : m_fields)
        if (!field.hasValue)
            return 0;
    const std::string request = RequestText();
    std::string reply;
    if (request.empty() || !m_post || !m_post(request, timeoutMs, reply))
        return 0;
    // Any reply counts as a sign of life here, while the probe in IsCenterConnected also demands
    // code 0.
    m_answered = true;
    if (callback) {
        Answer answer(reply);
        callback->OnAnswer(&answer, m_function);
    }
    return 1;
}

} // namespace newsgrove

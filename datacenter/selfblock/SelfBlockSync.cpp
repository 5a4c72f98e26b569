// The watch-list service: requests about groups and their codes, the reply check, the
// synchronisation pass and its merge. Bodies are written by jsoncpp (GBK names to UTF-8 there);
// replies are parsed by jsoncpp and their texts read back as GBK, every type checked first.
#include <json/json.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "common/Convert.h"
#include "common/HttpHelper.h"
#include "common/PerformanceTesting.h"
#include "datacenter/ICodePropertyMng.h"
#include "selfblock/SelfBlockManager.h"
#include "support/FeedstoreLog.h"
#include "util/CodeText.h"

namespace feedstore {
namespace {

// The page length sent as "pageSize" by queryGroupStocks(). With kMaxPages it bounds what one
// group can bring in: 1000 pages of 100 codes.
constexpr int kPageSize = 100;
constexpr int kMaxPages = 1000; // 100,000 codes: far beyond any group the service allows

const Json::Value* member(const Json::Value& object, const char* key)
{
    // jsoncpp's find() raises an error when called on a text, number or array, so a reply with an
    // unexpected shape has to be turned into "missing" here. The pointer returned points into
    // object and lives no longer than it does.
    if (!object.isObject())
        return nullptr;
    return object.find(key, key + std::strlen(key));
}

// When the conversion fails the input bytes come back unchanged, so the caller still has a text to
// show or to compare, though it is then not GBK.
std::string gbkText(const std::string& utf8)
{
    std::string out;
    if (Convert::utf8_2_gbk(utf8, out))
        return out;
    return utf8;
}

// The counterpart of gbkText() for outgoing names, with the same fallback: a text that cannot be
// converted goes out with the bytes it came in with.
std::string utf8Text(const std::string& gbk)
{
    std::string out;
    if (Convert::gbk_2_utf8(gbk, out))
        return out;
    return gbk;
}

// A text member as GBK; false when missing or not a text.
bool textMember(const Json::Value& object, const char* key, std::string& out)
{
    const Json::Value* value = member(object, key);
    if (!value || !value->isString())
        return false;
    out = gbkText(value->asString());
    return true;
}

// Like textMember(), leaves out untouched on failure, so a caller's starting value survives. A
// number sent as a text ("5") or one too large for an int is refused, not converted.
bool intMember(const Json::Value& object, const char* key, int& out)
{
    const Json::Value* value = member(object, key);
    if (!value || !value->isInt())
        return false;
    out = value->asInt();
    return true;
}

// Returns false on malformed input. After an exception root is reset to null, so that no
// half-built tree is left in it.
bool parseJson(const std::string& text, Json::Value& root)
{
    Json::CharReaderBuilder builder;
    // Text after the first complete value makes the parse fail. A repeated key is accepted, and
    // its last value is the one kept.
    builder["failIfExtra"] = true;
    builder["rejectDupKeys"] = false;
    builder["stackLimit"] = 256;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    root = Json::Value();
    try {
        return reader->parse(text.data(), text.data() + text.size(), &root, &errors);
    } catch (const std::exception&) { // jsoncpp throws on nesting past its stack limit
        root = Json::Value();
        return false;
    }
}

std::string writeJson(const Json::Value& value)
{
    Json::StreamWriterBuilder writer;
    // An empty indentation puts the whole value on one line, without line breaks between its
    // members.
    writer["indentation"] = "";
    writer["emitUTF8"] = true;
    return Json::writeString(writer, value);
}

// An object with its members in the order given: jsoncpp sorts members, and a server may compare
// a body's bytes with the request's format.
using BodyMembers = std::initializer_list<std::pair<const char*, Json::Value>>;

// Each name and value is written by jsoncpp, which does the quoting and escaping; only the braces,
// colons and commas are placed by hand. Two members {"srcName", "A"} and {"dstName", "B"} give
// {"srcName":"A","dstName":"B"}.
std::string orderedBody(BodyMembers members)
{
    std::string text = "{";
    for (const auto& [name, value] : members) {
        // The text is longer than its opening brace once a member has been written, so the first
        // member gets no comma before it.
        if (text.size() > 1)
            text += ",";
        text += writeJson(Json::Value(name)) + ":" + writeJson(value);
    }
    return text + "}";
}

// Built as an explicit array, so that an empty list of codes is sent as [] and not as null.
Json::Value stockListValue(const std::vector<common::CodeID>& codes)
{
    // An explicit array, so that an empty list of codes is sent as [] and not as null.
    Json::Value list(Json::arrayValue);
    for (const common::CodeID& code : codes)
        list.append(utf8Text(CodeIdToCodeMarket(code)));
    return list;
}

// "600000.SH","000001.SZ": the list as the failure texts name it.
std::string stockListText(const std::vector<common::CodeID>& codes)
{
    std::string text;
    for (const common::CodeID& code : codes) {
        if (!text.empty())
            text += ",";
        text += "\"" + CodeIdToCodeMarket(code) + "\"";
    }
    return text;
}

// Fills up to two "%s" marks, the first with a and the second with b. Unlike printf it sets no
// length limit and does not read past its arguments when the pattern has more marks.
std::string format(const char* pattern, const std::string& a, const std::string& b = {})
{
    std::string text = pattern;
    const size_t first = text.find("%s");
    if (first != std::string::npos)
        text.replace(first, 2, a);
    // The search goes on behind the inserted text. With the pattern "[%s]-[%s]", a group named
    // "x%s" as a and "y" as b, the result is "[x%s]-[y]"; a search from the start would have put b
    // inside the group name.
    const size_t second = text.find("%s", first == std::string::npos ? 0 : first + a.size());
    if (second != std::string::npos)
        text.replace(second, 2, b);
    return text;
}

} // namespace

// A market text other than the three known ones counts as MARKET_SH, so this cannot report an
// unknown market. parseGroupStock() leaves it to knownCode() to turn down a code that does not
// exist there.
int selfMarketFromText(const std::string& text)
{
    if (text == "SH")
        return common::MARKET_SH;
    if (text == "SZ")
        return common::MARKET_SZ;
    if (text == "BK")
        return common::MARKET_BK;
    return common::MARKET_SH;
}

int selfKindFromTypeCode(const std::string& text)
{
    // atoi reads the digits up to the first character that is not one, so a code with a comma is
    // judged by its first number: "3,7" gives 3 and an index, "2" gives a fund. An empty or
    // non-numeric text gives 0 and ends as KIND_STOCK, as does "1,9".
    const int number = std::atoi(text.c_str());
    if (number == 4)
        return common::KIND_BOND;
    if (number == 3)
        return common::KIND_INDEX;
    if (number == 2)
        return common::KIND_FUND;
    if (text == "1,1" || text == "1,2")
        return common::KIND_STOCK;
    if (number == 5)
        return common::KIND_BLOCK;
    return common::KIND_STOCK;
}

// Shortens a UTF-8 reply to at most 1024 bytes plus "..." and converts it to GBK for logs and
// failure texts. The cut comes before the conversion because it relies on UTF-8 byte patterns.
std::string selfReplyExcerpt(const std::string& reply)
{
    constexpr size_t kLimit = 1024;
    std::string cut = reply;
    if (cut.size() > kLimit) {
        size_t end = kLimit;
        // Bytes of the form 10xxxxxx continue a character, so the cut moves back to that
        // character's first byte. If a three-byte character starts at offset 1023, the byte at
        // 1024 is a continuation, end becomes 1023, and the character is left out whole.
        while (end > 0 && (static_cast<unsigned char>(cut[end]) & 0xC0) == 0x80)
            --end; // not inside a UTF-8 character
        cut = cut.substr(0, end) + "...";
    }
    return gbkText(cut);
}

// The check shared by the group requests and the synchronisation pass: the reply must be JSON with
// an integer "code", and 0 means success. The parsed tree stays in root, so callers read their own
// members from it without parsing again.
common::Result checkSelfReply(const std::string& reply, Json::Value& root)
{
    if (!parseJson(reply, root))
        return common::Result::fail("json解析失败！\r\n respond----" + selfReplyExcerpt(reply));
    int code = 0;
    if (!intMember(root, "code", code))
        return common::Result::fail("解析返回码code失败！");
    std::string message;
    const bool hasMessage = textMember(root, "msg", message);
    if (code == 0)
        return common::Result::ok(hasMessage ? message : std::string("操作成功"));
    // Code 300 passes the server's own text on unchanged. The same code with a missing or empty
    // "msg" falls through to the text below, which names the number.
    if (code == 300 && hasMessage && !message.empty())
        return common::Result::fail(message);
    // A refusal without a text of its own must not read like a success.
    char text[512];
    // The message is limited to 400 bytes to leave room in the 512-byte buffer for the fixed words
    // and the code; snprintf would cut off the end otherwise.
    std::snprintf(text, sizeof text, "服务器返回失败，错误代码[%d]，错误信息[%s]。", code,
                  message.substr(0, 400).c_str());
    return common::Result::fail(text);
}

// Returns false without sending when the manager is stopping, with reply already emptied so that
// text from an earlier call cannot be taken for an answer.
bool SelfBlockManager::post(const std::string& url, const std::string& body, std::string& reply)
{
    reply.clear();
    if (m_stop)
        return false;
    // The services act for the logged-in user: the client names them in the request headers.
    HttpHelper::Request request;
    // The request gets the address of the flag, not its present value, so a stop set while the
    // request is running can be seen there as well.
    request.stop = &m_stop;
    // rfind with position 0 tests whether url begins with alertUrl. An empty alertUrl is excluded
    // first because it is a prefix of every address and would be chosen for requests to selfUrl
    // too.
    request.userService =
        !m_services.alertUrl.empty() && url.rfind(m_services.alertUrl, 0) == 0
            ? m_services.alertUrl
            : m_services.selfUrl;
    return HttpHelper::getInstance()->post(url, body, reply, request);
}

// Sends one change and reduces the outcome to a Result: failureText when the request did not go
// through, otherwise the verdict of checkSelfReply(). It leaves the model alone, so callers change
// theirs after seeing success.
common::Result SelfBlockManager::groupRequest(const std::string& path, const std::string& body,
                                              const std::string& failureText)
{
    std::string reply;
    if (!post(m_services.selfUrl + path, body, reply))
        return common::Result::fail(failureText);
    Json::Value root;
    common::Result result = checkSelfReply(reply, root);
    if (!result.success)
        FEEDSTORE_ERROR("SelfBlockManager::groupRequest", "%s: %s", path.c_str(),
                        selfReplyExcerpt(reply).c_str());
    return result;
}

// ---- group changes: the server first, the model on success --------------------------------

common::Result SelfBlockManager::addGroup(const std::string& groupName)
{
    const std::string body = orderedBody({{"name", utf8Text(groupName)}});
    common::Result result =
        groupRequest("/self/addGroup", body, format("发送添加自选组[%s]HTTP请求失败！", groupName));
    if (!result.success)
        return result;
    {
        // The lock is taken after the server has answered, so readers of the model do not wait for
        // the network. The table, the list and both marks change under one hold, and merge(),
        // which takes the same lock, cannot see one without the others.
        std::unique_lock lock(m_groupLock);
        m_groups.emplace(groupName, SelfGroupCodes());
        m_groupList.push_back({groupName, 0});
        markChangedLocked(groupName);
        markListChangedLocked();
    }
    // Queued once the block above has released m_groupLock, so this call does not run with the
    // lock held.
    queue([this] { notifyCallBackers(); });
    return result;
}

common::Result SelfBlockManager::delGroup(const std::string& groupName)
{
    const std::string body = orderedBody({{"name", utf8Text(groupName)}});
    common::Result result =
        groupRequest("/self/delGroup", body, format("发送删除自选组[%s]HTTP请求失败！", groupName));
    if (!result.success)
        return result;
    {
        std::unique_lock lock(m_groupLock);
        markChangedLocked(groupName);
        markListChangedLocked();
        auto group = m_groups.find(groupName);
        if (group != m_groups.end()) {
            // The codes are given up one by one before the entry is erased, since the loop reads
            // them from that entry.
            for (const common::CodeID& code : group->second.list)
                dropCodeLocked(code);
            m_groups.erase(group);
        }
        for (auto it = m_groupList.begin(); it != m_groupList.end(); ++it)
            if (it->groupName == groupName) {
                m_groupList.erase(it);
                // erase() makes the iterator invalid, so the loop must end here and not advance
                // it.
                break;
            }
    }
    queue([this] { notifyCallBackers(); });
    return result;
}

common::Result SelfBlockManager::renameGroup(const std::string& oldName, const std::string& newName)
{
    const std::string body =
        orderedBody({{"srcName", utf8Text(oldName)}, {"dstName", utf8Text(newName)}});
    common::Result result = groupRequest(
        "/self/reNameGroupName", body,
        format("发送自选组[%s]重命名为[%s]HTTP请求失败！", oldName, newName));
    if (!result.success)
        return result;
    {
        std::unique_lock lock(m_groupLock);
        markChangedLocked(oldName);
        markChangedLocked(newName);
        markListChangedLocked();
        auto group = m_groups.find(oldName);
        if (group != m_groups.end()) {
            // The codes are moved out and the old entry erased before the new name is looked up.
            // Renaming "A" to "A" therefore finds no target and puts the same codes back; looking
            // up first would find the group itself and drop its codes. The moved codes need no
            // drop or hold, because they stay in one group throughout.
            SelfGroupCodes codes = std::move(group->second);
            m_groups.erase(group);
            auto target = m_groups.find(newName);
            if (target != m_groups.end()) { // the new name was held: its codes leave
                for (const common::CodeID& code : target->second.list)
                    dropCodeLocked(code);
                target->second = std::move(codes);
            } else {
                m_groups.emplace(newName, std::move(codes));
            }
        }
        for (SelfGroupInfo& info : m_groupList)
            if (info.groupName == oldName) {
                info.groupName = newName;
                break;
            }
    }
    queue([this] { notifyCallBackers(); });
    return result;
}

// Replaces a group's codes on the server and then in the model; an empty group name means the
// default group. The flag cover chooses the server path, while the local effect is the same for
// both.
common::Result SelfBlockManager::coverStockList(const std::string& groupName,
                                                const std::vector<common::CodeID>& codes,
                                                bool cover)
{
    const std::string name = groupName.empty() ? std::string(defaultSelfGroupName()) : groupName;
    const std::string body =
        orderedBody({{"groupName", utf8Text(name)}, {"stockList", stockListValue(codes)}});
    // The limit of 512 bytes applies to the list in the failure text; the body carries the full
    // list.
    common::Result result =
        groupRequest(cover ? "/self/coverStockList" : "/self/editListByGroup", body,
                     format("发送编辑自选组[%s]中的股票为[%s]HTTP请求失败！", name,
                            stockListText(codes).substr(0, 512)));
    if (!result.success)
        return result;
    std::unique_lock lock(m_groupLock);
    markChangedLocked(name);
    auto group = m_groups.find(name);
    // A group the model does not hold is still a success, as the server has accepted the list. No
    // entry is created for it here.
    if (group == m_groups.end())
        return result;
    // The old codes are released while the old list is still in place, then the new ones are held.
    // A code present in both lists is dropped once and held once, so its count ends where it
    // began.
    for (const common::CodeID& code : group->second.list)
        dropCodeLocked(code);
    group->second.list = codes;
    group->second.rebuildCounts();
    for (const common::CodeID& code : codes)
        holdCodeLocked(code);
    return result;
}

// Sends the addition to the server and returns its verdict. The model is not changed here, so a
// caller that wants the codes to appear locally has to see to that itself.
common::Result SelfBlockManager::concernStockByGroup(const std::string& groupName,
                                                     const std::vector<common::CodeID>& codes)
{
    const std::string body =
        orderedBody({{"groupName", utf8Text(groupName)}, {"stockList", stockListValue(codes)}});
    return groupRequest("/self/concernStockByGroup", body,
                        format("发送添加[%s]到自选组[%s]HTTP请求失败！",
                               stockListText(codes).substr(0, 512), groupName));
}

// As with concernStockByGroup(), the server's verdict is returned and the model keeps the codes
// until something else removes them.
common::Result SelfBlockManager::cancelConcernByGroup(const std::string& groupName,
                                                      const std::vector<common::CodeID>& codes)
{
    const std::string body =
        orderedBody({{"groupName", utf8Text(groupName)}, {"stockList", stockListValue(codes)}});
    return groupRequest("/self/cancelConcernByGroup", body,
                        format("发送从自选组[%s]中删除[%s]HTTP请求失败！", groupName,
                               stockListText(codes).substr(0, 512)));
}

// Moves codes between groups on the server. It reads the reply itself instead of using
// checkSelfReply(), so a refusal returns the server's bare "msg", and a failed request or an
// unreadable reply returns an empty message with the details in the debug log.
common::Result SelfBlockManager::doSwitchCodeGroup(const std::string& oldGroup,
                                                   const std::string& newGroup,
                                                   const std::list<common::CodeID>& codes)
{
    static const char* function = "SelfBlockManager::DoSwitchCodeGroup";
    const std::string body = orderedBody(
        {{"oldGroupName", utf8Text(oldGroup)},
         {"newGroupName", utf8Text(newGroup)},
         {"stockList", stockListValue(std::vector<common::CodeID>(codes.begin(), codes.end()))}});
    const std::string url = m_services.selfUrl + "/self/replaceGroupName";
    std::string reply;
    if (!post(url, body, reply)) {
        FEEDSTORE_DEBUG(function, "批量更换自选股板块请求失败！ULR=%s",
                        HttpHelper::describeAddress(url).c_str());
        return common::Result::fail("");
    }
    Json::Value root;
    if (!parseJson(reply, root)) {
        FEEDSTORE_DEBUG(function, "批量更改股票分组回报json解析失败！cstrRespond[%s]",
                        selfReplyExcerpt(reply).c_str());
        return common::Result::fail("");
    }
    int code = 0;
    std::string message;
    // The result is not checked on purpose of the flow: a missing "msg" leaves message empty and
    // the outcome depends on "code" alone.
    textMember(root, "msg", message);
    if (!intMember(root, "code", code)) {
        // Without a code nobody knows whether the codes moved.
        FEEDSTORE_DEBUG(function, "批量更换自选股板块失败！error msg[%s]", "no code");
        return common::Result::fail("解析返回码code失败！");
    }
    if (code != 0) {
        FEEDSTORE_DEBUG(function, "批量更换自选股板块失败！error msg[%s]", message.c_str());
        return common::Result::fail(message);
    }
    FEEDSTORE_DEBUG(function, "批量更换自选股板块成功！[%s]", message.c_str());
    // The model is not edited for a switch; the new distribution is requested from the server
    // instead. The Result returned below speaks for the switch, not for this synchronisation.
    syncFromServer("");
    return common::Result::ok(message);
}

void SelfBlockManager::requestGroupUpperLimit()
{
    static const char* function = "SelfBlockManager::requestGroupUpperLimit";
    std::string reply;
    if (!post(m_services.selfUrl + "/self/getGroupUpperLimit", "", reply)) {
        FEEDSTORE_ERROR(function, "发送查询分组成员最大数量HTTP请求失败！");
        return;
    }
    Json::Value root;
    if (!checkSelfReply(reply, root).success)
        FEEDSTORE_ERROR(function, "解析分组最大成员数量HTTP回报失败！");
    const Json::Value* data = member(root, "data");
    if (!data || !data->isObject() || !member(*data, "groupUpperLimit")) {
        FEEDSTORE_ERROR(function, "分组最大成员数量HTTP回报格式不正确！");
        return;
    }
    int limit = 0;
    // A limit that is zero, negative or not an integer leaves the value already in m_upperLimit.
    if (intMember(*data, "groupUpperLimit", limit) && limit > 0) {
        m_upperLimit.store(limit);
        FEEDSTORE_DEBUG(function, "分组成员数量上限：%d", limit);
    }
}

// ---- the synchronisation pass -------------------------------------------------------------

common::Result SelfBlockManager::parseGroupList(const std::string& reply,
                                                std::vector<SelfGroupInfo>& groups)
{
    Json::Value root;
    common::Result result = checkSelfReply(reply, root);
    if (!result.success)
        return result;
    const Json::Value* data = member(root, "data");
    if (!data || !data->isArray())
        return common::Result::fail("解析groupList失败！");
    for (const Json::Value& element : *data) {
        SelfGroupInfo info;
        // One malformed element fails the whole list. merge() may put this list in place of the
        // model's, so a shortened one would make groups disappear. Elements already read stay in
        // groups, but the pass ends before merging when the list fails.
        if (!textMember(element, "groupName", info.groupName) ||
            !intMember(element, "stockNumber", info.stockNumber))
            return common::Result::fail("服务器返回数据类型错误：" + selfReplyExcerpt(reply));
        groups.push_back(std::move(info));
    }
    return result;
}

common::Result SelfBlockManager::queryGroupList(std::vector<SelfGroupInfo>& groups)
{
    std::string reply;
    if (!post(m_services.selfUrl + "/self/groupListWithNumber", "{ }", reply))
        return common::Result::fail("发送查询自选组列表HTTP请求失败！");
    return parseGroupList(reply, groups);
}

// The property itself is discarded; what matters is whether the lookup succeeds. With no codes
// service the answer is false, and parseGroupStock() then skips the codes it reads.
bool SelfBlockManager::knownCode(const common::CodeID& code)
{
    common::PtrCodeProperty property;
    return m_services.codes && m_services.codes->getCodeProperty(code, property).success;
}

// Adds one page to codes and stocks without clearing them, so queryGroupStocks() can call it page
// after page with the same containers. A wrong reply fails the page, while a bad row costs at most
// that row.
common::Result SelfBlockManager::parseGroupStock(const std::string& groupName,
                                                 const std::string& reply, SelfGroupCodes& codes,
                                                 SelfStockTable& stocks, int& pageCount)
{
    static const char* function = "SelfBlockManager::parseGroupStock";
    Json::Value root;
    common::Result result = checkSelfReply(reply, root);
    if (!result.success)
        return result;
    if (!intMember(root, "pageCount", pageCount))
        return common::Result::fail("解析pageCount失败！");
    const Json::Value* list = member(root, "stockList");
    if (!list || !list->isArray())
        return common::Result::fail("解析stockList失败！");
    for (const Json::Value& element : *list) {
        common::CodeID code;
        std::string text, market, state, type;
        const bool hasCode = textMember(element, "stk_code", text);
        if (!hasCode)
            FEEDSTORE_ERROR(function, "解析stk_code失败，stk_code[%s]]。", text.c_str());
        if (textMember(element, "market", market)) {
            // The code text is stored only together with a market. A row without "market" keeps an
            // empty code.code and is skipped further down; a row without "hq_type_code" keeps the
            // default kind, and knownCode() decides on it.
            code.market = selfMarketFromText(market);
            code.code = text;
        } else {
            FEEDSTORE_ERROR(function, "解析market失败！");
        }
        SelfStockInfo info;
        if (textMember(element, "focusPlateState", state))
            info.focusPlateState = std::atoi(state.c_str());
        else
            FEEDSTORE_ERROR(function, "解析FocusPlateState失败！");
        if (textMember(element, "hq_type_code", type))
            code.kind = selfKindFromTypeCode(type);
        else
            FEEDSTORE_ERROR(function, "解析hq_type_code失败！");
        if (code.code.empty() || !knownCode(code))
            continue;
        codes.list.push_back(code);
        // A starting value: merge() works out the real number from the codes of the groups it
        // holds.
        info.groupCount = 1;
        info.code = code;
        // emplace() keeps the first row when a code comes twice, whereas codes.list above receives
        // both.
        stocks.emplace(code, info);
    }
    (void)groupName;
    return result;
}

// Every page up to "pageCount", so that a group past the first hundred codes arrives whole.
common::Result SelfBlockManager::queryGroupStocks(const std::string& groupName,
                                                  SelfGroupTable& table, SelfStockTable& stocks)
{
    SelfGroupCodes codes;
    SelfStockTable fetched;
    int pageCount = 1;
    // pageCount is rewritten by each reply, so the bound becomes known with the first page: it
    // starts at 1, a first reply saying 3 adds pages 2 and 3, and one saying 0 ends the loop.
    for (int page = 1; page <= pageCount; ++page) {
        const std::string body = orderedBody(
            {{"name", utf8Text(groupName)}, {"pageIndex", page}, {"pageSize", kPageSize}});
        std::string reply;
        if (!post(m_services.selfUrl + "/self/stockListByGroupNameNew", body, reply))
            return common::Result::fail(
                format("发送查询指定组[%s]自选股票HTTP请求失败！", groupName));
        common::Result result = parseGroupStock(groupName, reply, codes, fetched, pageCount);
        if (!result.success)
            return result;
        // Tested after the first page already, so a count of 1001 fails the group before a second
        // page is requested.
        if (pageCount > kMaxPages)
            return common::Result::fail("解析pageCount失败！");
    }
    codes.rebuildCounts();
    // The table is touched only after the last page has arrived. A failure on page 2 of 3 returns
    // earlier and leaves no entry, so merge() does not replace a whole group with part of one.
    table[groupName] = std::move(codes);
    for (auto& entry : fetched)
        stocks.emplace(entry.first, entry.second); // the first group that delivered it wins
    return common::Result::ok();
}

// Fetches the group list, then either the codes of the listed groups, when a full pass is due, or
// those of the current group. A failure of the list leaves failed empty; a failure of a group puts
// its name there. The caller tells the two cases apart by that.
common::Result SelfBlockManager::queryAllGroupAndStocks(SelfGroupTable& table,
                                                        SelfStockTable& stocks,
                                                        std::vector<SelfGroupInfo>& groups,
                                                        std::set<std::string>& failed,
                                                        uint64_t& fullRequested)
{
    CPerformanceTesting probe("SelfBlockManager::queryAllGroupAndStocks");
    common::Result result = queryGroupList(groups);
    if (!result.success)
        return result;
    std::string current;
    {
        // The name is copied under its own lock, which is released before the requests start.
        std::lock_guard<std::mutex> lock(m_currentLock);
        current = m_currentGroup;
    }
    // Read once, before fetching. With 5 requested and 4 served this pass is full and reports 5;
    // if the counter has moved to 6 meanwhile, storing 5 as served leaves the next pass full
    // again. A pass that is not full reports 0.
    const uint64_t requested = m_fullRequested.load();
    const bool full = requested != m_fullServed;
    fullRequested = full ? requested : 0;
    common::Result last = result;
    if (full) {
        for (const SelfGroupInfo& info : groups) {
            if (info.groupName.empty())
                continue;
            // A failed group does not end the loop, so the others are still brought up to date;
            // the last error is the one returned.
            common::Result one = queryGroupStocks(info.groupName, table, stocks);
            // A failed group does not end the loop, so the others are still brought up to date;
            // the last error is the one returned.
            if (!one.success) {
                failed.insert(info.groupName);
                last = one;
            }
        }
    } else if (!current.empty()) {
        common::Result one = queryGroupStocks(current, table, stocks);
        if (!one.success) {
            failed.insert(current);
            last = one;
        }
    }
    return failed.empty() ? result : last;
}

// Fetched groups replace theirs; groups whose fetch failed, and groups not fetched in this
// pass, keep their codes. The per-code table then counts every code again.
void SelfBlockManager::merge(SelfGroupTable& table, SelfStockTable& stocks,
                             std::vector<SelfGroupInfo>& groups, uint64_t passStart,
                             std::set<std::string>& kept)
{
    // What the merge replaces is freed after the lock is given back.
    std::vector<SelfGroupCodes> replaced;
    replaced.reserve(table.size());
    // Declared outside the locked block, like replaced, so the former list is also destroyed after
    // the lock is released.
    std::vector<SelfGroupInfo> oldList;
    const auto start = std::chrono::steady_clock::now();
    {
        std::unique_lock lock(m_groupLock);
        // A group changed here after the pass began, or whose change is still on its way to
        // the server, was fetched before the server knew of it: the model's copy is newer.
        auto changedLocally = [&](const std::string& name) {
            auto changed = m_groupChanged.find(name);
            // passStart is the change serial read before the first request. With passStart 7, a
            // group marked 8 keeps its local codes, and one marked 7 takes the fetched ones,
            // unless a request for it is in flight.
            return (changed != m_groupChanged.end() && changed->second > passStart) ||
                   m_requestsInFlight.count(name) != 0;
        };
        for (auto& group : table) {
            if (changedLocally(group.first)) {
                kept.insert(group.first);
                continue;
            }
            // operator[] creates an empty entry for a group the model has not held yet, so new
            // groups arrive by the same path as replaced ones.
            SelfGroupCodes& held = m_groups[group.first];
            replaced.push_back(std::move(held));
            held = std::move(group.second);
        }
        auto localEntry = [this](const std::string& name) -> const SelfGroupInfo* {
            for (const SelfGroupInfo& info : m_groupList)
                if (info.groupName == name)
                    return &info;
            return nullptr;
        };
        if (m_listChanged > passStart) {
            // Groups were added, deleted or renamed meanwhile: the model's list stays, with the
            // counts of the groups the pass may replace.
            for (SelfGroupInfo& info : m_groupList) {
                if (changedLocally(info.groupName))
                    continue;
                for (const SelfGroupInfo& fetched : groups)
                    if (fetched.groupName == info.groupName) {
                        info.stockNumber = fetched.stockNumber;
                        break;
                    }
            }
            // The empty name stands for the list itself. Listed groups without a name are not
            // fetched, so it cannot be confused with a group; its presence in kept is enough to
            // leave a full pass due.
            kept.insert(std::string());
        } else {
            // The fetched list is taken, but a group whose local codes were kept must keep its
            // local number too. This has to run before the swap, while localEntry() can still
            // search the model's list.
            for (SelfGroupInfo& fetched : groups)
                if (changedLocally(fetched.groupName)) {
                    if (const SelfGroupInfo* local = localEntry(fetched.groupName))
                        fetched.stockNumber = local->stockNumber;
                }
            oldList.swap(m_groupList);
            m_groupList = std::move(groups);
        }
        for (auto& entry : stocks) {
            auto found = m_stocks.find(entry.first);
            if (found == m_stocks.end()) {
                m_stocks.emplace(entry.first, entry.second);
            } else {
                // For a code already held just these two fields are renewed, so the rest of its
                // entry survives the pass.
                found->second.focusPlateState = entry.second.focusPlateState;
                found->second.code = entry.second.code;
            }
        }
        // Counted afresh from the groups as they now stand, kept ones included: a code counted
        // once in each of two groups gets 2. This avoids correcting the old counts for every
        // replaced group.
        std::map<common::CodeID, int> counts;
        for (const auto& group : m_groups)
            for (const auto& held : group.second.counts)
                counts[held.first] += held.second;
        // Removes codes no group holds any longer, including fetched ones whose group was kept in
        // its local state. erase() returns the next iterator, so the loop advances itself in the
        // other branch only.
        for (auto it = m_stocks.begin(); it != m_stocks.end();) {
            auto count = counts.find(it->first);
            if (count == counts.end()) {
                it = m_stocks.erase(it);
            } else {
                it->second.groupCount = count->second;
                ++it;
            }
        }
        // Gives an entry to codes that a group holds but the table lacks. After this step m_stocks
        // has exactly the codes found in counts.
        for (const auto& count : counts)
            if (!m_stocks.count(count.first)) {
                SelfStockInfo info;
                info.groupCount = count.second;
                info.code = count.first;
                m_stocks.emplace(count.first, info);
            }
    }
    // The clock was started before the lock was requested, so the figure includes the wait for it
    // as well as the merge.
    const uint64_t held = static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() -
                                                             start)
            .count());
    uint64_t longest = m_longestMergeNs.load();
    // When the exchange fails, longest is reloaded with the stored value. The loop ends once this
    // time is recorded or a time at least as long is there.
    while (held > longest && !m_longestMergeNs.compare_exchange_weak(longest, held)) {
    }
}

// Runs one complete pass: note the change serial, fetch without holding m_groupLock, merge,
// notify. A failed group list returns early with the model untouched, while failed groups still
// let the fetched ones be merged, and the error is returned at the end.
common::Result SelfBlockManager::updateSelfBlockFromServerInternal()
{
    static const char* function = "SelfBlockManager::updateSelfBlockFromServerInternal";
    // Passes run one at a time. This mutex also covers m_fullServed, which is read during the
    // fetch and written after the merge.
    std::lock_guard<std::mutex> pass(m_passMutex);
    SelfGroupTable table;
    SelfStockTable stocks;
    std::vector<SelfGroupInfo> groups;
    std::set<std::string> failed;
    uint64_t passStart = 0;
    {
        std::shared_lock lock(m_groupLock);
        // Must be read before the first request goes out. Read later, it could cover a local
        // change that the fetched data does not contain, and merge() would overwrite that change.
        passStart = m_changeSerial;
    }
    uint64_t fullRequested = 0;
    common::Result result = queryAllGroupAndStocks(table, stocks, groups, failed, fullRequested);
    if (!result.success && failed.empty()) {
        FEEDSTORE_ERROR(function, "同步服务器自选股信息出错，错误信息：%s", result.message.c_str());
        return result;
    }
    if (!result.success)
        FEEDSTORE_ERROR(function, "同步服务器自选股信息出错，错误信息：%s", result.message.c_str());
    std::set<std::string> kept;
    merge(table, stocks, groups, passStart, kept);
    // A full pass that had to keep a group's local state is still due, so the group is fetched
    // again once the server knows of its change.
    if (fullRequested != 0 && failed.empty() && kept.empty())
        m_fullServed = fullRequested;
    m_passes.fetch_add(1);
    // m_groupLock is free again here but m_passMutex is still held, so nothing called from this
    // point may start another pass on the same thread.
    notifyCallBackers();
    return result;
}

} // namespace feedstore

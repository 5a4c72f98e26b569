// Watched stocks ("盯盘") and the price-alert cache of the watch-list manager.
#include <json/json.h>

#include <cstdlib>
#include <cstring>

#include "common/Convert.h"
#include "common/PerformanceTesting.h"
#include "common/VersionDefine.h"
#include "selfblock/SelfBlockManager.h"
#include "support/FeedstoreLog.h"
#include "util/CodeText.h"

namespace feedstore {
namespace {

// Keeps the watch mark of stocks and their price alerts in step with the watch-list server. Each
// server call posts a small JSON body holding one stock code, runs the reply through
// checkSelfReply and only then touches a cache. Watch marks live in m_stocks under m_groupLock,
// price alerts in m_alerts under m_alertLock, and no method here holds either lock while it posts.
// The cached getters read memory alone, so they show what the last request or list load left
// there.
const Json::Value* member(const Json::Value& object, const char* key)
{
    if (!object.isObject())
        return nullptr;
    return object.find(key, key + std::strlen(key));
}

// Copies a string member into out, converted from UTF-8 to GBK, or as received when the conversion
// fails. A missing member or one of another type returns false and leaves out as it was, so a
// caller may read out only after true.
bool textMember(const Json::Value& object, const char* key, std::string& out)
{
    const Json::Value* value = member(object, key);
    if (!value || !value->isString())
        return false;
    if (!Convert::utf8_2_gbk(value->asString(), out))
        out = value->asString();
    return true;
}

std::string stockCodeBody(const common::CodeID& code)
{
    Json::Value body(Json::objectValue);
    body["stockCode"] = CodeIdToCodeMarket(code);
    Json::StreamWriterBuilder writer;
    // An empty indentation makes the writer put everything on one line, such as
    // {"stockCode":"600000.SH"}.
    writer["indentation"] = "";
    return Json::writeString(writer, body);
}

// Puts a and b in place of the first and second %s. A pattern with one placeholder ignores b.
std::string fill(const char* pattern, const std::string& a, const std::string& b = {})
{
    std::string text = pattern;
    size_t at = text.find("%s");
    if (at != std::string::npos) {
        text.replace(at, 2, a);
        // The search goes on behind the inserted text, so a "%s" inside a, for instance in a group
        // name, is not taken for the second placeholder.
        at = text.find("%s", at + a.size());
        if (at != std::string::npos)
            text.replace(at, 2, b);
    }
    return text;
}

} // namespace

bool SelfBlockManager::alertEdition() const
{
    // A hook set in the services decides alone; the process-wide edition object is asked only
    // without one, and a null object counts as no alert edition.
    if (m_services.alertEdition)
        return m_services.alertEdition();
    IVersionDefine* edition = IVersionDefine::instance();
    return edition && edition->IsAccountLoginEdition();
}

// The request runs before the group lock is taken, so nobody waits for the server behind it.
common::Result SelfBlockManager::addFocusPlate(const std::string& groupName,
                                               const common::CodeID& code, int& serverCode)
{
    const std::string security = CodeIdToCodeMarket(code);
    const std::string path =
        alertEdition() ? "/focusPlate/addFocusPlate_pc" : "/focusPlate/addFocusPlate";
    std::string reply;
    if (!post(m_services.selfUrl + path, stockCodeBody(code), reply))
        return common::Result::fail(
            fill("发送添加[%s]到自选组[%s]盯盘HTTP请求失败！", security, groupName));
    Json::Value root;
    common::Result result = checkSelfReply(reply, root);
    const Json::Value* number = member(root, "code");
    // The server's code is handed out for refused requests too, and is 0 when the reply has no
    // integer "code". When the post itself fails, the method has already returned and serverCode
    // keeps the caller's value.
    serverCode = number && number->isInt() ? number->asInt() : 0;
    if (result.success) {
        std::unique_lock lock(m_groupLock);
        // The stock is looked up only now, under the exclusive lock, since the table may have
        // changed during the request. A stock not in the table is not inserted: the server has the
        // mark, the cache does not.
        auto found = m_stocks.find(code);
        if (found != m_stocks.end())
            found->second.focusPlateState = 1;
    }
    return result;
}

// Mirror of addFocusPlate, but with one path for both editions and without handing out the
// server's code. The group name serves only the failure text.
common::Result SelfBlockManager::delFocusPlate(const std::string& groupName,
                                               const common::CodeID& code)
{
    const std::string security = CodeIdToCodeMarket(code);
    std::string reply;
    if (!post(m_services.selfUrl + "/focusPlate/delFocusPlate", stockCodeBody(code), reply))
        return common::Result::fail(
            fill("发送删除[%s]到自选组[%s]盯盘HTTP请求失败！", security, groupName));
    Json::Value root;
    common::Result result = checkSelfReply(reply, root);
    if (result.success) {
        std::unique_lock lock(m_groupLock);
        auto found = m_stocks.find(code);
        if (found != m_stocks.end())
            found->second.focusPlateState = 0;
    }
    return result;
}

// Answers from m_stocks without a request. For an unknown stock it fails and leaves state
// untouched.
common::Result SelfBlockManager::getCachedDingPanState(const common::CodeID& code, int& state)
{
    std::shared_lock lock(m_groupLock);
    auto found = m_stocks.find(code);
    if (found == m_stocks.end())
        return common::Result::fail("[" + CodeIdToCodeMarket(code) + "]没有获取到盯盘状态！");
    state = found->second.focusPlateState;
    return common::Result::ok();
}

common::Result SelfBlockManager::queryCachedDingPanState(const common::TableQuote& row, int& state)
{
    return getCachedDingPanState(row.code, state);
}

// Appends one state for each code found, in the order of codes, without clearing the list first.
// Unknown codes add nothing, so positions match only when the result is a success. For A, X, B
// with X unknown, states gets those of A and B, and the result fails naming X; with several
// unknown codes the last one is named.
common::Result SelfBlockManager::getCodesDingPanStates(const std::vector<common::CodeID>& codes,
                                                       std::list<int>& states)
{
    SelfStockTable copy;
    {
        std::shared_lock lock(m_groupLock);
        // Working on a copy keeps the shared lock short and takes all states from one moment.
        copy = m_stocks;
    }
    common::Result result = common::Result::ok();
    for (const common::CodeID& code : codes) {
        auto found = copy.find(code);
        if (found == copy.end())
            result = common::Result::fail("[" + CodeIdToCodeMarket(code) + "]没有获取到盯盘状态！");
        else
            states.push_back(found->second.focusPlateState);
    }
    return result;
}

common::Result SelfBlockManager::getCachedDingPanStates(const std::list<common::TableQuote>& rows,
                                                        std::list<int>& states)
{
    std::vector<common::CodeID> codes;
    codes.reserve(rows.size());
    for (const common::TableQuote& row : rows)
        codes.push_back(row.code);
    return getCodesDingPanStates(codes, states);
}

common::Result SelfBlockManager::getStockDingPanState(const std::string& groupName,
                                                      const common::CodeID& code, int& watched,
                                                      int& selfSelected)
{
    CPerformanceTesting probe("SelfBlockManager::getStockDingPanState");
    const std::string security = CodeIdToCodeMarket(code);
    std::string reply;
    if (!post(m_services.selfUrl + "/self/getStockState", stockCodeBody(code), reply))
        return common::Result::fail(
            fill("发送获取[%s]到自选组[%s]盯盘状态HTTP请求失败！", security, groupName));
    Json::Value root;
    common::Result result = checkSelfReply(reply, root);
    if (!result.success)
        return result;
    const Json::Value* data = member(root, "data");
    // A successful reply without a data object, or without one of the two members, still returns
    // success and leaves the matching output unchanged, so callers should set both beforehand.
    if (data && data->isObject()) {
        std::string text;
        if (textMember(*data, "focusPlate", text))
            watched = std::atoi(text.c_str());
        if (textMember(*data, "selfChoice", text))
            selfSelected = std::atoi(text.c_str());
    }
    return result;
}

void SelfBlockManager::refreshStockDingPanState(const common::CodeID& code, int& state)
{
    int scratch = 0;
    // The group name goes only into a failure message, so it can be empty here; the self-selected
    // flag is not needed and lands in scratch.
    getStockDingPanState("", code, state, scratch);
    std::unique_lock lock(m_groupLock);
    auto found = m_stocks.find(code);
    if (found != m_stocks.end())
        found->second.focusPlateState = state;
}

// ---- price alerts -------------------------------------------------------------------------

common::Result SelfBlockManager::getStockDingPanData(const common::CodeID& code,
                                                     StockDingPanData& data)
{
    // Alerts have a mutex of their own, so reading them does not wait for work on the groups. A
    // miss is a failure with an empty message and starts no request.
    std::lock_guard<std::mutex> lock(m_alertLock);
    auto found = m_alerts.find(code);
    if (found == m_alerts.end())
        return common::Result::fail("");
    data = found->second;
    return common::Result::ok("");
}

void SelfBlockManager::updateStockDingPanData(const common::CodeID& code)
{
    if (!alertEdition())
        return;
    // The code is captured by value because the task may run after the caller's reference has
    // gone.
    queue([this, code] { onUpdateStockDingPanCacheDataByCodeId(code); });
}

void SelfBlockManager::removeStockDingPanData(const common::CodeID& code)
{
    std::lock_guard<std::mutex> lock(m_alertLock);
    m_alerts.erase(code);
}

// Fetches the alert limits of one stock and replaces its cache entry as a whole. A failed post or
// a refused reply returns early and keeps the old entry; a good reply without limits removes it.
common::Result SelfBlockManager::onUpdateStockDingPanCacheDataByCodeId(const common::CodeID& code)
{
    static const char* function = "SelfBlockManager::getStockDingPanData";
    CPerformanceTesting probe(function);
    FEEDSTORE_DEBUG(function, "%s", function);
    const std::string security = CodeIdToCodeMarket(code);
    std::string reply;
    if (!post(m_services.alertUrl + "/dingpan/getStockWarning", stockCodeBody(code), reply)) {
        FEEDSTORE_ERROR(function, "获取[%s]盯盘数据HTTP请求失败！", security.c_str());
        return common::Result::fail(fill("获取[%s]盯盘数据HTTP请求失败！", security));
    }
    Json::Value root;
    if (!checkSelfReply(reply, root).success) {
        FEEDSTORE_ERROR(function, "解析[%s]盯盘数据回报失败！", security.c_str());
        return common::Result::fail(fill("解析[%s]盯盘数据回报失败！", security));
    }
    StockDingPanData data;
    const Json::Value* values = member(root, "data");
    if (values && values->isObject()) {
        textMember(*values, "upPrice", data.upPrice);
        textMember(*values, "downPrice", data.downPrice);
        textMember(*values, "upRange", data.upRange);
        textMember(*values, "downRange", data.downRange);
    }
    // One filled limit is enough to keep the entry; only four empty ones count as no alert.
    if (data.upPrice.empty() && data.downPrice.empty() && data.upRange.empty() &&
        data.downRange.empty()) {
        FEEDSTORE_DEBUG(function, "[%s]无盯盘数据！", security.c_str());
        // This call locks m_alertLock itself, so it must come before the lock below: a std::mutex
        // cannot be taken twice by the same thread.
        removeStockDingPanData(code);
        return common::Result::fail(fill("[%s]无盯盘数据！", security));
    }
    std::lock_guard<std::mutex> lock(m_alertLock);
    m_alerts[code] = data;
    return common::Result::ok();
}

} // namespace feedstore

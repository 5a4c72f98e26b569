/*
 * Delivers the dates a server lists for a security to the requests subscribed to it. Subscribing
 * records the request in two tables, by request id and by security, and queues a first fetch whose
 * result, good or bad, goes to that request. Later the maintenance pass queues a refresh that
 * fetches once per security and reports only dates newer than those it reported before. Both paths
 * end in deliver, which checks the request table again under the delivery lock. The table locks
 * are held briefly and never across an HTTP exchange or a callback.
 */
#include "info/STLSQuote.h"
#include "common/JsonText.h"

#include <json/json.h>

#include <cstdio>
#include <ctime>
#include <memory>

#include "announce/BracePaired.h"
#include "common/Convert.h"
#include "common/HttpHelper.h"
#include "common/Url.h"
#include "config/IQuoteSysCfg.h"
#include "maintain/MaintainThread.h"
#include "support/ConfigurationService.h"
#include "support/FeedstoreLog.h"
#include "util/CodeText.h"

namespace feedstore::info {

namespace {

std::atomic<int> g_requestIds{0};

common::Result checkReply(const std::string& reply, Json::Value& root)
{
    const std::string quoted = reply.size() > 1024 ? reply.substr(0, 1024) : reply;
    // A reply whose braces do not pair is not parsed at all. The root then stays null and the
    // reply ends in the failure below with code 0 and an empty message.
    if (util::isBracePaired(reply)) {
        common::JsonReadOptions options;
        options.failIfExtra = true;
        if (!common::parseJsonText(reply, root, options))
            return common::Result::fail("json解析失败！\r\n respond----" + quoted);
    }
    int code = 0;
    std::string message;
    if (root.isObject()) {
        if (root["code"].isInt())
            code = root["code"].asInt();
        // Success needs an object whose integer "code" is 200; a missing code or one of another
        // type counts as 0 and fails.
        if (code == 200)
            return common::Result::ok();
        if (root["msg"].isString() && !Convert::utf8_2_gbk(root["msg"].asString(), message))
            message.clear();
    }
    char text[32];
    std::snprintf(text, sizeof text, "%d", code);
    return common::Result::fail(std::string("服务器返回失败，错误代码[") + text + "]，错误信息[" +
                                message + "]。");
}

} // namespace

common::Result readStlsReply(const std::string& reply, std::vector<int>& dates)
{
    dates.clear();
    Json::Value root;
    common::Result result = checkReply(reply, root);
    if (!result)
        return result;
    const Json::Value& data = root["data"];
    // A good reply without a date array is a success with no dates, not an error.
    if (!data.isArray())
        return result;
    for (const Json::Value& element : data) {
        int year = 0, month = 0, day = 0;
        if (element.isString())
            std::sscanf(element.asString().c_str(), "%04d-%02d-%02d", &year, &month, &day);
        // Packs a date into one number that sorts by time: "2024-03-15" becomes 20240315. An
        // element that is no string becomes 0, so the result has as many entries as the array.
        dates.push_back(year * 10000 + month * 100 + day);
    }
    return result;
}

std::string CSTLSQuoteImp::requestAddress(const std::string& base, const common::CodeID& code)
{
    CUrl url(base + "/stls/getKespByDate");
    url.setQuery("sec_code", CodeIdToCodeMarket(code));
    return url.toString();
}

CSTLSQuoteImp::CSTLSQuoteImp(STLSWiring wiring)
    : m_wiring(std::move(wiring)), m_work(m_wiring.pool)
{
    // Joining comes last, in the body, because the maintenance thread may call doMaintainTask at
    // once and needs all members ready.
    if (m_wiring.maintained)
        MaintainThread::instance().addTask(this);
}

CSTLSQuoteImp::~CSTLSQuoteImp() = default;

void CSTLSQuoteImp::release()
{
    // The order is fixed: first no new pass can queue work, then the existing work ends, then the
    // object goes. The destructor is private, so this is how an owner ends the service, and the
    // pointer is invalid afterwards.
    if (m_wiring.maintained)
        MaintainThread::instance().removeTask(this);
    // Queued work is withdrawn, running work (its exchange gives up) awaited.
    m_work.close();
    delete this;
}

int CSTLSQuoteImp::generateRequestID()
{
    // The counter is shared by all instances, so ids differ between them too; the first one is 1.
    return ++g_requestIds;
}

int64_t CSTLSQuoteImp::now() const
{
    return m_wiring.clock ? m_wiring.clock() : static_cast<int64_t>(std::time(nullptr));
}

common::Result CSTLSQuoteImp::requestDates(const common::CodeID& code, std::vector<int>& dates)
{
    dates.clear();
    std::shared_ptr<HttpHelper> http = HttpHelper::getInstance();
    std::string reply;
    common::Result result;
    if (!http || !http->get(requestAddress(m_wiring.base, code), reply, m_work.stopping()))
        result = common::Result::fail("发送HTTP选股日期请求失败！");
    else
        result = readStlsReply(reply, dates);
    // An exchange that gave up because of release() is expected and not logged.
    if (!result && !m_work.stopping())
        FEEDSTORE_ERROR("CSTLSQuoteImp::requestDates", "%s %s", CodeIdToCodeMarket(code).c_str(),
                        result.message.c_str());
    return result;
}

void CSTLSQuoteImp::deliver(int requestId, common::STLSQuoteCallBacker* callBacker,
                            const common::Result& result, const std::vector<int>& dates)
{
    // The table is checked while the delivery lock is held. Since unsubscribe erases the request
    // first and takes this lock afterwards, either the request is found gone here or unsubscribe
    // waits for the callback to finish. The request lock is dropped before the call, so the
    // callback may itself subscribe or unsubscribe.
    std::lock_guard<std::recursive_mutex> delivering(m_deliverLock);
    if (m_work.stopping())
        return; // released: an exchange that gave up reaches no one
    {
        std::lock_guard<std::mutex> lock(m_requestLock);
        if (!m_requests.count(requestId))
            return;
    }
    if (callBacker)
        callBacker->onSTLSQuote(requestId, result, dates);
}

common::Result CSTLSQuoteImp::subscribe(int requestId, const STLSQuoteSubscribe& subscribe)
{
    {
        std::lock_guard<std::mutex> lock(m_requestLock);
        // emplace leaves an existing entry alone, so a repeated id fails without disturbing the
        // first subscription.
        if (!m_requests.emplace(requestId, subscribe).second)
            return common::Result::fail("subscribe id 已经存在");
    }
    {
        std::lock_guard<std::mutex> lock(m_securityLock);
        auto [entry, created] = m_securities.try_emplace(subscribe.code);
        if (created)
            entry->second.callBacker = subscribe.callBacker;
        entry->second.requestIds.insert(requestId);
    }
    // Copies for the queued work, which can run after the caller's subscribe argument is gone.
    common::CodeID code = subscribe.code;
    common::STLSQuoteCallBacker* callBacker = subscribe.callBacker;
    m_work.queue([this, requestId, code, callBacker] {
        std::vector<int> dates;
        common::Result result = requestDates(code, dates);
        deliver(requestId, callBacker, result, dates);
    });
    return common::Result::ok();
}

common::Result CSTLSQuoteImp::unsubscribe(int requestId)
{
    common::CodeID code;
    {
        std::lock_guard<std::mutex> lock(m_requestLock);
        auto found = m_requests.find(requestId);
        if (found == m_requests.end()) {
            char text[64];
            std::snprintf(text, sizeof text, "没找到请求id[%d]！", requestId);
            return common::Result::fail(text);
        }
        code = found->second.code;
        // Erasing comes before the wait for the delivery lock, and the request lock is released in
        // between; deliver takes the two in the opposite nesting, so holding this one while
        // waiting could deadlock.
        m_requests.erase(found);
    }
    {
        std::lock_guard<std::mutex> lock(m_securityLock);
        auto entry = m_securities.find(code);
        if (entry != m_securities.end()) {
            entry->second.requestIds.erase(requestId);
            // With its last request the security leaves the table: refresh stops asking for it,
            // and its newest date is forgotten, so a later subscription starts from 0 again.
            if (entry->second.requestIds.empty())
                m_securities.erase(entry);
        }
    }
    // A delivery to this request that is running now ends before this returns.
    std::lock_guard<std::recursive_mutex> waitForDelivery(m_deliverLock);
    return common::Result::ok();
}

void CSTLSQuoteImp::refresh()
{
    // The codes are copied so that the slow exchanges run without the lock and do not block
    // subscribe or unsubscribe.
    std::vector<common::CodeID> codes;
    {
        std::lock_guard<std::mutex> lock(m_securityLock);
        for (const auto& [code, entry] : m_securities)
            codes.push_back(code);
    }
    for (const common::CodeID& code : codes) {
        std::vector<int> dates;
        requestDates(code, dates);
        // Failures end here as well: a failed refresh is logged by requestDates but not passed to
        // the callbacks.
        if (dates.empty())
            continue;
        std::set<int> ids;
        common::STLSQuoteCallBacker* callBacker = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_securityLock);
            auto entry = m_securities.find(code);
            // The entry is looked up again because it may have been removed during the exchange.
            // Only the first date is compared: with newest at 20240315, a reply starting with
            // 20240315 is dropped and one starting with 20240318 goes to every request of the
            // security. A first date of 0 never passes.
            if (entry == m_securities.end() || dates.front() <= entry->second.newest)
                continue;
            entry->second.newest = dates.front();
            // The ids are copied because a callback may unsubscribe and change the set while the
            // loop below runs.
            ids = entry->second.requestIds;
            callBacker = entry->second.callBacker;
        }
        for (int id : ids)
            deliver(id, callBacker, common::Result::ok(), dates);
    }
}

void CSTLSQuoteImp::doMaintainTask()
{
    int64_t time = now();
    if (time - m_last < kInterval || m_queued.exchange(true))
        return;
    // The interval counts from the queueing, not from the end of the refresh: after 1000 the next
    // one is due at 1060. If the previous refresh is still running then, m_last stays as it is and
    // the next pass tries again.
    m_last = time;
    bool queued = m_work.queue([this] {
        refresh();
        m_queued = false;
        if (m_wiring.refreshed)
            m_wiring.refreshed();
    });
    if (!queued)
        m_queued = false;
}

} // namespace feedstore::info

ISTLSQuote* ISTLSQuote::create()
{
    feedstore::info::STLSWiring wiring;
    feedstore::ConfigurationHold configurationHold; // the library stays loaded while it is read
    // Without settings the address stays empty, but the service is still created; the caller ends
    // it with release().
    if (IMxQuoteSys* settings = configurationHold.systemSettings())
        wiring.base = settings->GetStlsUrl();
    return new feedstore::info::CSTLSQuoteImp(std::move(wiring));
}

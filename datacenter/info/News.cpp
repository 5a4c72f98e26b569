/*
 * Keeps lists of news items in memory and refreshes them over HTTP, so that the get calls just
 * copy a list under its lock and do not touch the network. The maintenance pass queues
 * updateNewsFromServer as pool work; each update step fetches a reply, lets a reader turn it into
 * a fresh list and swaps that in when the whole reply was good. After a failed step callers keep
 * seeing the previous list. INews::instance builds the one service on first use and registers it
 * for maintenance, and releaseNews undoes that registration before it ends the work.
 */
#include "info/News.h"

#include <mutex>

#include "common/Convert.h"
#include "common/HttpHelper.h"
#include "common/TimeHelper.h"
#include "common/VersionDefine.h"
#include "config/IQuoteSysCfg.h"
#include "info/NewsReplies.h"
#include "lifecycle/Singletons.h"
#include "maintain/MaintainThread.h"
#include "support/ConfigurationService.h"
#include "support/FeedstoreLog.h"

namespace feedstore::info {

const char* const kWatchListPath = "/bussclassnews/news/internalReference/getZxgZsAll";

namespace {

std::atomic<News*> g_started{nullptr};

common::Result notSent(const char* what, const std::string& address)
{
    return common::Result::fail(std::string(what) + "ULR=" + HttpHelper::describeAddress(address));
}

} // namespace

// The pool is read from m_wiring because the parameter has been moved from by then; this relies on
// m_wiring being declared before m_work.
News::News(NewsWiring wiring) : m_wiring(std::move(wiring)), m_work(m_wiring.pool) {}

// Refresh work captures this and uses the lists and their locks, so it has to end before the
// members are destroyed.
News::~News()
{
    release();
}

int64_t News::now() const
{
    return m_wiring.clock ? m_wiring.clock() : TimeHelper::getLocalSecondTime();
}

// Swaps the new list in, so readers wait for a pointer exchange and not for the copying or freeing
// of strings. After the swap next holds the old entries.
void News::replace(std::mutex& lock, std::vector<NewsItem>& list, std::vector<NewsItem>& next)
{
    {
        std::lock_guard<std::mutex> guard(lock);
        list.swap(next);
    }
    next.clear(); // the old entries go outside the lock
}

void News::copy(std::mutex& lock, const std::vector<NewsItem>& list, std::vector<NewsItem>& out)
{
    std::lock_guard<std::mutex> guard(lock);
    // Assigning a vector from its own range is undefined, so a caller that passes the list itself
    // gets it unchanged.
    if (&out != &list)
        out.assign(list.begin(), list.end());
}

common::Result News::reserved1(int)
{
    std::lock_guard<std::mutex> guard(m_serviceLock);
    return common::Result::ok();
}

common::Result News::reserved3(int, int)
{
    std::lock_guard<std::mutex> guard(m_serviceLock);
    return common::Result::ok();
}

common::Result News::reserved7(int, int)
{
    return common::Result::ok();
}

common::Result News::reserved8(int, int)
{
    return common::Result::ok();
}

common::Result News::reserved9(int, int)
{
    return common::Result::ok();
}

common::Result News::getSelfGroupNews(std::vector<NewsItem>& out)
{
    copy(m_selfLock, m_self, out);
    return common::Result::ok();
}

common::Result News::getHotspotInformation(std::vector<NewsItem>& out)
{
    copy(m_hotLock, m_hot, out);
    return common::Result::ok();
}

common::Result News::getBriefNews(std::vector<NewsItem>& out)
{
    copy(m_briefLock, m_brief, out);
    return common::Result::ok();
}

common::Result News::getSecondBriefNews(std::vector<NewsItem>& out)
{
    copy(m_secondLock, m_second, out);
    return common::Result::ok();
}

// Fetches one list and hands the reply to the reader. The stop flag goes along with the request so
// that release() does not have to sit out a slow server. On failure out is left as it was.
common::Result News::requestNewsList(const std::string& address, std::vector<NewsItem>& out)
{
    std::shared_ptr<HttpHelper> http = HttpHelper::getInstance();
    std::string reply;
    if (!http || !http->get(address, reply, m_work.stopping()))
        return notSent("发送HTTP新闻请求失败！", address);
    return readNewsListReply(reply, out);
}

common::Result News::updateHotspotInformation()
{
    std::vector<NewsItem> next;
    common::Result result =
        requestNewsList(m_wiring.newsAddress + "/stockNewsNoticeReport/getReDianZs", next);
    if (result)
        replace(m_hotLock, m_hot, next);
    else
        FEEDSTORE_ERROR("News::updateHotspotInformation", "更新热点情报失败，错误信息：%s",
                        result.message.c_str());
    return result;
}

common::Result News::updateBriefNews()
{
    std::vector<NewsItem> next;
    common::Result result =
        requestNewsList(m_wiring.newsAddress + "/stockNewsNoticeReport/getKuaiXunZs", next);
    if (result)
        replace(m_briefLock, m_brief, next);
    else
        FEEDSTORE_ERROR("News::updateBriefNews", "更新简报资讯失败，错误信息：%s",
                        result.message.c_str());
    return result;
}

common::Result News::updateSelfGroupNews()
{
    std::vector<NewsItem> next;
    common::Result result;
    std::shared_ptr<HttpHelper> http = HttpHelper::getInstance();
    std::string reply;
    // Texts are held in GBK here while the request body is sent as UTF-8, hence the conversion of
    // the group name.
    const std::string body = Convert::gbk_2_utf8("{\"limit\": 100,\"groupName\":\"默认分组\"}");
    if (!http || !http->post(m_wiring.watchListAddress, body, reply, m_work.stopping())) {
        result = notSent("发送HTTP新闻请求失败！", m_wiring.watchListAddress);
    } else {
        // An unreadable reply is logged twice: here with the start of its text, below with the
        // failure message of the whole step.
        result = readSelfGroupReply(reply, next);
        if (!result)
            FEEDSTORE_ERROR("News::getSelfStockNewsFromServer", "json解析失败:[%s]",
                            quotedReply(reply).c_str());
    }
    if (result)
        replace(m_selfLock, m_self, next);
    else
        FEEDSTORE_ERROR("News::updateSelfGroupNews", "更新默认自选组新闻失败，错误信息：%s",
                        result.message.c_str());
    return result;
}

// Fills the same hot list as updateHotspotInformation, from another address and another reply
// layout, so getHotspotInformation serves either edition.
common::Result News::updateHotNews()
{
    const std::string address = m_wiring.newsAddress + "/NewsReferenceApi/getNewsHotPC";
    std::shared_ptr<HttpHelper> http = HttpHelper::getInstance();
    std::string reply;
    if (!http || !http->post(address, "{\"pageSize\":50, \"pageIndex\":1}", reply, m_work.stopping()))
        return notSent("发送HTTP热点情报请求失败！", address);
    std::vector<NewsItem> next;
    common::Result result = readHotNewsReply(reply, next);
    if (result)
        replace(m_hotLock, m_hot, next);
    else
        FEEDSTORE_ERROR("News::updateHotNews", "更新热点情报失败，错误信息：%s",
                        result.message.c_str());
    return result;
}

common::Result News::updateNewsFromServer()
{
    if (m_wiring.edition == 5)
        return updateHotNews();
    // All three steps run even when an early one fails, so one bad address does not hold back the
    // other lists. The result is the first failure in the order hot, self, brief; with self and
    // brief both failing, the caller gets the one from self.
    common::Result hot = updateHotspotInformation();
    common::Result self = updateSelfGroupNews();
    common::Result brief = updateBriefNews();
    for (const common::Result* step : {&hot, &self, &brief})
        if (!*step)
            return *step;
    return common::Result::ok();
}

void News::doMaintainTask()
{
    // The order of the two tests matters: exchange sets the flag, so it may be reached only once
    // the interval is over. If it returns true, a refresh is already queued or running and the
    // flag rightly stays set. As m_last starts at 0, the first pass queues a refresh at once.
    if (now() - m_last.load() < kInterval || m_queued.exchange(true))
        return;
    bool queued = m_work.queue([this] {
        common::Result result = updateNewsFromServer();
        int64_t after = now();
        // The interval counts from the end of the refresh. Ending at 1000, a success allows the
        // next one at 1060; a failure stores 970, so the next is due at 1030. The time is stored
        // before the flag is cleared, otherwise a pass in between could still see the old time and
        // queue again.
        m_last = result ? after : after - kInterval / 2;
        m_queued = false;
        if (m_wiring.refreshed)
            m_wiring.refreshed(result);
    });
    // Work that was not accepted will never clear the flag itself, and a flag left set would block
    // every later refresh.
    if (!queued)
        m_queued = false;
}

void News::release()
{
    // The flag is cleared after close() because a withdrawn refresh does not get to run the line
    // that clears it.
    m_work.close();
    m_queued = false;
}

void releaseNews()
{
    // The task leaves the maintenance list first, so that no pass comes in while the work is being
    // closed. The object itself is not deleted, and pointers handed out by INews::instance can
    // still read the cached lists.
    if (News* news = g_started.load()) {
        MaintainThread::instance().removeTask(news);
        news->release();
    }
}

void startedNews(News* news)
{
    g_started = news;
}

} // namespace feedstore::info

// The static initialiser runs once, even when several threads make the first call together. A
// service is returned in either case: without settings or a news address it is merely not put on
// the maintenance list, so its lists stay empty unless a caller updates them.
INews* INews::instance()
{
    static feedstore::info::News* service = [] {
        feedstore::info::NewsWiring wiring;
        common::Result result = common::Result::ok();
        feedstore::ConfigurationHold configurationHold; // the library stays loaded while it is read
        IMxQuoteSys* settings = configurationHold.systemSettings();
        if (!settings) {
            result = common::Result::fail("加载OBJ_PREFSTORE失败");
        } else {
            wiring.newsAddress = settings->GetNewsUrl();
            if (wiring.newsAddress.empty())
                result = common::Result::fail("获取新闻地址失败");
            std::string base = settings->GetBaseUrl();
            if (!base.empty())
                wiring.watchListAddress = base + feedstore::info::kWatchListPath;
        }
        if (IVersionDefine* version = IVersionDefine::instance())
            wiring.edition = version->GetEdition();
        auto* news = new feedstore::info::News(std::move(wiring));
        // The pointer is recorded before the release step is set and before the task is added, so
        // a shut-down that follows finds the service to remove.
        feedstore::info::startedNews(news);
        // From now on the data centre's release takes the service off the maintenance list.
        feedstore::setNewsReleaseStep(feedstore::info::releaseNews);
        if (result) {
            feedstore::MaintainThread::instance().addTask(news);
            FEEDSTORE_INFO("INews::instance", "新闻模块初始化完成");
        } else {
            FEEDSTORE_ERROR("INews::instance", "股新闻模块初始化失败，错误信息：%s",
                            result.message.c_str());
        }
        return news;
    }();
    return service;
}

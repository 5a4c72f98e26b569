#include "info/Indicators.h"

#include <mutex>

#include "common/HttpHelper.h"
#include "config/IQuoteSysCfg.h"
#include "info/IndicatorReplies.h"
#include "support/ConfigurationService.h"
#include "support/FeedstoreLog.h"
#include "util/CodeText.h"

namespace feedstore::info {

namespace {

std::string securityText(const common::CodeID& id)
{
    return id.kind == 0 ? CodeIdToCodeMarket(id) : id.code;
}

bool post(const std::string& address, const std::string& body, std::string& reply)
{
    std::shared_ptr<HttpHelper> http = HttpHelper::getInstance();
    return http && http->post(address, body, reply);
}

common::Result requestFailed(const char* what, const std::string& address)
{
    common::Result result =
        common::Result::fail(std::string(what) + "URL=" + HttpHelper::describeAddress(address));
    FEEDSTORE_ERROR("CIndicators::query", "%s", result.message.c_str());
    return result;
}

// A reply that was not read leaves the rows and says so once in the log.
common::Result logged(common::Result result, const std::string& address)
{
    if (!result)
        FEEDSTORE_ERROR("CIndicators::query", "%s URL=%s", result.message.c_str(),
                        HttpHelper::describeAddress(address).c_str());
    return result;
}

} // namespace

common::Result CIndicators::initialise()
{
    ConfigurationHold configurationHold; // the library stays loaded while it is read
    IMxQuoteSys* settings = configurationHold.systemSettings();
    if (!settings)
        return common::Result::fail("加载OBJ_PREFSTORE失败");
    m_base = settings->GetIndicatorsUrl();
    if (m_base.empty())
        return common::Result::fail("获取指标数据地址失败");
    return common::Result::ok();
}

common::Result CIndicators::getZjlxStock(const common::CodeID& id, const IndicatorDateRange& range,
                                         std::vector<CapitalFlowRow>& rows)
{
    const std::string address = m_base + "/zjlx/getZjlxStock";
    std::string reply;
    if (!post(address, indicatorBody(securityText(id), range), reply))
        return requestFailed("发送HTTP资金流向请求失败！", address);
    return logged(readCapitalFlowReply(reply, rows), address);
}

common::Result CIndicators::getGzzb(const common::CodeID& id, const IndicatorDateRange& range,
                                    std::vector<ValuationBandRow>& rows)
{
    if (id.kind != 0)
        return common::Result::fail("个股估值接口仅支持沪深个股");
    const std::string address = m_base + "/zjlx/getGzzb";
    std::string reply;
    if (!post(address, indicatorBody(CodeIdToCodeMarket(id), range), reply))
        return requestFailed("发送HTTP个股估值请求失败！", address);
    return logged(readValuationReply(reply, rows), address);
}

common::Result CIndicators::getHLBL(const common::CodeID& id, const IndicatorDateRange& range,
                                    int adjustment, std::vector<ProfitRatioRow>& rows)
{
    const std::string address = m_base + "/main/getHLBL";
    std::string reply;
    if (!post(address, profitRatioBody(CodeIdToCodeMarket(id), range, adjustment), reply))
        return requestFailed("发送HTTP获利比例请求失败！", address);
    return logged(readProfitRatioReply(reply, rows), address);
}

} // namespace feedstore::info

IIndicators* IIndicators::instance()
{
    static feedstore::info::CIndicators service;
    static std::mutex mutex;
    static bool started = false;
    std::lock_guard<std::mutex> lock(mutex);
    if (!started) {
        // Tried once: after a failure the address stays empty.
        started = true;
        common::Result result = service.initialise();
        if (result)
            FEEDSTORE_INFO("CIndicators::instance", "指标数据模块初始化完成");
        else
            FEEDSTORE_ERROR("CIndicators::instance", "指标数据模块初始化失败，错误信息：%s",
                            result.message.c_str());
    }
    return &service;
}

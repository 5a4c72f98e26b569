// QuoteServer: the reference tables after the login. The code-property table fills the code
// property store and raises status 10 (which asks for the classification table); the
// classification table raises status 11; the holiday list goes to the trading calendar.
#include "quoteserver/QuoteServer.h"

#include "common/PerformanceTesting.h"
#include "quoteserver/ReferenceTables.h"
#include "support/FeedstoreLog.h"

namespace feedstore {

void QuoteServer::setReferenceTableSinks(CodePropertySink properties, HolidaySink holidays)
{
    std::lock_guard<std::mutex> lock(m_sourceMutex);
    m_codePropertySink = std::move(properties);
    m_holidaySink = std::move(holidays);
}

void QuoteServer::onCodeMap(const char* body, int length)
{
    CPerformanceTesting probe("QuoteServer::OnCodeMap");
    FEEDSTORE_DEBUG("QuoteServer::OnCodeMap", "收到证券分类编码映射表回报！buf[%p],nLen[%d]",
                    static_cast<const void*>(body), length);
    if (length < 2) {
        FEEDSTORE_ERROR("QuoteServer::OnCodeMap", "返回代码表数据长度错误！buf[%p],nLen[%d]",
                        static_cast<const void*>(body), length);
        return;
    }
    readCodeMapEntries(body, length);
}

void QuoteServer::onCodeProperty(const char* body, int length)
{
    CPerformanceTesting probe("QuoteServer::OnCodeProperty");
    FEEDSTORE_DEBUG("QuoteServer::OnCodeProperty", "收到证券编码属性表回报！buf[%p],nLen[%d]",
                    static_cast<const void*>(body), length);
    if (length < 10) {
        FEEDSTORE_ERROR("QuoteServer::OnCodeProperty",
                        "返回证券编码属性表数据长度错误！buf[%p],nLen[%d]",
                        static_cast<const void*>(body), length);
        return;
    }
    CodePropertyLists lists;
    if (!readCodePropertyTable(body, length, lists))
        FEEDSTORE_ERROR("QuoteServer::OnCodeProperty",
                        "证券编码属性表条数超出数据长度，只取完整记录：nLen[%d]", length);
    CodePropertySink sink;
    {
        std::lock_guard<std::mutex> lock(m_sourceMutex);
        sink = m_codePropertySink;
    }
    if (sink)
        sink(lists);
    else
        codePropertyStore()->initProperty(lists.stocks, lists.indexes, lists.funds, lists.bonds,
                                          lists.blocks);
    onStatus(common::StatusType_CodeTableReady, common::Result::ok());
}

void QuoteServer::onClassification(const char* body, int length)
{
    CPerformanceTesting probe("QuoteServer::OnClassification");
    FEEDSTORE_DEBUG("QuoteServer::OnClassification", "收到分类信息表回报！buf[%p],nLen[%d]",
                    static_cast<const void*>(body), length);
    if (length < 2) {
        FEEDSTORE_ERROR("QuoteServer::OnClassification",
                        "返回分类信息表数据长度错误！buf[%p],nLen[%d]",
                        static_cast<const void*>(body), length);
        return;
    }
    onStatus(common::StatusType_ReadyAgain, common::Result(false, std::string()));
}

void QuoteServer::onHolidays(const char* body, int length)
{
    CPerformanceTesting probe("QuoteServer::OnHolidays");
    FEEDSTORE_DEBUG("QuoteServer::OnHolidays", "收到节假日信息回报！buf[%p],nLen[%d]",
                    static_cast<const void*>(body), length);
    std::set<uint32_t> holidays;
    if (length < 2 || !readHolidays(body, length, holidays)) {
        FEEDSTORE_ERROR("QuoteServer::OnHolidays", "返回节假日数据长度错误！buf[%p],nLen[%d]",
                        static_cast<const void*>(body), length);
        return;
    }
    HolidaySink sink;
    {
        std::lock_guard<std::mutex> lock(m_sourceMutex);
        sink = m_holidaySink;
    }
    if (!sink)
        sink = [](const std::set<uint32_t>& days) {
            CPerformanceTesting probe("CodePropertyMng::initTradeDaysFromHolidays");
            codePropertyStore()->initTradeDaysFromHolidays(days);
        };
    // The calendar's work must not hold up the receive thread; it runs as pool work that the
    // client's release withdraws or waits for.
    if (!m_poolWork.queue([sink = std::move(sink), days = std::move(holidays)] { sink(days); }))
        FEEDSTORE_ERROR("QuoteServer::OnHolidays", "节假日信息未处理：行情服务已释放 ServerID[%d]",
                        m_serverInfo.serverId);
}

} // namespace feedstore

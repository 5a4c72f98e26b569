#include "programmes/RowQuotes.h"

#include "engine/LittleEndian.h"
#include "engine/QuoteAnswers.h"
#include "programmes/TradeCodes.h"

#include <cstring>

namespace trading {

bool SubscribeRowQuotes(IMxDSEngine* engine, intptr_t sink, uint32_t owner, const std::vector<RowStock>& stocks)
{
    if (!engine || !sink || stocks.empty())
        return false;
    std::vector<uint8_t> request(20 + 8 * stocks.size(), 0);
    writeLittle16(request.data(), kRowsSnapshotRequest);
    writeLittle32(request.data() + 4, owner);
    writeLittle16(request.data() + 16, static_cast<uint16_t>(stocks.size()));
    for (size_t index = 0; index < stocks.size(); ++index) {
        StockUserInfo info;
        const std::string& code = stocks[index].code;
        if (code.size() == 6 && engine->LookupStockInfo(code.c_str(), 6, stocks[index].market, &info, 0))
            std::memcpy(request.data() + 20 + 8 * index, &info.code, sizeof info.code);
    }
    const int length = static_cast<int>(request.size());
    if (!engine->SendRequestPacket(sink, request.data(), length))
        return false;
    writeLittle16(request.data(), kRowsPushRequest);
    return engine->SendRequestPacket(sink, request.data(), length) != 0;
}

uint16_t ReadRowQuotes(const uint8_t* bytes, size_t length, std::vector<RowQuote>& quotes)
{
    quotes.clear();
    if (!bytes || length < 2)
        return 0;
    const uint16_t type = readLittle16(bytes);
    if (type != kRowsSnapshotRequest && type != kRowsPushRequest)
        return type;
    uint16_t read = 0;
    std::vector<QuoteEntry> entries;
    if (!readQuoteAnswer(bytes, length, read, entries))
        return 0;
    for (const QuoteEntry& entry : entries) {
        if (!entry.block)
            continue;
        RowQuote quote;
        quote.code = TradeCodeToText(entry.code);
        quote.market = entry.code.marketType;
        std::memcpy(quote.block.data(), entry.block, quote.block.size());
        quote.notTradeable = entry.state;
        quotes.push_back(quote);
    }
    return type;
}

void CRowQuoteFeed::Close()
{
    Unsubscribe();
    if (m_engine && m_sink)
        m_engine->UnregisterSink(m_sink);
    m_sink = 0;
}

void CRowQuoteFeed::Attach(ITickwellSink* sink)
{
    if (m_engine && !m_sink && sink)
        m_sink = m_engine->RegisterSink(sink, 0, "篮子买卖行情订阅");
}

void CRowQuoteFeed::Subscribe(const std::vector<RowStock>& stocks)
{
    if (m_subscriptions == 0 && SubscribeRowQuotes(m_engine, m_sink, m_owner, stocks))
        ++m_subscriptions;
}

void CRowQuoteFeed::Unsubscribe()
{
    if (m_subscriptions > 0 && m_engine && m_engine->CancelQuoteRequests(m_sink)) {
        --m_subscriptions;
        m_quotes.clear();
    }
}

const uint8_t* CRowQuoteFeed::Find(const std::string& code, int market) const
{
    auto found = m_quotes.find(code + std::to_string(market));
    return found == m_quotes.end() ? nullptr : found->second.data();
}

} // namespace trading

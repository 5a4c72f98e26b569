#include "quoteserver/QuoteCodeLookup.h"

#include <atomic>
#include <mutex>
#include <string_view>
#include <utility>

#include "basedata/CodePropertyMng.h"
#include "datacenter/ICodePropertyMng.h"
#include "util/CodeText.h"

namespace feedstore {

namespace {
std::mutex lookupMutex;
// Counts the replacements; a thread's copy of the lookup is current while it holds the count.
std::atomic<uint64_t> lookupGeneration{1};
std::shared_ptr<IQuoteCodeLookup>& lookupSlot()
{
    static std::shared_ptr<IQuoteCodeLookup> slot = std::make_shared<RuleCodeLookup>();
    return slot;
}

// Per record of a table quote: a few bytes compared in place.
template <size_t N> bool startsWith(const std::string& text, const char (&prefix)[N])
{
    constexpr size_t length = N - 1;
    if (text.size() < length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (text[i] != prefix[i])
            return false;
    return true;
}
} // namespace

int RuleCodeLookup::kindOfCode(int market, const std::string& code)
{
    using namespace common;
    if (market == MARKET_SH) {
        if (startsWith(code, "000"))
            return KIND_INDEX;
        if (startsWith(code, "5"))
            return KIND_FUND;
        if (startsWith(code, "1") || startsWith(code, "2"))
            return KIND_BOND;
        return KIND_STOCK;
    }
    if (market == MARKET_SZ) {
        if (startsWith(code, "399"))
            return KIND_INDEX;
        if (startsWith(code, "15") || startsWith(code, "16"))
            return KIND_FUND;
        if (startsWith(code, "1"))
            return KIND_BOND;
        return KIND_STOCK;
    }
    if (market == MARKET_BJ)
        return startsWith(code, "899") ? KIND_INDEX : KIND_STOCK;
    if (market == MARKET_OTHER)
        return KIND_BLOCK;
    return KIND_STOCK;
}

bool RuleCodeLookup::codeKey(const common::CodeID& code, std::string& key)
{
    if (code.code.empty())
        return false;
    if (code.market != common::MARKET_SH && code.market != common::MARKET_SZ &&
        code.market != common::MARKET_BJ && code.market != common::MARKET_OTHER)
        return false;
    std::string text = CodeIdToCodeMarket(code);
    if (text.size() > 9)
        return false;
    key = std::move(text);
    return true;
}

bool RuleCodeLookup::findCodeID(const std::string& key, common::CodeID& code)
{
    // A key is known when codeKey gives it back: a code, a dot and the text of one of the four
    // markets as marketTypeToString writes it, 9 bytes at most. Per record of a table quote,
    // so no text is built to tell it.
    static const std::pair<int, std::string> kMarkets[] = {
        {common::MARKET_SH, util::marketTypeToString(common::MARKET_SH)},
        {common::MARKET_SZ, util::marketTypeToString(common::MARKET_SZ)},
        {common::MARKET_BJ, util::marketTypeToString(common::MARKET_BJ)},
        {common::MARKET_OTHER, util::marketTypeToString(common::MARKET_OTHER)},
    };
    if (key.size() > 9)
        return false;
    // At most nine bytes: looked through here, not handed to the library's search.
    size_t dot = 0;
    while (dot < key.size() && key[dot] != '.')
        ++dot;
    if (dot == key.size() || dot == 0 || dot + 1 >= key.size())
        return false;
    const char* marketText = key.data() + dot + 1;
    const size_t marketLength = key.size() - dot - 1;
    for (const auto& [market, text] : kMarkets) {
        if (text.size() != marketLength)
            continue;
        size_t same = 0;
        while (same < marketLength && marketText[same] == text[same])
            ++same;
        if (same != marketLength)
            continue;
        code.code.assign(key.data(), dot);
        code.market = market;
        code.kind = kindOfCode(market, code.code);
        return true;
    }
    return false;
}

bool StoreCodeLookup::codeKey(const common::CodeID& code, std::string& key)
{
    common::PtrCodeProperty property;
    if (!ICodePropertyMng::instance()->getCodeProperty(code, property).success || !property)
        return false;
    std::string text = CodeIdToCodeMarket(property->codeId);
    if (text.empty() || text.size() > 9)
        return false;
    key = std::move(text);
    return true;
}

bool StoreCodeLookup::findCodeID(const std::string& key, common::CodeID& code)
{
    return ICodePropertyMng::instance()->findCodeID(key, code).success;
}

void StoreCodeLookup::notePrices(const common::CodeID& code, double previousClose, double limitUp,
                                 double limitDown)
{
    // A record without a previous close takes the quote's, with its limit prices (0 for the
    // records that carry none), written by the store itself (this runs on the socket thread
    // while others read the record).
    codePropertyStore()->updatePreClose(code, previousClose, true, nullptr, limitUp, limitDown);
}

uint64_t StoreCodeLookup::answersVersion()
{
    return codePropertyStore()->codeKeyVersion();
}

void setQuoteCodeLookup(std::shared_ptr<IQuoteCodeLookup> lookup)
{
    std::lock_guard<std::mutex> lock(lookupMutex);
    lookupSlot() = lookup ? std::move(lookup) : std::make_shared<RuleCodeLookup>();
    lookupGeneration.fetch_add(1, std::memory_order_release);
}

const std::shared_ptr<IQuoteCodeLookup>& quoteCodeLookup()
{
    thread_local std::shared_ptr<IQuoteCodeLookup> held;
    thread_local uint64_t heldGeneration = 0;
    if (heldGeneration != lookupGeneration.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> lock(lookupMutex);
        held = lookupSlot();
        heldGeneration = lookupGeneration.load(std::memory_order_relaxed);
    }
    return held;
}

} // namespace feedstore

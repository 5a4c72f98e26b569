#include "quoteserver/QuoteCodeLookup.h"

#include <mutex>

#include "basedata/CodePropertyMng.h"
#include "datacenter/ICodePropertyMng.h"
#include "util/CodeText.h"

namespace feedstore {

namespace {
std::mutex lookupMutex;
std::shared_ptr<IQuoteCodeLookup>& lookupSlot()
{
    static std::shared_ptr<IQuoteCodeLookup> slot = std::make_shared<RuleCodeLookup>();
    return slot;
}

bool startsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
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
    const size_t dot = key.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 >= key.size())
        return false;
    const std::string marketText = key.substr(dot + 1);
    const int market = util::marketTypeFromString(marketText);
    if (util::marketTypeToString(market) != marketText)
        return false;
    common::CodeID found(0, market, key.substr(0, dot));
    std::string check;
    if (!codeKey(found, check))
        return false;
    found.kind = kindOfCode(market, found.code);
    code = std::move(found);
    return true;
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

void setQuoteCodeLookup(std::shared_ptr<IQuoteCodeLookup> lookup)
{
    std::lock_guard<std::mutex> lock(lookupMutex);
    lookupSlot() = lookup ? std::move(lookup) : std::make_shared<RuleCodeLookup>();
}

std::shared_ptr<IQuoteCodeLookup> quoteCodeLookup()
{
    std::lock_guard<std::mutex> lock(lookupMutex);
    return lookupSlot();
}

} // namespace feedstore

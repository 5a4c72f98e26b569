/*
 * Builds the less simple entries of the conditional-order requests and guards the one operation
 * that may carry a password. Price levels turn into fixed words, while parameter names and values
 * are joined with commas into paired lists. CPrependOrderBiz::SaveAccountInfo looks at the
 * request's password entry first and then either refuses, leaving the reason on the request, or
 * passes it to send like the other operations.
 */
#include "business/PrependOrderRequests.h"

#include "business/PrependOrderBiz.h"
#include "engine/Account.h"
#include "engine/TradeLog.h"

namespace trading {

std::string PriceLevelText(int level)
{
    // The order of the table is the meaning of the index: 0 is SellPrice5, 4 is SellPrice1, 5 is
    // BuyPrice1 and 9 is BuyPrice5. The range check below has to change together with the table's
    // length.
    static const char* const kLevels[] = {"SellPrice5", "SellPrice4", "SellPrice3", "SellPrice2", "SellPrice1",
                                          "BuyPrice1",  "BuyPrice2",  "BuyPrice3",  "BuyPrice4",  "BuyPrice5"};
    return level >= 0 && level <= 9 ? kLevels[level] : "";
}

void CReqPrependOrderSetConfigParam::add(const char* name, const char* value)
{
    // The n-th name and the n-th value belong together.
    if (!m_names.empty()) {
        // Emptiness of m_names, not of m_values, decides on the comma, because a first value may
        // be empty. A null first value followed by "30" gives ",30", which still has two positions
        // for two names.
        m_names += ",";
        m_values += ",";
    } else {
        m_values.clear();
    }
    m_names += name;
    m_values += value ? value : "";
    // Both keys are rewritten with the full lists after each addition. Adding offset "5" and then
    // expiry "30" leaves param_name "ENTRUST_PRICE_OFFSET,EXPIRY_DAY" and param_value "5,30".
    writeText("param_name", m_names);
    writeText("param_value", m_values);
}

void CReqPrependOrderQueryConfig::SetParamNames(const char* const* names, int count)
{
    std::string joined;
    // A null array or a count of zero or less skips the loop, and param_name is then written as
    // empty text.
    for (int index = 0; names && index < count; ++index) {
        // The comma depends on the position, not on the text so far, so a null entry keeps its
        // place: "A", null, "B" becomes "A,,B".
        if (index > 0)
            joined += ",";
        joined += names[index] ? names[index] : "";
    }
    writeText("param_name", joined);
}

int CPrependOrderBiz::SaveAccountInfo(IReqPrependOrderSaveAccountInfo* request)
{
    if (!request)
        return 0;
    // Only a non-empty password brings in the connection check; without one the request goes
    // straight to send.
    if (!request->GetValue("password").empty()) {
        // When the account is not a CAccount, or has no channel manager, the connection cannot be
        // shown to use TLS and the request is refused as well. The handle logged is 0 if there is
        // no CAccount.
        auto* own = dynamic_cast<CAccount*>(account());
        IChannelManager* channels = own ? own->channelManager() : nullptr;
        const int handle = own ? own->GetConnectHandle() : 0;
        if (!channels || !channels->IsSecure(handle)) {
            MXLOG_ERROR(tradeLogger(),
                        "conditional-order account binding refused: it carries the password and "
                        "connection %d does not speak TLS",
                        handle);
            // The return value 0 is the same as for a null request, so the code and text set on
            // the request are what tell the caller about the refusal.
            request->SetErrorCode("-1");
            request->SetMessageText("交易密码只能经加密连接发送，请使用加密的交易服务器");
            return 0;
        }
    }
    return send(request, 818042);
}

} // namespace trading

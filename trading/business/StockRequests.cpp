/*
 * Writes an order's quantity under two keys, and clones an order by having CReqParam::CopyTo fill
 * a new object.
 */
#include "business/StockRequests.h"

namespace trading {

void CReqStockEntrust::SetEntrustAmount(int64_t amount)
{
    std::string text = formatInt64(amount);
    writeText("entrust_amount", text);
    writeText("amount", text);
}

IReqStockEntrust* CReqStockEntrust::Clone()
{
    auto* copy = new CReqStockEntrust();
    CReqParam::CopyTo(static_cast<CReqParam*>(copy));
    return copy;
}

} // namespace trading

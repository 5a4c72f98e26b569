/*
 * Clones a futures order request by copying its CReqParam part into a new object.
 */
#include "business/FuturesRequests.h"

namespace trading {

IReqFuturesEntrust* CReqFuturesEntrust::Clone()
{
    auto* copy = new CReqFuturesEntrust();
    // The class adds no data members, so only the base part is copied; a member added to it would
    // need copying here as well.
    CReqParam::CopyTo(static_cast<CReqParam*>(copy));
    return copy;
}

} // namespace trading

// Request classes of the batch, open-end fund and futures businesses (the conditional-order
// requests are in PrependOrderRequests.h, the combination requests in CombineRequests.h).
// Each stands on the base of its kind (operation, query, history query, or both) and is
// filled through the key/value operations; the typed setters come with those businesses.
#pragma once

#include "business/BatchRequests.h"
#include "business/CombineRequests.h"
#include "business/FundRequests.h"
#include "business/FuturesRequests.h"
#include "business/PrependOrderRequests.h"
#include "engine/BaseParam.h"

namespace trading {

// Operations.
class CReqTradeFuturesPreWithdrawals : public CReqParam {};

// Queries.
class CReqQueryFuturesAutoPush : public CCommQuery {};

// History queries (date range and paging).
class CReqQueryFuturesEntrust : public CReqQueryBase {};
class CReqQueryFuturesDeal : public CReqQueryBase {};
class CReqQueryFuturesBill : public CReqQueryBase {};
class CReqQueryFuturesWithDrawals : public CReqQueryBase {};

} // namespace trading

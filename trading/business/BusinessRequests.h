// Request classes of the batch, open-end fund, futures and combination businesses (the
// conditional-order requests are in PrependOrderRequests.h). Each stands on the base of its
// kind (operation, query, history query, or both) and is filled through the key/value
// operations; the typed setters come with those businesses.
#pragma once

#include "business/BatchRequests.h"
#include "business/FundRequests.h"
#include "business/FuturesRequests.h"
#include "business/PrependOrderRequests.h"
#include "engine/BaseParam.h"

namespace trading {

// Operations.
class CReqTradeFuturesPreWithdrawals : public CReqParam {};

// Queries.
class CReqCombineQuery : public CCommQuery {};
class CReqCombineAdd : public CCommQuery {};
class CReqCombineDelete : public CCommQuery {};
class CReqCombineUpdate : public CCommQuery {};
class CReqCombineDetailQuery : public CCommQuery {};
class CReqCombineDetailAdd : public CCommQuery {};
class CReqCombineDetailDelete : public CCommQuery {};
class CReqCombineDetailUpdate : public CCommQuery {};
class CReqQueryCombineInfo : public CCommQuery {};
class CReqCombineProcessQuery : public CCommQuery {};
class CReqCombineProcessDetailQuery : public CCommQuery {};
class CReqQueryFuturesAutoPush : public CCommQuery {};

// History queries (date range and paging).
class CReqQueryFuturesEntrust : public CReqQueryBase {};
class CReqQueryFuturesDeal : public CReqQueryBase {};
class CReqQueryFuturesBill : public CReqQueryBase {};
class CReqQueryFuturesWithDrawals : public CReqQueryBase {};

// Combined operations and queries: one record, both faces; the type goes through the query.
class CReqCombineEntrust : public CReqParam, public CCommQuery {};
class CReqCombineWithDraw : public CReqParam, public CCommQuery {};
class CReqCombineDetailBatchOp : public CReqParam, public CCommQuery {};

} // namespace trading

// Answer rows and lists of the open-end fund, futures and combination businesses. The lists
// have their typed shape (GetItem, NewItem); the rows' typed accessors and the lists' find
// operations come with those businesses.
#pragma once

#include "trading/IDataItem.h"

namespace trading {

// Open-end funds.
class IFundEntrustItem : public virtual IDataItem {};
using IFundEntrustList = ITypedList<IFundEntrustItem>;

class IFundHoldItem : public virtual IDataItem {};
using IFundHoldList = ITypedList<IFundHoldItem>;

class IFundInfoItem : public virtual IDataItem {};
using IFundInfoList = ITypedList<IFundInfoItem>;

class IFundStockAccountItem : public virtual IDataItem {};
using IFundStockAccountList = ITypedList<IFundStockAccountItem>;

class IFundCompanyItem : public virtual IDataItem {};
using IFundCompanyList = ITypedList<IFundCompanyItem>;

class IStockFundInfoItem : public virtual IDataItem {};
using IStockFundInfoList = ITypedList<IStockFundInfoItem>;

// Futures.
class IFuturesHoldItem : public virtual IDataItem {};
using IFuturesHoldList = ITypedList<IFuturesHoldItem>;

class IFuturesEntrustItem : public virtual IDataItem {};
using IFuturesEntrustList = ITypedList<IFuturesEntrustItem>;

class IFuturesDealItem : public virtual IDataItem {};
using IFuturesDealList = ITypedList<IFuturesDealItem>;

class IFuturesContractInfoItem : public virtual IDataItem {};
using IFuturesContractInfoList = ITypedList<IFuturesContractInfoItem>;

class IFuturesBillItem : public virtual IDataItem {};
using IFuturesBillList = ITypedList<IFuturesBillItem>;

class IFuturesPreWithDrawalsItem : public virtual IDataItem {};
using IFuturesWithDrawalsList = ITypedList<IFuturesPreWithDrawalsItem>;

// Combinations (trading programmes).
class ICombineInfoItem : public virtual IDataItem {};
using ICombineInfoList = ITypedList<ICombineInfoItem>;

} // namespace trading

// Row and list classes of the open-end fund, futures and combination answers.
#pragma once

#include "business/TypedList.h"
#include "trading/IBusinessAnswers.h"

namespace trading {

class CFundEntrustItem : public CDataItem, public virtual IFundEntrustItem {};

using CFundEntrustList = CTypedDataList<IFundEntrustList, CFundEntrustItem, IFundEntrustItem>;

class CFundHoldItem : public CDataItem, public virtual IFundHoldItem {};

using CFundHoldList = CTypedDataList<IFundHoldList, CFundHoldItem, IFundHoldItem>;

class CFundInfoItem : public CDataItem, public virtual IFundInfoItem {};

class CFundInfoList : public CTypedDataList<IFundInfoList, CFundInfoItem, IFundInfoItem> {
public:
    IDataList* CreateList() override { return new CFundInfoList(); }
};

class CFundStockAccountItem : public CDataItem, public virtual IFundStockAccountItem {};

using CFundStockAccountList =
    CTypedDataList<IFundStockAccountList, CFundStockAccountItem, IFundStockAccountItem>;

class CFundCompanyItem : public CDataItem, public virtual IFundCompanyItem {};

using CFundCompanyList = CTypedDataList<IFundCompanyList, CFundCompanyItem, IFundCompanyItem>;

class CStockFundInfoItem : public CDataItem, public virtual IStockFundInfoItem {};

using CStockFundInfoList =
    CTypedDataList<IStockFundInfoList, CStockFundInfoItem, IStockFundInfoItem>;

class CFuturesHoldItem : public CDataItem, public virtual IFuturesHoldItem {};

using CFuturesHoldList = CTypedDataList<IFuturesHoldList, CFuturesHoldItem, IFuturesHoldItem>;

class CFuturesEntrustItem : public CDataItem, public virtual IFuturesEntrustItem {};

class CfuturesEntrustList
    : public CTypedDataList<IFuturesEntrustList, CFuturesEntrustItem, IFuturesEntrustItem> {
public:
    IDataList* CreateList() override { return new CfuturesEntrustList(); }
};

class CFuturesDealItem : public CDataItem, public virtual IFuturesDealItem {};

using CFuturesDealList = CTypedDataList<IFuturesDealList, CFuturesDealItem, IFuturesDealItem>;

class CFuturesContractInfoItem : public CDataItem, public virtual IFuturesContractInfoItem {};

using CFuturesContractInfoList =
    CTypedDataList<IFuturesContractInfoList, CFuturesContractInfoItem, IFuturesContractInfoItem>;

class CFuturesBillItem : public CDataItem, public virtual IFuturesBillItem {};

using CFuturesBillList = CTypedDataList<IFuturesBillList, CFuturesBillItem, IFuturesBillItem>;

class CFuturesPreWithDrawalsItem : public CDataItem, public virtual IFuturesPreWithDrawalsItem {};

using CfuturesWithDrawalsList =
    CTypedDataList<IFuturesWithDrawalsList, CFuturesPreWithDrawalsItem, IFuturesPreWithDrawalsItem>;

// A pushed futures order or deal event; no row interface.
class CFuturesAutoPushItem : public CDataItem {};

using CFuturesAutoPushList = CPlainTypedList<CFuturesAutoPushItem>;

class CCombineInfoItem : public CDataItem, public virtual ICombineInfoItem {};

using CCombineInfoList = CTypedDataList<ICombineInfoList, CCombineInfoItem, ICombineInfoItem>;

} // namespace trading

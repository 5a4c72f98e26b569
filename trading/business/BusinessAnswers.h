// Row and list classes of the open-end fund, futures and combination answers.
#pragma once

#include "business/TypedList.h"
#include "trading/IBusinessAnswers.h"

namespace trading {

class CFundEntrustItem : public CDataItem, public virtual IFundEntrustItem {
public:
    std::string GetFundCompany() override { return textOf("fund_company"); }
    std::string GetFundCode() override { return textOf("fund_code"); }
    std::string GetEntrustStatus() override { return textOf("entrust_status"); }
    std::string GetAllotdate() override { return textOf("allotdate"); }
    std::string GetAllotno() override { return textOf("allotno"); }
};

using CFundEntrustList = CTypedDataList<IFundEntrustList, CFundEntrustItem, IFundEntrustItem>;

class CFundHoldItem : public CDataItem, public virtual IFundHoldItem {
public:
    std::string GetFundCompany() override { return textOf("fund_company"); }
    std::string GetFundCode() override { return textOf("fund_code"); }
    std::string GetFundName() override { return textOf("fund_name"); }
    std::string GetNav() override { return textOf("nav"); }
    std::string GetStatus() override { return textOf("status"); }
    std::string GetChargeType() override { return textOf("charge_type"); }
    std::string GetAllotdate() override { return textOf("allotdate"); }
    std::string GetAllotno() override { return textOf("allotno"); }
    std::string GetEnableShares() override;
};

class CFundHoldList : public CTypedDataList<IFundHoldList, CFundHoldItem, IFundHoldItem> {
public:
    IFundHoldItem* FindByFundCode(const char* code) override;
};

class CFundInfoItem : public CDataItem, public virtual IFundInfoItem {
public:
    std::string GetFundCompany() override { return textOf("fund_company"); }
    std::string GetFundCode() override { return textOf("fund_code"); }
    std::string GetFundName() override { return textOf("fund_name"); }
    std::string GetNav() override { return textOf("nav"); }
    std::string GetStatus() override { return textOf("status"); }
    std::string GetChargeType() override { return textOf("charge_type"); }
    std::string GetFundRisklevel() override { return textOf("fund_risklevel"); }
    std::string GetFundRisklevelName() override { return textOf("fund_risklevel_name"); }
};

class CFundInfoList : public CTypedDataList<IFundInfoList, CFundInfoItem, IFundInfoItem> {
public:
    IDataList* CreateList() override { return new CFundInfoList(); }
    // A new empty list of this kind, through its fund information face.
    IFundInfoList* NewList() { return new CFundInfoList(); }
    IFundInfoItem* FindByFundCode(const char* code) override;
};

class CFundStockAccountItem : public CDataItem, public virtual IFundStockAccountItem {
public:
    std::string GetFundCompany() override { return textOf("fund_company"); }
    std::string GetStockAccount() override { return textOf("stock_account"); }
    std::string GetTransAccount() override { return textOf("trans_account"); }
    std::string GetCompanyName() override { return textOf("company_name"); }
    std::string GetHolderStatus() override { return textOf("holder_status"); }
    std::string GetOpenDate() override { return textOf("open_date"); }
};

class CFundStockAccountList
    : public CTypedDataList<IFundStockAccountList, CFundStockAccountItem, IFundStockAccountItem> {
public:
    IFundStockAccountItem* FindByFundCompany(const char* company) override;
};

class CFundCompanyItem : public CDataItem, public virtual IFundCompanyItem {
public:
    std::string GetFundCompany() override { return textOf("fund_company"); }
    std::string GetCompanyName() override { return textOf("company_name"); }
};

class CFundCompanyList : public CTypedDataList<IFundCompanyList, CFundCompanyItem, IFundCompanyItem> {
public:
    IFundCompanyItem* FindByFundCompany(const char* company) override;
};

class CStockFundInfoItem : public CDataItem, public virtual IStockFundInfoItem {
public:
    std::string GetStockCode() override { return textOf("stock_code"); }
    std::string GetExchangeType() override { return textOf("exchange_type"); }
    std::string GetStockAccount() override { return textOf("stock_account"); }
    std::string GetFundStatus() override { return textOf("fund_status"); }
    std::string GetTransStatus() override { return textOf("trans_status"); }
};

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

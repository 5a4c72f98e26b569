// Row and list classes of the open-end fund, futures and combination answers.
#pragma once

#include "business/TypedList.h"
#include "engine/TextRules.h"
#include "trading/IBusinessAnswers.h"

#include <cstdlib>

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

class CFuturesHoldItem : public CDataItem, public virtual IFuturesHoldItem {
public:
    std::string GetContractCode() override { return textOf("contract_code"); }
    std::string GetFutuExchType() override { return textOf("futu_exch_type"); }
    std::string GetFuturesAccount() override { return textOf("futures_account"); }
    int GetEntrustBs() override { return int32Of("entrust_bs"); }
    int64_t GetEnableAmount() override { return int64Of("enable_amount"); }
    void SetEnableAmount(int64_t value) override { writeText("enable_amount", formatInt64(value)); }
    int64_t GetRealAmount() override { return int64Of("real_amount"); }
    int64_t GetTodayOpenAmount() override { return int64Of("today_open_amount"); }
    double GetFutuAveragePrice() override { return doubleOf("futu_average_price"); }
    void SetFutuAveragePrice(double value) override { writeText("futu_average_price", formatFixed(value, 6)); }
    double GetFutuLastPrice() override { return doubleOf("futu_last_price"); }
    void SetFutuLastPrice(double value) override { writeText("futu_last_price", formatFixed(value, 6)); }
    double GetFutuPrejisuanPrice() override { return doubleOf("futu_prejisuan_price"); }
    void SetFutuPrejisuanPrice(double value) override { writeText("futu_prejisuan_price", formatFixed(value, 6)); }
    double GetHoldProfit() override { return doubleOf("hold_profit"); }
    void SetHoldProfit(double value) override { writeText("hold_profit", formatFixed(value, 6)); }
    double GetHoldProfitFloat() override { return doubleOf("hold_profit_float"); }
    void SetHoldProfitFloat(double value) override { writeText("hold_profit_float", formatFixed(value, 6)); }
    int GetHedgeType() override { return int32Of("hedge_type"); }
    std::string GetTradeUnit() override { return textOf("trade_unit"); }
};

class CFuturesHoldList : public CTypedDataList<IFuturesHoldList, CFuturesHoldItem, IFuturesHoldItem> {
public:
    IFuturesHoldItem* FindHoldByUnit(const char* code, int entrustBs, int hedgeType, const char* tradeUnit) override;
    IFuturesHoldItem* FindHold(const char* code, int entrustBs, int hedgeType) override;
};

class CFuturesEntrustItem : public CDataItem, public virtual IFuturesEntrustItem {
public:
    int GetInitDate() override { return int32Of("init_date"); }
    std::string GetFutuExchType() override { return textOf("futu_exch_type"); }
    void SetEntrustNo(const char* value) override { writeText("entrust_no", value); }
    std::string GetContractCode() override { return textOf("contract_code"); }
    void SetContractCode(const char* value) override { writeText("contract_code", value); }
    int GetEntrustBs() override { return int32Of("entrust_bs"); }
    void SetEntrustBs(int value) override { writeText("entrust_bs", formatInt32(value)); }
    int GetFuturesDirection() override { return int32Of("futures_direction"); }
    void SetFuturesDirection(int value) override { writeText("futures_direction", formatInt32(value)); }
    int GetEntrustAmount() override { return int32Of("entrust_amount"); }
    void SetEntrustAmount(int value) override { writeText("entrust_amount", formatInt32(value)); }
    int GetBusinessAmount() override { return int32Of("business_amount"); }
    void SetBusinessAmount(int value) override { writeText("business_amount", formatInt32(value)); }
    int GetCancelAmount() override { return int32Of("cancel_amount"); }
    void SetCancelAmount(int value) override { writeText("cancel_amount", formatInt32(value)); }
    double GetFutuEntrustPrice() override { return doubleOf("futu_entrust_price"); }
    void SetFutuEntrustPrice(const char* value) override { writeText("futu_entrust_price", value); }
    void SetEntrustStatus(int status) override;
    int GetEntrustStatus() override { return int32Of("entrust_status"); }
    std::string GetEntrustTime() override { return textOf("entrust_time"); }
    void SetEntrustTime(const char* value) override { writeText("entrust_time", value); }
    int GetHedgeType() override { return int32Of("hedge_type"); }
    void SetHedgeType(const char* value) override { writeText("hedge_type", value); }
    void SetFutuExchType(const char* value) override { writeText("futu_exch_type", value); }
    std::string GetFutuExchTypeText() override { return textOf("futu_exch_type"); }
    std::string GetBusinessBalance() override { return textOf("business_balance"); }
    std::string GetFrozenFare() override { return textOf("frozen_fare"); }
    void SetBusinessPrice(const char* value) override { writeText("business_price", value); }
    std::string GetAveragePrice() override;
    bool CanCancel() override;
    void SetBusinessBalance(const char* value) override { writeText("business_balance", value); }
};

class CfuturesEntrustList
    : public CTypedDataList<IFuturesEntrustList, CFuturesEntrustItem, IFuturesEntrustItem> {
public:
    IDataList* CreateList() override { return new CfuturesEntrustList(); }
};

class CFuturesDealItem : public CDataItem, public virtual IFuturesDealItem {
public:
    void SetFuturesAccount(const char* value) override { writeText("futures_account", value); }
    std::string GetFutuBusinessNo() override;
    void SetFutuBusinessNo(const char* value) override { writeText("futu_business_no", value); }
    void SetContractCode(const char* value) override { writeText("contract_code", value); }
    std::string GetContractCode() override { return textOf("contract_code"); }
    void SetEntrustBs(int value) override { writeText("entrust_bs", formatInt32(value)); }
    void SetFuturesDirection(int value) override { writeText("futures_direction", formatInt32(value)); }
    void SetFutuBusinessPrice(const char* value) override { writeText("futu_business_price", value); }
    std::string GetFutuBusinessPrice() override { return textOf("futu_business_price"); }
    void SetBusinessAmount(int value) override { writeText("business_amount", formatInt32(value)); }
    int GetBusinessAmount() override { return int32Of("business_amount"); }
    void SetEntrustNo(const char* value) override { writeText("entrust_no", value); }
    void SetFrozenFare(const char* value) override { writeText("frozen_fare", value); }
    std::string GetFrozenFare() override { return textOf("frozen_fare"); }
    void SetBusinessTime(int value) override { writeText("business_time", formatInt32(value)); }
    int GetInitDate() override { return int32Of("init_date"); }
    void SetDealType(int value) override { writeText("deal_type", formatInt32(value)); }
    int GetDealType() override { return int32Of("deal_type"); }
};

using CFuturesDealList = CTypedDataList<IFuturesDealList, CFuturesDealItem, IFuturesDealItem>;

class CFuturesContractInfoItem : public CDataItem, public virtual IFuturesContractInfoItem {
public:
    std::string GetFutuExchType() override { return textOf("futu_exch_type"); }
    std::string GetContractCode() override { return textOf("contract_code"); }
    int GetHoldUnit() override { return int32Of("hold_unit"); }
    int GetDropUnit() override { return int32Of("drop_unit"); }
    int GetMarketAmount() override { return int32Of("market_amount"); }
    int GetLimitedAmount() override { return int32Of("limited_amount"); }
    double GetOpenBailRatio() override { return doubleOf("open_bail_ratio"); }
    int GetAmountPerHand() override { return int32Of("amount_per_hand"); }
    std::string GetFutuPriceStepText() override { return textOf("futu_price_step"); }
    double GetFutuPriceStep() override { return doubleOf("futu_price_step"); }
    int GetPriceDecimals() override;
    int GetPriceStepUnits() override;

private:
    int m_priceDecimals = -1;
    int m_priceStepUnits = -1;
};

class CFuturesContractInfoList
    : public CTypedDataList<IFuturesContractInfoList, CFuturesContractInfoItem, IFuturesContractInfoItem> {
public:
    void SetCodeMatchType(int type) override { m_matchType = type; }
    IFuturesContractInfoItem* FindByContractCode(const char* code) override;
    int LoadFromTable(IFuturesContractTable* table) override;

private:
    int m_matchType = 1;
};

class CFuturesBillItem : public CDataItem, public virtual IFuturesBillItem {};

using CFuturesBillList = CTypedDataList<IFuturesBillList, CFuturesBillItem, IFuturesBillItem>;

class CFuturesPreWithDrawalsItem : public CDataItem, public virtual IFuturesPreWithDrawalsItem {};

using CfuturesWithDrawalsList =
    CTypedDataList<IFuturesWithDrawalsList, CFuturesPreWithDrawalsItem, IFuturesPreWithDrawalsItem>;

// A row the counter pushes of a futures order: its state, and its deal when operation_sign is
// "B". Each key has the fallback the counter may send instead.
class CFuturesAutoPushItem : public CDataItem {
public:
    std::string GetOperationSign() const { return textOf("operation_sign"); }
    int64_t GetTotalBgAmount() const { return int64Of("total_bg_amount"); }
    int64_t GetResponseAmount() const { return number("respose_amount", "business_amount"); }
    int64_t GetWithdrawAmount() const { return number("with_draw_amount", "withdraw_amount"); }
    std::string GetBargainNo() const { return either("bargain_no", "business_id"); }
    std::string GetResponsePrice() const { return either("respose_price", "futu_business_price"); }
    int GetDirection() const
    {
        std::string text = either("driect", "futures_direction");
        return text.empty() ? 1 : std::atoi(text.c_str());
    }
    std::string GetTradeNo() const { return textOf("trade_no"); }
    // A push row names its account by the trading code it carries.
    std::string GetFundAccount() override { return GetTradeNo(); }
    std::string GetEntrustState() const { return either("entrust_state", "entrust_status"); }
    std::string GetCode() const { return either("stock_code", "futu_code"); }
    int GetBsDirect() const
    {
        std::string text = either("bs_direct", "entrust_bs");
        return text.empty() ? 1 : std::atoi(text.c_str());
    }
    int GetEntrustType() const { return int32Of("entrust_type"); }
    std::string GetExchange() const { return either("exchange_market", "exchange_type"); }

private:
    std::string either(const char* key, const char* fallback) const
    {
        std::string value = textOf(key);
        return value.empty() ? textOf(fallback) : value;
    }
    int64_t number(const char* key, const char* fallback) const
    {
        std::string value = either(key, fallback);
        return value.empty() ? 0 : std::strtoll(value.c_str(), nullptr, 10);
    }
};

// The rows of a futures push with the push header's packet type (4 when the answer has no
// header) and message type.
class CFuturesAutoPushList : public CPlainTypedList<CFuturesAutoPushItem> {
public:
    int packetType() const { return m_packetType; }
    void setPacketType(int type) { m_packetType = type; }
    int messageType() const { return m_messageType; }
    void setMessageType(int type) { m_messageType = type; }

private:
    int m_packetType = 4;
    int m_messageType = 0;
};

class CCombineInfoItem : public CDataItem, public virtual ICombineInfoItem {
public:
    void SetProdAccount(const char* value) override { writeText("prod_account", value); }
    void SetCombiNo(const char* value) override { writeText("combi_no", value); }
    std::string GetCombiNo() override { return textOf("combi_no"); }
    void SetCombiName(const char* value) override { writeText("combi_name", value); }
    std::string GetCombiName() override { return textOf("combi_name"); }
    void SetEstablishDate(int value) override { writeText("establish_date", formatInt32(value)); }
    int GetEstablishDate() override { return int32Of("establish_date"); }
    void SetRemark(const char* value) override { writeText("remark", value); }
    std::string GetRemark() override { return textOf("remark"); }
};

class CCombineInfoList : public CTypedDataList<ICombineInfoList, CCombineInfoItem, ICombineInfoItem> {
public:
    ICombineInfoItem* GetInfoAt(int index) override { return rowAt(index); }
    ICombineInfoItem* FindByCombiNo(char number) override
    {
        for (int index = 0; index < GetCount(); ++index)
            if (CCombineInfoItem* row = rowAt(index); row && row->GetCombiNo() == std::string(1, number))
                return row;
        return nullptr;
    }
};

} // namespace trading

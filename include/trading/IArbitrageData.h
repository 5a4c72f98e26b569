// The arbitrage data model that the trading service hands to its client modules: portfolios with
// their stock codes, the basis of futures contracts against them, positions, orders in progress,
// trades, order templates with their lines and strategies with their trigger conditions. A
// record is a key/value item whose fields exist once written (texts; integers and shorts as
// "%d", doubles as "%lf"); a getter reads the first entry of its key ignoring case and gives
// the empty text, 0 or 0.0 for an absent or empty one. Nothing here takes a lock: a client that
// shares a list brackets its use with Lock and Unlock. The operations keep their order.
#pragma once

#include "trading/IDataItem.h"

#include <cstdint>
#include <string>

namespace trading {

class IPortfolioCodeList;
class ITemplateList;
class IConditionList;

// GetCodeList makes the portfolio's code list on its first call (null only when it cannot be
// made) and keeps it; GetExistingCodeList never makes one. RemoveCode deletes the first code
// record whose code equals the text exactly. The record owns the list: callers never release it.
class IPortfolioItem : public virtual IDataItem {
public:
    virtual void SetName(std::string value) = 0;       // "portfolio_name"
    virtual void SetNumber(int value) = 0;             // "portfolio_number"
    virtual void SetBalance(double value) = 0;         // "portfolio_balance"
    virtual void SetMarketvalue(double value) = 0;     // "portfolio_marketvalue"
    virtual void SetBuymarketvalue(double value) = 0;  // "portfolio_buymarketvalue"
    virtual void SetSellmarketvalue(double value) = 0; // "portfolio_sellmarketvalue"
    virtual std::string GetName() = 0;                 // "portfolio_name"
    virtual int GetNumber() = 0;                       // "portfolio_number"
    virtual double GetBalance() = 0;                   // "portfolio_balance"
    virtual double GetMarketvalue() = 0;               // "portfolio_marketvalue"
    virtual double GetBuymarketvalue() = 0;            // "portfolio_buymarketvalue"
    virtual double GetSellmarketvalue() = 0;           // "portfolio_sellmarketvalue"
    virtual IPortfolioCodeList* GetCodeList() = 0;
    virtual void RemoveCode(std::string code) = 0;
    virtual IPortfolioCodeList* GetExistingCodeList() = 0;
};
class IPortfolioList : public virtual ITypedList<IPortfolioItem> {};

class IPortfolioCodeItem : public virtual IDataItem {
public:
    virtual std::string GetCode() = 0;               // "portfolio_code"
    virtual std::string GetCodename() = 0;           // "portfolio_codename"
    virtual int GetWeight() = 0;                     // "portfolio_weight"
    virtual double GetWeightratio() = 0;             // "portfolio_weightratio"
    virtual double GetCodeprice() = 0;               // "portfolio_codeprice"
    virtual double GetSellnewprice() = 0;            // "portfolio_sellnewprice"
    virtual double GetBuynewprice() = 0;             // "portfolio_buynewprice"
    virtual int16_t GetStatus() = 0;                 // "portfolio_status"
    virtual void SetCode(std::string value) = 0;     // "portfolio_code"
    virtual void SetCodename(std::string value) = 0; // "portfolio_codename"
    virtual void SetWeight(int value) = 0;           // "portfolio_weight"
    virtual void SetWeightratio(double value) = 0;   // "portfolio_weightratio"
    virtual void SetCodeprice(double value) = 0;     // "portfolio_codeprice"
    virtual void SetBuynewprice(double value) = 0;   // "portfolio_buynewprice"
    virtual void SetSellnewprice(double value) = 0;  // "portfolio_sellnewprice"
    virtual void SetStatus(int16_t value) = 0;       // "portfolio_status"
};
class IPortfolioCodeList : public virtual ITypedList<IPortfolioCodeItem> {};

class IPortfolioInfoItem : public virtual IDataItem {
public:
    virtual std::string GetPortfolioCode() = 0;               // "portfolio_code"
    virtual int GetEntrustnum() = 0;                          // "portfolioinfo_entrustnum"
    virtual int GetCentrustnum() = 0;                         // "portfolioinfo_centrustnum"
    virtual int GetDealnum() = 0;                             // "portfolioinfo_dealnum"
    virtual int GetNeedentrustnum() = 0;                      // "portfolioinfo_needentrustnum"
    virtual int GetOrdernum() = 0;                            // "portfolioinfo_ordernum"
    virtual double GetDecinfratio() = 0;                      // "portfolioinfo_decinfratio"
    virtual double GetWeightratio() = 0;                      // "portfolioinfo_weightratio"
    virtual double GetStallprice() = 0;                       // "portfolioinfo_stallprice"
    virtual double GetOpenstallprice() = 0;                   // "portfolioinfo_openstallprice"
    virtual double GetClosestallprice() = 0;                  // "portfolioinfo_closestallprice"
    virtual int GetWeight() = 0;                              // "portfolioinfo_weight"
    virtual void SetPortfolioName(std::string value) = 0;     // "portfolio_name"
    virtual void SetPortfolioCode(std::string value) = 0;     // "portfolio_code"
    virtual void SetPortfolioCodename(std::string value) = 0; // "portfolio_codename"
    virtual void SetEntrustnum(int value) = 0;                // "portfolioinfo_entrustnum"
    virtual void SetCentrustnum(int value) = 0;               // "portfolioinfo_centrustnum"
    virtual void SetNeedentrustnum(int value) = 0;            // "portfolioinfo_needentrustnum"
    virtual void SetDealnum(int value) = 0;                   // "portfolioinfo_dealnum"
    virtual void SetOrdernum(int value) = 0;                  // "portfolioinfo_ordernum"
    virtual void SetOrderprice(double value) = 0;             // "portfolioinfo_orderprice"
    virtual void SetStallprice(double value) = 0;             // "portfolioinfo_stallprice"
    virtual void SetOpenstallprice(double value) = 0;         // "portfolioinfo_openstallprice"
    virtual void SetClosestallprice(double value) = 0;        // "portfolioinfo_closestallprice"
    virtual void SetDecinfratio(double value) = 0;            // "portfolioinfo_decinfratio"
    virtual void SetCompleteratio(double value) = 0;          // "portfolioinfo_completeratio"
    virtual void SetAccounthold(int value) = 0;               // "portfolioinfo_accounthold"
    virtual void SetSellamount(int value) = 0;                // "portfolioinfo_sellamount"
    virtual void SetArbithold(int value) = 0;                 // "portfolioinfo_arbithold"
    virtual void SetStatustext(std::string value) = 0;        // "portfolioinfo_statustext"
    virtual void SetStatus(int16_t value) = 0;                // "portfolioinfo_status"
    virtual void SetWeight(int value) = 0;                    // "portfolioinfo_weight"
    virtual void SetWeightratio(double value) = 0;            // "portfolioinfo_weightratio"
    virtual void SetShock(double value) = 0;                  // "portfolioinfo_shock"
    virtual void SetShockratio(double value) = 0;             // "portfolioinfo_shockratio"
    virtual void SetDeviation(double value) = 0;              // "portfolioinfo_deviation"
};
class IPortfolioInfoList : public virtual ITypedList<IPortfolioInfoItem> {};

class IBasisInfoItem : public virtual IDataItem {
public:
    virtual std::string GetCode() = 0;                       // "basisinfo_code"
    virtual double GetFutuprice() = 0;                       // "basisinfo_futuprice"
    virtual double GetStockprice() = 0;                      // "basisinfo_stockprice"
    virtual double GetBasis() = 0;                           // "basisinfo_basis"
    virtual double GetFundcost() = 0;                        // "basisinfo_fundcost"
    virtual double GetShockcost() = 0;                       // "basisinfo_shockcost"
    virtual double GetFollowerror() = 0;                     // "basisinfo_followerror"
    virtual double GetTradecost() = 0;                       // "basisinfo_tradecost"
    virtual double GetProfit() = 0;                          // "basisinfo_profit"
    virtual int GetLeftday() = 0;                            // "basisinfo_leftday"
    virtual double GetProfitratio() = 0;                     // "basisinfo_profitratio"
    virtual double GetYearprofitratio() = 0;                 // "basisinfo_yearprofitratio"
    virtual double GetOpenquotestall() = 0;                  // "basisinfo_openquotestall"
    virtual double GetClosequotestall() = 0;                 // "basisinfo_closequotestall"
    virtual double GetFundused() = 0;                        // "basisinfo_fundused"
    virtual void SetCode(std::string value) = 0;             // "basisinfo_code"
    virtual void SetFutuprice(double value) = 0;             // "basisinfo_futuprice"
    virtual void SetStockprice(double value) = 0;            // "basisinfo_stockprice"
    virtual void SetBasis(double value) = 0;                 // "basisinfo_basis"
    virtual void SetOpenportfolio(double value) = 0;         // "basisinfo_openportfolio"
    virtual void SetOpenquotestall(double value) = 0;        // "basisinfo_openquotestall"
    virtual void SetOpendeviation(double value) = 0;         // "basisinfo_opendeviation"
    virtual void SetOpendshock(double value) = 0;            // "basisinfo_opendshock"
    virtual void SetCloseportfolio(double value) = 0;        // "basisinfo_closeportfolio"
    virtual void SetClosequotestall(double value) = 0;       // "basisinfo_closequotestall"
    virtual void SetClosedeviation(double value) = 0;        // "basisinfo_closedeviation"
    virtual void SetClosedshock(double value) = 0;           // "basisinfo_closedshock"
    virtual void SetLeftday(int value) = 0;                  // "basisinfo_leftday"
    virtual void SetProfit(double value) = 0;                // "basisinfo_profit"
    virtual void SetProfitratio(double value) = 0;           // "basisinfo_profitratio"
    virtual void SetYearprofitratio(double value) = 0;       // "basisinfo_yearprofitratio"
    virtual void SetStatus(std::string value) = 0;           // "basisinfo_status"
    virtual void SetFundused(double value) = 0;              // "basisinfo_fundused"
    virtual void SetTradecost(double value) = 0;             // "basisinfo_tradecost"
    virtual void SetFundcost(double value) = 0;              // "basisinfo_fundcost"
    virtual void SetShockcost(double value) = 0;             // "basisinfo_shockcost"
    virtual void SetFollowerror(double value) = 0;           // "basisinfo_followerror"
    virtual void SetNoarbitragerange(std::string value) = 0; // "basisinfo_noarbitragerange"
};
class IBasisInfoList : public virtual ITypedList<IBasisInfoItem> {};

class IFutuHoldItem : public virtual IDataItem {
public:
    virtual std::string GetCode() = 0;               // "futuhold_code"
    virtual int GetTradeno() = 0;                    // "futuhold_tradeno"
    virtual int GetFutunum() = 0;                    // "futuhold_futunum"
    virtual double GetStocknum() = 0;                // "futuhold_stocknum"
    virtual int GetDirection() = 0;                  // "futuhold_direction"
    virtual double GetStockfloat() = 0;              // "futuhold_stockfloat"
    virtual double GetFutufloat() = 0;               // "futuhold_futufloat"
    virtual double GetStockachieve() = 0;            // "futuhold_stockachieve"
    virtual double GetFutuachieve() = 0;             // "futuhold_futuachieve"
    virtual double GetCostprice() = 0;               // "futuhold_costprice"
    virtual double GetFutuvalue() = 0;               // "futuhold_futuvalue"
    virtual double GetTimeprofit() = 0;              // "futuhold_timeprofit"
    virtual double GetOpenbasis() = 0;               // "futuhold_openbasis"
    virtual double GetClosebasis() = 0;              // "futuhold_closebasis"
    virtual double GetAchieveprofit() = 0;           // "futuhold_achieveprofit"
    virtual double GetFloatprofit() = 0;             // "futuhold_floatprofit"
    virtual int GetOpendate() = 0;                   // "futuhold_opendate"
    virtual int GetContractnum() = 0;                // "futuhold_contractnum"
    virtual double GetTotalprofit() = 0;             // "futuhold_totalprofit"
    virtual double GetTradefee() = 0;                // "futuhold_tradefee"
    virtual void SetCode(std::string value) = 0;     // "futuhold_code"
    virtual void SetTradeno(int value) = 0;          // "futuhold_tradeno"
    virtual void SetDirection(int value) = 0;        // "futuhold_direction"
    virtual void SetStocknum(double value) = 0;      // "futuhold_stocknum"
    virtual void SetFutunum(int value) = 0;          // "futuhold_futunum"
    virtual void SetExposure(double value) = 0;      // "futuhold_exposure"
    virtual void SetFutuachieve(double value) = 0;   // "futuhold_futuachieve"
    virtual void SetStockachieve(double value) = 0;  // "futuhold_stockachieve"
    virtual void SetAchieveprofit(double value) = 0; // "futuhold_achieveprofit"
    virtual void SetFutufloat(double value) = 0;     // "futuhold_futufloat"
    virtual void SetStockfloat(double value) = 0;    // "futuhold_stockfloat"
    virtual void SetFloatprofit(double value) = 0;   // "futuhold_floatprofit"
    virtual void SetTotalprofit(double value) = 0;   // "futuhold_totalprofit"
    virtual void SetTimeprofit(double value) = 0;    // "futuhold_timeprofit"
    virtual void SetStatus(std::string value) = 0;   // "futuhold_status"
    virtual void SetOpendate(int value) = 0;         // "futuhold_opendate"
    virtual void SetFutuvalue(double value) = 0;     // "futuhold_futuvalue"
    virtual void SetStockvalue(double value) = 0;    // "futuhold_stockvalue"
    virtual void SetOpenbasis(double value) = 0;     // "futuhold_openbasis"
    virtual void SetClosebasis(double value) = 0;    // "futuhold_closebasis"
    virtual void SetContractnum(int value) = 0;      // "futuhold_contractnum"
    virtual void SetCostprice(double value) = 0;     // "futuhold_costprice"
    virtual void SetTradefee(const char* value) = 0; // "futuhold_tradefee"
};
class IFutuHoldList : public virtual ITypedList<IFutuHoldItem> {};

class IFutuEntrustInfoItem : public virtual IDataItem {
public:
    virtual std::string GetCode() = 0;             // "futuentrust_code"
    virtual int GetNum() = 0;                      // "futuentrust_num"
    virtual int GetNeednum() = 0;                  // "futuentrust_neednum"
    virtual int GetDealnum() = 0;                  // "futuentrust_dealnum"
    virtual int GetOrdernum() = 0;                 // "futuentrust_ordernum"
    virtual double GetOrderprice() = 0;            // "futuentrust_orderprice"
    virtual double GetQuoteprice() = 0;            // "futuentrust_quoteprice"
    virtual double GetOquoteprice() = 0;           // "futuentrust_oquoteprice"
    virtual double GetCquoteprice() = 0;           // "futuentrust_cquoteprice"
    virtual int GetCodenum() = 0;                  // "futuentrust_codenum"
    virtual void SetCode(std::string value) = 0;   // "futuentrust_code"
    virtual void SetNum(int value) = 0;            // "futuentrust_num"
    virtual void SetNeednum(int value) = 0;        // "futuentrust_neednum"
    virtual void SetDealnum(int value) = 0;        // "futuentrust_dealnum"
    virtual void SetOrdernum(int value) = 0;       // "futuentrust_ordernum"
    virtual void SetOrderprice(double value) = 0;  // "futuentrust_orderprice"
    virtual void SetQuoteprice(double value) = 0;  // "futuentrust_quoteprice"
    virtual void SetOquoteprice(double value) = 0; // "futuentrust_oquoteprice"
    virtual void SetCquoteprice(double value) = 0; // "futuentrust_cquoteprice"
    virtual void SetCodenum(int value) = 0;        // "futuentrust_codenum"
};
class IFutuEntrustInfoList : public virtual ITypedList<IFutuEntrustInfoItem> {};

class IStockHoldInfoItem : public virtual IDataItem {
public:
    virtual int GetTradeno() = 0;                      // "stockhold_tradeno"
    virtual std::string GetFutucode() = 0;             // "stockhold_futucode"
    virtual std::string GetStockcode() = 0;            // "stockhold_stockcode"
    virtual int GetArbithold() = 0;                    // "stockhold_arbithold"
    virtual int GetArbitenablehold() = 0;              // "stockhold_arbitenablehold"
    virtual double GetCostprice() = 0;                 // "stockhold_costprice"
    virtual double GetNewprice() = 0;                  // "stockhold_newprice"
    virtual int GetAccounthold() = 0;                  // "stockhold_accounthold"
    virtual int GetAccountenablehold() = 0;            // "stockhold_accountenablehold"
    virtual double GetFloatprofit() = 0;               // "stockhold_floatprofit"
    virtual double GetAchieveprofit() = 0;             // "stockhold_achieveprofit"
    virtual double GetTradefee() = 0;                  // "stockhold_tradefee"
    virtual void SetTradeno(int value) = 0;            // "stockhold_tradeno"
    virtual void SetFutucode(std::string value) = 0;   // "stockhold_futucode"
    virtual void SetStockcode(std::string value) = 0;  // "stockhold_stockcode"
    virtual void SetCodename(std::string value) = 0;   // "stockhold_codename"
    virtual void SetAccounthold(int value) = 0;        // "stockhold_accounthold"
    virtual void SetAccountenablehold(int value) = 0;  // "stockhold_accountenablehold"
    virtual void SetArbithold(int value) = 0;          // "stockhold_arbithold"
    virtual void SetArbitenablehold(int value) = 0;    // "stockhold_arbitenablehold"
    virtual void SetCostprice(double value) = 0;       // "stockhold_costprice"
    virtual void SetNewprice(double value) = 0;        // "stockhold_newprice"
    virtual void SetFloatprofit(double value) = 0;     // "stockhold_floatprofit"
    virtual void SetAchieveprofit(double value) = 0;   // "stockhold_achieveprofit"
    virtual void SetStatustext(std::string value) = 0; // "stockhold_statustext"
    virtual void SetStatus(int16_t value) = 0;         // "stockhold_status"
    virtual void SetTradefee(double value) = 0;        // "stockhold_tradefee"
};
class IStockHoldInfoList : public virtual ITypedList<IStockHoldInfoItem> {};

class ITradeInfoItem : public virtual IDataItem {
public:
    virtual std::string GetFutucode() = 0;                // "tradeinfo_futucode"
    virtual int GetTradeno() = 0;                         // "tradeinfo_tradeno"
    virtual int GetPosition() = 0;                        // "tradeinfo_position"
    virtual int GetDirection() = 0;                       // "tradeinfo_direction"
    virtual std::string GetPortfolioName() = 0;           // "portfolio_name"
    virtual int GetFutudealnum() = 0;                     // "tradeinfo_futudealnum"
    virtual double GetFutudealamount() = 0;               // "tradeinfo_futudealamount"
    virtual double GetStockdealamount() = 0;              // "tradeinfo_stockdealamount"
    virtual int GetEntrustnum() = 0;                      // "tradeinfo_entrustnum"
    virtual int GetDealnum() = 0;                         // "tradeinfo_dealnum"
    virtual double GetDealbasis() = 0;                    // "tradeinfo_dealbasis"
    virtual int GetDate() = 0;                            // "tradeinfo_date"
    virtual void SetFutucode(std::string value) = 0;      // "tradeinfo_futucode"
    virtual void SetTradeno(int value) = 0;               // "tradeinfo_tradeno"
    virtual void SetPositiontext(std::string value) = 0;  // "tradeinfo_positiontext"
    virtual void SetPosition(int value) = 0;              // "tradeinfo_position"
    virtual void SetDirectiontext(std::string value) = 0; // "tradeinfo_directiontext"
    virtual void SetDirection(int value) = 0;             // "tradeinfo_direction"
    virtual void SetPortfolioName(std::string value) = 0; // "portfolio_name"
    virtual void SetFutudealnum(int value) = 0;           // "tradeinfo_futudealnum"
    virtual void SetRefbasis(double value) = 0;           // "tradeinfo_refbasis"
    virtual void SetDealbasis(double value) = 0;          // "tradeinfo_dealbasis"
    virtual void SetSuspoint(double value) = 0;           // "tradeinfo_suspoint"
    virtual void SetFutudealamount(double value) = 0;     // "tradeinfo_futudealamount"
    virtual void SetStockdealamount(double value) = 0;    // "tradeinfo_stockdealamount"
    virtual void SetTradetypetext(std::string value) = 0; // "tradeinfo_tradetypetext"
    virtual void SetTradetype(int16_t value) = 0;         // "tradeinfo_tradetype"
    virtual void SetStatustext(std::string value) = 0;    // "tradeinfo_statustext"
    virtual void SetStatus(int16_t value) = 0;            // "tradeinfo_status"
    virtual void SetEntrustnum(int value) = 0;            // "tradeinfo_entrustnum"
    virtual void SetDealnum(int value) = 0;               // "tradeinfo_dealnum"
    virtual void SetBentrustbasis(double value) = 0;      // "tradeinfo_bentrustbasis"
    virtual void SetBentrustpankou(double value) = 0;     // "tradeinfo_bentrustpankou"
    virtual void SetEentrustbasis(double value) = 0;      // "tradeinfo_eentrustbasis"
    virtual void SetEentrustpankou(double value) = 0;     // "tradeinfo_eentrustpankou"
    virtual void SetPortfolionum(int value) = 0;          // "tradeinfo_portfolionum"
    virtual void SetUppricenum(int value) = 0;            // "tradeinfo_uppricenum"
    virtual void SetDownpricenum(int value) = 0;          // "tradeinfo_downpricenum"
    virtual void SetSuspnum(int value) = 0;               // "tradeinfo_suspnum"
    virtual void SetConnum(std::string value) = 0;        // "tradeinfo_connum"
    virtual void SetCompletenum(std::string value) = 0;   // "tradeinfo_completenum"
    virtual void SetTriggertime(int value) = 0;           // "tradeinfo_triggertime"
    virtual void SetTriggerbasis(double value) = 0;       // "tradeinfo_triggerbasis"
    virtual void SetTriggerpankou(double value) = 0;      // "tradeinfo_triggerpankou"
    virtual void SetDate(int value) = 0;                  // "tradeinfo_date"
};
class ITradeInfoList : public virtual ITypedList<ITradeInfoItem> {};

// A template holds its line list from its making to its end (GetTemplateList).
class ITemplateInfoItem : public virtual IDataItem {
public:
    virtual void SetName(std::string value) = 0;  // "templateinfo_name"
    virtual void SetPurchandredem(int value) = 0; // "templateinfo_purchandredem"
    virtual void SetRatio(double value) = 0;      // "templateinfo_ratio"
    virtual double GetRatio() = 0;                // "templateinfo_ratio"
    virtual int GetPurchandredem() = 0;           // "templateinfo_purchandredem"
    virtual std::string GetName() = 0;            // "templateinfo_name"
    virtual ITemplateList* GetTemplateList() = 0;
};
class ITemplateInfolist : public virtual ITypedList<ITemplateInfoItem> {};

class ITemplateItem : public virtual IDataItem {
public:
    virtual void SetPosition(int16_t value) = 0;          // "template_position"
    virtual void SetFutucode(std::string value) = 0;      // "template_futucode"
    virtual void SetFutunum(int value) = 0;               // "template_futunum"
    virtual void SetPortfolioname(std::string value) = 0; // "template_portfolioname"
    virtual void SetStocknum(int value) = 0;              // "template_stocknum"
    virtual void SetFutuquotestall(int16_t value) = 0;    // "template_futuquotestall"
    virtual void SetFutupricedeviation(int value) = 0;    // "template_futupricedeviation"
    virtual void SetStockquotestall(int16_t value) = 0;   // "template_stockquotestall"
    virtual void SetStockpricedeviation(int value) = 0;   // "template_stockpricedeviation"
    virtual void SetOrder(int16_t value) = 0;             // "template_order"
    virtual void SetIntervtime(int16_t value) = 0;        // "template_intervtime"
    virtual void SetInitalnum(int value) = 0;             // "template_initalnum"
    virtual void SetSplitnum(int value) = 0;              // "template_splitnum"
    virtual int16_t GetPosition() = 0;                    // "template_position"
    virtual std::string GetFutucode() = 0;                // "template_futucode"
    virtual int GetFutunum() = 0;                         // "template_futunum"
    virtual std::string GetPortfolioname() = 0;           // "template_portfolioname"
    virtual int GetStocknum() = 0;                        // "template_stocknum"
    virtual int16_t GetFutuquotestall() = 0;              // "template_futuquotestall"
    virtual int GetFutupricedeviation() = 0;              // "template_futupricedeviation"
    virtual int16_t GetStockquotestall() = 0;             // "template_stockquotestall"
    virtual int GetStockpricedeviation() = 0;             // "template_stockpricedeviation"
    virtual int16_t GetOrder() = 0;                       // "template_order"
    virtual int16_t GetIntervtime() = 0;                  // "template_intervtime"
    virtual int GetInitalnum() = 0;                       // "template_initalnum"
    virtual int GetSplitnum() = 0;                        // "template_splitnum"
};
class ITemplateList : public virtual ITypedList<ITemplateItem> {};

// A strategy holds its condition list from its making to its end; RemoveCondition deletes the
// first condition whose number equals the one given.
class IStrategyItem : public virtual IDataItem {
public:
    virtual void SetName(std::string value) = 0;        // "strategy_name"
    virtual void SetLevel1path(std::string value) = 0;  // "strategy_level1path"
    virtual void SetLevel1alarm(int16_t value) = 0;     // "strategy_level1alarm"
    virtual void SetLevel2path(std::string value) = 0;  // "strategy_level2path"
    virtual void SetLevel2alarm(int16_t value) = 0;     // "strategy_level2alarm"
    virtual void SetEntrustpath(std::string value) = 0; // "strategy_entrustpath"
    virtual void SetEntrustalarm(int16_t value) = 0;    // "strategy_entrustalarm"
    virtual void SetMaxhold(int value) = 0;             // "strategy_maxhold"
    virtual void SetMinhold(int value) = 0;             // "strategy_minhold"
    virtual void SetFutucbwaittime(int value) = 0;      // "strategy_futucbwaittime"
    virtual void SetStockcbwaittime(int value) = 0;     // "strategy_stockcbwaittime"
    virtual void SetEntrusttime(int value) = 0;         // "strategy_entrusttime"
    virtual void SetConfirm(int16_t value) = 0;         // "strategy_confirm"
    virtual void SetIgnorerisk(int16_t value) = 0;      // "strategy_ignorerisk"
    virtual std::string GetName() = 0;                  // "strategy_name"
    virtual std::string GetLevel1path() = 0;            // "strategy_level1path"
    virtual int16_t GetLevel1alarm() = 0;               // "strategy_level1alarm"
    virtual std::string GetLevel2path() = 0;            // "strategy_level2path"
    virtual int16_t GetLevel2alarm() = 0;               // "strategy_level2alarm"
    virtual std::string GetEntrustpath() = 0;           // "strategy_entrustpath"
    virtual int16_t GetEntrustalarm() = 0;              // "strategy_entrustalarm"
    virtual int GetMaxhold() = 0;                       // "strategy_maxhold"
    virtual int GetMinhold() = 0;                       // "strategy_minhold"
    virtual int GetFutucbwaittime() = 0;                // "strategy_futucbwaittime"
    virtual int GetStockcbwaittime() = 0;               // "strategy_stockcbwaittime"
    virtual int GetEntrusttime() = 0;                   // "strategy_entrusttime"
    virtual int16_t GetConfirm() = 0;                   // "strategy_confirm"
    virtual int16_t GetIgnorerisk() = 0;                // "strategy_ignorerisk"
    virtual IConditionList* GetConditionList() = 0;
    virtual void RemoveCondition(int number) = 0;
};
class IStrategyList : public virtual ITypedList<IStrategyItem> {};

// A condition is numbered when it is made (one counter of the process, from 1, never reused):
// its first entry is "condition_id".
class IConditionItem : public virtual IDataItem {
public:
    virtual int GetId() = 0;                           // "condition_id"
    virtual double GetTitularbasis() = 0;              // "condition_titularbasis"
    virtual double GetQuotebasis() = 0;                // "condition_quotebasis"
    virtual int GetEntrustnum() = 0;                   // "condition_entrustnum"
    virtual int16_t GetPosition() = 0;                 // "condition_position"
    virtual int16_t GetArbitdirection() = 0;           // "condition_arbitdirection"
    virtual int GetDealnum() = 0;                      // "condition_dealnum"
    virtual void SetName(std::string value) = 0;       // "condition_name"
    virtual void SetTitularbasis(double value) = 0;    // "condition_titularbasis"
    virtual void SetQuotebasis(double value) = 0;      // "condition_quotebasis"
    virtual void SetEntrustnum(int value) = 0;         // "condition_entrustnum"
    virtual void SetPosition(int16_t value) = 0;       // "condition_position"
    virtual void SetArbitdirection(int16_t value) = 0; // "condition_arbitdirection"
    virtual void SetDealnum(int value) = 0;            // "condition_dealnum"
};
class IConditionList : public virtual ITypedList<IConditionItem> {};

// The factory of the typed lists; it holds nothing, and the lists it made outlive it. Every list
// carries one reference, the caller's.
class ITradeArbitrageData {
public:
    virtual void Release() = 0;
    virtual IPortfolioList* CreatePortfolioList() = 0;
    virtual IBasisInfoList* CreateBasisInfoList() = 0;
    virtual IFutuHoldList* CreateFutuHoldList() = 0;
    virtual IPortfolioInfoList* CreatePortfolioInfoList() = 0;
    virtual IStockHoldInfoList* CreateStockHoldInfoList() = 0;
    virtual ITradeInfoList* CreateTradeInfoList() = 0;
    virtual ITemplateInfolist* CreateTemplateInfoList() = 0;
    virtual IStrategyList* CreateStrategyList() = 0;
    virtual IFutuEntrustInfoList* CreateFutuEntrustInfoList() = 0;
    virtual ~ITradeArbitrageData() = default;
};

// Plain key/value lists for the rows of the client's own database queries.
class ISqlite3QueryData {
public:
    virtual void Release() = 0;
    virtual IDataList* CreateList() = 0; // a new empty list, the caller's reference
    virtual ~ISqlite3QueryData() = default;
};

} // namespace trading

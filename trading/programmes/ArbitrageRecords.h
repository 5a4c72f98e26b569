// The records and lists of the arbitrage data model (trading/IArbitrageData.h) and its two
// factories. The records keep what clients write; they compute nothing.
#pragma once

#include "business/TypedList.h"
#include "trading/IArbitrageData.h"

namespace trading {

// Field storage of the arbitrage records: integers and shorts written as "%d", doubles as "%lf".
class CArbitrageRecord : public CDataItem {
protected:
    // Shorts widen to int on the way in, so a status of -1 is kept as "-1"; the int16_t getters
    // narrow the number again and give -1 back.
    void writeNumber(const char* key, int value);
    // The text keeps six digits after the decimal point, so precision is lost on writing: 1.0 / 3
    // is kept as "0.333333", 12.5 as "12.500000", and 0.0000004 as "0.000000", which reads back as
    // zero. Compare a value read back with a tolerance, not with the exact double that was set.
    void writeDouble(const char* key, double value);
};

// One row of a portfolio's code list. A setter and its getter meet only through the text of their
// key, which the compiler does not check, so a key has to be changed in both at once. The
// interface is a virtual base: a row held as IPortfolioCodeItem cannot be turned back into this
// class with static_cast, only with dynamic_cast.
class CPortfolioCodeItem : public CArbitrageRecord, public virtual IPortfolioCodeItem {
public:
    // CPortfolioItem::RemoveCode compares this text exactly, so codes that differ in case or in a
    // space are different codes.
    std::string GetCode() override { return textOf("portfolio_code"); }
    std::string GetCodename() override { return textOf("portfolio_codename"); }
    // The weight and the weight ratio are two fields: writing one leaves the other as it was, and
    // nothing here checks that the ratios of a list add up.
    int GetWeight() override { return int32Of("portfolio_weight"); }
    double GetWeightratio() override { return doubleOf("portfolio_weightratio"); }
    double GetCodeprice() override { return doubleOf("portfolio_codeprice"); }
    double GetSellnewprice() override { return doubleOf("portfolio_sellnewprice"); }
    double GetBuynewprice() override { return doubleOf("portfolio_buynewprice"); }
    // The cast loses nothing for values written by SetStatus, which takes a short. A larger number
    // stored under the key by other means would be cut to 16 bits: 70000 would come out as 4464.
    int16_t GetStatus() override { return static_cast<int16_t>(int32Of("portfolio_status")); }
    void SetCode(std::string value) override { writeText("portfolio_code", value); }
    void SetCodename(std::string value) override { writeText("portfolio_codename", value); }
    void SetWeight(int value) override { writeNumber("portfolio_weight", value); }
    void SetWeightratio(double value) override { writeDouble("portfolio_weightratio", value); }
    void SetCodeprice(double value) override { writeDouble("portfolio_codeprice", value); }
    void SetBuynewprice(double value) override { writeDouble("portfolio_buynewprice", value); }
    void SetSellnewprice(double value) override { writeDouble("portfolio_sellnewprice", value); }
    void SetStatus(int16_t value) override { writeNumber("portfolio_status", value); }
};
// An empty class that gives the list a name of its own and the default constructor that newList
// calls; its behaviour is that of CTypedDataList.
class CPortfolioCodeList
    : public CTypedDataList<IPortfolioCodeList, CPortfolioCodeItem, IPortfolioCodeItem> {};

// A portfolio: stored figures and, beside them, a list of codes that the record owns. The two are
// not linked. Adding or removing a code changes neither the number nor any balance or market
// value, so a client that edits the list has to write the figures again itself.
class CPortfolioItem : public CArbitrageRecord, public virtual IPortfolioItem {
public:
    void SetName(std::string value) override { writeText("portfolio_name", value); }
    // This is what the client wrote and not the length of the code list: after SetNumber(3) and
    // one RemoveCode, GetNumber still gives 3.
    void SetNumber(int value) override { writeNumber("portfolio_number", value); }
    void SetBalance(double value) override { writeDouble("portfolio_balance", value); }
    void SetMarketvalue(double value) override { writeDouble("portfolio_marketvalue", value); }
    // The market value, its buy side and its sell side have three separate keys; setting one side
    // does not touch the total.
    void SetBuymarketvalue(double value) override
    {
        writeDouble("portfolio_buymarketvalue", value);
    }
    void SetSellmarketvalue(double value) override
    {
        writeDouble("portfolio_sellmarketvalue", value);
    }
    std::string GetName() override { return textOf("portfolio_name"); }
    int GetNumber() override { return int32Of("portfolio_number"); }
    double GetBalance() override { return doubleOf("portfolio_balance"); }
    double GetMarketvalue() override { return doubleOf("portfolio_marketvalue"); }
    double GetBuymarketvalue() override { return doubleOf("portfolio_buymarketvalue"); }
    double GetSellmarketvalue() override { return doubleOf("portfolio_sellmarketvalue"); }
    // Releases the code list if there is one; a portfolio whose list was never asked for has
    // nothing to give back.
    ~CPortfolioItem() override;
    // Makes the list at the first call and returns the same one afterwards. The pointer is
    // borrowed: the record releases the list itself, so the caller must not release it as well.
    // The result is null if memory runs out, and the next call then tries again.
    IPortfolioCodeList* GetCodeList() override;
    // Removes only the first row with the code: from A, B, A, removing A leaves B, A. Without a
    // list it does nothing, and it does not make one.
    void RemoveCode(std::string code) override;
    // For callers that only want to look: null says that no list was made so far, which differs
    // from a list that exists and is empty.
    IPortfolioCodeList* GetExistingCodeList() override;

private:
    // Null until GetCodeList makes the list. After that it stays set for the life of the record,
    // even when RemoveCode has taken out the last row.
    CPortfolioCodeList* m_codes = nullptr;
};
class CPortfolioList : public CTypedDataList<IPortfolioList, CPortfolioItem, IPortfolioItem> {};

// Keys of two prefixes meet in this record. The portfolio's name, the code and the code's name use
// the same portfolio_ keys as CPortfolioItem and CPortfolioCodeItem, while the other fields start
// with portfolioinfo_. Equal keys do not share a value, since each record keeps its own fields;
// they only let the same key text be used on the different records.
class CPortfolioInfoItem : public CArbitrageRecord, public virtual IPortfolioInfoItem {
public:
    std::string GetPortfolioCode() override { return textOf("portfolio_code"); }
    // The five counts are independent numbers, and none is worked out from another:
    // SetEntrustnum(500) followed by SetDealnum(200) leaves the needentrustnum field as it was,
    // not at 300.
    int GetEntrustnum() override { return int32Of("portfolioinfo_entrustnum"); }
    int GetCentrustnum() override { return int32Of("portfolioinfo_centrustnum"); }
    int GetDealnum() override { return int32Of("portfolioinfo_dealnum"); }
    int GetNeedentrustnum() override { return int32Of("portfolioinfo_needentrustnum"); }
    int GetOrdernum() override { return int32Of("portfolioinfo_ordernum"); }
    double GetDecinfratio() override { return doubleOf("portfolioinfo_decinfratio"); }
    double GetWeightratio() override { return doubleOf("portfolioinfo_weightratio"); }
    // The plain, open and close stall prices are three fields of their own; this getter does not
    // choose between the other two.
    double GetStallprice() override { return doubleOf("portfolioinfo_stallprice"); }
    double GetOpenstallprice() override { return doubleOf("portfolioinfo_openstallprice"); }
    double GetClosestallprice() override { return doubleOf("portfolioinfo_closestallprice"); }
    int GetWeight() override { return int32Of("portfolioinfo_weight"); }
    // The portfolio's name and the code's name have setters but no getter in this class; of the
    // portfolio_ fields only the code can be read through a typed call.
    void SetPortfolioName(std::string value) override { writeText("portfolio_name", value); }
    void SetPortfolioCode(std::string value) override { writeText("portfolio_code", value); }
    void SetPortfolioCodename(std::string value) override
    {
        writeText("portfolio_codename", value);
    }
    void SetEntrustnum(int value) override { writeNumber("portfolioinfo_entrustnum", value); }
    void SetCentrustnum(int value) override { writeNumber("portfolioinfo_centrustnum", value); }
    void SetNeedentrustnum(int value) override
    {
        writeNumber("portfolioinfo_needentrustnum", value);
    }
    void SetDealnum(int value) override { writeNumber("portfolioinfo_dealnum", value); }
    void SetOrdernum(int value) override { writeNumber("portfolioinfo_ordernum", value); }
    void SetOrderprice(double value) override { writeDouble("portfolioinfo_orderprice", value); }
    void SetStallprice(double value) override { writeDouble("portfolioinfo_stallprice", value); }
    void SetOpenstallprice(double value) override
    {
        writeDouble("portfolioinfo_openstallprice", value);
    }
    void SetClosestallprice(double value) override
    {
        writeDouble("portfolioinfo_closestallprice", value);
    }
    void SetDecinfratio(double value) override { writeDouble("portfolioinfo_decinfratio", value); }
    // The ratio is not derived from the counts, so the caller divides first: 200 dealt of 500
    // entrusted, given as a fraction, is 0.4 and is kept as "0.400000". It has no getter here.
    void SetCompleteratio(double value) override
    {
        writeDouble("portfolioinfo_completeratio", value);
    }
    // The account hold, the sell amount and the arbit hold are written here without getters in
    // this class. No check compares them, so a sell amount above the hold is kept as given.
    void SetAccounthold(int value) override { writeNumber("portfolioinfo_accounthold", value); }
    void SetSellamount(int value) override { writeNumber("portfolioinfo_sellamount", value); }
    void SetArbithold(int value) override { writeNumber("portfolioinfo_arbithold", value); }
    // The text and the number of the status are separate fields. A caller that changes one has to
    // change the other, or a display of the text and a test of the number will disagree.
    void SetStatustext(std::string value) override { writeText("portfolioinfo_statustext", value); }
    void SetStatus(int16_t value) override { writeNumber("portfolioinfo_status", value); }
    void SetWeight(int value) override { writeNumber("portfolioinfo_weight", value); }
    void SetWeightratio(double value) override { writeDouble("portfolioinfo_weightratio", value); }
    void SetShock(double value) override { writeDouble("portfolioinfo_shock", value); }
    void SetShockratio(double value) override { writeDouble("portfolioinfo_shockratio", value); }
    void SetDeviation(double value) override { writeDouble("portfolioinfo_deviation", value); }
};
class CPortfolioInfoList
    : public CTypedDataList<IPortfolioInfoList, CPortfolioInfoItem, IPortfolioInfoItem> {};

// Prices, costs and results stand side by side, and none is computed from the others. After
// SetFutuprice(3510.2) and SetStockprice(3500.0) the basis is still whatever SetBasis wrote last,
// not 10.2. The client therefore has to write all dependent fields again whenever a price changes,
// or the record mixes old and new figures.
class CBasisInfoItem : public CArbitrageRecord, public virtual IBasisInfoItem {
public:
    std::string GetCode() override { return textOf("basisinfo_code"); }
    double GetFutuprice() override { return doubleOf("basisinfo_futuprice"); }
    double GetStockprice() override { return doubleOf("basisinfo_stockprice"); }
    double GetBasis() override { return doubleOf("basisinfo_basis"); }
    double GetFundcost() override { return doubleOf("basisinfo_fundcost"); }
    double GetShockcost() override { return doubleOf("basisinfo_shockcost"); }
    double GetFollowerror() override { return doubleOf("basisinfo_followerror"); }
    double GetTradecost() override { return doubleOf("basisinfo_tradecost"); }
    double GetProfit() override { return doubleOf("basisinfo_profit"); }
    // Changing the days left does not adjust the yearly profit ratio, which is a stored field like
    // the rest.
    int GetLeftday() override { return int32Of("basisinfo_leftday"); }
    double GetProfitratio() override { return doubleOf("basisinfo_profitratio"); }
    double GetYearprofitratio() override { return doubleOf("basisinfo_yearprofitratio"); }
    double GetOpenquotestall() override { return doubleOf("basisinfo_openquotestall"); }
    double GetClosequotestall() override { return doubleOf("basisinfo_closequotestall"); }
    double GetFundused() override { return doubleOf("basisinfo_fundused"); }
    void SetCode(std::string value) override { writeText("basisinfo_code", value); }
    void SetFutuprice(double value) override { writeDouble("basisinfo_futuprice", value); }
    void SetStockprice(double value) override { writeDouble("basisinfo_stockprice", value); }
    void SetBasis(double value) override { writeDouble("basisinfo_basis", value); }
    // The open and the close side have four fields each: portfolio, quote stall, deviation and
    // dshock. Of each four only the quote stall can be read back through a getter of this class.
    void SetOpenportfolio(double value) override { writeDouble("basisinfo_openportfolio", value); }
    void SetOpenquotestall(double value) override
    {
        writeDouble("basisinfo_openquotestall", value);
    }
    void SetOpendeviation(double value) override { writeDouble("basisinfo_opendeviation", value); }
    void SetOpendshock(double value) override { writeDouble("basisinfo_opendshock", value); }
    void SetCloseportfolio(double value) override
    {
        writeDouble("basisinfo_closeportfolio", value);
    }
    void SetClosequotestall(double value) override
    {
        writeDouble("basisinfo_closequotestall", value);
    }
    void SetClosedeviation(double value) override
    {
        writeDouble("basisinfo_closedeviation", value);
    }
    void SetClosedshock(double value) override { writeDouble("basisinfo_closedshock", value); }
    void SetLeftday(int value) override { writeNumber("basisinfo_leftday", value); }
    void SetProfit(double value) override { writeDouble("basisinfo_profit", value); }
    void SetProfitratio(double value) override { writeDouble("basisinfo_profitratio", value); }
    void SetYearprofitratio(double value) override
    {
        writeDouble("basisinfo_yearprofitratio", value);
    }
    // The status is free text in this record, whereas the portfolio info, stock hold and trade
    // info records take a number; code that handles several kinds of record cannot treat their
    // status fields alike.
    void SetStatus(std::string value) override { writeText("basisinfo_status", value); }
    void SetFundused(double value) override { writeDouble("basisinfo_fundused", value); }
    void SetTradecost(double value) override { writeDouble("basisinfo_tradecost", value); }
    void SetFundcost(double value) override { writeDouble("basisinfo_fundcost", value); }
    void SetShockcost(double value) override { writeDouble("basisinfo_shockcost", value); }
    void SetFollowerror(double value) override { writeDouble("basisinfo_followerror", value); }
    // The range arrives as finished text and is stored as one field. The rounding of writeDouble
    // does not apply, and whoever needs its bounds as numbers has to take the text apart.
    void SetNoarbitragerange(std::string value) override
    {
        writeText("basisinfo_noarbitragerange", value);
    }
};
class CBasisInfoList : public CTypedDataList<IBasisInfoList, CBasisInfoItem, IBasisInfoItem> {};

// A futures holding with its stock side. Floating and achieved profits are kept for each side and
// again as overall fields, without any adding up here: SetFutufloat(100) and SetStockfloat(-40) do
// not make the floating profit 60. The caller sums the sides and writes the overall values itself.
class CFutuHoldItem : public CArbitrageRecord, public virtual IFutuHoldItem {
public:
    std::string GetCode() override { return textOf("futuhold_code"); }
    // Trade numbers also occur in the stock hold and trade info records, each under a key with its
    // own prefix. Nothing here checks that a number used in one record exists in another.
    int GetTradeno() override { return int32Of("futuhold_tradeno"); }
    int GetFutunum() override { return int32Of("futuhold_futunum"); }
    // The stock number is a double while the futures number is an int, so their stored texts
    // differ in form: 300 becomes "300.000000" here and "300" there. Code that compares the raw
    // texts has to allow for that.
    double GetStocknum() override { return doubleOf("futuhold_stocknum"); }
    int GetDirection() override { return int32Of("futuhold_direction"); }
    double GetStockfloat() override { return doubleOf("futuhold_stockfloat"); }
    double GetFutufloat() override { return doubleOf("futuhold_futufloat"); }
    double GetStockachieve() override { return doubleOf("futuhold_stockachieve"); }
    double GetFutuachieve() override { return doubleOf("futuhold_futuachieve"); }
    double GetCostprice() override { return doubleOf("futuhold_costprice"); }
    double GetFutuvalue() override { return doubleOf("futuhold_futuvalue"); }
    double GetTimeprofit() override { return doubleOf("futuhold_timeprofit"); }
    double GetOpenbasis() override { return doubleOf("futuhold_openbasis"); }
    double GetClosebasis() override { return doubleOf("futuhold_closebasis"); }
    double GetAchieveprofit() override { return doubleOf("futuhold_achieveprofit"); }
    double GetFloatprofit() override { return doubleOf("futuhold_floatprofit"); }
    // The date is a plain int and is kept as given; its form is not checked.
    int GetOpendate() override { return int32Of("futuhold_opendate"); }
    int GetContractnum() override { return int32Of("futuhold_contractnum"); }
    double GetTotalprofit() override { return doubleOf("futuhold_totalprofit"); }
    double GetTradefee() override { return doubleOf("futuhold_tradefee"); }
    void SetCode(std::string value) override { writeText("futuhold_code", value); }
    void SetTradeno(int value) override { writeNumber("futuhold_tradeno", value); }
    void SetDirection(int value) override { writeNumber("futuhold_direction", value); }
    void SetStocknum(double value) override { writeDouble("futuhold_stocknum", value); }
    void SetFutunum(int value) override { writeNumber("futuhold_futunum", value); }
    // The exposure, like the stock value and the status text, can be set but has no getter in this
    // class.
    void SetExposure(double value) override { writeDouble("futuhold_exposure", value); }
    void SetFutuachieve(double value) override { writeDouble("futuhold_futuachieve", value); }
    void SetStockachieve(double value) override { writeDouble("futuhold_stockachieve", value); }
    void SetAchieveprofit(double value) override { writeDouble("futuhold_achieveprofit", value); }
    void SetFutufloat(double value) override { writeDouble("futuhold_futufloat", value); }
    void SetStockfloat(double value) override { writeDouble("futuhold_stockfloat", value); }
    void SetFloatprofit(double value) override { writeDouble("futuhold_floatprofit", value); }
    void SetTotalprofit(double value) override { writeDouble("futuhold_totalprofit", value); }
    void SetTimeprofit(double value) override { writeDouble("futuhold_timeprofit", value); }
    void SetStatus(std::string value) override { writeText("futuhold_status", value); }
    void SetOpendate(int value) override { writeNumber("futuhold_opendate", value); }
    void SetFutuvalue(double value) override { writeDouble("futuhold_futuvalue", value); }
    void SetStockvalue(double value) override { writeDouble("futuhold_stockvalue", value); }
    void SetOpenbasis(double value) override { writeDouble("futuhold_openbasis", value); }
    void SetClosebasis(double value) override { writeDouble("futuhold_closebasis", value); }
    void SetContractnum(int value) override { writeNumber("futuhold_contractnum", value); }
    void SetCostprice(double value) override { writeDouble("futuhold_costprice", value); }
    // The fee comes as text and is stored without passing through writeDouble, so "3.14159265"
    // keeps its eight decimals, while GetTradefee reads the same field as a number. The stock hold
    // record takes its fee as a double and therefore keeps six decimals.
    void SetTradefee(const char* value) override { writeText("futuhold_tradefee", value); }
};
class CFutuHoldList : public CTypedDataList<IFutuHoldList, CFutuHoldItem, IFutuHoldItem> {};

// Each setter of this record has a matching getter, so a client can read back through typed calls
// all that it wrote: the integers exactly, the prices to six decimals.
class CFutuEntrustInfoItem : public CArbitrageRecord, public virtual IFutuEntrustInfoItem {
public:
    std::string GetCode() override { return textOf("futuentrust_code"); }
    int GetNum() override { return int32Of("futuentrust_num"); }
    // The number still needed is stored, not worked out: with a num of 10 and a dealnum of 4 it is
    // 6 only if the caller writes 6.
    int GetNeednum() override { return int32Of("futuentrust_neednum"); }
    int GetDealnum() override { return int32Of("futuentrust_dealnum"); }
    int GetOrdernum() override { return int32Of("futuentrust_ordernum"); }
    double GetOrderprice() override { return doubleOf("futuentrust_orderprice"); }
    // Three quote prices have keys that differ by a single letter (quoteprice, oquoteprice,
    // cquoteprice). A slip between them still compiles and gives a believable price, so check the
    // key letter by letter when changing one.
    double GetQuoteprice() override { return doubleOf("futuentrust_quoteprice"); }
    double GetOquoteprice() override { return doubleOf("futuentrust_oquoteprice"); }
    double GetCquoteprice() override { return doubleOf("futuentrust_cquoteprice"); }
    int GetCodenum() override { return int32Of("futuentrust_codenum"); }
    void SetCode(std::string value) override { writeText("futuentrust_code", value); }
    void SetNum(int value) override { writeNumber("futuentrust_num", value); }
    void SetNeednum(int value) override { writeNumber("futuentrust_neednum", value); }
    void SetDealnum(int value) override { writeNumber("futuentrust_dealnum", value); }
    void SetOrdernum(int value) override { writeNumber("futuentrust_ordernum", value); }
    void SetOrderprice(double value) override { writeDouble("futuentrust_orderprice", value); }
    void SetQuoteprice(double value) override { writeDouble("futuentrust_quoteprice", value); }
    void SetOquoteprice(double value) override { writeDouble("futuentrust_oquoteprice", value); }
    void SetCquoteprice(double value) override { writeDouble("futuentrust_cquoteprice", value); }
    void SetCodenum(int value) override { writeNumber("futuentrust_codenum", value); }
};
class CFutuEntrustInfoList
    : public CTypedDataList<IFutuEntrustInfoList, CFutuEntrustInfoItem, IFutuEntrustInfoItem> {};

// A stock position that names its futures code and trade number as well as its own stock code. The
// interface stands first among the bases here, unlike in the other records; since virtual bases
// are constructed before the others anyway, this changes none of the fields or accessors.
class CStockHoldInfoItem : public virtual IStockHoldInfoItem, public CArbitrageRecord {
public:
    int GetTradeno() override { return int32Of("stockhold_tradeno"); }
    std::string GetFutucode() override { return textOf("stockhold_futucode"); }
    std::string GetStockcode() override { return textOf("stockhold_stockcode"); }
    // The arbit and the account quantities each have a hold and an enablehold field. The record
    // does not check one against the other, so an enablehold of 500 beside a hold of 300 is stored
    // as it is.
    int GetArbithold() override { return int32Of("stockhold_arbithold"); }
    int GetArbitenablehold() override { return int32Of("stockhold_arbitenablehold"); }
    double GetCostprice() override { return doubleOf("stockhold_costprice"); }
    double GetNewprice() override { return doubleOf("stockhold_newprice"); }
    int GetAccounthold() override { return int32Of("stockhold_accounthold"); }
    int GetAccountenablehold() override { return int32Of("stockhold_accountenablehold"); }
    double GetFloatprofit() override { return doubleOf("stockhold_floatprofit"); }
    double GetAchieveprofit() override { return doubleOf("stockhold_achieveprofit"); }
    double GetTradefee() override { return doubleOf("stockhold_tradefee"); }
    void SetTradeno(int value) override { writeNumber("stockhold_tradeno", value); }
    void SetFutucode(std::string value) override { writeText("stockhold_futucode", value); }
    void SetStockcode(std::string value) override { writeText("stockhold_stockcode", value); }
    // The code's name, the status text and the status number are written without a getter in this
    // class.
    void SetCodename(std::string value) override { writeText("stockhold_codename", value); }
    void SetAccounthold(int value) override { writeNumber("stockhold_accounthold", value); }
    void SetAccountenablehold(int value) override
    {
        writeNumber("stockhold_accountenablehold", value);
    }
    void SetArbithold(int value) override { writeNumber("stockhold_arbithold", value); }
    void SetArbitenablehold(int value) override { writeNumber("stockhold_arbitenablehold", value); }
    void SetCostprice(double value) override { writeDouble("stockhold_costprice", value); }
    void SetNewprice(double value) override { writeDouble("stockhold_newprice", value); }
    void SetFloatprofit(double value) override { writeDouble("stockhold_floatprofit", value); }
    void SetAchieveprofit(double value) override { writeDouble("stockhold_achieveprofit", value); }
    void SetStatustext(std::string value) override { writeText("stockhold_statustext", value); }
    void SetStatus(int16_t value) override { writeNumber("stockhold_status", value); }
    // Takes a double, unlike the fee setter of CFutuHoldItem, so the fee is rounded to six
    // decimals: 3.14159265 is kept as "3.141593".
    void SetTradefee(double value) override { writeDouble("stockhold_tradefee", value); }
};
class CStockHoldInfoList
    : public CTypedDataList<IStockHoldInfoList, CStockHoldInfoItem, IStockHoldInfoItem> {};

// The widest of the records: only twelve of its fields have getters in this class, and the others
// can only be set through it. Before adding code that depends on a field, check that it can be
// read back. The basis values, amounts and counts are all stored as written, without any being
// derived.
class CTradeInfoItem : public CArbitrageRecord, public virtual ITradeInfoItem {
public:
    std::string GetFutucode() override { return textOf("tradeinfo_futucode"); }
    int GetTradeno() override { return int32Of("tradeinfo_tradeno"); }
    int GetPosition() override { return int32Of("tradeinfo_position"); }
    int GetDirection() override { return int32Of("tradeinfo_direction"); }
    // The key has no tradeinfo_ prefix; it is the portfolio_name key that CPortfolioItem and
    // CPortfolioInfoItem use, so a change of the key concerns all three classes. The value is a
    // copy: renaming a portfolio does not reach the trades that carry its earlier name.
    std::string GetPortfolioName() override { return textOf("portfolio_name"); }
    int GetFutudealnum() override { return int32Of("tradeinfo_futudealnum"); }
    double GetFutudealamount() override { return doubleOf("tradeinfo_futudealamount"); }
    double GetStockdealamount() override { return doubleOf("tradeinfo_stockdealamount"); }
    int GetEntrustnum() override { return int32Of("tradeinfo_entrustnum"); }
    int GetDealnum() override { return int32Of("tradeinfo_dealnum"); }
    double GetDealbasis() override { return doubleOf("tradeinfo_dealbasis"); }
    int GetDate() override { return int32Of("tradeinfo_date"); }
    void SetFutucode(std::string value) override { writeText("tradeinfo_futucode", value); }
    void SetTradeno(int value) override { writeNumber("tradeinfo_tradeno", value); }
    // Position, direction, trade type and status each have a number and a text. Setting one half
    // leaves the other alone, so both setters belong together in the caller. Only the numbers of
    // position and direction have getters here.
    void SetPositiontext(std::string value) override { writeText("tradeinfo_positiontext", value); }
    void SetPosition(int value) override { writeNumber("tradeinfo_position", value); }
    void SetDirectiontext(std::string value) override
    {
        writeText("tradeinfo_directiontext", value);
    }
    void SetDirection(int value) override { writeNumber("tradeinfo_direction", value); }
    void SetPortfolioName(std::string value) override { writeText("portfolio_name", value); }
    void SetFutudealnum(int value) override { writeNumber("tradeinfo_futudealnum", value); }
    void SetRefbasis(double value) override { writeDouble("tradeinfo_refbasis", value); }
    void SetDealbasis(double value) override { writeDouble("tradeinfo_dealbasis", value); }
    void SetSuspoint(double value) override { writeDouble("tradeinfo_suspoint", value); }
    // The dealt amounts are doubles kept to six decimals, whereas the dealt futures number beside
    // them is an int kept exactly.
    void SetFutudealamount(double value) override
    {
        writeDouble("tradeinfo_futudealamount", value);
    }
    void SetStockdealamount(double value) override
    {
        writeDouble("tradeinfo_stockdealamount", value);
    }
    void SetTradetypetext(std::string value) override
    {
        writeText("tradeinfo_tradetypetext", value);
    }
    void SetTradetype(int16_t value) override { writeNumber("tradeinfo_tradetype", value); }
    void SetStatustext(std::string value) override { writeText("tradeinfo_statustext", value); }
    void SetStatus(int16_t value) override { writeNumber("tradeinfo_status", value); }
    void SetEntrustnum(int value) override { writeNumber("tradeinfo_entrustnum", value); }
    void SetDealnum(int value) override { writeNumber("tradeinfo_dealnum", value); }
    // The setters starting with B and with E write parallel pairs of basis and pankou whose keys
    // differ in one letter; a mix-up would still compile.
    void SetBentrustbasis(double value) override { writeDouble("tradeinfo_bentrustbasis", value); }
    void SetBentrustpankou(double value) override
    {
        writeDouble("tradeinfo_bentrustpankou", value);
    }
    void SetEentrustbasis(double value) override { writeDouble("tradeinfo_eentrustbasis", value); }
    void SetEentrustpankou(double value) override
    {
        writeDouble("tradeinfo_eentrustpankou", value);
    }
    void SetPortfolionum(int value) override { writeNumber("tradeinfo_portfolionum", value); }
    void SetUppricenum(int value) override { writeNumber("tradeinfo_uppricenum", value); }
    void SetDownpricenum(int value) override { writeNumber("tradeinfo_downpricenum", value); }
    void SetSuspnum(int value) override { writeNumber("tradeinfo_suspnum", value); }
    // This field and the next are texts, although the numbers before them are ints. A caller may
    // pass a composed text such as "3/10", so readers must not count on a plain number.
    void SetConnum(std::string value) override { writeText("tradeinfo_connum", value); }
    void SetCompletenum(std::string value) override { writeText("tradeinfo_completenum", value); }
    // The time, basis and pankou of the trigger are three separate writes without getters here. A
    // reader that looks between the calls can find a new time beside an old basis.
    void SetTriggertime(int value) override { writeNumber("tradeinfo_triggertime", value); }
    void SetTriggerbasis(double value) override { writeDouble("tradeinfo_triggerbasis", value); }
    void SetTriggerpankou(double value) override { writeDouble("tradeinfo_triggerpankou", value); }
    void SetDate(int value) override { writeNumber("tradeinfo_date", value); }
};
class CTradeInfoList : public CTypedDataList<ITradeInfoList, CTradeInfoItem, ITradeInfoItem> {};

// One line of a template. All thirteen fields can be both set and read through typed calls. The
// portfolio's name has a key of its own here, template_portfolioname, so looking for
// portfolio_name in this record does not find it.
class CTemplateItem : public CArbitrageRecord, public virtual ITemplateItem {
public:
    // The position is a short here and in the condition record but an int in the trade info
    // record; carrying a trade's position over narrows it to 16 bits.
    void SetPosition(int16_t value) override { writeNumber("template_position", value); }
    void SetFutucode(std::string value) override { writeText("template_futucode", value); }
    void SetFutunum(int value) override { writeNumber("template_futunum", value); }
    void SetPortfolioname(std::string value) override
    {
        writeText("template_portfolioname", value);
    }
    void SetStocknum(int value) override { writeNumber("template_stocknum", value); }
    void SetFutuquotestall(int16_t value) override
    {
        writeNumber("template_futuquotestall", value);
    }
    // The deviations are whole numbers, unlike the double deviations of the portfolio and basis
    // records: a caller that passes 0.5 has it cut to 0 by the conversion to int before it is
    // stored.
    void SetFutupricedeviation(int value) override
    {
        writeNumber("template_futupricedeviation", value);
    }
    void SetStockquotestall(int16_t value) override
    {
        writeNumber("template_stockquotestall", value);
    }
    void SetStockpricedeviation(int value) override
    {
        writeNumber("template_stockpricedeviation", value);
    }
    void SetOrder(int16_t value) override { writeNumber("template_order", value); }
    // The parameter is a short, so values above 32767 are already changed when the call is made:
    // 40000 arrives as -25536 and is stored like that.
    void SetIntervtime(int16_t value) override { writeNumber("template_intervtime", value); }
    // The initial and split numbers are not checked against the futures or stock number of the
    // line, nor against zero.
    void SetInitalnum(int value) override { writeNumber("template_initalnum", value); }
    void SetSplitnum(int value) override { writeNumber("template_splitnum", value); }
    int16_t GetPosition() override { return static_cast<int16_t>(int32Of("template_position")); }
    std::string GetFutucode() override { return textOf("template_futucode"); }
    int GetFutunum() override { return int32Of("template_futunum"); }
    std::string GetPortfolioname() override { return textOf("template_portfolioname"); }
    int GetStocknum() override { return int32Of("template_stocknum"); }
    int16_t GetFutuquotestall() override
    {
        return static_cast<int16_t>(int32Of("template_futuquotestall"));
    }
    int GetFutupricedeviation() override { return int32Of("template_futupricedeviation"); }
    int16_t GetStockquotestall() override
    {
        return static_cast<int16_t>(int32Of("template_stockquotestall"));
    }
    int GetStockpricedeviation() override { return int32Of("template_stockpricedeviation"); }
    int16_t GetOrder() override { return static_cast<int16_t>(int32Of("template_order")); }
    int16_t GetIntervtime() override
    {
        return static_cast<int16_t>(int32Of("template_intervtime"));
    }
    int GetInitalnum() override { return int32Of("template_initalnum"); }
    int GetSplitnum() override { return int32Of("template_splitnum"); }
};
class CTemplateList : public CTypedDataList<ITemplateList, CTemplateItem, ITemplateItem> {};

// A template: its name, two settings and the list of its lines. The list is made together with the
// record, in contrast to the code list of a portfolio, so a template without lines normally has an
// empty list and not a null one.
class CTemplateInfoItem : public CArbitrageRecord, public virtual ITemplateInfoItem {
public:
    void SetName(std::string value) override { writeText("templateinfo_name", value); }
    void SetPurchandredem(int value) override { writeNumber("templateinfo_purchandredem", value); }
    void SetRatio(double value) override { writeDouble("templateinfo_ratio", value); }
    double GetRatio() override { return doubleOf("templateinfo_ratio"); }
    int GetPurchandredem() override { return int32Of("templateinfo_purchandredem"); }
    std::string GetName() override { return textOf("templateinfo_name"); }
    CTemplateInfoItem();
    ~CTemplateInfoItem() override;
    // Returns the same list at every call. It belongs to the record, so the caller must not
    // release it. Null is possible only when the constructor could not get memory, and no later
    // call makes up for it, unlike CPortfolioItem::GetCodeList.
    ITemplateList* GetTemplateList() override;

private:
    // The constructor's initializer takes the place of this null; the destructor still tests the
    // pointer, as the allocation may have failed.
    CTemplateList* m_lines = nullptr;
};
class CTemplateInfolist
    : public CTypedDataList<ITemplateInfolist, CTemplateInfoItem, ITemplateInfoItem> {};

// A condition of a strategy, known by its number. A new record has its number from the start, so
// it can be found by CStrategyItem::RemoveCondition without the client choosing one. The numbers
// are unique within the process as long as nobody calls SetId, but they start again with the next
// process.
class CConditionItem : public CArbitrageRecord, public virtual IConditionItem {
public:
    // The number is read from the field and not from a member of its own, so whatever writes
    // condition_id also changes which record RemoveCondition finds.
    int GetId() override { return int32Of("condition_id"); }
    double GetTitularbasis() override { return doubleOf("condition_titularbasis"); }
    double GetQuotebasis() override { return doubleOf("condition_quotebasis"); }
    int GetEntrustnum() override { return int32Of("condition_entrustnum"); }
    int16_t GetPosition() override { return static_cast<int16_t>(int32Of("condition_position")); }
    int16_t GetArbitdirection() override
    {
        return static_cast<int16_t>(int32Of("condition_arbitdirection"));
    }
    int GetDealnum() override { return int32Of("condition_dealnum"); }
    // The name has no getter in this class, while the other fields set here do.
    void SetName(std::string value) override { writeText("condition_name", value); }
    void SetTitularbasis(double value) override { writeDouble("condition_titularbasis", value); }
    void SetQuotebasis(double value) override { writeDouble("condition_quotebasis", value); }
    void SetEntrustnum(int value) override { writeNumber("condition_entrustnum", value); }
    void SetPosition(int16_t value) override { writeNumber("condition_position", value); }
    void SetArbitdirection(int16_t value) override
    {
        writeNumber("condition_arbitdirection", value);
    }
    void SetDealnum(int value) override { writeNumber("condition_dealnum", value); }
    CConditionItem(); // takes the next number of the process
    // Overwrites the number without moving the process counter: after SetId(50) on an early
    // record, the fiftieth record made gets 50 too, and RemoveCondition would then take whichever
    // comes first in the list.
    void SetId(int number) { writeNumber("condition_id", number); }
};
// A clone of a condition list is a condition list again, its records numbered afresh.
class CConditionList : public CTypedDataList<IConditionList, CConditionItem, IConditionItem> {
public:
    // Gives a new, empty list of this same class, or null when memory runs out.
    IDataList* CreateList() override;
};

// A strategy: its settings and the list of conditions it owns, made in the constructor. Each
// setting can be set and read back through typed calls. The settings are stored one by one without
// being checked against each other, so a client that needs a consistent set has to check it before
// writing.
class CStrategyItem : public CArbitrageRecord, public virtual IStrategyItem {
public:
    void SetName(std::string value) override { writeText("strategy_name", value); }
    void SetLevel1path(std::string value) override { writeText("strategy_level1path", value); }
    // The alarm value and its path are separate: setting the alarm to 0 leaves the path stored, so
    // it is still there when the alarm is set again.
    void SetLevel1alarm(int16_t value) override { writeNumber("strategy_level1alarm", value); }
    void SetLevel2path(std::string value) override { writeText("strategy_level2path", value); }
    void SetLevel2alarm(int16_t value) override { writeNumber("strategy_level2alarm", value); }
    void SetEntrustpath(std::string value) override { writeText("strategy_entrustpath", value); }
    void SetEntrustalarm(int16_t value) override { writeNumber("strategy_entrustalarm", value); }
    // No order is enforced between the two limits: SetMaxhold(5) and SetMinhold(10) are both kept,
    // and the reader has to deal with it.
    void SetMaxhold(int value) override { writeNumber("strategy_maxhold", value); }
    void SetMinhold(int value) override { writeNumber("strategy_minhold", value); }
    // The waiting times and the entrust time are plain ints without a stated unit; writer and
    // reader have to agree on it outside this record.
    void SetFutucbwaittime(int value) override { writeNumber("strategy_futucbwaittime", value); }
    void SetStockcbwaittime(int value) override { writeNumber("strategy_stockcbwaittime", value); }
    void SetEntrusttime(int value) override { writeNumber("strategy_entrusttime", value); }
    // Confirm and ignorerisk are shorts and not limited to 0 and 1: SetConfirm(2) reads back as 2,
    // so test for zero or non-zero only if the writers keep to that.
    void SetConfirm(int16_t value) override { writeNumber("strategy_confirm", value); }
    void SetIgnorerisk(int16_t value) override { writeNumber("strategy_ignorerisk", value); }
    std::string GetName() override { return textOf("strategy_name"); }
    std::string GetLevel1path() override { return textOf("strategy_level1path"); }
    int16_t GetLevel1alarm() override
    {
        return static_cast<int16_t>(int32Of("strategy_level1alarm"));
    }
    std::string GetLevel2path() override { return textOf("strategy_level2path"); }
    int16_t GetLevel2alarm() override
    {
        return static_cast<int16_t>(int32Of("strategy_level2alarm"));
    }
    std::string GetEntrustpath() override { return textOf("strategy_entrustpath"); }
    int16_t GetEntrustalarm() override
    {
        return static_cast<int16_t>(int32Of("strategy_entrustalarm"));
    }
    int GetMaxhold() override { return int32Of("strategy_maxhold"); }
    int GetMinhold() override { return int32Of("strategy_minhold"); }
    int GetFutucbwaittime() override { return int32Of("strategy_futucbwaittime"); }
    int GetStockcbwaittime() override { return int32Of("strategy_stockcbwaittime"); }
    int GetEntrusttime() override { return int32Of("strategy_entrusttime"); }
    int16_t GetConfirm() override { return static_cast<int16_t>(int32Of("strategy_confirm")); }
    int16_t GetIgnorerisk() override
    {
        return static_cast<int16_t>(int32Of("strategy_ignorerisk"));
    }
    CStrategyItem();
    ~CStrategyItem() override;
    // The list lives as long as the strategy holds it and is borrowed by the caller. It is null
    // only when its allocation failed in the constructor.
    IConditionList* GetConditionList() override;
    // Takes out the first condition with the number; an unknown number changes nothing and is not
    // reported, since the method returns no result.
    void RemoveCondition(int number) override;

private:
    // Set once in the constructor and released in the destructor; no method replaces it in
    // between.
    CConditionList* m_conditions = nullptr;
};
class CStrategyList : public CTypedDataList<IStrategyList, CStrategyItem, IStrategyItem> {};

// Makes the empty lists of the data model. It has no members and keeps no record of what it made,
// so the lists do not depend on it: they can still be used after the factory is released, and
// releasing it frees none of them.
class CTradeArbitrageData : public ITradeArbitrageData {
public:
    // The object deletes itself, so it must have been made with new and must not be touched after
    // this call; one on the stack must never be released.
    void Release() override { delete this; }
    // As with the other Create methods, each call makes a separate list that passes to the caller,
    // who has to test it for null and release it when done.
    IPortfolioList* CreatePortfolioList() override;
    IBasisInfoList* CreateBasisInfoList() override;
    IFutuHoldList* CreateFutuHoldList() override;
    IPortfolioInfoList* CreatePortfolioInfoList() override;
    IStockHoldInfoList* CreateStockHoldInfoList() override;
    ITradeInfoList* CreateTradeInfoList() override;
    // Only the outer list is made here. The list of lines inside a template comes with each
    // template record.
    ITemplateInfolist* CreateTemplateInfoList() override;
    IStrategyList* CreateStrategyList() override;
    IFutuEntrustInfoList* CreateFutuEntrustInfoList() override;
};

// A factory for lists of plain records without typed getters, for results whose fields are known
// only by their keys. Like the other factory it holds no state.
class CSqlite3QueryData : public ISqlite3QueryData {
public:
    void Release() override { delete this; }
    // The list is a plain CDataList, not one of the typed lists above, so its rows cannot be used
    // through the arbitrage interfaces.
    IDataList* CreateList() override;
};

} // namespace trading

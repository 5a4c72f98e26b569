// The scripted account of the counter peer: cash, holdings, orders and deals of one client,
// changed by orders as they are placed, filled (at once when the price meets the scripted
// market price, else left open) and withdrawn.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace counterpeer {

using Row = std::map<std::string, std::string>;

struct CounterAnswer {
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;
};

struct Holding {
    std::string code;
    std::string name;
    long amount = 0;
    long enableAmount = 0; // what may be sold today: an A share bought today is not (T+1)
    double costPrice = 0;
};

// Whether shares of the code bought on a day may be sold only from the next trading day on: the
// A shares (Shanghai 60xxxx and 68xxxx, Shenzhen 00xxxx and 30xxxx, Beijing 4xxxxx and 8xxxxx);
// funds and bonds may be sold on the day.
bool settlesNextDay(const std::string& code);

struct Order {
    Order() = default;
    Order(std::string number, std::string security, char direction, double limit, long shares, long done,
          char state, std::string at)
        : entrustNo(std::move(number)), code(std::move(security)), side(direction), price(limit), amount(shares),
          filled(done), status(state), time(std::move(at))
    {
    }
    std::string entrustNo;
    std::string code;
    char side = '1'; // '1' buy, '2' sell
    double price = 0;
    long amount = 0;
    long filled = 0;
    char status = '2'; // '2' reported, '6' withdrawn, '7' part filled, '8' filled
    std::string time;
    std::string exchangeType; // "1" Shanghai, "2" Shenzhen; "" reads as the code's exchange
    std::string stockAccount; // as the order named it
    double businessValue = 0; // of the shares filled so far, at their fill prices
};

// A combination entrust: its combination number and the orders it placed, by trade unit.
struct CombineBatch {
    std::string combiNo;
    std::string tradeUnit;
    std::vector<std::string> entrustNos;
};

struct Deal {
    std::string dealNo;
    std::string entrustNo;
    std::string code;
    double price = 0;
    long amount = 0;
    std::string time;
};

// The exchange type of an order ("1" Shanghai for 6xxxxx, else "2" Shenzhen, unless it named
// one) and its average fill price (0 before a fill).
std::string exchangeOf(const Order& order);
double averageFillPrice(const Order& order);

class CounterAccount {
public:
    CounterAccount();

    std::string fundAccount = "100001";
    std::string password = "123456";
    std::string clientId = "C100001";
    std::string clientName = "测试客户";
    std::string branchNo = "57";
    std::string tradeUnit = "A1"; // the trading unit of the capital and holding rows
    double cash = 1000000.0;
    double frozen = 0.0;
    // Orders at the market price fill at their entry (off while the counter's fill switch runs).
    bool fillAtEntry = true;
    std::map<std::string, double> marketPrices; // code -> price orders fill at
    std::map<std::string, double> previousCloses; // code -> the day's previous close
    std::map<std::string, std::string> securityNames; // code -> name (GBK) of the quoted securities
    std::map<std::string, Holding> holdings;
    std::vector<Order> orders;
    std::vector<Deal> deals;
    // An operator code (login 6200) with the asset portfolios it may trade; each portfolio logs
    // in with its own id and the operator's password.
    std::string operatorCode = "8001";
    std::vector<std::string> portfolios = {"P001", "P002", "P003"};
    // Further fund accounts the login answer names (a multi-account login), none by default.
    std::vector<std::string> furtherFundAccounts;
    // The shareholder accounts the account query (407) lists: per exchange type its stock
    // account and asset property ("0" ordinary, "7" credit, ...); an ordinary one on each
    // exchange by default.
    struct Shareholder {
        std::string exchangeType;
        std::string stockAccount;
        std::string assetProp;
    };
    std::vector<Shareholder> shareholders = {{"1", "A100001", "0"}, {"2", "0100001", "0"}};
    // The instruction orders the direct-order query (28141) lists, by instruction number with
    // their audit status; none by default.
    std::vector<std::pair<std::string, std::string>> directOrders;
    // The communication password asked for with entrust safety 2 ("" asks for none).
    std::string commPassword;
    // The subscribe flags of the stock push subscriptions (60000), in the order they came.
    std::vector<std::string> subscribeFlags;
    // The order numbers clients located (401 with "locate_entrust_no") and the stock codes of
    // the holdings they asked for one by one (403 with "stock_code"), in arrival order.
    std::vector<std::string> locatedOrders;
    std::vector<std::string> holdingCodesAsked;
    // The packed texts of the batch entrusts, in the order they came.
    std::vector<std::string> batchTexts;
    std::vector<std::string> combineTexts; // the securities texts of the combination entrusts
    std::vector<std::string> withdrawTexts; // the packed rows of each batch withdrawal
    // The names of the last login's fields (never their values: they hold passwords).
    std::vector<std::string> lastLoginFields;

    // The answer rows of a function; an error row (error_no, error_info) for refusals.
    CounterAnswer login(const Row& fields, bool& accepted);
    CounterAnswer operatorLogin(const Row& fields, bool& accepted);
    CounterAnswer capital();
    CounterAnswer holdingRows();
    CounterAnswer shareholderRows() const;
    CounterAnswer orderRows();
    CounterAnswer dealRows();
    CounterAnswer entrust(const Row& fields);
    CounterAnswer withdraw(const Row& fields);
    // Fills part of an open order at a price (0: the order's own); the deal made. False for an
    // order not open or an amount beyond what is left.
    bool fillPart(const std::string& entrustNo, long amount, Order& after, Deal& deal, double at = 0);
    // Whether the market price of the order's security reaches an open order's limit (a buy at
    // or above it, a sell at or below it); the price it fills at.
    bool marketReaches(const Order& order, double& at) const;
    // The order of that number, or null.
    const Order* findOrder(const std::string& entrustNo) const;
    // The stock account and trade unit of an order's rows: the stock account it was placed with
    // (a batch names one a row), else the account's trade unit.
    std::string unitOf(const Order& order) const;
    // The security's name ("" for one the counter does not know).
    std::string nameOf(const std::string& code) const;
    // 1731: "commbatchentrustinfo" records "exchange,account,code,bs,price,amount,prop,type;",
    // a row each: the entrust number, or the refusal's negative number, with its text.
    CounterAnswer batchEntrust(const Row& fields);
    // A combination entrust: one order per securities record, one answer row per record with
    // the batch number, the order number (empty when refused) and the text.
    CounterAnswer combineEntrust(const Row& fields);
    // The combination entrusts by batch number: withdrawn (batch_no; refused when nothing of
    // it is open), listed by combi_no and batch_no (sum_count, business_count,
    // business_balance), their rows (batch_no: target, short, entrust and business amounts).
    CounterAnswer combineWithdraw(const Row& fields);
    CounterAnswer combineProcesses(const Row& fields);
    CounterAnswer combineProcessRows(const Row& fields);
    std::map<int, CombineBatch> combineBatches;
    int nextCombineBatch() const { return m_nextCombineBatch; }
    void setNextCombineBatch(int number) { m_nextCombineBatch = number; }
    // 1741: records "exchange,account,entrust_no;" (or six fields ending in the entrust
    // number), a row each with the withdrawal's outcome.
    CounterAnswer batchWithdraw(const Row& fields);

    // The trading day (yyyymmdd) the orders and deals are of; empty until the first day begins.
    std::string day;
    // Begins a trading day: a new one settles the last (every share held may be sold, open
    // orders expire and their frozen money is free again, the day's orders and deals go); true
    // when it settled.
    bool beginDay(const std::string& date);

    // What the account holds for the day (cash, holdings, orders, deals and its numbering), as
    // a text it restores from; restore leaves the account as it was and says why when the text
    // does not read.
    std::string stateText() const;
    bool restore(const std::string& text, std::string& why);

    std::mutex lock; // the peer's thread and the tests that look in

private:
    void fill(Order& order);
    int m_nextEntrust = 1001;
    int m_nextDeal = 1;
    int m_nextBatch = 1;
    int m_nextCombineBatch = 5001;
};

CounterAnswer errorAnswer(int number, const std::string& text);
// A request field's value ("" when absent); an amount of digits only (at most 12); a price
// above 0 and below a million.
std::string field(const Row& fields, const char* name);
bool readAmount(const std::string& text, long& amount);
bool readPrice(const std::string& text, double& value);
// One page of a list: a "position_str" column (the row's number from 1) on every row, the rows
// after the position, at most the request number of them (all when it is not a positive
// number); a short page holds half of what it may.
CounterAnswer pageOf(const CounterAnswer& all, const std::string& position,
                     const std::string& requestNumber, bool shortPage);
// The order rows a locate query asks for ("locate_entrust_no": that order; with "query_kind"
// 2 the orders from it on); all rows when the query locates nothing.
CounterAnswer locateOrders(const CounterAnswer& all, const Row& fields);

} // namespace counterpeer

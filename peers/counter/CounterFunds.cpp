/*
 * Turns fund requests into table answers and keeps the desk's shares, orders and numbering between
 * them. answer is the way in: it takes the desk's lock, logs the request in seen, then either
 * builds a query's rows from the public vectors or hands the request to order, which checks it,
 * moves cash and shares and records it. The private helpers take no lock and count on answer
 * holding it. beginDay drops the orders of a finished day, and stateText and restore carry the
 * state through a JSON text whose row layouts have to match each other.
 */
#include "CounterFunds.h"
#include "StateRows.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "common/Convert.h"

namespace counterpeer {
namespace {

// An absent field reads as an empty text, so callers treat missing and empty alike.
std::string fieldOf(const Row& fields, const char* name)
{
    auto found = fields.find(name);
    return found == fields.end() ? std::string() : found->second;
}

// What an order function does, by function number.
const char* kindOf(int function)
{
    // The null for other numbers matters: answer uses it to tell that a number within 7401 to
    // 7434, such as 7407, is no order function.
    switch (function) {
    case 7401: return "认购";
    case 7402: return "申购";
    case 7403: return "赎回";
    case 7404: return "撤单";
    case 7405: return "转换";
    case 7406: return "预约";
    case 7408: return "定投";
    case 7409: return "定投变更";
    case 7418: return "分红设置";
    case 7425: return "设置";
    case 7432: return "委托";
    case 7434: return "撤销";
    default: return nullptr;
    }
}

// The orders the demo confirms as it takes them (their cash and shares moved): listed as done.
bool movesAtOnce(const std::string& kind)
{
    // These kinds have to stay in step with the branches of order that change cash and shares
    // (7401, 7402 and 7403), as the order list takes its status from here.
    return kind == "认购" || kind == "申购" || kind == "赎回";
}

std::string text(double value)
{
    char line[64];
    std::snprintf(line, sizeof line, "%.2f", value);
    return line;
}

} // namespace

CounterFunds::CounterFunds()
{
    companies = {{"01", "华夏基金"}, {"02", "南方基金"}, {"03", "易方达基金"}};
    // No account at company 03: its orders reach the counter with empty accounts.
    accounts = {{"01", "F01100001", "T01100001"}, {"02", "F02100001", "T02100001"}};
    // The net value is kept as text, so queries send it exactly as written and order converts it
    // when it calculates.
    funds = {{"01", "000001", "华夏成长", "1.2340"},
             {"02", "202001", "南方稳健", "2.0150"},
             {"03", "110011", "易方达中小盘", "5.1200"}};
    shares = {{"000001", 1000}, {"110011", 500}};
}

const FundInfo* CounterFunds::fundOf(const std::string& code) const
{
    // The match is exact, and the pointer leads into funds, so it holds only until that vector
    // changes.
    for (const FundInfo& fund : funds)
        if (fund.code == code)
            return &fund;
    return nullptr;
}

// Every refusal returns before cash, shares or orders are changed and before a number is used up,
// so a refused request leaves only its entry in seen.
CounterAnswer CounterFunds::order(int function, const Row& fields, CounterAccount& account)
{
    std::string code = fieldOf(fields, "fund_code");
    std::string company = fieldOf(fields, "fund_company");
    const FundInfo* fund = fundOf(code);
    // The functions left out of this list need no fund, amount or fund account: they are
    // acknowledged with a number and add nothing to orders.
    bool trades = function == 7401 || function == 7402 || function == 7403 || function == 7405 ||
                  function == 7406 || function == 7408 || function == 7432;
    // The field that holds the size depends on the function: shares for a redemption, a sum of
    // money for a purchase. When that field is empty, "amount" is tried.
    std::string value = fieldOf(fields, function == 7403 ? "amount" : function == 7405 ? "trans_amount" : "balance");
    if (value.empty())
        value = fieldOf(fields, "amount");
    if (trades && !fund)
        return errorAnswer(-61, "基金代码不存在");
    // Text that is no number converts to 0, so an empty or unreadable size is refused here too.
    if (trades && std::strtod(value.c_str(), nullptr) <= 0)
        return errorAnswer(-62, "委托数量或金额无效");
    if (trades && fieldOf(fields, "stock_account").empty())
        return errorAnswer(-63, "未开立该基金公司的基金账户");
    const double nav = fund ? std::strtod(fund->nav.c_str(), nullptr) : 0;
    if (function == 7403) {
        // Indexing shares adds a zero entry for a fund not held, and any positive wish is then
        // above it and refused. The holdings query skips such entries.
        double wanted = std::strtod(value.c_str(), nullptr);
        if (wanted > shares[code])
            return errorAnswer(-64, "可用份额不足");
        shares[code] -= wanted;
        // The proceeds are rounded to the cent: 33.33 shares at 1.2340 are worth 41.12922 and pay
        // 41.13.
        account.cash += std::round(wanted * nav * 100) / 100;
    } else if ((function == 7401 || function == 7402) && nav > 0) {
        // The sum is brought to whole cents before it is compared and paid. At a net value of
        // 1.2340, 1000.00 buys 810.37 shares, the rest of 810.3727 being cut off. The 0.0001 in
        // the check lets a sum equal to the cash pass despite binary rounding.
        const double sum = std::round(std::strtod(value.c_str(), nullptr) * 100) / 100;
        if (sum > account.cash + 0.0001)
            return errorAnswer(-65, "可用资金不足");
        account.cash -= sum;
        // Shares to the hundredth, rounded down (a hair over for the sums that buy whole ones).
        shares[code] += std::floor(sum / nav * 100 + 1e-6) / 100;
    }
    // One counter feeds all three identifiers: the first order gets 5001, H5001 and A5001. The
    // order list later rebuilds the A form from the stored number.
    std::string number = std::to_string(m_nextEntrust++);
    // An order sent without a company is filed under the fund's own. Each function in trades needs
    // a name in kindOf, because a null pointer cannot become the string stored here.
    if (trades)
        orders.push_back({number, company.empty() && fund ? fund->company : company, code, kindOf(function), value,
                          fieldOf(fields, "stock_account"), fieldOf(fields, "trans_account")});
    return CounterAnswer{{"error_no", "error_info", "entrust_no", "serial_no", "allotno"},
                         {{"0", "委托已受理", number, "H" + number, "A" + number}}};
}

bool CounterFunds::answer(int function, const Row& fields, CounterAnswer& rows, CounterAccount& account)
{
    if (function < 7401 || function > 7434)
        return false;
    // The mutex is not recursive, so nothing called from here on may lock it again.
    std::lock_guard<std::mutex> guard(lock);
    // Logged before the dispatch, so refused requests are kept as well.
    seen.emplace_back(function, fields);
    switch (function) {
    case 7410: // fund orders
        rows = CounterAnswer{{"error_no", "entrust_no", "fund_company", "fund_code", "fund_name",
                              "business_name", "balance", "entrust_status", "allotno", "position_str"},
                             {}};
        for (const FundOrder& placed : orders) {
            const FundInfo* fund = fundOf(placed.code);
            rows.rows.push_back({"0", placed.entrustNo, placed.company, placed.code, fund ? fund->name : "",
                                 placed.kind, placed.value, movesAtOnce(placed.kind) ? "8" : "2",
                                 "A" + placed.entrustNo, placed.entrustNo});
        }
        return true;
    case 7411: // holdings
        rows = CounterAnswer{{"error_no", "fund_company", "fund_code", "fund_name", "nav", "enable_shares",
                              "current_share", "position_str"},
                             {}};
        // Rows come in order of fund code, as the map sorts them. All shares held are reported as
        // available.
        for (const auto& [code, held] : shares)
            if (const FundInfo* fund = fundOf(code); fund && held > 0)
                rows.rows.push_back({"0", fund->company, code, fund->name, fund->nav, text(held), text(held), code});
        return true;
    case 7413: // fund information
        rows = CounterAnswer{{"error_no", "fund_company", "fund_code", "fund_name", "nav", "status",
                              "charge_type", "fund_risklevel", "fund_risklevel_name"},
                             {}};
        // Without a fund code all funds are listed; an unknown code gives the column names and no
        // rows.
        for (const FundInfo& fund : funds) {
            std::string wanted = fieldOf(fields, "fund_code");
            if (wanted.empty() || wanted == fund.code)
                rows.rows.push_back({"0", fund.company, fund.code, fund.name, fund.nav, "0", "A", "2", "中低风险"});
        }
        return true;
    case 7414: // the client's fund accounts
        rows = CounterAnswer{{"error_no", "fund_company", "stock_account", "trans_account", "company_name",
                              "holder_status", "open_date"},
                             {}};
        // Within this loop account is a fund account row and hides the counter account passed in.
        for (const FundAccountRow& account : accounts) {
            std::string name;
            for (const FundCompany& company : companies)
                if (company.code == account.company)
                    name = company.name;
            rows.rows.push_back({"0", account.company, account.stockAccount, account.transAccount, name, "0",
                                 "20200102"});
        }
        return true;
    case 7417: // fund companies
        rows = CounterAnswer{{"error_no", "fund_company", "company_name"}, {}};
        for (const FundCompany& company : companies)
            rows.rows.push_back({"0", company.code, company.name});
        return true;
    default:
        // rows is left untouched when the number turns out to be none of the desk's.
        if (!kindOf(function))
            return false;
        rows = order(function, fields, account);
        return true;
    }
}


// True means that an earlier day was closed. The first date only sets day and keeps the orders
// already there, and an empty or repeated date changes nothing. The numbering runs on, so a new
// day does not reuse order numbers. No lock is taken here, nor in stateText or restore.
bool CounterFunds::beginDay(const std::string& date)
{
    if (date.empty() || date == day)
        return false;
    const bool settled = !day.empty();
    if (settled)
        orders.clear();
    day = date;
    return settled;
}

// {"day":..,"next":[entrust],"shares":[[code,shares],..],"orders":[[no,company,code,kind,value,
// stock account,trans account],..]}; the kinds in UTF-8.
std::string CounterFunds::stateText() const
{
    Json::Value root(Json::objectValue);
    root["day"] = day;
    root["next"] = Json::Value(Json::arrayValue);
    root["next"].append(m_nextEntrust);
    Json::Value& held = root["shares"] = Json::Value(Json::arrayValue);
    for (const auto& [code, amount] : shares) {
        Json::Value row(Json::arrayValue);
        row.append(code);
        row.append(amount);
        held.append(row);
    }
    Json::Value& placed = root["orders"] = Json::Value(Json::arrayValue);
    for (const FundOrder& order : orders) {
        Json::Value row(Json::arrayValue);
        for (const std::string* text : {&order.entrustNo, &order.company, &order.code})
            row.append(*text);
        // The kind is converted for the document and back again in restore, because movesAtOnce
        // compares it with this file's literals.
        row.append(Convert::gbk_2_utf8(order.kind));
        for (const std::string* text : {&order.value, &order.stockAccount, &order.transAccount})
            row.append(*text);
        placed.append(row);
    }
    return stateDocumentText(root);
}

bool CounterFunds::restore(const std::string& text, std::string& why)
{
    Json::Value root;
    if (!readStateDocument(text, root)) {
        why = "not a document of a fund desk";
        return false;
    }
    // The patterns give each row's columns, s for text and n for a number, and follow the order in
    // which stateText appends them. A column added there has to be added here and to the reads
    // below.
    if (!root["day"].isString() || !stateNumbers(root["next"], 1) || !stateRows(root["shares"], "sn") ||
        !stateRows(root["orders"], "sssssss")) {
        why = "a member is missing or of another kind";
        return false;
    }
    // Everything is read into local containers first, so the desk changes only once the whole
    // document has been accepted.
    std::map<std::string, double> keptShares;
    for (const Json::Value& row : root["shares"])
        keptShares[row[0].asString()] = row[1].asDouble();
    std::vector<FundOrder> keptOrders;
    for (const Json::Value& row : root["orders"]) {
        // The kind is left empty at its place in the row and filled by the conversion that
        // follows.
        FundOrder order{row[0].asString(), row[1].asString(), row[2].asString(), "", row[4].asString(),
                        row[5].asString(), row[6].asString()};
        Convert::utf8_2_gbk(row[3].asString(), order.kind);
        keptOrders.push_back(order);
    }
    day = root["day"].asString();
    m_nextEntrust = root["next"][0].asInt();
    shares = std::move(keptShares);
    orders = std::move(keptOrders);
    return true;
}

} // namespace counterpeer

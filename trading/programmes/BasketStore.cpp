/*
 * Keeps one fund account's baskets, basket runs, run rows and orders in an SQLite database and
 * moves runs of other days into a second, history database. Open comes first: it makes the
 * account's database from a template when there is none and loads the id counters, and until it
 * succeeds the loads and writes report failure. New records take ids from the counters in memory,
 * which are written back to TradeMaxNo after a successful insert. The column lists of the run
 * tables are macros that produce the SQL text, the bound values and the readers, so these keep one
 * common order. Writes leave the commit to the caller through CommitOrRollback; ArchiveOldRuns
 * handles its own transactions.
 */
#include "programmes/BasketStore.h"

#include "engine/TradeLog.h"
#include "journaler/MxLogger.h"
#include "platform/sys/Codepage.h"
#include "programmes/StoreText.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <type_traits>

namespace trading {
namespace {

namespace fs = std::filesystem;

// The stored columns of the run tables, in the order the inserts name them.
#define QV_RUN_STORED(X)                                                                           \
    X(Int, TradeID) X(Text, BasketName) X(Int, TradeDate) X(Int, TradeTime) X(Int, TradeEndTime)  \
    X(Text, FundAccount) X(Int, ValueProgress) X(Int, EntrustPercent) X(Text, TradeUnit)          \
    X(Int, PriceType) X(Int, PricePYUnit) X(Decimal, PricePY) X(Int, TradeType) X(Int64, EntrustPiece) \
    X(Int, EntrustBS) X(Int, EntrustCount) X(Decimal, BusinessBalance) X(Decimal, SellBalance)
// Each name must be a column of the table and also have a matching Get and Set on the record,
// since the macros below paste it into all three. A column added here reaches the insert, the load
// and the archive together, so both the live and the history table need it.
#define QV_RUN_ROW_STORED(X)                                                                       \
    X(Int, ProcessID) X(Int, TradeID) X(Int, TradeDate) X(Int, BasketDetailID) X(Text, StockCode) \
    X(Text, StockName) X(Int, ExchangeType) X(Int, Ratio) X(Decimal, AbsRatio) X(Int64, PieceAmount) \
    X(Int64, NeedEntrustAmount) X(Int64, BusinessAmount) X(Decimal, BusinessBalance)              \
    X(Int64, WaitEntrustAmount) X(Int, UseHold) X(Int, SelectFlag) X(Int64, TotalNeedEntrustAmount) \
    X(Int, EntrustBS)

// Doubles are stored rounded to six decimal places.
double rounded(double value)
{
    // std::round takes halves away from zero: 1.23456789 becomes 1234567.89, then 1234568, and is
    // stored as 1.234568.
    return std::round(value * 1e6) / 1e6;
}

SqlValue boundInt(int value) { return int32_t{value}; }
SqlValue boundInt64(int64_t value) { return int64_t{value}; }
SqlValue boundDecimal(double value) { return rounded(value); }
// Text goes through utf8Of on its way into the database and through gbkOf in readText on its way
// out. A query that compares text must convert its value too, or a name outside ASCII would not
// match the stored one.
SqlValue boundText(const std::string& value) { return utf8Of(value); }

int readInt(IDataItem* row, const char* column) { return row->GetInt(column, 0); }
int64_t readInt64(IDataItem* row, const char* column) { return row->GetInt64(column, 0); }
double readDecimal(IDataItem* row, const char* column) { return row->GetDouble(column, 0.0); }
std::string readText(IDataItem* row, const char* column) { return gbkOf(row->GetValue(column)); }

// One entry such as X(Decimal, PricePY) gives ",PricePY" for the column list, ",?" for the
// placeholders, boundDecimal(record->GetPricePY()) for the values and, for loading, a call of
// SetPricePY with readValueDecimal(row, "PricePY"). The kind is pasted into function names, so a
// new kind needs its own bound, assign and readValue functions.
#define QV_COLUMN_NAME(kind, name) "," #name
#define QV_PLACEHOLDER(kind, name) ",?"
#define QV_BIND(kind, name) values.push_back(bound##kind(record->Get##name()));
#define QV_READ(kind, name) assign##kind(record, &std::remove_pointer_t<decltype(record)>::Set##name, readValue##kind(row, #name));

// The setter's parameter type is spelled out in each assign function, so a column listed under the
// wrong kind, such as Int for a setter that takes int64_t, fails to compile instead of being
// narrowed silently.
template <class Record> void assignInt(Record* record, void (Record::*set)(int), int value) { (record->*set)(value); }
template <class Record> void assignInt64(Record* record, void (Record::*set)(int64_t), int64_t value) { (record->*set)(value); }
template <class Record> void assignDecimal(Record* record, void (Record::*set)(double), double value) { (record->*set)(value); }
// The setter gets a pointer into a string that is gone once the statement ends, so a record has to
// copy the text during the call.
template <class Record> void assignText(Record* record, void (Record::*set)(const char*), const std::string& value)
{
    (record->*set)(value.c_str());
}
// These four carry the names that QV_READ forms from the kind; the reading itself is done by the
// functions above.
int readValueInt(IDataItem* row, const char* column) { return readInt(row, column); }
int64_t readValueInt64(IDataItem* row, const char* column) { return readInt64(row, column); }
double readValueDecimal(IDataItem* row, const char* column) { return readDecimal(row, column); }
std::string readValueText(IDataItem* row, const char* column) { return readText(row, column); }

// "A,B,C" from the leading "," of each name.
constexpr const char* skipComma(const char* text) { return text + 1; }

// The list macro expands to adjacent string literals, which the compiler joins into
// ",TradeID,BasketName,...". Skipping one character is only valid because each list has at least
// one entry.
const std::string kRunColumns = skipComma("" QV_RUN_STORED(QV_COLUMN_NAME));
const std::string kRunPlaceholders = skipComma("" QV_RUN_STORED(QV_PLACEHOLDER));
const std::string kRowColumns = skipComma("" QV_RUN_ROW_STORED(QV_COLUMN_NAME));
const std::string kRowPlaceholders = skipComma("" QV_RUN_ROW_STORED(QV_PLACEHOLDER));
const std::string kEntrustColumns = skipComma("" QV_BASKET_ENTRUST_FIELDS(QV_COLUMN_NAME));
const std::string kEntrustPlaceholders = skipComma("" QV_BASKET_ENTRUST_FIELDS(QV_PLACEHOLDER));

SqlValues runValues(IBasketProcessItem* record)
{
    // QV_BIND expands to push_back calls on the local names values and record, so both names have
    // to stay as they are here and in the two functions below.
    SqlValues values;
    QV_RUN_STORED(QV_BIND)
    return values;
}

SqlValues rowValues(IBasketProcessDetailItem* record)
{
    SqlValues values;
    QV_RUN_ROW_STORED(QV_BIND)
    return values;
}

SqlValues entrustValues(IBasketEntrustDetailItem* record)
{
    SqlValues values;
    // The status and property codes are plain ASCII; converting them changes nothing.
    QV_BASKET_ENTRUST_FIELDS(QV_BIND)
    return values;
}

void readRun(IDataItem* row, IBasketProcessItem* record) { QV_RUN_STORED(QV_READ) }
void readRunRow(IDataItem* row, IBasketProcessDetailItem* record) { QV_RUN_ROW_STORED(QV_READ) }
void readEntrust(IDataItem* row, IBasketEntrustDetailItem* record) { QV_BASKET_ENTRUST_FIELDS(QV_READ) }

// The condition of a run-table load; its one value is bound.
std::string selectOf(const char* table, CBasketStore::Rows which)
{
    // Only the table name is joined into the text, because SQL cannot bind a name; the callers
    // pass fixed table names.
    std::string text = std::string("SELECT * FROM ") + table;
    switch (which) {
    case CBasketStore::Rows::OfTrade: return text + " WHERE TradeID = ?;";
    case CBasketStore::Rows::NotOfDate: return text + " WHERE TradeDate <> ?;";
    case CBasketStore::Rows::All: break;
    }
    return text + ";";
}

SqlValues valuesOf(CBasketStore::Rows which, int value)
{
    // Has to agree with selectOf: All has no placeholder and so gets no value, while the other two
    // conditions have exactly one.
    return which == CBasketStore::Rows::All ? SqlValues{} : SqlValues{int32_t{value}};
}

std::string gbkPathOf(const std::string& path)
{
    // The database service is given a GBK path, while the std::filesystem calls use the path as it
    // stands. A path that cannot be converted is passed on unchanged.
    std::string gbk;
    return platform::sys::utf8ToGbk(path, gbk) ? gbk : path;
}

// Copies the template beside the target and renames it into place: a failed copy leaves
// nothing at the target.
bool copyTemplate(const std::string& from, const std::string& to)
{
    std::error_code error;
    fs::path target(to);
    // An existing folder is no error here, though the call then returns false; that is why the
    // error code is tested and not the result.
    fs::create_directories(target.parent_path(), error);
    if (error)
        return false;
    // The temporary file lies in the target's own folder so that the rename stays within one file
    // system. Overwriting lets a copy left over from an interrupted attempt be replaced.
    fs::path temporary = target;
    temporary += ".copying";
    fs::copy_file(from, temporary, fs::copy_options::overwrite_existing, error);
    if (!error)
        fs::rename(temporary, target, error);
    if (error) {
        // The removal gets its own error code, because the log line below still needs the message
        // of the failed copy or rename.
        std::error_code ignored;
        fs::remove(temporary, ignored);
        MXLOG_INFO(tradeLogger(), "basket database %s not made: %s", to.c_str(), error.message().c_str());
        return false;
    }
    return true;
}

} // namespace

// The local date as one number, so that dates compare as integers: 7 March 2024 gives (124 + 1900)
// * 10000 + (2 + 1) * 100 + 7 = 20240307. A failed conversion to local time gives 0.
int GetTodayYmd()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local))
        return 0;
    return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

// The local time as one number without leading zeros: 09:05:07 gives (9 * 100 + 5) * 100 + 7 =
// 90507. A failed conversion gives -10101, the same formula with -1 for hour, minute and second,
// which no real time can produce.
int GetNowHms()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local))
        return (-100 - 1) * 100 - 1;
    return (local.tm_hour * 100 + local.tm_min) * 100 + local.tm_sec;
}

// Open uses the account as a folder name, so only 1 to 32 ASCII letters, digits, underscores and
// hyphens pass. Dots and slashes are refused, which keeps the name to a single folder below the
// user folder.
bool IsPlainFundAccount(const std::string& fundAccount)
{
    if (fundAccount.empty() || fundAccount.size() > 32)
        return false;
    for (char letter : fundAccount)
        if (!((letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z') ||
              (letter >= '0' && letter <= '9') || letter == '_' || letter == '-'))
            return false;
    return true;
}

CBasketStore::CBasketStore()
{
    std::string install = journaler::installFolder();
    SetFolders(install + "/system/kwoconfig/QvData.db", install + "/User/");
}

// Call it before Open, which builds the database paths from the user folder; a later change does
// not move them. The template path is read again whenever a database has to be made, which for the
// history can be long after Open. An empty user folder stays empty and gets no slash.
void CBasketStore::SetFolders(const std::string& templatePath, const std::string& userFolder)
{
    m_templatePath = templatePath;
    m_userFolder = userFolder.empty() || userFolder.back() == '/' ? userFolder : userFolder + "/";
}

// The template is copied only when nothing exists at the path, so an existing database is opened
// with its data untouched. Null when the template is missing or the copy fails.
ISqlite3Connection* CBasketStore::openCopyOfTemplate(const std::string& path)
{
    std::error_code error;
    if (!fs::exists(path, error)) {
        if (!fs::exists(m_templatePath, error) || !copyTemplate(m_templatePath, path))
            return nullptr;
    }
    return m_service->OpenDatabase(gbkPathOf(path).c_str());
}

int CBasketStore::Open(const std::string& fundAccount)
{
    // A store that is already open answers 1 without looking at the account, so one store stays
    // with the account it was first opened for.
    if (!m_service || m_live)
        return m_live ? 1 : 0;
    if (!IsPlainFundAccount(fundAccount)) {
        MXLOG_INFO(tradeLogger(), "basket database not opened: the fund account is not a plain name");
        return 0;
    }
    // The history path is only noted here; ArchiveOldRuns opens that database when it first has
    // something to move.
    m_accountPath = m_userFolder + fundAccount + "/QvDataExt.db";
    m_historyPath = m_userFolder + fundAccount + "/HistoryQvData.db";
    m_live = openCopyOfTemplate(m_accountPath);
    if (!m_live)
        return 0;
    // GetMaxNo reads through m_live, so the counters can be loaded only once the database is open.
    // From here on new ids come from m_counters and not from the table.
    for (int kind = kBasketKind; kind <= kBasketEntrustKind; ++kind)
        m_counters[kind - kBasketKind] = GetMaxNo(kind);
    return 1;
}

// Execute reports success with 0, which is turned into true here. Nothing is committed; that is
// left to the caller.
bool CBasketStore::execute(const char* text, const SqlValues& values)
{
    if (!m_live)
        return false;
    m_live->SetStatement(text, values);
    return m_live->Execute() == 0;
}

// Null means that the database is not open or the query failed. A query that ran but matched
// nothing is told apart by the row count, so the loads return true for an empty table.
IDataList* CBasketStore::query(const char* text, const SqlValues& values)
{
    if (!m_live)
        return nullptr;
    m_live->SetStatement(text, values);
    if (m_live->Query() != 0)
        return nullptr;
    return m_live->GetResultRows();
}

int CBasketStore::CommitOrRollback()
{
    if (!m_live)
        return 0;
    // Commit reports failure with 0, the opposite of Execute and Query. The rollback then ends the
    // failed transaction, and the caller still gets the 0.
    int result = m_live->Commit();
    if (result == 0)
        m_live->Rollback();
    return result;
}

int CBasketStore::GetMaxNo(int maxType)
{
    // A failed query and a kind without a row both give 0, so the first id of such a kind is 1.
    IDataList* rows = query("SELECT MaxNo FROM TradeMaxNo WHERE MaxType = ?;", {int32_t{maxType}});
    IDataItem* row = rows && rows->GetCount() > 0 ? rows->GetAt(0) : nullptr;
    return row ? row->GetInt("MaxNo", 0) : 0;
}

int CBasketStore::Counter(int maxType) const
{
    return maxType >= kBasketKind && maxType <= kBasketEntrustKind ? m_counters[maxType - kBasketKind] : 0;
}

// Raises the counter in memory before the insert is tried. When the insert fails the number is not
// given back, so ids can have gaps, but a later record does not receive the same one. The kind is
// not checked here as it is in Counter; callers pass the kind constants.
int CBasketStore::nextId(int maxType)
{
    return ++m_counters[maxType - kBasketKind];
}

// Writes the current value of the counter, so one call after a batch covers all the ids the batch
// used.
bool CBasketStore::storeCounter(int maxType)
{
    return execute("UPDATE TradeMaxNo SET MaxNo = ? WHERE MaxType = ?;",
                   {int32_t{m_counters[maxType - kBasketKind]}, int32_t{maxType}});
}

bool CBasketStore::LoadBaskets(const std::string& fundAccount, IBasketList* list)
{
    // The account is converted like the stored text. A null list skips the query and ends in the
    // same false as a failed one.
    IDataList* rows = list ? query("SELECT * FROM BasketMain WHERE FundAccount = ?;", {utf8Of(fundAccount)}) : nullptr;
    if (!rows)
        return false;
    for (int index = 0; index < rows->GetCount(); ++index) {
        IDataItem* row = rows->GetAt(index);
        // Records are added to what the list already holds; the list is not emptied first.
        IBasketItem* basket = list->NewItem();
        basket->SetBasketID(readInt(row, "BasketID"));
        basket->SetBasketName(readText(row, "BasketName").c_str());
        basket->SetRemark(readText(row, "Remark").c_str());
        basket->SetCreateDate(readInt(row, "CreateDate"));
        basket->SetFundAccount(fundAccount.c_str());
        list->Add(basket);
    }
    return true;
}

int CBasketStore::AddBasket(const std::string& fundAccount, const std::string& name, const std::string& remark,
                            int createDate)
{
    // Tested before nextId so that a closed store does not use up an id.
    if (!m_live)
        return 0;
    int id = nextId(kBasketKind);
    if (!execute("INSERT INTO BasketMain (BasketID, FundAccount, CreateDate, BasketName, Remark) VALUES (?, ?, ?, ?, ?);",
                 {int32_t{id}, utf8Of(fundAccount), int32_t{createDate}, utf8Of(name), utf8Of(remark)}))
        return 0;
    // The counter is stored only after the insert has succeeded; the caller's commit then covers
    // both the basket and its counter.
    storeCounter(kBasketKind);
    return id;
}

bool CBasketStore::UpdateBasket(int basketId, const std::string& name, const std::string& remark, bool remarkOnly)
{
    if (remarkOnly)
        return execute("UPDATE BasketMain SET Remark = ? WHERE BasketID = ?;", {utf8Of(remark), int32_t{basketId}});
    return execute("UPDATE BasketMain SET BasketName = ?, Remark = ? WHERE BasketID = ?;",
                   {utf8Of(name), utf8Of(remark), int32_t{basketId}});
}

bool CBasketStore::DeleteBasketByName(const std::string& name)
{
    // Matches by name alone, within the one account whose database is open. The statement touches
    // BasketMain only; the basket's stocks are removed by id with DeleteBasketDetails.
    return execute("DELETE FROM BasketMain WHERE BasketName = ?;", {utf8Of(name)});
}

bool CBasketStore::LoadBasketDetails(int basketId, IBasketDetailList* list)
{
    IDataList* rows = list ? query("SELECT * FROM BasketDetail WHERE BasketID = ?;", {int32_t{basketId}}) : nullptr;
    if (!rows)
        return false;
    for (int index = 0; index < rows->GetCount(); ++index) {
        IDataItem* row = rows->GetAt(index);
        IBasketDetailItem* detail = list->NewItem();
        detail->SetBasketDetailID(readInt(row, "BasketDetailID"));
        detail->SetBasketID(readInt(row, "BasketID"));
        detail->SetStockCode(readText(row, "StockCode").c_str());
        detail->SetStockName(readText(row, "StockName").c_str());
        detail->SetExchangeType(readInt(row, "ExchangeType"));
        detail->SetEntrustAmount(readInt64(row, "EntrustAmount"));
        detail->SetRatio(readInt(row, "Ratio"));
        detail->SetAbsRatio(readDecimal(row, "AbsRatio"));
        detail->SetEntrustBS(readInt(row, "EntrustBS"));
        list->Add(detail);
    }
    return true;
}

int CBasketStore::AddBasketDetail(int basketId, const std::string& code, const std::string& name, int exchangeType,
                                  int64_t entrustAmount, int ratio, int entrustBS, double absRatio)
{
    if (!m_live)
        return 0;
    int id = nextId(kBasketDetailKind);
    // The values are bound by position, so their order must follow the column list: AbsRatio comes
    // last here although it is listed before EntrustBS when the details are loaded.
    if (!execute("INSERT INTO BasketDetail (BasketDetailID, BasketID, StockCode, StockName, ExchangeType, "
                 "EntrustAmount, Ratio, EntrustBS, AbsRatio) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?);",
                 {int32_t{id}, int32_t{basketId}, utf8Of(code), utf8Of(name), int32_t{exchangeType},
                  int64_t{entrustAmount}, int32_t{ratio}, int32_t{entrustBS}, rounded(absRatio)}))
        return 0;
    storeCounter(kBasketDetailKind);
    return id;
}

// Leaves AbsRatio and BasketID as stored; a changed AbsRatio is written by UpdateAbsRatio.
bool CBasketStore::UpdateBasketDetail(IBasketDetailItem* detail)
{
    if (!detail)
        return false;
    return execute("UPDATE BasketDetail SET StockCode = ?, StockName = ?, ExchangeType = ?, EntrustAmount = ?, "
                   "Ratio = ?, EntrustBS = ? WHERE BasketDetailID = ?;",
                   {utf8Of(detail->GetStockCode()), utf8Of(detail->GetStockName()), int32_t{detail->GetExchangeType()},
                    int64_t{detail->GetEntrustAmount()}, int32_t{detail->GetRatio()}, int32_t{detail->GetEntrustBS()},
                    int32_t{detail->GetBasketDetailID()}});
}

bool CBasketStore::UpdateAbsRatio(int basketDetailId, double absRatio)
{
    return execute("UPDATE BasketDetail SET AbsRatio = ? WHERE BasketDetailID = ?;",
                   {rounded(absRatio), int32_t{basketDetailId}});
}

bool CBasketStore::DeleteBasketDetails(int basketId)
{
    return execute("DELETE FROM BasketDetail WHERE BasketID = ?;", {int32_t{basketId}});
}

int CBasketStore::AddProcess(IBasketProcessItem* run)
{
    if (!m_live || !run)
        return 0;
    int id = nextId(kBasketRunKind);
    // The fixed positions below count from 0 in QV_RUN_STORED: 0 is TradeID, 4 TradeEndTime, 6
    // ValueProgress and 7 EntrustPercent. An entry inserted or moved in that list shifts them, and
    // this code would then overwrite other columns without a compile error.
    SqlValues values = runValues(run);
    values[0] = int32_t{id};
    // A new run has not ended and nothing of it has finished.
    values[4] = int32_t{0};
    // These zeros go into the stored row only. The record passed in keeps its own values, its
    // TradeID included, so the caller has to take the new id from the result.
    values[6] = int32_t{0};
    values[7] = int32_t{0};
    values.resize(values.size() - 2); // dealt balances take the table's default
    // Columns, placeholders and values must shrink by the same two entries. The names are cut at
    // ",BusinessBalance", which also drops SellBalance behind it; the four characters cut from the
    // placeholders are ",?,?". With 18 listed columns, 16 of each remain. This relies on the two
    // balances staying last in QV_RUN_STORED.
    std::string text = "INSERT INTO BasketProcessMain (" + kRunColumns.substr(0, kRunColumns.rfind(",BusinessBalance")) +
                       ") VALUES (" + kRunPlaceholders.substr(0, kRunPlaceholders.size() - 4) + ");";
    if (!execute(text.c_str(), values))
        return 0;
    storeCounter(kBasketRunKind);
    return id;
}

bool CBasketStore::AddProcessDetails(int tradeId, IBasketProcessDetailList* rows)
{
    if (!m_live || !rows || rows->GetCount() == 0)
        return false;
    // Read once before the loop, so that the rows of one run share a date even when midnight
    // passes meanwhile. ArchiveOldRuns selects by this date.
    const int today = GetTodayYmd();
    const std::string text = "INSERT INTO BasketProcessDetail (" + kRowColumns + ") VALUES (" + kRowPlaceholders + ");";
    for (int index = 0; index < rows->GetCount(); ++index) {
        IBasketProcessDetailItem* row = rows->GetAt(index);
        if (!row)
            continue;
        // The record is changed before rowValues reads it, since the insert takes the trade id,
        // date and process id from there. The caller's rows thereby learn their ids, which
        // WriteRunResults later uses to find them; they keep these values even when the insert
        // fails.
        row->SetTradeID(tradeId);
        row->SetTradeDate(today);
        row->SetProcessID(nextId(kBasketRunRowKind));
        m_live->SetStatement(text.c_str(), rowValues(row));
    }
    // One Execute runs the statements set for all the rows, and the counter is stored once after
    // it.
    if (m_live->Execute() != 0)
        return false;
    storeCounter(kBasketRunRowKind);
    return true;
}

bool CBasketStore::AddEntrustDetails(IBasketEntrustDetailList* records)
{
    if (!m_live || !records || records->GetCount() == 0)
        return false;
    const std::string text = "INSERT INTO BasketEntrustDetail (" + kEntrustColumns + ") VALUES (" + kEntrustPlaceholders + ");";
    for (int index = 0; index < records->GetCount(); ++index) {
        IBasketEntrustDetailItem* record = records->GetAt(index);
        if (!record)
            continue;
        // Only the id is assigned here. Trade id, date and the other columns are stored as the
        // caller has set them.
        record->SetEntrustID(nextId(kBasketEntrustKind));
        m_live->SetStatement(text.c_str(), entrustValues(record));
    }
    if (m_live->Execute() != 0)
        return false;
    storeCounter(kBasketEntrustKind);
    return true;
}

// Every row of the result made into a record of the list by the table's reader.
template <class List, class Record>
bool loadRows(IDataList* rows, List* list, void (*read)(IDataItem*, Record*))
{
    if (!rows)
        return false;
    for (int index = 0; index < rows->GetCount(); ++index) {
        Record* record = list->NewItem();
        read(rows->GetAt(index), record);
        list->Add(record);
    }
    return true;
}

// The value is a trade id for OfTrade, a date for NotOfDate, and is not used for All. A null list
// returns false before any query is made. The same holds for the two loads below.
bool CBasketStore::LoadProcesses(Rows which, int value, IBasketProcessList* list)
{
    return list && loadRows(query(selectOf("BasketProcessMain", which).c_str(), valuesOf(which, value)), list, readRun);
}

bool CBasketStore::LoadProcessDetails(Rows which, int value, IBasketProcessDetailList* list)
{
    return list && loadRows(query(selectOf("BasketProcessDetail", which).c_str(), valuesOf(which, value)), list, readRunRow);
}

bool CBasketStore::LoadEntrustDetails(Rows which, int value, IBasketEntrustDetailList* list)
{
    return list && loadRows(query(selectOf("BasketEntrustDetail", which).c_str(), valuesOf(which, value)), list, readEntrust);
}

// Removes the run's main record only; its rows and orders are not part of this statement.
bool CBasketStore::DeleteProcess(int tradeId)
{
    return execute("DELETE FROM BasketProcessMain WHERE TradeID = ?;", {int32_t{tradeId}});
}

bool CBasketStore::WriteRunResults(IBasketProcessItem* run, IBasketProcessDetailList* rows,
                                   IBasketEntrustDetailList* records)
{
    if (!m_live || !run)
        return false;
    // Only what changes while a run is traded is written: progress, end time, dealt amounts and
    // balances. Price settings and planned amounts stay as they were inserted.
    m_live->SetStatement("UPDATE BasketProcessMain SET ValueProgress = ?, TradeEndTime = ?, BusinessBalance = ?, "
                         "SellBalance = ? WHERE TradeID = ?;",
                         {int32_t{run->GetValueProgress()}, int32_t{run->GetTradeEndTime()},
                          rounded(run->GetBusinessBalance()), rounded(run->GetSellBalance()), int32_t{run->GetTradeID()}});
    // Rows and records may each be null, and that part is then left out; the run itself is
    // required. Each row is found by the ProcessID that AddProcessDetails gave it, and each order
    // by its EntrustID.
    for (int index = 0; rows && index < rows->GetCount(); ++index) {
        IBasketProcessDetailItem* row = rows->GetAt(index);
        m_live->SetStatement("UPDATE BasketProcessDetail SET BusinessAmount = ?, BusinessBalance = ?, "
                             "WaitEntrustAmount = ? WHERE ProcessID = ?;",
                             {int64_t{row->GetBusinessAmount()}, rounded(row->GetBusinessBalance()),
                              int64_t{row->GetWaitEntrustAmount()}, int32_t{row->GetProcessID()}});
    }
    for (int index = 0; records && index < records->GetCount(); ++index) {
        IBasketEntrustDetailItem* record = records->GetAt(index);
        m_live->SetStatement("UPDATE BasketEntrustDetail SET BusinessPrice = ?, BusinessAmount = ?, "
                             "BusinessBalance = ?, CancelAmount = ?, EntrustStatus = ? WHERE EntrustID = ?;",
                             {rounded(record->GetBusinessPrice()), int64_t{record->GetBusinessAmount()},
                              rounded(record->GetBusinessBalance()), int64_t{record->GetCancelAmount()},
                              record->GetEntrustStatus(), int32_t{record->GetEntrustID()}});
    }
    // The updates of the run, its rows and its orders run in this single call, and one result
    // stands for them all. The caller commits or rolls back.
    return m_live->Execute() == 0;
}

// Works in two transactions, history first and live second. The live rows are deleted only after
// the history has been committed, so a failure at any point leaves the runs in at least one
// database.
bool CBasketStore::ArchiveOldRuns()
{
    if (!m_live)
        return false;
    const int today = GetTodayYmd();
    CBasketProcessList runs;
    if (!LoadProcesses(Rows::NotOfDate, today, &runs))
        return false;
    // The runs decide whether there is work: without a run of another day the old rows and orders
    // are not looked at, and the history database is neither made nor opened.
    if (runs.GetCount() == 0)
        return true;
    // Opened on first need and kept for later calls.
    if (!m_history)
        m_history = openCopyOfTemplate(m_historyPath);
    if (!m_history) {
        MXLOG_INFO(tradeLogger(), "runs of earlier days kept: no history database");
        return false;
    }
    CBasketProcessDetailList rows;
    CBasketEntrustDetailList records;
    if (!LoadProcessDetails(Rows::NotOfDate, today, &rows) || !LoadEntrustDetails(Rows::NotOfDate, today, &records))
        return false;
    // Rows are keyed by date and id in the history, so a second archive of the same rows
    // (after a failed delete below) replaces them instead of failing.
    m_history->BeginTransaction();
    // Unlike AddProcess, this names all the run columns, because by now the dealt balances hold
    // results that have to be kept.
    const std::string runText = "INSERT OR REPLACE INTO BasketProcessMain (" + kRunColumns + ") VALUES (" + kRunPlaceholders + ");";
    const std::string rowText = "INSERT OR REPLACE INTO BasketProcessDetail (" + kRowColumns + ") VALUES (" + kRowPlaceholders + ");";
    const std::string entrustText = "INSERT OR REPLACE INTO BasketEntrustDetail (" + kEntrustColumns + ") VALUES (" + kEntrustPlaceholders + ");";
    for (int index = 0; index < runs.GetCount(); ++index)
        m_history->SetStatement(runText.c_str(), runValues(runs.GetAt(index)));
    for (int index = 0; index < rows.GetCount(); ++index)
        m_history->SetStatement(rowText.c_str(), rowValues(rows.GetAt(index)));
    for (int index = 0; index < records.GetCount(); ++index)
        m_history->SetStatement(entrustText.c_str(), entrustValues(records.GetAt(index)));
    // Execute signals failure with a value other than 0, Commit with 0. The commit is tried only
    // when the inserts have succeeded.
    if (m_history->Execute() != 0 || m_history->Commit() == 0) {
        m_history->Rollback();
        MXLOG_INFO(tradeLogger(), "runs of earlier days kept: the history was not written (%s)",
                   m_history->LastError().c_str());
        return false;
    }
    // The deletes and the counter reset are committed together, so neither takes effect without
    // the other.
    m_live->BeginTransaction();
    const SqlValues notToday{int32_t{today}};
    m_live->SetStatement("DELETE FROM BasketProcessMain WHERE TradeDate <> ?;", notToday);
    m_live->SetStatement("DELETE FROM BasketProcessDetail WHERE TradeDate <> ?;", notToday);
    m_live->SetStatement("DELETE FROM BasketEntrustDetail WHERE TradeDate <> ?;", notToday);
    // Baskets and their stocks are not archived, so their counters are left out of the reset.
    m_live->SetStatement("UPDATE TradeMaxNo SET MaxNo = 0 WHERE MaxType IN (?, ?, ?);",
                         {int32_t{kBasketRunKind}, int32_t{kBasketRunRowKind}, int32_t{kBasketEntrustKind}});
    if (m_live->Execute() != 0) {
        m_live->Rollback();
        return false;
    }
    return CommitOrRollback() != 0;
}

} // namespace trading

// The top shareholders table: the reply, the request task and the cells.
#include "MajorityShareholder.h"

#include <json/json.h>

#include <chrono>
#include <cstdio>
#include <map>

#include "DrawExitRight.h"
#include "QuoteboardModule.h"
#include "ReplyCheck.h"
#include "common/HttpHelper.h"
#include "common/ThreadPool.h"
#include "config/IQuoteSysCfg.h"
#include "journaler/MxLogger.h"
#include "util/ValueFormatter.h"

namespace quoteboard::marketinfo {

namespace {

constexpr const char* kParser = "CDrawMajorityShareholder::ParseMajorityShareholderData";
constexpr const char* kPath = "/bussmacd/hlzz/kline/detailForFlowGd";

} // namespace

// The two kinds of empty result differ for Deliver: nullopt keeps the rows on screen, while an
// empty list is a valid answer and clears them.
std::optional<std::vector<ShareholderRecord>> ParseShareholders(const std::string& reply)
{
    Json::Value root;
    if (!ParseReply(reply, root) || !root.isObject()) {
        MXLOG(Logger(), journaler::LOG_ERROR, "json解析失败！respond[%s]", __LINE__, kParser, LoggedReply(reply).c_str());
        return std::nullopt;
    }
    // a refusal is no list of holders: the rows shown stay
    const Json::Value* code = root.find("code", "code" + 4);
    // A reply without a code is accepted. If there is one it has to be a whole number equal to 0;
    // a text "0" counts as a refusal.
    if (code != nullptr && !(code->isIntegral() && code->asLargestInt() == 0)) {
        MXLOG(Logger(), journaler::LOG_ERROR, "服务器返回失败 respond[%s]", __LINE__, kParser, LoggedReply(reply).c_str());
        return std::nullopt;
    }
    std::vector<ShareholderRecord> holders;
    const Json::Value& data = root["data"];
    // A missing or null "data" ends here too and gives an empty list, not a failure.
    if (!data.isArray())
        return holders;
    for (const Json::Value& element : data) {
        if (!element.isObject())
            continue;
        ShareholderRecord holder;
        holder.holderId = TextMember(element, "holderId");
        holder.holderName = TextMember(element, "holderName");
        holder.shareCategory = TextMember(element, "shareCtgry");
        holder.holderKind = HolderCategoryIndex(TextMember(element, "typesSecuritiesType"));
        const Json::Value& shares = element["numberSharesHeld"];
        // A negative, fractional or text value is not taken, and the holder keeps the record's
        // initial share count. The row itself is still added.
        if (shares.isUInt64())
            holder.sharesHeld = shares.asUInt64();
        const Json::Value& ratio = element["heldRatio"];
        // isDouble is also true for whole numbers, so both 5 and 5.25 are read.
        if (ratio.isDouble())
            holder.heldRatio = NumberMember(element, "heldRatio");
        holders.push_back(std::move(holder));
    }
    return holders;
}

std::string ShareholderBody(const std::string& code)
{
    Json::Value body(Json::objectValue);
    body["secCode"] = code; // codes are digits and letters; written by the JSON writer all the same
    body["holderRankType"] = 2;
    Json::StreamWriterBuilder writer;
    // Empty indentation makes the writer put the body on a single line, for example
    // {"holderRankType":2,"secCode":"600000"}.
    writer["indentation"] = "";
    return Json::writeString(writer, body);
}

unsigned long HolderNameFlags(int kind)
{
    switch (kind) {
    case 0:
        return 0x10022; // hot money
    case 1:
        return 0x10012; // state
    case 2:
        return 0x10042; // foreign capital
    case 3:
        return 0x50002; // social security
    default:
        return 0x30002; // others
    }
}

} // namespace quoteboard::marketinfo

using namespace quoteboard::marketinfo;

std::string GetSectorKindName(uint32_t kind)
{
    // filled on the first lookup; a function-local static is safe against concurrent first calls
    static const std::map<uint32_t, std::string> names{
        {101001, "地域板块"}, {101002, "概念板块"}, {101003, "行业板块"}, {101999, "全部板块"}};
    const auto found = names.find(kind);
    return found != names.end() ? found->second : std::string();
}

// Shared by the table and its tasks, so it outlives whichever goes first. The lock guards the
// pointer back to the table and also m_security, which the UI side writes and a task reads.
struct CDrawMajorityShareholder::Link {
    std::mutex lock;
    CDrawMajorityShareholder* diagram = nullptr;
};

// One request in three steps: take the question from the table under the link's lock, send it with
// no lock held, then lock again and hand the result back. The table may be destroyed between the
// steps, which is why the pointer is tested both times.
class CDrawMajorityShareholder::Task : public IThreadPoolTask {
public:
    explicit Task(std::shared_ptr<Link> link) : m_link(std::move(link)) {}
    void doTask() override
    {
        Ask ask;
        {
            std::lock_guard<std::mutex> guard(m_link->lock);
            if (m_link->diagram == nullptr)
                return; // the table is gone
            ask = m_link->diagram->NextAsk();
        }
        // the request runs outside every lock
        std::string reply;
        bool answered = false;
        // Without an address or a security code nothing is sent, but Deliver is still called with
        // a null reply, so the request is counted as done.
        if (!ask.url.empty() && !ask.security.code.empty()) {
            HttpHelper::Request request;
            request.bodyLimit = kReplyLimit;
            answered = HttpHelper::getInstance()->post(ask.url, ShareholderBody(ask.security.code), reply, request);
            if (!answered)
                MXLOG(quoteboard::Logger(), journaler::LOG_ERROR, "大股东请求失败", __LINE__, "MajorityShareholderDataTask");
        }
        // Held through the whole of Deliver: the destructor needs the same lock, so the table
        // cannot disappear while its rows are being set.
        std::lock_guard<std::mutex> guard(m_link->lock);
        if (m_link->diagram != nullptr)
            m_link->diagram->Deliver(ask, answered ? &reply : nullptr);
    }

private:
    std::shared_ptr<Link> m_link;
};

CDrawMajorityShareholder::CDrawMajorityShareholder(IMxQuoteSys* system)
    : m_pSystem(system), m_link(std::make_shared<Link>())
{
    m_link->diagram = this;
}

CDrawMajorityShareholder::~CDrawMajorityShareholder()
{
    // waits for a task that is delivering; a queued or requesting one finds no table
    std::lock_guard<std::mutex> guard(m_link->lock);
    m_link->diagram = nullptr;
}

BOOL CDrawMajorityShareholder::Create(IDrawBaseParam* param)
{
    const BOOL made = CDrawMiniQuoteReport::Create(param);
    SetFixColCount(1);
    return made;
}

common::CodeProperty& CDrawMajorityShareholder::SetCodeProperty(const common::CodeProperty& property)
{
    {
        // The lock ends before the base class is called. It is not recursive, and a request made
        // directly from there through RequestData would need it again.
        std::lock_guard<std::mutex> guard(m_link->lock);
        m_security = property.codeId;
    }
    return CDrawMiniQuoteReport::SetCodeProperty(property);
}

BOOL CDrawMajorityShareholder::GetRequestData(void*, common::CodeID*, int)
{
    // The task carries no security of its own; it reads the current one when it runs. If the page
    // changes while a task is queued, that task already asks for the new security. The result is 1
    // even if no thread was available.
    if (PtrTaskThread thread = CThreadPool::instance()->createThread("MajorityShareHolder"))
        thread->addTask(std::make_shared<Task>(m_link), 0, 2);
    return 1;
}

// Nothing to do for single rows: Deliver replaces the whole table at once.
void CDrawMajorityShareholder::ReloadRows(int) {}

void CDrawMajorityShareholder::RequestData()
{
    // Runs the same steps on the caller's thread, so it returns only after the reply has been
    // handled or the request has failed.
    Task(m_link).doTask();
}

std::vector<ShareholderRecord> CDrawMajorityShareholder::Holders()
{
    std::lock_guard<std::recursive_timed_mutex> table(TableMutex());
    return m_holders;
}

bool CDrawMajorityShareholder::WaitRequests(int count, int milliseconds)
{
    std::unique_lock<std::mutex> guard(m_doneLock);
    // The count runs from the creation of the table and includes failed and dropped requests. To
    // wait for one more, pass the number already done plus one; false means the time ran out
    // first.
    return m_done.wait_for(guard, std::chrono::milliseconds(milliseconds), [&] { return m_nRequestsDone >= count; });
}

// Called with the link's lock held, and takes the table's lock inside it. Deliver uses the same
// order, so code holding the table's lock must not go on to take the link's lock, or two threads
// could block each other.
CDrawMajorityShareholder::Ask CDrawMajorityShareholder::NextAsk()
{
    Ask ask{m_security, {}};
    IMxQuoteSys* system = m_pSystem != nullptr ? m_pSystem : quoteboard::Handles().system;
    if (system != nullptr)
        ask.url = system->GetBaseUrl() + kPath;
    std::lock_guard<std::recursive_timed_mutex> table(TableMutex());
    if (!(ask.security == m_filled)) {
        // another security: its holders are not shown while its request runs
        m_holders.clear();
        m_rowList.clear();
        ResetRows();
        // Only the fixed rows are created again, which leaves an empty table under its heading.
        CreateRowCell(GetFixRowCount());
        // Names the security the rows belong to, and is set before the reply is known. A repeated
        // request for the same security therefore leaves the rows alone, and Deliver can tell a
        // late reply: if the table has moved on from A to B, an answer for A matches neither.
        m_filled = ask.security;
        CalCulateSize();
        InValidate(nullptr, 0);
    }
    return ask;
}

void CDrawMajorityShareholder::Deliver(const Ask& ask, const std::string* reply)
{
    std::optional<std::vector<ShareholderRecord>> holders;
    if (reply != nullptr)
        holders = ParseShareholders(*reply);
    // A destructor does the counting so that the early return below is counted as well. It is
    // declared outside the block that holds the table's lock, so waiting threads wake after that
    // lock is released.
    struct Count {
        CDrawMajorityShareholder& diagram;
        ~Count()
        {
            {
                std::lock_guard<std::mutex> guard(diagram.m_doneLock);
                ++diagram.m_nRequestsDone;
            }
            diagram.m_done.notify_all();
        }
    } count{*this}; // counted once the rows are set, whatever the reply
    {
        std::lock_guard<std::recursive_timed_mutex> table(TableMutex());
        // a failed request or a bad reply keeps the holders shown (none for a new security);
        // a reply for a security no longer in the page is dropped
        if (!holders || !(ask.security == m_security) || !(ask.security == m_filled))
            return;
        // The order matters from here: the cells are created for the new number of holders before
        // FillCells computes positions from GetRowCount() and reads m_holders.
        m_holders = std::move(*holders);
        m_rowList.clear();
        ResetRows();
        CreateRowCell(int(m_holders.size()) + GetFixRowCount());
        CalCulateSize();
        FillCells();
    }
    InValidate(nullptr, 0);
}

// Expects the caller to hold the table's lock, as Deliver does, because it reads m_holders and
// writes cells.
void CDrawMajorityShareholder::FillCells()
{
    // The column map is copied, so its lock is not held while the cells are written.
    const std::map<int, int> columns = [this] {
        std::lock_guard<std::recursive_mutex> guard(m_columnMutex);
        return m_columnMap;
    }();
    const int rowCount = GetRowCount();
    char text[64];
    for (size_t i = 0; i < m_holders.size(); ++i) {
        const ShareholderRecord& holder = m_holders[i];
        // Row 0 is the heading, so holder 0 goes to row 1. The same number is shown as the rank in
        // column 1.
        const int row = int(i) + 1;
        for (const auto& [id, position] : columns) {
            // Cells are stored column by column: with 11 rows, row 3 of the column at position 2
            // is cell 11 * 2 + 3 = 25.
            const int index = rowCount * position + row;
            switch (id) {
            case 1:
                std::snprintf(text, sizeof text, "%d", row);
                SetCellText(index, 0, text, 6, 9, 0x10003, 0, 0);
                break;
            case 10040:
                SetCellText(index, 0, holder.holderName.c_str(), 6, 9, HolderNameFlags(holder.holderKind), 0, 0);
                break;
            case 10042:
                // The buffer is shared by all columns. Emptying it first keeps the text of an
                // earlier cell from showing again if the formatter writes nothing.
                text[0] = 0;
                FormatInt64Text(holder.sharesHeld, 0, 1, 2, text, 0x2011);
                SetCellText(index, 0, text, 6, 9, 0x10002, 0, 0);
                break;
            case 10043:
                text[0] = 0;
                FormatValueText(holder.heldRatio, 0, 1, 2, text, 0x2410);
                SetCellText(index, 0, text, 6, 9, 0x10002, 0, 0);
                break;
            case 10044:
                SetCellText(index, 0, holder.shareCategory.c_str(), 6, 9, 0x10002, 0, 0);
                break;
            default:
                break; // columns this table does not fill stay empty
            }
        }
    }
}

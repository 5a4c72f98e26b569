// The main-force tracking panel: the reply of three periods, the tabs, the painting.
#include "MainForceTracke.h"

#include <json/json.h>

#include <cmath>
#include <cstdio>

#include "CompanyText.h"
#include "QuoteboardModule.h"
#include "PaintText.h"
#include "ReplyCheck.h"
#include "common/HttpHelper.h"
#include "config/IColorCfg.h"
#include "config/IQuoteSysCfg.h"
#include "journaler/MxLogger.h"
#include "util/CodeText.h"

namespace quoteboard::marketinfo {

namespace {

constexpr const char* kParser = "CMainForceTracke::parseMainForceTracke";
// The order has to match ForceBlock::Field, because ParseMainForce stores the value of key number
// n at index n. A key moved here without its enumerator would put amounts under the wrong label
// with no error.
const char* const kFieldKeys[ForceBlock::kFieldCount] = {
    "capital_inflow", "capital_outflow", "capital_net_inflow", "large_buy_amt",   "big_buy_amt",    "middle_buy_amt",
    "small_buy_amt",  "large_sell_amt",  "big_sell_amt",       "middle_sell_amt", "small_sell_amt"};
// The position in this list is also the index into ForceBlocks: 3 days is block 0, 5 is block 1,
// 10 is block 2. Draw repeats that mapping by hand when it picks the block, so a changed period
// has to be changed there too.
const int kPeriods[3] = {3, 5, 10};

} // namespace

std::optional<ForceBlocks> ParseMainForce(const std::string& reply)
{
    MXLOG(Logger(), journaler::LOG_INFO, "收到 主力跟踪 的应答", __LINE__, kParser);
    Json::Value root;
    // The order of the tests matters: isMember may only be asked of an object, so a reply that is
    // a bare array or number has to be turned away first.
    if (!ParseReply(reply, root) || !root.isObject() || !root.isMember("code") || !root.isMember("data")) {
        MXLOG(Logger(), journaler::LOG_ERROR, "服务器返回的内容是 %s", __LINE__, kParser, LoggedReply(reply).c_str());
        return std::nullopt;
    }
    const Json::Value& code = root["code"];
    // The code has to be a JSON integer. A text "0" is refused like any error, and a code that is
    // no integer is logged as -2.
    if (!code.isInt() || code.asInt() != 0) {
        MXLOG(Logger(), journaler::LOG_ERROR, "服务器返回的代码是 %d", __LINE__, kParser, code.isInt() ? code.asInt() : -2);
        return std::nullopt;
    }
    ForceBlocks blocks{};
    const Json::Value& data = root["data"];
    for (size_t period = 0; period < 3; ++period)
        for (size_t field = 0; field < ForceBlock::kFieldCount; ++field) {
            // Each key is the field name plus the number of days: field 2 of period 1 gives
            // "capital_net_inflow_5". The three periods lie side by side in one "data" object.
            const std::string key = std::string(kFieldKeys[field]) + "_" + std::to_string(kPeriods[period]);
            const double value = NumberMember(data, key.c_str());
            // An infinite or undefined number is stored as 0, so the sign test and the formatting
            // in Draw work on finite values only.
            blocks[period].values[field] = std::isfinite(value) ? value : 0.0;
        }
    return blocks;
}

std::string MainForceUrl(const std::string& base, const common::CodeID& security)
{
    return base + "/getMainInformation?code=" + quoteboard::panels::PercentEncode(CodeIdToCodeMarket(security));
}

std::string TenThousands(double yuan)
{
    // 2500000 yuan gives "250.00". Only an exact zero gives the short "0"; a small amount such as
    // 40 yuan is 0.004 here and shows as "0.00".
    const double quotient = yuan / 10000;
    char text[64];
    std::snprintf(text, sizeof text, quotient == 0 ? "%0.0f" : "%0.2f", quotient);
    return text;
}

} // namespace quoteboard::marketinfo

using namespace quoteboard::marketinfo;

CMainForceTracke::CMainForceTracke(IMxColor* colours, IMxQuoteSys* system)
    : CTimedRefreshPanel("ForceTracke", kRepeatMilliseconds), m_pSystem(system)
{
    m_hLabelFont = CreateFont(14, 0, 0, 0, 400, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                              DEFAULT_QUALITY, FF_SWISS, "宋体");
    // Each member is passed as its own fallback, so the colours set in the header are the
    // defaults.
    m_clrBack = ColourOr(colours, 3, m_clrBack);
    m_clrText = ColourOr(colours, 4, m_clrText);
    m_clrRise = ColourOr(colours, 10, m_clrRise);
    m_clrFall = ColourOr(colours, 12, m_clrFall);
    m_clrLine = ColourOr(colours, 28, m_clrLine);
}

CMainForceTracke::~CMainForceTracke()
{
    // Comes before anything is released: ApplyAnswer is an override of this class and writes
    // m_blocks, so no answer may arrive once this part of the object is being destroyed.
    DetachRefresh();
    if (m_hLabelFont != nullptr)
        DeleteObject(m_hLabelFont);
}

int CMainForceTracke::Period()
{
    std::lock_guard<std::mutex> guard(PanelLock());
    return m_nPeriod;
}

ForceBlocks CMainForceTracke::Blocks()
{
    std::lock_guard<std::mutex> guard(PanelLock());
    return m_blocks;
}

void CMainForceTracke::ShowBlocks(const ForceBlocks& blocks)
{
    std::lock_guard<std::mutex> guard(PanelLock());
    m_blocks = blocks;
}

CTimedRefreshPanel::Fetch CMainForceTracke::MakeFetch()
{
    // A system given to the constructor wins over the module's shared one. With neither, the base
    // address stays empty and the fetch ends without a request.
    IMxQuoteSys* system = m_pSystem != nullptr ? m_pSystem : quoteboard::Handles().system;
    const std::string base = system != nullptr ? system->GetSjzDataUrl() : std::string();
    // The function captures a copy of the address and not the panel, so it can run on the task
    // thread without touching members. A null answer stands for a missing address, a failed
    // request or a bad reply alike.
    return [base](const common::CodeID& security) -> Answer {
        if (base.empty())
            return nullptr;
        std::string reply;
        HttpHelper::Request request;
        request.bodyLimit = kReplyLimit;
        if (!HttpHelper::getInstance()->get(MainForceUrl(base, security), reply, request))
            return nullptr;
        std::optional<ForceBlocks> blocks = ParseMainForce(reply);
        return blocks ? std::make_shared<ForceBlocks>(*blocks) : nullptr;
    };
}

void CMainForceTracke::ApplyAnswer(const common::CodeID&, const Answer& answer)
{
    // A null answer leaves the earlier blocks in place. The cast is unchecked and relies on
    // MakeFetch producing nothing but ForceBlocks.
    if (answer != nullptr)
        m_blocks = *std::static_pointer_cast<ForceBlocks>(answer);
}

BOOL CMainForceTracke::MouseDown(UINT, POINT point, mxRefMouseMsg*)
{
    {
        std::lock_guard<std::mutex> guard(PanelLock());
        int chosen = -1;
        // The tab rectangles are set by Draw. Before the first painting they are empty and no
        // point hits them, so a click returns 0.
        for (int i = 0; i < 3; ++i)
            if (PtInRect(&m_tabs[i], point))
                chosen = i;
        if (chosen < 0)
            return 0;
        // No request is needed: the blocks of all three periods are already held, and the next
        // painting picks another one.
        m_nPeriod = kPeriods[chosen];
    }
    // Called after the lock is released, because Draw takes the same non-recursive mutex and a
    // repaint that ran at once would block on it.
    InValidate(nullptr, 0);
    return 1;
}

BOOL CMainForceTracke::Draw(HDC dc)
{
    const RECT all = m_rect;
    if (dc == nullptr)
        return 0;
    const int w = all.right - all.left;
    HBRUSH back = CreateSolidBrush(m_clrBack);
    FillRect(dc, &all, back);
    DeleteObject(back);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, RGB(153, 153, 153));
    // A copy taken under the lock, so the rest of the painting works on one consistent block while
    // a new answer may replace m_blocks.
    ForceBlock block;
    {
        std::lock_guard<std::mutex> guard(PanelLock());
        const char* names[3] = {"3日", "5日", "10日"};
        for (int i = 0; i < 3; ++i) {
            // Integer division: at a width of 301 each tab is 100 wide and the last pixel column
            // belongs to no tab.
            m_tabs[i] = RECT{all.left + i * (w / 3), all.top, all.left + (i + 1) * (w / 3), all.top + 25};
            SetTextColor(dc, kPeriods[i] == m_nPeriod ? RGB(255, 95, 95) : RGB(153, 153, 153));
            WriteLine(dc, names[i], m_tabs[i], DT_CENTER);
        }
        block = m_blocks[m_nPeriod == 3 ? 0 : m_nPeriod == 5 ? 1 : 2];
    }
    const auto& v = block.values;
    const int D = all.top + 25, m = all.left + (w - 12) / 2;
    // The font the caller had selected serves for the numbers, and is selected again at the end so
    // that m_hLabelFont does not stay in the device context.
    HGDIOBJ valueFont = GetCurrentObject(dc, OBJ_FONT);
    const char* labels[3] = {"主力流入", "主力流出", "主力净流向"};
    const double sums[3] = {v[ForceBlock::capital_inflow], v[ForceBlock::capital_outflow],
                            v[ForceBlock::capital_net_inflow]};
    for (int i = 0; i < 3; ++i) {
        // The rows start at D + 10, D + 35 and D + 60; the last ends at D + 82, where the
        // separating line is drawn.
        const int top = D + 10 + i * 25, bottom = top + 22;
        SelectObject(dc, m_hLabelFont);
        SetTextColor(dc, m_clrText);
        WriteLine(dc, labels[i], RECT{all.left + 8, top, m, bottom}, DT_LEFT);
        SelectObject(dc, valueFont);
        // Inflow and outflow have fixed colours; the net flow follows its sign, and a net flow of
        // exactly 0 takes the falling colour.
        const COLORREF colour = i == 0 ? m_clrRise : i == 1 ? m_clrFall : (sums[2] / 10000 > 0 ? m_clrRise : m_clrFall);
        SetTextColor(dc, colour);
        WriteLine(dc, TenThousands(sums[i]) + "万元", RECT{m + 5, top, all.right - 20, bottom}, DT_RIGHT);
    }
    HPEN line = CreatePen(PS_SOLID, 1, m_clrLine);
    HGDIOBJ oldPen = SelectObject(dc, line);
    MoveToEx(dc, all.left, D + 82, nullptr);
    LineTo(dc, all.right, D + 82);
    // The pen has to leave the device context before it is deleted, since GDI does not delete a
    // selected object properly.
    SelectObject(dc, oldPen);
    DeleteObject(line);

    // With a width of 328 J is 100, and the columns run from 8 to 88, 93 to 183 and 188 to 308,
    // measured from the left edge. Only left and right are kept here; cell() adds top and bottom.
    const int J = (w - 28) / 3;
    const RECT columns[3] = {{all.left + 8, 0, all.left + J - 12, 0},
                             {all.left + J - 7, 0, all.left + 2 * J - 17, 0},
                             {all.left + 2 * J - 12, 0, all.right - 20, 0}};
    auto cell = [&](int column, int top) { return RECT{columns[column].left, top, columns[column].right, top + 22}; };
    SelectObject(dc, m_hLabelFont);
    SetTextColor(dc, m_clrText);
    WriteLine(dc, "(万元)", cell(0, D + 92), DT_LEFT);
    WriteLine(dc, "流入", cell(1, D + 92), DT_RIGHT);
    WriteLine(dc, "流出", cell(2, D + 92), DT_RIGHT);
    const char* sizes[4] = {"超大", "大单", "中单", "小单"};
    for (int row = 0; row < 4; ++row)
        WriteLine(dc, sizes[row], cell(0, D + 117 + row * 25), DT_LEFT);
    SelectObject(dc, valueFont);
    for (int row = 0; row < 4; ++row) {
        SetTextColor(dc, m_clrRise);
        // Relies on the four buy fields, and likewise the four sell fields, following each other
        // in the enum from large to small, in the order of the labels in sizes: row 2 reads
        // middle_buy_amt and middle_sell_amt.
        WriteLine(dc, TenThousands(v[size_t(ForceBlock::large_buy_amt + row)]), cell(1, D + 117 + row * 25), DT_RIGHT);
        SetTextColor(dc, m_clrFall);
        WriteLine(dc, TenThousands(v[size_t(ForceBlock::large_sell_amt + row)]), cell(2, D + 117 + row * 25), DT_RIGHT);
    }
    SelectObject(dc, valueFont);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    return 1;
}

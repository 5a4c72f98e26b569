// The key figures: refresh tasks on the "DepthData" task thread, the 20-second timer on the
// host window, the drawn grid with its three number formats.
#include "DrawStockDepthData.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>

#include "QuoteboardModule.h"
#include "common/ThreadPool.h"
#include "config/IColorCfg.h"
#include "holder/IRegionNode.h"
#include "platform/winuser.h"

struct CStockDepthData::Link {
    std::mutex lock;
    CStockDepthData* panel = nullptr;
};

namespace {

// The live panels by the id of their running timer (a window timer's id is the panel's
// address; a thread timer's is the one the platform chose).
std::mutex g_liveLock;
std::map<UINT_PTR, CStockDepthData*> g_live;

UINT_PTR TimerIdOf(const void* panel) { return reinterpret_cast<UINT_PTR>(panel); }

} // namespace

// One refresh: the security read through the link, the blocking query without any lock, the
// answer applied through the link again.
class CStockDepthData::RefreshTask : public IThreadPoolTask {
public:
    explicit RefreshTask(std::shared_ptr<Link> link) : m_link(std::move(link)) {}
    void doTask() override
    {
        std::lock_guard<std::mutex> serial(m_mutex);
        common::CodeID code;
        {
            std::lock_guard<std::mutex> guard(m_link->lock);
            if (m_link->panel == nullptr)
                return; // withdrawn: the panel is gone
            std::lock_guard<std::mutex> panel(m_link->panel->m_lock);
            code = m_link->panel->m_security;
        }
        DepthData figures;
        ICodePropertyMng* store = quoteboard::Properties();
        const bool success = store != nullptr && !code.code.empty() && store->getDepthData(code, figures).success;
        std::lock_guard<std::mutex> guard(m_link->lock);
        if (m_link->panel != nullptr)
            m_link->panel->Apply(code, success, figures);
    }

private:
    std::shared_ptr<Link> m_link;
    std::mutex m_mutex;
};

CStockDepthData::CStockDepthData(IMxColor* colours) : m_link(std::make_shared<Link>()), m_pColours(colours)
{
    m_link->panel = this;
    m_hLabelFont = CreateFont(14, 0, 0, 0, 400, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                               DEFAULT_QUALITY, FF_SWISS, "宋体");
    if (m_pColours != nullptr) {
        if (ColorProperty* text = m_pColours->GetColorProperty(4, ""))
            m_clrText = text->colour;
        if (ColorProperty* back = m_pColours->GetColorProperty(3, ""))
            m_clrBack = back->colour;
    }
}

CStockDepthData::~CStockDepthData()
{
    StopTimer();
    {
        // Waits for a task applying its answer; queued ones find no panel afterwards.
        std::lock_guard<std::mutex> guard(m_link->lock);
        m_link->panel = nullptr;
    }
    if (m_hLabelFont != nullptr)
        DeleteObject(m_hLabelFont);
}

BOOL CStockDepthData::SetRect(RECT rect)
{
    return CDrawTableBase::SetRect(rect);
}

common::CodeProperty& CStockDepthData::SetCodeProperty(const common::CodeProperty& property)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_security = property.codeId;
    return CDrawBase::SetCodeProperty(property);
}

void CStockDepthData::SetStyle(DWORD style)
{
    CDrawBase::SetStyle(style);
    if (style == 0)
        StopTimer();
}

void CStockDepthData::StopTimer()
{
    if (m_timer == 0)
        return;
    {
        std::lock_guard<std::mutex> guard(g_liveLock);
        g_live.erase(m_timer);
    }
    KillTimer(m_hTimerWindow, m_timer);
    m_timer = 0;
}

BOOL CStockDepthData::GetRequestData(void*, common::CodeID*, int)
{
    QueueRefresh();
    if (m_timer == 0) {
        m_hTimerWindow = m_pRegionNode != nullptr ? m_pRegionNode->GetHostWnd() : nullptr;
        m_timer = SetTimer(m_hTimerWindow, TimerIdOf(this), kRepeatMilliseconds, &CStockDepthData::OnTimer);
        if (m_timer != 0) {
            std::lock_guard<std::mutex> guard(g_liveLock);
            g_live[m_timer] = this;
        }
    }
    return 1;
}

void CALLBACK CStockDepthData::OnTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    CStockDepthData* panel = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_liveLock);
        const auto found = g_live.find(id);
        if (found == g_live.end())
            return; // no such panel (any more)
        panel = found->second;
    }
    panel->QueueRefresh();
}

void CStockDepthData::QueueRefresh()
{
    if (PtrTaskThread thread = CThreadPool::instance()->createThread("DepthData"))
        thread->addTask(std::make_shared<RefreshTask>(m_link), 0, 2);
}

void CStockDepthData::Apply(const common::CodeID& code, bool success, const DepthData& figures)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!(code == m_security))
            return; // an answer for a security no longer shown
        if (success || !(m_shownFor == code)) {
            // A failed refresh of the shown security keeps its figures; a new security's
            // failure shows the empty record ("- -").
            m_figures = success ? figures : DepthData();
            m_shownFor = code;
        }
        ++m_nRefreshes;
    }
    m_applied.notify_all();
    InValidate(nullptr, 0);
}

DepthData CStockDepthData::Figures()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_figures;
}

bool CStockDepthData::WaitRefreshes(int count, int milliseconds)
{
    std::unique_lock<std::mutex> guard(m_lock);
    return m_applied.wait_for(guard, std::chrono::milliseconds(milliseconds),
                              [&] { return m_nRefreshes >= count; });
}

std::string CStockDepthData::Figure(double value, int format)
{
    if (value == 0 || !std::isfinite(value))
        return "- -";
    char text[64] = {};
    if (format == 1) {
        std::snprintf(text, sizeof text, "%0.2f", value);
    } else if (format == 2) {
        std::snprintf(text, sizeof text, "%0.2f%s", value * 100, "%");
    } else {
        const double size = std::fabs(value);
        if (size >= 1e12)
            std::snprintf(text, sizeof text, "%0.2f%s", value / 1e12, "万亿");
        else if (size >= 1e8)
            std::snprintf(text, sizeof text, "%0.2f%s", value / 1e8, "亿");
        else if (size >= 1e4)
            std::snprintf(text, sizeof text, "%0.0f%s", value / 1e4, "万");
        else
            std::snprintf(text, sizeof text, "%0.0f", value);
    }
    return text;
}

BOOL CStockDepthData::Draw(HDC dc)
{
    const RECT all = m_rect;
    if (dc == nullptr || all.right - all.left < 100)
        return 0;
    HBRUSH back = CreateSolidBrush(m_clrBack);
    FillRect(dc, &all, back);
    DeleteObject(back);
    const DepthData f = Figures();
    HGDIOBJ valueFont = SelectObject(dc, m_hLabelFont);
    const COLORREF oldColour = SetTextColor(dc, m_clrText);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const std::string labels[2][8] = {
        {"收益(" + f.report_num + ")", "净资产", "总收入", "净利润", "毛利率", "ROE", "总股本", "流通股"},
        {"PE(动)", "市净率", "同比", "同比", "净利率", "负债率", "总值", "流值"}};
    const std::pair<double, int> values[2][8] = {
        {{f.f001n, 1}, {f.np_per_share, 1}, {f.total_revenue, 3}, {f.net_profit, 3}, {f.gross_selling_rate, 2},
         {f.roe, 2}, {f.total_shares, 3}, {f.float_shares, 3}},
        {{f.pe, 1}, {f.pb, 1}, {f.operating_income_yoy, 2}, {f.np_growth, 2}, {f.net_selling_rate, 2},
         {f.asset_liab_ratio, 2}, {f.total_shares_z, 3}, {f.float_shares_z, 3}}};
    const int labelLeft[2] = {8, 145}, valueLeft[2] = {63, 200};
    auto write = [dc](const std::string& text, RECT box, UINT align) {
        DrawText(dc, text.c_str(), int(text.size()), &box, align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    };
    for (int row = 0; row < 8; ++row) {
        const int top = all.top + (row == 0 ? 5 : 32 + (row - 1) * 30);
        const int bottom = top + (row == 0 ? 22 : 25);
        for (int side = 0; side < 2; ++side) {
            SelectObject(dc, m_hLabelFont);
            write(labels[side][row], RECT{all.left + labelLeft[side], top, all.left + labelLeft[side] + 53, bottom},
                  DT_LEFT);
            const RECT value{all.left + valueLeft[side], top, all.left + valueLeft[side] + 70, bottom};
            const auto [number, format] = values[side][row];
            if (side == 1 && row == 0 && number < 0) {
                write("亏损", value, DT_RIGHT); // in the label font
                continue;
            }
            SelectObject(dc, valueFont); // the values keep the font the host's DC held
            write(Figure(number, format), value, DT_RIGHT);
        }
    }
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColour);
    SelectObject(dc, valueFont);
    return 1;
}

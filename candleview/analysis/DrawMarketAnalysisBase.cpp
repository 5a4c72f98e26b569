/*
 * Common part of the market diagrams: layout, painting, hover tip, date picker, help page and the
 * bookkeeping of one data request. SetStyle with a nonzero value, GetRequestData and the picker
 * lead to RequestData, which derived classes implement, and AskWith and CancelWith handle the
 * request id for them. Answers come in through m_relay and are drawn by the next Draw after a
 * region is invalidated. m_requestMutex protects the date and the request id, while the recursive
 * m_drawMutex protects what Draw reads. A derived class that makes requests has to call
 * StopAnswers in its own destructor.
 */
#include "DrawMarketAnalysisBase.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "common/FilePath.h"
#include "common/TimeHelper.h"
#include "common/TradeCalendar.h"
#include "holder/IRegionNode.h"
#include "infopop/IInfopop.h"
#include "modhost/IModulePluginMgr.h"

namespace candleview::analysis {

namespace {

std::mutex g_helpLock;
HelpPageOpener g_help;

// Returns a copy, so the opener runs after g_helpLock is released and may itself call
// SetHelpPageOpener without a deadlock.
HelpPageOpener InstalledHelp()
{
    std::lock_guard<std::mutex> guard(g_helpLock);
    if (g_help)
        return g_help;
    // Without a scripted one: the browser module's web dialog, when that module is loaded.
    return [](HWND parent, const std::string& title, const std::string& path) {
        // Looked up at each opening, so a module loaded later is still found; without a manager or
        // the service the click does nothing.
        IModulePluginMgr* manager = IModulePluginMgr::getInstance();
        auto* browser = manager ? static_cast<IInfopop*>(manager->GetServiceObject(
                                      infopop::kInfopopServiceId, nullptr))
                                : nullptr;
        // The page is a file of the install folder; the web dialog takes addresses.
        if (browser)
            browser->ShowWebDialog(parent, title, path.rfind('/', 0) == 0 ? "file://" + path : path);
    };
}

plotware::AxisOptions DiagramAxisOptions()
{
    plotware::AxisOptions options;
    options.marginLeft = options.marginTop = options.marginRight = options.marginBottom = 20.0;
    options.showGrid = options.showFrame = true;
    options.frameWidth = 2;
    options.gridStep = 20;
    options.labelGap = 20;
    // With three equal bytes the grey is the same in RGB and BGR order.
    options.frameColor = options.secondColor = options.textColor = 0xC8C8C8;
    options.fontFace = "Arial";
    options.fontSize = 15;
    return options;
}

// The title has to match exactly; anything else, an empty title included, gets the analysis page.
std::string HelpPageName(const std::string& title)
{
    if (title == "涨跌分布")
        return "distribution.html";
    if (title == "涨跌趋势")
        return "trend.html";
    return "analysis.html";
}

} // namespace

std::string RoundedNumberText(double value)
{
    // llround has no defined result for NaN or infinity, so those show as "0". Halves round away
    // from zero: 2.5 gives "3" and -2.5 gives "-3".
    if (!std::isfinite(value))
        return "0";
    return std::to_string(static_cast<long long>(std::llround(value)));
}

// An empty opener brings back the web dialog fallback.
void SetHelpPageOpener(HelpPageOpener opener)
{
    std::lock_guard<std::mutex> guard(g_helpLock);
    g_help = std::move(opener);
}

// A null wrapper selects the shared instance. The relay gets a plain pointer to this object, which
// stays in use until clearTarget.
CDrawMarketAnalysisBase::CDrawMarketAnalysisBase(std::shared_ptr<IMarketAnalysisWrapper> wrapper)
    : m_axis(std::make_shared<plotware::CAxis>(DiagramAxisOptions())),
      m_wrapper(wrapper ? std::move(wrapper) : IMarketAnalysisWrapper::instance()),
      m_relay(std::make_shared<common::MarketAnalysisDataRelay>(this))
{
    const auto& options = m_axis->GetOptions();
    // The negative height asks for the character height without the internal leading; a positive
    // one would mean the whole cell and give smaller letters.
    m_font = CreateFont(-options.fontSize, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0,
                        CLEARTYPE_QUALITY, FF_SWISS, options.fontFace.c_str());
    m_titleFont = CreateFont(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0,
                             CLEARTYPE_QUALITY, FF_SWISS, "楷体");
}

CDrawMarketAnalysisBase::~CDrawMarketAnalysisBase()
{
    // The derived diagram has already stopped its answers; this is for a diagram that made
    // none. clearRequests of the shared wrapper is never called: it would end every other
    // diagram's requests.
    m_relay->clearTarget();
    if (m_picker && m_picker->m_hWnd)
        m_picker->DestroyWindow();
    DeleteObject(m_font);
    DeleteObject(m_titleFont);
}

// Reads and clears the id under one lock, so two callers cannot both take and cancel the same
// request.
int CDrawMarketAnalysisBase::TakeRequestId()
{
    std::lock_guard<std::mutex> guard(m_requestMutex);
    const int id = m_requestId;
    m_requestId = -1;
    return id;
}

void CDrawMarketAnalysisBase::ForgetRequestId(int id)
{
    std::lock_guard<std::mutex> guard(m_requestMutex);
    // A newer request may have stored its own id meanwhile; that one must stay cancellable, so
    // only a matching id is cleared.
    if (m_requestId == id)
        m_requestId = -1;
}

void CDrawMarketAnalysisBase::CancelWith(const std::function<common::Result(int id)>& cancel)
{
    const int id = TakeRequestId();
    // -1 stands for no request. The callback runs outside the lock, since TakeRequestId has
    // already released it.
    if (id >= 0)
        cancel(id);
}

// Sends a request for the current date under a new id. The id is stored before ask runs, so a
// cancel from another thread can find it, and it is dropped again if ask reports failure. A date
// of 0 means that none is set, and nothing is sent.
void CDrawMarketAnalysisBase::AskWith(
    const std::function<common::Result(int id, uint64_t dateTime)>& ask)
{
    int id = -1;
    uint64_t date = 0;
    {
        std::lock_guard<std::mutex> guard(m_requestMutex);
        if (m_date == 0)
            return;
        id = m_requestId = m_wrapper->generateRequestID();
        date = m_date;
    }
    // As in the two-date request, nine zeros follow the date: 20240301 becomes 20240301000000000.
    if (!ask(id, date * 1000000000ULL).success)
        ForgetRequestId(id);
}

// The target is cleared first, so no answer can reach the diagram while the request is cancelled.
// Because of the wait, the caller must hold neither m_drawMutex nor m_requestMutex: the answer in
// flight may need them to finish.
void CDrawMarketAnalysisBase::StopAnswers()
{
    m_relay->clearTarget(); // waits for an answer in flight
    CancelRequest();
}

int CDrawMarketAnalysisBase::RequestId()
{
    std::lock_guard<std::mutex> guard(m_requestMutex);
    return m_requestId;
}

uint64_t CDrawMarketAnalysisBase::Date()
{
    std::lock_guard<std::mutex> guard(m_requestMutex);
    return m_date;
}

// Lines are kept in call order, which fixes their index in m_lines and their place in legend and
// tip.
std::shared_ptr<plotware::CLineSeries> CDrawMarketAnalysisBase::AddLine(const std::string& name,
                                                                        COLORREF colour)
{
    auto line = std::make_shared<plotware::CLineSeries>();
    line->SetAxis(m_axis);
    line->SetName(name);
    line->SetColor(colour);
    m_lines.push_back(line);
    return line;
}

void CDrawMarketAnalysisBase::ShowDate(uint64_t date)
{
    if (m_picker)
        m_picker->SetDate(int(date));
}

BOOL CDrawMarketAnalysisBase::Create(IDrawBaseParam* param)
{
    m_title = param ? param->GetString("title", std::string()) : std::string();
    {
        std::lock_guard<std::mutex> guard(m_requestMutex);
        // With date 0 AskWith sends nothing, so the diagram stays quiet until GetRequestData or
        // the picker supplies a day.
        m_date = 0;
    }
    m_picker = std::make_unique<CDatePickerCtrl>(0, this, m_title, kBackground);
    if (m_pRegionNode)
        m_picker->CreateChild(m_pRegionNode->GetHostWnd());
    return 1;
}

// Stacks title row, legend row and chart from top to bottom, each row kTitleHeight high, with the
// picker at the right end of the title row. An unchanged rectangle returns 0 without moving or
// repainting anything.
BOOL CDrawMarketAnalysisBase::SetRect(RECT r)
{
    if (r.left == m_rect.left && r.top == m_rect.top && r.right == m_rect.right &&
        r.bottom == m_rect.bottom)
        return 0;
    std::lock_guard<std::recursive_mutex> guard(m_drawMutex);
    m_rect = r;
    const int m = kMargin, h = kTitleHeight;
    m_titleRect = RECT{r.left + m, r.top + m, 0, r.top + m + h};
    // The title may reach halfway to the right edge: left 10 and right 400 give 205, which keeps
    // it clear of the pickers.
    m_titleRect.right = (m_titleRect.left + r.right) / 2;
    m_pickerRect = RECT{r.right - m - 80, r.top + m, r.right - m, r.top + m + h};
    m_legendRect = RECT{r.left, r.top + m + h, r.right, r.top + m + 2 * h};
    m_chartRect = RECT{r.left, r.top + m + 2 * h, r.right, r.bottom};
    m_axis->SetRect(m_chartRect);
    if (m_picker && m_picker->m_hWnd) {
        ::MoveWindow(m_picker->m_hWnd, m_pickerRect.left, m_pickerRect.top,
                     m_pickerRect.right - m_pickerRect.left, m_pickerRect.bottom - m_pickerRect.top,
                     TRUE);
        ::PostMessage(m_picker->m_hWnd, CDatePickerCtrl::kMoveCalendar, WPARAM(m_pickerRect.right),
                      LPARAM(m_pickerRect.bottom));
    }
    InvalidateAll();
    return 1;
}

// A nonzero style asks for data; zero cancels the request, forgets the hover position and hides
// picker and calendar. Showing the picker again is left to ShowPickers at the next paint.
void CDrawMarketAnalysisBase::SetStyle(DWORD style)
{
    m_dwStyle = style;
    if (style) {
        RequestData();
        return;
    }
    CancelRequest();
    {
        std::lock_guard<std::recursive_mutex> guard(m_drawMutex);
        m_hoverIndex = m_hoverY = -1;
    }
    if (m_picker && m_picker->m_hWnd) {
        ::PostMessage(m_picker->m_hWnd, CDatePickerCtrl::kHideCalendar, 0, 0);
        m_picker->ShowWindow(SW_HIDE);
    }
}

// Ignores its arguments and starts from the server's date. Only when the calendar returns exactly
// one trading day is that day stored and requested; otherwise date and chart stay as they are, and
// the result is still 1.
BOOL CDrawMarketAnalysisBase::GetRequestData(void*, common::CodeID*, int)
{
    uint32_t date = 0, time = 0;
    TimeHelper::getServerTime(date, time);
    const auto calendar = common::ITradeCalendar::instance();
    const std::vector<uint32_t> days =
        calendar ? calendar->getTradingDays(date, 1) : std::vector<uint32_t>{};
    if (days.size() == 1) {
        {
            std::lock_guard<std::mutex> guard(m_requestMutex);
            m_date = days[0];
        }
        ShowDate(days[0]);
        // The running request is cancelled while its id is still stored, because the new request
        // overwrites that id. An override of RequestData that cancels as well then finds -1 and
        // does nothing.
        CancelRequest();
        RequestData();
    }
    return 1;
}

void CDrawMarketAnalysisBase::OnDateChange(CDatePickerCtrl*, int date)
{
    {
        std::lock_guard<std::mutex> guard(m_requestMutex);
        m_date = uint64_t(date);
    }
    RequestData();
}

void CDrawMarketAnalysisBase::OnPickerClick(CDatePickerCtrl*)
{
    // Treats a click in the picker window as one on the field's top left corner, which PtInRect
    // counts as inside. The own calendar therefore stays open while the other diagrams are still
    // notified.
    MouseDown(0, POINT{m_pickerRect.left, m_pickerRect.top}, nullptr);
}

BOOL CDrawMarketAnalysisBase::MouseMove(UINT, POINT point, mxRefMouseMsg*)
{
    {
        std::lock_guard<std::recursive_mutex> guard(m_drawMutex);
        RECT series = m_axis->GetSeriesRect();
        // Five more pixels let the pointer reach the last point at the right edge, since PtInRect
        // leaves out the right border.
        series.right += 5;
        if (PtInRect(&series, point)) {
            m_hoverIndex = m_axis->GetIndexFromXAxisValue(point.x - series.left);
            m_hoverY = point.y;
        } else {
            // A negative index is enough to suppress the tip, so m_hoverY may keep its old value.
            m_hoverIndex = -1;
        }
    }
    InvalidateChart();
    return 1;
}

BOOL CDrawMarketAnalysisBase::MouseDown(UINT, POINT point, mxRefMouseMsg*)
{
    // m_helpRect is set by DrawTitle, so the clickable area follows the width of the title last
    // painted.
    if (PtInRect(&m_helpRect, point)) {
        const std::string folder =
            IFilePath::instance() ? IFilePath::instance()->GetProgramFolder(1) : std::string();
        const std::string path = folder + "/public/html/" + HelpPageName(m_title);
        std::error_code error;
        // The overload with error_code does not throw; a missing page or unknown folder makes the
        // click do nothing.
        if (!folder.empty() && std::filesystem::exists(path, error))
            InstalledHelp()(m_pRegionNode ? m_pRegionNode->GetHostWnd() : nullptr, m_title, path);
    } else if (!PtInRect(&m_pickerRect, point) && m_picker && m_picker->m_hWnd) {
        ::PostMessage(m_picker->m_hWnd, CDatePickerCtrl::kHideCalendar, 0, 0);
    }
    // Sent for clicks anywhere, the picker included, so that other diagrams drop their hover and
    // calendar. The address lets the sender recognise its own message.
    if (m_pRegionNode) {
        CDrawBaseParam param;
        param.SetString("this_addr", std::to_string(reinterpret_cast<uintptr_t>(this)));
        m_pRegionNode->NotifyLayer(1016, &param);
    }
    return 0;
}

void CDrawMarketAnalysisBase::OnLayoutNotify(UINT message, IDrawBaseParam* param)
{
    if (message != 1016 || !param)
        return;
    // Read as text: an address does not fit the parameter bag's int.
    const std::string from = param->GetString("this_addr", "0");
    // A message without an address reads as "0", which matches no object, and so counts as coming
    // from another diagram.
    if (from == std::to_string(reinterpret_cast<uintptr_t>(this)))
        return;
    std::lock_guard<std::recursive_mutex> guard(m_drawMutex);
    m_hoverIndex = m_hoverY = -1;
    if (m_picker && m_picker->m_hWnd)
        ::PostMessage(m_picker->m_hWnd, CDatePickerCtrl::kHideCalendar, 0, 0);
}

void CDrawMarketAnalysisBase::InvalidateAll()
{
    if (m_pRegionNode) {
        // The node gets a copy, so it cannot alter m_rect through the pointer.
        RECT all = m_rect;
        m_pRegionNode->InvalidateRegion(&all, 0);
    }
}

void CDrawMarketAnalysisBase::InvalidateChart()
{
    if (m_pRegionNode) {
        RECT chart = m_chartRect;
        m_pRegionNode->InvalidateRegion(&chart, 0);
    }
}

// Paints from back to front: background, axis, lines, texts, and the tip last so that it covers
// the rest. The lock is held throughout, since answers replace labels and values under the same
// mutex.
BOOL CDrawMarketAnalysisBase::Draw(HDC target)
{
    if (!target)
        return 1;
    std::lock_guard<std::recursive_mutex> guard(m_drawMutex);
    CDC dc;
    dc.Attach(target);
    const COLORREF oldBk = dc.SetBkColor(kBackground);
    dc.FillSolidRect(&m_rect, kBackground);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    ShowPickers(&dc);
    m_axis->Draw(&dc);
    DrawSeries(&dc);
    DrawTitle(&dc);
    DrawLegend(&dc);
    DrawTip(&dc);
    dc.SetBkMode(oldMode);
    dc.SetBkColor(oldBk);
    // The handle belongs to the caller; without Detach the CDC destructor would delete it.
    dc.Detach();
    return 1;
}

void CDrawMarketAnalysisBase::ShowPickers(CDC* dc)
{
    if (!m_picker)
        return;
    if (m_picker->m_hWnd) {
        // SetStyle(0) hides the window, and this is where it becomes visible again. The test
        // avoids a needless show and update at each paint.
        if (!m_picker->IsWindowVisible()) {
            m_picker->ShowWindow(SW_SHOW);
            m_picker->UpdateWindow();
        }
        return;
    }
    // A diagram without a host window (printing, tests) paints the field itself.
    m_picker->PaintField(dc->m_hDC, m_pickerRect);
}

void CDrawMarketAnalysisBase::DrawSeries(CDC* dc)
{
    for (auto& line : m_lines)
        line->Draw(dc);
}

void CDrawMarketAnalysisBase::DrawTitle(CDC* dc)
{
    HGDIOBJ oldFont = dc->SelectObject(HGDIOBJ(m_titleFont));
    const COLORREF oldColour = dc->SetTextColor(0xFFFF00);
    RECT text = m_titleRect;
    dc->DrawText(m_title, &text, DT_CALCRECT | DT_SINGLELINE);
    // The measured width is cut at the title's limit: a text of 10 to 300 with a limit of 205 is
    // clipped at 205, and the help icon follows from there.
    text.right = std::min(text.right, m_titleRect.right);
    dc->DrawText(m_title, &text, DT_SINGLELINE);
    dc->SetTextColor(oldColour);
    dc->SelectObject(oldFont);
    // The help icon: a drawn question mark right of the title.
    m_helpRect =
        RECT{text.right + 2 * kMargin, text.top - 1, text.right + 2 * kMargin + 16, text.top + 15};
    CPen pen(PS_SOLID, 1, 0xC8C8C8);
    HGDIOBJ oldPen = dc->SelectObject(HGDIOBJ(HPEN(pen)));
    // The hollow brush keeps Ellipse from filling the circle.
    HGDIOBJ oldBrush = dc->SelectObject(GetStockObject(NULL_BRUSH));
    ::Ellipse(dc->m_hDC, m_helpRect.left, m_helpRect.top, m_helpRect.right, m_helpRect.bottom);
    // Brush and pen are put back before pen goes out of scope, because a GDI object must not be
    // deleted while it is selected.
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
    HGDIOBJ small = dc->SelectObject(HGDIOBJ(m_font));
    const COLORREF grey = dc->SetTextColor(0xC8C8C8);
    RECT mark = m_helpRect;
    dc->DrawText("?", &mark, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc->SetTextColor(grey);
    dc->SelectObject(small);
}

// Lays out the lines from left to right, each as a sample stroke with its name and latest value,
// starting at the left edge of the plot.
void CDrawMarketAnalysisBase::DrawLegend(CDC* dc)
{
    HGDIOBJ oldFont = dc->SelectObject(HGDIOBJ(m_font));
    const COLORREF oldColour = dc->SetTextColor(0xFFFFFF);
    RECT row = m_legendRect;
    row.top += 3;
    int x = m_axis->GetSeriesRect().left;
    const int middle = (row.top + row.bottom) / 2;
    for (auto& line : m_lines) {
        const int style = line->GetOptions().style == 0   ? PS_DOT
                          : line->GetOptions().style == 2 ? PS_DASH
                                                          : PS_SOLID;
        CPen pen(style, std::max(1, line->GetOptions().width), line->GetColor());
        HGDIOBJ oldPen = dc->SelectObject(HGDIOBJ(HPEN(pen)));
        dc->MoveTo(x, middle);
        dc->LineTo(x + 20, middle);
        dc->SelectObject(oldPen);
        char text[128];
        // Index -1 asks for the last value. snprintf cuts a long name at the buffer's end, so the
        // text stays terminated.
        std::snprintf(text, sizeof text, "%s %s", line->GetName().c_str(),
                      RoundedNumberText(line->GetValue(-1)).c_str());
        const CSize size = dc->GetTextExtent(text);
        RECT box{x + 23, row.top, x + 23 + size.cx, row.bottom};
        dc->DrawText(text, &box, DT_SINGLELINE | DT_TOP);
        // A stroke takes 20 and the text starts at 23, with a gap of 20 after it: from x 40, a
        // text 60 wide covers 63 to 123 and the next entry starts at 143.
        x = box.right + 20;
    }
    dc->SetTextColor(oldColour);
    dc->SelectObject(oldFont);
}

// Measures the lines and, unless measureOnly is set, draws them as a translucent black box. Width
// and height are set in both modes, so a caller can measure first and then choose the position.
void CDrawMarketAnalysisBase::BlendBox(CDC* dc, const std::vector<std::string>& lines, int x, int y,
                                       int& width, int& height, bool measureOnly)
{
    HDC probe = CreateCompatibleDC(dc->m_hDC);
    HGDIOBJ oldFont = SelectObject(probe, m_font);
    int widest = 0, lineHeight = 0;
    for (const std::string& line : lines) {
        SIZE size{};
        GetTextExtentPoint32(probe, line.c_str(), int(line.size()), &size);
        widest = std::max<int>(widest, size.cx);
        lineHeight = std::max<int>(lineHeight, size.cy);
    }
    width = widest + 2 * kMargin;
    height = 2 * kMargin + int(lines.size()) * lineHeight;
    if (measureOnly) {
        SelectObject(probe, oldFont);
        DeleteDC(probe);
        return;
    }
    // Made from the target and not from probe: a fresh memory DC holds a one-pixel monochrome
    // bitmap, and a bitmap compatible with it would lose the colours.
    HBITMAP box = CreateCompatibleBitmap(dc->m_hDC, width, height);
    HGDIOBJ oldBitmap = SelectObject(probe, box);
    RECT all{0, 0, width, height};
    HBRUSH black = HBRUSH(GetStockObject(BLACK_BRUSH));
    FillRect(probe, &all, black);
    SetTextColor(probe, 0xFFFFFF);
    SetBkMode(probe, TRANSPARENT);
    for (size_t i = 0; i < lines.size(); ++i) {
        RECT row{kMargin, kMargin + int(i) * lineHeight, width, kMargin + int(i + 1) * lineHeight};
        DrawText(probe, lines[i].c_str(), -1, &row, DT_SINGLELINE | DT_LEFT | DT_TOP);
    }
    // A constant alpha of 180 out of 255 covers about 71 percent; it applies to the whole box, so
    // the letters are slightly translucent too.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 180, 0};
    AlphaBlend(dc->m_hDC, x, y, width, height, probe, 0, 0, width, height, blend);
    // The old bitmap and font go back first, because a bitmap still selected into a DC cannot be
    // deleted.
    SelectObject(probe, oldBitmap);
    SelectObject(probe, oldFont);
    DeleteObject(box);
    DeleteDC(probe);
}

void CDrawMarketAnalysisBase::DrawTip(CDC* dc)
{
    // -1 means that no tip is shown, and it stays so on the early return below.
    m_tipLeft = -1;
    if (m_hoverIndex < 0 || m_hoverY <= 0 || m_axis->GetXLabelCount() == 0)
        return;
    const RECT series = m_axis->GetSeriesRect();
    const int x = int(series.left + m_axis->GetXLabelWidth() * m_hoverIndex);
    CPen pen(PS_SOLID, 1, m_axis->GetOptions().secondColor);
    HGDIOBJ oldPen = dc->SelectObject(HGDIOBJ(HPEN(pen)));
    dc->MoveTo(x, series.top);
    dc->LineTo(x, series.bottom);
    dc->SelectObject(oldPen);
    std::vector<std::string> lines{m_axis->GetXAxisLabel(m_hoverIndex).text};
    for (auto& line : m_lines) {
        char text[128];
        std::snprintf(text, sizeof text, "%s:%s", line->GetName().c_str(),
                      RoundedNumberText(line->GetValue(m_hoverIndex)).c_str());
        lines.push_back(text);
    }
    int width = 0, height = 0;
    // Measured first, because the side on which the box goes depends on its width.
    BlendBox(dc, lines, 0, 0, width, height, true);
    int left = x + kMargin;
    // A box that would cross the right edge flips to the left of the line: at x 380 with width 100
    // and an edge at 400 it ends one margin before 380.
    if (left + width > m_rect.right)
        left = x - kMargin - width;
    m_tipLeft = left;
    BlendBox(dc, lines, left, m_hoverY, width, height, false);
}

} // namespace candleview::analysis

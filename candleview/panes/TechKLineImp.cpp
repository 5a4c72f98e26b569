/*
 * Implements the candlestick pane that the time-sharing panes derive from: it turns a bar width
 * into horizontal slots, owns the value scale and answers defaults for operations a derived pane
 * may override. SetSlotCount derives a width and calls SetBarWidth, which calls SetRect to rebuild
 * the slots. Bars, view range and security come from the owner on request. Signal formulas are
 * registered by name with the owner's calculator, CalcSignalFormulas fills lists held by the
 * caller, and SetSignalResults moves such lists into the pane under m_resultLock.
 */
#include "TechKLineImp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "CandleviewLog.h"
#include "common/TimeHelper.h"
#include <ctime>
#include "ManagerBase.h"
#include "config/IKLineTabCfg.h"
#include "config/IMxInterfaceMng.h"
#include "datacenter/QuoteRecords.h"
#include "formula/FormulaLine.h"
#include "formula/IFormulaCalc.h"
#include "lang/ILexipack.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/winuser.h"
#include "util/ChartColour.h"
#include "util/ValueFormatter.h"

namespace {

// Caps the slot array, and serves as the bar limit when the bar width is not positive.
constexpr int kMaxSlots = 10000;

// Null when the plugin manager or the configuration service is absent, so callers test the result
// and go on without stored settings.
IMxKLineTab* klineTab()
{
    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
    if (!manager)
        return nullptr;
    auto* config = static_cast<IMxInterfaceMng*>(manager->GetServiceObject("Prefstore.QuoteConfig", nullptr));
    return config ? config->GetKLineTab() : nullptr;
}

} // namespace

// ---- construction ----

CTechKLineImp::CTechKLineImp(CManagerBase* owner, IRegionNode* regionNode, float barWidth)
    : m_owner(owner)
{
    m_rect = RECT{};
    m_pRegionNode = regionNode;
    // The scale has to exist before setStyleFlags runs, because that call passes the flags on to
    // it and skips a null scale.
    m_scale = new CMxLinearDouble(this);
    setStyleFlags(0x8020000 | ((m_owner && m_owner->GetYAxisSide() != 0) ? 0x10010 : 0x2040040));
    m_barWidth = barWidth;
    m_bodyWidth = barWidth * 0.75f;
    const int screen = GetSystemMetrics(SM_CXSCREEN);
    // A screen of 1920 pixels at a bar width of 8 gives 240 + 90 = 330 bars.
    m_maxBars = barWidth > 0 ? int(std::min(double(kMaxSlots), screen / double(barWidth) + 90)) : kMaxSlots;
    m_tip = std::make_unique<CMxDrawTip>(this);
    m_tip->AddData(0, RECT{}, CDrawTipDataArray(), 0, 0, std::string());
    if (IModulePluginMgr* manager = IModulePluginMgr::getInstance()) {
        m_language = static_cast<ILexipack*>(manager->GetServiceObject("Lexipack.CLexipack", nullptr));
        if (m_language) {
            // The position decides the caption: 4632 fills m_captions[0] and 4636 fills
            // m_captions[7], so reordering the ids would move the texts. Without the language
            // service the captions are not filled.
            const UINT ids[8] = {4632, 4633, 4634, 4635, 4548, 4888, 4889, 4636};
            for (int i = 0; i < 8; ++i)
                m_captions[i] = m_language->GetText(ids[i]);
        }
    }
    if (IMxKLineTab* tab = klineTab()) {
        for (int i = 0; i < 3; ++i)
            m_gapDisplay[i] = tab->IsGapDisplay(i) ? 1 : 0;
        m_marketOverlay = tab->IsMarketIndustryDisplay(0) ? 1 : 0;
        m_industryOverlay = tab->IsMarketIndustryDisplay(1) ? 1 : 0;
    }
}

CTechKLineImp::~CTechKLineImp()
{
    // The scale and the formula lines are held by raw pointers, so they are deleted by hand here.
    delete m_scale;
    m_scale = nullptr;
    m_tip.reset();
    freeResults(m_tradeResults);
    freeResults(m_colourResults);
}

// Keeps the scale's flags in step with the pane's; a direct write to m_styleFlags would leave the
// scale with the old ones.
void CTechKLineImp::setStyleFlags(int flags)
{
    m_styleFlags = flags;
    if (m_scale)
        m_scale->SetStyle(uint32_t(flags));
}

// Deletes the lines and empties the list, so the list can be filled or freed again afterwards.
void CTechKLineImp::freeResults(std::vector<formula::FormulaLine*>& results)
{
    // The records and their cells are owned here; no probing of foreign memory.
    for (formula::FormulaLine* line : results)
        delete line;
    results.clear();
}

// Answers a pointer into the owner's data, not a copy, and null without an owner or active data.
const std::vector<common::KlineBar>* CTechKLineImp::bars()
{
    if (!m_owner)
        return nullptr;
    CKLineData* data = m_owner->GetActiveKLineData();
    return data ? &data->Bars() : nullptr;
}

// Keeps 0 <= first <= last <= bar count. With 100 bars a view of 80 to 130 becomes 80 to 100, and
// without bars both are 0. first is clamped before last because it is the lower bound for last,
// and std::clamp needs its bounds in order.
void CTechKLineImp::visibleRange(int& first, int& last)
{
    first = last = 0;
    if (m_owner)
        m_owner->GetViewRange(first, last);
    const auto* all = bars();
    const int n = all ? int(all->size()) : 0;
    first = std::clamp(first, 0, n);
    last = std::clamp(last, first, n);
}

const common::CodeProperty* CTechKLineImp::security()
{
    return m_owner ? m_owner->GetCodeRecord() : nullptr;
}

// ---- layout ----

BOOL CTechKLineImp::SetRect(RECT rect)
{
    if (IsRectEmpty(&rect) && m_barWidth < 0.0001f)
        return 0;
    // Stored ahead of the checks below, since SetBarWidth lays the pane out again from m_rect.
    m_rect = rect;
    m_graphRect = rect;
    if (!m_scale || !m_owner)
        return 0;
    m_slots.clear();
    HWND host = m_owner->GetHostWnd();
    // The device context is borrowed just for measuring the margins and must be released. The
    // inner rectangle is read from the scale after that measurement.
    HDC dc = GetDC(host);
    int margins[5] = {};
    m_scale->CalcMargins(margins, 0, dc);
    ReleaseDC(host, dc);
    RECT inner{rect.left + m_scale->MarginLeft(), rect.top + m_scale->MarginTop(),
               rect.right - m_scale->MarginRight(), rect.bottom - m_scale->MarginBottom()};
    const int innerWidth = inner.right - inner.left;
    // When not even half a bar fits, the graph rectangle is emptied and the slots stay cleared,
    // which drawing code can test for.
    if (m_barWidth <= 0 || m_barWidth / 2 > innerWidth) {
        m_graphRect = RECT{};
        m_slotCount = 0;
        return 0;
    }
    // Half a bar is held back: an inner width of 800 at a bar width of 8 gives (800 - 4) / 8 =
    // 99.5, so 99 slots. The array has one entry more, 100, whose positions run from left + 8 to
    // left + 800.
    m_slotCount = std::min(kMaxSlots, int((innerWidth - 0.5 * m_barWidth) / m_barWidth));
    m_slotCount = std::max(m_slotCount, 0);
    m_slots.resize(size_t(m_slotCount) + 1);
    float x = float(inner.left) + m_barWidth;
    for (int i = 0; i <= m_slotCount; ++i) {
        m_slots[size_t(i)] = SlotEntry{x, i};
        x += m_barWidth;
    }
    // The value window has the size inside the margins, while the drawing rectangle is the whole
    // pane with its margins.
    m_scale->SetValueWindow(0, 0, innerWidth, inner.bottom - inner.top);
    m_scale->SetDrawRect(m_graphRect);
    return 1;
}

void CTechKLineImp::SetBarWidth(float width)
{
    m_barWidth = width;
    // A body thinner than one pixel becomes 0: a width of 1.2 gives 0.9 and so 0, a width of 8
    // gives 6.
    m_bodyWidth = width * 0.75f < 1 ? 0 : width * 0.75f;
    // The platform has one screen: the monitor nearest the owner's window is that screen.
    const int screen = GetSystemMetrics(SM_CXSCREEN);
    // Unlike the constructor this adds no 90 bars, so 1920 pixels at a width of 8 give 240.
    m_maxBars = width > 0 ? int(std::min(double(kMaxSlots), screen / double(width))) : kMaxSlots;
    SetRect(m_rect);
}

float CTechKLineImp::GetBarWidth() { return m_barWidth; }

// Derives the bar width that spreads n points over the inner width. A pane of 1000 pixels with
// margins of 50 and 48 leaves 900, so n = 101 gives a width of 9. SetBarWidth then leads to
// SetRect, which computes m_slotCount anew, so GetSlotCount can answer something other than n. For
// n of 1 or less just the count is stored.
void CTechKLineImp::SetSlotCount(int n)
{
    m_slotCount = n;
    if (n > 1 && m_scale) {
        const int width = (m_rect.right - m_rect.left) - m_scale->MarginLeft() - m_scale->MarginRight() - 2;
        SetBarWidth(float(width) / float(n - 1));
    }
}

int CTechKLineImp::GetSlotCount() { return m_slotCount; }
int CTechKLineImp::GetMaxBars() { return m_maxBars; }

// ---- formula binding ----

void CTechKLineImp::bindFormula(std::string& name, const std::string& newName, int kind)
{
    // name refers to the member being changed, so the old value is copied before it is
    // overwritten; it is needed to remove the old registration.
    const std::string old = name;
    name = newName;
    formula::IFormulaCalc* calc = m_owner ? m_owner->formulaCalc : nullptr;
    // The new name is kept even without a calculator, but nothing is registered then. An unchanged
    // name returns here, so the formula is not removed and added again. An empty new name just
    // removes the old one.
    if (!calc || old == newName)
        return;
    if (!old.empty())
        calc->RemoveFormula(old, kind);
    if (!newName.empty())
        calc->AddFormula(newName, kind, std::vector<double>());
}

// The kinds 4 and 8 here have to match those CalcSignalFormulas asks for, since the calculator is
// addressed by name and kind together.
void CTechKLineImp::SetTradeSystem(const std::string& name) { bindFormula(m_tradeName, name, 4); }
void CTechKLineImp::SetColorKLine(const std::string& name) { bindFormula(m_colourName, name, 8); }

// Options 0 and 1 are mirrored in the pane's members; any other value goes to the stored
// configuration alone.
void CTechKLineImp::SetChartOption(int option, int value)
{
    if (option == 0)
        m_marketOverlay = value;
    else if (option == 1)
        m_industryOverlay = value;
    if (IMxKLineTab* tab = klineTab())
        tab->SetMarketIndustryDisplay(option, value);
}

// Reads the stored configuration rather than a pane's members, and answers 0 when there is none.
int GetChartOption(int option)
{
    IMxKLineTab* tab = klineTab();
    return tab && tab->IsMarketIndustryDisplay(option) ? 1 : 0;
}

void CTechKLineImp::ClearSignalResults()
{
    std::vector<formula::FormulaLine*> trade, colour;
    {
        // The lists are taken out under the lock and deleted after it, which keeps the lock short.
        std::lock_guard<std::mutex> lock(m_resultLock);
        trade.swap(m_tradeResults);
        colour.swap(m_colourResults);
    }
    freeResults(trade);
    freeResults(colour);
}

// Works on the caller's lists and does not touch the pane's results, so it needs no m_resultLock.
// The answer is 0 on every path; the outcome is in the lists.
int CTechKLineImp::CalcSignalFormulas(std::vector<formula::FormulaLine*>& tradeOut,
                                      std::vector<formula::FormulaLine*>& colourOut)
{
    // Returning here leaves the lists as they came in. Past this point their old lines are
    // deleted, so a list passed in must own its lines.
    if (!m_owner || m_owner->GetTechType() != 2 || IsMainPane() != 1)
        return 0;
    freeResults(tradeOut);
    freeResults(colourOut);
    if (m_tradeName.empty() && m_colourName.empty())
        return 0;
    formula::IFormulaCalc* calc = m_owner->formulaCalc;
    const auto* all = bars();
    const int count = all ? int(all->size()) : 0;
    auto compute = [&](const std::string& name, int kind, std::vector<formula::FormulaLine*>& out) {
        if (name.empty() || !calc)
            return;
        const int n = calc->GetLineCount(name, kind);
        // Without formula lines or bars nothing is allocated and the list stays empty.
        if (n < 1 || count < 1)
            return;
        // The lines are created and sized to one cell per bar first, because GetResult is handed
        // the list to write into.
        for (int i = 0; i < n; ++i) {
            auto* line = new formula::FormulaLine();
            line->Resize(count);
            out.push_back(line);
        }
        calc->GetResult(name, kind, &out);
    };
    compute(m_tradeName, 4, tradeOut);
    compute(m_colourName, 8, colourOut);
    return 0;
}

// Takes over the lines in both lists by swapping. The pane's old lines were moved out just before,
// so the caller gets empty lists back and must not free the lines it passed.
void CTechKLineImp::SetSignalResults(std::vector<formula::FormulaLine*>& trade,
                                     std::vector<formula::FormulaLine*>& colour)
{
    std::vector<formula::FormulaLine*> oldTrade, oldColour;
    {
        std::lock_guard<std::mutex> lock(m_resultLock);
        oldTrade.swap(m_tradeResults);
        oldColour.swap(m_colourResults);
        m_tradeResults.swap(trade);
        m_colourResults.swap(colour);
    }
    freeResults(oldTrade);
    freeResults(oldColour);
}

// ---- small operations ----

BOOL CTechKLineImp::UpdateParam(IDrawBaseParam*) { return 1; }
void* CTechKLineImp::GetUserData() { return nullptr; }
BOOL CTechKLineImp::MouseUp(UINT, POINT, mxRefMouseMsg*) { return 0; }
BOOL CTechKLineImp::RButtonDown(UINT, POINT, HWND, mxRefMouseMsg*) { return 0; }
BOOL CTechKLineImp::RButtonUp(UINT, POINT, HWND, mxRefMouseMsg*) { return 0; }
BOOL CTechKLineImp::OnKeyUp(UINT, UINT, UINT) { return 0; }
BOOL CTechKLineImp::OnKey(UINT, UINT, UINT) { return 0; }
BOOL CTechKLineImp::OnMouseWheel(UINT, short, POINT) { return 0; }
BOOL CTechKLineImp::OnDiagramMsg(UINT, LPARAM) { return 0; }
BOOL CTechKLineImp::OnDiagramMsgPost(UINT, LPARAM) { return 0; }
BOOL CTechKLineImp::DrawPrint(HDC) { return 0; }
BOOL CTechKLineImp::GetActiveCodeInfo(common::CodeProperty*, std::vector<common::CodeProperty>*) { return 0; }
BOOL CTechKLineImp::GetRequestData(void*, common::CodeID*, int) { return 1; }
BOOL CTechKLineImp::OnRefresh() { return 1; }
void CTechKLineImp::SetLinkValue(int) {}
void CTechKLineImp::OnUserCommand(int, int) {}
void CTechKLineImp::OnLayoutNotify(UINT, IDrawBaseParam*) {}
void CTechKLineImp::Detach() {}
void CTechKLineImp::UpdateCaption() {}
int CTechKLineImp::GetPaneKind() { return 1; }
void CTechKLineImp::SetIndicatorName(const std::string&) {}
std::string CTechKLineImp::GetIndicatorName() { return {}; }
void CTechKLineImp::SetExtraName(const std::string&) {}
std::string CTechKLineImp::GetExtraName() { return {}; }
void CTechKLineImp::SetIndicatorFlags(int) {}
int CTechKLineImp::GetIndicatorFlags() { return 0; }
int CTechKLineImp::UsesSpecialData() { return 1; }
void CTechKLineImp::SetFixedRange(double, double, double) {}
// The entries 0 to 4 of m_settings back separate setter and getter pairs, so a new setting needs
// an index of its own.
void CTechKLineImp::SetPaneFlag(int value) { m_settings[0] = value; }
int CTechKLineImp::GetPaneFlag() { return m_settings[0]; }
CManagerBase* CTechKLineImp::GetOwner() { return m_owner; }
int CTechKLineImp::IsMainPane() { return 1; }
void CTechKLineImp::SetHidden(int value) { m_settings[1] = value; }
int CTechKLineImp::IsHidden() { return m_settings[1]; }
void CTechKLineImp::SetCompanionPane(int value) { m_settings[2] = value; }
int CTechKLineImp::IsCompanionPane() { return m_settings[2]; }
RECT CTechKLineImp::GetTitleArea() { return m_titleRect; }
void CTechKLineImp::SetExtraRect(int l, int t, int r, int b) { m_extraRect = RECT{l, t, r, b}; }
RECT CTechKLineImp::GetExtraRect() { return m_extraRect; }
float CTechKLineImp::GetFallRatio() { return m_fallRatio; }
void CTechKLineImp::SetPaneType(int style) { m_block.barStyle = style; }
int CTechKLineImp::GetPaneType() { return m_block.barStyle; }
// The object is kept by the owner, so panes with the same owner reach the same one.
void CTechKLineImp::SetSharedObject(void* object)
{
    if (m_owner)
        m_owner->SetSharedObject(object);
}
void* CTechKLineImp::GetSharedObject() { return m_owner ? m_owner->GetSharedObject() : nullptr; }
int CTechKLineImp::ResetData() { return 0; }
void CTechKLineImp::SetDisplayFlag(int value) { m_settings[3] = value; }
// For a pane that is not the main one the value is taken from bit 3 of the indicator flags on each
// call, replacing what SetDisplayFlag stored: flags of 8 give 1, flags of 7 give 0.
int CTechKLineImp::GetDisplayFlag()
{
    if (!IsMainPane())
        m_settings[3] = (GetIndicatorFlags() >> 3) & 1;
    return m_settings[3];
}
int CTechKLineImp::HitTestLine(int, int) { return -1; }
void CTechKLineImp::SetPaneValue(int value) { m_settings[4] = value; }
int CTechKLineImp::GetPaneValue() { return m_settings[4]; }
void CTechKLineImp::GetItemList(void** out)
{
    if (out)
        *out = nullptr;
}
RECT CTechKLineImp::GetGraphRect() { return m_graphRect; }
void CTechKLineImp::SetOffsetSwitch(int value) { m_offsetSwitch = value; }
int CTechKLineImp::GetOffsetSwitch() { return m_offsetSwitch; }
void CTechKLineImp::SetOffsetPixels(int value) { m_offsetPixels = value; }
int CTechKLineImp::GetOffsetPixels() { return m_offsetPixels; }
void CTechKLineImp::SetPaneValue2(int value) { m_paneValue2 = value; }
int CTechKLineImp::GetPaneValue2() { return m_paneValue2; }
RECT CTechKLineImp::GetSecondSlotRect() { return m_secondRect; }
void CTechKLineImp::ClearRecords()
{
    if (m_owner)
        m_records.clear();
}
int CTechKLineImp::GetRecordCount() { return int(m_records.size()); }
RECT CTechKLineImp::GetRecord(int i)
{
    // An index outside the records, negative ones included, gives an empty rectangle.
    return i >= 0 && size_t(i) < m_records.size() ? m_records[size_t(i)] : RECT{};
}
int CTechKLineImp::IsGapMarkOff() { return 0; }
RECT CTechKLineImp::GetAuxRect() { return m_auxRect; }
int CTechKLineImp::IsLinePane() { return 0; }
int CTechKLineImp::GetToolsAllowed() { return m_toolsAllowed; }
void CTechKLineImp::SetToolsAllowed(int value) { m_toolsAllowed = value; }
int CTechKLineImp::GetPaneValue3() { return m_paneValue3; }
void CTechKLineImp::SetPaneValue3(int value) { m_paneValue3 = value; }
int CTechKLineImp::GetPaneValue4() { return m_paneValue4; }
void CTechKLineImp::SetPaneValue4(int value) { m_paneValue4 = value; }
void CTechKLineImp::SetIntArray(const std::vector<int>& array) { m_intArray = array; }
void CTechKLineImp::GetIntArray(std::vector<int>& array) { array = m_intArray; }
void CTechKLineImp::SetDecimals(int decimals, int use)
{
    m_decimalsOverride = decimals;
    m_decimalsUse = use;
}

// Bits are added before others are removed, so a bit named in both arguments ends up cleared.
// Answers the resulting flags.
int CTechKLineImp::ModifyStyle(int add, int remove)
{
    setStyleFlags((m_styleFlags | add) & ~remove);
    return m_styleFlags;
}

void CTechKLineImp::SetTitleArea(int left, int top, int right, int bottom, int next)
{
    // A call with next 0 starts a new title row and forgets the two formula areas.
    if (next == 0) {
        m_titleRect = RECT{left, top, right, bottom};
        m_colourTitleRect = RECT{};
        m_tradeTitleRect = RECT{};
        return;
    }
    m_titleRect.right = right;
    const RECT given{left, top, right, bottom};
    // An empty rectangle marks an area not yet given out. The colour formula is served before the
    // trade formula, the order in which GetTitleItems adds them; changing one without the other
    // would swap the areas.
    if (!m_colourName.empty() && IsRectEmpty(&m_colourTitleRect))
        m_colourTitleRect = given;
    else if (!m_tradeName.empty() && IsRectEmpty(&m_tradeTitleRect))
        m_tradeTitleRect = given;
}

// A ratio above 0.00001 also switches the fixed margin on, and 0 switches it off. Passing the
// current ratio changes nothing, the switch included.
void CTechKLineImp::SetUpperMargin(float ratio)
{
    if (ratio != m_upperMargin) {
        m_upperMargin = ratio;
        m_upperOn = ratio > 0.00001f;
    }
}

void CTechKLineImp::SetLowerMargin(float ratio)
{
    if (ratio != m_lowerMargin) {
        m_lowerMargin = ratio;
        m_lowerOn = ratio > 0.00001f;
    }
}

float CTechKLineImp::GetRiseRatio()
{
    // m_riseRatio is a by-product of the virtual CalcValueRange, so the range is computed first
    // and the cells are thrown away. CDrawTStockTrendAdd locks its data mutex in that call, so
    // this must not be called while holding it.
    formula::MxDrawData maxCell, minCell, refCell;
    CalcValueRange(&maxCell, &minCell, &refCell);
    return m_riseRatio;
}

// The digits 2 to 6 map to 1012 to 1016, so "4" gives 1014; any other text, longer or empty, gives
// 1011. PaneTypeToText is the inverse and answers "1" for a style outside 1012 to 1016.
int CTechKLineImp::PaneTypeFromText(const std::string& text)
{
    if (text.size() == 1 && text[0] >= '2' && text[0] <= '6')
        return 1010 + (text[0] - '0');
    return 1011;
}

std::string CTechKLineImp::PaneTypeToText(int style)
{
    if (style >= 1012 && style <= 1016)
        return std::string(1, char('0' + style - 1010));
    return "1";
}

// For a part below 1 the rectangle holds four margin widths, not coordinates; GetInnerRect uses
// them as insets.
RECT CTechKLineImp::GetScaleRect(int part)
{
    if (!m_scale)
        return RECT{};
    if (part < 1)
        return RECT{m_scale->MarginLeft(), m_scale->MarginTop(), m_scale->MarginRight(), m_scale->MarginBottom()};
    return m_scale->GetMarginRect(part);
}

RECT CTechKLineImp::GetScaleMargins()
{
    if (!m_scale)
        return RECT{};
    return RECT{m_scale->MarginLeft(), m_scale->MarginTop(), m_scale->MarginRight(), m_scale->MarginBottom()};
}

// Narrows the pane sideways alone; top and bottom stay those of the whole pane. The right edge
// keeps one pixel more: 0 to 500 with insets of 40 and 30 becomes 40 to 471.
RECT CTechKLineImp::GetInnerRect()
{
    RECT r = m_rect;
    const RECT insets = GetScaleRect(0);
    r.left += insets.left;
    r.right -= insets.right - 1;
    return r;
}

// Adds the security's name, then the colour formula and the trade formula if they are set. The
// items are created with new and left to the holder of the list. The trade item's last argument is
// 10 while m_signalSelected is set, otherwise 8.
int CTechKLineImp::GetTitleItems(std::vector<TitleItem*>& items, int)
{
    const common::CodeProperty* code = security();
    if (!m_owner || !code)
        return 0;
    const COLORREF plain = DefaultColorPropertyColour();
    items.push_back(new TitleItem(code->shortName, ChartColour(CLR_SECURITY_NAME), this, 0, 0, -1));
    if (!m_colourName.empty())
        items.push_back(new TitleItem(m_colourName, plain, this, 0, 0, 7));
    if (!m_tradeName.empty())
        items.push_back(new TitleItem(m_tradeName, plain, this, 0, 0, int16_t(m_signalSelected ? 10 : 8)));
    return 1;
}

ServerDateTime::ServerDateTime()
{
    uint32_t d = 0, t = 0;
    // When the server time is unavailable or its date is 0, none of the fields is assigned here.
    if (!TimeHelper::getServerTime(d, t) || d == 0)
        return;
    date = int(d);
    time = int(t);
    // The server's date and time are Beijing time, whatever the machine's zone.
    seconds = int64_t(TimeHelper::beijingToMilliseconds(d, t) / 1000);
}

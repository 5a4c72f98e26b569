/*
 * Runs an indicator's formula for a chart pane and shows the resulting lines, their titles and a
 * tip for the line under the mouse. A pass fills a set of lines in CalcSignalFormulas, and
 * SetSignalResults exchanges it with the shown set, keeping the replaced one for reuse. Painting,
 * range, titles and hit test read the shown set under m_resultLock. SetRect must have laid out the
 * slots before anything can be drawn or hit, and visibleLines decides which cells belong to those
 * slots. The slots come either from the base class, one per bar, or from layoutPoints, one per
 * time-sharing point.
 */
#include "DrawTechLine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

#include "ChartColors.h"
#include "ManagerBase.h"
#include "MxBaseDC.h"
#include "SpecialIndicators.h"
#include "TStockTrend.h"
#include "chartbase/SharedPictures.h"
#include "chartbase/ToolBarButton.h"
#include "config/IMxInterfaceMng.h"
#include "config/IUrlMng.h"
#include "formula/FormulaLine.h"
#include "formula/IFormulaCalc.h"
#include "infopop/IInfopop.h"
#include "lang/ILexipack.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/image.h"
#include "platform/winuser.h"
#include "util/AppFolder.h"

using formula::FormulaLine;

namespace {

// Marks a cell without a value. CalcValueRange also starts its minimum here and its maximum at
// kLowestMark, so a bound still at its mark means that no value was found.
constexpr double kEmpty = 2147483647.0;
constexpr double kLowestMark = -2147483648.0;

// Class-wide: the close image, loaded by the first pane and released by the last (a pane may
// go on its chart's task thread).
chartbase::SharedPictureCount g_paneCount;
// Shared by all panes and owned by the count above. Painting checks both the pointer and IsValid,
// as the file may not load.
platform::CImage* g_closeImage = nullptr;

// Guards g_opener, which may be replaced while a pane is reading it.
std::mutex g_openerLock;
ExplanationOpener g_opener;

// Right and bottom edges are outside: a box from 100 to 112 takes 100 to 111.
bool inRect(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

const std::set<std::string>& group(int n) { return special::IndicatorGroup(n); }

// A name without an explanation page is under no restriction in TestIndicatorApplies.
bool featured(const std::string& name)
{
    return special::ExplanationPageKeys().count(name) != 0;
}

// The chart colour entry of a line's pen (the two records share their layout).
ColorProperty penOf(const FormulaLine* line)
{
    ColorProperty pen;
    // memcpy needs equal sizes. The check covers the size only, so the order of the fields must be
    // kept equal by hand when either record changes.
    static_assert(sizeof pen == sizeof line->pen);
    std::memcpy(static_cast<void*>(&pen), &line->pen, sizeof pen);
    return pen;
}

// These three names have a cell count of their own, taken from the chart, instead of one cell per
// bar.
bool isDDX(const std::string& name)
{
    return name == "DDX" || name == "DDY" || name == "DDZ";
}

} // namespace

// Decides from the name's groups whether an indicator may be shown, and gives the message to show
// if not. Chart mode 1 is settled by group 4 alone, apart from one name refused for kind 4; period
// and the other groups do not count there. Otherwise the security's kind selects the groups to
// test: group 3 at kind 0 needs period 16, and group 2 is refused for every kind but 0.
IndicatorApplicability TestIndicatorApplies(const std::string& name, int chartMode, int kind, int period)
{
    IndicatorApplicability result;
    if (!featured(name))
        return result;
    auto refuse = [&](const char* message) {
        result.applies = false;
        result.message = message;
        return result;
    };
    if (chartMode == 1) {
        if (!group(4).count(name))
            return refuse("该指标仅适用K线图表");
        if (name == "分时动力" && kind == 4)
            return refuse("该指标只在非板块中显示");
        return result;
    }
    if (kind == 0) {
        if (group(3).count(name) && period != 16)
            return refuse("该指标只在个股日线级别显示");
        return result;
    }
    if (kind == 4) {
        if (group(1).count(name))
            return refuse("该指标只在非板块中显示");
        if (group(2).count(name))
            return refuse("该指标只在个股显示");
        return result;
    }
    // The order picks the message: a name in both groups 5 and 2 gets the one of group 5.
    if (group(5).count(name))
        return refuse("该指标只在个股或板块中显示");
    if (group(2).count(name))
        return refuse("该指标只在个股显示");
    return result;
}

namespace {

// Without an opener of its own: the web dialog of the browser dialogs module, when it is loaded.
void browserModuleOpener(HWND parent, const std::string& title, const std::string& url)
{
    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
    // Looked up anew on each click, so a module that is loaded later is found as well.
    auto* browser =
        manager ? static_cast<IInfopop*>(manager->GetServiceObject(infopop::kInfopopServiceId, nullptr)) : nullptr;
    if (browser)
        browser->ShowWebDialog(parent, title, url);
}

} // namespace

// An empty opener brings back the fallback through the browser module, since MouseDown tests for
// one.
void SetExplanationOpener(ExplanationOpener opener)
{
    std::lock_guard<std::mutex> lock(g_openerLock);
    g_opener = std::move(opener);
}

// ---- construction ----

CDrawTechLine::CDrawTechLine(CManagerBase* owner, IRegionNode* regionNode, int pointCount, float barWidth)
    : CTechKLineImp(owner, regionNode, barWidth)
{
    // A positive point count turns the pane into a time-sharing pane with a fixed number of slots.
    // The scale is required too, because layoutPoints uses it without a test.
    if (pointCount > 0 && m_scale) {
        m_pointGeometry = 1;
        m_slotCount = pointCount;
    }
    setStyleFlags(m_styleFlags | 0x100);
    if (m_language) {
        m_overlayCaption = m_language->GetText(4497);
        m_indicatorCaption = m_language->GetText(4446);
    }
    m_hand = LoadCursor(nullptr, IDC_HAND);
    // Borrowed from the chart and not freed here; it stays null without an owner, and the methods
    // that calculate or build titles then return early.
    m_calc = owner ? owner->formulaCalc : nullptr;
    g_paneCount.Acquire([] {
        g_closeImage = new platform::CImage();
        g_closeImage->LoadFile(GetSpecialFolder(FOLDER_SKIN) + "Diagram/TechKLine/index_close.png");
    });
    if (IModulePluginMgr* manager = IModulePluginMgr::getInstance())
        if (auto* config = static_cast<IMxInterfaceMng*>(manager->GetServiceObject("Prefstore.QuoteConfig", nullptr)))
            m_urls = config->GetUrlMng();
}

// Frees all three line sets under the lock and gives back the use of the indicator that
// SetIndicatorName registered. The chart is called here, so it must still exist when a pane is
// destroyed.
CDrawTechLine::~CDrawTechLine()
{
    m_moreButton.reset();
    {
        std::lock_guard<std::mutex> lock(m_resultLock);
        freeResults(m_tradeResults);
        freeResults(m_colourResults);
        freeResults(m_spareResults);
        m_slots.clear();
    }
    if (m_owner && !m_name.empty())
        m_owner->UpdateIndicatorUse(m_name, false);
    g_paneCount.Release([] {
        delete g_closeImage;
        g_closeImage = nullptr;
    });
}

// ---- slots ----

void CDrawTechLine::ClearSignalResults()
{
    // The lock keeps a paint from reading lines while they are freed. With the spare set gone as
    // well, the next calculation makes its lines from new.
    std::lock_guard<std::mutex> lock(m_resultLock);
    freeResults(m_tradeResults);
    freeResults(m_colourResults);
    freeResults(m_spareResults);
}

// The lines of the pass before the shown one are filled again in place: first brought to the
// shown pass (its changed cells copied; the paint reads the shown lines, which nothing writes
// meanwhile), then written by the calculator where the new pass differs. Lines are made only
// when the formula has more outputs than before, cells only when the bars outgrow them.
int CDrawTechLine::CalcSignalFormulas(std::vector<FormulaLine*>& lines, std::vector<FormulaLine*>&)
{
    // The title and the bar count are refreshed first, so they are up to date even if the formula
    // yields no lines.
    UpdateCaption();
    // The swap below would otherwise move the caller's old lines into the spare set.
    freeResults(lines);
    if (!m_calc || !m_owner)
        return 0;
    const int n = m_calc->GetLineCount(m_name, 1);
    const auto* all = bars();
    const int count = all ? int(all->size()) : 0;
    if (n <= 0 || count <= 0)
        return 0;
    {
        // Taking the spare set and syncing it from the shown one happen under one lock, so neither
        // set can be exchanged or freed halfway.
        std::lock_guard<std::mutex> lock(m_resultLock);
        lines.swap(m_spareResults);
        // The calculator adds its styles to a record's: another indicator's records would lend
        // theirs (a variable of the new formula drawn as the old one's line, its sticks).
        if (m_spareName != m_name)
            freeResults(lines);
        else if (m_shownName == m_name)
            for (size_t i = 0; i < lines.size() && i < m_tradeResults.size(); ++i)
                if (lines[i] && m_tradeResults[i])
                    lines[i]->SyncFrom(*m_tradeResults[i]);
        // Goes with the lines of this pass; SetSignalResults makes it the name of the shown set.
        m_passName = m_name;
    }
    // Fits the set to n outputs: of five spare lines for a formula with three the last two are
    // deleted, while two spare lines get one new line from the loop below.
    while (int(lines.size()) > n) {
        delete lines.back();
        lines.pop_back();
    }
    for (FormulaLine*& line : lines) {
        // A set may hold null entries, and the calculator is given a complete one.
        if (!line)
            line = new FormulaLine();
        line->SetCount(count);
    }
    while (int(lines.size()) < n) {
        lines.push_back(new FormulaLine());
        lines.back()->Resize(count);
    }
    // Runs without the lock, as the set belongs to this pass alone; painting of the shown lines
    // goes on meanwhile.
    m_calc->GetResult(m_name, 1, &lines);
    return 0;
}

// The new lines are shown; the ones they replace are kept for the next calculation, so the
// caller gets none back to free.
void CDrawTechLine::SetSignalResults(std::vector<FormulaLine*>& lines, std::vector<FormulaLine*>& second)
{
    const auto* all = bars();
    m_lineCount = all ? int(all->size()) : 0;
    std::lock_guard<std::mutex> lock(m_resultLock);
    // With A shown and B new, this shows B and leaves A in lines. The old spares are then freed
    // and A becomes the spare set, which leaves lines empty. The second set is just exchanged, so
    // the caller gets the earlier one back in it.
    m_tradeResults.swap(lines);
    m_colourResults.swap(second);
    freeResults(m_spareResults);
    m_spareResults.swap(lines);
    // The names move along with their sets, and in this order, since the shown name is overwritten
    // next. CalcSignalFormulas compares them to know whether the spare lines can be reused.
    m_spareName = m_shownName;
    m_shownName = m_passName;
}

void CDrawTechLine::UpdateCaption()
{
    const auto* all = bars();
    m_lineCount = all ? int(all->size()) : 0;
    if (!m_calc)
        return;
    // The title is built before the lock is taken, so Title waits only for a swap of strings.
    std::string title = m_calc->GetTitle(m_name, 1);
    std::lock_guard<std::mutex> lock(m_titleLock);
    m_title.swap(title);
}

std::string CDrawTechLine::Title() const
{
    // Returns a copy made under the lock, as a calculation may replace the title at any moment.
    std::lock_guard<std::mutex> lock(m_titleLock);
    return m_title;
}

int CDrawTechLine::GetPaneKind() { return 2; }

void CDrawTechLine::SetIndicatorName(const std::string& name)
{
    // The new name is registered before the old one is given back, so setting the same name again
    // never leaves it without a use in between. The lines on show stay those of the old name until
    // the next pass.
    const std::string old = m_name;
    m_name = name;
    if (!m_owner)
        return;
    if (!name.empty())
        m_owner->UpdateIndicatorUse(name, true);
    if (!old.empty())
        m_owner->UpdateIndicatorUse(old, false);
}

std::string CDrawTechLine::GetIndicatorName() { return m_name; }
void CDrawTechLine::SetIndicatorFlags(int flags) { m_formulaStyle = flags; }
int CDrawTechLine::GetIndicatorFlags() { return m_formulaStyle; }
// When this is 1, visibleLines maps the bars to the separate cell count and values are shown with
// four decimals.
int CDrawTechLine::UsesSpecialData() { return isDDX(m_name) ? 1 : 0; }
int CDrawTechLine::IsMainPane() { return 0; }
// The series painter asks by position in the visible range: the bar is that many past the first
// visible one.
int CDrawTechLine::IsRisingBar(int index) { return CTechKLineImp::IsRisingBar(index + m_firstVisible); }
int CDrawTechLine::IsLinePane() { return 1; }

// Only a value of 1 switches the close button off. The button's rectangle is worked out from the
// switch in SetRect.
void CDrawTechLine::SetHidden(int value)
{
    CTechKLineImp::SetHidden(value);
    m_closeSwitch = value != 1 ? 1 : 0;
}

void CDrawTechLine::SetCloseButtonVisible(int value) { m_closeSwitch = value; }

// Without a security the kind counts as 0. Both the paint and the title ask this, so a refused
// indicator shows its message and no lines.
IndicatorApplicability CDrawTechLine::Applicability()
{
    if (!m_owner)
        return {};
    const common::CodeProperty* code = security();
    return TestIndicatorApplies(m_name, m_owner->GetTechType(), code ? code->codeId.kind : 0,
                                m_owner->GetPeriodCode());
}

// ---- layout ----

int CDrawTechLine::layoutPoints(RECT rect)
{
    // Lays out the slots of a time-sharing pane. On a lack of room it returns 0 with an empty
    // graph rectangle and no slots, and Draw then paints nothing.
    m_rect = rect;
    m_graphRect = rect;
    m_slots.clear();
    m_secondSlots.clear();
    m_secondRect = RECT{};
    HWND host = m_owner ? m_owner->GetHostWnd() : nullptr;
    HDC dc = GetDC(host);
    // The margins are worked out before they are read below; a DC is passed for it and released at
    // once.
    m_scale->CalcMargins(nullptr, 0, dc);
    ReleaseDC(host, dc);
    const RECT inner{rect.left + m_scale->MarginLeft(), rect.top + m_scale->MarginTop(),
                     rect.right - m_scale->MarginRight(), rect.bottom - m_scale->MarginBottom()};
    if (inner.right <= inner.left || inner.bottom <= inner.top || !m_owner) {
        m_graphRect = RECT{};
        return 0;
    }
    TrendPointLayout layout;
    layout.left = inner.left;
    layout.innerWidth = inner.right - inner.left;
    layout.slotCount = m_slotCount;
    // The same points a day as the time-sharing price pane above, so the panes line up.
    layout.pointsPerDay = m_owner->GetOneDayPointCount();
    // At least one day, even if the chart reports none yet.
    layout.days = std::max(1, m_owner->GetDayCount());
    // A hidden pane gets no slots for the auction points.
    layout.extra = IsHidden() ? 0 : m_owner->GetAuctionPointCount();
    layout.gap = GetChartColor(CLR_TREND_MID_HLINE)->penWidth + 1;
    m_pointWidth = LayoutTrendPoints(layout, m_slots, m_secondSlots);
    if (m_pointWidth <= 0) {
        m_graphRect = RECT{};
        return 0;
    }
    // The body takes three quarters of the point spacing, and 0 if that is less than a pixel: a
    // spacing of 4 gives 3, one of 1.2 gives 0.
    m_bodyWidth = 0.75f * m_pointWidth < 1 ? 0 : 0.75f * m_pointWidth;
    if (!m_secondSlots.empty())
        m_secondRect = RECT{int(m_secondSlots.front().x), inner.top, int(m_secondSlots.back().x), inner.bottom};
    ClearRecords();
    m_scale->SetValueWindow(0, 0, inner.right - inner.left, inner.bottom - inner.top);
    m_scale->SetDrawRect(m_graphRect);
    m_scale->timeLow = m_scale->timeHigh = m_scale->timeStart = 0;
    m_scale->timeMultiplier = 30;
    m_scale->timeDecimals = 0;
    // One time division per 30 points, so 240 slots give 8.
    m_scale->multiDayDivisions = m_slotCount / 30;
    m_scale->timeSteps = m_scale->multiDayDivisions * m_scale->timeInterval;
    return 1;
}

// Lays out the slots first, then the value grid, then the buttons, which sit in the margins and so
// need them settled.
BOOL CDrawTechLine::SetRect(RECT rect)
{
    BOOL result;
    if (m_pointGeometry && m_slotCount > 0 && m_scale)
        result = layoutPoints(rect);
    else
        result = CTechKLineImp::SetRect(rect);
    if (m_scale) {
        // One value division per 30 pixels of height, 14 at most: 200 pixels give 6 and 500 give
        // 14. Below 30 pixels the result would be 0 and is set to 2.
        int divisions = std::min(14, (rect.bottom - rect.top) / 30);
        if (divisions <= 0)
            divisions = 2;
        m_scale->SetGridDivisions(divisions);
        m_scale->SetValueSteps(divisions * m_scale->valueInterval);
    }
    const RECT margins = GetScaleMargins();
    RECT close{};
    // A 12 by 12 box that ends 2 pixels before the right margin and is centred in the top margin:
    // with a top margin of 20 it starts 4 pixels down.
    close.left = rect.right - margins.right - 14;
    close.right = close.left + 12;
    close.top = rect.top + (margins.top - 12) / 2;
    close.bottom = close.top + 12;
    const bool inside = inRect(rect, POINT{close.left, close.top}) && inRect(rect, POINT{close.right, close.bottom});
    // An empty rectangle stands for no button: the paint and the mouse handlers test for it, so a
    // box that does not fit is neither drawn nor clicked.
    m_closeRect = inside && m_closeSwitch ? close : RECT{};
    if (m_moreButton) {
        const int half = m_moreButton->getDropDownImageWidth() / 2;
        const RECT box{rect.right - margins.right - half, rect.top, rect.right - margins.right, rect.top + margins.top};
        m_moreButton->getRectInfo().SetBtnRect(box);
        m_moreButton->getRectInfo().SetDropDownRect(box);
        RECT caption = box;
        caption.right -= 5;
        m_moreButton->getRectInfo().SetCaptionRect(caption);
    }
    return result;
}

// Gives the x of a slot, or -1 when there is none. A secondIndex of 0 or more takes precedence
// while there are second slots. A negative index gives an edge of the plot, the right one if the
// style flag is set. Point panes round and bar panes cut off, so 12.7 becomes 13 in one and 12 in
// the other.
int CDrawTechLine::GetBarX(int index, int secondIndex)
{
    if (!m_secondSlots.empty() && secondIndex >= 0) {
        if (size_t(secondIndex) >= m_secondSlots.size())
            return -1;
        const float x = m_secondSlots[size_t(secondIndex)].x;
        return m_pointGeometry ? int(x + 0.5f) : int(x);
    }
    if (index < 0) {
        if (!m_scale)
            return -1;
        return (m_styleFlags & 0x2000000) ? m_scale->PlotRect().right : m_scale->PlotRect().left;
    }
    if (m_pointGeometry) {
        if (index <= m_slotCount && size_t(index) < m_slots.size())
            return int(m_slots[size_t(index)].x + 0.5f);
        return -1;
    }
    const auto* all = bars();
    const int count = all ? int(all->size()) : 0;
    if (index <= std::min(m_slotCount, count) && size_t(index) < m_slots.size())
        return int(m_slots[size_t(index)].x);
    return -1;
}

// ---- range ----

bool CDrawTechLine::visibleLines(int& a, int& b, int& offset)
{
    // Finds the cells a to b, b excluded, that belong to the visible slots, and in offset the
    // slots to leave blank before them. False means that there is nothing to show. It takes no
    // lock, so callers may hold m_resultLock or not.
    offset = 0;
    if (!m_owner)
        return false;
    m_owner->GetViewRange(a, b);
    a = std::max(0, a);
    // The view may reach past the newest bar; the cells do not.
    b = std::min(b, a + m_lineCount.load());
    if (!UsesSpecialData())
        return true;
    const int n = m_owner->GetDDXBarCount();
    if (n <= 0)
        return false;
    const int oldB = b;
    b = a + n;
    if (m_owner->GetTechType() != 2)
        return true;
    // Counts the bars to the right of the view. If there are more of them than cells, the view
    // ends before the first cell.
    const int c = std::max(0, m_lineCount.load() - oldB);
    if (c > n)
        return false;
    // Special data belongs to the newest bars. With 100 bars, a view of 60 to 100 and 30 cells,
    // the 40 visible slots start with 10 blank ones and show cells 0 to 29. With 50 cells there is
    // no blank slot and cells 10 to 49 are shown.
    if (oldB - a > n) {
        offset = (oldB - a) - n;
        a = 0;
        b = n - c;
    } else {
        a = n - (oldB - a);
        b = n;
    }
    return true;
}

int CDrawTechLine::CalcValueRange(formula::MxDrawData* maxCell, formula::MxDrawData* minCell,
                                  formula::MxDrawData* refCell)
{
    // Finds the lowest and highest visible value over the lines and returns them multiplied by
    // unit. It takes m_resultLock itself, so a caller must not hold it; Draw calls it before its
    // own lock for that reason.
    std::lock_guard<std::mutex> lock(m_resultLock);
    const common::CodeProperty* code = security();
    // The scale is 1000 without a usable security. Draw works out the same unit and divides by it
    // again, so the two must stay alike: 1.5 leaves here as 1500 and is 1.5 once more there.
    const double unit = code && !code->codeId.code.empty() && code->priceScale != 0 ? code->priceScale : 1000;
    double low = kEmpty, high = kLowestMark, first = 0;
    int a = 0, b = 0, offset = 0;
    bool mapped = true;
    if (UsesSpecialData()) {
        mapped = visibleLines(a, b, offset);
    } else if (m_owner) {
        m_owner->GetViewRange(a, b);
        a = std::max(0, a);
    }
    for (const FormulaLine* line : m_tradeResults) {
        if (!mapped)
            break;
        // Lines count only with style bit 0x200000 set and 0x10000 clear, so a line with the
        // second bit can be drawn without stretching the range.
        if (!line || line->count <= 0 || (line->style & 0x210000) != 0x200000 || !line->values)
            continue;
        b = std::min(b, line->count);
        const int from = a, to = b;
        // Zero is kept inside the range for this style: values from 3 to 8 give 0 to 8.
        if (line->style & 0x4) {
            low = std::min(low, 0.0);
            high = std::max(high, 0.0);
        }
        for (int i = std::max(0, from); i < to; ++i) {
            const formula::MxDrawData& cell = line->values[i];
            const double v = cell.value;
            // Cells that are not finite or hold the empty mark are left out; a single one would
            // flatten all the lines.
            if (std::isfinite(v) && std::trunc(v) != 2147483647.0) {
                low = std::min(low, v);
                high = std::max(high, v);
                // Zero stands for "none yet", so the reference is the first value that is not
                // zero.
                if (first == 0)
                    first = v;
            }
            // The second value of a cell widens the range too, unless its kind is 11.
            if (cell.other && cell.other->kind != 11 && cell.other->value != kEmpty &&
                std::isfinite(cell.other->value)) {
                low = std::min(low, cell.other->value);
                high = std::max(high, cell.other->value);
            }
        }
    }
    if (maxCell) {
        // If no value was found, a visible pane gets 0, while a hidden one leaves the caller's
        // cell as it was. The minimum below follows the same rule.
        if (high != kLowestMark)
            maxCell->value = unit * high;
        else if (!IsHidden())
            maxCell->value = 0;
    }
    if (minCell) {
        if (low != kEmpty)
            minCell->value = unit * low;
        else if (!IsHidden())
            minCell->value = 0;
    }
    if (refCell)
        refCell->value = first;
    return 1;
}

// ---- painting ----

void CDrawTechLine::DrawBottomLine(HDC dc)
{
    // The close image is painted here as well, so a pane too low for its graph can still be
    // closed.
    if (!dc)
        return;
    if (!IsHidden() && !IsRectEmpty(&m_closeRect) && g_closeImage && g_closeImage->IsValid())
        g_closeImage->Draw(dc, m_closeRect);
    CTechKLineImp::DrawBottomLine(dc);
}

BOOL CDrawTechLine::Draw(HDC dc)
{
    // Without slots there is no layout to paint on, and -1 reports that nothing was drawn.
    if (!m_scale || !m_owner || !dc || m_slots.empty())
        return -1;
    const RECT margins = GetScaleMargins();
    // A pane must be higher than twice its top margin: a margin of 20 needs more than 40 pixels. A
    // companion pane of a chart of type 1 has no such limit.
    const int t = (m_owner->GetTechType() == 1 && IsCompanionPane()) ? 0 : 2 * margins.top;
    if (IsRectEmpty(&m_graphRect) || t >= m_rect.bottom - m_rect.top) {
        DrawBottomLine(dc);
        return 0;
    }
    if (IsHidden())
        ModifyStyle(0, 0x8000000);
    CMxBaseDC wrapper(dc);
    const int savedMode = GetBkMode(dc);
    // Paired with EndDraw below; there is no return between the two, and a new one would have to
    // call EndDraw and restore the background mode.
    m_scale->BeginDraw(&wrapper);
    if (!IsHidden() && m_settings[0] == 0) {
        // Taken back before DrawGrid, because SetRect had set the time steps for a grid.
        m_scale->timeSteps = 0;
        m_scale->multiDayDivisions = 0;
    }
    const common::CodeProperty* code = security();
    const double unit = code && !code->codeId.code.empty() && code->priceScale != 0 ? code->priceScale : 1000;
    formula::MxDrawData maxCell, minCell, refCell;
    maxCell.value = minCell.value = 0;
    if (IsHidden()) {
        double maximum = 0, minimum = 0, reference = 0;
        if (GetDisplayFlag()) {
            // A hidden pane with the display flag takes the main pane's range, so its lines match
            // the values drawn there. Without the flag it is fitted to its own lines.
            m_owner->GetMainValueRange(maximum, minimum, reference);
            if (m_owner->GetTechType() == 2 && std::isfinite(maximum) && std::isfinite(minimum)) {
                // The main pane's range, fitted to this pane's height as the main pane does.
                int rows = 0;
                // Held to the limits of int before the cast, which is undefined for a double
                // outside them. NaN has been ruled out by the test above.
                int high = int(std::clamp(maximum, -2147483648.0, 2147483647.0));
                int low = int(std::clamp(minimum, -2147483648.0, 2147483647.0));
                float perPixel = 0;
                int64_t step = 0;
                CalcAxisScale(m_graphRect.bottom - m_graphRect.top, rows, high, low, perPixel, step);
                // CalcAxisScale may have changed both bounds, so they are read back.
                maximum = high;
                minimum = low;
            }
        } else {
            CalcValueRange(&maxCell, &minCell, &refCell);
            maximum = maxCell.value;
            minimum = minCell.value;
        }
        m_scale->SetValueRange(minimum / unit, maximum / unit, 0, int(unit), 2);
    } else {
        CalcValueRange(&maxCell, &minCell, &refCell);
        // The range must be set before the grid, the axes and the lines, as these are placed by
        // it.
        m_scale->SetValueRange(minCell.value / unit, maxCell.value / unit, 0, 1, UsesSpecialData() ? 4 : 2);
        m_scale->DrawGrid(1, m_owner->GetTechType() == 1 ? (m_owner->GetAuctionOff() ? 0 : 1) : 1);
        m_scale->DrawAxes();
        if (!IsRectEmpty(&m_closeRect) && g_closeImage && g_closeImage->IsValid())
            g_closeImage->Draw(dc, m_closeRect);
    }
    int a = 0, b = 0, offset = 0;
    const bool mapped = visibleLines(a, b, offset);
    // IsRisingBar adds this to the positions which the painter asks for.
    m_firstVisible = a;
    // For a refused indicator the grid stays empty; the reason appears in the title.
    if (mapped && Applicability().applies) {
        // Held while the lines are painted, so that SetSignalResults cannot exchange or free them
        // meanwhile.
        std::lock_guard<std::mutex> lock(m_resultLock);
        const ColorProperty* up = GetChartColor(CLR_KLINE_UP);
        const ColorProperty* down = GetChartColor(CLR_KLINE_DOWN);
        const ColorProperty* upFill = GetChartColor(CLR_KLINE_UP_FILL);
        const ColorProperty* downFill = GetChartColor(CLR_KLINE_DOWN_FILL);
        // The blank slots are skipped here: with an offset of 10 and 40 slots, the first cell goes
        // to slot 10 and 30 slots remain.
        const int slotFirst = std::min(offset, m_slotCount);
        const SlotRange slots{m_slots.data(), slotFirst, m_slotCount - slotFirst};
        for (size_t i = 0; i < m_tradeResults.size(); ++i) {
            FormulaLine* line = m_tradeResults[i];
            if (!line || !(line->style & 0x200000) || !line->values)
                continue;
            const int count = std::min(b, line->count) - a;
            // A line can be shorter than the view, or end before it starts.
            if (count <= 0 || a >= line->count)
                continue;
            const CellRange cells{line->values, a, std::min(b, line->count)};
            // The band comes first, so the line itself is drawn over it.
            if (line->style & 0x400)
                // The bar spacing, not the body: the bands of neighbouring bars touch.
                m_scale->DrawBackgroundBand(int(line->style), slots, cells,
                                            int(m_pointGeometry ? m_pointWidth : m_barWidth), line->background);
            ColorProperty pen = penOf(line);
            if (m_owner->GetTechType() == 2 && m_owner->IsPanMode())
                m_scale->DrawSeriesPanned(int(line->style), slots, cells, int(m_bodyWidth), &pen, up, down, upFill,
                                          downFill, int(i), nullptr);
            else
                m_scale->DrawSeries(int(line->style), slots, cells, int(m_bodyWidth), &pen, up, down, upFill,
                                    downFill, int(i), nullptr);
        }
    }
    if (!IsHidden())
        m_owner->DrawTopLayer(m_scale);
    m_scale->EndDraw();
    SetBkMode(dc, savedMode);
    // Drawn last, on top of the lines.
    if (m_moreButton)
        m_moreButton->draw(dc);
    return 0;
}

// ---- title, hit test, mouse ----

int CDrawTechLine::GetTitleItems(std::vector<TitleItem*>& items, int cursor)
{
    // Appends newly allocated items to the caller's list: the title, then either the refusal or
    // one item per named line with its value at the cursor. Returns 0 if the pane has no title to
    // give.
    if (!m_owner || GetPaneValue4() != 0 || !m_calc)
        return 0;
    const int16_t image = IsHidden() ? 0 : -1;
    std::string title = Title();
    if (GetPaneValue() != 0)
        title = "<" + m_overlayCaption + " " + title + ">";
    items.push_back(new TitleItem(title, ChartColour(CLR_TITLE), this, 0, 0, image));
    const IndicatorApplicability applies = Applicability();
    // A refused indicator shows its message in red instead of values.
    if (!applies.applies) {
        items.push_back(new TitleItem(applies.message, RGB(255, 0, 0), this, 0, 0, image));
        return 1;
    }
    std::lock_guard<std::mutex> lock(m_resultLock);
    if (m_tradeResults.empty())
        return 1;
    int a = 0, b = 0, offset = 0;
    if (!visibleLines(a, b, offset))
        return 1;
    // While the cursor is on the auction points no line values are listed.
    if (m_owner->GetTechType() == 1 && m_owner->GetAuctionCursorIndex() >= 0)
        return 1;
    // Takes off the blank slots: with an offset of 10, cursor 12 reads cell 2, and cursor 5 gives
    // a negative index and thus a dash.
    const int d = cursor - offset;
    const bool ddx = UsesSpecialData() != 0;
    for (const FormulaLine* line : m_tradeResults) {
        // Unnamed lines and those with style bit 0x20000 get no title item, though they may be
        // drawn.
        if (!line || (line->style & 0x220000) != 0x200000 || line->name[0] == 0 || line->count <= 0)
            continue;
        // strnlen, because a name may fill its array without a closing zero.
        const std::string name(line->name, strnlen(line->name, sizeof line->name));
        int at = -1;
        // Past the end the last cell is shown.
        if (d >= line->count)
            at = line->count - 1;
        else if (d >= 0)
            at = d;
        std::string value, arrow;
        if (at >= 0) {
            const double v = line->values[at].value;
            if (v != kEmpty && v != kLowestMark && std::isfinite(v)) {
                char buffer[64];
                std::snprintf(buffer, sizeof buffer, ddx ? "%.4f" : "%.3f", v);
                value = buffer;
                if (d >= 0 && d < line->count && (name == "活跃度" || name == "短" || name == "长")) {
                    const double previous = at > 0 ? line->values[at - 1].value : 0;
                    // Compared after cutting to three decimals: 1.2345 after 1.2341 is 1234 both
                    // times, and equal counts as up. The first cell is compared with 0.
                    arrow = int(v * 1000) < int(previous * 1000) ? "↓" : "↑";
                }
            }
        }
        if (value.empty()) {
            value = " - ";
            arrow.clear();
        }
        items.push_back(new TitleItem(name + ":" + value + " " + arrow, COLORREF(line->pen.colour), this, 0, 0, -1));
    }
    return 1;
}

// Returns the first hit in line order, or -1. It takes m_resultLock itself, so a caller must not
// hold that lock.
int CDrawTechLine::HitTestLine(int x, int y)
{
    if (!m_owner || !m_scale || m_slots.empty())
        return -1;
    const auto* all = bars();
    if (!all || all->empty())
        return -1;
    int a = 0, b = 0, offset = 0;
    if (!visibleLines(a, b, offset))
        return -1;
    m_firstVisible = a;
    std::lock_guard<std::mutex> lock(m_resultLock);
    for (size_t i = 0; i < m_tradeResults.size(); ++i) {
        FormulaLine* line = m_tradeResults[i];
        // The cells up to b are handed over below, so a line that ends earlier must be skipped.
        if (!line || !(line->style & 0x200000) || line->count < b || !line->values)
            continue;
        SeriesHitArgs args;
        args.style = int(line->style);
        args.pt = POINT{x, y};
        const int slotFirst = std::min(offset, m_slotCount);
        args.slots = SlotRange{m_slots.data(), slotFirst, m_slotCount - slotFirst};
        args.cells = CellRange{line->values, a, b};
        // The bars are cut to what exists, since special data may count its cells differently; the
        // range can come out empty.
        const int barFirst = std::min(a, int(all->size()));
        args.bars = BarRange{all->data(), barFirst, std::max(0, std::min(b, int(all->size())) - barFirst)};
        args.barWidth = int(m_bodyWidth);
        args.lineIndex = int(i);
        args.tolerance = 4;
        const int hit = m_scale->HitTestSeries(args);
        if (hit >= 0)
            return hit;
    }
    return -1;
}

// Handles the explanation mark, the close box and the drop-down button in turn. Returns 0 only for
// a point outside the pane.
BOOL CDrawTechLine::MouseDown(UINT, POINT point, mxRefMouseMsg*)
{
    if (!inRect(m_rect, point))
        return 0;
    const RECT help = GetExtraRect();
    if (!IsRectEmpty(&help) && inRect(help, point)) {
        const auto& keys = special::ExplanationPageKeys();
        auto found = keys.find(m_name);
        const std::string key = found == keys.end() ? std::string() : found->second;
        const char* base = m_urls ? m_urls->GetWebUrl("Base") : nullptr;
        ExplanationOpener opener;
        {
            // The opener is copied and then called without the lock; otherwise
            // SetExplanationOpener would have to wait for as long as the call lasts.
            std::lock_guard<std::mutex> lock(g_openerLock);
            opener = g_opener;
        }
        if (!opener)
            opener = browserModuleOpener;
        // Without a configured base address the click opens nothing.
        if (base && *base)
            opener(m_owner ? m_owner->GetHostWnd() : nullptr, m_name, std::string(base) + "/" + key);
    }
    if (m_owner && ((point.x < 0 && point.y < 0) || (!IsRectEmpty(&m_closeRect) && inRect(m_closeRect, point)))) {
        std::shared_ptr<CTechKLineImp> self;
        try {
            // Throws when the pane is not held by a shared pointer; the close click then has no
            // effect.
            self = shared_from_this();
        } catch (const std::bad_weak_ptr&) {
        }
        if (self)
            m_owner->RemovePaneLater(0, self);
    }
    if (m_moreButton) {
        // Press and release are passed on together, so the button acts as soon as the mouse goes
        // down.
        m_moreButton->onLButtonDown(point);
        m_moreButton->onLButtonUp(point);
    }
    m_scale->selectedItem = -1;
    return 1;
}

// Shows the hand over the close box, otherwise looks for the slot under the mouse and sets up the
// tip for the line hit there.
BOOL CDrawTechLine::MouseMove(UINT flags, POINT point, mxRefMouseMsg*)
{
    if (!IsRectEmpty(&m_closeRect) && inRect(m_closeRect, point)) {
        SetCursor(m_hand);
        return 1;
    }
    if (m_moreButton)
        m_moreButton->onSelect(point);
    if (!m_owner || !m_tip || m_slots.empty())
        return 0;
    // The old tip area is cleared first, so no tip is left when the mouse has moved off a line.
    m_tipAnchor = RECT{};
    m_tip->ModifyRect(0, RECT{});
    int a = 0, b = 0, offset = 0;
    if (!visibleLines(a, b, offset))
        return 0;
    const int visible = std::min(int(m_slots.size()), std::max(0, b - a) + 1);
    for (int i = 0; i < visible; ++i) {
        const float x = m_slots[size_t(std::min(i + offset, int(m_slots.size()) - 1))].x;
        // One body width around the slot's x: at 100 with a body of 6 it spans 97 to 103, and the
        // right edge is one more because it is excluded.
        const RECT band{int(x - m_bodyWidth / 2), m_rect.top, int(x + m_bodyWidth / 2) + 1, m_rect.bottom};
        if (!inRect(band, point))
            continue;
        // Called before the lock below, since HitTestLine takes the same mutex and a second lock
        // by one thread would hang.
        const int hit = HitTestLine(point.x, point.y);
        std::lock_guard<std::mutex> lock(m_resultLock);
        // The lines may have been exchanged between the two locks, so the index is tested again.
        if (hit < 0 || size_t(hit) >= m_tradeResults.size())
            break;
        const FormulaLine* line = m_tradeResults[size_t(hit)];
        // Slot i plus offset shows cell a plus i, the same pairing as in Draw.
        const int at = a + i;
        if (!line || at >= line->count || line->values[at].value == kEmpty)
            break;
        const int y = ValueToY(line->values[at].value);
        RECT anchor = band;
        // The tip area begins 3 pixels above the value.
        anchor.top = y - 3;
        std::string text;
        line->formatValue(text, line->values[at]);
        // A line without a name is shown under the indicator's.
        const std::string name = line->name[0] ? std::string(line->name, strnlen(line->name, sizeof line->name)) : m_name;
        m_tipAnchor = anchor;
        m_tipTitle = m_name + " " + m_indicatorCaption;
        m_tipRows = CDrawTipDataArray{CDrawTipData(0, name + ": " + text)};
        m_tip->ModifyRect(0, anchor);
        m_tip->ModifyData(0, m_tipTitle, m_tipRows);
        break;
    }
    return m_tip->MouseMove(flags, point) ? 1 : 0;
}

// Adds a drop-down button with the other indicators of the pane. With one name or none there is
// nothing to choose from, and a button made earlier stays as it is.
void CDrawTechLine::MakeMoreIndicatorsButton(const std::vector<std::string>& names, const std::string& key,
                                             COnEnvent* listener)
{
    if (names.size() <= 1)
        return;
    CToolBarButton description;
    description.style = CToolBarButton::BTN_DROPDOWN;
    description.name = key;
    description.id = key;
    description.caption = "更多指标";
    description.img = "btn_block_zk_normal.png";
    description.imgOver = "btn_block_zk_over.png";
    description.imgDown = "btn_block_zk_down.png";
    description.params = names;
    m_moreButton = std::make_unique<ButtonInfo>(m_owner ? m_owner->GetHostWnd() : nullptr);
    m_moreButton->setButtonInfo(description);
    m_moreButton->bindOnEvent(listener);
    // SetRect places the button, so a pane already laid out is laid out again; otherwise the first
    // SetRect will do it.
    if (!IsRectEmpty(&m_rect))
        SetRect(m_rect);
}

/*
 * Shows consecutive securities of the page's code list in a grid of charts. It keeps two sets of
 * charts, time-sharing and K-line, and kind says which of them is drawn and takes input.
 * SetCodeProperty reads the list and finds the given security in it, fillFrom hands out the
 * securities from there on, and the wheel moves firstCodeIndex by a page. Paging only hands out
 * securities; RequestAll is the separate step that asks for their data. EnsureCharts sizes the
 * current set to rows times columns, so it must run before the cells are laid out or filled.
 */
#include "MultiStockComposeMgr.h"

#include <cstdlib>

#include "DrawBottom.h"
#include "ManagerBase.h"
#include "datacenter/ICodePropertyMng.h"
#include "formula/IIndicalcMng.h"
#include "holder/IRegionNode.h"

namespace candleview {

namespace {
// The same code on two markets, or of two kinds, counts as two securities, so all three fields
// must match.
bool sameSecurity(const common::CodeID& a, const common::CodeID& b)
{
    return a.kind == b.kind && a.market == b.market && a.code == b.code;
}

// The chart period of a layout value's period nibble; -1 is the user-defined period.
int periodOfNibble(int nibble)
{
    // The cases are the nibble still in its place (v & 0xF0), not period codes: 48 to 96 map to
    // themselves, but 144 gives 128 and 160 gives 144. 128 has no case of its own and takes the
    // default, 16, the day period.
    switch (nibble) {
    case 16: return 0;
    case 32: return 192;
    case 48: return 48;
    case 64: return 64;
    case 80: return 80;
    case 96: return 96;
    case 112: return 176;
    case 144: return 128;
    case 160: return 144;
    case 176: return 208;
    case 192: return 224;
    case 208: return -1;
    default: return 16;
    }
}
} // namespace

CMultiStockComposeMgr::CMultiStockComposeMgr()
{
    m_rect = RECT{};
    // Until the time-sharing chart is part of the build the grid offers K-line charts.
    if (!HasTimeShareCells())
        kind = 2;
}

CMultiStockComposeMgr::~CMultiStockComposeMgr() = default;

// Counts the charts that exist. These can be fewer than rows * columns when MakeTimeShareCell
// returns null, so loops go by this count and not by the grid.
int CMultiStockComposeMgr::ChartCount() const
{
    return kind == 1 ? int(shareCharts.size()) : kind == 2 ? int(klineCharts.size()) : 0;
}

// Gives null outside the current set. Callers use that as their test that selected is a usable
// index, and then index the typed array directly.
CDrawBase* CMultiStockComposeMgr::ChartAt(int i) const
{
    if (i < 0 || i >= ChartCount())
        return nullptr;
    return kind == 1 ? static_cast<CDrawBase*>(shareCharts[size_t(i)]) : klineCharts[size_t(i)];
}

// An index without a flag also gives 0, so a cell is drawn or opened only once fillFrom, the wheel
// or SetKind has marked it.
int CMultiStockComposeMgr::InUse(int i) const
{
    const std::vector<int>& flags = kind == 1 ? shareInUse : klineInUse;
    return i >= 0 && i < int(flags.size()) ? flags[size_t(i)] : 0;
}

void CMultiStockComposeMgr::setActive(int i, int on)
{
    if (i < 0 || i >= ChartCount())
        return;
    if (kind == 1)
        shareCharts[size_t(i)]->SetActive(on);
    else
        klineCharts[size_t(i)]->SetCursorLinked(on);
}

// Resizes only the current kind's set. The other set keeps its charts and their securities, which
// SetKind copies from. Charts are cut from the back, so those that stay keep their position: going
// from 9 to 4 deletes charts 8 down to 4.
void CMultiStockComposeMgr::EnsureCharts(int n)
{
    if (n < 0)
        n = 0;
    if (selected >= n)
        selected = 0;
    if (kind == 1) {
        while (int(shareCharts.size()) > n) {
            delete shareCharts.back();
            shareCharts.pop_back();
        }
        while (int(shareCharts.size()) < n) {
            CTimeShareCell* chart = MakeTimeShareCell();
            if (!chart)
                break;
            shareCharts.push_back(chart);
        }
        // The flags follow the charts really made. A new one starts at 0 and stays undrawn until
        // it is given a security.
        shareInUse.resize(shareCharts.size(), 0);
    } else if (kind == 2) {
        while (int(klineCharts.size()) > n) {
            delete klineCharts.back();
            klineCharts.pop_back();
        }
        while (int(klineCharts.size()) < n)
            klineCharts.push_back(MakeKLineChart());
        klineInUse.resize(klineCharts.size(), 0);
    }
    // The selection may just have gone back to 0, so the marks are cleared before the selected
    // chart gets its own; otherwise two charts could show as selected.
    ActivateSelected(kind, 0);
    if (selected < ChartCount()) {
        // Setting the mark is direct (no repaint).
        if (kind == 1)
            shareCharts[size_t(selected)]->SetActive(1);
        else
            klineCharts[size_t(selected)]->SetCursorLinked(1);
    }
}

void CMultiStockComposeMgr::ActivateSelected(int which, int flag)
{
    if (which == 1) {
        for (CTimeShareCell* chart : shareCharts) {
            chart->SetActive(0);
            chart->Repaint();
        }
        if (flag && selected < int(shareCharts.size()))
            shareCharts[size_t(selected)]->SetActive(1);
    } else if (which == 2) {
        for (CDrawTechKLine* chart : klineCharts) {
            chart->SetCursorLinked(0);
            if (CDrawBottom* bottom = chart->Bottom())
                bottom->SetCursorText(-1, -1, -1);
        }
        if (flag && selected < int(klineCharts.size()))
            klineCharts[size_t(selected)]->SetCursorLinked(1);
    }
}

BOOL CMultiStockComposeMgr::Create(IDrawBaseParam* param)
{
    // Safe to repeat with a changed grid: charts already there are kept, and the loops below run
    // Create on them again.
    EnsureCharts(rows * columns);
    if (kind == 1) {
        for (CTimeShareCell* chart : shareCharts)
            chart->Create(param);
    } else if (kind == 2) {
        for (size_t i = 0; i < klineCharts.size(); ++i) {
            CDrawTechKLine* chart = klineCharts[i];
            // The grid has one period, so the charts after the first take the first one's,
            // including those added when the grid grows.
            if (i > 0)
                chart->SetPeriod(klineCharts[0]->GetPeriodCode());
            chart->Create(param);
            if (CDrawBottom* bottom = chart->Bottom()) {
                bottom->SetPeriod(chart->GetPeriodCode());
                bottom->SetCursorText(-1, -1, 0);
            }
        }
    }
    return 1;
}

void CMultiStockComposeMgr::SetRegionNode(IRegionNode* node)
{
    m_pRegionNode = node;
    // Both sets get the node, not only the visible one, because OnLayoutNotify can flip kind
    // without going through recreate.
    for (CTimeShareCell* chart : shareCharts) {
        chart->SetParentDraw(GetParentDraw());
        chart->SetRegionNode(node);
    }
    for (CDrawTechKLine* chart : klineCharts) {
        chart->SetParentDraw(GetParentDraw());
        chart->SetRegionNode(node);
    }
}

void CMultiStockComposeMgr::SetStyle(DWORD style)
{
    m_dwStyle = style;
    for (int i = 0; i < ChartCount(); ++i)
        ChartAt(i)->SetStyle(style);
}

BOOL CMultiStockComposeMgr::SetRect(RECT rect)
{
    m_rect = rect;
    if (IsRectEmpty(&rect) || rows <= 0 || columns <= 0)
        return 1;
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    // Whole-pixel division leaves a remainder, which the last column and row take up: 803 pixels
    // in 4 columns give w = 200 and a last cell 203 wide.
    const int w = width / columns, h = height / rows;
    for (int i = 0; i < ChartCount(); ++i) {
        const int column = i % columns, row = i / columns;
        RECT cell{rect.left + column * w, rect.top + row * h, rect.left + (column + 1) * w, rect.top + (row + 1) * h};
        if (column == columns - 1)
            cell.right = rect.right;
        if (row == rows - 1)
            cell.bottom = rect.bottom;
        ChartAt(i)->SetRect(cell);
    }
    return 1;
}

BOOL CMultiStockComposeMgr::Draw(HDC dc)
{
    if (IsRectEmpty(&m_rect) || !dc)
        return 0;
    // A K-line chart of 20 pixels or more fills its own cell, and the cells tile the rectangle:
    // the background is then painted over entirely (a full-screen fill less per frame).
    // A cell with no security of the list (more cells than securities) draws no chart: an
    // empty chart drew a value scale of made-up prices.
    bool allInUse = true;
    for (int i = 0; i < ChartCount(); ++i)
        allInUse = allInUse && InUse(i);
    // The fill is left out only when each cell is in use and tall enough. A height of 79 over 4
    // rows gives 19, below 20, so the background is filled.
    const bool covered = kind == 2 && allInUse && ChartCount() == rows * columns &&
                         (m_rect.bottom - m_rect.top) / rows >= 20;
    if (!covered || printing)
        FillCompositionBackground(dc, m_rect, printing);
    // Only the selected chart gets DrawOverlay, right after its own Draw; the loop below skips it
    // so that it is not drawn twice.
    CDrawBase* chosen = InUse(selected) ? ChartAt(selected) : nullptr;
    if (chosen) {
        chosen->Draw(dc);
        chosen->DrawOverlay(dc);
    }
    for (int i = 0; i < ChartCount(); ++i)
        if (i != selected && InUse(i))
            ChartAt(i)->Draw(dc);
    DrawGridSeparators(dc, m_rect, columns, rows);
    return 0;
}

BOOL CMultiStockComposeMgr::DrawPrint(HDC dc)
{
    // Draw reads this flag to force the background fill in print mode. It is reset right after, so
    // that the next screen frame is not treated as a print.
    printing = true;
    const BOOL done = Draw(dc);
    printing = false;
    return done;
}

// Gives chart 0 the security at position and the following charts the next ones, wrapping at the
// end of the list. No security is shown twice: with 3 securities, position 2 and 4 charts, the
// cells get 2, 0 and 1, and the fourth is flagged unused.
void CMultiStockComposeMgr::fillFrom(int position)
{
    const int count = ChartCount();
    const int size = int(codes.size());
    std::vector<int>& flags = inUseOfKind();
    flags.resize(size_t(count), 0);
    int p = position;
    for (int i = 0; i < count; ++i) {
        if (i < size) {
            if (p >= size)
                p = 0;
            ChartAt(i)->SetCodeProperty(codes[size_t(p)]);
            flags[size_t(i)] = 1;
            ++p;
        } else {
            flags[size_t(i)] = 0;
        }
    }
}

// Reloads the code list and turns the page so that code stands in the first cell. An empty code is
// ignored. If the list is empty or does not hold the code, the charts keep the securities they
// have.
common::CodeProperty& CMultiStockComposeMgr::SetCodeProperty(const common::CodeProperty& code)
{
    if (code.codeId.code.empty())
        return m_codeProperty;
    m_codeProperty = code;
    std::vector<common::CodeID> list;
    if (m_pRegionNode)
        m_pRegionNode->GetCodeList(list);
    codes.clear();
    // The list names its securities; their records (the name the charts' titles show, the
    // price unit) are the store's.
    ICodePropertyMng* store = codeProperties ? codeProperties : ICodePropertyMng::instance();
    for (const common::CodeID& id : list) {
        common::CodeProperty entry;
        common::PtrCodeProperty known;
        // A security without a record still goes in with its identity alone, so codes keeps the
        // length and order of the page's list.
        if (store && store->getCodeProperty(id, known).success && known)
            entry = *known;
        entry.codeId = id;
        codes.push_back(entry);
    }
    if (codes.empty())
        return m_codeProperty;
    for (size_t n = 0; n < codes.size(); ++n)
        if (sameSecurity(codes[n].codeId, code.codeId)) {
            firstCodeIndex = int(n);
            fillFrom(firstCodeIndex);
            break;
        }
    return m_codeProperty;
}

BOOL CMultiStockComposeMgr::OnMouseWheel(UINT, short delta, POINT)
{
    const int size = int(codes.size());
    const int count = ChartCount();
    // A list too short to fill the grid is not paged. The range test also stops an empty list
    // here, before the remainder by size below.
    if (((kind == 1 || kind == 2) && size < count) || firstCodeIndex < 0 || firstCodeIndex >= size)
        return 1;
    if (delta < 1) {
        // Paging on wraps around: with 10 securities in a 2 x 2 grid, a page starting at 8 shows
        // 8, 9, 0, 1, and the next starts at 12 % 10 = 2.
        firstCodeIndex = (firstCodeIndex + rows * columns) % size;
        fillFrom(firstCodeIndex);
    } else {
        int p = firstCodeIndex;
        std::vector<int>& flags = inUseOfKind();
        flags.resize(size_t(count), 0);
        // Paging back fills from the last cell to the first. From a start at 2 of 10 with 4
        // charts, the cells get 1, 0, 9 and 8 from the last one forward, and 8 becomes the new
        // start.
        for (int i = count - 1; i >= 0; --i) {
            p = p - 1 < 0 ? size - 1 : p - 1;
            ChartAt(i)->SetCodeProperty(codes[size_t(p)]);
            flags[size_t(i)] = 1;
        }
        firstCodeIndex = p;
    }
    // The first cell's security becomes the composition's own, so a later
    // SetCodeProperty(m_codeProperty) finds this page again.
    if (count > 0)
        m_codeProperty = ChartAt(0)->GetCodeProperty();
    RepaintElement(m_pRegionNode, m_rect);
    return 1;
}

BOOL CMultiStockComposeMgr::MouseDown(UINT flags, POINT point, mxRefMouseMsg* message)
{
    const int count = ChartCount();
    // The other charts are offered the click before the selected one. The first to take it becomes
    // the selection, and both old and new cells are repainted to move the mark; a click none of
    // them takes goes to the selected chart.
    for (int i = 0; i < count; ++i) {
        if (i == selected)
            continue;
        CDrawBase* chart = ChartAt(i);
        if (!chart->MouseDown(flags, point, message))
            continue;
        if (CDrawBase* previous = ChartAt(selected)) {
            setActive(selected, 0);
            RepaintElement(m_pRegionNode, previous->GetRect());
        }
        selected = i;
        setActive(i, 1);
        RepaintElement(m_pRegionNode, chart->GetRect());
        return 1;
    }
    if (CDrawBase* chart = ChartAt(selected))
        return chart->MouseDown(flags, point, message) ? 1 : 0;
    return 0;
}

BOOL CMultiStockComposeMgr::MouseMove(UINT flags, POINT point, mxRefMouseMsg* message)
{
    if (CDrawBase* chart = ChartAt(selected))
        return chart->MouseMove(flags, point, message);
    return 0;
}

int CMultiStockComposeMgr::techTypeOf(int i)
{
    if (kind == 1)
        return 1;
    if (kind == 2 && i >= 0 && i < int(klineCharts.size()))
        return KLineTechType(klineCharts[size_t(i)]);
    return 0;
}

int CMultiStockComposeMgr::openSingleChart(const common::CodeProperty& code, int techType)
{
    if (code.codeId.code.empty())
        return 0;
    PostOpenSingleChart(m_pRegionNode, code, techType);
    return 1;
}

BOOL CMultiStockComposeMgr::MouseDBDown(UINT, POINT point, mxRefMouseMsg*)
{
    CDrawBase* chart = ChartAt(selected);
    if (!chart)
        return 0;
    // Only a double click on a pane title opens the single chart. ChartAt returned non-null, so
    // selected is a valid index into the array of the current kind.
    const int inside = kind == 1 ? shareCharts[size_t(selected)]->IsOnPaneTitle(point)
                                 : klineCharts[size_t(selected)]->HitTestPaneTitles(point.x, point.y);
    if (!inside || !InUse(selected))
        return 0;
    return openSingleChart(chart->GetCodeProperty(), techTypeOf(selected));
}

BOOL CMultiStockComposeMgr::OnKey(UINT key, UINT repeat, UINT flags)
{
    if (key == 13) {
        CDrawBase* chart = ChartAt(selected);
        if (!chart || !InUse(selected))
            return 0;
        return openSingleChart(chart->GetCodeProperty(), techTypeOf(selected));
    }
    // The key swaps the chart kind, and K-line charts come up with period 16, the day. Without
    // time-sharing cells SetKind leaves the grid alone, and the key still counts as handled.
    if (key == 116) {
        if (kind == 2)
            SetKind(1, 0);
        else if (kind == 1)
            SetKind(2, 16);
        return 1;
    }
    if (CDrawBase* chart = ChartAt(selected))
        return chart->OnKey(key, repeat, flags);
    return 0;
}

BOOL CMultiStockComposeMgr::OnDiagramMsg(UINT message, LPARAM data)
{
    if (message == 4096 && data) {
        const auto* code = reinterpret_cast<const common::CodeProperty*>(data);
        CDrawBase* chart = ChartAt(selected);
        if (!chart)
            return 1;
        // Only the selected cell changes. codes and firstCodeIndex stay as they are, so the next
        // page turn replaces this security again.
        chart->SetCodeProperty(*code);
        if (kind == 1) {
            auto* share = shareCharts[size_t(selected)];
            share->Repaint();
            if (m_pRegionNode)
                share->RequestTimeShare();
        } else {
            CDrawTechKLine* kline = klineCharts[size_t(selected)];
            kline->Invalidate(RECT{});
            kline->ApplyOwnerObject(0);
        }
        return 1;
    }
    if (message == 4098 && kind == 2 && data) {
        const auto* record = reinterpret_cast<const formula::ExpPropery*>(data);
        for (CDrawTechKLine* chart : klineCharts)
            chart->ChangeMainIndicator(*record);
        return 1;
    }
    return 0;
}

BOOL CMultiStockComposeMgr::GetRequestData(void* collector, common::CodeID*, int flag)
{
    for (int i = 0; i < ChartCount(); ++i) {
        CDrawBase* chart = ChartAt(i);
        // Each chart is asked with its own security; the one passed in by the caller is not used.
        common::CodeID code = chart->GetCodeProperty().codeId;
        chart->GetRequestData(collector, &code, flag);
    }
    return 0;
}

BOOL CMultiStockComposeMgr::OnRefresh()
{
    for (int i = 0; i < ChartCount(); ++i)
        ChartAt(i)->OnRefresh();
    return 0;
}

void CMultiStockComposeMgr::RequestAll()
{
    if (kind == 1) {
        if (!m_pRegionNode)
            return;
        for (CTimeShareCell* chart : shareCharts)
            chart->RequestTimeShare();
    } else if (kind == 2) {
        for (size_t i = 0; i < klineCharts.size(); ++i)
            klineCharts[i]->ApplyOwnerObject(i == 0 ? 1 : 0);
    }
}

// Create may add charts that have no node, style or rectangle yet, so all three are applied again
// after it, to old and new charts alike.
void CMultiStockComposeMgr::recreate(IDrawBaseParam* param)
{
    Create(param);
    SetRegionNode(m_pRegionNode);
    SetStyle(m_dwStyle);
    SetRect(m_rect);
}

// For the kind already shown only the period of the K-line charts changes. For the other kind its
// charts are made ready and take over the securities cell by cell, so the page stays where it was.
int CMultiStockComposeMgr::SetKind(int newKind, int period)
{
    if (newKind == kind) {
        if (kind == 2)
            for (CDrawTechKLine* chart : klineCharts) {
                chart->SetPeriodCode(period, 0);
                chart->UpdateBottomPeriod();
            }
        return 0;
    }
    if ((newKind == 1 && !HasTimeShareCells()) || (newKind != 1 && newKind != 2))
        return 0;
    kind = newKind;
    CDrawBaseParam param;
    param.SetString("DrawBoxVisible", "1");
    recreate(&param);
    // Each chart takes over the security and the in-use flag of the chart at its position.
    const int count = ChartCount();
    for (int i = 0; i < count; ++i) {
        CDrawBase* other = nullptr;
        int otherInUse = 0;
        if (kind == 1 && i < int(klineCharts.size())) {
            other = klineCharts[size_t(i)];
            otherInUse = i < int(klineInUse.size()) ? klineInUse[size_t(i)] : 0;
        } else if (kind == 2 && i < int(shareCharts.size())) {
            other = shareCharts[size_t(i)];
            otherInUse = i < int(shareInUse.size()) ? shareInUse[size_t(i)] : 0;
        }
        if (!other)
            continue;
        // EnsureCharts has sized the flags to the chart count, so i is in range here. The flag is
        // copied with the security, or an unused cell would start to draw.
        inUseOfKind()[size_t(i)] = otherInUse;
        ChartAt(i)->SetCodeProperty(other->GetCodeProperty());
        if (kind == 2) {
            klineCharts[size_t(i)]->SetPeriod(period);
            klineCharts[size_t(i)]->UpdateBottomPeriod();
        }
    }
    RequestAll();
    return 0;
}

// Meant to follow SetGrid: makes the charts for the new grid and refills them from the same start.
// Growing from 2 x 2 to 3 x 3 at start 5 shows the nine securities from 5 on, if the list has that
// many.
void CMultiStockComposeMgr::Rebuild()
{
    CDrawBaseParam param;
    param.SetString("DrawBoxVisible", "1");
    recreate(&param);
    if (firstCodeIndex >= 0 && firstCodeIndex < int(codes.size()))
        fillFrom(firstCodeIndex);
    RequestAll();
}

bool CMultiStockComposeMgr::GetSelectedCode(common::CodeProperty& out)
{
    CDrawBase* chart = ChartAt(selected);
    // An unused cell has no security of the list, so the answer is false and out is left
    // untouched.
    if (!chart || !InUse(selected))
        return false;
    out = chart->GetCodeProperty();
    return true;
}

void CMultiStockComposeMgr::OnLayoutNotify(UINT message, IDrawBaseParam* param)
{
    if (message == 1015) {
        if (kind == 1)
            for (CTimeShareCell* chart : shareCharts)
                chart->OnLayoutNotify(message, param);
        return;
    }
    if (message != 1004 || !param)
        return;
    const int v = int(std::strtol(param->GetString("int", "0").c_str(), nullptr, 0));
    // The low nibble is the kind and the next one the period: 0x32 asks for K-line charts (2) with
    // nibble 48, which periodOfNibble turns into period 48, five minutes.
    int wanted = v & 0xF;
    // Without time-sharing charts a request for them keeps the K-line charts.
    if (wanted == 1 && !HasTimeShareCells())
        wanted = kind;
    bool changed = false;
    if (wanted != kind) {
        if ((wanted == 1 && kind == 2) || (wanted == 2 && kind == 1)) {
            kind = wanted;
            // Sets of equal size need only the flip and a new mark; otherwise the set of the new
            // kind is first sized to the grid.
            if (shareCharts.size() == klineCharts.size())
                ActivateSelected(kind, 1);
            else
                recreate(param);
        } else {
            recreate(param);
        }
        changed = true;
    }
    if (changed) {
        // The set now shown may hold securities of an earlier page, so it is refilled from the
        // list before its data is asked for.
        SetCodeProperty(m_codeProperty);
        RequestAll();
    }
    const int nibble = v & 0xF0;
    if (kind == 2 && nibble != 0) {
        const int code = periodOfNibble(nibble);
        for (CDrawTechKLine* chart : klineCharts) {
            // The user-defined period is synchronised in the chart before code 0xFFFF selects it.
            if (code == -1 && chart->Bottom() && chart->klineTabCfg)
                chart->SyncUserPeriod(0);
            chart->SetPeriodCode(code == -1 ? 0xFFFF : code, 0);
            chart->UpdateBottomPeriod();
        }
    }
}

} // namespace candleview

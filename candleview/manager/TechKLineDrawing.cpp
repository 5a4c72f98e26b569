// The K-line chart's drawn objects: the view of the chart the drawing engine sees, the
// controller the chart owns, and the tool menu of the "画线" button.
#include "TechKLineMgr.h"

#include "ChartColors.h"
#include "GraphController.h"
#include "GraphTools.h"
#include "MemoBrowser.h"
#include "MemoDialog.h"
#include "tools/ISundry.h"
#include "ObjectDialogs.h"
#include "TechKLineImp.h"
#include "MxLinear.h"
#include "config/IDrawToolGraphCfg.h"
#include "config/IMxInterfaceMng.h"
#include "lang/ILexipack.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/afxwin.h"
#include "platform/commctrl.h"
#include "platform/commdlg.h"
#include "platform/winuser.h"

#include <algorithm>
#include <ctime>

namespace candleview {

namespace {

// Looks the service up afresh on each call. The result is null when there is no plugin manager, so
// callers must test it.
ILexipack* languageService()
{
    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
    return manager ? static_cast<ILexipack*>(manager->GetServiceObject(lexipack::kServiceId, nullptr)) : nullptr;
}

// An empty text counts as missing, so the fallback is used both without a language service and
// when the service has no text for the id. The fallback must not be null, because a std::string is
// built from it.
std::string languageText(UINT id, const char* fallback)
{
    ILexipack* language = languageService();
    const std::string text = language ? language->GetText(id) : std::string();
    return text.empty() ? fallback : text;
}

// "是否删除全部自画线?" before every object of the shown security goes.
bool confirmDeleteAll(HWND owner)
{
    const std::string text = languageText(4541, "是否删除全部自画线?");
    const std::string caption = languageText(4542, "zazu");
    // Deletion goes ahead on an explicit Yes alone; any other result of the box counts as a
    // refusal.
    return MessageBox(owner, text.c_str(), caption.c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

constexpr int kMemoTipBase = 5000; // tip item ids of the memo marks

// Fetches the memo part of the same configuration service that drawingStore uses. Either lookup
// may fail, and the caller then gets null.
IMxMemoData* memoSection()
{
    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
    auto* config =
        manager ? static_cast<IMxInterfaceMng*>(manager->GetServiceObject("Prefstore.QuoteConfig", nullptr)) : nullptr;
    return config ? config->GetMemoData() : nullptr;
}

// The name and price multiplier of a stored memo's security.
bool memoSecurity(const common::CodeID& code, drawing::MEMO_RECORD& record)
{
    // Handed to SharedMemos::Attach as its lookup. The record is written only after the lookup
    // succeeds and yields an object, so a failed call leaves it as it was.
    ICodePropertyMng* properties = ICodePropertyMng::instance();
    common::PtrCodeProperty found;
    if (!properties || !properties->getCodeProperty(code, found).success || !found)
        return false;
    record.name = found->shortName;
    record.priceScale = int(found->priceScale);
    return true;
}

// Supplies the store given to the drawing controller when Drawing() builds it; null when the
// manager or the configuration service is absent.
IMxKLineDrawToolGraph* drawingStore()
{
    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
    if (!manager)
        return nullptr;
    auto* config = static_cast<IMxInterfaceMng*>(manager->GetServiceObject("Prefstore.QuoteConfig", nullptr));
    return config ? config->GetKLineDrawToolGraph() : nullptr;
}

// What the drawing engine reads of the chart; called with the chart's data lock held.
class KLineDrawingChart final : public drawing::IDrawingChart {
public:
    // Keeps a bare reference to the chart. The chart owns this object through drawingView, and
    // ReleaseDrawing drops it after the controller that points to it.
    explicit KLineDrawingChart(CTechKLineMgr& chart) : m_chart(chart) {}
    int BarCount() override
    {
        CKLineData* data = m_chart.GetActiveKLineData();
        return data ? int(data->Bars().size()) : 0;
    }
    int64_t BarTime(int index) override
    {
        // A missing series or an index out of range gives 0, which AddMemoAtCursor reads as "no
        // day".
        CKLineData* data = m_chart.GetActiveKLineData();
        if (!data || index < 0 || size_t(index) >= data->Bars().size())
            return 0;
        return int64_t(data->Bars()[size_t(index)].time);
    }
    int BarIndexOfTime(int64_t time) override
    {
        CKLineData* data = m_chart.GetActiveKLineData();
        if (!data)
            return -1;
        const auto& bars = data->Bars();
        // A binary search, so the bars must stand in ascending time order. Only an exact time
        // counts: with bars at 10, 20 and 30, time 20 gives index 1, while 25 stops at the bar of
        // 30 and gives -1.
        const auto at = std::lower_bound(bars.begin(), bars.end(), uint64_t(time),
                                         [](const common::KlineBar& bar, uint64_t t) { return bar.time < t; });
        return at != bars.end() && at->time == uint64_t(time) ? int(at - bars.begin()) : -1;
    }
    bool BarValues(int index, double& high, double& low, double& close) override
    {
        CKLineData* data = m_chart.GetActiveKLineData();
        // On false the three outputs are left untouched, so a caller must test the result before
        // it reads them.
        if (!data || index < 0 || size_t(index) >= data->Bars().size())
            return false;
        const common::KlineBar& bar = data->Bars()[size_t(index)];
        high = bar.high;
        low = bar.low;
        close = bar.close;
        return true;
    }
    void VisibleRange(int& first, int& last) override { m_chart.GetViewRange(first, last); }
    std::vector<drawing::DrawingPane> Panes() override
    {
        // The list is built anew on each call from the panes' current state. Overlays and entries
        // without a pane are left out, and the price pane goes by the fixed name "MAIN" whatever
        // its entry is called.
        std::vector<drawing::DrawingPane> panes;
        for (auto& entry : m_chart.klinePanes) {
            if (!entry->pane || entry->overlay)
                continue;
            drawing::DrawingPane pane;
            pane.name = entry->kind == kPanePrice ? "MAIN" : entry->name;
            pane.rect = entry->rect;
            pane.shown = entry->shown;
            pane.main = entry->kind == kPanePrice;
            pane.barWidth = entry->pane->GetBarWidth();
            if (CMxLinearDouble* scale = entry->pane->Scale()) {
                // The drawing area is the scale's plot, so objects meet the bars' pixels.
                const RECT plot = scale->PlotRect();
                // Insets are distances inward from the pane's edges. A pane from x 10 to 500 with
                // a plot from 60 to 490 gets 50 on the left and 10 on the right. A pane without a
                // scale keeps the defaults of DrawingPane.
                pane.insets = RECT{plot.left - pane.rect.left, plot.top - pane.rect.top,
                                   pane.rect.right - plot.right, pane.rect.bottom - plot.bottom};
                pane.maxValue = scale->Maximum();
                pane.minValue = scale->Minimum();
            }
            panes.push_back(pane);
        }
        return panes;
    }
    drawing::CodeKey Security() override
    {
        const common::CodeID& id = m_chart.GetCodeRecord()->codeId;
        return drawing::CodeKey{id.kind, id.market, id.code};
    }
    // A multiplier of zero or less is raised to 1 here, whereas PriceScaleOf answers 0 for a
    // security it can't find.
    int PriceScale() override { return std::max(1, int(m_chart.GetCodeRecord()->priceScale)); }
    int PriceScaleOf(const drawing::CodeKey& code) override
    {
        ICodePropertyMng* properties = ICodePropertyMng::instance();
        common::PtrCodeProperty found;
        if (!properties || !properties->getCodeProperty(common::CodeID(code.category, code.exchange, code.code), found)
                                .success ||
            !found)
            return 0;
        return int(found->priceScale);
    }
    int BottomBarHeight() override { return m_chart.tabBarHeight; }
    int PeriodType() override { return m_chart.GetPeriodCode(); }
    bool ShowsKLines() override { return m_chart.GetTechType() == 2; }
    RECT ChartRect() override { return m_chart.GetRect(); }
    // The rectangle the engine passes is ignored; an empty one goes to Invalidate, as in the other
    // repaint requests below.
    void Repaint(const RECT&) override { m_chart.Invalidate(RECT{}); }
    HWND Window() override { return m_chart.GetHostWnd(); }

private:
    CTechKLineMgr& m_chart;
};

} // namespace

// Builds the view and the controller on first use. It returns null outside view type 2 or for a
// special chart, even if a controller already exists. The callers here hold dataLock around the
// call.
drawing::CGraphController* CTechKLineMgr::Drawing()
{
    if (techType != 2 || special)
        return nullptr;
    if (!drawingController) {
        // The view comes first because the controller is given a raw pointer to it.
        drawingView = std::make_unique<KLineDrawingChart>(*this);
        drawingController = std::make_unique<drawing::CGraphController>(drawingView.get(), drawingStore());
        // dataLock is a plain std::mutex and can't be taken twice by one thread, so chartLock must
        // not be called by code that already holds it.
        drawingController->chartLock = [this](const std::function<void()>& call) {
            std::lock_guard<std::mutex> guard(dataLock);
            call();
        };
        // The palette is tested at the time of the call, since it is created later than the
        // controller and may be gone before it.
        drawingController->paletteChanged = [this] {
            if (drawToolPalette)
                drawToolPalette->Repaint();
        };
    }
    return drawingController.get();
}

HIMAGELIST CTechKLineMgr::MemoIconList()
{
    // The list is made once and kept until ReleaseDrawing. If the service or the image is not
    // available, the member stays null and the next call tries again.
    if (!memoIcons)
        if (ILexipack* language = languageService())
            if (auto strip = static_cast<HBITMAP>(language->GetImage(3053, lexipack::kImageBitmap, 0, 0, 0))) {
                memoIcons = ImageList_Create(23, 23, ILC_COLOR24 | ILC_MASK, 28, 2);
                // Magenta pixels become the mask, so ILD_TRANSPARENT leaves the background visible
                // there. The list takes its own copy of the pixels, which is why the strip can be
                // deleted next.
                ImageList_AddMasked(memoIcons, strip, RGB(255, 0, 255));
                DeleteObject(strip);
            }
    return memoIcons;
}

// Finds the first point of the memo's market day that is not earlier than the memo. With points at
// 10:00 and 10:01, a memo of 10:00:30 lands on 10:01. A memo later than the day's last point gives
// -1 and gets no mark.
int CTechKLineMgr::TrendPointOfMemo(int64_t memoTime)
{
    if (memoTime <= 0)
        return -1;
    // Bounded by both the visible span and the number of points held, so the loop doesn't ask for
    // times beyond the data.
    const int n = std::min(m_nEndPos - m_nStartPos, dataCount);
    for (int i = 0; i < n; ++i) {
        const int64_t at = GetTimeByIndex(i);
        if (at <= 0 || !drawing::SameMarketDay(at, memoTime))
            continue;
        if (at >= memoTime)
            return i;
    }
    return -1;
}

int64_t CTechKLineMgr::TrendTimeAtMouse()
{
    // Works in view type 1 only. The answer 0 means no point was found, and AddMemoAtCursor then
    // presets no time.
    CTechKLineImp* main = techType == 1 ? GetMainPane() : nullptr;
    const int slot = main ? NearestTrendSlot(main, lastMouseX) : -1;
    return slot >= 0 ? GetTimeByIndex(slot) : 0;
}

std::vector<drawing::MEMO_MARK> CTechKLineMgr::DrawTrendMemoMarks(HDC dc, const drawing::SharedMemos& memos)
{
    std::vector<drawing::MEMO_MARK> marks;
    CTechKLineImp* main = GetMainPane();
    if (!main || !main->Scale())
        return marks;
    const drawing::MemoGroup* group = nullptr;
    for (const drawing::MemoGroup& g : memos.CodeGroups())
        if (g.code == m_codeProperty.codeId)
            group = &g;
    double maximum = 0, minimum = 0, reference = 0;
    // Written as a negated comparison so that a range holding NaN is refused along with an empty
    // or reversed one. This keeps valuePerPixel, a divisor below, above zero.
    if (!group || !GetMainValueRange(maximum, minimum, reference) || !(maximum > minimum))
        return marks;
    const RECT plot = main->Scale()->PlotRect();
    if (plot.bottom <= plot.top)
        return marks;
    const double valuePerPixel = (maximum - minimum) / double(plot.bottom - plot.top);
    for (const drawing::MEMO_RECORD* record : group->records) {
        const int point = TrendPointOfMemo(record->time);
        if (point < 0)
            continue;
        // Marks are placed by their top-left corner, so 8 is taken off x and y to centre the
        // 16-pixel tip square on the point.
        const int x = GetBarX(point) - 8;
        // The multiplier brings the price into the units of the value range, with 0 counted as 1.
        // On a plot from y 100 to 300 covering 1000 to 1200, a price of 11.00 with multiplier 100
        // becomes 1100, and y is 300 - 100 - 8 = 192.
        const double value = double(std::max(1, record->priceScale)) * record->price;
        const int y = int(double(plot.bottom) - (value - minimum) / valuePerPixel - 8);
        if (y <= plot.top || y >= plot.bottom)
            continue;
        // Without a device context or icons nothing is painted, but the mark is still recorded
        // below, so its tip works all the same.
        if (dc && memoIcons)
            ImageList_Draw(memoIcons, record->icon, dc, x, y, ILD_TRANSPARENT);
        marks.push_back(drawing::MEMO_MARK{x, y, record->text});
    }
    return marks;
}

void CTechKLineMgr::DrawMemoMarks(HDC dc)
{
    // View type 2 also needs drawingView, which exists only once Drawing() has run.
    const bool view = techType == 1 || (techType == 2 && drawingView);
    if (!memoMark || !view || special) {
        // The tip is emptied only if marks were there before, so a chart without memos doesn't
        // disturb it on each call.
        if (!memoMarks.empty() && tip)
            tip->RemoveAll();
        memoMarks.clear();
        return;
    }
    drawing::SharedMemos& memos = drawing::SharedMemos::Instance();
    if (!memos.Loaded())
        memos.Attach(memoSection(), memoSecurity);
    // Called for its effect of filling memoIcons, which both drawing paths below read directly.
    MemoIconList();
    std::vector<drawing::MEMO_MARK> drawn;
    if (techType == 1) {
        drawn = DrawTrendMemoMarks(dc, memos);
    } else {
        for (const drawing::DrawingPane& pane : drawingView->Panes())
            if (pane.main && pane.shown)
                drawn = drawing::DrawMemoMarks(dc, *drawingView, pane, GetPeriodCode(), memoIcons, memos,
                                               GetUserPeriodUnit());
    }
    // Tip items are rebuilt only when a position or a text has changed. A repaint with the same
    // marks leaves the tip alone.
    const bool same = drawn.size() == memoMarks.size() &&
                      std::equal(drawn.begin(), drawn.end(), memoMarks.begin(), [](const auto& a, const auto& b) {
                          return a.x == b.x && a.y == b.y && a.text == b.text;
                      });
    // Stored before the early return, so the marks are current even without a tip, and before the
    // loop below, which reads them from the member.
    memoMarks = std::move(drawn);
    if (same || !tip)
        return;
    // The tip of a mark: the 16 x 16 square at its corner, the lines of every memo there.
    tip->RemoveAll();
    const std::string title = languageText(4508, "备忘录");
    for (size_t i = 0; i < memoMarks.size(); ++i) {
        const drawing::MEMO_MARK& mark = memoMarks[i];
        // Marks at one spot share a single tip item, made for the first of them. With marks at
        // (40,60), (40,60) and (90,60), indexes 0 and 2 get the items 5000 and 5002.
        const bool first = std::none_of(memoMarks.begin(), memoMarks.begin() + long(i),
                                        [&](const auto& m) { return m.x == mark.x && m.y == mark.y; });
        if (!first)
            continue;
        CDrawTipDataArray rows;
        for (const std::string& line : drawing::GetMemoTips(memoMarks, int(i)))
            rows.emplace_back(0, line);
        tip->AddData(kMemoTipBase + int(i), RECT{mark.x, mark.y, mark.x + 16, mark.y + 16}, rows, 18, 0, title);
    }
}

// The memo editor's stock picker: the tools service's security picker, its first choice.
static std::function<bool(HWND, common::CodeID&, std::string&, int&)> memoStockPicker(ISundry* tools)
{
    // Without the tools service the returned function is empty, and calling an empty std::function
    // throws, so it has to be tested before use.
    if (!tools)
        return {};
    return [tools](HWND owner, common::CodeID& code, std::string& name, int& priceScale) {
        std::vector<common::CodeProperty> chosen;
        tools->SelectStocks(chosen, owner ? CWnd::FromHandle(owner) : nullptr);
        // An empty choice means the user picked nothing; the three outputs then keep their values.
        if (chosen.empty())
            return false;
        code = chosen.front().codeId;
        name = chosen.front().shortName;
        priceScale = int(chosen.front().priceScale);
        return true;
    };
}

int ShowMemoBrowser(CTechKLineMgr& chart)
{
    if (chart.special)
        return 0;
    drawing::SharedMemos& memos = drawing::SharedMemos::Instance();
    IMxMemoData* section = memoSection();
    // Attaches on each opening, unlike DrawMemoMarks, which does so only while the memos are not
    // loaded.
    memos.Attach(section, memoSecurity);
    drawing::CDialogBrowseMemo browser(CWnd::FromHandle(chart.GetHostWnd()), memos, section, languageService(),
                                       chart.MemoIconList());
    const common::CodeProperty* shown = chart.GetCodeRecord();
    browser.SetChartSecurity(shown->codeId, shown->shortName, int(shown->priceScale));
    // The client may close while the browser runs (a signal, the other copy's "end it"): the
    // chart is released under the dialog, which goes with its owner's window.
    const std::shared_ptr<ChartTaskGate> gate = chart.TaskGate();
    // The gate is captured by value as a shared pointer, so its flag can still be read after the
    // chart is gone. It must be tested before the chart reference is touched.
    browser.chartChanged = [&chart, gate] {
        if (gate->open.load())
            chart.Invalidate(RECT{});
    };
    browser.pickSecurity = memoStockPicker(chart.tools);
    browser.Run();
    if (gate->open.load())
        chart.Invalidate(RECT{});
    return 1;
}

int AddMemoAtCursor(CTechKLineMgr& chart)
{
    const int view = chart.GetTechType();
    // Returns 0 when the view can't take a memo. Past this point the result is 1, even if the user
    // cancels.
    if ((view != 1 && view != 2) || chart.special)
        return 0;
    drawing::SharedMemos& memos = drawing::SharedMemos::Instance();
    IMxMemoData* section = memoSection();
    memos.Attach(section, memoSecurity);
    // At most one of these is set, depending on the view. If both stay 0, the editor is given no
    // time.
    int64_t day = 0, minute = 0;
    {
        // The lock covers only the reading of the position and is released before the modal editor
        // runs, so others can use the chart's data meanwhile.
        std::lock_guard<std::mutex> guard(chart.dataLock);
        if (view == 1)
            minute = chart.TrendTimeAtMouse(); // the time-sharing point under the mouse
        else if (drawing::CGraphController* drawn = chart.Drawing()) {
            (void)drawn;
            // Drawing() was called in the condition to make sure drawingView exists; its
            // controller is not needed here.
            for (const drawing::DrawingPane& pane : chart.drawingView->Panes()) {
                if (!pane.main)
                    continue;
                drawing::GRAPH_FRAME frame;
                drawing::FillFrameFromPane(frame, pane);
                chart.drawingView->VisibleRange(frame.firstBar, frame.lastBar);
                frame.barCount = chart.drawingView->BarCount();
                day = chart.drawingView->BarTime(frame.CellAtX(chart.lastMouseX));
            }
        }
    }
    drawing::CDialogMemo editor(CWnd::FromHandle(chart.GetHostWnd()), section, languageService(), chart.MemoIconList());
    const common::CodeProperty* shown = chart.GetCodeRecord();
    editor.SetSecurity(shown->codeId, shown->shortName, int(shown->priceScale));
    editor.pickSecurity = memoStockPicker(chart.tools);
    if (minute > 0) {
        editor.SetMemoTime(minute);
    } else if (day > 0) {
        // The bar's day at the current time of day, both the market's.
        std::tm parts{};
        drawing::MarketParts(int64_t(std::time(nullptr)), parts);
        // Bar times are decimal digits with the date in front: 20240315093000000 divided by
        // 1000000000 gives 20240315, hence year 124, month 2 and day 15 in the tm fields. The
        // hour, minute and second stay those of now.
        const int64_t date = day / 1000000000LL;
        parts.tm_year = int(date / 10000) - 1900;
        parts.tm_mon = int(date / 100 % 100) - 1;
        parts.tm_mday = int(date % 100);
        editor.SetMemoTime(drawing::MarketSeconds(parts));
    }
    const std::shared_ptr<ChartTaskGate> gate = chart.TaskGate();
    if (editor.Run() != IDOK)
        return 1;
    // The memos belong to the shared instance and not to the chart, so they are stored even if the
    // chart closed meanwhile. Only the repaint depends on the gate.
    memos.AddMemo(editor.GetMemo());
    memos.SaveMemos();
    if (gate->open.load())
        chart.Invalidate(RECT{});
    return 1;
}

void CTechKLineMgr::ReleaseDrawing()
{
    if (memoIcons) {
        ImageList_Destroy(memoIcons);
        memoIcons = nullptr;
    }
    // The palette goes before the controller, because it was handed a pointer to it. Its window is
    // closed first, while the object behind it still exists.
    if (drawToolPalette) {
        if (drawToolPalette->m_hWnd)
            drawToolPalette->SendMessage(WM_CLOSE);
        drawToolPalette.reset();
    }
    // The controller holds a raw pointer to the view, so it must be destroyed first.
    drawingController.reset();
    drawingView.reset();
}

void CTechKLineMgr::SetStyle(DWORD style)
{
    // The base class stores the new style first, since FollowDrawingPalette reads it back through
    // GetStyle().
    CDrawBase::SetStyle(style);
    FollowDrawingPalette();
}

void CTechKLineMgr::FollowDrawingPalette()
{
    if (!drawToolPalette || !drawToolPalette->m_hWnd)
        return;
    // The palette's Shown() value serves as a bit mask on the chart's style, and the palette
    // appears only in view type 2.
    const bool show = (GetStyle() & DWORD(drawToolPalette->Shown())) != 0 && techType == 2;
    // Nothing happens when the window is already in the wanted state; otherwise each style change
    // would pull the focus back to the chart's window.
    if (show == bool(drawToolPalette->IsWindowVisible()))
        return;
    drawToolPalette->ShowWindow(show ? SW_SHOWNOACTIVATE : SW_HIDE);
    if (show)
        if (HWND host = GetHostWnd())
            ::SetFocus(host);
}

int ShowDrawingPalette(CTechKLineMgr& chart)
{
    drawing::CGraphController* controller = nullptr;
    {
        // Held only while the controller is fetched or built. It must be free again before the
        // palette can use its own callback, which takes the same lock.
        std::lock_guard<std::mutex> guard(chart.dataLock);
        controller = chart.Drawing();
    }
    if (!controller)
        return 0;
    auto& palette = chart.drawToolPalette;
    if (!palette) {
        palette = std::make_unique<drawing::CDialogDrawTool>(languageService());
        if (!palette->CreatePalette(CWnd::FromHandle(chart.GetHostWnd()))) {
            // A palette whose window could not be created is dropped, so the next call starts
            // again instead of finding an object without a window.
            palette.reset();
            return 0;
        }
        // Palette commands go through this callback, which takes the lock and looks up the
        // controller at that moment. Once the controller has been released, a command does
        // nothing.
        palette->SetController(controller, [&chart](const std::function<void(drawing::CGraphController&)>& call) {
            std::lock_guard<std::mutex> guard(chart.dataLock);
            if (chart.drawingController)
                call(*chart.drawingController);
        });
        palette->confirmDeleteAll = [&chart] { return confirmDeleteAll(chart.GetHostWnd()); };
    }
    // A palette already on screen stays where it is; only one being shown again is placed.
    if (!palette->IsWindowVisible()) {
        // At the top-left corner of the price pane's drawing area (below its title, right of
        // its axis), so that it covers no axis; the chart's corner below its tool bar without
        // one.
        const RECT r = chart.GetRect();
        POINT corner{r.left, r.top + chart.toolBarHeight + 2};
        {
            std::lock_guard<std::mutex> guard(chart.dataLock);
            if (chart.drawingView)
                for (const drawing::DrawingPane& pane : chart.drawingView->Panes())
                    if (pane.main && pane.shown) {
                        // A pane at x 0 with a left inset of 50 puts the corner at x 52.
                        corner = POINT{pane.rect.left + pane.insets.left + 2, pane.rect.top + pane.insets.top + 2};
                        break;
                    }
        }
        if (HWND host = chart.GetHostWnd())
            ClientToScreen(host, &corner);
        palette->SetWindowPos(nullptr, corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    palette->ShowWindow(SW_SHOW);
    palette->SetShown(1);
    palette->Repaint();
    return 1;
}

// Returns 0 when no object lies under the point or the view is not type 2, and 1 once an object
// was found, whatever the user then chose.
int ShowDrawingObjectMenu(CTechKLineMgr& chart, POINT point)
{
    drawing::CGraphBase* object = nullptr;
    drawing::ObjectProperties values;
    COLORREF colour = 0;
    {
        std::lock_guard<std::mutex> guard(chart.dataLock);
        if (!chart.drawingController || chart.GetTechType() != 2)
            return 0;
        object = chart.drawingController->SelectObjectAt(point.x, point.y);
        if (object) {
            // Properties and colour are copied out under the lock, so the dialogs can work on the
            // copies while the lock is free.
            values = chart.drawingController->PropertiesOf(object);
            colour = object->m_color;
        }
    }
    if (!object)
        return 0;
    chart.Invalidate(RECT{});
    HWND owner = chart.GetHostWnd();
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, 32780, "属性");
    AppendMenu(menu, MF_STRING, 32777, "颜色");
    AppendMenu(menu, MF_STRING, 32778, "删除划线");
    AppendMenu(menu, MF_STRING, 32781, "线宽设置");
    POINT screen = point;
    if (owner)
        ClientToScreen(owner, &screen);
    // The menu and the dialogs run message loops in which the client may close and release the
    // chart, its controller and the object with it.
    const std::shared_ptr<ChartTaskGate> gate = chart.TaskGate();
    // TPM_RETURNCMD makes the call return the chosen id instead of posting it. A dismissed menu
    // gives 0, which falls to the default case and changes nothing.
    const int command =
        int(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, 0, owner, nullptr));
    DestroyMenu(menu);
    if (!gate->open.load())
        return 1;

    // The dialogs are modal: they run before the chart's lock is taken to apply their answer.
    bool answered = false;
    int width = 0;
    CWnd* parent = CWnd::FromHandle(owner);
    switch (command) {
    case 32777: {
        COLORREF custom[16] = {};
        CHOOSECOLOR choose;
        choose.hwndOwner = owner;
        choose.rgbResult = colour;
        choose.lpCustColors = custom;
        // CC_RGBINIT makes the dialog start from rgbResult, the object's present colour.
        choose.Flags = CC_RGBINIT | CC_FULLOPEN;
        answered = ChooseColor(&choose) != FALSE;
        colour = choose.rgbResult;
        break;
    }
    case 32780: {
        drawing::CDrawToolPropertyDlg dialog(chart.drawingController.get(), object, languageService(), parent);
        dialog.m_values = values;
        answered = dialog.Run() == IDOK;
        values = dialog.m_values;
        break;
    }
    case 32781: {
        drawing::CCHANGELINEPROPERTY dialog(parent);
        answered = dialog.Run(width);
        break;
    }
    // Deleting one object asks nothing further, so it counts as answered at once.
    case 32778:
        answered = true;
        break;
    default:
        break;
    }
    // The gate is tested a second time because the dialogs above also ran message loops.
    if (!answered || !gate->open.load())
        return 1;
    // The callbacks only hand over answers already collected, so no dialog opens while
    // ApplyObjectCommand runs under the lock.
    drawing::CGraphController::ObjectMenu actions;
    actions.chooseColour = [&](COLORREF& chosen) {
        chosen = colour;
        return true;
    };
    actions.chooseWidth = [&](int& chosen) {
        chosen = width;
        return true;
    };
    actions.editProperties = [&](drawing::ObjectProperties& entered) {
        entered = values;
        return true;
    };
    {
        std::lock_guard<std::mutex> guard(chart.dataLock);
        // The controller is looked up again under the lock, as it may have been released since the
        // object was selected.
        if (chart.drawingController)
            chart.drawingController->ApplyObjectCommand(object, command, actions);
    }
    chart.Invalidate(RECT{});
    return 1;
}

} // namespace candleview

// The K-line chart's drawn objects: the view of the chart the drawing engine sees, the
// controller the chart owns, and the tool menu of the "画线" button.
#include "TechKLineMgr.h"

#include "ChartColors.h"
#include "GraphController.h"
#include "GraphTools.h"
#include "MarkContentDlg.h"
#include "TechKLineImp.h"
#include "MxLinear.h"
#include "config/IDrawToolGraphCfg.h"
#include "config/IMxInterfaceMng.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/afxwin.h"
#include "platform/commdlg.h"
#include "platform/winuser.h"

#include <algorithm>

namespace candleview {

namespace {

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
    explicit KLineDrawingChart(CTechKLineMgr& chart) : m_chart(chart) {}
    int BarCount() override
    {
        CKLineData* data = m_chart.GetActiveKLineData();
        return data ? int(data->Bars().size()) : 0;
    }
    int64_t BarTime(int index) override
    {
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
        const auto at = std::lower_bound(bars.begin(), bars.end(), uint64_t(time),
                                         [](const common::KlineBar& bar, uint64_t t) { return bar.time < t; });
        return at != bars.end() && at->time == uint64_t(time) ? int(at - bars.begin()) : -1;
    }
    bool BarValues(int index, double& high, double& low, double& close) override
    {
        CKLineData* data = m_chart.GetActiveKLineData();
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
    int PriceScale() override { return std::max(1, int(m_chart.GetCodeRecord()->priceScale)); }
    int PeriodType() override { return m_chart.GetPeriodCode(); }
    bool ShowsKLines() override { return m_chart.GetTechType() == 2; }
    RECT ChartRect() override { return m_chart.GetRect(); }
    void Repaint(const RECT&) override { m_chart.Invalidate(RECT{}); }

private:
    CTechKLineMgr& m_chart;
};

} // namespace

drawing::CGraphController* CTechKLineMgr::Drawing()
{
    if (techType != 2 || special)
        return nullptr;
    if (!drawingController) {
        drawingView = std::make_unique<KLineDrawingChart>(*this);
        drawingController = std::make_unique<drawing::CGraphController>(drawingView.get(), drawingStore());
        drawingController->textEntry = [this](std::string& text) {
            CMarkContentDlg dialog(CWnd::FromHandle(GetHostWnd()));
            return dialog.Run(text) == IDOK;
        };
    }
    return drawingController.get();
}

void CTechKLineMgr::ReleaseDrawing()
{
    drawingController.reset();
    drawingView.reset();
}

int ShowDrawingToolMenu(CTechKLineMgr& chart)
{
    drawing::CGraphController* controller = chart.Drawing();
    if (!controller)
        return 0;
    HMENU menu = CreatePopupMenu();
    if (!menu)
        return 0;
    int parallelKind = 0, hasObjects = 0;
    controller->GetPaletteState(parallelKind, hasObjects);
    constexpr int kPointer = 100, kDelete = 101;
    AppendMenu(menu, MF_STRING | (controller->ToolType() == 0 ? MF_CHECKED : 0), kPointer, "默认光标");
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    for (int type = 1; type <= 22; ++type) {
        const std::string& name = type == 6 ? std::string("平行线") : drawing::ToolTypeName(type);
        const bool built = type == 6 ? parallelKind != 0 : drawing::MakeTool(type, nullptr, 0) != nullptr;
        AppendMenu(menu, MF_STRING | (built ? 0 : MF_GRAYED) | (controller->ToolType() == type ? MF_CHECKED : 0),
                   UINT_PTR(type), name.c_str());
    }
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING | (hasObjects ? 0 : MF_GRAYED), kDelete, "删除画线");
    HWND owner = chart.GetHostWnd();
    POINT at{};
    GetCursorPos(&at);
    const int command = int(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN, at.x, at.y, 0, owner, nullptr));
    DestroyMenu(menu);
    if (command >= 1 && command <= 22)
        controller->SetTool(command);
    else if (command == kPointer)
        controller->SetTool(0);
    else if (command == kDelete)
        controller->DeleteSelectedOrAll([&] {
            return AfxMessageBox("是否删除全部自画线?", MB_YESNO | MB_ICONQUESTION) == IDYES;
        });
    chart.Invalidate(RECT{});
    return 1;
}

int ShowDrawingObjectMenu(CTechKLineMgr& chart, POINT point)
{
    drawing::CGraphBase* object = nullptr;
    {
        std::lock_guard<std::mutex> guard(chart.dataLock);
        if (!chart.drawingController || chart.GetTechType() != 2)
            return 0;
        object = chart.drawingController->SelectObjectAt(point.x, point.y);
    }
    if (!object)
        return 0;
    chart.Invalidate(RECT{});
    HWND owner = chart.GetHostWnd();
    HMENU menu = CreatePopupMenu();
    HMENU widths = CreatePopupMenu();
    for (int width = 1; width <= 5; ++width)
        AppendMenu(widths, MF_STRING | (object->m_penWidth == width ? MF_CHECKED : 0), UINT_PTR(40000 + width),
                   std::to_string(width).c_str());
    AppendMenu(menu, MF_STRING | MF_GRAYED, 32780, "属性");
    AppendMenu(menu, MF_STRING, 32777, "颜色");
    AppendMenu(menu, MF_STRING, 32778, "删除划线");
    AppendMenu(menu, MF_POPUP, UINT_PTR(widths), "线宽设置");
    POINT screen = point;
    if (owner)
        ClientToScreen(owner, &screen);
    int command = int(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, 0, owner, nullptr));
    DestroyMenu(menu);
    int width = 0;
    if (command > 40000 && command <= 40005) {
        width = command - 40000;
        command = 32781;
    }
    drawing::CGraphController::ObjectMenu actions;
    actions.chooseColour = [&](COLORREF& colour) {
        COLORREF custom[16] = {};
        CHOOSECOLOR choose;
        choose.hwndOwner = owner;
        choose.rgbResult = colour;
        choose.lpCustColors = custom;
        choose.Flags = CC_RGBINIT | CC_FULLOPEN;
        if (!ChooseColor(&choose))
            return false;
        colour = choose.rgbResult;
        return true;
    };
    actions.chooseWidth = [&](int& chosen) {
        chosen = width;
        return width > 0;
    };
    {
        std::lock_guard<std::mutex> guard(chart.dataLock);
        if (chart.drawingController)
            chart.drawingController->ApplyObjectCommand(object, command, actions);
    }
    chart.Invalidate(RECT{});
    return 1;
}

} // namespace candleview

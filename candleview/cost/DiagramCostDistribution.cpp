/*
 * Shows how the chips of a security are spread over price, beside the K-line chart whose price
 * scale it follows. The setters mark the diagram dirty when an input changes; Refresh then has
 * Recompute rebuild the local layers and ask the server about the cursor bar. The answer arrives
 * through the relay in onCostDistribution, which stores it under m_answerLock, and painting works
 * on a copy. Mode 0 draws the server's prices, the other modes the local day layers, with text
 * rows below. m_requestId, under its own lock, decides which answer still counts.
 */
#include "DiagramCostDistribution.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "CandleviewLog.h"
#include "ChartColors.h"
#include "DiagramFactory.h"
#include "IQuoteWrapper.h"
#include "MxBaseDC.h"
#include "config/ICostDataCfg.h"
#include "config/IMxInterfaceMng.h"
#include "config/SaveSections.h"
#include "holder/IRegionNode.h"
#include "lang/ILexipack.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/afxwin.h"

namespace candleview::cost {

namespace {

// Chart colour entries (the configuration ids 3, 154, 155, 157, 158, 159, 163).
constexpr int kBackgroundEntry = 1;
// Positions in the chart's colour table. From here on each is the configuration id less 84, so 154
// becomes 70 and 163 becomes 79.
constexpr int kAboveEntry = 70;
constexpr int kBelowEntry = 71;
constexpr int kAverageEntry = 73;
constexpr int kDaysAgoEntry = 74;
constexpr int kRecentEntry = 75;
constexpr int kTextEntry = 79;

// A 16 pixel image and a 2 pixel gap. Paint and MouseDown both step by this width, so images and
// click areas stay aligned.
constexpr int kCellWidth = 18;
// A 2 pixel margin above images 17 pixels high.
constexpr int kStripHeight = 19;

// Guards g_dialog, which the diagrams share and SetCostSettingsDialog can replace.
std::mutex g_dialogLock;
CostSettingsDialog g_dialog;

// Returns a copy, so the dialog itself runs without the lock held.
CostSettingsDialog InstalledDialog()
{
    std::lock_guard<std::mutex> guard(g_dialogLock);
    return g_dialog;
}

// Null without a plugin manager; Text then uses its fallback wording and the constructor loads no
// button images.
ILexipack* Language()
{
    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
    return manager
               ? static_cast<ILexipack*>(manager->GetServiceObject("Lexipack.CLexipack", nullptr))
               : nullptr;
}

// Null when the manager or the configuration service is missing; the diagram then runs on default
// settings and stores none.
IMxCostData* InstalledSection()
{
    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
    auto* config = manager ? static_cast<IMxInterfaceMng*>(manager->GetServiceObject(
                                 prefstore::kQuoteConfigServiceId, nullptr))
                           : nullptr;
    return config ? config->GetCostData() : nullptr;
}

LayerColours ChartLayerColours()
{
    LayerColours colours;
    const ColorProperty* above = GetChartColor(kAboveEntry);
    // A configured width below 1 is raised to 1.
    colours.above = CostStyle{above->colour, above->penStyle, std::max(1, int(above->penWidth))};
    colours.below = ChartColour(kBelowEntry);
    colours.daysAgo = ChartColour(kDaysAgoEntry);
    colours.recent = ChartColour(kRecentEntry);
    return colours;
}

// Compares what the server is asked. The callBacker is left out, as a diagram puts the same relay
// into each request.
bool SameRequest(const common::CostDistributionRequest& a, const common::CostDistributionRequest& b)
{
    return a.code.kind == b.code.kind && a.code.market == b.code.market &&
           a.code.code == b.code.code && a.period == b.period && a.date == b.date &&
           a.time == b.time && a.extra == b.extra && a.adjust == b.adjust;
}

// Text beyond 159 bytes is cut off. A percent sign meant for display must be doubled in the
// format.
std::string Format(const char* format, double a, double b)
{
    char text[160];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

} // namespace

void SetCostSettingsDialog(CostSettingsDialog dialog)
{
    std::lock_guard<std::mutex> guard(g_dialogLock);
    g_dialog = std::move(dialog);
}

// A section passed in wins; without one, fetchSection decides whether the installed one is looked
// up. The settings must be loaded before ApplyMode, which takes the number of day layers from
// their lists. The destructor does not release the section, so it has to outlive the diagram.
CDiagramCostDistribution::CDiagramCostDistribution(std::shared_ptr<IQuoteWrapper> wrapper,
                                                   IMxCostData* section, bool fetchSection)
    : m_section(section        ? section
                : fetchSection ? InstalledSection()
                               : nullptr),
      m_wrapper(wrapper ? std::move(wrapper) : IQuoteWrapper::create()),
      m_relay(std::make_shared<common::QuoteDataRelay>(this))
{
    LoadCostSettings(m_section, m_settings);
    ApplyMode();
    if (ILexipack* language = Language())
        if (auto strip =
                static_cast<HBITMAP>(language->GetImage(3058, lexipack::kImageBitmap, 0, 0, 0))) {
            m_images = ImageList_Create(16, 17, ILC_COLOR24 | ILC_MASK, 4, 0);
            ImageList_AddMasked(m_images, strip, RGB(255, 0, 255)); // the key colour of our bitmap
            // The image list holds its own copy of the pixels, so the strip can go at once.
            DeleteObject(strip);
        }
    m_listenerId = RegisterCursorListener(this);
}

CDiagramCostDistribution::~CDiagramCostDistribution()
{
    // The chart finds no listener from here on, and no answer reaches the diagram once the
    // relay's target is cleared (it waits for one in flight).
    UnregisterCursorListener(m_listenerId);
    m_relay->clearTarget();
    int pending = -1;
    {
        std::lock_guard<std::mutex> guard(m_requestLock);
        // Taking the id out under the lock and cancelling after it keeps the wrapper call outside
        // a lock that onCostDistribution also takes.
        std::swap(pending, m_requestId);
    }
    if (pending >= 0 && m_wrapper)
        m_wrapper->cancelCostDistributionDataRequest(pending);
    if (m_images)
        ImageList_Destroy(m_images);
}

// An empty text from the language service counts as missing, so the fallback appears then too.
std::string CDiagramCostDistribution::Text(unsigned id, const char* fallback) const
{
    ILexipack* language = Language();
    std::string found = language ? language->GetText(id) : std::string();
    return found.empty() ? std::string(fallback) : found;
}

int CDiagramCostDistribution::ImageCount() const
{
    return m_images ? ImageList_GetImageCount(m_images) : 0;
}

// Resizing empties the layers, so RecalculateLayers has to follow before there is anything to
// draw.
void CDiagramCostDistribution::ApplyMode()
{
    ApplyModeLayers(m_layers, m_mode, m_settings.daysAgo, m_settings.recentDays,
                    ChartLayerColours());
}

// Passes the bars as a plain pointer: m_bars must keep its vector alive for as long as the
// returned input is used.
SpreadInput CDiagramCostDistribution::Input() const
{
    SpreadInput input;
    input.scale = m_scale;
    input.bars = m_bars.get();
    input.kind = m_settings.kind;
    input.coefficient = m_settings.coefficient;
    return input;
}

BOOL CDiagramCostDistribution::SetRect(RECT rect)
{
    m_rect = rect;
    return 1;
}

// Takes over the security the chart names. An empty code is ignored, so the previous security
// stays. The return value is 0 on each path; the new request goes out with the next Refresh.
BOOL CDiagramCostDistribution::GetRequestData(void*, common::CodeID* security, int)
{
    if (!security || security->code.empty())
        return 0;
    if (security->kind != m_security.kind || security->market != m_security.market ||
        security->code != m_security.code) {
        m_security = *security;
        m_dirty = true;
    }
    return 0;
}

// A nonzero value links the diagram to the chart and tells the chart which listener gets the
// cursor time. While the value is 0, clicks are ignored and Recompute does not invalidate the
// region.
void CDiagramCostDistribution::SetLinkValue(int value)
{
    m_link = value;
    if (value && m_pRegionNode) {
        // The chart is told our listener id, never an address.
        CDrawBaseParam param;
        param.SetInt("mouse_time", m_listenerId);
        m_pRegionNode->NotifyLayer(1009, &param);
    }
    InvalidateAll();
}

void CDiagramCostDistribution::OnLayoutNotify(UINT message, IDrawBaseParam* param)
{
    if (!param)
        return;
    switch (message) {
    case 1008:
        // A new scale moves the pixel rows of the layer bins, so the layers are rebuilt at once
        // through Refresh.
        SetPriceScale(
            float(param->GetInt("bottom_pos", 0)), float(param->GetDouble("min_price", 0)),
            float(param->GetDouble("max_price", 0)), float(param->GetDouble("unit_value", 0)));
        Refresh();
        break;
    case 1010:
        // A message without the value keeps the current period. This branch only marks the change;
        // the next Refresh acts on it.
        SetPeriod(param->GetInt("period_type", m_period));
        break;
    default:
        break;
    }
}

void CDiagramCostDistribution::SetPeriod(int periodCode)
{
    if (periodCode != m_period) {
        m_period = periodCode;
        m_dirty = true;
    }
}

void CDiagramCostDistribution::SetCursorTime(uint64_t time)
{
    if (time != m_cursorTime) {
        m_cursorTime = time;
        m_dirty = true;
    }
}

void CDiagramCostDistribution::SetPriceScale(float bottom, float lowest, float highest,
                                             float perPixel)
{
    const PriceScale scale{int(bottom), lowest, highest, perPixel};
    if (scale.bottom != m_scale.bottom || scale.lowest != m_scale.lowest ||
        scale.highest != m_scale.highest || scale.perPixel != m_scale.perPixel) {
        m_scale = scale;
        m_dirty = true;
    }
}

// A changed price alone does not mark the diagram dirty, as the layers depend on the bar and not
// on the cursor's height.
void CDiagramCostDistribution::SetCursorPosition(uint64_t time, float price)
{
    SetCursorTime(time);
    m_cursorPrice = price;
}

// Shares ownership of the bars. They are marked as changed without a comparison, so each call
// costs a recomputation at the next Refresh.
void CDiagramCostDistribution::SetBarData(std::shared_ptr<const std::vector<common::KlineBar>> bars,
                                          int rightsKind)
{
    m_bars = std::move(bars);
    m_rights = rightsKind;
    m_dirty = true;
}

void CDiagramCostDistribution::Refresh()
{
    if (!m_dirty)
        return;
    // Cleared even if Recompute finds no bars; SetBarData sets it again when they arrive.
    m_dirty = false;
    Recompute();
}

void CDiagramCostDistribution::Recompute()
{
    if (!m_bars || m_bars->empty())
        return;
    // A time that matches no bar selects the last bar, and with bars present the index is at least
    // 0.
    const int cursor = FindBarIndex(*m_bars, m_cursorTime);
    // Paint skips the diagram body while this is 0, so half-built layers are not drawn.
    m_ready = 0;
    RecalculateLayers(m_layers, m_mode, Input(), cursor);
    m_ready = 1;
    RequestServerDistribution(cursor);
    if (m_link)
        InvalidateAll();
}

// Asks the server for the distribution at the cursor bar and gives up the request before it. At
// most one id is current, and answers under another id are dropped.
void CDiagramCostDistribution::RequestServerDistribution(int cursor)
{
    if (GetStyle() == 0 || m_security.code.empty() || !m_wrapper || !m_bars || cursor < 0) {
        CV_LOG(10000, "CDiagramCostDistribution::RequestServerDistribution",
               "no request: style %u, code '%s', bars %d", unsigned(GetStyle()),
               m_security.code.c_str(), m_bars ? int(m_bars->size()) : -1);
        return;
    }
    const uint64_t time = (*m_bars)[size_t(cursor)].time;
    common::CostDistributionRequest request;
    request.code = m_security;
    request.period = ServerPeriodCode(m_period);
    request.adjust = AdjustLetter(m_rights);
    request.date = BarDateText(time);
    request.time = BarTimeText(time, m_period);
    request.extra = m_security.code;
    request.callBacker = m_relay;
    // Recompute also runs for a mere change of scale, which leaves the request the same; the
    // answer already held or awaited still fits.
    if (m_hasLastRequest && SameRequest(request, m_lastRequest))
        return;
    m_lastRequest = request;
    m_hasLastRequest = true;
    int held = -1;
    {
        std::lock_guard<std::mutex> guard(m_requestLock);
        // From here until the new id is stored, m_requestId is -1, so a late answer to the old
        // request finds no match.
        std::swap(held, m_requestId);
    }
    if (held >= 0)
        m_wrapper->cancelCostDistributionDataRequest(held);
    const int id = m_wrapper->generateRequestID();
    {
        std::lock_guard<std::mutex> guard(m_requestLock);
        // Stored before sending, because the answer may arrive before the send call returns and
        // would otherwise be dropped.
        m_requestId = id;
    }
    ++m_requestsSent;
    const common::Result sent = m_wrapper->requestCostDistributionData(id, request);
    CV_LOG(sent.success ? 10000 : 40000, "CDiagramCostDistribution::RequestServerDistribution",
           "cost distribution of %s %s %s period %d: %s", request.code.code.c_str(),
           request.date.c_str(), request.time.c_str(), request.period,
           sent.success ? "sent" : sent.message.c_str());
    if (!sent.success) {
        m_wrapper->cancelCostDistributionDataRequest(id);
        std::lock_guard<std::mutex> guard(m_requestLock);
        // Cleared only if it is still this request's id, so that a newer one is not wiped out.
        if (m_requestId == id)
            m_requestId = -1;
    }
}

// Checks the id under m_requestLock, releases that lock and then stores the answer under
// m_answerLock, so the two are not held together here. A failed result changes nothing.
void CDiagramCostDistribution::onCostDistribution(int id, const common::Result& result,
                                                  const common::CostDistributionData& data)
{
    {
        std::lock_guard<std::mutex> guard(m_requestLock);
        if (id != m_requestId)
            return; // an answer to a request given up
    }
    if (!result.success)
        return; // the last answer stays shown
    // The label is built once per answer, not at each painting. Figures 5 and 6 are the bounds of
    // the 90% range, 7 and 8 those of the 70% range.
    const std::string text90 =
        Format("90%%成本 %.2f -- %.2f元之间", data.figures[5], data.figures[6]);
    const std::string text70 =
        Format("70%%成本 %.2f -- %.2f元之间", data.figures[7], data.figures[8]);
    std::lock_guard<std::mutex> guard(m_answerLock);
    m_answer = data;
    // A distribution entry that is not a number, or a negative volume, is not drawn.
    auto& entries = m_answer.priceVolumes;
    // The drawing code casts prices to integers, which is undefined for infinities and NaN, so
    // such entries must go before anyone reads them.
    entries.erase(
        std::remove_if(entries.begin(), entries.end(),
                       [](const auto& e) { return !std::isfinite(e.first) || e.second < 0; }),
        entries.end());
    m_text90 = text90;
    m_text70 = text70;
    // Emptied in the stored answer, so the title row and the painted text both leave the time out.
    if (PeriodHidesTime(m_period))
        m_answer.time.clear();
    if (m_pRegionNode) {
        RECT all = m_rect;
        m_pRegionNode->InvalidateRegion(&all, 0);
    }
}

// The copy lets painting go on without the lock while a new answer comes in.
common::CostDistributionData CDiagramCostDistribution::AnswerCopy()
{
    std::lock_guard<std::mutex> guard(m_answerLock);
    return m_answer;
}

std::string CDiagramCostDistribution::TitleRow()
{
    const common::CostDistributionData answer = AnswerCopy();
    char text[256];
    std::snprintf(text, sizeof text, "%s, %s : %s %s", Text(4575, "成本分布").c_str(),
                  Text(4479, "日期").c_str(), answer.date.c_str(), answer.time.c_str());
    return text;
}

void CDiagramCostDistribution::InvalidateAll()
{
    if (m_pRegionNode) {
        RECT all = m_rect;
        m_pRegionNode->InvalidateRegion(&all, 0);
    }
}

// Cells 0 to 2 of the button strip choose the display mode, cell 3 opens the settings dialog. It
// returns 1 only after the layers were recomputed; a click beside the buttons, on the active mode
// or on a cancelled dialog gives 0.
BOOL CDiagramCostDistribution::MouseDown(UINT, POINT point, mxRefMouseMsg*)
{
    if (!m_link)
        return 0;
    int cell = -1;
    for (int k = 0; k < 4; ++k) {
        // With the strip starting at 228, cell 2 covers x from 264 to 279; the 2 pixel gap after
        // it hits nothing. Paint sets m_strip, so the areas follow the last painting.
        const int left = m_strip.left + kCellWidth * k;
        if (point.x >= left && point.x < left + 16 && point.y >= m_strip.top + 2 &&
            point.y < m_strip.bottom)
            cell = k;
    }
    if (cell < 0)
        return 0;
    if (cell <= 2) {
        if (cell == m_mode)
            return 0;
        m_mode = cell;
        ApplyMode(); // mode 0 too: its single layer must not keep day layers of the last mode
    } else {
        const CostSettingsDialog dialog = InstalledDialog();
        if (!dialog)
            return 0;
        // The dialog edits a copy, so cancelling leaves the settings as they were.
        CostSettings edited = m_settings;
        if (!dialog(m_pRegionNode ? m_pRegionNode->GetHostWnd() : nullptr, edited))
            return 0;
        m_settings.kind = edited.kind;
        m_settings.coefficient = edited.coefficient;
        m_settings.threshold = edited.threshold;
        m_settings.daysAgo.clear();
        m_settings.recentDays.clear();
        // Merging into the cleared list restores ascending order without duplicates, whatever
        // order the dialog returns.
        MergeDayLists(m_settings.daysAgo, edited.daysAgo);
        MergeDayLists(m_settings.recentDays, edited.recentDays);
        SaveCostSettings(m_section, m_settings);
        // On disk when "确定" returns; a failed write is said at once (the change stays pending).
        if (m_section)
            cfgsave::saveSectionsOrTell(m_pRegionNode ? m_pRegionNode->GetHostWnd() : nullptr,
                                        {{m_section, "成本分布设置"}});
        ApplyMode();
    }
    if (!m_bars || m_bars->empty())
        return 0;
    m_ready = 0;
    // The server is not asked again: its request holds the security, period, adjustment and bar,
    // none of which a click changes.
    RecalculateLayers(m_layers, m_mode, Input(), FindBarIndex(*m_bars, m_cursorTime));
    m_ready = 1;
    InvalidateAll();
    return 1;
}

BOOL CDiagramCostDistribution::Draw(HDC dc)
{
    Paint(dc, false);
    return 0;
}

BOOL CDiagramCostDistribution::DrawPrint(HDC dc)
{
    if (dc)
        Paint(dc, true);
    return 0;
}

// Paints the background, buttons, distribution and text in that order. Printing skips the
// background fill. Without ready layers it stops after the buttons.
bool CDiagramCostDistribution::Paint(HDC target, bool printing)
{
    if (!target)
        return false;
    CMxBaseDC dc(target, printing);
    const RECT r = m_rect;
    if (!printing)
        dc.FillSolidRect(&r, ChartColour(kBackgroundEntry));
    // Room for four cells is kept even when no images were loaded, so the click areas exist all
    // the same.
    const int count = std::max(ImageCount(), 4);
    m_strip = RECT{r.right - kCellWidth * count, r.top, r.right, r.top + kStripHeight};
    for (int k = 0; k < ImageCount(); ++k)
        DrawImageListItem(m_images, k, &dc, m_strip.left + kCellWidth * k, m_strip.top + 2);
    if (m_layers.GetSize() == 0 || !m_ready)
        return true;
    const common::CostDistributionData answer = AnswerCopy();
    HGDIOBJ oldFont = dc.SelectObject(HGDIOBJ(GetChartFont(0)));
    // Must match y0 in DrawTextRows, which starts the text there, or the distribution and the text
    // would overlap. It is measured in the same font for that reason.
    const int textTop = r.bottom - 6 * dc.GetTextExtent(Text(4576, "获利比例") + ": ").cy - 6;
    dc.SelectObject(oldFont);
    const RowMap map = MapRows(textTop);
    // Saving the DC state confines the clipping to the distribution; after RestoreDC the text rows
    // are drawn without it.
    const int saved = SaveDC(target);
    IntersectClipRect(target, r.left, r.top, r.right, r.bottom);
    if (m_mode == 0)
        DrawServerDistribution(dc, answer, map);
    else
        DrawDayLayers(dc, map);
    RestoreDC(target, saved);
    DrawTextRows(dc, answer, printing);
    return true;
}

// Describes how the chart's pixel rows fit into the space between the button strip and the text. A
// scale without a positive perPixel, NaN included, yields the default map.
CDiagramCostDistribution::RowMap CDiagramCostDistribution::MapRows(int textTop) const
{
    RowMap map;
    if (!(m_scale.perPixel > 0))
        return map;
    map.chartBottom = double(m_scale.bottom);
    // With bottom 400, prices 10000 to 20000 and 50 per pixel, the range is 200 rows high and
    // chartTop is 200.
    map.chartTop = map.chartBottom -
                   (double(m_scale.highest) - double(m_scale.lowest)) / double(m_scale.perPixel);
    map.same = map.chartTop >= double(m_rect.top) && map.chartBottom <= double(m_rect.bottom);
    map.top = double(m_rect.top + kStripHeight + 2);
    // At least one row below the top, so a very low window does not give an empty or reversed
    // span.
    map.bottom = std::max(map.top + 1, double(textTop - 4));
    return map;
}

// Draws one horizontal line per price of the server's answer, its length relative to the largest
// volume. It needs a valid layer 0 and a positive scale, although the volumes come from the
// server.
void CDiagramCostDistribution::DrawServerDistribution(CDC& dc,
                                                      const common::CostDistributionData& answer,
                                                      const RowMap& map)
{
    const RECT r = m_rect;
    if (r.right <= r.left || r.bottom <= r.top || !m_layers[0].valid ||
        answer.priceVolumes.empty() || !(m_scale.perPixel > 0))
        return;
    double largest = 0;
    size_t nearest = 0;
    int64_t nearestGap = INT64_MAX;
    // Prices are compared in whole hundredths, cut off after the second decimal.
    const int64_t average = int64_t(answer.figures[1] * 100);
    for (size_t i = 0; i < answer.priceVolumes.size(); ++i) {
        largest = std::max(largest, double(answer.priceVolumes[i].second));
        const int64_t gap = std::llabs(int64_t(answer.priceVolumes[i].first * 100) - average);
        // On equal distance the earlier entry stays the nearest. The search covers the whole
        // answer, so the average line is missing if its price lies outside the chart's range.
        if (gap < nearestGap) {
            nearestGap = gap;
            nearest = i;
        }
    }
    if (!(largest > 0))
        return;
    const int width = std::max(1, m_layers.style.penWidth);
    CPen above(m_layers.style.penStyle, width, m_layers.style.colour);
    CPen below(m_layers.style.penStyle, width, m_layers[0].colour);
    CPen mean(PS_SOLID, width, ChartColour(kAverageEntry));
    const int64_t reference = int64_t(answer.figures[2] * 100);
    HGDIOBJ old = dc.SelectObject(HGDIOBJ(HPEN(above)));
    // Runs from the last entry to the first, so where two prices fall on one pixel row the earlier
    // entry is drawn on top.
    for (size_t n = answer.priceVolumes.size(); n-- > 0;) {
        const auto& entry = answer.priceVolumes[n];
        // The chart's row of the price: the same scale the layers' grid uses (prices come in
        // yuan, the chart counts thousandths).
        const double chartRow =
            double(m_scale.bottom) -
            (entry.first * 1000.0 - double(m_scale.lowest)) / double(m_scale.perPixel);
        // A price of 12.5 counts as 12500; with lowest 10000, 50 per pixel and bottom 400 it lies
        // 50 rows up, at 350. The negated comparisons also reject NaN.
        if (!(chartRow <= double(m_scale.bottom)) || !(chartRow >= map.chartTop))
            continue; // outside the chart's price range
        const double row = map(chartRow);
        if (!(row >= double(r.top)) || row >= double(r.bottom))
            continue;
        const int y = int(row);
        // A volume of 300 against a largest of 600 in a window 200 wide starting at 10 ends at
        // 110.
        const int end = int(double(entry.second) * double(r.right - r.left) / largest + r.left);
        // The entry nearest the average takes the mean pen whatever its side. Otherwise, with a
        // reference of 1200, a price of 12.50 takes the above pen, while 12.00 itself takes the
        // below pen.
        CPen& pen = n == nearest ? mean : int64_t(entry.first * 100) > reference ? above : below;
        dc.SelectObject(HGDIOBJ(HPEN(pen)));
        dc.MoveTo(r.left, y);
        dc.LineTo(end, y);
    }
    // The pens are destroyed on return, and GDI cannot delete a pen that is still selected.
    dc.SelectObject(old);
}

void CDiagramCostDistribution::DrawDayLayers(CDC& dc, const RowMap& map)
{
    // The day layers are drawn the way the server's distribution is: one line per bin, scaled to
    // the largest bin of layer 0; layer 0 first, each day layer over the ones before it.
    const RECT r = m_rect;
    const CostLayer& zero = m_layers[0];
    // One common measure keeps the layers comparable in length. When layer 0 is empty or holds no
    // volume, nothing is drawn.
    const double largest = zero.empty() ? 0 : *std::max_element(zero.begin(), zero.end());
    if (!(largest > 0))
        return;
    for (int i = 0; i < m_layers.GetSize(); ++i) {
        const CostLayer& layer = m_layers[i];
        if (!layer.valid)
            continue;
        CPen pen(PS_SOLID, 1, layer.colour);
        HGDIOBJ old = dc.SelectObject(HGDIOBJ(HPEN(pen)));
        for (size_t k = 0; k < layer.size(); ++k) {
            // Each bin is two pixel rows high, so with topRow 120 bin 5 lies at row 130.
            const int chartRow = layer.topRow + 2 * int(k);
            if (layer[k] <= 0 || chartRow > m_scale.bottom || chartRow < map.chartTop)
                continue;
            const int y = int(map(chartRow));
            if (y < r.top || y >= r.bottom)
                continue;
            // The cap keeps a day layer's bin that exceeds layer 0's largest within the window.
            const int end =
                int(std::min(1.0, layer[k] / largest) * double(r.right - r.left)) + r.left;
            dc.MoveTo(r.left, y);
            dc.LineTo(end, y);
        }
        dc.SelectObject(old);
    }
}

// Writes the title, the profit bar, the average cost and the two range rows from the window's
// bottom upwards, then puts the DC's font, colours and background mode back. Printing uses black
// for text and frame.
void CDiagramCostDistribution::DrawTextRows(CDC& dc, const common::CostDistributionData& answer,
                                            bool printing)
{
    const RECT r = m_rect;
    HGDIOBJ oldFont = dc.SelectObject(HGDIOBJ(GetChartFont(0)));
    const COLORREF oldColour = dc.SetTextColor(printing ? RGB(0, 0, 0) : ChartColour(kTextEntry));
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const std::string profitLabel = Text(4576, "获利比例") + ": ";
    const CSize label = dc.GetTextExtent(profitLabel);
    const int h = label.cy, w = label.cx;
    // Six rows of h + 1 pixels: with a text height of 14 the block starts 90 pixels above the
    // bottom, each row taking 15.
    const int y0 = r.bottom - 6 * h - 6;
    std::string text90, text70;
    {
        // onCostDistribution writes both texts under this lock, so they are copied before drawing.
        std::lock_guard<std::mutex> guard(m_answerLock);
        text90 = m_text90;
        text70 = m_text70;
    }
    auto row = [&](int k) {
        RECT line{r.left, y0 + k * (h + 1), r.right, k == 5 ? r.bottom : y0 + (k + 1) * (h + 1)};
        return line;
    };
    const UINT format = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
    char text[256];
    std::snprintf(text, sizeof text, "%s, %s : %s %s", Text(4575, "成本分布").c_str(),
                  Text(4479, "日期").c_str(), answer.date.c_str(), answer.time.c_str());
    RECT line = row(0);
    dc.DrawText(text, &line, format);

    line = row(1);
    dc.DrawText(profitLabel, &line, format);
    const int x0 = r.left + w, x1 = r.right - 4;
    if (x1 > x0) {
        const double ratio = answer.figures[0];
        // A ratio of 25 in a bar 200 wide gives 50. A ratio that is not finite, or one above 100,
        // puts the mark at the right edge.
        int d = std::isfinite(ratio) ? int(double(x1 - x0) * ratio / 100.0) : 0;
        if (d > x1 - x0)
            d = 0;
        // On screen the frame takes the text colour: the DC's own pen is black on the black
        // face.
        CPen framePen(PS_SOLID, 1, printing ? RGB(0, 0, 0) : ChartColour(kTextEntry));
        HGDIOBJ oldPen = dc.SelectObject(HGDIOBJ(HPEN(framePen)));
        const int top = line.top + 1, bottom = line.bottom - 1;
        dc.MoveTo(x0, top);
        dc.LineTo(x1, top);
        dc.LineTo(x1, bottom);
        dc.LineTo(x0, bottom);
        dc.LineTo(x0, top);
        // The mark is measured from the right end, so a larger ratio moves it to the left.
        dc.MoveTo(x1 - d, top);
        dc.LineTo(x1 - d, bottom);
        dc.SelectObject(oldPen);
        std::snprintf(text, sizeof text, "%.2lf%%", ratio);
        RECT centred{x0 - 170, line.top, x1, line.bottom};
        dc.DrawText(text, &centred, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }

    line = row(3);
    std::snprintf(text, sizeof text, "%s : %.3lf%s", Text(4578, "平均成本").c_str(),
                  answer.figures[1], Text(4495, "元").c_str());
    dc.DrawText(text, &line, format);
    line = row(4);
    std::snprintf(text, sizeof text, "%s,集中度%.1lf%%", text90.c_str(), answer.figures[3]);
    dc.DrawText(text, &line, format);
    line = row(5);
    std::snprintf(text, sizeof text, "%s,集中度%.1lf%%", text70.c_str(), answer.figures[4]);
    dc.DrawText(text, &line, format);

    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldColour);
    dc.SelectObject(oldFont);
}

namespace {
void* BuildCostDistribution(const DiagramRow&)
{
    // Converted to IDrawBase before it becomes a void pointer, because a cast back from void does
    // not adjust the address between base classes. The caller receives the new object.
    return static_cast<IDrawBase*>(new CDiagramCostDistribution());
}
} // namespace

// Has to run before the factory is asked for this diagram class; it registers the builder and
// creates no diagram itself.
void InstallCostBuilder()
{
    SetDiagramBuilder(DiagramClass::CostDistribution, &BuildCostDistribution);
}

} // namespace candleview::cost

// The fund analysis panel: the capital-flow reply, the pie and bar geometry, the painting.
#include "FundAnalyse.h"

#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "CompanyText.h"
#include "QuoteboardModule.h"
#include "PaintText.h"
#include "ReplyCheck.h"
#include "SharedImage.h"
#include "chartbase/DrawGraph.h"
#include "common/HttpHelper.h"
#include "config/IColorCfg.h"
#include "config/IFontCfg.h"
#include "config/IQuoteSysCfg.h"
#include "journaler/MxLogger.h"
#include "util/CodeText.h"

namespace quoteboard::marketinfo {

namespace {

// Fetches the capital flows of a security repeatedly and paints them as a pie, three main-force
// figures and two groups of four bars. MakeFetch supplies the request whose reply ParseFundFlows
// turns into a FundFlows; ApplyAnswer stores that, and Draw paints from a copy taken under the
// panel lock. The geometry comes from functions that need no device context, such as PieSlices and
// NetBarLengths, and the drawing methods turn it into pixels. The index 0 to 3 ties amounts,
// labels and brushes together, so their orders have to agree.
constexpr const char* kParser = "CFundAnalyse::parseZJLX";
constexpr double kPi = 3.14159265358979323846;

const COLORREF kSliceColours[8] = {RGB(117, 41, 30), RGB(149, 1, 0),  RGB(255, 13, 16), RGB(255, 95, 95),
                                   RGB(0, 93, 56),   RGB(0, 134, 81), RGB(0, 178, 89),  RGB(0, 230, 49)};

} // namespace

// Writes to flows only on success, so a caller's earlier values survive a failed reply. Each
// failure is logged here; the caller just needs the result.
common::Result ParseFundFlows(const std::string& reply, FundFlows& flows)
{
    const common::Result check = CheckReply(reply);
    if (!check.success) {
        MXLOG(Logger(), journaler::LOG_ERROR, "服务器返回的内容是 %s", __LINE__, kParser, check.message.c_str());
        return check;
    }
    Json::Value root;
    if (!ParseReply(reply, root)) { // the check passed, so this is only a second guard
        MXLOG(Logger(), journaler::LOG_ERROR, "服务器返回的内容是 %s\r\n", __LINE__, kParser, LoggedReply(reply).c_str());
        return common::Result::fail("json解析失败！");
    }
    FundFlows read;
    const Json::Value& datas = root["datas"];
    // Counted before reading, to tell an empty list from a useless one. [] succeeds with fresh
    // flows, while [1, "x"] has elements but no object and fails.
    int objects = 0;
    if (datas.isArray())
        for (const Json::Value& element : datas)
            objects += element.isObject() ? 1 : 0;
    // rows that hold no flows are no data: only an empty list clears the panel
    if (!datas.isArray() || (objects == 0 && !datas.empty())) {
        MXLOG(Logger(), journaler::LOG_ERROR, "服务器返回的内容是 %s\r\n", __LINE__, kParser, LoggedReply(reply).c_str());
        return common::Result::fail("json解析失败！");
    }
    {
        for (const Json::Value& element : datas) {
            if (!element.isObject())
                continue;
            // Starts afresh for each object, so with several rows the last one wins whole and no
            // field of an earlier row shines through.
            read = FundFlows();
            read.main_sub = NumberMember(element, "main_sub");
            read.sp_out = NumberMember(element, "sp_out");
            read.sp_in = NumberMember(element, "sp_in");
            read.main_in = NumberMember(element, "main_in");
            read.main_out = NumberMember(element, "main_out");
            read.little_in = NumberMember(element, "little_in");
            read.little_out = NumberMember(element, "little_out");
            read.large_out = NumberMember(element, "large_out");
            read.medium_out = NumberMember(element, "medium_out");
            read.medium_in = NumberMember(element, "medium_in");
            read.large_in = NumberMember(element, "large_in");
            const Json::Value& percent = element["percent"];
            if (percent.isArray()) {
                // Reads at most eight shares, one for each pie colour; further entries are
                // ignored.
                for (Json::ArrayIndex i = 0; i < percent.size() && i < 8; ++i) {
                    // Shares are expected as strings, and any other JSON type counts as 0. The
                    // fraction is cut off, not rounded: "12.7" becomes 12 and "0.6" becomes 0. The
                    // lost fractions are why the sum may miss 100, which PieSlices evens out.
                    const double share = percent[i].isString() ? std::strtod(percent[i].asCString(), nullptr) : 0.0;
                    // a share outside 0..100 is not a share: it would turn the pie inside out
                    read.percent[i] = std::isfinite(share) && share > 0 && share <= 100 ? int(share) : 0;
                }
            }
        }
    }
    flows = read;
    return check;
}

std::string FundFlowUrl(const std::string& base, const common::CodeID& security)
{
    // The code goes into the query string, so it is percent-encoded; the request body stays empty.
    return base + "?stockCode=" + quoteboard::panels::PercentEncode(CodeIdToCodeMarket(security));
}

// Turns the shares into adjoining slices that together fill the circle, in degrees from 0. Zero
// shares get no slice, so a slice's position in the result may differ from its share number. An
// empty result means that there is nothing to divide, and DrawPie then paints a placeholder.
std::vector<PieSlice> PieSlices(const std::array<int, 8>& shares)
{
    int sum = 0;
    for (int share : shares)
        sum += share;
    std::vector<PieSlice> slices;
    if (sum <= 0)
        return slices;
    // Stretches the shares to a full circle whatever their sum: eight shares of 12 make 96, the
    // scale is 3.75 and each slice gets 45 degrees.
    const double scale = sum == 100 ? 3.6 : 360.0 / sum;
    double angle = 0;
    for (int i = 0; i < 8; ++i) {
        if (shares[i] == 0)
            continue;
        PieSlice slice;
        // The index of the share, not its size; DrawPie uses it to find the brush and the
        // percentage.
        slice.share = i;
        slice.start = angle;
        slice.sweep = shares[i] * scale;
        // 18 degrees are 5 percent at the usual scale, and the tiny allowance absorbs rounding in
        // the product. A share of 1 stays without a label however wide it is: three shares of 1
        // take 120 degrees each and get none.
        slice.labelled = slice.sweep >= 18 - 1e-9 && shares[i] > 1;
        angle += slice.sweep;
        slices.push_back(slice);
    }
    return slices;
}

// Gives the pixel length of a full flow bar. One amount of 100000 or more, on either side,
// shortens the bars of both columns, which leaves more room for the longer figures that
// DrawFlowBars sets beside them.
int FlowBarUnit(const FundFlows& flows)
{
    for (double v : flows.inflows())
        if (v >= 100000)
            return 40;
    for (double v : flows.outflows())
        if (v >= 100000)
            return 40;
    return 50;
}

// Scales four amounts to the largest of them. A nonzero amount is raised to at least 0.075 so that
// its bar stays visible, while zero stays zero: {1000, 500, 10, 0} gives {1, 0.5, 0.075, 0}.
std::array<double, 4> FlowFractions(const std::array<double, 4>& values)
{
    std::array<double, 4> fractions{};
    const double largest = *std::max_element(values.begin(), values.end());
    // Avoids dividing by zero; written as a negation, it also stops a largest value that is NaN.
    if (!(largest > 0))
        return fractions;
    for (size_t i = 0; i < 4; ++i) {
        double f = values[i] / largest;
        if (f != 0 && f < 0.075)
            f = 0.075;
        fractions[i] = f;
    }
    return fractions;
}

std::array<double, 4> NetFlows(const FundFlows& flows)
{
    const auto in = flows.inflows(), out = flows.outflows();
    // Positive means that more flowed in than out. The order of the sizes is kept for the labels
    // in DrawNetBars.
    return {in[0] - out[0], in[1] - out[1], in[2] - out[2], in[3] - out[3]};
}

// Gives lengths in pixels, 100 for the net amount of largest size; the sign is dropped and
// DrawNetBars takes it from the nets. {300, -150, 0, 30} gives {100, 50, 0, 10}. There is no
// minimum as in FlowFractions, so a very small net may get no visible bar.
std::array<double, 4> NetBarLengths(const std::array<double, 4>& nets)
{
    std::array<double, 4> lengths{};
    double largest = 0;
    for (double v : nets)
        largest = std::max(largest, std::fabs(v));
    if (!(largest > 0))
        return lengths;
    for (size_t i = 0; i < 4; ++i)
        lengths[i] = std::fabs(nets[i]) / largest * 100;
    return lengths;
}

} // namespace quoteboard::marketinfo

using namespace quoteboard::marketinfo;

namespace {

// One image for all panels: each constructor acquires it and each destructor releases it, and the
// two have to stay paired.
quoteboard::marketinfo::SharedImage g_titleImage("Diagram/Title/", "titlenormal_bg.png");

std::string Amount(double value)
{
    char text[64];
    // Infinity and NaN print as 0.00, and snprintf cuts a huge number to the buffer instead of
    // overrunning it.
    std::snprintf(text, sizeof text, "%.2f", std::isfinite(value) ? value : 0.0);
    return text;
}

void FillBox(HDC dc, int left, int top, int right, int bottom, HBRUSH brush)
{
    // A bar of length zero paints nothing.
    if (right <= left)
        return;
    const RECT box{left, top, right, bottom};
    FillRect(dc, &box, brush);
}

} // namespace

CFundAnalyse::CFundAnalyse(IMxColor* colours, IMxFont* fonts, IMxQuoteSys* system)
    : CTimedRefreshPanel("FundAnalyse", kRepeatMilliseconds), m_pFonts(fonts), m_pSystem(system)
{
    // The brushes live as long as the panel, so painting does not create them anew; the destructor
    // deletes them.
    for (int i = 0; i < 8; ++i)
        m_sliceBrushes[i] = CreateSolidBrush(kSliceColours[i]);
    m_paintBrush = CreateSolidBrush(RGB(18, 18, 18));
    m_clrBack = ColourOr(colours, 3, m_clrBack);
    m_clrText = ColourOr(colours, 4, m_clrText);
    m_clrRise = ColourOr(colours, 10, m_clrRise);
    m_clrFall = ColourOr(colours, 12, m_clrFall);
    m_clrLine = ColourOr(colours, 28, m_clrLine);
    g_titleImage.Acquire();
}

CFundAnalyse::~CFundAnalyse()
{
    // Comes first, so that refreshing is detached while the members it works with still exist.
    DetachRefresh();
    for (HBRUSH brush : m_sliceBrushes)
        DeleteObject(brush);
    DeleteObject(m_paintBrush);
    if (m_valueFont != nullptr)
        DeleteObject(m_valueFont);
    g_titleImage.Release();
}

void CFundAnalyse::OnLayoutNotify(UINT message, IDrawBaseParam* param)
{
    if (message == 1007 && param != nullptr)
        StopRefreshTimer();
}

FundFlows CFundAnalyse::Flows()
{
    // The lock covers the copy alone. Draw then paints one consistent set without holding it.
    std::lock_guard<std::mutex> guard(PanelLock());
    return m_flows;
}

void CFundAnalyse::ShowFlows(const FundFlows& flows)
{
    std::lock_guard<std::mutex> guard(PanelLock());
    m_flows = flows;
}

CTimedRefreshPanel::Fetch CFundAnalyse::MakeFetch()
{
    IMxQuoteSys* system = m_pSystem != nullptr ? m_pSystem : quoteboard::Handles().system;
    const std::string base = system != nullptr ? system->GetZjlxUrl() : std::string();
    // Captures the address and the system pointer by value and not the panel itself, so the
    // request does not touch panel members. The address is the one valid when MakeFetch ran. Each
    // null answer makes ApplyAnswer leave the shown flows as they are.
    return [base, system](const common::CodeID& security) -> Answer {
        // only Shanghai and Shenzhen securities have flows
        if (system == nullptr || base.empty() || (security.market != 0 && security.market != 1))
            return nullptr;
        std::string reply;
        HttpHelper::Request request;
        request.bodyLimit = kReplyLimit;
        if (!HttpHelper::getInstance()->post(FundFlowUrl(base, security), "", reply, request))
            return nullptr;
        auto flows = std::make_shared<FundFlows>();
        if (!ParseFundFlows(reply, *flows).success)
            return nullptr; // the flows shown stay
        return flows;
    };
}

void CFundAnalyse::ApplyAnswer(const common::CodeID&, const Answer& answer)
{
    // The answer carries no type of its own, so the cast relies on MakeFetch putting a FundFlows
    // into it. If one side changes its type, the other has to follow.
    if (answer != nullptr)
        m_flows = *std::static_pointer_cast<FundFlows>(answer);
}

BOOL CFundAnalyse::Draw(HDC dc)
{
    const RECT all = m_rect;
    // Without a context, or with a panel narrower than 100 pixels, nothing is painted and 0 is
    // returned. This comes before the first SelectObject, so there is nothing to restore.
    if (dc == nullptr || all.right - all.left < 100)
        return 0;
    const FundFlows flows = Flows();
    HGDIOBJ oldBrush = SelectObject(dc, m_paintBrush);
    HBRUSH back = CreateSolidBrush(m_clrBack);
    FillRect(dc, &all, back);
    DeleteObject(back);

    RECT title{all.left, all.top, all.right, all.top + 22};
    if (const platform::CImage* image = g_titleImage.Image()) {
        RECT margins{1, -1, 1, -1};
        RECT destination = title;
        CDrawGraph::DrawExtrudeBitmap(dc, image, destination, margins);
    }
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, m_clrText);
    HFONT titleFont = m_pFonts != nullptr ? m_pFonts->GetDiagramTitleFont(false) : nullptr;
    // Without a title font the current font is noted instead, so oldFont serves in both cases as
    // the source of the value font and for the final restore.
    HGDIOBJ oldFont = titleFont != nullptr ? SelectObject(dc, titleFont) : GetCurrentObject(dc, OBJ_FONT);
    WriteLine(dc, "资金分析", title, DT_CENTER);

    // Made at the first painting and kept, so the first context decides its size. A height of -20
    // at 120 pixels per inch becomes -20 * 96 / 120 = -16.
    if (m_valueFont == nullptr) {
        // the DC's own font, scaled back to 96 pixels per inch
        LOGFONT description{};
        if (oldFont != nullptr && GetObject(oldFont, sizeof description, &description) > 0) {
            const int dpi = std::max(1, GetDeviceCaps(dc, LOGPIXELSX));
            description.lfHeight = description.lfHeight * 96 / dpi;
            description.lfWidth = description.lfWidth * 96 / dpi;
            m_valueFont = CreateFontIndirect(&description);
        }
    }
    // The value font has to be selected before the drawing methods run. DrawMainForce,
    // DrawFlowBars and DrawNetBars each take it from the context, switch to the label font and
    // leave the value font selected for the next one.
    SelectObject(dc, m_valueFont != nullptr ? static_cast<HGDIOBJ>(m_valueFont) : oldFont);
    // Pie and Ellipse outline with the current pen; the null pen leaves the slices without
    // borders.
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    DrawPie(dc, all, flows);

    HFONT label = m_pFonts != nullptr ? m_pFonts->GetQuoteHeaderFont(false) : nullptr;
    if (label == nullptr)
        label = static_cast<HFONT>(oldFont);
    // DrawPie may have left the text colour white.
    SetTextColor(dc, m_clrText);
    DrawMainForce(dc, all, flows, label);
    // The lines at 200 and 100 pixels above the bottom frame the flow bars, whose rows run from
    // 190 to 115 above it. The net bars follow below, from 90 to 15.
    HPEN line = CreatePen(PS_SOLID, 1, m_clrLine);
    SelectObject(dc, line);
    MoveToEx(dc, all.left, all.bottom - 200, nullptr);
    LineTo(dc, all.right, all.bottom - 200);
    SelectObject(dc, GetStockObject(NULL_PEN));
    DrawFlowBars(dc, all, flows, label);
    SelectObject(dc, line);
    MoveToEx(dc, all.left, all.bottom - 100, nullptr);
    LineTo(dc, all.right, all.bottom - 100);
    // The pen has to be out of the context before it is deleted.
    SelectObject(dc, GetStockObject(NULL_PEN));
    DeleteObject(line);
    DrawNetBars(dc, all, flows, label);

    SelectObject(dc, oldPen);
    SetTextColor(dc, oldColour);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldFont);
    SetBkMode(dc, oldMode);
    return 1;
}

void CFundAnalyse::DrawPie(HDC dc, const RECT& all, const FundFlows& flows)
{
    const int cx = all.left + 95, cy = all.top + 120, r = 70;
    const RECT box{all.left + 25, all.top + 50, all.left + 165, all.top + 190};
    const auto slices = PieSlices(flows.percent);
    // Angles grow counterclockwise from three o'clock, the way Pie draws by default. The sine is
    // subtracted because y grows downwards on the screen.
    auto point = [&](double degrees, double radius) {
        const double a = degrees * kPi / 180;
        return POINT{LONG(std::lround(cx + radius * std::cos(a))), LONG(std::lround(cy - radius * std::sin(a)))};
    };
    if (slices.empty()) {
        HBRUSH upper = CreateSolidBrush(RGB(28, 37, 35)), lower = CreateSolidBrush(RGB(37, 28, 28));
        HGDIOBJ held = SelectObject(dc, upper);
        // From the right end counterclockwise to the left is the upper half; the swapped points
        // below give the lower half.
        Pie(dc, box.left, box.top, box.right, box.bottom, cx + r, cy, cx - r, cy);
        SelectObject(dc, lower);
        Pie(dc, box.left, box.top, box.right, box.bottom, cx - r, cy, cx + r, cy);
        SelectObject(dc, held);
        DeleteObject(upper);
        DeleteObject(lower);
        return;
    }
    for (const PieSlice& slice : slices) {
        SelectObject(dc, m_sliceBrushes[slice.share]);
        // Start and end of a full circle are the same point and would not describe an arc.
        if (slice.sweep >= 360 - 1e-9) {
            Ellipse(dc, box.left, box.top, box.right, box.bottom); // one share holds the whole day
        } else {
            const POINT from = point(slice.start, r), to = point(slice.start + slice.sweep, r);
            Pie(dc, box.left, box.top, box.right, box.bottom, from.x, from.y, to.x, to.y);
        }
    }
    SelectObject(dc, m_paintBrush);
    SetTextColor(dc, RGB(255, 255, 255));
    // A second pass, so that no later slice paints over a label.
    for (const PieSlice& slice : slices) {
        if (!slice.labelled)
            continue;
        // The label sits on the slice's middle angle, 50 pixels from the centre, and is moved 10
        // pixels left and up to centre it roughly. A slice from 0 to 90 degrees has its anchor 35
        // pixels right of and above the centre.
        const POINT at = point(slice.start + slice.sweep / 2, r - 20);
        char text[16];
        // Prints the share from the reply, not the stretched angle: a share of 12 that fills 45
        // degrees still reads 12%.
        std::snprintf(text, sizeof text, "%0.0f%%", double(flows.percent[size_t(slice.share)]));
        TextOut(dc, at.x - 10, at.y - 10, text, int(std::strlen(text)));
    }
}

void CFundAnalyse::DrawMainForce(HDC dc, const RECT& all, const FundFlows& flows, HFONT label)
{
    HGDIOBJ valueFont = GetCurrentObject(dc, OBJ_FONT);
    const int left = all.right - 130, right = all.right - 10;
    struct Row {
        const char* text;
        double value;
        COLORREF colour;
    };
    // The net figure is taken from the reply, not computed from the two rows above it. A net of
    // exactly 0 gets the falling colour.
    const Row rows[3] = {{"流入(万)", flows.main_in, m_clrRise},
                         {"流出(万)", flows.main_out, m_clrFall},
                         {"主力净流入(万)", flows.main_sub, flows.main_sub > 0 ? m_clrRise : m_clrFall}};
    for (int i = 0; i < 3; ++i) {
        // Each row takes 50 pixels: the label in the first 20, the amount in the next 20.
        const int top = all.top + 60 + i * 50;
        SelectObject(dc, label);
        SetTextColor(dc, m_clrText);
        WriteLine(dc, rows[i].text, RECT{left, top, right, top + 20}, DT_RIGHT);
        SelectObject(dc, valueFont);
        SetTextColor(dc, rows[i].colour);
        WriteLine(dc, Amount(rows[i].value), RECT{left, top + 20, right, top + 40}, DT_RIGHT);
    }
}

void CFundAnalyse::DrawFlowBars(HDC dc, const RECT& all, const FundFlows& flows, HFONT label)
{
    HGDIOBJ valueFont = GetCurrentObject(dc, OBJ_FONT);
    const char* labels[4] = {"特大", "大单", "中单", "小单"};
    const int unit = FlowBarUnit(flows);
    const auto in = flows.inflows(), out = flows.outflows();
    // Each side is scaled to its own largest amount, so an inflow bar and an outflow bar of equal
    // length may stand for different sums.
    const auto inFraction = FlowFractions(in), outFraction = FlowFractions(out);
    for (int i = 0; i < 4; ++i) {
        const int top = all.bottom - 190 + i * 20, bottom = top + 15;
        SelectObject(dc, label);
        SetTextColor(dc, m_clrText);
        WriteLine(dc, labels[i], RECT{all.left + 8, top, all.left + 40, bottom}, DT_LEFT);
        // Inflows use brushes 0 to 3 and outflows 4 to 7. With a unit of 50 the largest inflow
        // runs from 42 to 92, and the smallest nonzero one is int(0.075 * 50) = 3 pixels wide.
        FillBox(dc, all.left + 42, top, all.left + 42 + int(inFraction[size_t(i)] * unit), bottom, m_sliceBrushes[i]);
        FillBox(dc, all.left + 162, top, all.left + 162 + int(outFraction[size_t(i)] * unit), bottom,
                m_sliceBrushes[4 + i]);
        SelectObject(dc, valueFont);
        SetTextColor(dc, m_clrRise);
        WriteLine(dc, Amount(in[size_t(i)]), RECT{all.left + 77, top, all.left + 157, bottom}, DT_RIGHT);
        SetTextColor(dc, m_clrFall);
        WriteLine(dc, Amount(out[size_t(i)]), RECT{all.left + 192, top, all.left + 272, bottom}, DT_RIGHT);
    }
}

void CFundAnalyse::DrawNetBars(HDC dc, const RECT& all, const FundFlows& flows, HFONT label)
{
    HGDIOBJ valueFont = GetCurrentObject(dc, OBJ_FONT);
    const char* labels[4] = {"净特大", "净大单", "净中单", "净小单"};
    const auto nets = NetFlows(flows);
    const auto lengths = NetBarLengths(nets);
    // The common zero line. Positive nets extend to the left of it and negative ones to the right,
    // with the amount on the free side. The longest positive bar starts at 62, clear of the label
    // that ends at 50.
    const int x0 = all.left + 162;
    for (int i = 0; i < 4; ++i) {
        const int top = all.bottom - 90 + i * 20, bottom = top + 15;
        SelectObject(dc, label);
        SetTextColor(dc, m_clrText);
        WriteLine(dc, labels[i], RECT{all.left + 8, top, all.left + 50, bottom}, DT_LEFT);
        SelectObject(dc, valueFont);
        const int length = int(lengths[size_t(i)]);
        // For nets of 300 and -150 the first bar runs from x0 - 100 to x0 and the second from x0
        // to x0 + 50. A net of 0 takes the other branch: no bar, and 0.00 in the rising colour.
        if (nets[size_t(i)] < 0) {
            FillBox(dc, x0, top, x0 + length, bottom, m_sliceBrushes[7]);
            SetTextColor(dc, m_clrFall);
            WriteLine(dc, Amount(nets[size_t(i)]), RECT{x0 - 105, top, x0 - 5, bottom}, DT_RIGHT);
        } else {
            FillBox(dc, x0 - length, top, x0, bottom, m_sliceBrushes[2]);
            SetTextColor(dc, m_clrRise);
            WriteLine(dc, Amount(nets[size_t(i)]), RECT{x0 + 5, top, x0 + 105, bottom}, DT_LEFT);
        }
    }
}

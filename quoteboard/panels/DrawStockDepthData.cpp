// The key figures: refresh tasks on the "DepthData" task thread, the 20-second timer on the
// host window, the drawn grid with its three number formats.
#include "DrawStockDepthData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "QuoteboardModule.h"
#include "config/IColorCfg.h"
#include "holder/IRegionNode.h"

CStockDepthData::CStockDepthData(IMxColor* colours) : CTimedRefreshPanel("DepthData", kRepeatMilliseconds)
{
    m_hLabelFont = CreateFont(14, 0, 0, 0, 400, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                              DEFAULT_QUALITY, FF_SWISS, "宋体");
    if (colours != nullptr) {
        if (ColorProperty* text = colours->GetColorProperty(4, ""))
            m_clrText = text->colour;
        if (ColorProperty* back = colours->GetColorProperty(3, ""))
            m_clrBack = back->colour;
    }
}

CStockDepthData::~CStockDepthData()
{
    m_captionTip.reset();
    DetachRefresh();
    if (m_hLabelFont != nullptr)
        DeleteObject(m_hLabelFont);
}

CTimedRefreshPanel::Fetch CStockDepthData::MakeFetch()
{
    return [](const common::CodeID& security) -> Answer {
        ICodePropertyMng* store = quoteboard::Properties();
        auto figures = std::make_shared<DepthData>();
        if (store == nullptr || !store->getDepthData(security, *figures).success)
            return nullptr;
        return figures;
    };
}

void CStockDepthData::ApplyAnswer(const common::CodeID& security, const Answer& answer)
{
    // A failed refresh of the shown security keeps its figures; a new security's failure
    // shows the empty record ("- -").
    if (answer == nullptr && m_shownFor == security)
        return;
    m_figures = answer != nullptr ? *std::static_pointer_cast<DepthData>(answer) : DepthData();
    m_shownFor = security;
}

DepthData CStockDepthData::Figures()
{
    std::lock_guard<std::mutex> guard(PanelLock());
    return m_figures;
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
    std::string cut;
    RECT cutBox{0, 0, 0, 0};
    for (int row = 0; row < 8; ++row) {
        const int top = all.top + (row == 0 ? 5 : 32 + (row - 1) * 30);
        const int bottom = top + (row == 0 ? 22 : 25);
        for (int side = 0; side < 2; ++side) {
            RECT value{all.left + valueLeft[side], top, all.left + valueLeft[side] + 70, bottom};
            const auto [number, format] = values[side][row];
            const bool loss = side == 1 && row == 0 && number < 0;
            const std::string shown = loss ? std::string("亏损") : Figure(number, format);
            // A label takes the room its value leaves free (the report period makes 收益's long):
            // up to 4 pixels short of the value's text, never less than its own column.
            SelectObject(dc, loss ? m_hLabelFont : valueFont);
            SIZE valueExtent{0, 0};
            GetTextExtentPoint32(dc, shown.c_str(), int(shown.size()), &valueExtent);
            // A value wider than its box (6812.71亿 in a bold system font) runs left into the
            // room the label leaves rather than losing its first digit.
            value.left = std::min<LONG>(value.left, value.right - valueExtent.cx);
            SelectObject(dc, m_hLabelFont);
            const RECT labelBox{all.left + labelLeft[side], top,
                                std::max<LONG>(all.left + labelLeft[side] + 53, value.right - valueExtent.cx - 4), bottom};
            write(labels[side][row], labelBox, DT_LEFT);
            SIZE extent{0, 0};
            const std::string& label = labels[side][row];
            if (cut.empty() && GetTextExtentPoint32(dc, label.c_str(), int(label.size()), &extent) &&
                extent.cx > labelBox.right - labelBox.left) {
                cut = label;
                cutBox = labelBox;
            }
            if (loss) {
                write(shown, value, DT_RIGHT); // in the label font
                continue;
            }
            SelectObject(dc, valueFont); // the values keep the font the host's DC held
            write(shown, value, DT_RIGHT);
        }
    }
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColour);
    SelectObject(dc, valueFont);
    // A caption cut to its box (the report period of 收益 is long) gets a tip with the whole
    // caption over its box.
    if (cut != m_cutCaption || !EqualRect(&cutBox, &m_cutBox)) {
        m_cutCaption = cut;
        m_cutBox = cutBox;
        if (!m_captionTip) {
            m_captionTip = std::make_unique<CMxDrawTip>(this);
            m_captionTip->SetSpecialExplanationTip(1);
        }
        m_captionTip->RemoveAll();
        if (!cut.empty())
            m_captionTip->AddData(0, cutBox, {CDrawTipData(0, cut)}, 16, 8, "");
    }
    return 1;
}

BOOL CStockDepthData::DrawOverlay(HDC dc)
{
    if (!m_captionTip || dc == nullptr)
        return 0;
    m_captionTip->Draw(dc);
    return 1;
}

BOOL CStockDepthData::MouseMove(UINT flags, POINT point, mxRefMouseMsg* message)
{
    if (m_captionTip && !m_cutCaption.empty())
        m_captionTip->MouseMove(flags, point);
    return CTimedRefreshPanel::MouseMove(flags, point, message);
}

HWND CStockDepthData::IDrawTipNotify_GetHandle()
{
    return m_pRegionNode != nullptr ? m_pRegionNode->GetHostWnd() : nullptr;
}

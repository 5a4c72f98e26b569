#include "FiveQuoteDialog.h"

#include <cstdlib>

#include "platform/dialogtemplate.h"

namespace {

struct Field {
    int fieldId;
    int control;
    const char* label;
};

// The grid in reading order: pairs of the table taken two at a time form a row.
constexpr Field kFields[24] = {
    {10004, 1152, "最新"},   {20079, 1153, "均价"},   {20090, 1154, "涨幅"},   {20091, 1155, "涨跌"},
    {20080, 1156, "总手"},   {20089, 1157, "金额"},   {20077, 1158, "换手"},   {20081, 1176, "量比"},
    {10002, 1160, "最高"},   {10003, 1161, "最低"},   {10001, 1162, "今开"},   {20093, 1163, "昨收"},
    {20087, 1164, "涨停"},   {20084, 1165, "跌停"},   {20086, 1166, "外盘"},   {20083, 1167, "内盘"},
    {20023, 1168, "净资产"}, {20024, 1169, "ROE"},    {20022, 1170, "收益(二)"}, {20076, 1171, "PE(动)"},
    {20001, 1172, "总股本"}, {20078, 1173, "总值"},   {20003, 1174, "流通股"}, {20088, 1175, "流值"},
};

// Labels have their own ids after the value controls, so that every static is addressable.
constexpr int kFirstLabel = 1200;

platform::DialogTemplate childTemplate(UINT id, int cx, int cy, int pointSize, const char* face)
{
    platform::DialogTemplate d;
    d.id = id;
    d.style = WS_CHILD;
    d.cx = cx;
    d.cy = cy;
    d.pointSize = pointSize;
    d.faceName = face;
    return d;
}

const platform::DialogTemplate& pankouTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d = childTemplate(336, 169, 102, 10, "微软雅黑");
        for (int i = 0; i < 24; ++i) {
            int row = i / 2;
            bool right = i % 2 == 1;
            int y = 2 + 8 * row + (row >= 6 ? 1 : 0);
            int labelX = right ? 80 : 5;
            int valueX = right ? 115 : 37;
            d.items.push_back({kFirstLabel + i, "Static", kFields[i].label, labelX, y, valueX - labelX - 2, 8,
                               SS_LEFT, 0});
            d.items.push_back({kFields[i].control, "Static", "--.--", valueX, y, 32, 8, SS_RIGHT, 0});
        }
        return d;
    }();
    return t;
}

const platform::DialogTemplate& solidTemplate(UINT id)
{
    static const platform::DialogTemplate t337 = childTemplate(337, 297, 230, 8, "MS Shell Dlg");
    static const platform::DialogTemplate t338 = childTemplate(338, 297, 230, 8, "MS Shell Dlg");
    static const platform::DialogTemplate t339 = childTemplate(339, 297, 230, 8, "MS Shell Dlg");
    return id == 337 ? t337 : id == 338 ? t338 : t339;
}

const platform::DialogTemplate& panelTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d = childTemplate(335, 297, 243, 9, "微软雅黑");
        const char* captions[4] = {"盘口信息", "主力跟踪", "深度数据", "板块信息"};
        for (int i = 0; i < 4; ++i)
            d.items.push_back({CDlgNewFiveQuote::kFirstCaption + i, "Static", captions[i], 35 * i, 1, 35, 8,
                               SS_CENTER | SS_NOTIFY, 0});
        return d;
    }();
    return t;
}

std::string textOf(HWND dialog, int control)
{
    char text[256] = {};
    ::GetDlgItemText(dialog, control, text, sizeof text);
    return text;
}

COLORREF against(double value, double reference)
{
    if (value > reference)
        return CDlgPanKouInfo::kUp;
    if (value < reference)
        return CDlgPanKouInfo::kDown;
    return CDlgPanKouInfo::kFlat;
}

// The whole client area in one colour.
void FillClient(CWnd* window, CDC* dc, COLORREF colour)
{
    CRect client;
    window->GetClientRect(&client);
    dc->FillSolidRect(&client, colour);
}

} // namespace

// ---- page 0 ----

CDlgPanKouInfo::CDlgPanKouInfo(CWnd* parent) { m_pParentWnd = parent; }
CDlgPanKouInfo::~CDlgPanKouInfo()
{
    if (m_background)
        ::DeleteObject(m_background);
}

BOOL CDlgPanKouInfo::CreatePage(CWnd* parent) { return CreateIndirect(pankouTemplate(), parent); }

int CDlgPanKouInfo::ValueControlOf(int fieldId)
{
    for (const Field& f : kFields)
        if (f.fieldId == fieldId)
            return f.control;
    return 0;
}

void CDlgPanKouInfo::SetQuoteField(int fieldId, const std::string& text)
{
    int control = ValueControlOf(fieldId);
    if (control && m_hWnd)
        ::SetDlgItemText(m_hWnd, control, text.c_str());
}

BOOL CDlgPanKouInfo::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_background)
        m_background = ::CreateSolidBrush(kBackground);
    return TRUE;
}

void CDlgPanKouInfo::OnDestroy()
{
    CDialog::OnDestroy();
    if (m_background) {
        ::DeleteObject(m_background);
        m_background = nullptr;
    }
}

double CDlgPanKouInfo::ValueOf(int controlId) const
{
    // The leading number of the text, as atof reads it ("--.--" counts as 0).
    return std::atof(textOf(m_hWnd, controlId).c_str());
}

COLORREF CDlgPanKouInfo::TextColourOf(int controlId) const
{
    switch (controlId) {
    case 1152: case 1153: case 1160: case 1161: case 1162: case 1163: case 1164: case 1165:
        return against(ValueOf(controlId), m_referencePrice / 1000.0);
    case 1154: case 1155: case 1176:
        return against(ValueOf(controlId), 0);
    case 1157:
        return kAmount;
    case 1166: case 1167:
        return against(ValueOf(1166), ValueOf(1167));
    default:
        return kFlat;
    }
}

HBRUSH CDlgPanKouInfo::OnCtlColor(CDC* dc, CWnd* control, UINT kind)
{
    if (kind != UINT(WM_CTLCOLORSTATIC - WM_CTLCOLORMSGBOX) || !control)
        return CDialog::OnCtlColor(dc, control, kind);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(TextColourOf(::GetDlgCtrlID(control->m_hWnd)));
    return m_background;
}

BOOL CDlgPanKouInfo::OnEraseBkgnd(CDC* dc)
{
    FillClient(this, dc, kBackground);
    return TRUE;
}

// ---- pages 1 to 3 ----

BOOL CDlgSolidPage::CreatePage(CWnd* parent) { return CreateIndirect(solidTemplate(m_templateId), parent); }

BOOL CDlgSolidPage::OnEraseBkgnd(CDC* dc)
{
    FillClient(this, dc, m_colour);
    return TRUE;
}

void CDlgSolidPage::OnPaint()
{
    CPaintDC dc(this);
    FillClient(this, &dc, m_colour);
}

// ---- the panel ----

CDlgNewFiveQuote::CDlgNewFiveQuote(CWnd* parent) { m_pParentWnd = parent; }

CDlgNewFiveQuote::~CDlgNewFiveQuote()
{
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
    if (m_background)
        ::DeleteObject(m_background);
}

BOOL CDlgNewFiveQuote::CreatePanel(CWnd* parent) { return CreateIndirect(panelTemplate(), parent); }

CWnd* CDlgNewFiveQuote::Page(int index) const
{
    switch (index) {
    case 0: return m_pankou.get();
    case 1: return m_zhuli.get();
    case 2: return m_shendu.get();
    case 3: return m_block.get();
    default: return nullptr;
    }
}

BOOL CDlgNewFiveQuote::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_background)
        m_background = ::CreateSolidBrush(kBackground);
    m_pankou = std::make_unique<CDlgPanKouInfo>(this);
    if (!m_pankou->CreatePage(this))
        return FALSE;
    m_zhuli = std::make_unique<CDlgZhuLiFollow>();
    if (!m_zhuli->CreatePage(this))
        return FALSE;
    m_shendu = std::make_unique<CDlgShenDuData>();
    if (!m_shendu->CreatePage(this))
        return FALSE;
    m_block = std::make_unique<CDlgBlockInfo>();
    if (!m_block->CreatePage(this))
        return FALSE;

    // The page area begins under the first caption and fills the rest of the panel.
    RECT caption;
    ::GetWindowRect(::GetDlgItem(m_hWnd, kFirstCaption), &caption);
    POINT topLeft {caption.left, caption.bottom};
    ::ScreenToClient(m_hWnd, &topLeft);
    RECT window;
    ::GetWindowRect(m_hWnd, &window);
    int width = window.right - window.left;
    int height = (window.bottom - window.top) - topLeft.y - 1;
    for (int i = 0; i < 4; ++i)
        ::SetWindowPos(Page(i)->m_hWnd, nullptr, topLeft.x, topLeft.y, width, height, SWP_NOZORDER);
    ShowPage(0);
    return TRUE;
}

void CDlgNewFiveQuote::ShowPage(int index)
{
    m_currentPage = index;
    for (int i = 0; i < 4; ++i) {
        // Hidden and shown again so that each caption repaints with its new colours.
        HWND caption = ::GetDlgItem(m_hWnd, kFirstCaption + i);
        ::ShowWindow(caption, SW_HIDE);
        ::ShowWindow(caption, SW_SHOW);
    }
    for (int i = 0; i < 4; ++i)
        if (i != index)
            ::ShowWindow(Page(i)->m_hWnd, SW_HIDE);
    ::ShowWindow(Page(index)->m_hWnd, SW_SHOW);
}

BOOL CDlgNewFiveQuote::OnCommand(WPARAM wParam, LPARAM lParam)
{
    int id = LOWORD(wParam);
    if (HIWORD(wParam) == STN_CLICKED && id >= kFirstCaption && id < kFirstCaption + 4) {
        int page = id - kFirstCaption;
        if (page != m_currentPage && Page(page))
            ShowPage(page);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

HBRUSH CDlgNewFiveQuote::OnCtlColor(CDC* dc, CWnd* control, UINT kind)
{
    if (kind != UINT(WM_CTLCOLORSTATIC - WM_CTLCOLORMSGBOX) || !control)
        return CDialog::OnCtlColor(dc, control, kind);
    int id = ::GetDlgCtrlID(control->m_hWnd);
    dc->SetTextColor(RGB(255, 255, 255));
    dc->SetBkMode(OPAQUE);
    dc->SetBkColor(id == kFirstCaption + m_currentPage ? kCurrentCaption : RGB(0, 0, 0));
    return m_background;
}

BOOL CDlgNewFiveQuote::OnEraseBkgnd(CDC* dc)
{
    FillClient(this, dc, kBackground);
    return TRUE;
}

void CDlgNewFiveQuote::OnDestroy()
{
    for (int i = 0; i < 4; ++i)
        if (CWnd* page = Page(i); page && page->m_hWnd)
            page->DestroyWindow();
    CDialog::OnDestroy();
}

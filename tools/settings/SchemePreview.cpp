#include "SchemePreview.h"

#include <algorithm>
#include <cstring>

#include "SundryServices.h"

namespace tools {

const platform::DialogTemplate& emptyChildTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = 10000;
        d.style = WS_CHILD | DS_CONTROL;
        d.cx = 316;
        d.cy = 180;
        d.pointSize = 9;
        d.faceName = "宋体";
        return d;
    }();
    return t;
}

COLORREF previewColour(const SchemeRecord* scheme, IMxColor* colours, WORD id)
{
    if (scheme)
        if (const ColorProperty* entry = scheme->entryOf(id))
            return entry->colour;
    if (colours)
        if (const ColorProperty* stored = colours->GetColorProperty(id, scheme ? scheme->name : std::string()))
            return stored->colour;
    return RGB(255, 255, 255);
}

std::string previewName(const SchemeRecord* scheme, IMxColor* colours, WORD id)
{
    const ColorProperty* entry = scheme ? scheme->entryOf(id) : nullptr;
    if (!entry && colours)
        entry = colours->GetColorProperty(id, scheme ? scheme->name : std::string());
    return entry ? std::string(entry->name, strnlen(entry->name, sizeof entry->name)) : std::string();
}

namespace {

void fill(HDC dc, const RECT& area, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &area, brush);
    DeleteObject(brush);
}

void line(HDC dc, COLORREF colour, int x1, int y1, int x2, int y2)
{
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
    SelectObject(dc, old);
    DeleteObject(pen);
}

void text(HDC dc, const std::string& s, RECT area, COLORREF colour, UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE)
{
    SetTextColor(dc, colour);
    DrawText(dc, s.c_str(), int(s.size()), &area, format);
}

SIZE extent(HDC dc, const std::string& s)
{
    SIZE size{0, 0};
    GetTextExtentPoint32(dc, s.c_str(), int(s.size()), &size);
    return size;
}


// A candle: its high-low line, the body filled from one pixel inside, the body's outline.
void candle(HDC dc, int x, int top, int bottom, int bodyTop, int bodyBottom, COLORREF lineColour, COLORREF fillColour)
{
    line(dc, lineColour, x, top, x, bottom);
    RECT body{x - 8, bodyTop, x + 8, bodyBottom};
    RECT inner{body.left + 1, body.top + 1, body.right, body.bottom};
    fill(dc, inner, fillColour);
    HBRUSH frame = CreateSolidBrush(lineColour);
    FrameRect(dc, &body, frame);
    DeleteObject(frame);
}

} // namespace

void paintSchemePreview(HDC dc, const RECT& client, const SchemeRecord* scheme, IMxColor* colours)
{
    const auto colour = [&](WORD id) { return previewColour(scheme, colours, id); };
    const int L = client.left, T = client.top, R = client.right, B = client.bottom;
    const int M = T + (B - T) / 2, X = L + (R - L) / 2, Y = M - 10;
    fill(dc, client, colour(3));
    HFONT font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "宋体");
    HGDIOBJ oldFont = SelectObject(dc, font);
    const int oldMode = SetBkMode(dc, TRANSPARENT);

    line(dc, colour(114), L + 4, T + 8, L + 4, Y);
    line(dc, colour(114), L + 4, Y, X, Y);
    // The sample's labels are worded here: the installed string table's 10171-10175 and
    // 10342-10346 of group "quote" are quote column labels ("自选股", "删除自选", "卖二".."卖五")
    // that would read as nonsense over the candles and in the table.
    const std::string axis = "日期";
    SIZE size = extent(dc, axis);
    RECT under{L + 4, Y + 2, L + 4 + size.cx + 2, Y + size.cy + 4};
    text(dc, axis, under, colour(114));
    text(dc, "99/01/01 12:12", RECT{under.right, under.top, X, under.bottom}, colour(115));

    const std::string title = previewName(scheme, colours, 138);
    const SIZE titleSize = extent(dc, title.empty() ? std::string("A") : title);
    RECT titleArea{L + 6, T + 8, L + 4 + titleSize.cx + 4, T + 8 + titleSize.cy + 2};
    fill(dc, titleArea, colour(138));
    text(dc, title, titleArea, colour(139));

    const int o = (X - (L + 4)) / 5;
    const int t = T + 8 + (Y - (T + 8)) / 3;
    const int u = (Y - t - 4) / 6;
    const int h = titleSize.cy;
    for (int k = 1; k <= 4; ++k) {
        const bool rising = k > 2;
        candle(dc, L + 4 + k * o, t, Y - 4, t + u, Y - u - 4, colour(rising ? 118 : 119), colour(rising ? 120 : 121));
    }
    text(dc, std::string("下跌"), RECT{L + 4 + o - 8, t - h - 2, L + 4 + 2 * o + 8, t}, colour(119));
    text(dc, std::string("上涨"), RECT{L + 4 + 3 * o - 8, t - h - 2, L + 4 + 4 * o + 8, t}, colour(118));

    int y = T + 8;
    for (WORD id : {105, 106, 103, 104, 124, 141, 142, 143}) {
        const std::string name = previewName(scheme, colours, id);
        const SIZE nameSize = extent(dc, name.empty() ? std::string("A") : name);
        RECT area{X + 2, y, X + 4 + nameSize.cx, y + nameSize.cy + 2};
        text(dc, name, area, colour(id), DT_VCENTER | DT_SINGLELINE);
        const int middle = (area.top + area.bottom) / 2;
        line(dc, colour(id), X + 4 + nameSize.cx + 2, middle, R - 2, middle);
        y += nameSize.cy + 2;
    }

    struct Cell {
        std::string text;
        WORD id;
    };
    const Cell table[4][5] = {
        {{"", 4}, {std::string("名称"), 4}, {std::string("最新"), 4}, {std::string("总手"), 4}, {std::string("市盈率"), 4}},
        {{"1", 4}, {std::string("股票一"), 8}, {"6.75", 10}, {"18800", 13}, {"12.78", 17}},
        {{"2", 4}, {std::string("股票二"), 8}, {"4.67", 11}, {"14598", 13}, {"10.78", 17}},
        {{"3", 4}, {std::string("股票三"), 8}, {"3.89", 12}, {"17643", 13}, {"15.87", 17}},
    };
    const RECT area{L, M + 20, R - 10, B};
    const int cellWidth = (area.right - area.left) / 5, cellHeight = (area.bottom - area.top) / 4;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 5; ++column) {
            RECT cell{area.left + column * cellWidth, area.top + row * cellHeight,
                      area.left + (column + 1) * cellWidth, area.top + (row + 1) * cellHeight};
            text(dc, table[row][column].text, cell, colour(table[row][column].id));
        }

    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
    DeleteObject(font);
}

namespace {

// Paints through an off-screen bitmap, copied to the window at the end.
template <class Paint> void paintBuffered(HWND window, Paint paint)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT client;
    GetClientRect(window, &client);
    const int width = client.right - client.left, height = client.bottom - client.top;
    if (width > 0 && height > 0) {
        HDC memory = CreateCompatibleDC(dc);
        HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
        HGDIOBJ old = SelectObject(memory, bitmap);
        paint(memory, client);
        BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
    }
    EndPaint(window, &ps);
}

} // namespace

BOOL CSchemePreviewDlg::Make(CWnd* parent) { return CreateIndirect(emptyChildTemplate(), parent); }

void CSchemePreviewDlg::SetScheme(const SchemeRecord* scheme, IMxColor* colours)
{
    m_scheme = scheme;
    m_colours = colours;
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CSchemePreviewDlg::OnPaint()
{
    paintBuffered(m_hWnd, [this](HDC dc, const RECT& client) { paintSchemePreview(dc, client, m_scheme, m_colours); });
}

CSelDefaultColorDlg::CSelDefaultColorDlg()
    : m_colours{RGB(0, 0, 0),       RGB(255, 255, 255), RGB(255, 0, 0),     RGB(0, 255, 0),     RGB(0, 0, 255),
                RGB(255, 255, 0),   RGB(0, 255, 255),   RGB(255, 0, 255),   RGB(128, 128, 0),   RGB(128, 128, 128),
                RGB(128, 0, 128),   RGB(0, 128, 128),   RGB(0, 0, 128),     RGB(0, 128, 0),     RGB(128, 0, 0),
                RGB(192, 192, 192), RGB(128, 0, 255),   RGB(255, 0, 128),   RGB(0, 128, 255),   RGB(0, 255, 128),
                RGB(128, 255, 0),   RGB(255, 128, 0),   RGB(0, 128, 192),   RGB(0, 192, 128),   RGB(128, 192, 0)}
{
}

BOOL CSelDefaultColorDlg::Make(CWnd* parent) { return CreateIndirect(emptyChildTemplate(), parent); }

BOOL CSelDefaultColorDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    m_swatches.clear();
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            m_swatches.push_back(RECT{client.left + 8 + 41 * c, client.top + 8 + 25 * r, client.left + 41 + 41 * c,
                                      client.top + 28 + 25 * r});
    return TRUE;
}

void CSelDefaultColorDlg::OnPaint()
{
    paintBuffered(m_hWnd, [this](HDC dc, const RECT& client) {
        fill(dc, client, RGB(236, 233, 216));
        const size_t count = std::min({size_t(25), m_swatches.size(), m_colours.size()});
        for (size_t k = 0; k < count; ++k) {
            fill(dc, m_swatches[k], RGB(192, 192, 192));
            RECT inner = m_swatches[k];
            InflateRect(&inner, -2, -2);
            fill(dc, inner, m_colours[k]);
        }
    });
}

void CSelDefaultColorDlg::OnLButtonDown(UINT flags, CPoint point)
{
    for (size_t k = 0; k < m_swatches.size(); ++k) {
        if (!PtInRect(&m_swatches[k], point))
            continue;
        if (k >= m_colours.size())
            break;
        for (IColorNotify* listener : m_listeners)
            listener->OnColorSelected(m_colours[k]);
        return;
    }
    CDialog::OnLButtonDown(flags, point);
}

} // namespace tools

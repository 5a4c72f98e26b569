#include "MsgBox.h"

#include <algorithm>

#include "SundryObj.h"
#include "SystemIcons.h"
#include "platform/dialogtemplate.h"
#include "platform/winicon.h"

extern "C" __attribute__((weak)) int Veneer_KeepSkinOff(HWND window);

namespace tools {

namespace {

struct ButtonEntry {
    int id;
    const char* text;
    int result;
};

constexpr ButtonEntry kButtons[] = {
    {1009, "确定", IDOK},        {1010, "是(&Y)", IDYES},    {1011, "否(&N)", IDNO},
    {1012, "中止(&A)", IDABORT}, {1013, "重试(&R)", IDRETRY}, {1014, "忽略(&I)", IDIGNORE},
    {1015, "取消", IDCANCEL},    {1016, "重试(&T)", 10},      {1017, "继续(&C)", 11},
};

const platform::DialogTemplate& msgBoxTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = kMsgBoxTemplateId;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
        d.cx = 320;
        d.cy = 200;
        d.caption = "对话框";
        d.faceName = "MS Shell Dlg";
        d.pointSize = 9;
        int x = 4;
        for (const ButtonEntry& button : kButtons) {
            d.items.push_back({button.id, "Button", button.text, x, 180, 50, 14, BS_PUSHBUTTON | WS_TABSTOP, 0});
            x += 34;
        }
        return d;
    }();
    return t;
}

} // namespace

CMsgBox::CMsgBox(CWnd* parent) { InitModalIndirect(msgBoxTemplate(), parent); }

CMsgBox::~CMsgBox() = default;

std::vector<int> CMsgBox::ButtonIds(int buttonSet)
{
    switch (buttonSet) {
    case 1:
        return {1015, 1009};
    case 2:
        return {1014, 1013, 1012};
    case 3:
        return {1015, 1011, 1010};
    case 4:
        return {1011, 1010};
    case 5:
        return {1015, 1013};
    case 6:
        return {1017, 1016, 1015};
    default:
        return {1009};
    }
}

int CMsgBox::ButtonResult(int id)
{
    for (const ButtonEntry& button : kButtons)
        if (button.id == id)
            return button.result;
    return 0;
}

BOOL CMsgBox::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The box draws its whole face (text, icon, button band) in its own background: the skin,
    // which the host gives every captioned dialog as it shows, would paint it over blank.
    if (Veneer_KeepSkinOff != nullptr)
        Veneer_KeepSkinOff(m_hWnd);
    for (const ButtonEntry& button : kButtons)
        if (CWnd* control = GetDlgItem(button.id))
            control->ShowWindow(SW_HIDE);
    m_buttons.clear();
    for (int id : ButtonIds(m_buttonSet))
        if (CWnd* control = GetDlgItem(id)) {
            m_buttons.push_back(control);
            control->ShowWindow(SW_SHOW);
        }
    SetWindowText(m_caption.c_str());
    LayoutControls();
    return TRUE;
}

void CMsgBox::OnOK()
{
    // The Enter command of no button (IDOK) does not end the box. Enter on a button presses
    // that one: the first shown button has the focus, so Enter answers as it does.
}

BOOL CMsgBox::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (const int result = ButtonResult(id)) {
        EndDialog(result);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

CSize CMsgBox::BreakLines(CDC& dc, int widthLimit)
{
    auto measure = [&dc](const std::string& text) {
        RECT r{0, 0, 0, 0};
        dc.DrawText(text, &r, DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE);
        return CSize(r.right - r.left, r.bottom - r.top);
    };
    const int lineHeight = measure(m_text.empty() ? std::string(" ") : m_text).cy;
    const int step = lineHeight + kLineSpacing;
    m_lines.clear();
    std::string line;
    int y = 0;
    auto store = [&] {
        m_lines.push_back({line, y});
        line.clear();
        y += step;
    };
    for (std::size_t i = 0; i < m_text.size();) {
        // One character: a GBK lead byte takes its trail byte with it.
        const std::size_t length =
            (static_cast<unsigned char>(m_text[i]) >= 0x81 && i + 1 < m_text.size()) ? 2 : 1;
        const std::string character = m_text.substr(i, length);
        i += length;
        if (character == "\n") {
            store();
            continue;
        }
        line += character;
        if (!line.empty() && line.size() > character.size() && measure(line).cx > widthLimit) {
            line.resize(line.size() - character.size());
            store();
            line = character;
        }
        if (i >= m_text.size())
            store();
    }
    if (m_lines.empty())
        store(); // an empty text gives one empty line
    int width = 0;
    for (const Line& stored : m_lines)
        width = std::max(width, static_cast<int>(measure(stored.text).cx));
    return CSize(width, static_cast<int>(m_lines.size()) * step);
}

void CMsgBox::LayoutControls()
{
    CClientDC dc(this);
    HGDIOBJ oldFont = dc.SelectStockObject(DEFAULT_GUI_FONT);
    int left = 2 * kMargin;
    if (m_icon)
        left += kGap + m_iconWidth;
    const CSize block = BreakLines(dc, kMaxWidth - left);
    dc.SelectObject(oldFont);

    m_textTop = kMargin;
    if (block.cy < m_iconHeight)
        m_textTop += m_iconHeight / 2 - block.cy / 2;

    int buttonWidth = 0;
    m_buttonHeight = 0;
    if (!m_buttons.empty()) {
        CRect first;
        m_buttons.front()->GetWindowRect(&first);
        buttonWidth = first.Width();
        m_buttonHeight = first.Height();
    }
    const int count = static_cast<int>(m_buttons.size());
    const int clientWidth =
        std::max({kMinWidth, left + static_cast<int>(block.cx), kMargin + count * (buttonWidth + kGap)});
    const int clientHeight =
        std::max(static_cast<int>(block.cy), m_iconHeight) + 2 * kMargin + 2 * kGap + m_buttonHeight;

    RECT window{0, 0, clientWidth, clientHeight};
    ::AdjustWindowRectEx(&window, static_cast<DWORD>(GetStyle()), FALSE, static_cast<DWORD>(GetExStyle()));
    SetWindowPos(nullptr, 0, 0, window.right - window.left, window.bottom - window.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    int x = clientWidth - kGap - buttonWidth;
    const int y = clientHeight - kGap - m_buttonHeight;
    for (CWnd* button : m_buttons) {
        button->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        x -= buttonWidth + kGap;
    }
}

void CMsgBox::Draw(CDC& dc)
{
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, ::GetSysColor(COLOR_MENU));
    CRect upper = client;
    upper.bottom = client.bottom - 2 * kGap - m_buttonHeight;
    dc.FillSolidRect(&upper, RGB(255, 255, 255));
    int textX = kMargin;
    if (m_icon) {
        ::DrawIconEx(dc, kMargin, kMargin, m_icon, m_iconWidth, m_iconHeight, 0, nullptr, DI_NORMAL);
        textX = kMargin + m_iconWidth + kGap;
    }
    HGDIOBJ oldFont = dc.SelectStockObject(DEFAULT_GUI_FONT);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 0));
    for (const Line& line : m_lines)
        dc.TextOut(textX, m_textTop + line.y, line.text);
    dc.SelectObject(oldFont);
}

BOOL CMsgBox::OnEraseBkgnd(CDC* dc)
{
    // Double-buffered: the whole client is drawn in a memory bitmap and copied at once.
    CRect client;
    GetClientRect(&client);
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(dc, client.Width(), client.Height());
    CBitmap* old = memory.SelectObject(&bitmap);
    Draw(memory);
    dc->BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    memory.SelectObject(old);
    return TRUE;
}

void CMsgBox::OnPaint()
{
    // The picture is whole in every paint, whether or not an erase came first.
    CPaintDC dc(this);
    OnEraseBkgnd(&dc);
}

int runMsgBox(HWND owner, const MessageBoxRequest& request)
{
    CMsgBox box(owner ? CWnd::FromHandle(owner) : nullptr);
    box.m_buttonSet = static_cast<int>(request.buttons);
    box.m_text = request.text;
    box.m_caption = request.caption;
    HICON icon = createMessageIcon(request.icon);
    ICONINFO info;
    if (icon && ::GetIconInfo(icon, &info)) {
        BITMAP picture{};
        if (info.hbmColor && ::GetObject(info.hbmColor, sizeof picture, &picture)) {
            box.m_icon = icon;
            box.m_iconWidth = picture.bmWidth;
            box.m_iconHeight = picture.bmHeight;
        }
        if (info.hbmColor)
            ::DeleteObject(info.hbmColor);
        if (info.hbmMask)
            ::DeleteObject(info.hbmMask);
    }
    const int result = static_cast<int>(box.DoModal());
    if (icon)
        ::DestroyIcon(icon);
    return result;
}

} // namespace tools

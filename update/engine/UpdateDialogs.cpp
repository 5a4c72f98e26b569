#include "UpdateDialogs.h"

#include "platform/dialogtemplate.h"

namespace {

constexpr COLORREF kGround = RGB(0x22, 0x22, 0x22);
constexpr COLORREF kGroundDarker = RGB(0x12, 0x12, 0x12);
constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);

const platform::DialogTemplate& askTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = 130;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
        d.cx = 393;
        d.cy = 197;
        d.caption = "检测到可升级版本";
        d.pointSize = 9;
        d.faceName = "微软雅黑";
        d.items = {
            {1006, "Static", "升级日志：", 7, 7, 80, 10, SS_LEFT, 0},
            {1003, "Edit", "", 7, 19, 379, 128,
             ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 0},
            {1007, "Static", "", 7, 152, 379, 18, SS_LEFT, 0},
            {1004, "Button", "是", 280, 176, 50, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
            {1005, "Button", "否", 336, 176, 50, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
        };
        return d;
    }();
    return t;
}

// The dark templates carry placeholders; OnInitDialog places every control in pixels.
platform::DialogTemplate darkTemplate(int id, std::vector<platform::DialogItemTemplate> items)
{
    platform::DialogTemplate d;
    d.id = id;
    d.style = WS_POPUP | DS_MODALFRAME | DS_CENTER;
    d.cx = 300;
    d.cy = 170;
    d.caption = "自动升级";
    d.pointSize = 9;
    d.faceName = "微软雅黑";
    d.items = std::move(items);
    return d;
}

HFONT makeFont(int points)
{
    return CreateFont(-points * 96 / 72, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "微软雅黑");
}

// Enter and Escape are no dialog keys here: they neither answer nor cancel.
bool swallowDialogKeys(const MSG* message)
{
    return (message->message == WM_KEYDOWN || message->message == WM_KEYUP || message->message == WM_CHAR) &&
           (message->wParam == VK_RETURN || message->wParam == VK_ESCAPE || message->wParam == VK_CANCEL);
}

void fill(HDC dc, const RECT& r, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

} // namespace

// --- CAskUserDlg ---------------------------------------------------------------------------

CAskUserDlg::CAskUserDlg(CWnd* parent)
{
    m_pParentWnd = parent;
}

void CAskUserDlg::SetTexts(const std::string& contents, const std::string& line)
{
    m_contents = contents;
    m_line = line;
}

INT_PTR CAskUserDlg::DoModal()
{
    if (!InitModalIndirect(askTemplate(), m_pParentWnd))
        return -1;
    INT_PTR result = CDialog::DoModal();
    if (m_white)
        DeleteObject(m_white);
    m_white = nullptr;
    return result;
}

BOOL CAskUserDlg::CreateShown()
{
    if (!CreateIndirect(askTemplate(), m_pParentWnd))
        return FALSE;
    ::ShowWindow(m_hWnd, SW_SHOW);
    return TRUE;
}

BOOL CAskUserDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ::SetDlgItemText(m_hWnd, 1003, m_contents.c_str());
    ::SetDlgItemText(m_hWnd, 1007, m_line.c_str());
    // The focus on the answer, so the contents are not shown selected.
    ::SetFocus(::GetDlgItem(m_hWnd, 1004));
    return FALSE;
}

BOOL CAskUserDlg::PreTranslateMessage(MSG* message)
{
    return swallowDialogKeys(message) || CDialog::PreTranslateMessage(message);
}

void CAskUserDlg::OnClose()
{
    EndDialog(IDNO);
}

BOOL CAskUserDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED && (id == 1004 || id == 1005)) {
        EndDialog(id == 1004 ? IDYES : IDNO);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

HBRUSH CAskUserDlg::OnCtlColor(CDC* dc, CWnd* control, UINT kind)
{
    if (control && ::GetDlgCtrlID(control->m_hWnd) == 1003) {
        if (!m_white)
            m_white = CreateSolidBrush(kWhite);
        dc->SetTextColor(RGB(0, 0, 0));
        dc->SetBkColor(kWhite);
        return m_white;
    }
    return CDialog::OnCtlColor(dc, control, kind);
}

// --- the dark dialogs ------------------------------------------------------------------------

CUpdateDarkDlg::CUpdateDarkDlg(CWnd* parent, UINT)
{
    m_pParentWnd = parent;
}

CUpdateDarkDlg::~CUpdateDarkDlg()
{
    for (HGDIOBJ object : {HGDIOBJ(m_large), HGDIOBJ(m_small), HGDIOBJ(m_dark), HGDIOBJ(m_darker)})
        if (object)
            DeleteObject(object);
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

void CUpdateDarkDlg::SetTexts(const std::string& first, const std::string& second)
{
    m_first = first;
    m_second = second;
}

INT_PTR CUpdateDarkDlg::DoModal()
{
    if (!InitModalIndirect(dialogTemplate(), m_pParentWnd))
        return -1;
    return CDialog::DoModal();
}

BOOL CUpdateDarkDlg::CreateShown()
{
    if (!CreateIndirect(dialogTemplate(), m_pParentWnd))
        return FALSE;
    ::ShowWindow(m_hWnd, SW_SHOW);
    return TRUE;
}

void CUpdateDarkDlg::move(const Place& p)
{
    if (HWND control = ::GetDlgItem(m_hWnd, p.id))
        ::MoveWindow(control, p.x, p.y, p.cx, p.cy, TRUE);
}

BOOL CUpdateDarkDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_large)
        m_large = makeFont(18);
    if (!m_small)
        m_small = makeFont(9);
    if (!m_dark)
        m_dark = CreateSolidBrush(kGround);
    if (!m_darker)
        m_darker = CreateSolidBrush(kGroundDarker);
    RECT r;
    ::GetWindowRect(m_hWnd, &r);
    ::MoveWindow(m_hWnd, r.left, r.top, 536, 309, TRUE);
    ::SetDlgItemText(m_hWnd, firstTextId(), m_first.c_str());
    ::SetDlgItemText(m_hWnd, secondTextId(), m_second.c_str());
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        bool large = false;
        if (groundOf(::GetDlgCtrlID(child), large) >= 0)
            ::SendMessage(child, WM_SETFONT, WPARAM(large ? m_large : m_small), TRUE);
    }
    place();
    return TRUE;
}

BOOL CUpdateDarkDlg::PreTranslateMessage(MSG* message)
{
    return swallowDialogKeys(message) || CDialog::PreTranslateMessage(message);
}

void CUpdateDarkDlg::OnClose()
{
    EndDialog(IDNO);
}

BOOL CUpdateDarkDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED && (endsWithYes(id) || endsWithNo(id))) {
        EndDialog(endsWithYes(id) ? IDYES : IDNO);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

HBRUSH CUpdateDarkDlg::OnCtlColor(CDC* dc, CWnd* control, UINT kind)
{
    bool large = false;
    int ground = control ? groundOf(::GetDlgCtrlID(control->m_hWnd), large) : -1;
    if (ground < 0)
        return CDialog::OnCtlColor(dc, control, kind);
    dc->SetTextColor(kWhite);
    dc->SetBkColor(COLORREF(ground));
    return COLORREF(ground) == kGround ? m_dark : m_darker;
}

BOOL CUpdateDarkDlg::OnEraseBkgnd(CDC* dc)
{
    RECT r;
    ::GetClientRect(m_hWnd, &r);
    fill(dc->m_hDC, r, ground());
    return TRUE;
}

void CUpdateDarkDlg::OnLButtonDown(UINT flags, CPoint point)
{
    if (point.y < 160) {
        // As if the caption were dragged: the system's move loop from the pressed point.
        POINT screen{point.x, point.y};
        ::ClientToScreen(m_hWnd, &screen);
        constexpr WPARAM kMoveByCaption = 0xF012; // SC_MOVE | HTCAPTION
        ::SendMessage(m_hWnd, WM_SYSCOMMAND, kMoveByCaption, MAKELPARAM(screen.x, screen.y));
        return;
    }
    CDialog::OnLButtonDown(flags, point);
}

void CUpdateDarkDlg::OnDrawItem(int id, LPDRAWITEMSTRUCT item)
{
    HDC dc = item->hDC;
    RECT r = item->rcItem;
    bool pressed = (item->itemState & ODS_SELECTED) != 0;
    char text[64] = {};
    ::GetWindowText(item->hwndItem, text, sizeof text);
    if (endsWithYes(id)) {
        fill(dc, r, pressed ? RGB(0x1E, 0x6F, 0xC8) : RGB(0x2B, 0x87, 0xE8));
    } else if (id == 1008) {
        fill(dc, r, ground());
        // The close cross.
        HPEN pen = CreatePen(PS_SOLID, 2, pressed ? RGB(0xAA, 0xAA, 0xAA) : kWhite);
        HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, r.left + 7, r.top + 7, nullptr);
        LineTo(dc, r.right - 7, r.bottom - 7);
        MoveToEx(dc, r.right - 7, r.top + 7, nullptr);
        LineTo(dc, r.left + 7, r.bottom - 7);
        SelectObject(dc, old);
        DeleteObject(pen);
        return;
    } else if (endsWithNo(id)) {
        fill(dc, r, pressed ? RGB(0x38, 0x38, 0x38) : RGB(0x44, 0x44, 0x44));
    } else {
        // Logo and picture: an upward arrow in a disc of the confirm colour.
        fill(dc, r, ground());
        HBRUSH brush = CreateSolidBrush(RGB(0x2B, 0x87, 0xE8));
        HGDIOBJ oldBrush = SelectObject(dc, brush);
        HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
        Ellipse(dc, r.left, r.top, r.right, r.bottom);
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(brush);
        int w = r.right - r.left, h = r.bottom - r.top;
        HPEN pen = CreatePen(PS_SOLID, std::max(2, w / 10), kWhite);
        HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, r.left + w / 2, r.top + h * 3 / 4, nullptr);
        LineTo(dc, r.left + w / 2, r.top + h / 4);
        MoveToEx(dc, r.left + w / 4, r.top + h / 2, nullptr);
        LineTo(dc, r.left + w / 2, r.top + h / 4);
        LineTo(dc, r.left + w * 3 / 4, r.top + h / 2);
        SelectObject(dc, old);
        DeleteObject(pen);
        return;
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kWhite);
    HGDIOBJ old = SelectObject(dc, m_small);
    DrawText(dc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, old);
}

// --- CAskUserNewDlg --------------------------------------------------------------------------

const platform::DialogTemplate& CAskUserNewDlg::dialogTemplate() const
{
    static const platform::DialogTemplate t = darkTemplate(131, {
        {1004, "Button", "立即升级", 0, 0, 10, 10, BS_OWNERDRAW | WS_TABSTOP, 0},
        {1005, "Button", "以后再说", 0, 0, 10, 10, BS_OWNERDRAW | WS_TABSTOP, 0},
        {1008, "Button", "", 0, 0, 10, 10, BS_OWNERDRAW, 0},
        {1003, "Static", "", 0, 0, 10, 10, SS_LEFT, 0},
        {1009, "Static", "自动升级", 0, 0, 10, 10, SS_LEFT, 0},
        {10010, "Button", "", 0, 0, 10, 10, BS_OWNERDRAW | WS_DISABLED, 0},
        {1011, "Button", "", 0, 0, 10, 10, BS_OWNERDRAW | WS_DISABLED, 0},
        {1012, "Static", "检测到可升级版本", 0, 0, 10, 10, SS_LEFT, 0},
        {1007, "Static", "", 0, 0, 10, 10, SS_LEFT, 0},
    });
    return t;
}

int CAskUserNewDlg::groundOf(int id, bool& large) const
{
    large = id == 1012;
    switch (id) {
    case 1003:
        return int(kGroundDarker);
    case 1009:
    case 1007:
    case 1012:
        return int(kGround);
    default:
        return -1;
    }
}

void CAskUserNewDlg::place()
{
    for (const Place& p : {Place{1004, 415, 240, 104, 36}, Place{1005, 300, 240, 104, 36},
                           Place{1008, 500, 5, 24, 24}, Place{1003, 30, 120, 470, 100},
                           Place{1009, 40, 15, 100, 15}, Place{10010, 10, 10, 22, 22},
                           Place{1011, 10, 50, 54, 54}, Place{1012, 85, 50, 315, 40},
                           Place{1007, 85, 90, 415, 15}})
        move(p);
}

// --- CUpdateEndDlg ---------------------------------------------------------------------------

const platform::DialogTemplate& CUpdateEndDlg::dialogTemplate() const
{
    static const platform::DialogTemplate t = darkTemplate(1014, {
        {1004, "Button", "确定", 0, 0, 10, 10, BS_OWNERDRAW | WS_TABSTOP, 0},
        {1008, "Button", "", 0, 0, 10, 10, BS_OWNERDRAW, 0},
        {1013, "Static", "自动升级", 0, 0, 10, 10, SS_LEFT, 0},
        {1009, "Button", "", 0, 0, 10, 10, BS_OWNERDRAW | WS_DISABLED, 0},
        {1010, "Button", "", 0, 0, 10, 10, BS_OWNERDRAW | WS_DISABLED, 0},
        {1012, "Static", "", 0, 0, 10, 10, SS_LEFT, 0},
        {1011, "Static", "", 0, 0, 10, 10, SS_LEFT, 0},
    });
    return t;
}

COLORREF CAskUserNewDlg::ground() const
{
    return kGround;
}

COLORREF CUpdateEndDlg::ground() const
{
    return kGroundDarker;
}

int CUpdateEndDlg::groundOf(int id, bool& large) const
{
    large = id == 1012;
    return (id == 1013 || id == 1011 || id == 1012) ? int(kGroundDarker) : -1;
}

void CUpdateEndDlg::place()
{
    for (const Place& p : {Place{1004, 415, 240, 104, 36}, Place{1008, 500, 5, 24, 24},
                           Place{1013, 40, 15, 100, 15}, Place{1009, 10, 10, 22, 22},
                           Place{1010, 10, 50, 54, 54}, Place{1012, 85, 50, 315, 130},
                           Place{1011, 85, 230, 415, 16}})
        move(p);
}

// --- the engine's question ------------------------------------------------------------------

#include "UpdateObj.h"

int CUpdateObj::ShowQuestion(HWND parent, bool forced, const std::string& contents, const std::string& line)
{
    CWnd* owner = parent ? CWnd::FromHandle(parent) : nullptr;
    if (forced) {
        CAskUserDlg dialog(owner);
        dialog.SetTexts(contents, line);
        return static_cast<int>(dialog.DoModal());
    }
    CAskUserNewDlg dialog(owner);
    dialog.SetTexts(contents, line);
    return static_cast<int>(dialog.DoModal());
}

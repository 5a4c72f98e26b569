/*
 * Builds the update dialogs from templates held in memory and turns their buttons into IDYES or
 * IDNO. The base class fills in the two texts, sets the focus and maps button ids to answers; the
 * dark layer adds pixel layout, fonts and all painting. SetTexts has to come before DoModal or
 * CreateShown, because OnInitDialog copies the texts into the controls once. Dialogs keep
 * references to their template and look, so both live in function-local statics that outlast every
 * dialog. ShowQuestion is the engine's way in and picks the dialog by the forced flag.
 */
#include "UpdateDialogs.h"

#include "platform/dialogtemplate.h"

namespace {

constexpr COLORREF kGround = RGB(0x22, 0x22, 0x22);
// Ground of the log text in CAskUserNewDlg and of the whole CUpdateEndDlg.
constexpr COLORREF kGroundDarker = RGB(0x12, 0x12, 0x12);
constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kConfirm = RGB(0x2B, 0x87, 0xE8);

// Returned by reference to a static, since the dialog stores that reference and reads the template
// again when it is shown. Sizes here are dialog units, not pixels.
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
    // Without WS_CAPTION there is no title bar, so the dark dialogs draw their own close cross and
    // start the window move themselves.
    d.style = WS_POPUP | DS_MODALFRAME | DS_CENTER;
    // This size lasts only until OnInitDialog sets 536 by 309 pixels.
    d.cx = 300;
    d.cy = 170;
    d.caption = "自动升级";
    d.pointSize = 9;
    d.faceName = "微软雅黑";
    d.items = std::move(items);
    return d;
}

// The negative height asks for character height in pixels at a fixed 96 dpi: 18 points give -24
// and 9 points give -12. The caller owns the font and has to delete it.
HFONT makeFont(int points)
{
    return CreateFont(-points * 96 / 72, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "微软雅黑");
}

// Enter and Escape are no dialog keys here: they neither answer nor cancel.
bool swallowDialogKeys(const MSG* message)
{
    // The same constants serve for WM_CHAR, where 13 and 27 are the characters that Enter and
    // Escape produce.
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

// --- what the dialogs share -----------------------------------------------------------------

CUpdateDialogBase::CUpdateDialogBase(CWnd* parent, const platform::DialogTemplate& dialogTemplate, Answers answers)
    : m_template(dialogTemplate), m_answers(std::move(answers))
{
    // The parent is stored directly because the base is built by its default constructor; DoModal
    // and CreateShown read it later, and it may be null.
    m_pParentWnd = parent;
}

void CUpdateDialogBase::SetTexts(const std::string& first, const std::string& second)
{
    m_first = first;
    m_second = second;
}

// Hands the template over first, then runs the modal loop. A refused template gives -1, which is
// neither IDYES nor IDNO, and ShowQuestion passes it on unchanged.
INT_PTR CUpdateDialogBase::DoModal()
{
    if (!InitModalIndirect(m_template, m_pParentWnd))
        return -1;
    return CDialog::DoModal();
}

BOOL CUpdateDialogBase::CreateShown()
{
    // The templates carry no WS_VISIBLE, so a window created outside a modal loop has to be shown
    // explicitly.
    if (!CreateIndirect(m_template, m_pParentWnd))
        return FALSE;
    ::ShowWindow(m_hWnd, SW_SHOW);
    return TRUE;
}

BOOL CUpdateDialogBase::OnInitDialog()
{
    CDialog::OnInitDialog();
    ::SetDlgItemText(m_hWnd, m_answers.firstTextId, m_first.c_str());
    ::SetDlgItemText(m_hWnd, m_answers.secondTextId, m_second.c_str());
    // The focus on the answer, so no text is shown selected.
    ::SetFocus(::GetDlgItem(m_hWnd, m_answers.yesId));
    // FALSE tells the dialog manager that the focus is already set. With TRUE it would go to the
    // first tab stop, which in askTemplate is the log edit 1003.
    return FALSE;
}

BOOL CUpdateDialogBase::PreTranslateMessage(MSG* message)
{
    // TRUE marks the message as consumed before the dialog manager sees it, so Enter and Escape do
    // not become IDOK or IDCANCEL.
    return swallowDialogKeys(message) || CDialog::PreTranslateMessage(message);
}

void CUpdateDialogBase::OnClose()
{
    // Closing the window counts as No. The default handling leads to OnCancel, which is empty in
    // this class and would leave the dialog open.
    EndDialog(IDNO);
}

BOOL CUpdateDialogBase::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    // BN_CLICKED is 0, so IDOK and IDCANCEL commands from the dialog manager pass this test too;
    // they match no answer id and fall through to the empty OnOK and OnCancel.
    if (HIWORD(wParam) == BN_CLICKED) {
        if (id == m_answers.yesId) {
            EndDialog(IDYES);
            return TRUE;
        }
        for (int no : m_answers.noIds)
            if (id == no) {
                EndDialog(IDNO);
                return TRUE;
            }
    }
    return CDialog::OnCommand(wParam, lParam);
}

// --- CAskUserDlg ---------------------------------------------------------------------------

CAskUserDlg::CAskUserDlg(CWnd* parent) : CUpdateDialogBase(parent, askTemplate(), {1003, 1007, 1004, {1005}}) {}

CAskUserDlg::~CAskUserDlg()
{
    // The brush stays alive as long as the dialog, because the system still paints with it after
    // OnCtlColor has returned.
    if (m_white)
        DeleteObject(m_white);
}

HBRUSH CAskUserDlg::OnCtlColor(CDC* dc, CWnd* control, UINT kind)
{
    // The control is picked by id and not by kind, since a read-only edit asks for its colours as
    // a static would and would otherwise come out grey.
    if (control && ::GetDlgCtrlID(control->m_hWnd) == 1003) {
        if (!m_white)
            m_white = CreateSolidBrush(kWhite);
        dc->SetTextColor(RGB(0, 0, 0));
        // The background colour fills the cells behind the characters and the returned brush fills
        // the rest, so the two have to be the same colour.
        dc->SetBkColor(kWhite);
        return m_white;
    }
    return CDialog::OnCtlColor(dc, control, kind);
}

// --- the dark dialogs ------------------------------------------------------------------------

CUpdateDarkDlg::CUpdateDarkDlg(CWnd* parent, const platform::DialogTemplate& dialogTemplate, Answers answers,
                               const Look& look)
    : CUpdateDialogBase(parent, dialogTemplate, answers), m_look(look), m_yesId(answers.yesId)
{
}

CUpdateDarkDlg::~CUpdateDarkDlg()
{
    // A window from CreateShown may still exist here. It goes first, because its controls use the
    // fonts and brushes deleted below.
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
    for (HFONT font : {m_large, m_small})
        if (font)
            DeleteObject(font);
    for (auto& [colour, brush] : m_brushes)
        DeleteObject(brush);
}

// Writes ground only when it returns true, so callers must not read it after a false.
bool CUpdateDarkDlg::textGround(int id, COLORREF& ground) const
{
    for (const auto& [textId, colour] : m_look.texts)
        if (textId == id) {
            ground = colour;
            return true;
        }
    return false;
}

// Keeps one brush per colour, created on first use. The brushes belong to m_brushes and callers
// must not delete them; the four texts of askNewLook share two.
HBRUSH CUpdateDarkDlg::brushOf(COLORREF colour)
{
    for (auto& [known, brush] : m_brushes)
        if (known == colour)
            return brush;
    m_brushes.emplace_back(colour, CreateSolidBrush(colour));
    return m_brushes.back().second;
}

// Creates the fonts, sizes the window, gives the children their fonts and places, and leaves texts
// and focus to the base at the end. The fonts must exist before the first OnDrawItem, which
// selects m_small.
BOOL CUpdateDarkDlg::OnInitDialog()
{
    if (!m_large)
        m_large = makeFont(18);
    if (!m_small)
        m_small = makeFont(9);
    RECT r;
    ::GetWindowRect(m_hWnd, &r);
    ::MoveWindow(m_hWnd, r.left, r.top, 536, 309, TRUE);
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        const int id = ::GetDlgCtrlID(child);
        COLORREF ground;
        // Takes in the coloured texts and the drawn buttons. WM_SETFONT passes the handle and no
        // copy, so the fonts have to outlive the controls.
        if (textGround(id, ground) || ::GetWindowLong(child, GWL_STYLE) & BS_OWNERDRAW)
            ::SendMessage(child, WM_SETFONT, WPARAM(id == m_look.largeTextId ? m_large : m_small), TRUE);
    }
    for (const Place& p : m_look.places)
        if (HWND control = ::GetDlgItem(m_hWnd, p.id))
            ::MoveWindow(control, p.x, p.y, p.cx, p.cy, TRUE);
    return CUpdateDialogBase::OnInitDialog();
}

HBRUSH CUpdateDarkDlg::OnCtlColor(CDC* dc, CWnd* control, UINT kind)
{
    COLORREF ground;
    // Controls that the look does not list keep the default colours.
    if (!control || !textGround(::GetDlgCtrlID(control->m_hWnd), ground))
        return CDialog::OnCtlColor(dc, control, kind);
    dc->SetTextColor(kWhite);
    dc->SetBkColor(ground);
    return brushOf(ground);
}

BOOL CUpdateDarkDlg::OnEraseBkgnd(CDC* dc)
{
    RECT r;
    ::GetClientRect(m_hWnd, &r);
    fill(dc->m_hDC, r, m_look.ground);
    // TRUE reports the background as erased, which keeps the default colour from being painted
    // over the dark ground.
    return TRUE;
}

void CUpdateDarkDlg::OnLButtonDown(UINT flags, CPoint point)
{
    // The point is in client coordinates; with no title bar, 160 counts from the top of the
    // window.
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

// Paints every owner-drawn button in one of three ways: the cross for 1008, the arrow disc for a
// button without text, a filled rectangle with a caption for the rest. The cross has to be tested
// first, since 1008 has an empty text as well and would come out as a disc.
void CUpdateDarkDlg::OnDrawItem(int id, LPDRAWITEMSTRUCT item)
{
    HDC dc = item->hDC;
    RECT r = item->rcItem;
    const bool pressed = (item->itemState & ODS_SELECTED) != 0;
    // A caption longer than 63 bytes is cut.
    char text[64] = {};
    ::GetWindowText(item->hwndItem, text, sizeof text);
    if (id == 1008) {
        // The close cross.
        fill(dc, r, m_look.ground);
        HPEN pen = CreatePen(PS_SOLID, 2, pressed ? RGB(0xAA, 0xAA, 0xAA) : kWhite);
        HGDIOBJ old = SelectObject(dc, pen);
        // For the 24 by 24 button the strokes run between 7 and 17 in both directions.
        MoveToEx(dc, r.left + 7, r.top + 7, nullptr);
        LineTo(dc, r.right - 7, r.bottom - 7);
        MoveToEx(dc, r.right - 7, r.top + 7, nullptr);
        LineTo(dc, r.left + 7, r.bottom - 7);
        // The old pen goes back first, because a pen must not be deleted while it is selected into
        // a device context.
        SelectObject(dc, old);
        DeleteObject(pen);
        return;
    }
    if (!text[0]) {
        // Logo and picture: an upward arrow in a disc of the confirm colour.
        fill(dc, r, m_look.ground);
        HBRUSH brush = CreateSolidBrush(kConfirm);
        HGDIOBJ oldBrush = SelectObject(dc, brush);
        // The null pen leaves the disc without an outline.
        HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
        Ellipse(dc, r.left, r.top, r.right, r.bottom);
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(brush);
        const int w = r.right - r.left, h = r.bottom - r.top;
        // The stroke grows with the control: 5 pixels for the 54 pixel picture, 2 for the 22 pixel
        // logo.
        HPEN pen = CreatePen(PS_SOLID, std::max(2, w / 10), kWhite);
        HGDIOBJ old = SelectObject(dc, pen);
        // The shaft, then the two sides of the head. In a 54 by 54 control the shaft goes from
        // (27,40) to (27,13) and the head from (13,27) over (27,13) to (40,27).
        MoveToEx(dc, r.left + w / 2, r.top + h * 3 / 4, nullptr);
        LineTo(dc, r.left + w / 2, r.top + h / 4);
        MoveToEx(dc, r.left + w / 4, r.top + h / 2, nullptr);
        LineTo(dc, r.left + w / 2, r.top + h / 4);
        LineTo(dc, r.left + w * 3 / 4, r.top + h / 2);
        SelectObject(dc, old);
        DeleteObject(pen);
        return;
    }
    if (id == m_yesId)
        fill(dc, r, pressed ? RGB(0x1E, 0x6F, 0xC8) : kConfirm);
    else
        fill(dc, r, pressed ? RGB(0x38, 0x38, 0x38) : RGB(0x44, 0x44, 0x44));
    // Transparent mode keeps the fill visible behind the caption.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kWhite);
    HGDIOBJ old = SelectObject(dc, m_small);
    DrawText(dc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, old);
}

// --- CAskUserNewDlg and CUpdateEndDlg --------------------------------------------------------

namespace {

const platform::DialogTemplate& askNewTemplate()
{
    // 10010 and 1011 must keep their empty text, since that is what makes OnDrawItem draw the
    // arrow disc. 1003 and 1007 are empty because OnInitDialog fills them.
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

const CUpdateDarkDlg::Look& askNewLook()
{
    // Places are id, x, y, width and height in pixels. A control added to the template needs an
    // entry here, or it stays tiny in the upper left corner; a text also needs its ground in the
    // second list.
    static const CUpdateDarkDlg::Look look{
        kGround,
        {{1003, kGroundDarker}, {1009, kGround}, {1007, kGround}, {1012, kGround}},
        1012,
        {{1004, 415, 240, 104, 36}, {1005, 300, 240, 104, 36}, {1008, 500, 5, 24, 24},
         {1003, 30, 120, 470, 100}, {1009, 40, 15, 100, 15}, {10010, 10, 10, 22, 22},
         {1011, 10, 50, 54, 54}, {1012, 85, 50, 315, 40}, {1007, 85, 90, 415, 15}},
    };
    return look;
}

// Ids are reused with other roles than in askNewTemplate: 1009 is a drawn button here and a text
// there, and 1011 is the other way round. The look has to match its own template.
const platform::DialogTemplate& endTemplate()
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

const CUpdateDarkDlg::Look& endLook()
{
    // One ground for the dialog and its texts, so brushOf creates a single brush.
    static const CUpdateDarkDlg::Look look{
        kGroundDarker,
        {{1013, kGroundDarker}, {1011, kGroundDarker}, {1012, kGroundDarker}},
        1012,
        {{1004, 415, 240, 104, 36}, {1008, 500, 5, 24, 24}, {1013, 40, 15, 100, 15},
         {1009, 10, 10, 22, 22}, {1010, 10, 50, 54, 54}, {1012, 85, 50, 315, 130},
         {1011, 85, 230, 415, 16}},
    };
    return look;
}

} // namespace

CAskUserNewDlg::CAskUserNewDlg(CWnd* parent)
    : CUpdateDarkDlg(parent, askNewTemplate(), {1003, 1007, 1004, {1005, 1008}}, askNewLook())
{
}

CUpdateEndDlg::CUpdateEndDlg(CWnd* parent)
    : CUpdateDarkDlg(parent, endTemplate(), {1012, 1011, 1004, {1008}}, endLook())
{
}

// --- the engine's question ------------------------------------------------------------------

#include "UpdateObj.h"

int CUpdateObj::ShowQuestion(HWND parent, bool forced, const std::string& contents, const std::string& line)
{
    CWnd* owner = parent ? CWnd::FromHandle(parent) : nullptr;
    // The flag changes only which dialog appears. Both offer a No, so the caller has to deal with
    // IDNO in the forced case too.
    if (forced) {
        CAskUserDlg dialog(owner);
        dialog.SetTexts(contents, line);
        return static_cast<int>(dialog.DoModal());
    }
    CAskUserNewDlg dialog(owner);
    dialog.SetTexts(contents, line);
    return static_cast<int>(dialog.DoModal());
}

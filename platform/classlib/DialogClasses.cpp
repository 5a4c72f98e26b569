// CDialogEx, property sheets and pages, the common dialog classes and the common-control
// wrappers that need more than a message.
#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/afxdlgs.h"

IMPLEMENT_DYNAMIC(CDialogEx, CDialog)
IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)

// CDialogEx.
CDialogEx::CDialogEx() = default;
CDialogEx::CDialogEx(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}
CDialogEx::CDialogEx(LPCSTR templateName, CWnd* parent) : CDialog(templateName, parent) {}

CDialogEx::~CDialogEx()
{
    if (m_brBack)
        ::DeleteObject(m_brBack);
    if (m_hBkgrBitmap && m_bAutoDestroyBmp)
        ::DeleteObject(m_hBkgrBitmap);
}

void CDialogEx::SetBackgroundColor(COLORREF colour, BOOL repaint)
{
    if (m_brBack)
        ::DeleteObject(m_brBack);
    m_brBack = ::CreateSolidBrush(colour);
    m_backColour = colour;
    if (repaint && m_hWnd)
        Invalidate();
}

void CDialogEx::SetBackgroundImage(HBITMAP bitmap, BOOL autoDestroy, BOOL repaint)
{
    if (m_hBkgrBitmap && m_bAutoDestroyBmp && m_hBkgrBitmap != bitmap)
        ::DeleteObject(m_hBkgrBitmap);
    m_hBkgrBitmap = bitmap;
    m_bAutoDestroyBmp = autoDestroy;
    if (repaint && m_hWnd)
        Invalidate();
}

BOOL CDialogEx::OnEraseBkgnd(CDC* dc)
{
    if (!m_brBack && !m_hBkgrBitmap)
        return CDialog::OnEraseBkgnd(dc);
    CRect client;
    GetClientRect(&client);
    ::FillRect(dc->m_hDC, &client, m_brBack ? m_brBack : ::GetSysColorBrush(COLOR_BTNFACE));
    if (m_hBkgrBitmap) {
        BITMAP info;
        if (::GetObject(m_hBkgrBitmap, sizeof info, &info)) {
            HDC source = ::CreateCompatibleDC(dc->m_hDC);
            HGDIOBJ old = ::SelectObject(source, m_hBkgrBitmap);
            ::BitBlt(dc->m_hDC, 0, 0, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
            ::SelectObject(source, old);
            ::DeleteDC(source);
        }
    }
    return TRUE;
}

HBRUSH CDialogEx::OnCtlColor(CDC* dc, CWnd* control, UINT kind)
{
    if (m_brBack && (kind == UINT(WM_CTLCOLORSTATIC - WM_CTLCOLORMSGBOX) ||
                     kind == UINT(WM_CTLCOLORBTN - WM_CTLCOLORMSGBOX) ||
                     kind == UINT(WM_CTLCOLORDLG - WM_CTLCOLORMSGBOX))) {
        dc->SetBkColor(m_backColour);
        return m_brBack;
    }
    return CDialog::OnCtlColor(dc, control, kind);
}

// Property pages.
CPropertyPage::CPropertyPage() = default;
CPropertyPage::CPropertyPage(UINT templateId, UINT) : CDialog(templateId, nullptr) {}
CPropertyPage::~CPropertyPage() = default;

BOOL CPropertyPage::OnSetActive()
{
    if (!m_hWnd)
        return FALSE;
    UpdateData(FALSE);
    return TRUE;
}

BOOL CPropertyPage::OnKillActive()
{
    return UpdateData(TRUE);
}

BOOL CPropertyPage::OnApply()
{
    OnOK();
    return TRUE;
}

void CPropertyPage::OnOK() {}
void CPropertyPage::OnCancel() {}
void CPropertyPage::OnReset()
{
    OnCancel();
}
BOOL CPropertyPage::OnQueryCancel()
{
    return TRUE;
}

void CPropertyPage::SetModified(BOOL changed)
{
    m_modified = changed;
    if (m_sheet)
        m_sheet->UpdateApply();
}

BOOL CPropertyPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // OK and Cancel of a page (Enter, Esc) are the sheet's.
    if (HIWORD(wParam) == BN_CLICKED && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) &&
        m_sheet) {
        m_sheet->PressButton(LOWORD(wParam) == IDOK ? PSBTN_OK : PSBTN_CANCEL);
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}

BOOL CPropertyPage::PreTranslateMessage(MSG* message)
{
    if (message->message >= WM_KEYFIRST && message->message <= WM_KEYLAST && m_hWnd &&
        (message->hwnd == m_hWnd || ::IsChild(m_hWnd, message->hwnd))) {
        // Ctrl+Tab changes pages: the sheet's key.
        if (message->message == WM_KEYDOWN && message->wParam == VK_TAB &&
            (::GetKeyState(VK_CONTROL) & 0x8000) && m_sheet)
            return m_sheet->PreTranslateMessage(message);
        // Enter and Esc go to the sheet's buttons.
        if (message->message == WM_KEYDOWN &&
            (message->wParam == VK_RETURN || message->wParam == VK_ESCAPE) && m_sheet) {
            LRESULT code =
                ::SendMessage(message->hwnd, WM_GETDLGCODE, message->wParam, LPARAM(message));
            if (!(code & DLGC_WANTALLKEYS)) {
                m_sheet->PressButton(message->wParam == VK_RETURN ? PSBTN_OK : PSBTN_CANCEL);
                return TRUE;
            }
        }
        return ::IsDialogMessage(m_hWnd, message);
    }
    return FALSE;
}

// Property sheets.
CPropertySheet::CPropertySheet(LPCSTR caption, CWnd* parent, UINT selectPage)
    : m_strCaption(caption ? caption : ""), m_pParentWnd(parent), m_active(int(selectPage))
{
}

CPropertySheet::~CPropertySheet()
{
    if (m_hWnd && ::IsWindow(m_hWnd)) {
        HWND handle = m_hWnd;
        for (CPropertyPage* page : m_pages)
            page->m_sheet = nullptr;
        UnsubclassWindow();
        ::DestroyWindow(handle);
    }
}

void CPropertySheet::AddPage(CPropertyPage* page)
{
    if (!page)
        return;
    page->m_sheet = this;
    m_pages.push_back(page);
    if (m_hWnd) {
        const platform::DialogTemplate* shape = page->templateToUse();
        std::string title = page->m_caption.empty() && shape ? shape->caption : page->m_caption;
        m_tab.InsertItem(int(m_pages.size()) - 1, title.c_str());
    }
}

void CPropertySheet::RemovePage(CPropertyPage* page)
{
    RemovePage(GetPageIndex(page));
}

void CPropertySheet::RemovePage(int index)
{
    if (index < 0 || index >= int(m_pages.size()))
        return;
    CPropertyPage* page = m_pages[size_t(index)];
    if (page->m_hWnd)
        page->DestroyWindow();
    page->m_sheet = nullptr;
    m_pages.erase(m_pages.begin() + index);
    if (m_hWnd) {
        m_tab.DeleteItem(index);
        if (m_active >= int(m_pages.size()))
            m_active = int(m_pages.size()) - 1;
        if (m_active >= 0)
            showPage(m_active);
    }
}

CPropertyPage* CPropertySheet::GetPage(int index) const
{
    return index >= 0 && index < int(m_pages.size()) ? m_pages[size_t(index)] : nullptr;
}

CPropertyPage* CPropertySheet::GetActivePage() const
{
    return GetPage(m_active);
}

int CPropertySheet::GetPageIndex(CPropertyPage* page) const
{
    auto found = std::find(m_pages.begin(), m_pages.end(), page);
    return found == m_pages.end() ? -1 : int(found - m_pages.begin());
}

void CPropertySheet::SetTitle(LPCSTR title)
{
    m_strCaption = title ? title : "";
    if (m_hWnd)
        SetWindowText(m_strCaption);
}

CTabCtrl* CPropertySheet::GetTabControl() const
{
    return const_cast<CTabCtrl*>(&m_tab);
}

bool CPropertySheet::build(CWnd* parent, DWORD style, bool visible)
{
    int width = 200, height = 120;
    for (CPropertyPage* page : m_pages)
        if (const platform::DialogTemplate* shape =
                page->templateToUse()) {
            width = std::max(width, shape->cx);
            height = std::max(height, shape->cy);
        }
    platform::DialogTemplate sheet;
    sheet.caption = m_strCaption;
    sheet.style = style != DWORD(-1)
                      ? style
                      : (WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER);
    if (visible)
        sheet.style |= WS_VISIBLE;
    sheet.cx = width + 14;
    sheet.cy = height + 14 + 14 + 21;
    int buttonsTop = sheet.cy - 21;
    sheet.items = {
        {kTabId, WC_TABCONTROL, "", 7, 7, width, height + 14, WS_TABSTOP | WS_CLIPSIBLINGS, 0},
        {IDOK, WC_BUTTON, "确定", sheet.cx - 7 - 50 * 3 - 8, buttonsTop, 50, 14,
         WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
        {IDCANCEL, WC_BUTTON, "取消", sheet.cx - 7 - 50 * 2 - 4, buttonsTop, 50, 14, WS_TABSTOP, 0},
        {kApplyId, WC_BUTTON, "应用(&A)", sheet.cx - 7 - 50, buttonsTop, 50, 14,
         WS_TABSTOP | WS_DISABLED, 0},
    };
    if (m_psh.dwFlags & PSH_NOAPPLYNOW) {
        // Without Apply, OK and Cancel move right into its place.
        sheet.items.pop_back();
        sheet.items[1].x += 54;
        sheet.items[2].x += 54;
    }
    HookWindowCreate(this);
    HWND handle =
        platform::createDialogFromTemplate(sheet, parent ? parent->m_hWnd : nullptr, AfxDlgProc, 0);
    UnhookWindowCreate();
    if (!handle) {
        if (m_hWnd)
            Detach();
        return false;
    }
    m_ownsWindow = true;
    m_tab.SubclassDlgItem(kTabId, this);
    for (size_t i = 0; i < m_pages.size(); ++i) {
        const platform::DialogTemplate* shape =
            m_pages[i]->templateToUse();
        std::string title =
            m_pages[i]->m_caption.empty() && shape ? shape->caption : m_pages[i]->m_caption;
        m_tab.InsertItem(int(i), title.c_str());
    }
    if (m_active < 0 || m_active >= int(m_pages.size()))
        m_active = 0;
    if (!m_pages.empty()) {
        int wanted = m_active;
        m_active = -1;
        showPage(wanted);
    }
    return true;
}

// Shows the page (creating it the first time) inside the tab's display area; FALSE from its
// OnSetActive leaves the previous page.
bool CPropertySheet::showPage(int index)
{
    CPropertyPage* page = GetPage(index);
    if (!page)
        return false;
    if (!page->m_hWnd) {
        const platform::DialogTemplate* shape = page->templateToUse();
        if (!shape)
            return false;
        platform::DialogTemplate child = *shape;
        child.style = (child.style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME |
                                       WS_VISIBLE | WS_THICKFRAME | DS_CENTER)) |
                      WS_CHILD | DS_CONTROL;
        child.exStyle |= WS_EX_CONTROLPARENT;
        child.x = child.y = 0;
        if (!page->CreateIndirect(child, this))
            return false;
    }
    CRect area;
    m_tab.GetWindowRect(&area);
    ScreenToClient(&area);
    RECT inner{0, 0, area.Width(), area.Height()};
    m_tab.AdjustRect(FALSE, &inner);
    ::OffsetRect(&inner, area.left, area.top);
    ::SetWindowPos(page->m_hWnd, HWND_TOP, inner.left, inner.top, inner.right - inner.left,
                   inner.bottom - inner.top, SWP_NOACTIVATE);
    int previous = m_active;
    m_active = index;
    if (!page->OnSetActive()) {
        m_active = previous;
        return false;
    }
    if (previous >= 0 && previous != index)
        if (CPropertyPage* old = GetPage(previous); old && old->m_hWnd)
            old->ShowWindow(SW_HIDE);
    page->ShowWindow(SW_SHOW);
    m_tab.SetCurSel(index);
    if (HWND first = ::GetNextDlgTabItem(page->m_hWnd, nullptr, FALSE))
        ::SetFocus(first);
    return true;
}

BOOL CPropertySheet::SetActivePage(int index)
{
    if (!m_hWnd) {
        m_active = index;
        return TRUE;
    }
    CPropertyPage* current = GetActivePage();
    if (current && current->m_hWnd && index != m_active && !current->OnKillActive())
        return FALSE;
    return showPage(index);
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* page)
{
    return SetActivePage(GetPageIndex(page));
}

void CPropertySheet::UpdateApply()
{
    if (!m_hWnd)
        return;
    bool modified = std::any_of(m_pages.begin(), m_pages.end(),
                                [](CPropertyPage* p) { return p->IsModified(); });
    ::EnableWindow(::GetDlgItem(m_hWnd, kApplyId), modified);
}

BOOL CPropertySheet::Apply()
{
    CPropertyPage* current = GetActivePage();
    if (current && current->m_hWnd && !current->OnKillActive())
        return FALSE;
    for (CPropertyPage* page : m_pages) {
        if (!page->m_hWnd)
            continue;
        if (!page->OnApply()) {
            SetActivePage(page);
            return FALSE;
        }
        page->m_modified = false;
    }
    UpdateApply();
    return TRUE;
}

void CPropertySheet::EndDialog(int result)
{
    m_nModalResult = result;
    if (m_hWnd)
        ::EndDialog(m_hWnd, result);
}

BOOL CPropertySheet::PressButton(int button)
{
    switch (button) {
    case PSBTN_OK:
        if (Apply())
            EndDialog(IDOK);
        return TRUE;
    case PSBTN_CANCEL:
        for (CPropertyPage* page : m_pages)
            if (page->m_hWnd && !page->OnQueryCancel())
                return TRUE;
        for (CPropertyPage* page : m_pages)
            if (page->m_hWnd)
                page->OnReset();
        EndDialog(IDCANCEL);
        return TRUE;
    case PSBTN_APPLYNOW:
        Apply();
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDOK:
            return PressButton(PSBTN_OK);
        case IDCANCEL:
            return PressButton(PSBTN_CANCEL);
        case kApplyId:
            return PressButton(PSBTN_APPLYNOW);
        default:
            break;
        }
    }
    return CWnd::OnCommand(wParam, lParam);
}

BOOL CPropertySheet::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header && header->hwndFrom == m_tab.m_hWnd) {
        if (header->code == TCN_SELCHANGING) {
            CPropertyPage* current = GetActivePage();
            *result = current && current->m_hWnd && !current->OnKillActive() ? TRUE : FALSE;
            return TRUE;
        }
        if (header->code == TCN_SELCHANGE) {
            int wanted = m_tab.GetCurSel();
            if (!showPage(wanted))
                m_tab.SetCurSel(m_active);
            *result = 0;
            return TRUE;
        }
    }
    (void)wParam;
    return CWnd::OnNotify(wParam, lParam, result);
}

LRESULT CPropertySheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
        return TRUE;
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CPropertySheet::PreTranslateMessage(MSG* message)
{
    if (message->message >= WM_KEYFIRST && message->message <= WM_KEYLAST && m_hWnd &&
        (message->hwnd == m_hWnd || ::IsChild(m_hWnd, message->hwnd))) {
        // Ctrl+Tab moves between pages.
        if (message->message == WM_KEYDOWN && message->wParam == VK_TAB &&
            (::GetKeyState(VK_CONTROL) & 0x8000)) {
            int count = GetPageCount();
            if (count > 0) {
                bool back = ::GetKeyState(VK_SHIFT) & 0x8000;
                SetActivePage((m_active + (back ? count - 1 : 1)) % count);
            }
            return TRUE;
        }
        return ::IsDialogMessage(m_hWnd, message);
    }
    return FALSE;
}

INT_PTR CPropertySheet::DoModal()
{
    if (m_hWnd)
        return -1;
    CWnd* parent = m_pParentWnd;
    HWND opener = platform::disableOpenerForModal(parent ? parent->m_hWnd : nullptr);
    HWND owner = platform::disableOwnerForModal(parent ? parent->m_hWnd : ::GetActiveWindow());
    if (!build(parent, DWORD(-1), false)) {
        if (opener)
            ::EnableWindow(opener, TRUE);
        if (owner)
            ::EnableWindow(owner, TRUE);
        return -1;
    }
    HWND dialog = m_hWnd;
    INT_PTR result = platform::runModalDialogLoop(
        dialog, owner ? owner : (parent ? parent->m_hWnd : nullptr),
        [](MSG& message) { return AfxPreTranslateMessage(&message) != FALSE; });
    for (CPropertyPage* page : m_pages)
        if (page->m_hWnd)
            page->DestroyWindow();
    if (::IsWindow(dialog))
        ::DestroyWindow(dialog);
    if (opener)
        ::EnableWindow(opener, TRUE);
    if (owner) {
        ::EnableWindow(owner, TRUE);
        ::SetActiveWindow(owner);
    }
    if (opener)
        ::SetActiveWindow(opener);
    return result;
}

BOOL CPropertySheet::Create(CWnd* parent, DWORD style, DWORD)
{
    if (m_hWnd)
        return FALSE;
    if (parent)
        m_pParentWnd = parent;
    return build(m_pParentWnd, style, true);
}

// Colour, font and file dialog classes.
namespace {
COLORREF savedCustomColours[16] = {
    RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
    RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
    RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
    RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)};
} // namespace

CColorDialog::CColorDialog(COLORREF initial, DWORD flags, CWnd* parent) : CCommonDialog(parent)
{
    m_cc.rgbResult = initial;
    m_cc.Flags = flags | CC_RGBINIT;
    m_cc.lpCustColors = savedCustomColours;
    m_cc.hwndOwner = parent ? parent->m_hWnd : nullptr;
}

INT_PTR CColorDialog::DoModal()
{
    if (!m_cc.hwndOwner)
        m_cc.hwndOwner = m_pParentWnd ? m_pParentWnd->m_hWnd : ::GetActiveWindow();
    return ChooseColor(&m_cc) ? IDOK : IDCANCEL;
}

COLORREF* CColorDialog::GetSavedCustomColors()
{
    return savedCustomColours;
}

CFontDialog::CFontDialog(const LOGFONT* initial, DWORD flags, CDC*, CWnd* parent)
    : CCommonDialog(parent)
{
    m_lf = initial ? *initial : LOGFONT{};
    m_cf.lpLogFont = &m_lf;
    m_cf.Flags = flags | (initial ? CF_INITTOLOGFONTSTRUCT : 0);
    m_cf.hwndOwner = parent ? parent->m_hWnd : nullptr;
}

INT_PTR CFontDialog::DoModal()
{
    if (!m_cf.hwndOwner)
        m_cf.hwndOwner = m_pParentWnd ? m_pParentWnd->m_hWnd : ::GetActiveWindow();
    m_cf.lpLogFont = &m_lf;
    return ChooseFont(&m_cf) ? IDOK : IDCANCEL;
}

CFileDialog::CFileDialog(BOOL openFileDialog, LPCSTR defaultExtension, LPCSTR fileName, DWORD flags,
                         LPCSTR filter, CWnd* parent)
    : CCommonDialog(parent), m_open(openFileDialog)
{
    if (filter) {
        // "a|b|c|d||" becomes "a\0b\0c\0d\0\0".
        m_filter = filter;
        std::replace(m_filter.begin(), m_filter.end(), '|', '\0');
        m_filter.push_back('\0');
    }
    if (defaultExtension)
        m_defaultExtension = defaultExtension;
    if (fileName)
        m_initialName = fileName;
    m_fileBuffer.assign(8192, '\0');
    std::snprintf(m_fileBuffer.data(), m_fileBuffer.size(), "%s", m_initialName.c_str());
    m_ofn.lpstrFile = m_fileBuffer.data();
    m_ofn.nMaxFile = DWORD(m_fileBuffer.size());
    m_ofn.Flags = flags;
    m_ofn.lpstrFilter = m_filter.empty() ? nullptr : m_filter.c_str();
    // An empty default extension still asks for the chosen filter's extension.
    m_ofn.lpstrDefExt = defaultExtension ? m_defaultExtension.c_str() : nullptr;
    m_ofn.hwndOwner = parent ? parent->m_hWnd : nullptr;
}

INT_PTR CFileDialog::DoModal()
{
    if (!m_ofn.hwndOwner)
        m_ofn.hwndOwner = m_pParentWnd ? m_pParentWnd->m_hWnd : ::GetActiveWindow();
    if (m_ofn.lpstrFile != m_fileBuffer.data()) {
        // The caller gave its own buffer.
    }
    BOOL chosen = m_open ? GetOpenFileName(&m_ofn) : GetSaveFileName(&m_ofn);
    return chosen ? IDOK : IDCANCEL;
}

std::vector<std::string> CFileDialog::GetSelectedPaths() const
{
    std::vector<std::string> paths;
    const char* at = m_ofn.lpstrFile;
    if (!at || !*at)
        return paths;
    std::string first = at;
    at += first.size() + 1;
    if (!*at) {
        paths.push_back(first);
        return paths;
    }
    while (*at) {
        std::string name = at;
        paths.push_back(first + "/" + name);
        at += name.size() + 1;
    }
    return paths;
}

std::string CFileDialog::GetPathName() const
{
    auto paths = GetSelectedPaths();
    return paths.empty() ? std::string() : paths.front();
}

std::string CFileDialog::GetFileName() const
{
    std::string path = GetPathName();
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string CFileDialog::GetFileExt() const
{
    std::string name = GetFileName();
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string CFileDialog::GetFileTitle() const
{
    std::string name = GetFileName();
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string CFileDialog::GetFolderPath() const
{
    std::string path = GetPathName();
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Common-control wrappers.
CImageList* CImageList::FromHandle(HIMAGELIST list)
{
    if (!list)
        return nullptr;
    thread_local std::vector<std::unique_ptr<CImageList>> wrappers;
    for (auto& wrapper : wrappers)
        if (wrapper->m_hImageList == list)
            return wrapper.get();
    struct Borrowed : CImageList {
        ~Borrowed() override { m_hImageList = nullptr; }
    };
    auto wrapper = std::make_unique<Borrowed>();
    wrapper->m_hImageList = list;
    wrappers.push_back(std::move(wrapper));
    if (wrappers.size() > 64)
        wrappers.erase(wrappers.begin());
    return wrappers.back().get();
}

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::CreateEx(0, WC_LISTVIEW, "", style | WS_CHILD, rect, parent, id);
}

CImageList* CListCtrl::SetImageList(CImageList* list, int which)
{
    return CImageList::FromHandle(HIMAGELIST(
        SendMessage(LVM_SETIMAGELIST, WPARAM(which), LPARAM(list ? list->m_hImageList : nullptr))));
}

int CListCtrl::InsertColumn(int column, LPCSTR heading, int format, int width, int subItem)
{
    LVCOLUMN info;
    info.mask = LVCF_TEXT | LVCF_FMT;
    info.pszText = const_cast<LPSTR>(heading);
    info.fmt = format;
    if (width >= 0) {
        info.mask |= LVCF_WIDTH;
        info.cx = width;
    }
    if (subItem >= 0) {
        info.mask |= LVCF_SUBITEM;
        info.iSubItem = subItem;
    }
    return InsertColumn(column, &info);
}

int CListCtrl::InsertItem(int index, LPCSTR text)
{
    LVITEM item;
    item.mask = LVIF_TEXT;
    item.iItem = index;
    item.pszText = const_cast<LPSTR>(text);
    return InsertItem(&item);
}

int CListCtrl::InsertItem(int index, LPCSTR text, int image)
{
    LVITEM item;
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = index;
    item.pszText = const_cast<LPSTR>(text);
    item.iImage = image;
    return InsertItem(&item);
}

std::string CListCtrl::GetItemText(int index, int subItem) const
{
    std::vector<char> buffer(1024, '\0');
    LVITEM item;
    item.iSubItem = subItem;
    item.pszText = buffer.data();
    item.cchTextMax = int(buffer.size());
    int length = int(SendMessage(LVM_GETITEMTEXT, WPARAM(index), LPARAM(&item)));
    return std::string(buffer.data(), size_t(std::max(length, 0)));
}

int CListCtrl::GetItemText(int index, int subItem, LPSTR text, int capacity) const
{
    LVITEM item;
    item.iSubItem = subItem;
    item.pszText = text;
    item.cchTextMax = capacity;
    return int(SendMessage(LVM_GETITEMTEXT, WPARAM(index), LPARAM(&item)));
}

BOOL CListCtrl::SetItemText(int index, int subItem, LPCSTR text)
{
    LVITEM item;
    item.iSubItem = subItem;
    item.pszText = const_cast<LPSTR>(text);
    return BOOL(SendMessage(LVM_SETITEMTEXT, WPARAM(index), LPARAM(&item)));
}

DWORD_PTR CListCtrl::GetItemData(int index) const
{
    LVITEM item;
    item.mask = LVIF_PARAM;
    item.iItem = index;
    return GetItem(&item) ? DWORD_PTR(item.lParam) : 0;
}

BOOL CListCtrl::SetItemData(int index, DWORD_PTR data)
{
    LVITEM item;
    item.mask = LVIF_PARAM;
    item.iItem = index;
    item.lParam = LPARAM(data);
    return SetItem(&item);
}

BOOL CListCtrl::SetItemState(int index, UINT state, UINT mask)
{
    LVITEM item;
    item.state = state;
    item.stateMask = mask;
    return BOOL(SendMessage(LVM_SETITEMSTATE, WPARAM(index), LPARAM(&item)));
}

CEdit* CListCtrl::EditLabel(int index)
{
    return static_cast<CEdit*>(CWnd::FromHandle(HWND(SendMessage(LVM_EDITLABEL, WPARAM(index)))));
}

CEdit* CListCtrl::GetEditControl() const
{
    return static_cast<CEdit*>(CWnd::FromHandle(HWND(SendMessage(LVM_GETEDITCONTROL))));
}

BOOL CTreeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::CreateEx(0, WC_TREEVIEW, "", style | WS_CHILD, rect, parent, id);
}

HTREEITEM CTreeCtrl::InsertItem(LPCSTR text, HTREEITEM parent, HTREEITEM after)
{
    TVINSERTSTRUCT insert;
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<LPSTR>(text);
    return InsertItem(&insert);
}

HTREEITEM CTreeCtrl::InsertItem(LPCSTR text, int image, int selectedImage, HTREEITEM parent,
                                HTREEITEM after)
{
    TVINSERTSTRUCT insert;
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    insert.item.pszText = const_cast<LPSTR>(text);
    insert.item.iImage = image;
    insert.item.iSelectedImage = selectedImage;
    return InsertItem(&insert);
}

std::string CTreeCtrl::GetItemText(HTREEITEM handle) const
{
    char buffer[1024] = {};
    TVITEM item;
    item.mask = TVIF_TEXT;
    item.hItem = handle;
    item.pszText = buffer;
    item.cchTextMax = sizeof buffer;
    return GetItem(&item) ? std::string(buffer) : std::string();
}

BOOL CTreeCtrl::SetItemText(HTREEITEM handle, LPCSTR text)
{
    TVITEM item;
    item.mask = TVIF_TEXT;
    item.hItem = handle;
    item.pszText = const_cast<LPSTR>(text);
    return SetItem(&item);
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM handle) const
{
    TVITEM item;
    item.mask = TVIF_PARAM;
    item.hItem = handle;
    return GetItem(&item) ? DWORD_PTR(item.lParam) : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM handle, DWORD_PTR data)
{
    TVITEM item;
    item.mask = TVIF_PARAM;
    item.hItem = handle;
    item.lParam = LPARAM(data);
    return SetItem(&item);
}

BOOL CTreeCtrl::SetItemState(HTREEITEM handle, UINT state, UINT mask)
{
    TVITEM item;
    item.mask = TVIF_STATE;
    item.hItem = handle;
    item.state = state;
    item.stateMask = mask;
    return SetItem(&item);
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM handle, int& image, int& selectedImage) const
{
    TVITEM item;
    item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    item.hItem = handle;
    if (!GetItem(&item))
        return FALSE;
    image = item.iImage;
    selectedImage = item.iSelectedImage;
    return TRUE;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM handle, int image, int selectedImage)
{
    TVITEM item;
    item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    item.hItem = handle;
    item.iImage = image;
    item.iSelectedImage = selectedImage;
    return SetItem(&item);
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM handle, LPRECT rect, BOOL textOnly) const
{
    if (!rect)
        return FALSE;
    std::memcpy(static_cast<void*>(rect), &handle, sizeof handle);
    return BOOL(SendMessage(TVM_GETITEMRECT, WPARAM(textOnly), LPARAM(rect)));
}

HTREEITEM CTreeCtrl::HitTest(CPoint point, UINT* flags) const
{
    TVHITTESTINFO info;
    info.pt = point;
    HTREEITEM handle = HitTest(&info);
    if (flags)
        *flags = info.flags;
    return handle;
}

CImageList* CTreeCtrl::SetImageList(CImageList* list, int which)
{
    return CImageList::FromHandle(HIMAGELIST(
        SendMessage(TVM_SETIMAGELIST, WPARAM(which), LPARAM(list ? list->m_hImageList : nullptr))));
}

CEdit* CTreeCtrl::EditLabel(HTREEITEM handle)
{
    return static_cast<CEdit*>(
        CWnd::FromHandle(HWND(SendMessage(TVM_EDITLABEL, 0, LPARAM(handle)))));
}

BOOL CTabCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::CreateEx(0, WC_TABCONTROL, "", style | WS_CHILD, rect, parent, id);
}

LONG CTabCtrl::InsertItem(int index, LPCSTR text)
{
    TCITEM item;
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<LPSTR>(text);
    return LONG(SendMessage(TCM_INSERTITEM, WPARAM(index), LPARAM(&item)));
}

LONG CTabCtrl::InsertItem(int index, LPCSTR text, int image)
{
    TCITEM item;
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    item.pszText = const_cast<LPSTR>(text);
    item.iImage = image;
    return LONG(SendMessage(TCM_INSERTITEM, WPARAM(index), LPARAM(&item)));
}

CImageList* CTabCtrl::SetImageList(CImageList* list)
{
    return CImageList::FromHandle(
        HIMAGELIST(SendMessage(TCM_SETIMAGELIST, 0, LPARAM(list ? list->m_hImageList : nullptr))));
}

BOOL CProgressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::CreateEx(0, PROGRESS_CLASS, "", style | WS_CHILD, rect, parent, id);
}

BOOL CSliderCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::CreateEx(0, TRACKBAR_CLASS, "", style | WS_CHILD, rect, parent, id);
}

BOOL CSpinButtonCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::CreateEx(0, UPDOWN_CLASS, "", style | WS_CHILD, rect, parent, id);
}

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style)
{
    return CWnd::CreateEx(WS_EX_TOPMOST, TOOLTIPS_CLASS, nullptr, WS_POPUP | style, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                          parent ? parent->m_hWnd : nullptr, nullptr);
}

BOOL CToolTipCtrl::AddTool(CWnd* window, LPCSTR text, LPCRECT rect, UINT_PTR id)
{
    if (!window)
        return FALSE;
    TOOLINFO info;
    info.hwnd = window->m_hWnd;
    info.lpszText = const_cast<LPSTR>(text);
    if (!rect && !id) {
        info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        info.uId = UINT_PTR(window->m_hWnd);
        if (HWND owner = ::GetParent(window->m_hWnd))
            info.hwnd = owner;
    } else {
        info.uFlags = TTF_SUBCLASS;
        info.uId = id;
        if (rect)
            info.rect = *rect;
        else
            ::GetClientRect(window->m_hWnd, &info.rect);
    }
    return BOOL(SendMessage(TTM_ADDTOOL, 0, LPARAM(&info)));
}

void CToolTipCtrl::DelTool(CWnd* window, UINT_PTR id)
{
    if (!window)
        return;
    TOOLINFO info;
    info.hwnd = id ? window->m_hWnd : ::GetParent(window->m_hWnd);
    info.uId = id ? id : UINT_PTR(window->m_hWnd);
    SendMessage(TTM_DELTOOL, 0, LPARAM(&info));
}

void CToolTipCtrl::UpdateTipText(LPCSTR text, CWnd* window, UINT_PTR id)
{
    if (!window)
        return;
    TOOLINFO info;
    info.hwnd = id ? window->m_hWnd : ::GetParent(window->m_hWnd);
    info.uId = id ? id : UINT_PTR(window->m_hWnd);
    info.lpszText = const_cast<LPSTR>(text);
    SendMessage(TTM_UPDATETIPTEXT, 0, LPARAM(&info));
}

BOOL CDateTimeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::CreateEx(0, DATETIMEPICK_CLASS, "", style | WS_CHILD, rect, parent, id);
}

BOOL CDateTimeCtrl::SetRange(const SYSTEMTIME* minimum, const SYSTEMTIME* maximum)
{
    SYSTEMTIME range[2];
    WPARAM flags = 0;
    if (minimum)
        range[0] = *minimum, flags |= GDTR_MIN;
    if (maximum)
        range[1] = *maximum, flags |= GDTR_MAX;
    return BOOL(SendMessage(DTM_SETRANGE, flags, LPARAM(range)));
}

DWORD CDateTimeCtrl::GetRange(SYSTEMTIME* minimum, SYSTEMTIME* maximum) const
{
    SYSTEMTIME range[2];
    DWORD flags = DWORD(SendMessage(DTM_GETRANGE, 0, LPARAM(range)));
    if (minimum)
        *minimum = range[0];
    if (maximum)
        *maximum = range[1];
    return flags;
}

BOOL CMonthCalCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::CreateEx(0, MONTHCAL_CLASS, "", style | WS_CHILD, rect, parent, id);
}

BOOL CMonthCalCtrl::SetRange(const SYSTEMTIME* minimum, const SYSTEMTIME* maximum)
{
    SYSTEMTIME range[2];
    WPARAM flags = 0;
    if (minimum)
        range[0] = *minimum, flags |= GDTR_MIN;
    if (maximum)
        range[1] = *maximum, flags |= GDTR_MAX;
    return BOOL(SendMessage(MCM_SETRANGE, flags, LPARAM(range)));
}

BOOL CHotKeyCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::CreateEx(0, HOTKEY_CLASS, "", style | WS_CHILD, rect, parent, id);
}

BOOL CIPAddressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::CreateEx(0, WC_IPADDRESS, "", style | WS_CHILD, rect, parent, id);
}

int CIPAddressCtrl::GetAddress(BYTE& b0, BYTE& b1, BYTE& b2, BYTE& b3) const
{
    DWORD address = 0;
    int filled = GetAddress(address);
    b0 = FIRST_IPADDRESS(address);
    b1 = SECOND_IPADDRESS(address);
    b2 = THIRD_IPADDRESS(address);
    b3 = FOURTH_IPADDRESS(address);
    return filled;
}

BOOL CRichEditCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::CreateEx(0, RICHEDIT_CLASS, "", style | WS_CHILD, rect, parent, id);
}

BOOL CLinkCtrl::Create(LPCSTR markup, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::CreateEx(0, WC_LINK, markup, style | WS_CHILD, rect, parent, id);
}

BOOL CComboBoxEx::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::CreateEx(0, WC_COMBOBOXEX, "", style | WS_CHILD, rect, parent, id);
}

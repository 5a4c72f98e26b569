/*
 * Builds the band's child windows, divides the band's height among them and moves the tool bar
 * between its docked place and the auto-hide popup. The settings m_shown and m_autoHide are read
 * from the configuration in the constructor, steer the sizing code and are written back in the
 * destructor. Height changes are asked of the host's layout window through ResizeBand, while
 * OnSize places the bars in whatever size arrives. Linkage messages pass straight through to the
 * menu bar, between registration in OnInitBizWindow and removal in PostNcDestroy.
 */
#include "DlgMenuFrame.h"

#include <fstream>

#include "ChildTemplate.h"
#include "DlgMenuBar.h"
#include "DlgToolBarEx.h"
#include "LeftDiagrams.h"
#include "TopstripServices.h"
#include "common/LinkageParam.h"
#include "config/IMxInterfaceMng.h"
#include "config/IQuoteSysCfg.h"
#include "host/ILayoutWindow.h"
#include "platform/dialogtemplate.h"

namespace topstrip {
namespace {

const platform::DialogTemplate& frameTemplate()
{
    static const platform::DialogTemplate t = ChildTemplate(CDlgMenuFrame::kTemplateId, WS_CHILD | WS_CLIPCHILDREN);
    return t;
}

const platform::DialogTemplate& scrollFrameTemplate()
{
    static const platform::DialogTemplate t = ChildTemplate(105, WS_POPUP, 330, 19, 9, "宋体");
    return t;
}

IMxQuoteSys* systemSection()
{
    IMxInterfaceMng* config = configuration();
    return config ? config->GetQuoteSys() : nullptr;
}

} // namespace

BOOL CScrollFrame::CreateFrame(CWnd* owner) { return CreateIndirect(scrollFrameTemplate(), owner); }

// An unreadable file gives an empty list. For "app", "nomenu=true" the result is the one item
// "nomenu=true".
std::vector<std::string> CDlgMenuFrame::ProgramArguments()
{
    // The command line as the kernel holds it: NUL-separated, the program name first.
    std::vector<std::string> out;
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string argument;
    bool first = true;
    while (std::getline(in, argument, '\0')) {
        if (!first)
            out.push_back(argument);
        first = false;
    }
    return out;
}

CDlgMenuFrame::CDlgMenuFrame(const std::vector<std::string>& arguments)
    : CMxBizDialog(kTemplateId, nullptr, 1)
{
    std::map<std::string, std::string> keys;
    for (const std::string& argument : arguments) {
        // The split is at the first equals sign, so "a=b=c" gives key "a" with value "b=c". Items
        // without the sign are dropped, and a repeated key keeps its last value.
        const size_t equals = argument.find('=');
        if (equals != std::string::npos)
            keys[argument.substr(0, equals)] = argument.substr(equals + 1);
    }
    auto it = keys.find("nomenu");
    // Only the exact lower-case text "true" removes the menu; "nomenu=1" leaves it in place.
    m_noMenu = it != keys.end() && it->second == "true" ? 1 : 0;
    if (IMxQuoteSys* system = systemSection()) {
        m_shown = system->GetToolBarShow();
        m_autoHide = system->GetAutoToolBarShow();
        // Auto-hide wins over a saved "shown", because a tool bar in the popup takes no height in
        // the band.
        if (m_autoHide)
            m_shown = 0;
    }
}

// The frame owns the popup, the menu bar and the tool bar, and each window goes before its object
// is deleted. m_leftMenuBar comes from CLeftMenuBar::Instance() and is not deleted here.
CDlgMenuFrame::~CDlgMenuFrame()
{
    if (m_popup) {
        if (m_popup->m_hWnd)
            m_popup->DestroyWindow();
        delete m_popup;
        m_popup = nullptr;
    }
    if (m_menuBar) {
        if (m_menuBar->m_hWnd)
            ::SendMessage(m_menuBar->m_hWnd, WM_CLOSE, 0, 0);
        delete m_menuBar;
        m_menuBar = nullptr;
    }
    if (m_toolBar) {
        if (m_toolBar->m_hWnd)
            m_toolBar->DestroyWindow();
        delete m_toolBar;
        m_toolBar = nullptr;
    }
    // This is where the user's switches during the run reach the configuration; until then they
    // live only in the two members.
    if (IMxQuoteSys* system = systemSection()) {
        system->SetToolBarShow(m_shown);
        system->SetAutoToolBarShow(m_autoHide);
    }
}

BOOL CDlgMenuFrame::CreateFrame(HWND parent)
{
    return CreateIndirect(frameTemplate(), ::IsWindow(parent) ? CWnd::FromHandle(parent) : nullptr);
}

// The order matters: the popup exists first because it may become the tool bar's parent, and the
// menu bar comes before the tool bar because its window handle is passed on. The tests for
// existing objects and windows keep a repeated call from creating them twice.
BOOL CDlgMenuFrame::OnInitDialog()
{
    CMxBizDialog::OnInitDialog();
    if (!m_popup)
        m_popup = new CScrollFrame;
    if (!m_popup->m_hWnd)
        m_popup->CreateFrame(this);
    if (!m_noMenu) {
        if (!m_menuBar)
            m_menuBar = new CDlgMenuBar(this);
        if (!m_menuBar->m_hWnd && m_menuBar->CreateBar(this))
            m_menuBar->ShowWindow(SW_SHOW);
    }
    if (!m_leftMenuBar)
        m_leftMenuBar = CLeftMenuBar::Instance();
    // If the popup's window could not be created, the frame itself becomes the parent even in
    // auto-hide mode.
    CWnd* toolBarParent = m_autoHide && m_popup->m_hWnd ? static_cast<CWnd*>(m_popup) : this;
    if (!m_toolBar)
        m_toolBar = new CDlgToolBarEx(toolBarParent, 0);
    if (!m_toolBar->m_hWnd) {
        m_toolBar->SetMenuFrameWindows(m_hWnd, m_menuBar ? m_menuBar->m_hWnd : nullptr);
        // In auto-hide mode the new tool bar is left unshown; OnShowAutoToolBar shows it together
        // with the popup.
        if (m_toolBar->CreateBar(toolBarParent) && !m_autoHide)
            m_toolBar->ShowWindow(SW_SHOW);
    }
    return TRUE;
}

int CDlgMenuFrame::OnInitBizWindow()
{
    // The keyboard wizard is not asked for this window: it takes no typing of its own.
    ILayoutPanel* panel = GetBizOwner();
    ILayoutWindow* layout = panel ? panel->GetLayoutWindow() : nullptr;
    if (!layout)
        return 1;
    for (int id : kLinkageIds)
        layout->AddLinkageListener(id, this);
    // Set only after the listeners were added, so that PostNcDestroy does not remove listeners
    // from a layout that never got them.
    m_registered = true;
    return 1;
}

int CDlgMenuFrame::OnLinkageArrived(CLinkageParam* record)
{
    // Without a menu bar the record is left unread and 1 is returned.
    return m_menuBar ? m_menuBar->OnLinkageMsg(record) : 1;
}

HWND CDlgMenuFrame::ToolBarWindow() const { return m_toolBar ? m_toolBar->m_hWnd : nullptr; }

CDlgToolBarEx* CDlgMenuFrame::LeftToolBar() const
{
    CDlgToolBarEx* bar = m_leftMenuBar ? m_leftMenuBar->Window() : nullptr;
    return bar && bar->m_hWnd ? bar : nullptr;
}

// With menu and docked tool bar this is 31 + 57 = 88; in auto-hide mode 31; without the menu 57,
// or 0 when the tool bar is hidden as well.
int CDlgMenuFrame::BandHeight() const
{
    const int menu = m_noMenu ? 0 : kMenuHeight;
    if (!ToolBarWindow() || m_autoHide || !m_shown)
        return menu;
    return menu + kToolBarHeight;
}

// Keeps the current width and asks the host for a new height. Returns false, changing nothing,
// while the frame has no layout window.
bool CDlgMenuFrame::ResizeBand(int height)
{
    ILayoutPanel* panel = GetBizOwner();
    ILayoutWindow* layout = panel ? panel->GetLayoutWindow() : nullptr;
    if (!layout)
        return false;
    RECT client{};
    GetClientRect(&client);
    layout->ResizeHost(client.right - client.left, height);
    return true;
}

void CDlgMenuFrame::OnSize(UINT type, int cx, int cy)
{
    CMxBizDialog::OnSize(type, cx, cy);
    if (!m_firstSizeDone && GetBizOwner() && ToolBarWindow()) {
        // The first size after the band is hosted sets the height the settings ask for.
        m_firstSizeDone = true;
        SetToolBarShown(m_shown ? 5 : 0);
        return;
    }
    const int menu = m_noMenu ? 0 : kMenuHeight;
    int t = 0;
    if (m_menuBar && m_menuBar->m_hWnd) {
        // A band too low for the menu folds it to nothing: cy = 20 gives a 0 by 0 menu bar, while
        // cy = 88 gives it 31 pixels and leaves 57 for the tool bar.
        t = cy < menu ? 0 : menu;
        m_menuBar->MoveWindow(0, 0, cy < menu ? 0 : cx, t, TRUE);
    }
    if (!ToolBarWindow())
        return;
    if (m_autoHide) {
        if (m_popup && m_popup->m_hWnd)
            m_popup->MoveWindow(0, t, cx, cy - t, TRUE);
        ::MoveWindow(ToolBarWindow(), 0, t, cx, cy - t, TRUE);
    } else if (m_shown) {
        ::MoveWindow(ToolBarWindow(), 0, m_noMenu ? 0 : t, cx, cy - t, TRUE);
    } else {
        // With the tool bar hidden the menu bar is moved again, now over the full height, and the
        // tool bar is shrunk to zero size instead of being hidden.
        if (m_menuBar && m_menuBar->m_hWnd)
            m_menuBar->MoveWindow(0, 0, cx, cy, TRUE);
        ::MoveWindow(ToolBarWindow(), 0, 0, 0, 0, TRUE);
    }
}

void CDlgMenuFrame::OnPaint()
{
    // The part of the band that no bar covers (a frame taller than its bars).
    PAINTSTRUCT paint;
    // OnEraseBkgnd reports the background as done without drawing, so this fill is what covers the
    // bare part.
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    HBRUSH brush = ::CreateSolidBrush(RGB(36, 38, 44));
    ::FillRect(dc, &paint.rcPaint, brush);
    ::DeleteObject(brush);
    ::EndPaint(m_hWnd, &paint);
}

// m_shown changes only when a tool bar window and a host layout exist, and it changes before
// ResizeBand because OnSize reads it. The menu bar's button is refreshed for other codes too.
void CDlgMenuFrame::SetToolBarShown(int code)
{
    if ((code == 5 || code == 0) && ToolBarWindow()) {
        ILayoutPanel* panel = GetBizOwner();
        if (panel && panel->GetLayoutWindow()) {
            m_shown = code == 5 ? 1 : 0;
            ResizeBand(code == 5 ? (m_noMenu ? 0 : kMenuHeight) + kToolBarHeight
                                 : (m_noMenu ? 0 : kMenuHeight));
        }
    }
    if (m_menuBar && m_menuBar->m_hWnd)
        m_menuBar->UpdateMaxRestoreButton();
}

// The popup is placed in screen coordinates directly below the menu: a frame whose top is at 100
// puts it at 131, 57 pixels high. The tool bar then fills the popup's client area.
void CDlgMenuFrame::PlaceDroppedToolBar()
{
    if (!m_popup || !m_popup->m_hWnd)
        return;
    RECT screen{};
    GetWindowRect(&screen);
    m_popup->MoveWindow(screen.left, screen.top + kMenuHeight, screen.right - screen.left,
                        kToolBarHeight, TRUE);
    if (ToolBarWindow()) {
        RECT inside{};
        m_popup->GetClientRect(&inside);
        ::MoveWindow(ToolBarWindow(), 0, 0, inside.right, inside.bottom, TRUE);
    }
}

int CDlgMenuFrame::ToggleAutoHide()
{
    m_autoHide = m_autoHide ? 0 : 1;
    if (!m_autoHide) {
        // The tool bar returns to the frame before the popup is hidden, as a child cannot be seen
        // inside a hidden parent.
        if (ToolBarWindow())
            ::SetParent(ToolBarWindow(), m_hWnd);
        if (m_popup && m_popup->m_hWnd)
            m_popup->ShowWindow(SW_HIDE);
        if (ToolBarWindow())
            ::ShowWindow(ToolBarWindow(), SW_SHOW);
        SetToolBarShown(5);
        // Covers the case in which SetToolBarShown left the value alone because there was no host
        // or tool bar window.
        m_shown = 1;
        return 1;
    }
    // The popup is not shown here; it waits for the kShowAutoToolBar message.
    if (ToolBarWindow() && m_popup && m_popup->m_hWnd)
        ::SetParent(ToolBarWindow(), m_popup->m_hWnd);
    PlaceDroppedToolBar();
    if (ToolBarWindow() && GetBizOwner() && GetBizOwner()->GetLayoutWindow()) {
        m_shown = 0;
        ResizeBand(m_noMenu ? 0 : kMenuHeight);
    }
    if (m_menuBar && m_menuBar->m_hWnd)
        m_menuBar->UpdateMaxRestoreButton();
    m_shown = 0;
    return 1;
}

// SW_SHOW drops the tool bar down and 0 hides it; another code only moves the popup. The placing
// comes first because the frame may have moved since the last time.
LRESULT CDlgMenuFrame::OnShowAutoToolBar(LPARAM code)
{
    if (!m_autoHide)
        return 0;
    PlaceDroppedToolBar();
    if (m_popup && m_popup->m_hWnd && (code == SW_SHOW || code == 0)) {
        // Shown above the main window: the main window may have come up over it since.
        if (code == SW_SHOW)
            ::SetWindowPos(m_popup->m_hWnd, HWND_TOP, 0, 0, 0, 0,
                           SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        else
            m_popup->ShowWindow(SW_HIDE);
        if (ToolBarWindow())
            ::ShowWindow(ToolBarWindow(), code == SW_SHOW ? SW_SHOW : SW_HIDE);
    }
    if (m_menuBar && m_menuBar->m_hWnd)
        m_menuBar->UpdateMaxRestoreButton();
    m_shown = 0;
    return 0;
}

LRESULT CDlgMenuFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kShowAutoToolBar)
        return OnShowAutoToolBar(lParam);
    return CMxBizDialog::WindowProc(message, wParam, lParam);
}

// The listeners are removed while this object still exists, since the layout holds its address.
// onGone likewise has to run before the base call, after which no member may be touched.
void CDlgMenuFrame::PostNcDestroy()
{
    ILayoutPanel* panel = GetBizOwner();
    if (ILayoutWindow* layout = m_registered && panel ? panel->GetLayoutWindow() : nullptr)
        for (int id : kLinkageIds)
            layout->RemoveLinkageListener(id, this);
    KeyboardParam().hwndOwner = nullptr;
    KeyboardParam().hwndFocus = nullptr;
    if (onGone)
        onGone();
    CMxBizDialog::PostNcDestroy(); // deletes the object
}

} // namespace topstrip

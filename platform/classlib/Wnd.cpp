// CWnd: the handle maps, the class library's window procedure and the creation hook that
// subclasses each window as it is created, the dispatch of messages to the virtual handlers,
// reflection of notifications to controls and the window calls.
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <strings.h>
#include <vector>

#include "platform/afxcmn.h"
#include "platform/afxwin.h"

IMPLEMENT_DYNCREATE(CWnd, CObject)

namespace {

std::recursive_mutex& mapLock()
{
    static std::recursive_mutex lock;
    return lock;
}
// Objects bound to a window by Attach, until Detach takes them out. The pointers do not own: an
// object must leave the table before it dies, which ~CWnd sees to.
std::map<HWND, CWnd*>& permanentMap()
{
    static std::map<HWND, CWnd*> table;
    return table;
}

// Every message the class library's procedure receives finds its object first, so each thread
// keeps its last answers with the map's epoch at the time; any change of the map (under its
// lock) moves the epoch on and retires them all. A hit answers what a locked look-up made just
// before that change would have answered.
std::atomic<uint64_t> mapEpoch{1};

// One remembered answer. A null object is an answer too: the window has no object. Epoch 0 does
// not match, since mapEpoch starts at 1, so an unused slot cannot hit.
struct RecentObject {
    HWND window = nullptr;
    uint64_t epoch = 0;
    CWnd* object = nullptr;
};

constexpr size_t recentObjectCount = 8; // a power of two

// Plain data: readable to the thread's very end, when destructors may still look windows up.
thread_local RecentObject t_recentObjects[recentObjectCount];

RecentObject& recentObjectOf(HWND window)
{
    // The low three bits choose the slot: handles 0x10 and 0x18 share slot 0 and push each other
    // out, which costs a locked look-up but gives no wrong answer, because the full handle is
    // compared.
    return t_recentObjects[reinterpret_cast<uintptr_t>(window) & (recentObjectCount - 1)];
}

// Temporary wrappers of windows not created by the class library, per thread. A standard
// control's wrapper is of its control class, so a caller that takes the wrapper of a dialog item
// as the control it is (a combo box, a scroll bar) holds an object of that very class.
template <class Base>
struct Temporary : Base {
    // The wrapper clears its handle before ~CWnd runs, so its end leaves the window and the
    // permanent map alone.
    ~Temporary() override { this->m_hWnd = nullptr; }
};
// The map owns the wrappers: a pointer from FromHandle dies with its entry, or with the thread.
// Code that needs an object for longer must attach its own.
std::map<HWND, std::unique_ptr<CWnd>>& temporaryMap()
{
    thread_local std::map<HWND, std::unique_ptr<CWnd>> table;
    return table;
}

// The class name decides the wrapper's type, without regard to case. A window of another class, or
// one whose name cannot be read, gets a plain CWnd wrapper.
std::unique_ptr<CWnd> makeTemporary(HWND window)
{
    using Maker = std::unique_ptr<CWnd> (*)();
    static const std::pair<const char*, Maker> kinds[] = {
        {WC_BUTTON, [] { return std::unique_ptr<CWnd>(new Temporary<CButton>); }},
        {WC_STATIC, [] { return std::unique_ptr<CWnd>(new Temporary<CStatic>); }},
        {WC_EDIT, [] { return std::unique_ptr<CWnd>(new Temporary<CEdit>); }},
        {WC_LISTBOX, [] { return std::unique_ptr<CWnd>(new Temporary<CListBox>); }},
        {WC_COMBOBOX, [] { return std::unique_ptr<CWnd>(new Temporary<CComboBox>); }},
        {WC_SCROLLBAR, [] { return std::unique_ptr<CWnd>(new Temporary<CScrollBar>); }},
        {WC_LISTVIEW, [] { return std::unique_ptr<CWnd>(new Temporary<CListCtrl>); }},
        {WC_HEADER, [] { return std::unique_ptr<CWnd>(new Temporary<CHeaderCtrl>); }},
        {WC_TREEVIEW, [] { return std::unique_ptr<CWnd>(new Temporary<CTreeCtrl>); }},
        {WC_TABCONTROL, [] { return std::unique_ptr<CWnd>(new Temporary<CTabCtrl>); }},
        {PROGRESS_CLASS, [] { return std::unique_ptr<CWnd>(new Temporary<CProgressCtrl>); }},
        {TRACKBAR_CLASS, [] { return std::unique_ptr<CWnd>(new Temporary<CSliderCtrl>); }},
        {UPDOWN_CLASS, [] { return std::unique_ptr<CWnd>(new Temporary<CSpinButtonCtrl>); }},
        {TOOLTIPS_CLASS, [] { return std::unique_ptr<CWnd>(new Temporary<CToolTipCtrl>); }},
        {DATETIMEPICK_CLASS, [] { return std::unique_ptr<CWnd>(new Temporary<CDateTimeCtrl>); }},
        {MONTHCAL_CLASS, [] { return std::unique_ptr<CWnd>(new Temporary<CMonthCalCtrl>); }},
        {HOTKEY_CLASS, [] { return std::unique_ptr<CWnd>(new Temporary<CHotKeyCtrl>); }},
        {WC_IPADDRESS, [] { return std::unique_ptr<CWnd>(new Temporary<CIPAddressCtrl>); }},
        {RICHEDIT_CLASS, [] { return std::unique_ptr<CWnd>(new Temporary<CRichEditCtrl>); }},
    };
    char name[64] = {};
    GetClassName(window, name, sizeof name);
    for (const auto& [kind, make] : kinds)
        if (strcasecmp(name, kind) == 0)
            return make();
    return std::unique_ptr<CWnd>(new Temporary<CWnd>);
}

thread_local CWnd* pendingCreate = nullptr;
thread_local HHOOK creationHook = nullptr;
// The message AfxWndProc is handling on this thread; Default and ReflectLastMsg read it, so they
// belong inside a handler.
thread_local MSG currentMessage;

LRESULT CALLBACK creationHookProcedure(int code, WPARAM wParam, LPARAM lParam)
{
    // HCBT_CREATEWND arrives before the window's first message, so the object already receives
    // WM_NCCREATE and WM_CREATE.
    if (code == HCBT_CREATEWND && pendingCreate) {
        CWnd* window = pendingCreate;
        // Cleared at once: child windows made while this one is being created pass through the
        // same hook and must not be given this object.
        pendingCreate = nullptr;
        HWND handle = HWND(wParam);
        window->Attach(handle);
        auto previous = reinterpret_cast<WNDPROC>(
            SetWindowLongPtr(handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::AfxWndProc)));
        // If the class already uses AfxWndProc, it must not become its own m_pfnSuper:
        // DefWindowProc would call it again without end.
        if (previous != &CWnd::AfxWndProc)
            window->m_pfnSuper = previous;
    }
    return CallNextHookEx(creationHook, code, wParam, lParam);
}

} // namespace

CWnd::CWnd() = default;

// A window the object created is destroyed with it; one that was only attached lives on and is
// merely detached.
CWnd::~CWnd()
{
    if (m_hWnd && IsWindow(m_hWnd)) {
        if (m_ownsWindow && FromHandlePermanent(m_hWnd) == this) {
            // Destroying from the destructor: the virtual PostNcDestroy of a derived class
            // is gone, so unhook first.
            HWND handle = m_hWnd;
            // This also clears m_hWnd, which is why the handle is copied first. The messages of
            // the destruction then no longer find the object.
            UnsubclassWindow();
            ::DestroyWindow(handle);
        } else {
            Detach();
        }
    } else if (m_hWnd) {
        Detach();
    }
}

// Names the object that the next window created on this thread will belong to. Call it right
// before CreateWindowEx, and UnhookWindowCreate right after. The hook is installed once per thread
// and stays; without a pending object it just passes calls on.
void CWnd::HookWindowCreate(CWnd* window)
{
    RegisterStandardControlClasses();
    if (!creationHook)
        creationHook =
            SetWindowsHookEx(WH_CBT, creationHookProcedure, nullptr, GetCurrentThreadId());
    pendingCreate = window;
}

// True if the hook took the object. Clearing what is left matters when creation failed before the
// hook ran: the next window on this thread would otherwise be bound to the wrong object.
bool CWnd::UnhookWindowCreate()
{
    bool unused = pendingCreate != nullptr;
    pendingCreate = nullptr;
    return !unused;
}

CWnd* CWnd::FromHandlePermanent(HWND window)
{
    RecentObject& recent = recentObjectOf(window);
    if (window && recent.window == window && recent.epoch == mapEpoch.load(std::memory_order_acquire))
        return recent.object;
    std::lock_guard guard(mapLock());
    auto found = permanentMap().find(window);
    CWnd* object = found == permanentMap().end() ? nullptr : found->second;
    // Relaxed is enough here: the epoch changes only under the lock held here, so it belongs to
    // the answer just read.
    recent = {window, mapEpoch.load(std::memory_order_relaxed), object};
    return object;
}

// Permanent object first, then this thread's wrapper. The result is null only for a null handle,
// but a wrapper may be replaced or deleted by a later call, so it is for immediate use.
CWnd* CWnd::FromHandle(HWND window)
{
    if (!window)
        return nullptr;
    if (CWnd* permanent = FromHandlePermanent(window))
        return permanent;
    auto& temporaries = temporaryMap();
    // Wrappers are not removed when their windows die, so past 64 entries a call that needs a
    // wrapper sweeps out the dead ones first. Living windows stay, even if that leaves more than
    // 64.
    if (temporaries.size() > 64)
        for (auto it = temporaries.begin(); it != temporaries.end();)
            it = IsWindow(it->first) ? std::next(it) : temporaries.erase(it);
    auto& slot = temporaries[window];
    if (!slot || !IsWindow(window)) {
        slot = makeTemporary(window);
        slot->m_hWnd = window;
    }
    return slot.get();
}

// Binds the object to an existing window without changing the window procedure; SubclassWindow and
// the creation hook do that next. Fails for a null handle, an object that already has a window,
// and a window bound to another object.
BOOL CWnd::Attach(HWND window)
{
    if (!window || m_hWnd)
        return FALSE;
    std::lock_guard guard(mapLock());
    // A window another object owns stays its: a second object would take its messages (the
    // frame's close went to a plain window object attached by a plug-in and was lost).
    if (auto owner = permanentMap().find(window); owner != permanentMap().end() && owner->second != this)
        return FALSE;
    m_hWnd = window;
    permanentMap()[window] = this;
    // Moved on after the map has changed and before the lock is released, so that cached answers,
    // including those of no object, are looked up anew.
    mapEpoch.fetch_add(1, std::memory_order_release);
    // This deletes the wrapper this thread had for the window: pointers FromHandle gave out for it
    // earlier are now invalid. Wrappers of other threads remain, but FromHandle finds the
    // permanent object before them.
    temporaryMap().erase(window);
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND window = m_hWnd;
    if (window) {
        std::lock_guard guard(mapLock());
        auto found = permanentMap().find(window);
        if (found != permanentMap().end() && found->second == this) {
            permanentMap().erase(found);
            mapEpoch.fetch_add(1, std::memory_order_release);
        }
    }
    m_hWnd = nullptr;
    return window;
}

// Takes over a window made elsewhere. Its procedure is replaced and kept in m_pfnSuper, which
// DefWindowProc calls for what the object leaves unhandled. m_ownsWindow is not set, so the
// destructor does not destroy the window.
BOOL CWnd::SubclassWindow(HWND window)
{
    if (!IsWindow(window) || !Attach(window))
        return FALSE;
    // Runs with m_hWnd set but before the procedure is replaced, so messages sent from here do not
    // yet reach the object's handlers.
    PreSubclassWindow();
    auto previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::AfxWndProc)));
    if (previous != &CWnd::AfxWndProc)
        m_pfnSuper = previous;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    HWND control = parent ? ::GetDlgItem(parent->m_hWnd, int(id)) : nullptr;
    return control ? SubclassWindow(control) : FALSE;
}

// Gives the window its earlier procedure back and returns its handle. Detach comes last because it
// clears m_hWnd, which the call before it needs.
HWND CWnd::UnsubclassWindow()
{
    if (m_pfnSuper && m_hWnd)
        SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

BOOL CWnd::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                  UINT id, void*)
{
    return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id, nullptr);
}

// Turns the rectangle into position and size: {10, 20, 110, 70} becomes a window of 100 by 50 at
// (10, 20). The menu argument carries the id for a child; for other windows the id is dropped.
BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style,
                    const RECT& rect, CWnd* parent, UINT id, LPVOID param)
{
    bool child = style & WS_CHILD;
    return CreateEx(exStyle, className, windowName, style, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top,
                    parent ? parent->m_hWnd : nullptr,
                    child ? reinterpret_cast<HMENU>(uintptr_t(id)) : nullptr, param);
}

namespace {
// The class is registered at the first call and its name kept. Its procedure is plain
// DefWindowProc; the creation hook puts AfxWndProc in front of it. CS_DBLCLKS is needed for
// double-click messages to arrive at all.
const char* libraryClassName()
{
    static const char* name = [] {
        WNDCLASS description;
        description.style = CS_DBLCLKS | CS_GLOBALCLASS;
        description.lpfnWndProc = ::DefWindowProc;
        description.hCursor = LoadCursor(nullptr, IDC_ARROW);
        description.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
        description.lpszClassName = "AfxWnd";
        RegisterClass(&description);
        return "AfxWnd";
    }();
    return name;
}
} // namespace

// The other overloads end here. The order is fixed: PreCreateWindow may alter or refuse the
// request, the hook binds the object while CreateWindowEx runs, and m_ownsWindow is set once that
// has succeeded.
BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, LPVOID param)
{
    CREATESTRUCT create;
    create.dwExStyle = exStyle;
    create.lpszClass = className ? className : libraryClassName();
    create.lpszName = windowName;
    create.style = LONG(style);
    create.x = x, create.y = y, create.cx = width, create.cy = height;
    create.hwndParent = parent;
    create.hMenu = menu;
    create.lpCreateParams = param;
    if (!PreCreateWindow(create))
        return FALSE;
    if (!create.lpszClass)
        create.lpszClass = libraryClassName();
    HookWindowCreate(this);
    HWND window = ::CreateWindowEx(create.dwExStyle, create.lpszClass, create.lpszName,
                                   DWORD(create.style), create.x, create.y, create.cx, create.cy,
                                   create.hwndParent, create.hMenu, nullptr, create.lpCreateParams);
    UnhookWindowCreate();
    if (!window) {
        // The hook may have attached a window that then failed to finish, for example because
        // OnCreate returned -1. If WM_NCDESTROY has not detached the object, it is done here.
        if (m_hWnd)
            Detach();
        return FALSE;
    }
    m_ownsWindow = true;
    return TRUE;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&)
{
    return TRUE;
}

// For set-up on a window taken over by SubclassWindow; windows created through CreateEx do not
// come here.
void CWnd::PreSubclassWindow() {}

BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    return ::DestroyWindow(m_hWnd);
}

// The last call AfxWndProc makes on the object, with the handle already detached. An override may
// delete the object here, so callers of DestroyWindow must not count on it afterwards.
void CWnd::PostNcDestroy() {}

// Finds the object, records the message and calls its WindowProc. Once an object is detached,
// messages still arriving get the system's default handling.
LRESULT CALLBACK CWnd::AfxWndProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* window = FromHandlePermanent(handle);
    if (!window)
        return ::DefWindowProc(handle, message, wParam, lParam);
    // Messages nest: a WM_SIZE handler may send WM_SETFONT to another attached window, which comes
    // through here. Without saving and restoring, a Default call after that would repeat
    // WM_SETFONT instead of WM_SIZE.
    MSG saved = currentMessage;
    currentMessage.hwnd = handle;
    currentMessage.message = message;
    currentMessage.wParam = wParam;
    currentMessage.lParam = lParam;
    LRESULT result = window->WindowProc(message, wParam, lParam);
    currentMessage = saved;
    // The last message of a window. What ties the object to it is reset before PostNcDestroy,
    // after which the object may no longer exist; the value returned is a local.
    if (message == WM_NCDESTROY) {
        WNDPROC super = window->m_pfnSuper;
        (void)super;
        window->Detach();
        window->m_pfnSuper = nullptr;
        window->m_ownsWindow = false;
        window->PostNcDestroy();
    }
    return result;
}

const MSG* CWnd::GetCurrentMessage()
{
    return &currentMessage;
}

// Repeats the message as it arrived: a handler that changes its arguments does not change what the
// default procedure sees. To pass changed values, call DefWindowProc.
LRESULT CWnd::Default()
{
    return DefWindowProc(currentMessage.message, currentMessage.wParam, currentMessage.lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pfnSuper)
        return ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

BOOL CCmdTarget::OnCmdMsg(UINT, int, void*, void*)
{
    return FALSE;
}

// Offers the current message to the control it came from. Only a control with an attached object
// can take it; for other controls the answer is FALSE and the parent handles the message itself.
BOOL CWnd::ReflectLastMsg(HWND child, LRESULT* result)
{
    CWnd* control = FromHandlePermanent(child);
    if (!control)
        return FALSE;
    const MSG* msg = GetCurrentMessage();
    return control->OnChildNotify(msg->message, msg->wParam, msg->lParam, result);
}

BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*)
{
    return FALSE;
}

// lParam is the control's handle, or zero for a menu or accelerator, which goes straight to
// OnCmdMsg. A control is asked first, and if it takes the notification the parent's OnCmdMsg does
// not see it.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    HWND control = HWND(lParam);
    UINT id = LOWORD(wParam);
    int code = HIWORD(wParam);
    if (control) {
        LRESULT ignored = 0;
        if (ReflectLastMsg(control, &ignored))
            return TRUE;
    }
    return OnCmdMsg(id, code, nullptr, nullptr);
}

// Like OnCommand, but the answer goes back to the sender through result. The code is converted to
// int because the common controls use negative codes.
BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header && header->hwndFrom && ReflectLastMsg(header->hwndFrom, result))
        return TRUE;
    return header ? OnCmdMsg(UINT(header->idFrom), int(header->code), header, result) : FALSE;
}

// Unpacks the parameters for the handlers. FALSE leaves result untouched and asks WindowProc for
// default handling; TRUE means done, with zero as the answer where the handler returns nothing.
// Handlers that are not overridden call Default themselves, so such a message is not passed on
// twice.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    LRESULT answer = 0;
    switch (message) {
    case WM_COMMAND:
        if (!OnCommand(wParam, lParam))
            return FALSE;
        break;
    case WM_NOTIFY: {
        LRESULT notifyResult = 0;
        if (!OnNotify(wParam, lParam, &notifyResult))
            return FALSE;
        answer = notifyResult;
        break;
    }
    case WM_CREATE:
        answer = OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));
        break;
    case WM_DESTROY:
        OnDestroy();
        break;
    case WM_NCDESTROY:
        OnNcDestroy();
        break;
    case WM_PAINT:
        OnPaint();
        break;
    case WM_ERASEBKGND:
        answer = OnEraseBkgnd(CDC::FromHandle(HDC(wParam)));
        break;
    case WM_SIZE:
        // Width and height are unsigned, but the macros read signed halves: 40000 comes out as
        // -25536, and the mask makes it 40000 again. WM_MOVE keeps the sign, as positions can be
        // negative.
        OnSize(UINT(wParam), GET_X_LPARAM(lParam) & 0xFFFF, GET_Y_LPARAM(lParam) & 0xFFFF);
        break;
    case WM_MOVE:
        OnMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        break;
    case WM_TIMER:
        OnTimer(UINT_PTR(wParam));
        break;
    case WM_CLOSE:
        OnClose();
        break;
    case WM_SHOWWINDOW:
        OnShowWindow(BOOL(wParam), UINT(lParam));
        break;
    case WM_ENABLE:
        OnEnable(BOOL(wParam));
        break;
    case WM_ACTIVATE:
        OnActivate(LOWORD(wParam), FromHandle(HWND(lParam)), HIWORD(wParam));
        break;
    case WM_SETFOCUS:
        OnSetFocus(FromHandle(HWND(wParam)));
        break;
    case WM_KILLFOCUS:
        OnKillFocus(FromHandle(HWND(wParam)));
        break;
    case WM_LBUTTONDOWN:
        OnLButtonDown(UINT(wParam), CPoint(lParam));
        break;
    case WM_LBUTTONUP:
        OnLButtonUp(UINT(wParam), CPoint(lParam));
        break;
    case WM_LBUTTONDBLCLK:
        OnLButtonDblClk(UINT(wParam), CPoint(lParam));
        break;
    case WM_RBUTTONDOWN:
        OnRButtonDown(UINT(wParam), CPoint(lParam));
        break;
    case WM_RBUTTONUP:
        OnRButtonUp(UINT(wParam), CPoint(lParam));
        break;
    case WM_MBUTTONDOWN:
        OnMButtonDown(UINT(wParam), CPoint(lParam));
        break;
    case WM_MOUSEMOVE:
        OnMouseMove(UINT(wParam), CPoint(lParam));
        break;
    case WM_MOUSEWHEEL:
        // The wheel delta is signed, and the point is in screen coordinates, unlike that of the
        // button messages.
        answer = OnMouseWheel(LOWORD(wParam), GET_WHEEL_DELTA_WPARAM(wParam), CPoint(lParam));
        break;
    case WM_MOUSEHOVER:
        OnMouseHover(UINT(wParam), CPoint(lParam));
        break;
    case WM_MOUSELEAVE:
        OnMouseLeave();
        break;
    case WM_SETCURSOR:
        answer = OnSetCursor(FromHandle(HWND(wParam)), LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_KEYDOWN:
        OnKeyDown(UINT(wParam), LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_KEYUP:
        OnKeyUp(UINT(wParam), LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_CHAR:
        OnChar(UINT(wParam), LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_SYSKEYDOWN:
        OnSysKeyDown(UINT(wParam), LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_GETDLGCODE:
        answer = OnGetDlgCode();
        break;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
        HWND control = HWND(lParam);
        LRESULT reflected = 0;
        // A dialog gets WM_CTLCOLORDLG with its own handle; the comparison keeps it from
        // reflecting the message to itself.
        if (control && control != m_hWnd && ReflectLastMsg(control, &reflected)) {
            answer = reflected;
            break;
        }
        // The seven messages are numbered in a row, so the difference is the control type: 0 for
        // WM_CTLCOLORMSGBOX up to 6 for WM_CTLCOLORSTATIC.
        answer = LRESULT(OnCtlColor(CDC::FromHandle(HDC(wParam)), FromHandle(control),
                                    message - WM_CTLCOLORMSGBOX));
        break;
    }
    case WM_DRAWITEM: {
        auto* item = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam);
        LRESULT reflected = 0;
        // For a menu, hwndItem holds a menu handle, which must not be looked up as a window.
        if (item && item->CtlType != ODT_MENU && ReflectLastMsg(item->hwndItem, &reflected)) {
            answer = TRUE;
            break;
        }
        OnDrawItem(int(wParam), item);
        answer = TRUE;
        break;
    }
    case WM_MEASUREITEM: {
        auto* item = reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam);
        // This structure names the control by id, not by handle, so the child must be looked up.
        HWND control =
            item && item->CtlType != ODT_MENU ? ::GetDlgItem(m_hWnd, int(item->CtlID)) : nullptr;
        LRESULT reflected = 0;
        if (control && ReflectLastMsg(control, &reflected)) {
            answer = TRUE;
            break;
        }
        OnMeasureItem(int(wParam), item);
        answer = TRUE;
        break;
    }
    case WM_DELETEITEM:
    case WM_COMPAREITEM: {
        HWND control = message == WM_DELETEITEM
                           ? reinterpret_cast<LPDELETEITEMSTRUCT>(lParam)->hwndItem
                           : reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam)->hwndItem;
        LRESULT reflected = 0;
        if (control && ReflectLastMsg(control, &reflected)) {
            answer = reflected;
            break;
        }
        return FALSE;
    }
    case WM_HSCROLL:
    case WM_VSCROLL: {
        // Zero when the window's own scroll bar sent the message; bar is then null.
        HWND control = HWND(lParam);
        LRESULT reflected = 0;
        if (control && ReflectLastMsg(control, &reflected))
            break;
        // The sender may be any control that scrolls (a slider, a spin button): handlers get it
        // typed as a scroll bar, as the message's contract has it, and use it as a window.
        auto* bar = reinterpret_cast<CScrollBar*>(FromHandle(control));
        if (message == WM_HSCROLL)
            OnHScroll(LOWORD(wParam), HIWORD(wParam), bar);
        else
            OnVScroll(LOWORD(wParam), HIWORD(wParam), bar);
        break;
    }
    case WM_CONTEXTMENU:
        OnContextMenu(FromHandle(HWND(wParam)), CPoint(lParam));
        break;
    case WM_INITMENUPOPUP:
        OnInitMenuPopup(CMenu::FromHandle(HMENU(wParam)), LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_MENUSELECT:
        OnMenuSelect(LOWORD(wParam), HIWORD(wParam), HMENU(lParam));
        break;
    case WM_NCHITTEST:
        answer = OnNcHitTest(CPoint(lParam));
        break;
    case WM_NCPAINT:
        OnNcPaint();
        break;
    case WM_NCCALCSIZE:
        OnNcCalcSize(BOOL(wParam), reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam));
        break;
    case WM_NCLBUTTONDOWN:
        OnNcLButtonDown(UINT(wParam), CPoint(lParam));
        break;
    case WM_GETMINMAXINFO:
        OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
        break;
    case WM_WINDOWPOSCHANGING:
        OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam));
        break;
    case WM_WINDOWPOSCHANGED:
        OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(lParam));
        break;
    case WM_CAPTURECHANGED:
        OnCaptureChanged(FromHandle(HWND(lParam)));
        break;
    case WM_COPYDATA:
        answer = OnCopyData(FromHandle(HWND(wParam)), reinterpret_cast<COPYDATASTRUCT*>(lParam));
        break;
    case WM_SYSCOMMAND:
        OnSysCommand(UINT(wParam), lParam);
        break;
    default:
        return FALSE;
    }
    *result = answer;
    return TRUE;
}

// Default handlers pass the current message on.
int CWnd::OnCreate(LPCREATESTRUCT)
{
    return int(Default());
}
void CWnd::OnDestroy()
{
    Default();
}
void CWnd::OnNcDestroy()
{
    Default();
}
void CWnd::OnPaint()
{
    Default();
}
BOOL CWnd::OnEraseBkgnd(CDC*)
{
    return BOOL(Default());
}
void CWnd::OnSize(UINT, int, int)
{
    Default();
}
void CWnd::OnMove(int, int)
{
    Default();
}
void CWnd::OnTimer(UINT_PTR)
{
    Default();
}
// The system's default for WM_CLOSE destroys the window, so an override that does not call this
// keeps it open.
void CWnd::OnClose()
{
    Default();
}
void CWnd::OnShowWindow(BOOL, UINT)
{
    Default();
}
void CWnd::OnEnable(BOOL)
{
    Default();
}
void CWnd::OnActivate(UINT, CWnd*, BOOL)
{
    Default();
}
void CWnd::OnSetFocus(CWnd*)
{
    Default();
}
void CWnd::OnKillFocus(CWnd*)
{
    Default();
}
void CWnd::OnLButtonDown(UINT, CPoint)
{
    Default();
}
void CWnd::OnLButtonUp(UINT, CPoint)
{
    Default();
}
void CWnd::OnLButtonDblClk(UINT, CPoint)
{
    Default();
}
void CWnd::OnRButtonDown(UINT, CPoint)
{
    Default();
}
void CWnd::OnRButtonUp(UINT, CPoint)
{
    Default();
}
void CWnd::OnMButtonDown(UINT, CPoint)
{
    Default();
}
void CWnd::OnMouseMove(UINT, CPoint)
{
    Default();
}
BOOL CWnd::OnMouseWheel(UINT, short, CPoint)
{
    return BOOL(Default());
}
void CWnd::OnMouseHover(UINT, CPoint)
{
    Default();
}
void CWnd::OnMouseLeave()
{
    Default();
}
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT)
{
    return BOOL(Default());
}
void CWnd::OnKeyDown(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnKeyUp(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnChar(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnSysKeyDown(UINT, UINT, UINT)
{
    Default();
}
UINT CWnd::OnGetDlgCode()
{
    return UINT(Default());
}
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT)
{
    return HBRUSH(Default());
}
// Menu items are drawn by their CMenu object, as hwndItem is the menu's handle here; other items
// go to the default procedure.
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT item)
{
    if (item && item->CtlType == ODT_MENU) {
        if (CMenu* menu = CMenu::FromHandle(HMENU(item->hwndItem)))
            menu->DrawItem(item);
        return;
    }
    Default();
}
void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT)
{
    Default();
}
void CWnd::OnHScroll(UINT, UINT, CScrollBar*)
{
    Default();
}
void CWnd::OnVScroll(UINT, UINT, CScrollBar*)
{
    Default();
}
void CWnd::OnContextMenu(CWnd*, CPoint)
{
    Default();
}
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL)
{
    Default();
}
void CWnd::OnMenuSelect(UINT, UINT, HMENU)
{
    Default();
}
LRESULT CWnd::OnNcHitTest(CPoint)
{
    return Default();
}
void CWnd::OnNcPaint()
{
    Default();
}
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*)
{
    Default();
}
void CWnd::OnNcLButtonDown(UINT, CPoint)
{
    Default();
}
void CWnd::OnGetMinMaxInfo(MINMAXINFO*)
{
    Default();
}
void CWnd::OnWindowPosChanging(WINDOWPOS*)
{
    Default();
}
void CWnd::OnWindowPosChanged(WINDOWPOS*)
{
    Default();
}
void CWnd::OnCaptureChanged(CWnd*)
{
    Default();
}
BOOL CWnd::OnCopyData(CWnd*, COPYDATASTRUCT*)
{
    return BOOL(Default());
}
void CWnd::OnSysCommand(UINT, LPARAM)
{
    Default();
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

BOOL CWnd::ContinueModal()
{
    return m_modalRunning;
}

// The posted WM_NULL wakes GetMessage; without it the loop would notice the cleared flag only
// after some other message came.
void CWnd::EndModalLoop(int result)
{
    m_nModalResult = result;
    m_modalRunning = false;
    PostMessage(WM_NULL);
}

// Handles messages for the whole thread until EndModalLoop clears the flag or the window is gone.
// The result is whatever m_nModalResult holds then, so a window destroyed without EndModalLoop
// leaves the earlier value.
int CWnd::RunModalLoop(DWORD)
{
    m_modalRunning = true;
    // Kept apart because m_hWnd becomes null when the window is destroyed.
    HWND self = m_hWnd;
    while (ContinueModal() && IsWindow(self)) {
        MSG message;
        // WM_QUIT is posted again for the outer loop, which would otherwise go on running.
        if (!::GetMessage(&message, nullptr, 0, 0)) {
            ::PostQuitMessage(int(message.wParam));
            m_modalRunning = false;
            break;
        }
        if (!AfxPreTranslateMessage(&message)) {
            ::TranslateMessage(&message);
            ::DispatchMessage(&message);
        }
    }
    return m_nModalResult;
}

// Window calls.
BOOL CWnd::SetWindowPos(const CWnd* after, int x, int y, int w, int h, UINT flags)
{
    // Null stands for HWND_TOP: without SWP_NOZORDER the window moves to the front.
    HWND insertAfter = after ? after->m_hWnd : nullptr;
    return ::SetWindowPos(m_hWnd, insertAfter, x, y, w, h, flags);
}

void CWnd::ClientToScreen(LPRECT r) const
{
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<LPPOINT>(r), 2);
}

void CWnd::ScreenToClient(LPRECT r) const
{
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(r), 2);
}

void CWnd::GetWindowText(std::string& text) const
{
    int length = ::GetWindowTextLength(m_hWnd);
    text.assign(size_t(std::max(length, 0)), '\0');
    if (length > 0) {
        // length + 1 counts the terminator, which lands on the string's own closing null. The
        // length may be an upper bound, so the text is cut to what was really copied.
        int copied =
            int(::SendMessage(m_hWnd, WM_GETTEXT, WPARAM(length + 1), LPARAM(text.data())));
        text.resize(size_t(std::max(copied, 0)));
    }
}

std::string CWnd::GetWindowText() const
{
    std::string text;
    GetWindowText(text);
    return text;
}

void CWnd::SetFont(CFont* font, BOOL redraw)
{
    SetFont(font ? HFONT(font->m_hObject) : nullptr, redraw);
}

void CWnd::SetFont(HFONT font, BOOL redraw)
{
    ::SendMessage(m_hWnd, WM_SETFONT, WPARAM(font), redraw);
}

CFont* CWnd::GetFont() const
{
    return CFont::FromHandle(HFONT(::SendMessage(m_hWnd, WM_GETFONT, 0, 0)));
}

// add is applied after remove, so a bit in both ends up set: style 5, remove 1, add 2 gives 6.
// FALSE means nothing had to change. Non-zero flags, such as SWP_FRAMECHANGED, also call
// SetWindowPos so that the frame follows the new style.
BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags)
{
    DWORD style = GetStyle();
    DWORD wanted = (style & ~remove) | add;
    if (wanted == style)
        return FALSE;
    ::SetWindowLongPtr(m_hWnd, GWL_STYLE, LONG_PTR(wanted));
    if (flags)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags)
{
    DWORD style = GetExStyle();
    DWORD wanted = (style & ~remove) | add;
    if (wanted == style)
        return FALSE;
    ::SetWindowLongPtr(m_hWnd, GWL_EXSTYLE, LONG_PTR(wanted));
    if (flags)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    return TRUE;
}

int CWnd::SetDlgCtrlID(int id)
{
    return int(::SetWindowLongPtr(m_hWnd, GWLP_ID, id));
}

CWnd* CWnd::GetDlgItem(int id) const
{
    return FromHandle(::GetDlgItem(m_hWnd, id));
}

int CWnd::GetDlgItemText(int id, std::string& text) const
{
    CWnd* control = GetDlgItem(id);
    text.clear();
    if (!control)
        return 0;
    control->GetWindowText(text);
    return int(text.size());
}

CWnd* CWnd::GetParent() const
{
    return FromHandle(::GetParent(m_hWnd));
}
// A child window has no owner in the Win32 sense, so its parent is used.
CWnd* CWnd::GetOwner() const
{
    HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    return FromHandle(owner ? owner : ::GetParent(m_hWnd));
}
CWnd* CWnd::GetTopLevelParent() const
{
    return FromHandle(::GetAncestor(m_hWnd, GA_ROOT));
}
CWnd* CWnd::SetParent(CWnd* parent)
{
    return FromHandle(::SetParent(m_hWnd, parent ? parent->m_hWnd : nullptr));
}
CWnd* CWnd::GetWindow(UINT relation) const
{
    return FromHandle(::GetWindow(m_hWnd, relation));
}
CWnd* CWnd::GetNextDlgTabItem(CWnd* control, BOOL previous) const
{
    return FromHandle(::GetNextDlgTabItem(m_hWnd, control ? control->m_hWnd : nullptr, previous));
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep)
{
    // The next sibling is looked up after the message was handled, so a handler must not destroy
    // the child, or the walk ends there.
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        ::SendMessage(child, message, wParam, lParam);
        if (deep && ::GetWindow(child, GW_CHILD))
            FromHandle(child)->SendMessageToDescendants(message, wParam, lParam, TRUE);
    }
}

BOOL CWnd::RedrawWindow(LPCRECT rect, CRgn* region, UINT flags)
{
    return ::RedrawWindow(m_hWnd, rect, region ? HRGN(region->m_hObject) : nullptr, flags);
}

CWnd* CWnd::SetFocus()
{
    return FromHandle(::SetFocus(m_hWnd));
}
CWnd* CWnd::GetFocus()
{
    return FromHandle(::GetFocus());
}
CWnd* CWnd::SetCapture()
{
    return FromHandle(::SetCapture(m_hWnd));
}
CWnd* CWnd::GetCapture()
{
    return FromHandle(::GetCapture());
}
CWnd* CWnd::SetActiveWindow()
{
    return FromHandle(::SetActiveWindow(m_hWnd));
}

// Give the DC back through ReleaseDC of the same window.
CDC* CWnd::GetDC()
{
    return CDC::FromHandle(::GetDC(m_hWnd));
}
CDC* CWnd::GetWindowDC()
{
    return CDC::FromHandle(::GetWindowDC(m_hWnd));
}
int CWnd::ReleaseDC(CDC* dc)
{
    if (!dc)
        return 0;
    HDC handle = dc->m_hDC;
    return ::ReleaseDC(m_hWnd, handle);
}

CMenu* CWnd::GetMenu() const
{
    return CMenu::FromHandle(::GetMenu(m_hWnd));
}
BOOL CWnd::SetMenu(CMenu* menu)
{
    return ::SetMenu(m_hWnd, menu ? menu->m_hMenu : nullptr);
}

// A child is centred in its parent's client area, another window over its visible owner or else on
// the primary screen; alternateOwner counts only for the latter kind.
void CWnd::CenterWindow(CWnd* alternateOwner)
{
    RECT mine;
    ::GetWindowRect(m_hWnd, &mine);
    RECT around{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    HWND owner = alternateOwner ? alternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
    bool child = GetStyle() & WS_CHILD;
    if (child) {
        ::GetClientRect(::GetParent(m_hWnd), &around);
        ::MapWindowPoints(::GetParent(m_hWnd), nullptr, reinterpret_cast<LPPOINT>(&around), 2);
    } else if (owner && ::IsWindowVisible(owner)) {
        ::GetWindowRect(owner, &around);
    }
    int w = mine.right - mine.left, h = mine.bottom - mine.top;
    // Worked out in screen coordinates: an area from 100 to 900 and a width of 200 give 100 + (800
    // - 200) / 2 = 400. A window larger than the area gets a negative offset and sticks out
    // evenly.
    POINT at{around.left + (around.right - around.left - w) / 2,
             around.top + (around.bottom - around.top - h) / 2};
    // SetWindowPos takes a child's position relative to its parent's client area.
    if (child)
        ::ScreenToClient(::GetParent(m_hWnd), &at);
    ::SetWindowPos(m_hWnd, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CWnd::GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask)
{
    if (!info)
        return FALSE;
    info->fMask = mask;
    return ::GetScrollInfo(m_hWnd, bar, info);
}

int CWnd::MessageBox(LPCSTR text, LPCSTR caption, UINT type)
{
    return ::MessageBox(m_hWnd, text, caption, type);
}

#include "LeftDiagrams.h"

#include <cstring>
#include <mutex>
#include <strings.h>

#include "DlgSelfBlockList.h"
#include "DlgToolBarEx.h"
#include "DlgUserInfo.h"
#include "holder/IRegionNode.h"

namespace topstrip {
namespace {

// The window of the region node that hosts the element: the widget's parent.
CWnd* hostOf(CDrawBase& element)
{
    IRegionNode* node = element.GetRegionNode();
    HWND host = node ? node->GetHostWnd() : nullptr;
    return host && ::IsWindow(host) ? CWnd::FromHandle(host) : nullptr;
}

bool sameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

void moveTo(CWnd* window, const RECT& r)
{
    if (window && window->m_hWnd)
        window->MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

void showOrHide(CWnd* window, DWORD style)
{
    if (window && window->m_hWnd)
        window->ShowWindow(style ? SW_SHOW : SW_HIDE);
}

// A rectangle change moves the window; the answer says whether the stored one changed.
BOOL storeRect(CWnd* window, RECT& stored, const RECT& rect)
{
    if (window && window->m_hWnd && !sameRect(stored, rect))
        moveTo(window, rect);
    if (sameRect(stored, rect))
        return 0;
    stored = rect;
    return 1;
}

// The window goes first, while the widget's own handlers still run; then the object.
template <class Widget>
void destroyWidget(Widget*& widget)
{
    if (widget && widget->m_hWnd && ::IsWindow(widget->m_hWnd))
        widget->DestroyWindow();
    delete widget;
    widget = nullptr;
}

template <class Element>
Element* singleton()
{
    static std::once_flag once;
    static Element* element = nullptr;
    std::call_once(once, [] { element = new Element; });
    return element;
}

} // namespace

// ---- CLeftMenuBar ----

CLeftMenuBar* CLeftMenuBar::Instance() { return singleton<CLeftMenuBar>(); }

CLeftMenuBar::~CLeftMenuBar() { destroyWidget(m_window); }

BOOL CLeftMenuBar::Create(IDrawBaseParam*)
{
    if (!m_window || !m_window->m_hWnd) {
        CWnd* parent = hostOf(*this);
        destroyWidget(m_window);
        m_window = new CDlgToolBarEx(parent, 1);
        m_window->CreateBar(parent);
    }
    moveTo(m_window, GetRect());
    return 1;
}

BOOL CLeftMenuBar::SetRect(RECT rect) { return storeRect(m_window, m_rect, rect); }

void CLeftMenuBar::SetStyle(DWORD style)
{
    showOrHide(m_window, style);
    m_dwStyle = style;
}

BOOL CLeftMenuBar::Draw(HDC) { return m_dwStyle != 0 && m_window ? 0 : -1; }

BOOL CLeftMenuBar::Release()
{
    destroyWidget(m_window);
    return 0;
}

// ---- CLeftUserInfo ----

CLeftUserInfo* CLeftUserInfo::Instance() { return singleton<CLeftUserInfo>(); }

CLeftUserInfo::~CLeftUserInfo() { destroyWidget(m_window); }

void CLeftUserInfo::Place()
{
    moveTo(m_window, GetRect());
    showOrHide(m_window, 1);
}

BOOL CLeftUserInfo::Create(IDrawBaseParam*)
{
    if (!m_window || !m_window->m_hWnd) {
        CWnd* parent = hostOf(*this);
        destroyWidget(m_window);
        m_window = new CDlgUserInfo;
        m_window->CreatePanel(parent);
    }
    Place();
    return 1;
}

void CLeftUserInfo::SetStyle(DWORD style)
{
    if (m_window) {
        if (style)
            Place();
        else
            showOrHide(m_window, 0);
    }
    m_dwStyle = style;
}

BOOL CLeftUserInfo::Draw(HDC)
{
    if (m_dwStyle == 0 || !m_window)
        return -1;
    Place();
    return 0;
}

BOOL CLeftUserInfo::Release()
{
    destroyWidget(m_window);
    return 0;
}

// ---- CSelfBlockList ----

CSelfBlockList* CSelfBlockList::Instance() { return singleton<CSelfBlockList>(); }

CSelfBlockList::~CSelfBlockList() { destroyWidget(m_window); }

BOOL CSelfBlockList::Create(IDrawBaseParam* param)
{
    if (param)
        m_fontScale = param->GetInt("enableFontScale", 0) != 0;
    if (m_window && m_window->m_hWnd)
        return 1;
    CWnd* parent = hostOf(*this);
    destroyWidget(m_window);
    m_window = new CDlgSelfBlockList(m_fontScale);
    m_window->CreateList(parent);
    return 1;
}

BOOL CSelfBlockList::SetRect(RECT rect) { return storeRect(m_window, m_rect, rect); }

void CSelfBlockList::SetStyle(DWORD style)
{
    showOrHide(m_window, style);
    m_dwStyle = style;
}

BOOL CSelfBlockList::Draw(HDC) { return m_dwStyle != 0 && m_window ? 0 : -1; }

void CSelfBlockList::OnLayoutNotify(UINT message, IDrawBaseParam*)
{
    if (message != kFontScaleChanged || !m_fontScale || !m_window || !m_window->m_hWnd)
        return;
    m_window->PositionBars();
    m_window->onSelfBlockChanged();
}

BOOL CSelfBlockList::Release()
{
    destroyWidget(m_window);
    return 0;
}

CDrawBase* DiagramInstance(const char* name)
{
    if (!name)
        return nullptr;
    const size_t length = std::strlen(name);
    CDrawBase* found = nullptr;
    if (::strncasecmp(name, "LeftMenuBar", length) == 0)
        found = CLeftMenuBar::Instance();
    if (::strncasecmp(name, "LeftUserInfo", length) == 0)
        found = CLeftUserInfo::Instance();
    if (::strncasecmp(name, "SelfBlockList", length) == 0)
        found = CSelfBlockList::Instance();
    return found;
}

} // namespace topstrip

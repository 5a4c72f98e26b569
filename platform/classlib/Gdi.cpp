// Drawing-object, DC and menu wrappers. Wrappers made by FromHandle are temporary: one per
// handle and thread, dropped when the handle is no longer valid.
#include <map>
#include <memory>

#include "platform/afxwin.h"

namespace {

// Each combination of wrapper and handle type gets its own map per thread, so a returned pointer
// must stay on the thread that asked for it. The wrapper belongs to the map: callers must not
// delete it, nor keep it for long, because a later call for the same wrapper type may drop it once
// its handle has died.
template <class Wrapper, class Handle>
Wrapper* temporaryWrapper(Handle handle, bool (*valid)(Handle))
{
    // A null handle gets no map entry, so failed lookups and empty selections come back as a null
    // wrapper.
    if (!handle)
        return nullptr;
    thread_local std::map<Handle, std::unique_ptr<Wrapper>> wrappers;
    // The sweep waits until more than 64 entries exist, which keeps ordinary lookups cheap. It is
    // no upper limit: live handles stay, so 70 valid ones leave 70 entries and each later call
    // scans them again.
    if (wrappers.size() > 64) {
        for (auto it = wrappers.begin(); it != wrappers.end();) {
            if (!valid(it->first)) {
                // Detaching first leaves the wrapper empty, so destroying it in the erase cannot
                // delete a handle value that is no longer its own.
                it->second->Detach();
                it = wrappers.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Creates an empty slot for an unknown handle. Map nodes do not move when others are added or
    // erased, and the wrapper sits on the heap, so pointers returned earlier stay good while their
    // entry exists.
    auto& slot = wrappers[handle];
    if (!slot) {
        slot = std::make_unique<Wrapper>();
        slot->Attach(handle);
    }
    return slot.get();
}

bool validObject(HGDIOBJ object)
{
    // GetObjectType gives zero for a handle that is not a live GDI object, which is what marks an
    // entry for removal in the sweep.
    return GetObjectType(object) != 0;
}
bool validDC(HDC dc)
{
    return GetObjectType(dc) != 0;
}
bool validMenu(HMENU menu)
{
    return IsMenu(menu);
}

// Temporary wrappers never own their handle: a detached wrapper is dropped without deleting.
struct TemporaryDC : CDC {
    // Runs before ~CDC, which would otherwise call DeleteDC on a borrowed handle. This matters at
    // thread exit, when the map is destroyed with handles still attached.
    ~TemporaryDC() override { m_hDC = nullptr; }
};

} // namespace

// A null handle is refused and the current one kept, so the Create functions can pass their result
// straight in and report failure as FALSE. A non-null handle replaces the old one without deleting
// it, so empty the object first.
BOOL CGdiObject::Attach(HGDIOBJ object)
{
    if (!object)
        return FALSE;
    m_hObject = object;
    return TRUE;
}

// Hands the handle, and the duty to delete it, to the caller.
HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ object = m_hObject;
    m_hObject = nullptr;
    return object;
}

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    BOOL done = ::DeleteObject(m_hObject);
    // The handle is forgotten whether or not the deletion succeeded, so a second call returns
    // FALSE without reaching GDI.
    m_hObject = nullptr;
    return done;
}

int CGdiObject::GetObject(int size, void* buffer) const
{
    return ::GetObject(m_hObject, size, buffer);
}

BOOL CGdiObject::CreateStockObject(int index)
{
    return Attach(GetStockObject(index));
}

BOOL CPen::CreatePen(int style, int width, COLORREF colour)
{
    return Attach(::CreatePen(style, width, colour));
}

BOOL CBrush::CreateSolidBrush(COLORREF colour)
{
    return Attach(::CreateSolidBrush(colour));
}
BOOL CBrush::CreateHatchBrush(int index, COLORREF colour)
{
    return Attach(::CreateHatchBrush(index, colour));
}
BOOL CBrush::CreatePatternBrush(HBITMAP bitmap)
{
    return Attach(::CreatePatternBrush(bitmap));
}

namespace {
// Wrappers of shared objects (stock, class brushes): detached before they are destroyed.
template <class Wrapper> struct Borrowed : Wrapper {
    // The explicit this-> is required because m_hObject comes from a base class that depends on
    // the template parameter.
    ~Borrowed() override { this->m_hObject = nullptr; }
};
} // namespace

CBrush* CBrush::FromHandle(HBRUSH brush)
{
    return temporaryWrapper<Borrowed<CBrush>, HGDIOBJ>(brush, validObject);
}

BOOL CFont::CreateFontIndirect(const LOGFONT* logFont)
{
    return Attach(::CreateFontIndirect(logFont));
}

// The size is in tenths of a point and is converted for a fixed 96 pixels per inch; the device
// context argument is ignored.
BOOL CFont::CreatePointFont(int tenthsOfPoint, LPCSTR faceName, CDC*)
{
    LOGFONT logFont{};
    // An inch has 720 tenths of a point, so 90 gives 90 * 96 / 720 = 12 and a height of -12.
    // Integer division drops fractions: 100 gives 13. The negative sign asks GDI to match
    // character height rather than cell height.
    logFont.lfHeight = -(tenthsOfPoint * 96 / 720);
    logFont.lfWeight = 400;
    logFont.lfCharSet = 134;
    // Longer names are cut to fit the fixed array and still end in a null; a null name becomes an
    // empty one.
    std::snprintf(logFont.lfFaceName, sizeof logFont.lfFaceName, "%s", faceName ? faceName : "");
    return CreateFontIndirect(&logFont);
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight,
                       BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                       BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, LPCSTR faceName)
{
    return Attach(::CreateFont(height, width, escapement, orientation, weight, italic, underline,
                               strikeOut, charSet, outPrecision, clipPrecision, quality,
                               pitchAndFamily, faceName));
}

CFont* CFont::FromHandle(HFONT font)
{
    return temporaryWrapper<Borrowed<CFont>, HGDIOBJ>(font, validObject);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height)
{
    return Attach(::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, width, height));
}

BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
}

CBitmap* CBitmap::FromHandle(HBITMAP bitmap)
{
    return temporaryWrapper<Borrowed<CBitmap>, HGDIOBJ>(bitmap, validObject);
}

BOOL CRgn::CreateRectRgn(int l, int t, int r, int b)
{
    return Attach(::CreateRectRgn(l, t, r, b));
}
BOOL CRgn::CreateRectRgnIndirect(LPCRECT rect)
{
    return Attach(::CreateRectRgnIndirect(rect));
}
BOOL CRgn::CreateRoundRectRgn(int l, int t, int r, int b, int w, int h)
{
    return Attach(::CreateRoundRectRgn(l, t, r, b, w, h));
}
BOOL CRgn::CreateEllipticRgn(int l, int t, int r, int b)
{
    return Attach(::CreateEllipticRgn(l, t, r, b));
}
// The result replaces the region held by this object, which must therefore already hold one. The
// second source may be null for modes that use one source, such as RGN_COPY.
int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode)
{
    return ::CombineRgn(HRGN(m_hObject), a ? HRGN(a->m_hObject) : nullptr,
                        b ? HRGN(b->m_hObject) : nullptr, mode);
}
BOOL CRgn::PtInRegion(POINT p) const
{
    return ::PtInRegion(HRGN(m_hObject), p.x, p.y);
}

// Device contexts.
CDC::~CDC()
{
    // DeleteDC suits only contexts that were created. Classes that obtain theirs through
    // BeginPaint, GetDC or GetWindowDC must detach before this destructor runs.
    if (m_hDC)
        ::DeleteDC(m_hDC);
}

CDC* CDC::FromHandle(HDC dc)
{
    return temporaryWrapper<TemporaryDC, HDC>(dc, validDC);
}

BOOL CDC::Attach(HDC dc)
{
    if (!dc)
        return FALSE;
    // Both handles are kept equal: Attach sets them together and Detach clears them together.
    m_hDC = m_hAttribDC = dc;
    return TRUE;
}

HDC CDC::Detach()
{
    HDC dc = m_hDC;
    m_hDC = m_hAttribDC = nullptr;
    return dc;
}

BOOL CDC::CreateCompatibleDC(CDC* dc)
{
    return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr));
}

BOOL CDC::DeleteDC()
{
    if (!m_hDC)
        return FALSE;
    // Detaching first clears both members, so the destructor will not delete the same context
    // again.
    BOOL done = ::DeleteDC(Detach());
    return done;
}

// Returns the previously selected pen as a temporary wrapper, or null if the selection failed. Use
// it to restore the context before deleting the new pen; the wrapper does not own the old one.
CPen* CDC::SelectObject(CPen* pen)
{
    HGDIOBJ old = ::SelectObject(m_hDC, pen ? pen->m_hObject : nullptr);
    return old ? temporaryWrapper<Borrowed<CPen>, HGDIOBJ>(old, validObject) : nullptr;
}
CBrush* CDC::SelectObject(CBrush* brush)
{
    HGDIOBJ old = ::SelectObject(m_hDC, brush ? brush->m_hObject : nullptr);
    return old ? CBrush::FromHandle(HBRUSH(old)) : nullptr;
}
CFont* CDC::SelectObject(CFont* font)
{
    HGDIOBJ old = ::SelectObject(m_hDC, font ? font->m_hObject : nullptr);
    return old ? CFont::FromHandle(HFONT(old)) : nullptr;
}
CBitmap* CDC::SelectObject(CBitmap* bitmap)
{
    HGDIOBJ old = ::SelectObject(m_hDC, bitmap ? bitmap->m_hObject : nullptr);
    return old ? CBitmap::FromHandle(HBITMAP(old)) : nullptr;
}

CPoint CDC::MoveTo(int x, int y)
{
    POINT previous;
    ::MoveToEx(m_hDC, x, y, &previous);
    return CPoint(previous);
}

// Draws an empty string with ETO_OPAQUE, which fills the rectangle with the background colour and
// needs no brush. The previous background colour is put back, so later text output is unaffected.
void CDC::FillSolidRect(LPCRECT rect, COLORREF colour)
{
    COLORREF old = ::SetBkColor(m_hDC, colour);
    ::ExtTextOut(m_hDC, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
    ::SetBkColor(m_hDC, old);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF colour)
{
    RECT rect{x, y, x + cx, y + cy};
    FillSolidRect(&rect, colour);
}

void CDC::Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight)
{
    Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, topLeft,
               bottomRight);
}

// The frame lies inside the given rectangle. The top and left edges stop one pixel short, leaving
// the top-right and bottom-left corners to the bottomRight colour.
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight)
{
    FillSolidRect(x, y, cx - 1, 1, topLeft);
    FillSolidRect(x, y, 1, cy - 1, topLeft);
    // The negative width makes the strip extend inwards. With x = 10 and cx = 20 the rectangle
    // runs from 30 back to 29 and covers column 29, the last one inside the frame.
    FillSolidRect(x + cx, y, -1, cy, bottomRight);
    FillSolidRect(x, y + cy, cx, -1, bottomRight);
}

CSize CDC::GetTextExtent(const std::string& text) const
{
    // Zeroed so that a failed measurement yields an empty size. The length is passed explicitly,
    // so embedded null characters count as text.
    SIZE size{};
    ::GetTextExtentPoint32(m_hDC, text.c_str(), int(text.size()), &size);
    return CSize(size);
}

CPoint CDC::SetViewportOrg(int x, int y)
{
    POINT previous;
    ::SetViewportOrgEx(m_hDC, x, y, &previous);
    return CPoint(previous);
}
CPoint CDC::SetWindowOrg(int x, int y)
{
    POINT previous;
    ::SetWindowOrgEx(m_hDC, x, y, &previous);
    return CPoint(previous);
}
CPoint CDC::GetViewportOrg() const
{
    POINT origin;
    ::GetViewportOrgEx(m_hDC, &origin);
    return CPoint(origin);
}
CPoint CDC::GetWindowOrg() const
{
    POINT origin;
    ::GetWindowOrgEx(m_hDC, &origin);
    return CPoint(origin);
}
CPen* CDC::GetCurrentPen() const
{
    return temporaryWrapper<Borrowed<CPen>, HGDIOBJ>(::GetCurrentObject(m_hDC, OBJ_PEN),
                                                     validObject);
}
CBrush* CDC::GetCurrentBrush() const
{
    return CBrush::FromHandle(HBRUSH(::GetCurrentObject(m_hDC, OBJ_BRUSH)));
}
CFont* CDC::GetCurrentFont() const
{
    return CFont::FromHandle(HFONT(::GetCurrentObject(m_hDC, OBJ_FONT)));
}
CBitmap* CDC::GetCurrentBitmap() const
{
    return CBitmap::FromHandle(HBITMAP(::GetCurrentObject(m_hDC, OBJ_BITMAP)));
}

// The window must not be null here, unlike in the client and window variants. m_ps has to live as
// long as the object because EndPaint needs the same structure.
CPaintDC::CPaintDC(CWnd* window) : m_hWnd(window->m_hWnd)
{
    Attach(::BeginPaint(m_hWnd, &m_ps));
}
CPaintDC::~CPaintDC()
{
    ::EndPaint(m_hWnd, &m_ps);
    // EndPaint has already released the context; clearing the handle keeps ~CDC from calling
    // DeleteDC on it.
    Detach();
}

// A null window gives a context for the whole screen.
CClientDC::CClientDC(CWnd* window) : m_hWnd(window ? window->m_hWnd : nullptr)
{
    Attach(::GetDC(m_hWnd));
}
// Detach supplies the handle to release and empties the object in one step, so ~CDC finds nothing
// to delete.
CClientDC::~CClientDC()
{
    ::ReleaseDC(m_hWnd, Detach());
}

// Unlike the client variant, this context also covers the frame, caption and other non-client
// parts.
CWindowDC::CWindowDC(CWnd* window) : m_hWnd(window ? window->m_hWnd : nullptr)
{
    Attach(::GetWindowDC(m_hWnd));
}
CWindowDC::~CWindowDC()
{
    ::ReleaseDC(m_hWnd, Detach());
}

// Menus.
namespace {
struct BorrowedMenu : CMenu {
    // Keeps ~CMenu from destroying a menu that belongs to a window or a parent menu.
    ~BorrowedMenu() override { m_hMenu = nullptr; }
};
} // namespace

// DestroyMenu also destroys attached submenus, so a popup inserted into another menu must be
// detached from its own wrapper.
CMenu::~CMenu()
{
    if (m_hMenu)
        ::DestroyMenu(m_hMenu);
}

CMenu* CMenu::FromHandle(HMENU menu)
{
    return temporaryWrapper<BorrowedMenu, HMENU>(menu, validMenu);
}

BOOL CMenu::Attach(HMENU menu)
{
    if (!menu)
        return FALSE;
    m_hMenu = menu;
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU menu = m_hMenu;
    m_hMenu = nullptr;
    return menu;
}

BOOL CMenu::CreateMenu()
{
    return Attach(::CreateMenu());
}
BOOL CMenu::CreatePopupMenu()
{
    return Attach(::CreatePopupMenu());
}
BOOL CMenu::DestroyMenu()
{
    // Detached before the call, so the destructor cannot destroy the menu a second time.
    return m_hMenu ? ::DestroyMenu(Detach()) : FALSE;
}
BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, LPCSTR text)
{
    return ::AppendMenu(m_hMenu, flags, id, text);
}
BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR id, LPCSTR text)
{
    return ::InsertMenu(m_hMenu, position, flags, id, text);
}
BOOL CMenu::ModifyMenu(UINT position, UINT flags, UINT_PTR id, LPCSTR text)
{
    return ::ModifyMenu(m_hMenu, position, flags, id, text);
}
// A submenu opened by the item survives and can be reused, whereas DeleteMenu destroys it too.
BOOL CMenu::RemoveMenu(UINT position, UINT flags)
{
    return ::RemoveMenu(m_hMenu, position, flags);
}
BOOL CMenu::DeleteMenu(UINT position, UINT flags)
{
    return ::DeleteMenu(m_hMenu, position, flags);
}
// Returns the previous check state, or -1 converted to UINT (0xFFFFFFFF) if the item does not
// exist.
UINT CMenu::CheckMenuItem(UINT id, UINT check)
{
    return UINT(::CheckMenuItem(m_hMenu, id, check));
}
UINT CMenu::EnableMenuItem(UINT id, UINT enable)
{
    return UINT(::EnableMenuItem(m_hMenu, id, enable));
}
UINT CMenu::GetMenuState(UINT id, UINT flags) const
{
    return ::GetMenuState(m_hMenu, id, flags);
}
int CMenu::GetMenuItemCount() const
{
    return ::GetMenuItemCount(m_hMenu);
}
UINT CMenu::GetMenuItemID(int position) const
{
    return ::GetMenuItemID(m_hMenu, position);
}
int CMenu::GetMenuString(UINT id, std::string& text, UINT flags) const
{
    // With no buffer the call only reports the length, without the terminator.
    int length = ::GetMenuString(m_hMenu, id, nullptr, 0, flags);
    text.assign(size_t(std::max(length, 0)), '\0');
    // The count includes the terminator: for "Open" the length is 4 and the count 5. The fifth
    // character lands on the string's own terminating null. On failure or empty text the string is
    // left empty.
    if (length > 0)
        ::GetMenuString(m_hMenu, id, text.data(), length + 1, flags);
    return length;
}
// The wrapper is temporary and borrowed, since the parent menu owns the submenu. An item without
// one gives null.
CMenu* CMenu::GetSubMenu(int position) const
{
    return FromHandle(::GetSubMenu(m_hMenu, position));
}
BOOL CMenu::GetMenuItemInfo(UINT item, LPMENUITEMINFO info, BOOL byPosition)
{
    return ::GetMenuItemInfo(m_hMenu, item, byPosition, info);
}
BOOL CMenu::SetMenuItemInfo(UINT item, LPCMENUITEMINFO info, BOOL byPosition)
{
    return ::SetMenuItemInfo(m_hMenu, item, byPosition, info);
}
// The menu does not take ownership of the bitmaps, so they must outlive their use in it. A null
// pointer means no bitmap for that state.
BOOL CMenu::SetMenuItemBitmaps(UINT position, UINT flags, const CBitmap* unchecked,
                               const CBitmap* checked)
{
    return ::SetMenuItemBitmaps(m_hMenu, position, flags,
                                unchecked ? HBITMAP(unchecked->m_hObject) : nullptr,
                                checked ? HBITMAP(checked->m_hObject) : nullptr);
}
BOOL CMenu::CheckMenuRadioItem(UINT first, UINT last, UINT item, UINT flags)
{
    return ::CheckMenuRadioItem(m_hMenu, first, last, item, flags);
}
// With TPM_RETURNCMD in the flags the result is the chosen item's identifier, or zero if nothing
// was chosen, rather than a success value.
BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT rect)
{
    return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner ? owner->m_hWnd : nullptr, rect);
}
void CMenu::DrawItem(LPDRAWITEMSTRUCT) {}
void CMenu::MeasureItem(LPMEASUREITEMSTRUCT) {}

// Command user-interface updates on menu items.
void CCmdUI::Enable(BOOL on)
{
    // Set even when there is neither menu nor window, and for either value of the argument,
    // because DoUpdate uses it to tell that the handler decided the state itself.
    m_bEnableChanged = TRUE;
    if (m_pMenu)
        ::EnableMenuItem(m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION | (on ? MF_ENABLED : MF_GRAYED));
    else if (m_pOther)
        m_pOther->EnableWindow(on);
}

// A menu item knows only checked or unchecked, so 2 counts as checked. A window receives the value
// unchanged, which lets a three-state button show its indeterminate state.
void CCmdUI::SetCheck(int check)
{
    if (m_pMenu)
        ::CheckMenuItem(m_pMenu->m_hMenu, m_nIndex,
                        MF_BYPOSITION | (check ? MF_CHECKED : MF_UNCHECKED));
    else if (m_pOther)
        m_pOther->SendMessage(BM_SETCHECK, WPARAM(check));
}

void CCmdUI::SetRadio(BOOL on)
{
    SetCheck(on ? 1 : 0);
    if (m_pMenu) {
        MENUITEMINFO info;
        info.fMask = MIIM_FTYPE;
        ::GetMenuItemInfo(m_pMenu->m_hMenu, m_nIndex, TRUE, &info);
        // The current type is read first and only the radio bit changed, so other type bits
        // survive. The bit selects a bullet instead of a tick; SetCheck decides whether the mark
        // is shown.
        info.fType = on ? (info.fType | MFT_RADIOCHECK) : (info.fType & ~MFT_RADIOCHECK);
        ::SetMenuItemInfo(m_pMenu->m_hMenu, m_nIndex, TRUE, &info);
    }
}

void CCmdUI::SetText(LPCSTR text)
{
    if (m_pMenu) {
        MENUITEMINFO info;
        info.fMask = MIIM_STRING;
        // The structure's field is not const, but setting an item only reads the text, so the cast
        // is harmless.
        info.dwTypeData = const_cast<LPSTR>(text ? text : "");
        ::SetMenuItemInfo(m_pMenu->m_hMenu, m_nIndex, TRUE, &info);
    } else if (m_pOther) {
        m_pOther->SetWindowText(text ? text : "");
    }
}

// Sends the update request to the target, whose handler may call Enable, SetCheck, SetRadio or
// SetText on this object before OnCmdMsg returns. A null target or zero identifier counts as
// handled and changes nothing.
BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler)
{
    if (!target || m_nID == 0)
        return TRUE;
    // Cleared before each request so that an Enable call from an earlier one does not count for
    // this item.
    m_bEnableChanged = FALSE;
    BOOL handled = target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    // Greys out a command nobody handles, unless something called Enable while the request was
    // being routed. The return value still says unhandled.
    if (!handled && disableIfNoHandler && !m_bEnableChanged)
        Enable(FALSE);
    return handled;
}

// The class library the windowed code is written against: geometry helpers, drawing-object and
// DC wrappers, menus, the window class with virtual message handlers, the application object,
// data exchange, dialogs and the standard control classes. Texts are GBK std::string.
// Target PlatformClassLib. Messages reach a CWnd through WindowProc -> OnWndMsg, which calls the
// virtual handler of each known message; an override that wants the default calls Default().
#pragma once

#include <string>
#include <vector>

#include "platform/dialogtemplate.h"
#include "platform/headless.h"
#include "platform/winctrl.h"
#include "platform/wingdi.h"
#include "platform/winuser.h"

// Wraps window-system handles in C++ objects whose inline methods mostly forward to the global
// function of the same name, passing the stored handle. Pens, brushes and menus release their
// handle on destruction, while FromHandle gives views of handles owned elsewhere. A window message
// enters CWnd::WindowProc, goes through OnWndMsg to a virtual handler and, if nobody takes it, on
// to DefWindowProc; notifications from controls are first offered back to the control through
// OnChildNotify. Dialogs add DoDataExchange, one routine that UpdateData runs in either direction
// between controls and members. Create, attach or subclass a window before calling the inline
// window methods, since they pass m_hWnd on unchecked.
class CWnd;
class CDC;
class CMenu;
class CScrollBar;
class CDataExchange;

// Module state: the platform has one module state; the switch is an empty scope.
struct AFX_MODULE_STATE {
    int reserved = 0;
};
AFX_MODULE_STATE* AfxGetStaticModuleState();
AFX_MODULE_STATE* AfxGetAppModuleState();
AFX_MODULE_STATE* AfxGetModuleState();
struct AFX_MAINTAIN_STATE2 {
    explicit AFX_MAINTAIN_STATE2(AFX_MODULE_STATE*) {}
};
// Declares a local named _ctlState, so it can stand only once in a scope; a second use in the same
// block would not compile. The argument is evaluated but its value is ignored, and nothing is
// restored at the end of the scope.
#define AFX_MANAGE_STATE(p) AFX_MAINTAIN_STATE2 _ctlState(p)

// Geometry.
class CPoint : public POINT {
public:
    CPoint() { x = y = 0; }
    CPoint(int initX, int initY) { x = initX, y = initY; }
    CPoint(POINT point) { x = point.x, y = point.y; }
    // Unpacks a mouse-message LPARAM with sign extension, because coordinates left of or above the
    // origin are negative: 0xFFF60014 gives x = 20 (low word 0x0014) and y = -10 (high word
    // 0xFFF6). Explicit, so that a plain integer does not turn into a point unnoticed.
    explicit CPoint(LPARAM packed) { x = GET_X_LPARAM(packed), y = GET_Y_LPARAM(packed); }
    void Offset(int dx, int dy) { x += dx, y += dy; }
    bool operator==(const POINT& o) const { return x == o.x && y == o.y; }
    bool operator!=(const POINT& o) const { return !(*this == o); }
    CPoint operator+(const POINT& o) const { return CPoint(x + o.x, y + o.y); }
    CPoint operator-(const POINT& o) const { return CPoint(x - o.x, y - o.y); }
};

// A SIZE with constructors and comparison and no extra data, so it can be handed over wherever a
// SIZE is expected. Negative extents are kept as given.
class CSize : public SIZE {
public:
    CSize() { cx = cy = 0; }
    CSize(int initX, int initY) { cx = initX, cy = initY; }
    CSize(SIZE size) { cx = size.cx, cy = size.cy; }
    bool operator==(const SIZE& o) const { return cx == o.cx && cy == o.cy; }
    bool operator!=(const SIZE& o) const { return !(*this == o); }
};

// A RECT whose right and bottom edges lie just outside the area. No constructor or setter orders
// the edges, so a rectangle may be inverted (left > right); Width and Height are then negative and
// the tests below treat it as empty.
class CRect : public RECT {
public:
    CRect() { left = top = right = bottom = 0; }
    CRect(int l, int t, int r, int b) { left = l, top = t, right = r, bottom = b; }
    CRect(const RECT& r) { left = r.left, top = r.top, right = r.right, bottom = r.bottom; }
    // A null pointer gives the all-zero rectangle instead of being dereferenced. The constructor
    // is implicit, so functions that take a CRect also accept a RECT pointer.
    CRect(const RECT* r) { *this = r ? CRect(*r) : CRect(); }
    CRect(POINT topLeft, SIZE size)
    {
        // The order matters: right and bottom are computed from the left and top assigned just
        // before. Corner (10, 20) with size (30, 40) gives right = 40 and bottom = 60.
        left = topLeft.x, top = topLeft.y, right = left + size.cx, bottom = top + size.cy;
    }
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    // Integer division drops the half: edges 0 and 5 give 2.
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
    // True for zero or negative extent in either direction, wherever the rectangle lies. (5, 5, 5,
    // 5) is empty but not null; IsRectNull asks for four zero edges.
    bool IsRectEmpty() const { return left >= right || top >= bottom; }
    bool IsRectNull() const { return !left && !top && !right && !bottom; }
    bool PtInRect(POINT p) const
    {
        // Left and top are inside, right and bottom are not: (0, 0, 10, 10) holds (9, 9) but not
        // (10, 5). Two rectangles sharing an edge therefore never both claim a point, and an
        // inverted rectangle holds none.
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    void SetRect(int l, int t, int r, int b) { left = l, top = t, right = r, bottom = b; }
    void SetRectEmpty() { left = top = right = bottom = 0; }
    void OffsetRect(int dx, int dy) { left += dx, right += dx, top += dy, bottom += dy; }
    void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
    // Moves each edge outwards, so the width grows by twice dx and the height by twice dy: (10,
    // 10, 20, 20) inflated by 2 and 3 becomes (8, 7, 22, 23), which is 14 by 16.
    void InflateRect(int dx, int dy) { left -= dx, right += dx, top -= dy, bottom += dy; }
    void InflateRect(int l, int t, int r, int b) { left -= l, top -= t, right += r, bottom += b; }
    // Shrinks by inflating with negated amounts and does not stop at zero: (0, 0, 10, 10) deflated
    // by 6 becomes (6, 6, 4, 4), which is inverted. Test IsRectEmpty before drawing into a
    // deflated rectangle.
    void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
    // Keeps the size, because all four edges shift by the distance from the old corner to the new
    // one. Assigning left and top directly would change the size instead.
    void MoveToXY(int x, int y) { OffsetRect(x - left, y - top); }
    void MoveToX(int x) { OffsetRect(x - left, 0); }
    void MoveToY(int y) { OffsetRect(0, y - top); }
    // Needed for a rectangle dragged out from bottom right to top left: PtInRect, Width and
    // IsRectEmpty expect left <= right and top <= bottom.
    void NormalizeRect();
    BOOL IntersectRect(const RECT* a, const RECT* b);
    BOOL UnionRect(const RECT* a, const RECT* b);
    bool operator==(const RECT& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const RECT& o) const { return !(*this == o); }
    // The two pointer conversions let a CRect be passed without & to calls such as
    // GetClientRect(rect). This one gives the callee write access to the object itself; the
    // pointer is good only as long as the CRect lives.
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }
};

// Run-time classes: creation by class name (DECLARE_DYNCREATE / IMPLEMENT_DYNCREATE).
class CObject;
// One static record per class, linked to the record of its base. The IMPLEMENT macros fill it as
// an aggregate in declaration order, so reordering the fields or adding a constructor breaks every
// use of those macros.
struct CRuntimeClass {
    const char* m_lpszClassName = nullptr;
    int m_nObjectSize = 0;
    // Null for a class registered with IMPLEMENT_DYNAMIC: it can be recognised, but it has no
    // creation function.
    CObject* (*m_pfnCreateObject)() = nullptr;
    // Following this link from record to record leads up the inheritance chain; it relies on the
    // base named in the IMPLEMENT macro being the real one, which the macro does not check.
    const CRuntimeClass* m_pBaseClass = nullptr;
    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* base) const;
    // A class registered with IMPLEMENT_DYNAMIC/DYNCREATE, by name; null when unknown.
    static const CRuntimeClass* FromName(const char* name);
    // Creation by name reaches only classes whose registration object has been constructed. As the
    // order of static construction between source files is not fixed, don't look classes up from
    // the constructor of another global object.
    static CObject* CreateObject(const char* name);
};
// Exists for its constructor: the IMPLEMENT macros define one file-scope object per class, so the
// class is registered during static initialisation without an explicit call.
struct AfxClassRegistration {
    explicit AfxClassRegistration(const CRuntimeClass* runtimeClass);
};
// Names the static member class<name> of the class. The name is pasted into an identifier, so it
// must be a plain class name: a namespace-qualified one does not paste.
#define RUNTIME_CLASS(name) (&name::class##name)
// Needs a virtual GetRuntimeClass in a base because of the override. The macro begins with public:
// and does not switch back, so members written after it are public until the next access
// specifier. The static record it declares must be defined once, by the matching IMPLEMENT macro
// in a source file.
#define DECLARE_DYNAMIC(name)                                                                      \
public:                                                                                            \
    static const CRuntimeClass class##name;                                                        \
    const CRuntimeClass* GetRuntimeClass() const override                                          \
    {                                                                                              \
        return &class##name;                                                                       \
    }
// Adds the static creation function to DECLARE_DYNAMIC, so it must be paired with
// IMPLEMENT_DYNCREATE; IMPLEMENT_DYNAMIC would leave CreateObject without a definition.
#define DECLARE_DYNCREATE(name)                                                                    \
    DECLARE_DYNAMIC(name)                                                                          \
    static CObject* CreateObject();
// Stores null as the creation function. The base must have a class record of its own. Put the
// macro in one source file and not in a header, or the record is defined more than once.
#define IMPLEMENT_DYNAMIC(name, base)                                                              \
    const CRuntimeClass name::class##name {                                                        \
#name, int(sizeof(name)), nullptr, RUNTIME_CLASS(base)                                     \
    };                                                                                             \
    static AfxClassRegistration registration##name(RUNTIME_CLASS(name));
// The class needs a default constructor that can be reached here, since objects are made with a
// plain new. The caller of CreateObject receives the new object and has to delete it or hand it to
// an owner.
#define IMPLEMENT_DYNCREATE(name, base)                                                            \
    CObject* name::CreateObject()                                                                  \
    {                                                                                              \
        return new name;                                                                           \
    }                                                                                              \
    const CRuntimeClass name::class##name {                                                        \
#name, int(sizeof(name)), &name::CreateObject, RUNTIME_CLASS(base)                         \
    };                                                                                             \
    static AfxClassRegistration registration##name(RUNTIME_CLASS(name));

// Root of the run-time class chain. Its record and GetRuntimeClass are written out by hand because
// the DECLARE macros use override and the IMPLEMENT macros need a base. The virtual destructor
// allows deletion through a CObject pointer, which is what CreateObject returns.
class CObject {
public:
    static const CRuntimeClass classCObject;
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const { return &classCObject; }
    BOOL IsKindOf(const CRuntimeClass* runtimeClass) const;
};

// Drawing objects: each owns its handle (deleted with the object) unless detached.
class CGdiObject : public CObject {
public:
    CGdiObject() = default;
    // Copying is ruled out because two objects holding one handle would both delete it.
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
    // The pen, brush, font, bitmap and region classes declare no destructor of their own; this one
    // releases the handle for all of them. Keep such an object alive while its handle is selected
    // in a DC.
    ~CGdiObject() override { DeleteObject(); }
    HGDIOBJ m_hObject = nullptr;
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    // Hands the handle over to this object: from then on the destructor deletes it, unless Detach
    // takes it out first.
    BOOL Attach(HGDIOBJ object);
    HGDIOBJ Detach();
    BOOL DeleteObject();
    int GetObject(int size, void* buffer) const;
    BOOL CreateStockObject(int index);
};
class CPen : public CGdiObject {
public:
    CPen() = default;
    // The result of CreatePen is dropped here. Where failure has to be noticed, construct without
    // arguments and test what CreatePen returns. The CBrush constructor that takes a colour works
    // the same way.
    CPen(int style, int width, COLORREF colour) { CreatePen(style, width, colour); }
    BOOL CreatePen(int style, int width, COLORREF colour);
    // A plain cast without a type check: whatever handle was attached comes out as a pen.
    operator HPEN() const { return HPEN(m_hObject); }
};
class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF colour) { CreateSolidBrush(colour); }
    BOOL CreateSolidBrush(COLORREF colour);
    BOOL CreateHatchBrush(int index, COLORREF colour);
    BOOL CreatePatternBrush(HBITMAP bitmap);
    operator HBRUSH() const { return HBRUSH(m_hObject); }
    static CBrush* FromHandle(HBRUSH brush);
};
class CFont : public CGdiObject {
public:
    BOOL CreateFontIndirect(const LOGFONT* logFont);
    // The size is in tenths of a point, so 90 asks for a 9 point font.
    BOOL CreatePointFont(int tenthsOfPoint, LPCSTR faceName, CDC* dc = nullptr);
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                    BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                    BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, LPCSTR faceName);
    int GetLogFont(LOGFONT* logFont) const { return GetObject(sizeof(LOGFONT), logFont); }
    operator HFONT() const { return HFONT(m_hObject); }
    static CFont* FromHandle(HFONT font);
};
class CBitmap : public CGdiObject {
public:
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
    int GetBitmap(BITMAP* info) const { return GetObject(sizeof(BITMAP), info); }
    operator HBITMAP() const { return HBITMAP(m_hObject); }
    static CBitmap* FromHandle(HBITMAP bitmap);
};
class CRgn : public CGdiObject {
public:
    BOOL CreateRectRgn(int l, int t, int r, int b);
    BOOL CreateRectRgnIndirect(LPCRECT rect);
    BOOL CreateRoundRectRgn(int l, int t, int r, int b, int w, int h);
    BOOL CreateEllipticRgn(int l, int t, int r, int b);
    // The result goes into this object, which must already hold a region; create a small one first
    // if it has none.
    int CombineRgn(const CRgn* a, const CRgn* b, int mode);
    BOOL PtInRegion(POINT p) const;
    operator HRGN() const { return HRGN(m_hObject); }
};

// Device contexts.
class CDC : public CObject {
public:
    CDC() = default;
    // Not copyable, for the same reason as the drawing objects: each DC is to be released by one
    // owner.
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    ~CDC() override;
    HDC m_hDC = nullptr;
    // The inline queries below (GetDeviceCaps, GetTextMetrics, GetTextColor) read m_hDC and not
    // this handle, so changing it alone has no effect on them.
    HDC m_hAttribDC = nullptr;
    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }
    // A wrapper of a DC owned elsewhere; valid until the calling thread's next such call for
    // another DC (it is never deleted by the wrapper).
    static CDC* FromHandle(HDC dc);
    // For a DC obtained elsewhere. Call Detach before the wrapper dies if the DC must outlive it.
    BOOL Attach(HDC dc);
    HDC Detach();
    BOOL CreateCompatibleDC(CDC* dc);
    BOOL DeleteDC();
    // Pass the returned number to RestoreDC to bring back the selected objects, colours, modes and
    // clipping together; that is the simplest way to leave a borrowed DC as it was found.
    int SaveDC() { return ::SaveDC(m_hDC); }
    BOOL RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }
    // Answers the object selected before. Select it back before the new object is destroyed,
    // because CGdiObject deletes its handle on destruction and the DC would still be using it.
    HGDIOBJ SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    CBitmap* SelectObject(CBitmap* bitmap);
    HGDIOBJ SelectStockObject(int index) { return ::SelectObject(m_hDC, GetStockObject(index)); }
    COLORREF SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
    COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
    COLORREF SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
    COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
    int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
    int SetROP2(int mode) { return ::SetROP2(m_hDC, mode); }
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
    BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
    BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
    BOOL Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
    BOOL Rectangle(LPCRECT r) { return Rectangle(r->left, r->top, r->right, r->bottom); }
    BOOL Ellipse(int l, int t, int r, int b) { return ::Ellipse(m_hDC, l, t, r, b); }
    BOOL Ellipse(LPCRECT r) { return Ellipse(r->left, r->top, r->right, r->bottom); }
    BOOL RoundRect(int l, int t, int r, int b, int w, int h)
    {
        return ::RoundRect(m_hDC, l, t, r, b, w, h);
    }
    BOOL Polygon(const POINT* points, int count) { return ::Polygon(m_hDC, points, count); }
    BOOL Polyline(const POINT* points, int count) { return ::Polyline(m_hDC, points, count); }
    COLORREF SetPixel(int x, int y, COLORREF c) { return ::SetPixel(m_hDC, x, y, c); }
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
    // The brush pointer is read at once, so it must not be null. Use the HBRUSH overload when only
    // a handle is at hand.
    void FillRect(LPCRECT rect, CBrush* brush)
    {
        ::FillRect(m_hDC, rect, HBRUSH(brush->m_hObject));
    }
    void FillRect(LPCRECT rect, HBRUSH brush) { ::FillRect(m_hDC, rect, brush); }
    void FrameRect(LPCRECT rect, CBrush* brush)
    {
        ::FrameRect(m_hDC, rect, HBRUSH(brush->m_hObject));
    }
    void FillSolidRect(LPCRECT rect, COLORREF colour);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF colour);
    void Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
    void DrawFocusRect(LPCRECT rect) { ::DrawFocusRect(m_hDC, rect); }
    BOOL DrawEdge(LPRECT rect, UINT edge, UINT flags)
    {
        return ::DrawEdge(m_hDC, rect, edge, flags);
    }
    BOOL InvertRect(LPCRECT rect) { return ::InvertRect(m_hDC, rect); }
    // The length is taken from the string, so a zero byte inside does not end the text. It counts
    // bytes: in GBK one ASCII letter followed by one Chinese character has length 3.
    BOOL TextOut(int x, int y, const std::string& text)
    {
        return ::TextOut(m_hDC, x, y, text.c_str(), int(text.size()));
    }
    // The rectangle is not const because DT_CALCRECT writes the measured size into it. With that
    // flag, pass a copy if the original bounds are still needed.
    int DrawText(const std::string& text, LPRECT rect, UINT format)
    {
        return ::DrawText(m_hDC, text.c_str(), int(text.size()), rect, format);
    }
    // Takes an explicit byte count; -1 means that the text ends at its zero byte.
    int DrawText(LPCSTR text, int length, LPRECT rect, UINT format)
    {
        return ::DrawText(m_hDC, text, length, rect, format);
    }
    CSize GetTextExtent(const std::string& text) const;
    BOOL GetTextMetrics(LPTEXTMETRIC metrics) const { return ::GetTextMetrics(m_hDC, metrics); }
    // A null source is accepted for raster operations that read no source, such as BLACKNESS or
    // PATCOPY. StretchBlt below has no such check and needs a source DC.
    BOOL BitBlt(int x, int y, int w, int h, CDC* source, int sx, int sy, DWORD rop)
    {
        return ::BitBlt(m_hDC, x, y, w, h, source ? source->m_hDC : nullptr, sx, sy, rop);
    }
    BOOL StretchBlt(int x, int y, int w, int h, CDC* source, int sx, int sy, int sw, int sh,
                    DWORD rop)
    {
        return ::StretchBlt(m_hDC, x, y, w, h, source->m_hDC, sx, sy, sw, sh, rop);
    }
    BOOL PatBlt(int x, int y, int w, int h, DWORD rop) { return ::PatBlt(m_hDC, x, y, w, h, rop); }
    // Clipping can only become narrower with this call and ExcludeClipRect. To widen it again, use
    // SaveDC before and RestoreDC after, or SelectClipRgn with null.
    int IntersectClipRect(int l, int t, int r, int b)
    {
        return ::IntersectClipRect(m_hDC, l, t, r, b);
    }
    int IntersectClipRect(LPCRECT r)
    {
        return IntersectClipRect(r->left, r->top, r->right, r->bottom);
    }
    int ExcludeClipRect(int l, int t, int r, int b) { return ::ExcludeClipRect(m_hDC, l, t, r, b); }
    int ExcludeClipRect(LPCRECT r) { return ExcludeClipRect(r->left, r->top, r->right, r->bottom); }
    // Null removes the clip region, so drawing is limited only by the device or window again.
    int SelectClipRgn(CRgn* region)
    {
        return ::SelectClipRgn(m_hDC, region ? HRGN(region->m_hObject) : nullptr);
    }
    int GetClipBox(LPRECT rect) const { return ::GetClipBox(m_hDC, rect); }
    CPoint SetViewportOrg(int x, int y);
    CPoint SetWindowOrg(int x, int y);
    CPoint GetViewportOrg() const;
    CPoint GetWindowOrg() const;
    int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }
    CPen* GetCurrentPen() const;
    CBrush* GetCurrentBrush() const;
    CFont* GetCurrentFont() const;
    CBitmap* GetCurrentBitmap() const;
};
// For use inside the handling of WM_PAINT, as a local object: construction begins the paint and
// destruction ends it, which also marks the update region as drawn. Use CClientDC for drawing at
// other times.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* window);
    ~CPaintDC() override;
    // Its rcPaint gives the part that needs drawing, for handlers that want to skip the rest.
    PAINTSTRUCT m_ps;
    HWND m_hWnd = nullptr;
};
// Gives a DC for the client area outside painting and releases it on destruction, so keep the
// object in a short scope. Drawing made this way is lost at the next repaint unless OnPaint can
// draw it too.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* window);
    ~CClientDC() override;
    HWND m_hWnd = nullptr;
};
// Like CClientDC but covering the whole window: (0, 0) is the corner of the frame, not of the
// client area.
class CWindowDC : public CDC {
public:
    explicit CWindowDC(CWnd* window);
    ~CWindowDC() override;
    HWND m_hWnd = nullptr;
};

// Menus.
class CMenu : public CObject {
public:
    CMenu() = default;
    // Copying would leave two objects that both destroy the same menu.
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;
    // A menu the object created or attached is destroyed with it (Detach first to keep it).
    ~CMenu() override;
    HMENU m_hMenu = nullptr;
    HMENU GetSafeHmenu() const { return m_hMenu; }
    operator HMENU() const { return m_hMenu; }
    // A wrapper of a menu owned elsewhere (never destroyed by the wrapper); valid while the
    // menu lives.
    static CMenu* FromHandle(HMENU menu);
    BOOL Attach(HMENU menu);
    HMENU Detach();
    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    BOOL DestroyMenu();
    // With MF_POPUP the id is not a command but the handle of the submenu. That submenu then
    // belongs to this menu, so detach it from a local CMenu before the local object is destroyed.
    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, LPCSTR text = nullptr);
    // Whether position means an index or a command id depends on flags: MF_BYPOSITION selects the
    // index, and without it the value is taken as an id. The same holds for ModifyMenu, RemoveMenu
    // and DeleteMenu.
    BOOL InsertMenu(UINT position, UINT flags, UINT_PTR id = 0, LPCSTR text = nullptr);
    BOOL ModifyMenu(UINT position, UINT flags, UINT_PTR id = 0, LPCSTR text = nullptr);
    // Takes a submenu out without destroying it, so it can be used again; DeleteMenu destroys the
    // submenu along with the item.
    BOOL RemoveMenu(UINT position, UINT flags);
    BOOL DeleteMenu(UINT position, UINT flags);
    UINT CheckMenuItem(UINT id, UINT check);
    UINT EnableMenuItem(UINT id, UINT enable);
    UINT GetMenuState(UINT id, UINT flags) const;
    int GetMenuItemCount() const;
    // A submenu has no command id and answers UINT(-1); a separator answers 0. Code that walks a
    // menu must sort these out before it treats the value as a command.
    UINT GetMenuItemID(int position) const;
    int GetMenuString(UINT id, std::string& text, UINT flags) const;
    CMenu* GetSubMenu(int position) const;
    // The caller fills cbSize and fMask first; fMask says which of the other fields are read or
    // written.
    BOOL GetMenuItemInfo(UINT item, LPMENUITEMINFO info, BOOL byPosition = FALSE);
    BOOL SetMenuItemInfo(UINT item, LPCMENUITEMINFO info, BOOL byPosition = FALSE);
    BOOL SetMenuItemBitmaps(UINT position, UINT flags, const CBitmap* unchecked,
                            const CBitmap* checked);
    BOOL CheckMenuRadioItem(UINT first, UINT last, UINT item, UINT flags);
    // x and y are screen coordinates, so convert a client point with ClientToScreen first. The
    // choice reaches the owner as WM_COMMAND, or comes back as the result when TPM_RETURNCMD is
    // set.
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT rect = nullptr);
    // For owner-drawn items, which are first measured through MeasureItem and then drawn here.
    virtual void DrawItem(LPDRAWITEMSTRUCT drawItem);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT measureItem);
};

// Command targets and windows.
class CCmdTarget : public CObject {
public:
    // Commands (WM_COMMAND) not taken by OnCommand: nCode is the notification, extra the
    // command user-interface record or null. The window's own handler; TRUE when handled.
    virtual BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo);
};

// The state a command's user interface should show: OnCmdMsg gets it with the code
// CN_UPDATE_COMMAND_UI (extra = the CCmdUI) and calls Enable/SetCheck/SetText. For a menu item
// it changes the item of m_pMenu at m_nIndex.
constexpr int CN_COMMAND = 0;
// Negative on purpose of range: a notification code taken from the high word of wParam lies
// between 0 and 65535, so -1 cannot be mistaken for one in OnCmdMsg.
constexpr int CN_UPDATE_COMMAND_UI = -1;
// Carries one item to its command handler. The setters are virtual, so the same handler can serve
// a menu item or, through a derived class, some other kind of control.
class CCmdUI {
public:
    virtual ~CCmdUI() = default;
    UINT m_nID = 0;
    // A position and not an id: when items are inserted or removed during an update, the index has
    // to be adjusted or the change lands on a neighbour.
    UINT m_nIndex = 0;
    CMenu* m_pMenu = nullptr;
    CWnd* m_pOther = nullptr;
    // Tells DoUpdate that a handler has decided about the enabled state.
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;
    virtual void Enable(BOOL on = TRUE);
    virtual void SetCheck(int check = 1);
    virtual void SetRadio(BOOL on = TRUE);
    virtual void SetText(LPCSTR text);
    // For a handler that wants to look at the item but leave the answer to another target.
    void ContinueRouting() { m_bContinueRouting = TRUE; }
    // Asks the target (OnCmdMsg with CN_UPDATE_COMMAND_UI); TRUE when it answered. Items nobody
    // answers for are disabled when disableIfNoHandler.
    BOOL DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler);
};

// One object stands for one window handle. Messages arrive only if the object was attached through
// the class library's creation or subclassing. Handlers are ordinary virtual methods, so
// overriding one is enough to receive its message; there is no message table.
class CWnd : public CCmdTarget {
    DECLARE_DYNCREATE(CWnd)
public:
    CWnd();
    // A window maps to one permanent object, so a copy would have no defined place in the message
    // path and could destroy the window a second time.
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
    ~CWnd() override; // destroys a window it still owns

    // Null before creation and after Detach. The inline methods do not test it.
    HWND m_hWnd = nullptr;
    WNDPROC m_pfnSuper = nullptr; // the procedure the window had before the class library

    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return GetSafeHwnd(); }
    // Compares handles, not objects: a temporary wrapper equals the permanent object of the same
    // window, and two objects without a window are equal as well.
    bool operator==(const CWnd& other) const { return m_hWnd == other.m_hWnd; }

    // The CWnd attached to the handle, or a temporary one (kept until the window is destroyed;
    // never null for a live window).
    static CWnd* FromHandle(HWND window);
    // Makes no temporary object, so the answer is null when no CWnd is attached; test it before
    // use.
    static CWnd* FromHandlePermanent(HWND window);
    BOOL Attach(HWND window);
    HWND Detach();
    // Besides attaching, puts the class library's procedure in place of the window's own, which
    // m_pfnSuper keeps for default handling. That is what makes the overrides of this object run
    // for a window it did not create; UnsubclassWindow undoes it.
    BOOL SubclassWindow(HWND window);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    HWND UnsubclassWindow();

    virtual BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect,
                        CWnd* parent, UINT id, void* context = nullptr);
    virtual BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style,
                          const RECT& rect, CWnd* parent, UINT id, LPVOID param = nullptr);
    // For a child window the menu argument carries the child's id instead of a menu. A derived
    // class that overrides the other CreateEx hides this overload unless it adds a using
    // declaration.
    BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                  int width, int height, HWND parent, HMENU menu, LPVOID param = nullptr);
    virtual BOOL DestroyWindow();

    // Message handling.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // TRUE means handled, with the answer of the message in *result. On FALSE the message
    // continues to DefWindowProc. Override this for messages that have no virtual handler below,
    // and call the base for the others.
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Makes sense only while a message is being handled. It uses the message as it arrived, so
    // changed arguments of a handler are not seen; call DefWindowProc with the new values for
    // that.
    LRESULT Default(); // the current message through DefWindowProc
    // Last chance to change style, class or size; FALSE cancels the creation.
    virtual BOOL PreCreateWindow(CREATESTRUCT& create);
    virtual void PreSubclassWindow();
    // Runs before dispatch, so keys can be caught here that would otherwise go to a child control.
    // TRUE means consumed: the message is not dispatched.
    virtual BOOL PreTranslateMessage(MSG* message);
    // Comes after the last message of the window. An object made with new may delete itself here,
    // and then no member may be touched afterwards.
    virtual void PostNcDestroy();
    // The low word of wParam is the command id and the high word the notification code; lParam is
    // the control's handle, or 0 for a menu. TRUE stops further handling.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    // A notification (WM_COMMAND, WM_NOTIFY, WM_DRAWITEM, WM_CTLCOLOR*, scroll...) reflected
    // to the control that sent it; TRUE when the control took it (then the parent does not).
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual BOOL ContinueModal();
    virtual void EndModalLoop(int result);
    // Runs a message loop inside the current call and answers the number given to EndModalLoop.
    // Other windows keep receiving messages meanwhile, so state may have changed when it returns.
    int RunModalLoop(DWORD flags = 0);
    // Parent side of reflection: offers the message to the control first.
    static BOOL ReflectLastMsg(HWND child, LRESULT* result = nullptr);
    static const MSG* GetCurrentMessage();

    // Virtual handlers. The default of each passes the message on (Default()).
    virtual int OnCreate(LPCREATESTRUCT create);
    // The child windows still exist at this point, so controls can be read here; by OnNcDestroy
    // they are gone.
    virtual void OnDestroy();
    virtual void OnNcDestroy();
    // An override must construct a CPaintDC or call Default(), not both. With neither the update
    // region stays marked and WM_PAINT keeps coming.
    virtual void OnPaint();
    // Answer TRUE when the background has been painted, or when OnPaint covers the whole area; the
    // latter avoids flicker.
    virtual BOOL OnEraseBkgnd(CDC* dc);
    // The extents are those of the client area. The message can arrive during creation, before
    // child controls exist, so check their handles before moving them; a minimised window reports
    // 0 by 0.
    virtual void OnSize(UINT type, int cx, int cy);
    virtual void OnMove(int x, int y);
    virtual void OnTimer(UINT_PTR id);
    virtual void OnClose();
    virtual void OnShowWindow(BOOL show, UINT status);
    virtual void OnEnable(BOOL enable);
    virtual void OnActivate(UINT state, CWnd* other, BOOL minimized);
    // The other window may be null, when the focus comes from a different program; the same goes
    // for OnKillFocus.
    virtual void OnSetFocus(CWnd* oldWnd);
    virtual void OnKillFocus(CWnd* newWnd);
    virtual void OnLButtonDown(UINT flags, CPoint point);
    virtual void OnLButtonUp(UINT flags, CPoint point);
    virtual void OnLButtonDblClk(UINT flags, CPoint point);
    virtual void OnRButtonDown(UINT flags, CPoint point);
    virtual void OnRButtonUp(UINT flags, CPoint point);
    virtual void OnMButtonDown(UINT flags, CPoint point);
    virtual void OnMouseMove(UINT flags, CPoint point);
    // Unlike the button handlers, this one gets the point in screen coordinates. One wheel notch
    // is 120, negative towards the user; fine wheels send smaller steps, which should be added up.
    virtual BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    // Hover and leave messages have to be requested with TrackMouseEvent, and each request is used
    // up by the message it produces.
    virtual void OnMouseHover(UINT flags, CPoint point);
    virtual void OnMouseLeave();
    // TRUE says the cursor has been set and ends the handling; otherwise the default may put the
    // class cursor back at the next mouse move.
    virtual BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
    virtual void OnKeyDown(UINT key, UINT repeat, UINT flags);
    virtual void OnKeyUp(UINT key, UINT repeat, UINT flags);
    virtual void OnChar(UINT character, UINT repeat, UINT flags);
    virtual void OnSysKeyDown(UINT key, UINT repeat, UINT flags);
    virtual UINT OnGetDlgCode();
    // The returned brush stays the property of the handler and is used after the return, so keep
    // it in a member and not in a local CBrush.
    virtual HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind);
    virtual void OnDrawItem(int id, LPDRAWITEMSTRUCT drawItem);
    virtual void OnMeasureItem(int id, LPMEASUREITEMSTRUCT measureItem);
    // scrollBar is null for the window's own bar. The position is meaningful for the
    // SB_THUMBPOSITION and SB_THUMBTRACK codes only; for the others compute it from the current
    // one.
    virtual void OnHScroll(UINT code, UINT position, CScrollBar* scrollBar);
    virtual void OnVScroll(UINT code, UINT position, CScrollBar* scrollBar);
    // The point is in screen coordinates and is (-1, -1) when the menu was asked for by keyboard;
    // choose a place yourself then.
    virtual void OnContextMenu(CWnd* window, CPoint point);
    // Sent before the popup is shown, which makes it the place to bring check marks and enabled
    // states up to date with CCmdUI.
    virtual void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu);
    virtual void OnMenuSelect(UINT item, UINT flags, HMENU menu);
    // The point is in screen coordinates; the answer is an HT code. Answering HTCAPTION for a
    // client point lets the user drag the window by it.
    virtual LRESULT OnNcHitTest(CPoint point);
    virtual void OnNcPaint();
    virtual void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params);
    virtual void OnNcLButtonDown(UINT hitTest, CPoint point);
    // Can arrive before OnCreate, so don't rely on anything that is set up there.
    virtual void OnGetMinMaxInfo(MINMAXINFO* info);
    // Changes written to the record take effect, as the move has not happened yet;
    // OnWindowPosChanged only reports the outcome.
    virtual void OnWindowPosChanging(WINDOWPOS* position);
    virtual void OnWindowPosChanged(WINDOWPOS* position);
    virtual void OnCaptureChanged(CWnd* window);
    // The data belongs to the sender and is valid during the call only; copy what is needed later.
    virtual BOOL OnCopyData(CWnd* window, COPYDATASTRUCT* data);
    // The system uses the low four bits of id internally, so compare (id & 0xFFF0) with the SC_
    // constants.
    virtual void OnSysCommand(UINT id, LPARAM lParam);

    // Window calls on m_hWnd.
    BOOL ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    void MoveWindow(int x, int y, int w, int h, BOOL repaint = TRUE)
    {
        ::MoveWindow(m_hWnd, x, y, w, h, repaint);
    }
    void MoveWindow(LPCRECT r, BOOL repaint = TRUE)
    {
        // Turns edges into extents: (10, 20, 110, 70) becomes position (10, 20) with size 100 by
        // 50. A child's rectangle must be in client coordinates of its parent, so convert the
        // result of GetWindowRect first.
        MoveWindow(r->left, r->top, r->right - r->left, r->bottom - r->top, repaint);
    }
    BOOL SetWindowPos(const CWnd* after, int x, int y, int w, int h, UINT flags);
    void GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
    void GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
    void ClientToScreen(LPPOINT p) const { ::ClientToScreen(m_hWnd, p); }
    void ClientToScreen(LPRECT r) const;
    void ScreenToClient(LPPOINT p) const { ::ScreenToClient(m_hWnd, p); }
    void ScreenToClient(LPRECT r) const;
    void SetWindowText(LPCSTR text) { ::SetWindowText(m_hWnd, text); }
    void SetWindowText(const std::string& text) { ::SetWindowText(m_hWnd, text.c_str()); }
    void GetWindowText(std::string& text) const;
    std::string GetWindowText() const;
    int GetWindowTextLength() const { return ::GetWindowTextLength(m_hWnd); }
    // The window uses the font but does not own it. The CFont has to live as long as the control
    // shows text with it, so a local object will not do.
    void SetFont(CFont* font, BOOL redraw = TRUE);
    void SetFont(HFONT font, BOOL redraw = TRUE);
    CFont* GetFont() const;
    DWORD GetStyle() const { return DWORD(::GetWindowLongPtr(m_hWnd, GWL_STYLE)); }
    DWORD GetExStyle() const { return DWORD(::GetWindowLongPtr(m_hWnd, GWL_EXSTYLE)); }
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
    int SetDlgCtrlID(int id);
    CWnd* GetDlgItem(int id) const;
    void SetDlgItemText(int id, LPCSTR text) { ::SetDlgItemText(m_hWnd, id, text); }
    int GetDlgItemText(int id, std::string& text) const;
    void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE)
    {
        ::SetDlgItemInt(m_hWnd, id, value, isSigned);
    }
    // A result of 0 may be a real zero or a failed conversion; only translated tells them apart.
    UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const
    {
        return ::GetDlgItemInt(m_hWnd, id, translated, isSigned);
    }
    void CheckDlgButton(int id, UINT check) { ::CheckDlgButton(m_hWnd, id, check); }
    UINT IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }
    void CheckRadioButton(int first, int last, int check)
    {
        ::CheckRadioButton(m_hWnd, first, last, check);
    }
    LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        return ::SendDlgItemMessage(m_hWnd, id, message, wParam, lParam);
    }
    CWnd* GetParent() const;
    CWnd* GetOwner() const;
    CWnd* GetTopLevelParent() const;
    CWnd* SetParent(CWnd* parent);
    CWnd* GetWindow(UINT relation) const;
    CWnd* GetNextDlgTabItem(CWnd* control, BOOL previous = FALSE) const;
    // Reads through the argument, so it must not be null.
    BOOL IsChild(const CWnd* window) const { return ::IsChild(m_hWnd, window->GetSafeHwnd()); }
    // Returns after the window has handled the message, so pointers to local data may be passed.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::SendMessage(m_hWnd, message, wParam, lParam);
    }
    // Returns at once, before the message is handled. Data behind a pointer in lParam must stay
    // alive until then, and the result says only whether the message was queued.
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::PostMessage(m_hWnd, message, wParam, lParam);
    }
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0,
                                  BOOL deep = TRUE);
    void Invalidate(BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, erase); }
    void InvalidateRect(LPCRECT rect, BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, rect, erase); }
    void ValidateRect(LPCRECT rect) { ::ValidateRect(m_hWnd, rect); }
    void UpdateWindow() { ::UpdateWindow(m_hWnd); }
    // With the default flags the window is repainted before the call returns, whereas Invalidate
    // only marks it for a later WM_PAINT.
    BOOL RedrawWindow(LPCRECT rect = nullptr, CRgn* region = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    CWnd* SetFocus();
    static CWnd* GetFocus();
    CWnd* SetCapture();
    static CWnd* GetCapture();
    CWnd* SetActiveWindow();
    BOOL SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
    // Without a procedure the ticks arrive in OnTimer with this id. Setting the same id again
    // replaces the running timer. With a procedure, OnTimer is not reached.
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC procedure = nullptr)
    {
        return ::SetTimer(m_hWnd, id, elapse, procedure);
    }
    BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
    // Pair each call with ReleaseDC on the same window; CClientDC does this by itself.
    CDC* GetDC();
    CDC* GetWindowDC();
    int ReleaseDC(CDC* dc);
    CMenu* GetMenu() const;
    BOOL SetMenu(CMenu* menu);
    void DrawMenuBar() { ::DrawMenuBar(m_hWnd); }
    void CenterWindow(CWnd* alternateOwner = nullptr);
    BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
    BOOL IsZoomed() const { return ::IsZoomed(m_hWnd); }
    int SetScrollPos(int bar, int position, BOOL redraw = TRUE)
    {
        return ::SetScrollPos(m_hWnd, bar, position, redraw);
    }
    int GetScrollPos(int bar) const { return ::GetScrollPos(m_hWnd, bar); }
    void SetScrollRange(int bar, int minimum, int maximum, BOOL redraw = TRUE)
    {
        ::SetScrollRange(m_hWnd, bar, minimum, maximum, redraw);
    }
    BOOL SetScrollInfo(int bar, LPSCROLLINFO info, BOOL redraw = TRUE)
    {
        ::SetScrollInfo(m_hWnd, bar, info, redraw);
        // The global function answers the new scroll position, not success. Returning it as a BOOL
        // would make position 0 look like a failure.
        return TRUE;
    }
    // The mask argument chooses which fields are filled, with all of them by default.
    BOOL GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask = SIF_ALL);
    void ShowScrollBar(UINT bar, BOOL show = TRUE) { ::ShowScrollBar(m_hWnd, int(bar), show); }
    int MessageBox(LPCSTR text, LPCSTR caption = nullptr, UINT type = MB_OK);
    // TRUE copies from the controls into the members, FALSE from the members into the controls.
    // Check the result when saving: after a failed validation the members may be only partly
    // updated.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    // Runs for both directions, so its body should consist of DDX and DDV calls; other code has to
    // look at m_bSaveAndValidate first.
    virtual void DoDataExchange(CDataExchange* dx);
    BOOL ExecuteDlgInit(LPCSTR templateName)
    {
        (void)templateName;
        // Reports success so that dialog code testing the result carries on; no initial control
        // data is loaded.
        return TRUE;
    }
    DWORD GetWindowContextHelpId() const { return 0; }

protected:
    // Set while the window runs RunModalLoop.
    int m_nModalResult = -1;
    // Together with m_nModalResult this is the state shared between RunModalLoop and EndModalLoop.
    bool m_modalRunning = false;
    // Decides what the destructor does with a live window: one that was merely attached is left to
    // its real owner.
    bool m_ownsWindow = false; // created by this object (Create, dialogs)

public:
    // Class library internals shared by its files.
    static LRESULT CALLBACK AfxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Names the object that the next window created will belong to, so that it can already receive
    // the messages sent during creation, before the creating call has returned a handle.
    // UnhookWindowCreate must follow the creating call, also when that failed, or a later window
    // could be tied to this object.
    static void HookWindowCreate(CWnd* window);
    static bool UnhookWindowCreate();
};

// The application object: one per program (or per library that wants its own).
class CWinThread : public CCmdTarget {
public:
    // The window that message boxes and the framework's dialogs are owned by. Set it in
    // InitInstance once the window exists.
    CWnd* m_pMainWnd = nullptr;
    DWORD m_nThreadID = 0;
    int m_nExitCode = 0; // the WM_QUIT code Run received
    // Answer TRUE to enter Run. A program that only shows a dialog does its work here and answers
    // FALSE, which ends it without the message loop.
    virtual BOOL InitInstance();
    virtual int ExitInstance();
    // The message loop: GetMessage, PreTranslateMessage of the target's windows, dispatch.
    virtual int Run();
    virtual BOOL PreTranslateMessage(MSG* message);
    // Called when no message is waiting, with a count that rises from call to call. TRUE asks for
    // another call; keep each step short, because messages wait meanwhile.
    virtual BOOL OnIdle(LONG count);
    virtual CWnd* GetMainWnd() { return m_pMainWnd; }
};
// The framework's print set-up command (the main frame hands it to the application).
constexpr UINT ID_FILE_PRINT_SETUP = 0xE106;
// Meant to exist as one global object, which makes AfxGetApp usable from InitInstance on. The
// program supplies its start-up by overriding InitInstance.
class CWinApp : public CWinThread {
public:
    explicit CWinApp(LPCSTR appName = nullptr);
    ~CWinApp() override;
    // The framework's print set-up dialog (printer, paper, orientation) over the main window;
    // what it chose holds for the pages printed after it.
    virtual void OnFilePrintSetup();
    std::string m_pszAppName;
    HINSTANCE m_hInstance = nullptr;
};
CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE instance);
// Offers the message to the PreTranslateMessage of the window it is for and its parents up to
// the top level; TRUE when one took it.
BOOL AfxPreTranslateMessage(MSG* message);
// A message box owned by the main window (or the active window).
int AfxMessageBox(LPCSTR text, UINT type = MB_OK, UINT helpId = 0);
int AfxMessageBox(const std::string& text, UINT type = MB_OK, UINT helpId = 0);

// Data exchange between dialog members and controls. A failed validation sets the record's
// failed flag (the later exchanges of the same pass do nothing), moves the focus to the control
// and UpdateData answers FALSE; no exception is thrown.
class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate);
    // TRUE when saving into the members, FALSE when loading the controls.
    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    bool m_failed = false;
    // Remembered by the Prepare calls so that a later validation failure knows which control to
    // return the focus to.
    HWND m_idLastControl = nullptr;
    bool m_bEditLastControl = false;
    HWND PrepareCtrl(int id);
    HWND PrepareEditCtrl(int id);
    // Returns to the caller like any function, so statements after a failed DDX or DDV call in
    // DoDataExchange still run. Code of your own there should test m_failed before it uses a
    // value.
    void Fail();
};
// The overload is chosen by the exact type of the member, since it is bound by reference; a short
// or BYTE member needs a local int or UINT in between.
void DDX_Text(CDataExchange* dx, int id, std::string& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, UINT& value);
void DDX_Text(CDataExchange* dx, int id, long& value);
void DDX_Text(CDataExchange* dx, int id, double& value);
void DDX_Text(CDataExchange* dx, int id, float& value);
void DDX_Check(CDataExchange* dx, int id, int& value);
// id is the first button of the group, and value is the zero-based position of the checked one,
// with -1 for none. The member changes meaning if the buttons are reordered in the template.
void DDX_Radio(CDataExchange* dx, int id, int& value);
// -1 stands for no selection in both directions, so test for it before using the value as an array
// index.
void DDX_CBIndex(CDataExchange* dx, int id, int& index);
void DDX_CBString(CDataExchange* dx, int id, std::string& value);
void DDX_LBIndex(CDataExchange* dx, int id, int& index);
void DDX_LBString(CDataExchange* dx, int id, std::string& value);
// Ties a member object to the control on the first pass, which happens as the dialog initialises.
// Before that the member has no window and its methods must not be used.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
// Byte limit of a GBK text (whole characters); sets the edit's limit on load.
void DDV_MaxChars(CDataExchange* dx, const std::string& value, int maxBytes);
// Place it directly after the DDX call of the same value: the failure goes to the control that was
// exchanged last.
void DDV_MinMaxInt(CDataExchange* dx, int value, int minimum, int maximum);
void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT minimum, UINT maximum);
void DDV_MinMaxLong(CDataExchange* dx, long value, long minimum, long maximum);
void DDV_MinMaxDouble(CDataExchange* dx, const double& value, double minimum, double maximum);

// Dialogs: built from a registered template (dialogtemplate.h) or a template object.
class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog();
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    explicit CDialog(LPCSTR templateName, CWnd* parent = nullptr);
    ~CDialog() override;

    // Runs the dialog modally: the owner is disabled for the run and enabled again however
    // it ends; answers the EndDialog result, or -1 when the dialog could not be created.
    virtual INT_PTR DoModal();
    // A modeless dialog; DestroyWindow ends it.
    virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
    // Not virtual, unlike the overload with a numeric id; overriding one of them in a derived
    // class hides the other.
    BOOL Create(LPCSTR templateName, CWnd* parent = nullptr);
    BOOL CreateIndirect(const platform::DialogTemplate& dialogTemplate, CWnd* parent = nullptr);
    // Only prepares the object; the dialog appears with the DoModal that follows.
    BOOL InitModalIndirect(const platform::DialogTemplate& dialogTemplate, CWnd* parent = nullptr);
    // Ends a dialog run by DoModal and sets its result. A modeless dialog must be ended with
    // DestroyWindow.
    void EndDialog(int result);
    // The window and its controls exist here, but the dialog is not yet visible. TRUE lets the
    // system give the focus to the first control; answer FALSE after setting the focus yourself.
    virtual BOOL OnInitDialog();
    // Belongs to modal use: validates, then ends the dialog. A modeless dialog has to override
    // this and OnCancel and destroy the window instead.
    virtual void OnOK();
    virtual void OnCancel();
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* control);
    void SetDefID(UINT id) { SendMessage(DM_SETDEFID, id); }
    DWORD GetDefID() const { return DWORD(SendMessage(DM_GETDEFID)); }
    void MapDialogRect(LPRECT rect) const { ::MapDialogRect(m_hWnd, rect); }
    // Where Tab, Enter, Esc and the arrow keys get their dialog meaning before any control sees
    // them; an override should call the base for keys it does not want.
    BOOL PreTranslateMessage(MSG* message) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;
    UINT m_nIDHelp = 0;
    UINT m_nIDTemplate = 0;

protected:
    // Picks among the sources a dialog can be given: numeric id, name, or the template held in
    // m_indirectTemplate.
    const platform::DialogTemplate* templateToUse() const;
    std::string m_lpszTemplateName;
    platform::DialogTemplate m_indirectTemplate;
    // The template member exists in every dialog, so this flag is what says that it was really
    // supplied.
    bool m_hasIndirect = false;
    CWnd* m_pParentWnd = nullptr;
    friend INT_PTR CALLBACK AfxDlgProc(HWND, UINT, WPARAM, LPARAM);
};
INT_PTR CALLBACK AfxDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Standard controls.
class CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)
public:
    // The default id suits labels that are never looked up. Give a distinct one to a static that
    // GetDlgItem must find or that sends notifications.
    BOOL Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
    // Answers the icon shown before. The caller stays responsible for both icons. SetBitmap
    // follows the same rule.
    HICON SetIcon(HICON icon) { return HICON(SendMessage(STM_SETICON, WPARAM(icon))); }
    HICON GetIcon() const { return HICON(SendMessage(STM_GETICON)); }
    HBITMAP SetBitmap(HBITMAP bitmap)
    {
        return HBITMAP(SendMessage(STM_SETIMAGE, IMAGE_BITMAP, LPARAM(bitmap)));
    }
    HBITMAP GetBitmap() const { return HBITMAP(SendMessage(STM_GETIMAGE, IMAGE_BITMAP)); }
    virtual void DrawItem(LPDRAWITEMSTRUCT drawItem);
    // Receives the notifications reflected by the parent; owner drawing passes through here to
    // DrawItem.
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

// Covers push buttons, check boxes, radio buttons and group boxes, which differ only in style. A
// derived class draws its own face by overriding DrawItem with the BS_OWNERDRAW style, as the link
// control does.
class CButton : public CWnd {
    DECLARE_DYNAMIC(CButton)
public:
    BOOL Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetCheck() const { return int(SendMessage(BM_GETCHECK)); }
    void SetCheck(int check) { SendMessage(BM_SETCHECK, WPARAM(check)); }
    UINT GetState() const { return UINT(SendMessage(BM_GETSTATE)); }
    void SetState(BOOL highlight) { SendMessage(BM_SETSTATE, WPARAM(highlight)); }
    // The low word of the style belongs to the control, the high word to windows in general:
    // 0x5001000B gives 0x000B.
    UINT GetButtonStyle() const { return UINT(GetStyle() & 0xFFFF); }
    void SetButtonStyle(UINT style, BOOL redraw = TRUE) { SendMessage(BM_SETSTYLE, style, redraw); }
    HICON SetIcon(HICON icon) { return HICON(SendMessage(BM_SETIMAGE, IMAGE_ICON, LPARAM(icon))); }
    HBITMAP SetBitmap(HBITMAP bitmap)
    {
        return HBITMAP(SendMessage(BM_SETIMAGE, IMAGE_BITMAP, LPARAM(bitmap)));
    }
    HBITMAP GetBitmap() const { return HBITMAP(SendMessage(BM_GETIMAGE, IMAGE_BITMAP)); }
    // Acts like a click by the user, so the parent receives BN_CLICKED before the call returns.
    void Click() { SendMessage(BM_CLICK); }
    virtual void DrawItem(LPDRAWITEMSTRUCT drawItem);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class CEdit : public CWnd {
    DECLARE_DYNAMIC(CEdit)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    void GetSel(int& start, int& end) const;
    // Packs the start into the low word and the end into the high word, which is enough for
    // positions up to 65535; use the overload with two ints for longer texts.
    DWORD GetSel() const { return DWORD(SendMessage(EM_GETSEL)); }
    void ReplaceSel(LPCSTR text, BOOL canUndo = FALSE)
    {
        SendMessage(EM_REPLACESEL, canUndo, LPARAM(text));
    }
    // 0 means the largest length the control supports, not an empty text. The limit holds for
    // typing and pasting; text set by the program is not cut.
    void LimitText(int bytes = 0) { SendMessage(EM_LIMITTEXT, WPARAM(bytes)); }
    void SetLimitText(UINT bytes) { SendMessage(EM_SETLIMITTEXT, bytes); }
    UINT GetLimitText() const { return UINT(SendMessage(EM_GETLIMITTEXT)); }
    BOOL SetReadOnly(BOOL readOnly = TRUE) { return BOOL(SendMessage(EM_SETREADONLY, readOnly)); }
    // The BYTE cast stops sign extension: a char with the bits 0xB7 would otherwise be passed as a
    // huge value where char is signed. A zero character shows the text plainly again.
    void SetPasswordChar(char c) { SendMessage(EM_SETPASSWORDCHAR, WPARAM(BYTE(c))); }
    BOOL CanUndo() const { return BOOL(SendMessage(EM_CANUNDO)); }
    BOOL Undo() { return BOOL(SendMessage(EM_UNDO)); }
    void EmptyUndoBuffer() { SendMessage(EM_EMPTYUNDOBUFFER); }
    BOOL GetModify() const { return BOOL(SendMessage(EM_GETMODIFY)); }
    void SetModify(BOOL modified = TRUE) { SendMessage(EM_SETMODIFY, modified); }
    int GetLineCount() const { return int(SendMessage(EM_GETLINECOUNT)); }
    // Gives the character index at which a line starts; -1 means the line with the caret.
    int LineIndex(int line = -1) const { return int(SendMessage(EM_LINEINDEX, WPARAM(line))); }
    // The argument is a character index within the line, not a line number. For line n use
    // LineLength(LineIndex(n)).
    int LineLength(int index = -1) const { return int(SendMessage(EM_LINELENGTH, WPARAM(index))); }
    int LineFromChar(int index = -1) const
    {
        return int(SendMessage(EM_LINEFROMCHAR, WPARAM(index)));
    }
    void SetMargins(UINT left, UINT right)
    {
        // Both widths travel in one value, left in the low word: margins 4 and 6 give 0x00060004.
        SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(left, right));
    }
    void Cut() { SendMessage(WM_CUT); }
    void Copy() { SendMessage(WM_COPY); }
    void Paste() { SendMessage(WM_PASTE); }
    void Clear() { SendMessage(WM_CLEAR); }
};

// Most methods are a single message to the control and answer LB_ERR (-1) on failure, so check an
// index before using it.
class CListBox : public CWnd {
    DECLARE_DYNAMIC(CListBox)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetCount() const { return int(SendMessage(LB_GETCOUNT)); }
    int GetCurSel() const { return int(SendMessage(LB_GETCURSEL)); }
    // -1 clears the selection, and the answer is then LB_ERR even though it worked. For
    // single-selection lists; use SetSel for the others.
    int SetCurSel(int index) { return int(SendMessage(LB_SETCURSEL, WPARAM(index))); }
    int GetSel(int index) const { return int(SendMessage(LB_GETSEL, WPARAM(index))); }
    int SetSel(int index, BOOL select = TRUE)
    {
        // The message takes the arguments in the opposite order: the state first, then the index.
        // Index -1 applies the state to all items of a multiple-selection list.
        return int(SendMessage(LB_SETSEL, select, LPARAM(index)));
    }
    int GetSelCount() const { return int(SendMessage(LB_GETSELCOUNT)); }
    int GetSelItems(int count, LPINT items) const
    {
        return int(SendMessage(LB_GETSELITEMS, WPARAM(count), LPARAM(items)));
    }
    // In a sorted list the item may land anywhere, so use the returned index for SetItemData
    // instead of assuming the end.
    int AddString(LPCSTR text) { return int(SendMessage(LB_ADDSTRING, 0, LPARAM(text))); }
    // Ignores the sort order; index -1 appends.
    int InsertString(int index, LPCSTR text)
    {
        return int(SendMessage(LB_INSERTSTRING, WPARAM(index), LPARAM(text)));
    }
    // Later items move down by one. When deleting several, go from the highest index to the
    // lowest.
    int DeleteString(UINT index) { return int(SendMessage(LB_DELETESTRING, index)); }
    void ResetContent() { SendMessage(LB_RESETCONTENT); }
    int GetText(int index, std::string& text) const;
    int GetTextLen(int index) const { return int(SendMessage(LB_GETTEXTLEN, WPARAM(index))); }
    DWORD_PTR GetItemData(int index) const
    {
        return DWORD_PTR(SendMessage(LB_GETITEMDATA, WPARAM(index)));
    }
    int SetItemData(int index, DWORD_PTR data)
    {
        return int(SendMessage(LB_SETITEMDATA, WPARAM(index), LPARAM(data)));
    }
    // Finds an item that begins with the text, ignoring case. The search starts after the given
    // index and wraps round, so -1 covers the list from its first item.
    int FindString(int start, LPCSTR text) const
    {
        return int(SendMessage(LB_FINDSTRING, WPARAM(start), LPARAM(text)));
    }
    int FindStringExact(int start, LPCSTR text) const
    {
        return int(SendMessage(LB_FINDSTRINGEXACT, WPARAM(start), LPARAM(text)));
    }
    int SelectString(int start, LPCSTR text)
    {
        return int(SendMessage(LB_SELECTSTRING, WPARAM(start), LPARAM(text)));
    }
    int GetTopIndex() const { return int(SendMessage(LB_GETTOPINDEX)); }
    int SetTopIndex(int index) { return int(SendMessage(LB_SETTOPINDEX, WPARAM(index))); }
    int GetItemRect(int index, LPRECT rect) const
    {
        return int(SendMessage(LB_GETITEMRECT, WPARAM(index), LPARAM(rect)));
    }
    int SetItemHeight(int index, UINT height)
    {
        // Only the low word carries the height. The index matters for lists with variable item
        // heights; others use 0.
        return int(SendMessage(LB_SETITEMHEIGHT, WPARAM(index), MAKELPARAM(WORD(height), 0)));
    }
    int GetItemHeight(int index) const { return int(SendMessage(LB_GETITEMHEIGHT, WPARAM(index))); }
    UINT ItemFromPoint(CPoint point, BOOL& outside) const;
    int GetCaretIndex() const { return int(SendMessage(LB_GETCARETINDEX)); }
    virtual void DrawItem(LPDRAWITEMSTRUCT drawItem);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT measureItem);
    // Gives the sort order for owner-drawn lists without strings: negative, zero or positive as
    // the first item goes before, with or after the second.
    virtual int CompareItem(LPCOMPAREITEMSTRUCT compareItem);
    virtual void DeleteItem(LPDELETEITEMSTRUCT deleteItem);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

// Follows the list box pattern with CB_ messages; failure answers CB_ERR (-1). GetCurSel is also
// -1 when the user has typed a text into the edit part that was not picked from the list.
class CComboBox : public CWnd {
    DECLARE_DYNAMIC(CComboBox)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetCount() const { return int(SendMessage(CB_GETCOUNT)); }
    int GetCurSel() const { return int(SendMessage(CB_GETCURSEL)); }
    int SetCurSel(int index) { return int(SendMessage(CB_SETCURSEL, WPARAM(index))); }
    int AddString(LPCSTR text) { return int(SendMessage(CB_ADDSTRING, 0, LPARAM(text))); }
    int InsertString(int index, LPCSTR text)
    {
        return int(SendMessage(CB_INSERTSTRING, WPARAM(index), LPARAM(text)));
    }
    int DeleteString(UINT index) { return int(SendMessage(CB_DELETESTRING, index)); }
    void ResetContent() { SendMessage(CB_RESETCONTENT); }
    int GetLBText(int index, std::string& text) const;
    int GetLBTextLen(int index) const { return int(SendMessage(CB_GETLBTEXTLEN, WPARAM(index))); }
    DWORD_PTR GetItemData(int index) const
    {
        return DWORD_PTR(SendMessage(CB_GETITEMDATA, WPARAM(index)));
    }
    int SetItemData(int index, DWORD_PTR data)
    {
        return int(SendMessage(CB_SETITEMDATA, WPARAM(index), LPARAM(data)));
    }
    int FindString(int start, LPCSTR text) const
    {
        return int(SendMessage(CB_FINDSTRING, WPARAM(start), LPARAM(text)));
    }
    int FindStringExact(int start, LPCSTR text) const
    {
        return int(SendMessage(CB_FINDSTRINGEXACT, WPARAM(start), LPARAM(text)));
    }
    int SelectString(int start, LPCSTR text)
    {
        return int(SendMessage(CB_SELECTSTRING, WPARAM(start), LPARAM(text)));
    }
    void ShowDropDown(BOOL show = TRUE) { SendMessage(CB_SHOWDROPDOWN, show); }
    BOOL GetDroppedState() const { return BOOL(SendMessage(CB_GETDROPPEDSTATE)); }
    // The rectangle is in screen coordinates and includes the opened list.
    void GetDroppedControlRect(LPRECT rect) const
    {
        SendMessage(CB_GETDROPPEDCONTROLRECT, 0, LPARAM(rect));
    }
    int SetItemHeight(int index, UINT height)
    {
        // Index -1 sets the height of the closed field, while 0 sets that of the list items; a
        // taller font usually needs both.
        return int(SendMessage(CB_SETITEMHEIGHT, WPARAM(index), LPARAM(height)));
    }
    int GetItemHeight(int index) const { return int(SendMessage(CB_GETITEMHEIGHT, WPARAM(index))); }
    BOOL LimitText(int bytes) { return BOOL(SendMessage(CB_LIMITTEXT, WPARAM(bytes))); }
    BOOL SetEditSel(int start, int end)
    {
        // Both positions are cut to 16 bits. SetEditSel(0, -1) sends 0xFFFF in the high word,
        // which selects the whole text; a start of -1 removes the selection.
        return BOOL(SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(WORD(start), WORD(end))));
    }
    BOOL GetComboBoxInfo(COMBOBOXINFO* info) const { return ::GetComboBoxInfo(m_hWnd, info); }
    virtual void DrawItem(LPDRAWITEMSTRUCT drawItem);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT measureItem);
    virtual int CompareItem(LPCOMPAREITEMSTRUCT compareItem);
    virtual void DeleteItem(LPDELETEITEMSTRUCT deleteItem);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

// A scroll bar that is a window of its own, hence SB_CTL in the calls. The methods here hide those
// of CWnd with the same names, which take a bar argument. Moving the thumb only notifies the
// parent; its scroll handler has to set the new position.
class CScrollBar : public CWnd {
    DECLARE_DYNAMIC(CScrollBar)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
    int SetScrollPos(int position, BOOL redraw = TRUE)
    {
        return ::SetScrollPos(m_hWnd, SB_CTL, position, redraw);
    }
    void GetScrollRange(LPINT minimum, LPINT maximum) const
    {
        ::GetScrollRange(m_hWnd, SB_CTL, minimum, maximum);
    }
    void SetScrollRange(int minimum, int maximum, BOOL redraw = TRUE)
    {
        ::SetScrollRange(m_hWnd, SB_CTL, minimum, maximum, redraw);
    }
    BOOL SetScrollInfo(LPSCROLLINFO info, BOOL redraw = TRUE)
    {
        ::SetScrollInfo(m_hWnd, SB_CTL, info, redraw);
        // Constant for the same reason as in CWnd::SetScrollInfo: the inner call answers a
        // position.
        return TRUE;
    }
    BOOL GetScrollInfo(LPSCROLLINFO info, UINT mask = SIF_ALL);
    BOOL EnableScrollBar(UINT arrows = ESB_ENABLE_BOTH)
    {
        return ::EnableScrollBar(m_hWnd, SB_CTL, arrows);
    }
};

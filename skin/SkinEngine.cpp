// The skin engine object: registries, colour adjustment, shared drawing services, attachment of
// painters (by class name or kind code), detaching, re-skinning and the creation hook.
#include "skin/SkinEngine.h"
#include "skin/SkinControlPainters.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>

#include "platform/winmonitor.h"
#include "skin/SkinColor.h"
#include "skin/SkinMenuManager.h"
#include "SkinLog.h"
#include "skin/SkinResourceManager.h"

namespace {

CSkinWndManager* g_engine = nullptr;
HHOOK g_creationHook = nullptr;

std::map<int, SkinPainterKind>& painterKinds()
{
    static std::map<int, SkinPainterKind> kinds;
    return kinds;
}

// The engine's answers to the loaders.
class EngineLink final : public ISkinEngineLink {
public:
    void SetLastError(int code) override
    {
        if (CSkinWndManager* engine = GetSkinEngine())
            engine->SetLastError(code);
    }
    int GetLastError() const override
    {
        CSkinWndManager* engine = PeekSkinEngine();
        return engine ? engine->GetLastError() : 0;
    }
    int IsModernSystem() const override
    {
        CSkinWndManager* engine = PeekSkinEngine();
        return engine ? engine->m_modernSystem : 1;
    }
    void RenewCommonValues() override
    {
        if (CSkinWndManager* engine = GetSkinEngine())
            engine->RefreshSkinColours();
    }
    void ReskinAttachedWindows(const std::string& folder) override
    {
        if (CSkinWndManager* engine = GetSkinEngine()) {
            engine->m_skinFolder = folder;
            engine->ReskinAll();
        }
    }
} g_link;

std::string textArgument(const char* text)
{
    if (reinterpret_cast<uintptr_t>(text) < 0x10000)
        return std::string();
    return text;
}

std::string controlIdText(HWND window)
{
    return std::to_string(GetDlgCtrlID(window));
}

std::string className(HWND window, int capacity)
{
    std::vector<char> buffer(size_t(capacity), '\0');
    GetClassNameA(window, buffer.data(), capacity);
    return buffer.data();
}

template <class List, class Key>
auto findIn(List& list, Key key)
{
    return std::find_if(list.begin(), list.end(), [&](const auto& entry) { return entry.first == key; });
}


} // namespace

// ---- registry of painter kinds ------------------------------------------------------------------

void RegisterSkinPainter(const SkinPainterKind& kind)
{
    painterKinds()[kind.kind] = kind;
}

void UnregisterSkinPainter(int kind)
{
    painterKinds().erase(kind);
}

const SkinPainterKind* FindSkinPainter(int kind)
{
    auto found = painterKinds().find(kind);
    return found == painterKinds().end() ? nullptr : &found->second;
}

SkinRecordHead* LookupSkinRecord(const char* recordKind, const std::string& name)
{
    CSkinResourceManager* store = GetSkinResourceManager();
    std::string kind = recordKind ? recordKind : "";
    if (kind == "window") return store->GetWindowSkin(name);
    if (kind == "button") return store->GetButtonSkin(name);
    if (kind == "radiobutton") return store->GetRadioButtonSkin(name);
    if (kind == "checkbutton") return store->GetCheckButtonSkin(name);
    if (kind == "static") return store->GetStaticSkin(name);
    if (kind == "edit") return store->GetEditSkin(name);
    if (kind == "combobox") return store->GetComboBoxSkin(name);
    if (kind == "listbox") return store->GetListBoxSkin(name);
    if (kind == "listview") return store->GetListViewSkin(name);
    if (kind == "header") return store->GetHeaderSkin(name);
    if (kind == "tree") return store->GetTreeSkin(name);
    if (kind == "slider") return store->GetSliderSkin(name);
    if (kind == "progress") return store->GetProgressSkin(name);
    if (kind == "tabctrl") return store->GetTabCtrlSkin(name);
    if (kind == "richedit") return store->GetRichEditSkin(name);
    if (kind == "ipaddress") return store->GetIPAddressSkin(name);
    if (kind == "hotkey") return store->GetHotKeySkin(name);
    if (kind == "groupbutton") return store->GetGroupButtonSkin(name);
    if (kind == "datetime") return store->GetDateTimeSkin(name);
    if (kind == "statusbar") return store->GetStatusBarSkin(name);
    if (kind == "spinbutton") return store->GetSpinButtonSkin(name);
    if (kind == "toolbar") return store->GetToolBarSkin(name);
    if (kind == "scrollbar") return store->GetScrollBarSkin(name);
    if (kind == "controlbar") return store->GetControlBarSkin("controlbar");
    if (kind == "rebar") return store->GetReBarSkin(name);
    if (kind == "menu") return store->GetMenuSkin(name);
    return nullptr;
}

// ---- engine object ------------------------------------------------------------------------------

CSkinWndManager* GetSkinEngine()
{
    if (!g_engine) {
        g_engine = new (std::nothrow) CSkinWndManager();
        if (g_engine) {
            SetSkinEngineLink(&g_link);
            g_engine->RefreshSkinColours();
        }
    }
    return g_engine;
}

CSkinWndManager* PeekSkinEngine()
{
    return g_engine;
}

void DeleteSkinEngine()
{
    CSkinWndManager* engine = g_engine;
    if (!engine)
        return;
    delete engine;
    g_engine = nullptr;
    SetSkinEngineLink(nullptr);
}

CSkinWndManager::CSkinWndManager()
{
    // The layered-window entries of the platform (null where a platform has none).
    m_updateLayered = &::UpdateLayeredWindow;
    m_setLayeredAttributes = &::SetLayeredWindowAttributes;
    m_screenDC = Real_GetDC(nullptr);
    m_screenMemoryDC = CreateCompatibleDC(m_screenDC);
    m_commonBackgroundBrush = CreateSolidBrush(m_commonBackgroundColour);
}

CSkinWndManager::~CSkinWndManager()
{
    // Windows that outlive the engine get their own procedures back (where the painter's is
    // still installed), so they keep working rather than falling to default processing.
    auto restore = [](HWND window, CSkinBase* painter) {
        if (painter->m_ownProc && IsWindow(window) &&
            Real_GetWindowLongA(window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(painter->m_ownProc))
            Real_SetWindowLongA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(painter->m_oldProc));
    };
    for (auto& [window, painter] : m_frames)
        restore(window, painter);
    for (auto& [window, painter] : m_controls)
        restore(window, painter);
    for (auto& [window, painter] : m_menuWindows)
        restore(window, painter);
    // Painters unregister themselves as they go: take a copy before each deletion.
    while (!m_frames.empty())
        delete m_frames.front().second;
    while (!m_controls.empty())
        delete m_controls.front().second;
    while (!m_menuWindows.empty())
        delete m_menuWindows.front().second;
    m_frames.clear();
    m_controls.clear();
    m_menuWindows.clear();
    for (auto& entry : m_popupItems)
        delete entry.first;
    m_popupItems.clear();
    ClearMenuBarItems();
    m_ownerDrawnMenus.clear();
    m_menuPopupPoints.clear();
    m_frameExclusions.clear();
    if (m_screenMemoryDC)
        DeleteDC(m_screenMemoryDC);
    if (m_screenDC)
        Real_ReleaseDC(nullptr, m_screenDC);
    if (m_commonBackgroundBrush)
        DeleteObject(m_commonBackgroundBrush);
    // m_detours goes last, as a member: the reroutes end after every painter is gone.
}

// ---- colours ------------------------------------------------------------------------------------

void CSkinWndManager::SetAdjustValues(int hue, int saturation, int brightness)
{
    m_hue = int((double(hue) * 200.0 + 36000.0) / 360.0);
    m_saturation = saturation + 100;
    m_brightness = brightness + 100;
    ReapplyColours();
}

void CSkinWndManager::ReapplyColours()
{
    CColor::BuildTables(m_hue, m_saturation, m_brightness);
    GetSkinResourceManager()->ShiftImageColours(m_hue, m_saturation, m_brightness);
    RefreshSkinColours();
    auto frames = m_frames;
    for (auto& [window, frame] : frames) {
        frame->ApplyColourAdjust(m_hue, m_saturation, m_brightness);
        frame->ReloadFrameBitmap(0);
    }
    auto controls = m_controls;
    for (auto& [window, painter] : controls)
        painter->ApplyColourAdjust(m_hue, m_saturation, m_brightness);
    for (auto& [window, frame] : frames) {
        if (!IsWindowVisible(window))
            continue;
        for (HWND child = GetTopWindow(window); child; child = GetWindow(child, GW_HWNDNEXT))
            InvalidateRect(child, nullptr, TRUE);
        frame->RedrawFrame();
    }
}

void CSkinWndManager::RefreshSkinColours()
{
    CSkinResourceManager* store = GetSkinResourceManager();
    m_commonScrollBarImage = store->GetImage(store->GetCommonScrollBarImage());
    m_commonBorderColour = store->GetCommonBorderColor();
    m_commonBackgroundColour = store->GetCommonBackgroundColor();
    if (m_hue || m_saturation || m_brightness) {
        m_commonBorderColour = ShiftColorHSB(m_commonBorderColour, m_hue, m_saturation, m_brightness, 0xFF00FF);
        m_commonBackgroundColour = ShiftColorHSB(m_commonBackgroundColour, m_hue, m_saturation, m_brightness, 0xFF00FF);
    }
    if (m_commonBackgroundBrush)
        DeleteObject(m_commonBackgroundBrush);
    m_commonBackgroundBrush = CreateSolidBrush(m_commonBackgroundColour);
}

namespace {

int refreshWindow(CSkinWndManager* engine, HWND window)
{
    if (!CSkinBase::FromWindow(window)) {
        RemovePropA(window, "VENEER_A");
        SendMessageA(window, SkinRequestMessage, 0, 0);
    }
    CSkinBase* painter = CSkinBase::FromWindow(window);
    if (!painter)
        return 0;
    if (painter->m_frame)
        static_cast<CSkinFramePainter*>(painter)->m_cachedFrame = RECT{};
    if (!IsWindowVisible(window))
        return 0;
    InvalidateRect(window, nullptr, TRUE);
    SetWindowPos(window, nullptr, 0, 0, 0, 0, 0x2237);
    (void)engine;
    return 1;
}

BOOL CALLBACK refreshChild(HWND window, LPARAM engine)
{
    refreshWindow(reinterpret_cast<CSkinWndManager*>(engine), window);
    return TRUE;
}

BOOL CALLBACK refreshTop(HWND window, LPARAM engine)
{
    refreshWindow(reinterpret_cast<CSkinWndManager*>(engine), window);
    EnumChildWindows(window, refreshChild, engine);
    return TRUE;
}

} // namespace

int CSkinWndManager::RefreshAllControls()
{
    return EnumThreadWindows(GetCurrentThreadId(), refreshTop, reinterpret_cast<LPARAM>(this));
}

int CSkinWndManager::UpdateChildControls(HWND window)
{
    HWND previous = nullptr;
    for (HWND child = GetWindow(window, GW_CHILD); child && IsWindow(child) && child != previous;
         previous = child, child = GetWindow(child, GW_HWNDNEXT)) {
        if (IsWindowVisible(child))
            InvalidateRect(child, nullptr, FALSE);
    }
    return 1;
}

// ---- drawing services ---------------------------------------------------------------------------

namespace {

void fill(HDC dc, const RECT& rect, COLORREF colour)
{
    SetBkColor(dc, colour);
    ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &rect, "", 0, nullptr);
}

} // namespace

int CSkinWndManager::DrawParentBackground(HWND window, HDC dc, int left, int top, int right, int bottom, int alpha)
{
    RECT rect{left, top, right, bottom};
    HWND parent = GetParent(window);
    CSkinBase* parentPainter = CSkinBase::FromWindow(parent);
    auto fromFrame = [&](CSkinFramePainter* frame, bool second) {
        POINT at{left, top};
        ClientToScreen(window, &at);
        ScreenToClient(frame->m_window, &at);
        fill(dc, rect, frame->m_backColour);
        if (!frame->m_backBitmap)
            return second ? 1 : 0;
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, frame->m_backBitmap);
        int w = right - left, h = bottom - top;
        if (alpha == 255) {
            BitBlt(dc, left, top, w, h, memory, at.x, at.y, SRCCOPY);
        } else if (!second && alpha >= 0) {
            BLENDFUNCTION blend{AC_SRC_OVER, 0, BYTE(alpha), 0};
            AlphaBlend(dc, left, top, w, h, memory, at.x, at.y, w, h, blend);
        } else if (second) {
            BLENDFUNCTION blend{AC_SRC_OVER, 0, BYTE(alpha & 0xFF), AC_SRC_ALPHA};
            AlphaBlend(dc, left, top, w, h, memory, at.x, at.y, w, h, blend);
        }
        SelectObject(memory, old);
        DeleteDC(memory);
        return 1;
    };
    if (parentPainter && parentPainter->m_frame)
        return fromFrame(static_cast<CSkinFramePainter*>(parentPainter), false);
    HWND grandParent = parent ? GetParent(parent) : nullptr;
    CSkinBase* grandPainter = CSkinBase::FromWindow(grandParent);
    if (parentPainter) {
        if (grandPainter && grandPainter->m_frame)
            return fromFrame(static_cast<CSkinFramePainter*>(grandPainter), true);
        fill(dc, rect, m_commonBackgroundColour);
        return 1;
    }
    CSkinBase* own = CSkinBase::FromWindow(window);
    if (own && own->m_frame) {
        fill(dc, rect, static_cast<CSkinFramePainter*>(own)->m_backColour);
        return 1;
    }
    if (grandPainter && grandPainter->m_frame) {
        fill(dc, rect, static_cast<CSkinFramePainter*>(grandPainter)->m_backColour);
        return 1;
    }
    fill(dc, rect, GetSysColor(COLOR_BTNFACE));
    return 0;
}

HBITMAP CSkinWndManager::CreateDib24(HDC dc, int width, int height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    return CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
}

// A 32-bit picture: the drawing layer draws on it directly (a 24-bit one is converted whole
// before and after every drawing call).
SkinOffscreen::SkinOffscreen([[maybe_unused]] CSkinWndManager& engine, HDC target, int width, int height)
    : m_dc(CreateCompatibleDC(target)), m_picture(CreateSkinDib32(width, height)),
      m_old(SelectObject(m_dc, m_picture)), m_width(width), m_height(height)
{
}

SkinOffscreen::~SkinOffscreen()
{
    SelectObject(m_dc, m_old);
    DeleteObject(m_picture);
    DeleteDC(m_dc);
}

void SkinOffscreen::CopyTo(HDC target) const
{
    BitBlt(target, 0, 0, m_width, m_height, m_dc, 0, 0, SRCCOPY);
}

HRGN CSkinWndManager::CreateRegionFromColour(HBITMAP bitmap, COLORREF colour)
{
    BITMAP info{};
    if (!bitmap || !GetObject(bitmap, sizeof info, &info) || !info.bmBits || info.bmBitsPixel != 24)
        return nullptr;
    auto* bits = static_cast<const BYTE*>(info.bmBits);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    for (int y = 0; y < info.bmHeight; ++y) {
        // Bottom-up: the top row of the picture is the last row in memory.
        const BYTE* row = bits + size_t(info.bmHeight - 1 - y) * size_t(info.bmWidthBytes);
        int x = 0;
        while (x < info.bmWidth) {
            auto at = [&](int column) {
                const BYTE* p = row + column * 3;
                return RGB(p[2], p[1], p[0]);
            };
            if (at(x) != colour) {
                ++x;
                continue;
            }
            int start = x;
            while (x < info.bmWidth && at(x) == colour)
                ++x;
            HRGN run = CreateRectRgn(start, y, x, y + 1);
            CombineRgn(region, region, run, RGN_OR);
            DeleteObject(run);
        }
    }
    return region;
}

void CSkinWndManager::NudgeWindow(HWND window)
{
    if (!IsWindow(window))
        return;
    RECT rect;
    GetWindowRect(window, &rect);
    POINT corner{rect.left, rect.top};
    if (HWND parent = GetParent(window))
        ScreenToClient(parent, &corner);
    int w = rect.right - rect.left, h = rect.bottom - rect.top;
    MoveWindow(window, corner.x, corner.y + 1, w, h - 1, TRUE);
    MoveWindow(window, corner.x, corner.y, w, h, TRUE);
}

int CSkinWndManager::PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return PostMessageA(window, message, wParam, lParam);
}

// ---- registries ---------------------------------------------------------------------------------

// ---- menus -------------------------------------------------------------------------------------

CSkinBase* CSkinWndManager::FindMenuPainter(HWND window) const
{
    auto found = findIn(m_menuWindows, window);
    return found == m_menuWindows.end() ? nullptr : found->second;
}

CSkinBase* CSkinWndManager::FindMenuPainterByMenu(HMENU menu) const
{
    for (const auto& entry : m_menuWindows)
        if (auto* painter = dynamic_cast<CSkinMenuSB*>(entry.second); painter && painter->m_menu == menu)
            return painter;
    return nullptr;
}

HMENU CSkinWndManager::IsOwnerDrawnMenu(HMENU menu) const
{
    auto found = m_ownerDrawnMenus.find(menu);
    return found == m_ownerDrawnMenus.end() ? nullptr : found->second;
}

SkinOwnerDrawItem* CSkinWndManager::FindMenuBarItem(SkinOwnerDrawItem* record) const
{
    auto found = m_menuBarItems.find(record);
    return found == m_menuBarItems.end() ? nullptr : found->second;
}

SkinOwnerDrawItem* CSkinWndManager::FindPopupItem(SkinOwnerDrawItem* record) const
{
    auto found = m_popupItems.find(record);
    return found == m_popupItems.end() ? nullptr : found->second;
}

POINT CSkinWndManager::GetMenuPopupPoint(HMENU menu) const
{
    auto found = m_menuPopupPoints.find(menu);
    return found == m_menuPopupPoints.end() ? POINT{-100, -100} : found->second;
}

void CSkinWndManager::ClearMenuBarItems()
{
    for (auto& entry : m_menuBarItems)
        delete entry.first;
    m_menuBarItems.clear();
}

LRESULT CSkinWndManager::MenuWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* painter = dynamic_cast<CSkinMenuSB*>(CSkinBase::FromWindow(window));
    if (!painter)
        return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_CREATE: {
        LRESULT result = painter->CallOldProc(message, wParam, lParam);
        painter->MakeItemsOwnerDrawn();
        return result;
    }
    case WM_MOVE: {
        LRESULT result = painter->CallOldProc(message, wParam, lParam);
        painter->OnMenuMove();
        return result;
    }
    case WM_SIZE:
    case WM_SETCURSOR:
    case WM_WINDOWPOSCHANGING:
    case WM_WINDOWPOSCHANGED:
    case WM_NCPAINT:
    case 482:
        return painter->OnMenuMessage(message, wParam, lParam);
    case WM_NCCALCSIZE:
        painter->OnMenuMessage(message, wParam, lParam);
        return 0;
    case WM_NCDESTROY:
        painter->OnMenuDestroy();
        return painter->OnNcDestroy(wParam, lParam);
    case WM_PAINT:
    case WM_ERASEBKGND:
    case WM_KEYDOWN:
    case 485:
    case WM_PRINT:
        if (painter->m_menu)
            return painter->OnMenuMessage(message, wParam, lParam);
        return painter->CallOldProc(message, wParam, lParam);
    default:
        return painter->CallOldProc(message, wParam, lParam);
    }
}

LRESULT CALLBACK SkinMenuRoutingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CSkinWndManager* engine = PeekSkinEngine();
    return engine ? engine->MenuWindowProc(window, message, wParam, lParam)
                  : DefWindowProcA(window, message, wParam, lParam);
}

CSkinFramePainter* CSkinWndManager::FindFrame(HWND window) const
{
    auto found = std::find_if(m_frames.begin(), m_frames.end(), [&](const auto& e) { return e.first == window; });
    return found == m_frames.end() ? nullptr : found->second;
}

CSkinBase* CSkinWndManager::FindControl(HWND window) const
{
    auto found = std::find_if(m_controls.begin(), m_controls.end(), [&](const auto& e) { return e.first == window; });
    return found == m_controls.end() ? nullptr : found->second;
}

void CSkinWndManager::RegisterOffscreenDC(HDC dc, HWND window)
{
    m_offscreen.emplace_back(dc, window);
}

void CSkinWndManager::UnregisterOffscreenDC(HDC dc)
{
    auto found = findIn(m_offscreen, dc);
    if (found != m_offscreen.end())
        m_offscreen.erase(found);
}

HWND CSkinWndManager::WindowOfOffscreenDC(HDC dc) const
{
    for (const auto& [memory, window] : m_offscreen)
        if (memory == dc)
            return window;
    return nullptr;
}

// ---- attachment ---------------------------------------------------------------------------------

int CSkinWndManager::SkinWindowByClass(HWND window, const char* name, int automatic)
{
    std::string cls = className(window, 64);
    if (cls.empty())
        return 0;
    int style = int(Real_GetWindowLongA(window, GWL_STYLE));
    int kind = 0;
    auto contains = [&](const char* part) { return cls.find(part) != std::string::npos; };
    if (cls == "#32770")
        kind = kSkinFrame;
    else if (cls == "Button") {
        switch (style & 0xF) {
        case 0: case 1: kind = kSkinButton; break;
        case 2: case 3: case 5: case 6: kind = kSkinCheckButton; break;
        case 4: case 9: kind = kSkinRadioButton; break;
        case 7: kind = kSkinGroupBox; break;
        default: return 0;
        }
    } else if (cls == "Static") kind = kSkinStatic;
    else if (cls == "Edit") kind = kSkinEdit;
    else if (cls == "ComboBox") kind = kSkinComboBox;
    else if (cls == "ComboLBox") kind = kSkinComboListBox;
    else if (cls == "msctls_trackbar32") kind = kSkinSlider;
    else if (cls == "msctls_progress32") kind = kSkinProgress;
    else if (cls == "ListBox") kind = kSkinListBox;
    else if (cls == "SysTreeView32") kind = kSkinTree;
    else if (cls == "msctls_updown32") kind = kSkinSpinButton;
    else if (cls == "SysHeader32") kind = kSkinHeader;
    else if (cls == "SysListView32") kind = kSkinListView;
    else if (cls == "SysTabControl32") kind = kSkinTabCtrl;
    else if (cls == "SysIPAddress32") kind = kSkinIPAddress;
    else if (cls == "msctls_hotkey32") kind = kSkinHotKey;
    else if (cls == "SysDateTimePick32") kind = kSkinDateTime;
    else if (contains("RichEdit") || contains("RICHEDIT")) kind = kSkinRichEdit;
    else if (cls == "ToolbarWindow32") kind = kSkinToolBar;
    else if (cls == "ReBarWindow32") kind = kSkinReBar;
    else if (cls == "ScrollBar") kind = kSkinScrollBar;
    else if (cls == "msctls_statusbar32") kind = kSkinStatusBar;
    else if (contains("AfxControlBar")) return Attach(kSkinControlBar, window, nullptr, automatic);
    else if (contains("AfxFrameOrView") || contains("MDIClient")) kind = kSkinMDIClient;
    else if ((style & WS_CAPTION) == WS_CAPTION) return Attach(kSkinFrame, window, nullptr, automatic);
    else return 0;
    return Attach(kind, window, name, automatic);
}

int CSkinWndManager::SkinWindowByKind(HWND window, int kind, const char* name)
{
    std::string text = textArgument(name);
    if (text.empty())
        text = controlIdText(window);
    switch (kind) {
    case 1024: case 1027: case 1028: case 1031: case 1032: case 1033:
        return 0;
    case kSkinScrollBar:
        return Attach(kind, window, name, 0);
    case kSkinControlBar:
        return Attach(kind, window, nullptr, 0);
    case kSkinPaintWindow:
        return AttachPaintWindow(window, text.c_str(), 0);
    case kSkinMenuWindow: {
        // The pop-up menu painter takes the menu manager's current menu skin, not the name.
        const SkinPainterKind* menu = FindSkinPainter(kSkinMenuWindow);
        if (!menu)
            return 0;
        AttachMenuWindow(window, menu->procedure ? menu->procedure : SkinMenuRoutingProc);
        return CSkinBase::FromWindow(window) ? 1 : 0;
    }
    default:
        if (kind < 1000 || kind > 1035)
            return 0;
        return Attach(kind, window, text.c_str(), 0);
    }
}

int CSkinWndManager::Attach(int kindCode, HWND window, const char* nameArgument, int automatic)
{
    if (kindCode == kSkinPaintWindow)
        return AttachPaintWindow(window, nameArgument, automatic);
    const SkinPainterKind* kind = FindSkinPainter(kindCode);
    if (!kind) {
        // No painter of that kind is built into this program: the window keeps its own look
        // and the name it was given waits for one.
        await(window, kindCode, textArgument(nameArgument));
        return 0;
    }
    const int attached = attachCommon(*kind, window, textArgument(nameArgument), automatic);
    if (attached)
        stopAwaiting(window);
    else if (!CSkinBase::FromWindow(window) && kind->recordKind &&
             !LookupSkinRecord(kind->recordKind, textArgument(nameArgument)))
        await(window, kindCode, textArgument(nameArgument)); // the record may come with a later skin
    return attached;
}

void CSkinWndManager::await(HWND window, int kind, const std::string& name)
{
    // Windows gone since their request leave first (a handle may be used again).
    std::erase_if(m_awaiting, [&](const AwaitingSkin& entry) {
        return entry.window == window || !IsWindow(entry.window);
    });
    if (IsWindow(window))
        m_awaiting.push_back({window, kind, name});
}

void CSkinWndManager::stopAwaiting(HWND window)
{
    std::erase_if(m_awaiting, [&](const AwaitingSkin& entry) { return entry.window == window; });
}

std::string CSkinWndManager::AwaitingSkinName(HWND window) const
{
    for (const AwaitingSkin& entry : m_awaiting)
        if (entry.window == window && IsWindow(window))
            return entry.name;
    return {};
}

int CSkinWndManager::AwaitingSkinKind(HWND window) const
{
    for (const AwaitingSkin& entry : m_awaiting)
        if (entry.window == window && IsWindow(window))
            return entry.kind;
    return 0;
}

int CSkinWndManager::attachCommon(const SkinPainterKind& kind, HWND window, const std::string& name, int automatic)
{
    bool frame = kind.isFrame || kind.kind == kSkinFrame;
    if (frame && IsFrameExcluded(window))
        return 0;
    CSkinBase* painter = CSkinBase::FromWindow(window);
    if (painter) {
        if (kind.onlyNew)
            return 0;
        SkinRecordHead* record = kind.recordKind ? LookupSkinRecord(kind.recordKind, name) : nullptr;
        if (kind.recordKind && !record)
            return 0;
        bool field = kind.kind == kSkinEdit && TakeEditFromParent(painter, window, false);
        if (kind.applyRecord && record && !field)
            kind.applyRecord(painter, record, automatic);
        painter->m_skinFolder = m_skinFolder;
        painter->m_skinName = name;
        painter->ApplySkin();
        painter->ApplyColourAdjust(m_hue, m_saturation, m_brightness);
        if (auto* edit = dynamic_cast<CSkinEditSB*>(painter))
            edit->SetupScrollBars(0);
        if (painter->m_frame) {
            auto* framePainter = static_cast<CSkinFramePainter*>(painter);
            framePainter->m_cachedFrame = RECT{};
            framePainter->CalcFrameRects();
            if (IsWindowVisible(window)) {
                framePainter->ReloadFrameBitmap(0);
                framePainter->UpdateWindowRegion();
            }
        }
        if (kind.kind == kSkinComboListBox)
            SendMessageA(window, WM_NCPAINT, 1, 1);
        return kind.afterReskin ? kind.afterReskin(painter) : 1;
    }
    if (kind.accepts && !kind.accepts(window))
        return 0;
    SkinRecordHead* record = kind.recordKind ? LookupSkinRecord(kind.recordKind, name) : nullptr;
    if (kind.recordKind && !record) {
        m_lastError = 1;
        return 0;
    }
    painter = kind.create(window);
    if (!painter)
        return 0;
    bool field = kind.kind == kSkinEdit && TakeEditFromParent(painter, window, true);
    if (kind.applyRecord && record && !field)
        kind.applyRecord(painter, record, automatic);
    painter->m_skinName = name;
    painter->m_skinFolder = m_skinFolder;
    painter->ApplySkin();
    painter->ApplyColourAdjust(m_hue, m_saturation, m_brightness);
    painter->m_style = int(Real_GetWindowLongA(window, GWL_STYLE));
    if (painter->m_frame)
        m_frames.emplace_back(window, static_cast<CSkinFramePainter*>(painter));
    else
        m_controls.emplace_back(window, painter);
    painter->m_ownProc = kind.procedure;
    if (kind.procedure)
        painter->m_oldProc = reinterpret_cast<WNDPROC>(
            Real_SetWindowLongA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(kind.procedure)));
    if (kind.afterAttach)
        kind.afterAttach(painter);
    if (auto* edit = dynamic_cast<CSkinEditSB*>(painter);
        edit && !m_hookMode && (Real_GetWindowLongA(window, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL)))
        edit->SetupScrollBars(0);
    if (kind.kind == kSkinComboListBox)
        SendMessageA(window, WM_NCPAINT, 1, 1);
    return 1;
}

int CSkinWndManager::SkinWindowTree(HWND window, int recurse)
{
    if (m_hookMode) {
        m_lastError = 4;
        return 0;
    }
    SkinWindowByClass(window, nullptr, 1);
    if (recurse) {
        HWND child = GetWindow(window, GW_CHILD);
        while (child && IsWindow(child)) {
            SkinChildWindow(child);
            HWND next = GetWindow(child, GW_HWNDNEXT);
            if (next == child)
                break;
            child = next;
        }
        CSkinBase* painter = CSkinBase::FromWindow(window);
        if (painter && painter->m_frame)
            static_cast<CSkinFramePainter*>(painter)->LayoutChildren(1);
    }
    return 1;
}

void CSkinWndManager::SkinChildWindow(HWND window)
{
    SkinWindowByClass(window, controlIdText(window).c_str(), 1);
}

int CSkinWndManager::Unsubclass(HWND window)
{
    stopAwaiting(window);
    const SkinScrollBarEntries& bars = GetSkinScrollBarEntries();
    if (bars.detach && GetPropA(window, kScrollBarProperty))
        bars.detach(window);
    CSkinBase* painter = CSkinBase::FromWindow(window);
    if (!painter)
        return 0;
    if (painter->m_ownProc)
        Real_SetWindowLongA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(painter->m_oldProc));
    if (painter->m_frame) {
        Real_SetWindowRgn(window, nullptr, TRUE);
        SetWindowPos(window, nullptr, 0, 0, 0, 0, 0x37);
    } else {
        InvalidateRect(window, nullptr, FALSE);
    }
    delete painter;
    return 1;
}

void CSkinWndManager::Unregister(HWND window)
{
    CSkinBase* parentPainter = CSkinBase::FromWindow(GetParent(window));
    if (parentPainter && parentPainter->m_frame)
        static_cast<CSkinFramePainter*>(parentPainter)->RemoveLayoutChild(window);
    if (auto found = findIn(m_frames, window); found != m_frames.end()) {
        m_frames.erase(found);
        return;
    }
    if (auto found = findIn(m_controls, window); found != m_controls.end()) {
        m_controls.erase(found);
        return;
    }
    if (auto found = findIn(m_menuWindows, window); found != m_menuWindows.end())
        m_menuWindows.erase(found);
}

void CSkinWndManager::ReskinAll()
{
    auto frames = m_frames;
    for (auto& [window, frame] : frames)
        Attach(kSkinFrame, window, frame->m_skinName.c_str(), 0);
    auto controls = m_controls;
    for (auto& [window, painter] : controls) {
        if (FindControl(window) != painter)
            continue;
        std::string name = painter->m_skinName;
        if (dynamic_cast<CSkinLayoutWnd*>(painter))
            continue;
        if (!SkinWindowByClass(window, name.c_str(), 0) && painter->m_ownProc == nullptr)
            continue;
        if (FindControl(window) == painter)
            painter->ApplyColourAdjust(m_hue, m_saturation, m_brightness);
    }
    for (auto& [window, frame] : m_frames) {
        if (!IsWindowVisible(window))
            continue;
        for (HWND child = GetTopWindow(window); child; child = GetWindow(child, GW_HWNDNEXT))
            InvalidateRect(child, nullptr, TRUE);
        frame->RedrawFrame();
    }
}

int CSkinWndManager::SetFrameEnableSkin(HWND key, int flag)
{
    if (flag) {
        m_frameExclusions.push_back(key);
    } else {
        auto found = std::find(m_frameExclusions.begin(), m_frameExclusions.end(), key);
        if (found != m_frameExclusions.end())
            m_frameExclusions.erase(found);
    }
    return 1;
}

bool CSkinWndManager::IsFrameExcluded(HWND window) const
{
    return std::find(m_frameExclusions.begin(), m_frameExclusions.end(), window) != m_frameExclusions.end();
}

int CSkinWndManager::SetEditTextColor(HWND window, COLORREF colour, int redraw)
{
    auto* painter = dynamic_cast<CSkinEditSB*>(CSkinBase::FromWindow(window));
    if (!painter)
        return 0;
    painter->m_textColour = colour;
    if (redraw)
        InvalidateRect(window, nullptr, TRUE);
    return 1;
}

int CSkinWndManager::SubclassDialogFrame(HWND window, const char* nameArgument)
{
    std::string name = reinterpret_cast<uintptr_t>(nameArgument) < 0x10000 ? std::string() : nameArgument;
    SkinRecordHead* record = LookupSkinRecord("window", name);
    if (!record) {
        m_lastError = 1;
        return 0;
    }
    const SkinPainterKind* kind = FindSkinPainter(kSkinDialogFrame);
    if (!kind || !kind->create)
        return 0;
    if (CSkinBase* painter = CSkinBase::FromWindow(window)) {
        if (!painter->m_frame)
            return 0;
        if (kind->applyRecord)
            kind->applyRecord(painter, record, 0);
        painter->m_skinName = name;
        painter->ApplySkin();
        painter->ApplyColourAdjust(m_hue, m_saturation, m_brightness);
        auto* frame = static_cast<CSkinFramePainter*>(painter);
        frame->m_cachedFrame = RECT{};
        frame->CalcFrameRects();
        frame->RedrawFrame();
        return 1;
    }
    if (IsFrameExcluded(window))
        return 0;
    SetMenu(window, nullptr);
    LONG_PTR style = Real_GetWindowLongA(window, GWL_STYLE);
    Real_SetWindowLongA(window, GWL_STYLE, style & ~LONG_PTR(WS_HSCROLL | WS_VSCROLL));
    SkinPainterKind dialog = *kind;
    dialog.isFrame = true;
    dialog.recordKind = "window";
    return attachCommon(dialog, window, name, 0);
}

// ---- creation hook ------------------------------------------------------------------------------

int InstallCreationHook()
{
    CSkinWndManager* engine = GetSkinEngine();
    if (!engine || engine->m_hookMode)
        return 0;
    engine->m_hookMode = 1;
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, SkinCreateHookProc, nullptr, GetCurrentThreadId());
    if (!hook) {
        // A failed installation leaves hook mode off, so the explicit attach stays usable.
        engine->m_hookMode = 0;
        MXLOG_ERROR(VeneerLogger(), "%s", "the creation hook could not be installed");
        return 0;
    }
    g_creationHook = hook;
    engine->RefreshAllControls();
    return 1;
}

int RemoveCreationHook()
{
    if (!g_creationHook)
        return 0;
    if (CSkinWndManager* engine = PeekSkinEngine())
        engine->m_hookMode = 0;
    BOOL result = UnhookWindowsHookEx(g_creationHook);
    g_creationHook = nullptr;
    return result;
}

LRESULT CALLBACK SkinCreateHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    auto* message = reinterpret_cast<CWPSTRUCT*>(lParam);
    CSkinWndManager* engine = PeekSkinEngine();
    if (code == 0 /* HC_ACTION */ && message && message->hwnd &&
        (message->message == WM_CREATE || message->message == SkinRequestMessage) && engine &&
        engine->m_hookMode && !GetPropA(message->hwnd, "VENEER_A") &&
        !GetPropA(message->hwnd, kPainterProperty) && !GetPropA(message->hwnd, kSkinOffProperty)) {
        HWND window = message->hwnd;
        if (HANDLE kind = GetPropA(window, "VENEER_C"))
            engine->SkinWindowByKind(window, int(reinterpret_cast<intptr_t>(kind)), nullptr);
        else
            engine->SkinChildWindow(window);
        SetPropA(window, "VENEER_A", reinterpret_cast<HANDLE>(1));
    }
    return CallNextHookEx(g_creationHook, code, wParam, lParam);
}

// ---- dialogs skinned as they are shown ------------------------------------------------------------

namespace {

thread_local HHOOK g_shownDialogHook = nullptr;

// A dialog window with a caption of the system's (a window that draws its own face, as a
// picture guide, has none and is left to itself).
bool isCaptionedDialog(HWND window)
{
    char name[16] = {};
    GetClassNameA(window, name, int(sizeof name));
    const auto style = DWORD(Real_GetWindowLongA(window, GWL_STYLE));
    return std::strcmp(name, "#32770") == 0 && !(style & WS_CHILD) && (style & WS_CAPTION) == WS_CAPTION;
}

// The tab control a property sheet holds its pages' tabs in.
constexpr int kSheetTabId = 0x3020;

bool hasClass(HWND window, const char* wanted)
{
    char name[32] = {};
    return window && GetClassNameA(window, name, int(sizeof name)) && std::strcmp(name, wanted) == 0;
}

// A page of a property sheet: a child dialog of a dialog that holds the sheet's tab control.
bool isSheetPage(HWND window)
{
    if (!hasClass(window, "#32770") || !(DWORD(Real_GetWindowLongA(window, GWL_STYLE)) & WS_CHILD))
        return false;
    HWND sheet = GetParent(window);
    return hasClass(sheet, "#32770") && hasClass(GetDlgItem(sheet, kSheetTabId), "SysTabControl32");
}

// A page's controls take the skin as a dialog's own controls do (SkinWindowTree visits only
// the sheet's children, and a page made later is not among them): the page and each of its
// controls by class, named by their ids, then the page lays them out. A control that has its
// painter already (one the page gave a skin of its own) keeps it.
void skinSheetPage(CSkinWndManager& engine, HWND page)
{
    if (!CSkinBase::FromWindow(page))
        engine.SkinChildWindow(page);
    HWND child = GetWindow(page, GW_CHILD);
    while (child && IsWindow(child)) {
        if (!CSkinBase::FromWindow(child))
            engine.SkinChildWindow(child);
        HWND next = GetWindow(child, GW_HWNDNEXT);
        if (next == child)
            break;
        child = next;
    }
    CSkinBase* painter = CSkinBase::FromWindow(page);
    if (painter && painter->m_frame)
        static_cast<CSkinFramePainter*>(painter)->LayoutChildren(1);
}

LRESULT CALLBACK SkinShownDialogProc(int code, WPARAM wParam, LPARAM lParam)
{
    auto* message = reinterpret_cast<CWPSTRUCT*>(lParam);
    CSkinWndManager* engine = PeekSkinEngine();
    if (code != 0 /* HC_ACTION */ || !message || message->message != WM_SHOWWINDOW || !message->wParam || !engine ||
        engine->m_hookMode)
        return CallNextHookEx(g_shownDialogHook, code, wParam, lParam);
    HWND window = message->hwnd;
    // Seen before the dialog's own handling of its first showing: its controls exist (its
    // initialisation is over), and one that skinned itself there is left alone. The pages a
    // sheet holds by then take the skin with their controls.
    if (isCaptionedDialog(window) && !CSkinBase::FromWindow(window) && !GetPropA(window, "VENEER_A") &&
        !GetPropA(window, kSkinOffProperty)) {
        // The pages that have not skinned themselves (SkinWindowTree gives them a painter).
        std::vector<HWND> pages;
        HWND child = GetWindow(window, GW_CHILD);
        while (child && IsWindow(child)) {
            if (isSheetPage(child) && !CSkinBase::FromWindow(child) && !GetPropA(child, kSkinOffProperty))
                pages.push_back(child);
            HWND next = GetWindow(child, GW_HWNDNEXT);
            if (next == child)
                break;
            child = next;
        }
        engine->SkinWindowTree(window, 1);
        for (HWND page : pages)
            skinSheetPage(*engine, page);
    }
    // A page first shown inside a skinned sheet (one made after the sheet showed, or any page
    // of a sheet that skinned itself before its pages existed).
    else if (isSheetPage(window) && !CSkinBase::FromWindow(window) && !GetPropA(window, kSkinOffProperty) &&
             CSkinBase::FromWindow(GetParent(window)) && !GetPropA(GetParent(window), kSkinOffProperty))
        skinSheetPage(*engine, window);
    return CallNextHookEx(g_shownDialogHook, code, wParam, lParam);
}

} // namespace

int SkinDialogsWhenShown(int enable)
{
    if (!enable) {
        if (!g_shownDialogHook)
            return 0;
        const BOOL removed = UnhookWindowsHookEx(g_shownDialogHook);
        g_shownDialogHook = nullptr;
        return removed;
    }
    if (g_shownDialogHook || !GetSkinEngine())
        return 0;
    g_shownDialogHook = SetWindowsHookExA(WH_CALLWNDPROC, SkinShownDialogProc, nullptr, GetCurrentThreadId());
    if (!g_shownDialogHook)
        MXLOG_ERROR(VeneerLogger(), "%s", "the hook for shown dialogs could not be installed");
    return g_shownDialogHook ? 1 : 0;
}

// ---- helpers ------------------------------------------------------------------------------------

namespace {

// The pixel rows of a DC's bitmap when it is a 32-bit DIB section drawn without clipping or
// moved origins (the engine's own buffers), else null.
struct DirectPixels {
    uint32_t* bits = nullptr;
    int width = 0, height = 0, stride = 0;
    bool topDown = true;
    uint32_t* row(int y) const
    {
        int memoryRow = topDown ? y : height - 1 - y;
        return bits + size_t(memoryRow) * size_t(stride / 4);
    }
};

bool directPixels(HDC dc, DirectPixels& pixels)
{
    DIBSECTION section{};
    HGDIOBJ bitmap = GetCurrentObject(dc, OBJ_BITMAP);
    if (!bitmap || GetObject(bitmap, sizeof section, &section) != int(sizeof section) || !section.dsBm.bmBits ||
        section.dsBm.bmBitsPixel != 32)
        return false;
    HRGN clip = CreateRectRgn(0, 0, 0, 0);
    int clipped = GetClipRgn(dc, clip);
    DeleteObject(clip);
    POINT viewport{}, window{};
    GetViewportOrgEx(dc, &viewport);
    GetWindowOrgEx(dc, &window);
    if (clipped != 0 || viewport.x || viewport.y || window.x || window.y)
        return false;
    pixels.bits = static_cast<uint32_t*>(section.dsBm.bmBits);
    pixels.width = section.dsBm.bmWidth;
    pixels.height = section.dsBm.bmHeight < 0 ? -section.dsBm.bmHeight : section.dsBm.bmHeight;
    pixels.stride = section.dsBm.bmWidthBytes;
    pixels.topDown = section.dsBmih.biHeight < 0;
    return true;
}

} // namespace

HBITMAP CreateSkinDib32(int width, int height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
}

BOOL TransparentStretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy,
                           int sw, int sh, COLORREF key)
{
    if (width <= 0 || height <= 0 || sw <= 0 || sh <= 0 || !source)
        return FALSE;
    if (width != sw || height != sh) {
        // Stretched first (halftone) into a scratch bitmap of the destination size, then
        // copied with the key colour left out.
        HDC scratch = CreateCompatibleDC(dest);
        CSkinWndManager* engine = PeekSkinEngine();
        HBITMAP bitmap = engine ? engine->CreateDib24(dest, width, height) : CreateSkinDib32(width, height);
        HGDIOBJ previous = SelectObject(scratch, bitmap);
        int mode = SetStretchBltMode(scratch, HALFTONE);
        StretchBlt(scratch, 0, 0, width, height, source, sx, sy, sw, sh, SRCCOPY);
        SetStretchBltMode(scratch, mode);
        BOOL done = TransparentBlt(dest, x, y, width, height, scratch, 0, 0, width, height, key);
        SelectObject(scratch, previous);
        DeleteObject(bitmap);
        DeleteDC(scratch);
        (void)done;
        return TRUE;
    }
    DirectPixels to, from;
    if (width == sw && height == sh && width > 0 && height > 0 && directPixels(dest, to) &&
        directPixels(source, from) && x >= 0 && y >= 0 && sx >= 0 && sy >= 0 && x + width <= to.width &&
        y + height <= to.height && sx + width <= from.width && sy + height <= from.height &&
        to.bits != from.bits) {
        uint32_t pixelKey = (uint32_t(GetRValue(key)) << 16) | (uint32_t(GetGValue(key)) << 8) | GetBValue(key);
        for (int row = 0; row < height; ++row) {
            const uint32_t* in = from.row(sy + row) + sx;
            uint32_t* out = to.row(y + row) + x;
            for (int column = 0; column < width; ++column) {
                uint32_t pixel = in[column] & 0x00FFFFFFu;
                if (pixel != pixelKey)
                    out[column] = pixel;
            }
        }
        return TRUE;
    }
    return TransparentBlt(dest, x, y, width, height, source, sx, sy, sw, sh, key);
}

void ClipToRectInclusive(HDC dc, const RECT& rect)
{
    HRGN region = CreateRectRgn(rect.left, rect.top, rect.right + 1, rect.bottom + 1);
    SelectClipRgn(dc, region);
    DeleteObject(region);
}

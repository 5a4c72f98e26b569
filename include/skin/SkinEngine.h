// The skin engine: the one object that knows which windows are skinned. It keeps the painter
// registries, the frame exclusion set, the colour adjustment, the last error and the hook mode
// flag, offers the painters shared drawing services and, for its whole life, reroutes the
// window calls that the controls and the host still make (Real_ entries go past the reroute).
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/winansi.h"
#include "platform/winctrl.h"
#include "platform/wingdi.h"
#include "platform/winuser.h"
#include "skin/SkinBase.h"
#include "skin/SkinEngineLink.h"

class CSkinDrawImage;
struct SkinRecordHead;

inline constexpr UINT SkinRequestMessage = 27184;
inline constexpr UINT SkinNotifyFirst = 6324;
inline constexpr UINT SkinNotifyLast = 6327;

// Kind codes of the painters (1000 frame ... 1035 paint window).
enum SkinKind : int {
    kSkinFrame = 1000, kSkinButton, kSkinRadioButton, kSkinCheckButton, kSkinStatic, kSkinEdit,
    kSkinComboBox, kSkinListBox, kSkinListView, kSkinHeader, kSkinTree, kSkinSlider,
    kSkinProgress, kSkinTabCtrl, kSkinRichEdit, kSkinIPAddress, kSkinHotKey, kSkinGroupBox,
    kSkinDateTime, kSkinStatusBar, kSkinSpinButton, kSkinToolBar, kSkinScrollBar,
    kSkinControlBar, kSkinMDIClient = 1025, kSkinMenuWindow = 1026, kSkinReBar = 1029,
    kSkinScrollCtrl = 1030, kSkinComWnd = 1034, kSkinPaintWindow = 1035,
    kSkinComboListBox = 2000, // chosen by class only, no kind code
    kSkinDialogFrame = 2001,  // the dialog frame painter of Veneer_SubclassFrameEx, no kind code
};

// One painter kind in the registry: how attachment makes and feeds the painter of that kind.
// The control painters fill their rows; the paint-window painter is built in.
struct SkinPainterKind {
    int kind = 0;
    // The record kind the painter takes ("button"); null for painters without a record.
    const char* recordKind = nullptr;
    CSkinBase* (*create)(HWND window) = nullptr;
    // The painter's record operation (record, automatic flag); may be null.
    void (*applyRecord)(CSkinBase* painter, SkinRecordHead* record, int automatic) = nullptr;
    // The painter class's static window procedure.
    WNDPROC procedure = nullptr;
    // Refuses a new attach (style and class tests of the kind); null accepts.
    bool (*accepts)(HWND window) = nullptr;
    // After subclassing a new painter / after a re-skin; null does nothing.
    void (*afterAttach)(CSkinBase* painter) = nullptr;
    int (*afterReskin)(CSkinBase* painter) = nullptr; // the re-skin result (1 when null)
    // A re-skin is refused (tool bars, status bars ...): result 0.
    bool onlyNew = false;
    bool isFrame = false;
};
void RegisterSkinPainter(const SkinPainterKind& kind);
void UnregisterSkinPainter(int kind);
const SkinPainterKind* FindSkinPainter(int kind);

// The skin record of a kind by name (with the kind's default record); null when missing.
SkinRecordHead* LookupSkinRecord(const char* recordKind, const std::string& name);

// Paint redirect record (property "VENEER_D").
struct SkinPaintRedirectRecord;
using RedirectBeginPaintFn = HDC (*)(HWND, LPPAINTSTRUCT, SkinPaintRedirectRecord*);
using RedirectEndPaintFn = BOOL (*)(HWND, const PAINTSTRUCT*, SkinPaintRedirectRecord*);
struct SkinPaintRedirectEntry {
    HDC realDC = nullptr;
    HDC memoryDC = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previousBitmap = nullptr;
    int kind = 2; // 2 client DC, 4 window DC
    bool kept = false; // the bitmap is the record's kept window buffer, not the entry's
};
struct SkinPaintRedirectRecord {
    explicit SkinPaintRedirectRecord(HWND owner);
    ~SkinPaintRedirectRecord();
    void SetMode(RedirectBeginPaintFn begin, RedirectEndPaintFn end, int mode, RECT* rect);
    void Clear();
    RedirectBeginPaintFn beginPaint = nullptr;
    RedirectEndPaintFn endPaint = nullptr;
    RECT* rect = nullptr;
    int mode = 0;
    std::vector<SkinPaintRedirectEntry> entries;
    HWND owner;
    COLORREF keyColour;
    // The window buffer and the composing scratch bitmap live from one paint to the next while
    // the window keeps its size (a new 800 x 600 buffer per repaint cost more than the paint);
    // Clear frees them. buffersMade counts the window buffers allocated.
    HBITMAP keptBuffer = nullptr;
    SIZE keptSize{0, 0};
    HBITMAP scratchBitmap = nullptr;
    SIZE scratchSize{0, 0};
    int buffersMade = 0;
};
HDC RedirectBeginPaint(HWND window, LPPAINTSTRUCT paint, SkinPaintRedirectRecord* record);
BOOL RedirectEndPaint(HWND window, const PAINTSTRUCT* paint, SkinPaintRedirectRecord* record);

// DC redirect record (property "VENEER_E"): GetDC / GetWindowDC of the window hand out an
// off-screen buffer that ReleaseDC composes back.
struct SkinDCRedirectRecord;
using RedirectGetDCFn = HDC (*)(HWND, SkinDCRedirectRecord*);
using RedirectReleaseDCFn = int (*)(HWND, HDC, SkinDCRedirectRecord*);
struct SkinDCRedirectRecord {
    explicit SkinDCRedirectRecord(HWND owner);
    ~SkinDCRedirectRecord();
    // Mode 0 compose over the skin background, 1 discard, 2 clip to the rectangle, 3 clip it out.
    void SetMode(int mode, RECT* rect);
    void Clear();
    bool Holds(HDC dc) const;
    RedirectGetDCFn getDC = nullptr;
    RedirectGetDCFn getWindowDC = nullptr;
    RedirectReleaseDCFn releaseDC = nullptr;
    RECT* rect = nullptr;
    int mode = 0;
    std::vector<SkinPaintRedirectEntry> entries;
    HWND owner;
    COLORREF keyColour;
    int invalidate = 0; // every release invalidates the whole window
};

using SkinMsgCallback = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

// An owner-draw item record of the menu and menu-bar painters; the engine keeps and frees them.
struct SkinOwnerDrawItem {
    virtual ~SkinOwnerDrawItem() = default;
};

class CSkinDetours {
public:
    CSkinDetours();
    virtual ~CSkinDetours();
};

class CSkinWndManager {
public:
    CSkinWndManager();
    virtual ~CSkinWndManager();
    CSkinWndManager(const CSkinWndManager&) = delete;
    CSkinWndManager& operator=(const CSkinWndManager&) = delete;

    // Attachment.
    int SkinWindowByClass(HWND window, const char* name, int automatic);
    int SkinWindowByKind(HWND window, int kind, const char* name);
    int SkinWindowTree(HWND window, int recurse);
    void SkinChildWindow(HWND window);
    int Attach(int kind, HWND window, const char* name, int automatic);
    int Unsubclass(HWND window);
    void Unregister(HWND window);
    void ReskinAll();
    int SetFrameEnableSkin(HWND key, int flag);
    bool IsFrameExcluded(HWND window) const;
    int SetEditTextColor(HWND window, COLORREF colour, int redraw);
    // The dialog frame painter with the named window record (the default one as fallback).
    int SubclassDialogFrame(HWND window, const char* name);

    // Colours and refresh.
    void SetAdjustValues(int hue, int saturation, int brightness);
    void ReapplyColours();
    void RefreshSkinColours();
    int RefreshAllControls();
    int UpdateChildControls(HWND window);

    // Drawing services.
    int DrawParentBackground(HWND window, HDC dc, int left, int top, int right, int bottom, int alpha);
    HBITMAP CreateDib24(HDC dc, int width, int height);
    HRGN CreateRegionFromColour(HBITMAP bitmap, COLORREF colour);
    void NudgeWindow(HWND window);
    int PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // The pop-up menu windows' procedure: their messages to the menu painter's handlers.
    LRESULT MenuWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Menu registries: the menu painters store their records, owner-drawn menus and popup
    // points here; the engine finds and frees them.
    CSkinBase* FindMenuPainter(HWND window) const;
    CSkinBase* FindMenuPainterByMenu(HMENU menu) const;
    HMENU IsOwnerDrawnMenu(HMENU menu) const;
    SkinOwnerDrawItem* FindMenuBarItem(SkinOwnerDrawItem* record) const;
    SkinOwnerDrawItem* FindPopupItem(SkinOwnerDrawItem* record) const;
    POINT GetMenuPopupPoint(HMENU menu) const; // (-100, -100) when none
    void ClearMenuBarItems();
    std::map<SkinOwnerDrawItem*, SkinOwnerDrawItem*> m_popupItems;
    std::map<SkinOwnerDrawItem*, SkinOwnerDrawItem*> m_menuBarItems;
    std::map<HMENU, HMENU> m_ownerDrawnMenus;
    std::map<HMENU, POINT> m_menuPopupPoints;

    // Registries.
    CSkinFramePainter* FindFrame(HWND window) const;
    CSkinBase* FindControl(HWND window) const;
    void RegisterOffscreenDC(HDC dc, HWND window);
    void UnregisterOffscreenDC(HDC dc);
    HWND WindowOfOffscreenDC(HDC dc) const;
    size_t FrameCount() const { return m_frames.size(); }
    size_t ControlCount() const { return m_controls.size(); }
    size_t OffscreenDCCount() const { return m_offscreen.size(); }
    // Windows asked to be skinned by a kind whose painter this program does not have yet, with
    // the skin name they were given: kept until a painter of the kind takes them (or they go).
    std::string AwaitingSkinName(HWND window) const;
    int AwaitingSkinKind(HWND window) const;
    size_t AwaitingCount() const { return m_awaiting.size(); }

    void SetLastError(int code) { m_lastError = code; }
    int GetLastError() const { return m_lastError; }

    using LayeredUpdateFn = BOOL (*)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF,
                                     BLENDFUNCTION*, DWORD);
    using LayeredAttributesFn = BOOL (*)(HWND, COLORREF, BYTE, DWORD);
    LayeredUpdateFn m_updateLayered = nullptr;
    LayeredAttributesFn m_setLayeredAttributes = nullptr;
    SkinMsgCallback m_msgCallback = nullptr;
    CSkinDetours m_detours;
    std::vector<std::pair<HWND, CSkinFramePainter*>> m_frames;
    std::vector<std::pair<HWND, CSkinBase*>> m_controls;
    std::vector<std::pair<HWND, CSkinBase*>> m_menuWindows;
    std::vector<HWND> m_frameExclusions;
    std::string m_skinFolder;
    int m_hue = 0, m_saturation = 0, m_brightness = 0;
    int m_lastError = 0;
    int m_modernSystem = 1;
    int m_hookMode = 0;
    HDC m_screenDC = nullptr;
    HDC m_screenMemoryDC = nullptr;
    std::vector<std::pair<HDC, HWND>> m_offscreen;
    struct AwaitingSkin {
        HWND window;
        int kind;
        std::string name;
    };
    std::vector<AwaitingSkin> m_awaiting;
    void await(HWND window, int kind, const std::string& name);
    void stopAwaiting(HWND window);
    COLORREF m_commonBorderColour = 0;
    COLORREF m_commonBackgroundColour = 0;
    HBRUSH m_commonBackgroundBrush = nullptr;
    CSkinDrawImage* m_commonScrollBarImage = nullptr;

private:
    int attachCommon(const SkinPainterKind& kind, HWND window, const std::string& name, int automatic);
};

// An off-screen 24-bit picture of width by height made for `target`: a painter draws into dc()
// and copies the whole to the target's origin with CopyTo; freed with the object.
class SkinOffscreen {
public:
    SkinOffscreen(CSkinWndManager& engine, HDC target, int width, int height);
    ~SkinOffscreen();
    SkinOffscreen(const SkinOffscreen&) = delete;
    SkinOffscreen& operator=(const SkinOffscreen&) = delete;
    HDC dc() const { return m_dc; }
    void CopyTo(HDC target) const;

private:
    HDC m_dc = nullptr;
    HBITMAP m_picture = nullptr;
    HGDIOBJ m_old = nullptr;
    int m_width = 0, m_height = 0;
};

// The engine, made on first use; null only when it cannot be made.
CSkinWndManager* GetSkinEngine();
// The engine if it exists (never makes one).
CSkinWndManager* PeekSkinEngine();
void DeleteSkinEngine();

// The window procedure that routes a skinned pop-up menu window to the engine.
LRESULT CALLBACK SkinMenuRoutingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Every captioned top-level dialog ("#32770" with WS_CAPTION) of the calling thread that is
// shown without a painter is skinned with its controls as it first shows (a host's choice, so
// windows of every module look alike; dialogs that draw their own face have no caption); 0
// switches it off. 1 when the state changed.
int SkinDialogsWhenShown(int enable);
// The window property of a window that keeps the skin off (it draws its whole face itself):
// neither the hook for shown dialogs nor the creation hook attaches a painter to it.
constexpr const char* kSkinOffProperty = "VENEER_OFF";

// The creation hook (hook mode).
int InstallCreationHook();
int RemoveCreationHook();
LRESULT CALLBACK SkinCreateHookProc(int code, WPARAM wParam, LPARAM lParam);

// The paint-window painter (kind 1035).
int AttachPaintWindow(HWND window, const char* name, int automatic);

// Calls past the reroutes.
LONG_PTR Real_GetWindowLongA(HWND window, int index);
LONG_PTR Real_GetWindowLongW(HWND window, int index);
LONG_PTR Real_SetWindowLongA(HWND window, int index, LONG_PTR value);
LONG_PTR Real_SetWindowLongW(HWND window, int index, LONG_PTR value);
int Real_SetWindowRgn(HWND window, HRGN region, BOOL redraw);
HWND Real_WindowFromDC(HDC dc);
BOOL Real_AnimateWindow(HWND window, DWORD time, DWORD flags);
HDC Real_BeginPaint(HWND window, LPPAINTSTRUCT paint);
BOOL Real_EndPaint(HWND window, const PAINTSTRUCT* paint);
HDC Real_GetDC(HWND window);
HDC Real_GetDCEx(HWND window, HRGN clip, DWORD flags);
HDC Real_GetWindowDC(HWND window);
int Real_ReleaseDC(HWND window, HDC dc);
int Real_SetScrollInfo(HWND window, int bar, LPCSCROLLINFO info, BOOL redraw);
BOOL Real_GetScrollInfo(HWND window, int bar, LPSCROLLINFO info);
int Real_SetScrollPos(HWND window, int bar, int position, BOOL redraw);
int Real_GetScrollPos(HWND window, int bar);
BOOL Real_SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw);
BOOL Real_GetScrollRange(HWND window, int bar, LPINT minimum, LPINT maximum);
BOOL Real_ShowScrollBar(HWND window, int bar, BOOL show);
BOOL Real_EnableScrollBar(HWND window, UINT bar, UINT arrows);

// Copies with a key colour left out, stretching (the helpers of the painters).
BOOL TransparentStretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx,
                           int sy, int sw, int sh, COLORREF key);
void ClipToRectInclusive(HDC dc, const RECT& rect);
// A 32-bit top-down DIB section: the off-screen buffers and scratch bitmaps of the painters.
HBITMAP CreateSkinDib32(int width, int height);

// The frame painter: a top-level window, MDI child or dialog gets a skinned frame of the
// "window" record: caption of its own height, borders of their own widths, its own minimise,
// maximise/restore, close and help buttons in four states, icon and title, a window region
// cut along the frame image's key colour, a painted client background and skinned scroll bars.
// It takes over the platform's non-client metrics, hit testing, painting and mouse handling.
#pragma once

#include <string>
#include <vector>

#include "skin/SkinBase.h"
#include "skin/SkinBitmap.h"
#include "skin/SkinDraw.h"
#include "skin/SkinRecords.h"

class CSkinDrawImage;

// Private hit code of the title menu bar.
inline constexpr LRESULT kHitTitleMenuBar = 0x1201;
inline constexpr UINT_PTR kSystemButtonTimer = 26149;
inline constexpr UINT_PTR kMenuTrackTimer = 26150;
inline constexpr UINT_PTR kMenuNextTimer = 26151;
inline constexpr UINT_PTR kMenuHoverTimer = 26152;
inline constexpr UINT FrameLayoutChildMessage = 4242;
inline constexpr UINT FrameClientPaintedMessage = 0x18B6;
inline constexpr UINT ShowSystemMenuMessage = 787;

class CSkinWndSB : public CSkinFramePainter {
public:
    explicit CSkinWndSB(HWND window);
    ~CSkinWndSB() override;

    // Hot parts: hover and pressed value of each system button.
    enum HotPart {
        kHotNone = 0, kMinHover = 1, kMinDown, kMaxHover, kMaxDown, kCloseHover, kCloseDown,
        kHelpHover, kHelpDown, kMenuHover, kMenuDown,
    };
    enum ButtonRow { kRowMin = 0, kRowMax, kRowRestore, kRowHelp, kRowClose };

    void ApplySkin() override;
    void ApplyColourAdjust(int hue, int saturation, int brightness) override;
    void OnTimer(UINT_PTR id) override;
    virtual void PaintClientExtras(HDC) {}

    void CalcFrameRects() override { LayoutFrameParts(); }
    void ReloadFrameBitmap(int keep) override;
    void UpdateWindowRegion() override { SetWindowRegion(); }

    static LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    void SetSkinRecord(const SkinFrameRecord& record, int attachMode);
    int RefreshStyles(int repaintCheck);
    void UpdateCaptionKind();
    void UpdateSkinResize();
    void LayoutFrameParts();
    void LayoutSystemButtons();
    LRESULT OnNcCalcSize(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcHitTest(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcMouse(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnSysCommand(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetMinMaxInfo(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetCursor(WPARAM wParam, LPARAM lParam);
    LRESULT OnCtlColor(UINT message, WPARAM wParam, LPARAM lParam);

    // Painting and shape.
    HBITMAP BuildFrameBitmap();
    LRESULT OnNcPaint(WPARAM wParam, LPARAM lParam);
    void PaintFrame(HDC windowDC);
    void DrawSystemButtons(HDC dc, const POINT& origin);
    void DrawWindowIcon(HDC dc, const POINT& origin);
    void DrawTitle(HDC dc, const POINT& origin);
    void OnPaint();
    void PaintClient(HDC dc);
    void DrawClient9Grid(HDC dc, const RECT& client);
    int SetWindowRegion();
    int SetRegionFromCorners();
    int SetRegionFromBorders();
    void RepaintCaption();
    // Only the system buttons' area again, over the kept frame picture (a hover or a press).
    void RepaintButtons();
    // The image of a button row in a state (0 normal, 1 over, 2 down, 3 disabled), or null.
    CSkinDrawImage* ButtonImage(int row, int state) const { return m_buttonImages[row][state]; }

    SkinFrameRecord m_record;
    RECT m_windowRect{}, m_clientRect{};
    DWORD m_styleSeen = 0, m_exStyleSeen = 0;
    int m_cxBorders = 0, m_cyBorders = 0;
    int m_active = 0;
    int m_suspendCount = 0;
    int m_isChild = 0, m_isMdiChild = 0;
    RECT m_titleRect{}, m_topRect{}, m_leftRect{}, m_rightRect{}, m_bottomRect{};
    int m_pendingSizeFix = 1;
    HICON m_icon = nullptr;
    int m_hotPart = kHotNone;
    int m_skinResize = 0;
    RECT m_closeRect{}, m_maxRect{}, m_minRect{}, m_helpRect{}, m_iconRect{};
    int m_sysButtonTimer = 0;
    HBITMAP m_clientBitmap = nullptr;
    CSkinBitmap m_frameBitmap;
    CSkinDrawImage* m_activeFrameImage = nullptr;
    CSkinDrawImage* m_inactiveFrameImage = nullptr;
    CSkinDrawImage* m_frameImage = nullptr;
    CSkinDrawImage* m_buttonImages[5][4] = {};

    // ---- aero mode: the frame translucent in four layered windows with a soft shadow ----
    // The shadow settings are the family's: m_shadowOn (enabled), m_shadowSetting1 (frame
    // alpha), m_shadowSetting2 (darkness), m_shadowSetting3 (sharpness), m_shadowDepth (size),
    // m_shadowColour.
    enum AeroSide { kAeroTop = 0, kAeroLeft, kAeroRight, kAeroBottom };
    // A piece of the active frame image and its nine-grid margins.
    struct AeroPart {
        int x = 0, y = 0, width = 0, height = 0;
        COLORREF key = 0;
        int left = 0, top = 0, right = 0, bottom = 0;
    };
    int EnableShadow(int on) override;
    void RedrawShadows() override { BuildAeroModel(); }
    LRESULT ShadowWindowProc(HWND shadow, UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnShadowActivate(HWND shadow, WPARAM wParam, LPARAM lParam) override;
    void SuppressAero(int allow);
    void UpdateAeroWindows();
    void PrepareAeroParts();
    void BuildAeroModel();
    void RenderShadow(const std::vector<unsigned char>& shape, int width, int height);
    void RefreshAeroWindows();
    void ShowAeroWindows();
    void PaintAeroTop();
    void PaintAeroLeft();
    void PaintAeroRight();
    void PaintAeroBottom();
    // Keeps the four windows around the frame (WM_WINDOWPOSCHANGED of the frame).
    void FollowAeroFrame(const WINDOWPOS& position);
    void DestroyAeroWindows();
    int SetAeroRegion();
    int AeroSideOf(HWND window) const;
    LRESULT AeroTopProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT AeroEdgeProc(int side, UINT message, WPARAM wParam, LPARAM lParam);
    int m_aeroActive = 0;
    int m_aeroSuppressed = 0;
    HWND m_aeroWindows[4] = {};
    AeroPart m_aeroParts[4];
    CHBitmap m_aeroModel;
    BLENDFUNCTION m_aeroBlend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    int m_aeroButtonTimer = 0;
    // How often the model was rendered (a move or a size change only slices it).
    int m_aeroModelBuilds = 0;

    // ---- the title menu bar: the window's menu drawn in the skin, below or inside the caption ----
    // The window's menu (none for child windows); the menu-bar skin is loaded when one is first found.
    HMENU GetTitleMenu();
    void LoadMenuBarImages();
    int CountMenuRows() const;
    // Item i inside the bar: the platform's widths and rows, the skin's row height.
    RECT GetMenuItemBarRect(int item);
    // The first right-justified item (-1 none) and the room the platform left before it on its row.
    int FirstJustifiedItem(int& gap);
    // The item under the cursor, or -1.
    int HitMenuItem();
    // Reads the item's sub-menu and whether it is disabled; the latter is returned.
    int ReadMenuItemState(int item);
    // The bar below the caption (LayoutFrameParts, before the buttons) and inside it (after them).
    void LayoutTitleMenuBand();
    void LayoutTitleMenuInCaption();
    int MenuBandHeight();
    // The bar into a DC in window coordinates (the window DC or the caption band's picture).
    void PaintTitleMenu(HDC dc);
    void RepaintTitleMenu();
    LRESULT OnTitleMenuMouse(UINT message, WPARAM wParam, LPARAM lParam);
    void PressMenuItem(int item);
    void OpenHotPopup();
    POINT GetPopupOrigin() const;
    bool IsNextMenuRow(int current, int next);
    void OnTitleMenuTimer(UINT_PTR id);
    // Where each item's popup belongs, for the popup-menu painter to place it while the
    // positioning flag is up.
    void RegisterPopupOrigins();
    // WM_ENTERMENULOOP and WM_EXITMENULOOP: the positioning flag for a loop the bar did not start,
    // the popup origins, the bar's look once the loop ends.
    void OnMenuLoop(UINT message, WPARAM wParam);
    // The bar's items made owner-drawn with an engine record each (the platform then sizes them by
    // WM_MEASUREITEM, which the frame answers with the text's width); the application's own
    // owner-drawn items and a maximised MDI child's icon and buttons stay as they are.
    void PrepareMenuItems();
    // The items made owner-drawn get their type and item data back (detach).
    void RestoreMenuItems();
    // WM_MEASUREITEM and WM_DRAWITEM for the bar's records; false for other items.
    bool AnswerMenuBarItem(UINT message, LPARAM lParam);
    SkinMenuBarRecord m_menuBarSkin;
    int m_menuBarLoaded = 0;
    CSkinDrawImage* m_menuBarImages[6] = {}; // background, item pressed, item hover, minimise, restore, close
    HFONT m_menuBarFont = nullptr;
    RECT m_menuRect{};
    int m_menuRows = 0;
    HMENU m_titleMenu = nullptr;
    HMENU m_hotSubMenu = nullptr;
    int m_hotItem = -1;
    int m_hotDisabled = 0;
    int m_menuTracking = 0; // 1 a popup of the bar is open, 2 it closes for the next item
    int m_menuHoverTimer = 0;
    POINT m_firstItemOrigin{};
    int m_captionRowHeight = 0;

    // Frames of kinds 1 and 2 have the caption band; a border-only frame has none.
    bool hasCaption() const { return m_frameKind == 1 || m_frameKind == 2; }

    // The skin values clamped to what the window and the image can hold.
    int captionHeight() const;
    RECT borders() const;

private:
    int systemCommandFor(LRESULT hit) const;
};

// Enters the frame row (kind 1000) in the painter registry.
void RegisterFramePainters();

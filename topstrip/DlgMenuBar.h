// CDlgMenuBar: the drawn menu band at the top of the menu frame. Titles of the configured main
// menu on the left, the logo in the middle, top buttons on the right (caption buttons, a
// separator, minimise, maximise-or-restore, close). Its popups are the platform's drawn pop-up
// menus opened one after the other while the user slides along the titles; a keyboard hook gives
// Alt with a title's letter from anywhere in the thread. An empty part of the band is the main
// window's caption.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "config/IMenuBarCfg.h"
#include "platform/afxwin.h"
#include "platform/image.h"

class IMxInterfaceMng;
class IMxColor;
class IMxFont;
class IMxQuoteSys;
class IMxMiscellany;
class IMainWnd;
class CLinkageParam;

namespace topstrip {

// The system commands the window buttons post to the main window.
inline constexpr WPARAM kScMinimize = 0xF020;
inline constexpr WPARAM kScMaximize = 0xF030;
inline constexpr WPARAM kScClose = 0xF060;
inline constexpr WPARAM kScRestore = 0xF120;

class CDlgMenuFrame;

// Where the dynamic entries come from; the defaults ask the data centre and the configuration.
struct DynamicSources;

class CDlgMenuBar : public CDialog {
public:
    static constexpr UINT kTemplateId = 1007;
    static constexpr UINT_PTR kLeaveTimer = 100;
    static constexpr UINT_PTR kLogoTimer = 101;
    static constexpr UINT kLogoSettleMs = 1000;
    static constexpr UINT kShowAutoToolBar = 2030;

    explicit CDlgMenuBar(CDlgMenuFrame* frame);
    ~CDlgMenuBar() override;

    BOOL CreateBar(CWnd* parent);

    // The process's current menu bar (the last one initialised), for the hooks.
    static CDlgMenuBar* Current();

    // ---- model and loading ----
    void UpdateMaxRestoreButton();
    void SwitchTopButtonPair(int value);
    // The first entry whose "module.command" and extra text equal the given ones.
    bool FindMenuItem(const std::string& command, const std::string& extra,
                      CMenuPopupInfo** menu, CMenuItem** item) const;
    int FindTopButton(int id) const;
    bool GetTopButtonParam(int id, std::string& out) const;
    int SetMenuCheck(const std::string& command, int check, const std::string& extra);
    int GetMenuCheck(const std::string& command, const std::string& extra) const;

    // ---- layout and mouse ----
    int HitTestMenu(POINT point) const;
    int HitTestTopButton(POINT point) const;
    void SetHotMenu(int index);
    void LayoutTopButtons();
    void LayoutMenus();
    void CalculateLogoRect();
    void TellLogoLeftOut();

    // ---- tracking and keys ----
    UINT TrackPopup();
    virtual int FilterMenuMessage(MSG* message);
    virtual int OnMenuKeyDown(UINT key, LPARAM keyData);
    void CancelToNextMenu(int index);
    static bool FilterHookInstalled();

    // ---- commands ----
    void OnMenuChosen(UINT commandId);
    int HandleBtnDown(int id, int index = -1);

    // ---- dynamic menus ----
    virtual int OnLinkageMsg(CLinkageParam* record);
    void RebuildDynamicMenus(const std::string& caption);
    void SetDynamicSources(std::shared_ptr<DynamicSources> sources);

    // Read by tests and the frame.
    const std::vector<CMenuPopupInfo*>& Menus() const { return m_menus; }
    const std::vector<RECT>& TitleRects() const { return m_titleRects; }
    const std::vector<CMenuTopButton*>& TopButtons() const { return m_buttons; }
    const std::vector<RECT>& ButtonRects() const { return m_buttonRects; }
    const RECT& LogoRectangle() const { return m_logoRect; }
    int HotMenu() const { return m_hotMenu; }
    int HotButton() const { return m_hotButton; }
    int PressedButton() const { return m_pressedButton; }
    int TrackingState() const { return m_tracking; }
    int OpenMenu() const { return m_openMenu; }
    const std::string& LastLogoError() const { return m_logoError; }

protected:
    BOOL OnInitDialog() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnMouseLeave() override;
    void OnTimer(UINT_PTR id) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnDestroy() override;
    void OnMenuSelect(UINT item, UINT flags, HMENU menu) override;
    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu) override;
    void OnCancel() override {}
    void OnOK() override {}

private:
    struct ButtonPictures {
        platform::CImage normal, over, down;
    };

    void FilterMenuItems();
    void LoadTopButtons();
    void LoadImages();
    void LoadLogo();
    void LoadColoursAndFonts();
    void LoadButtonPictures(size_t index);
    void RepaintRect(const RECT& rect);
    void Paint(HDC dc, const RECT& client);
    void PaintBackground(HDC dc, const RECT& client);
    void StoreCheckStates();
    void SetCheckMark(const std::string& command, bool checked);
    std::string PictureFolder() const;
    IMainWnd* Main() const;
    HWND FrameWindowOfMain() const;
    bool MainMaximised() const;
    void RouteCommand(const CMenuItem& item);

    CDlgMenuFrame* m_frame = nullptr;
    IMxInterfaceMng* m_config = nullptr;
    IMxColor* m_colour = nullptr;
    IMxFont* m_font = nullptr;
    IMxQuoteSys* m_system = nullptr;
    IMxMiscellany* m_miscellany = nullptr;
    IMxMenuBar* m_menuBar = nullptr;

    std::vector<CMenuPopupInfo*> m_menus;
    std::vector<RECT> m_titleRects;
    std::vector<int> m_dynamicMenus;
    std::vector<CMenuTopButton*> m_buttons;
    std::vector<RECT> m_buttonRects;
    std::vector<std::unique_ptr<ButtonPictures>> m_buttonPictures;
    platform::CImage m_background, m_titleNormal, m_titleOver, m_titleDown, m_separator, m_logo;
    // The background stretched over the band once per size: blending it anew on every paint
    // costs most of a repaint.
    HBITMAP m_backgroundCache = nullptr;
    SIZE m_backgroundCacheSize{0, 0};
    HBITMAP m_backBuffer = nullptr; // the memory picture a paint draws into, kept per size
    SIZE m_backBufferSize{0, 0};
    RECT m_separatorRect{0, 0, 0, 0};
    RECT m_logoRect{0, 0, 0, 0};
    std::string m_logoError;
    std::string m_toldLogoError; // the logo's state the log last told of
    COLORREF m_titleText = RGB(221, 221, 221), m_titleTextHot = RGB(255, 255, 255);
    COLORREF m_buttonText = RGB(221, 221, 221), m_buttonTextHot = RGB(255, 255, 255);
    HFONT m_titleFont = nullptr, m_buttonFont = nullptr;

    // False once the bar is destroyed: a popup's loop dispatches whatever comes meanwhile,
    // and a close of the main window (Ctrl-C, SIGTERM) destroys the band while its menu is
    // open; TrackPopup and its callers look at this before touching the bar again.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    int m_hotMenu = -1;
    int m_previousHotMenu = -1;
    int m_nextMenu = -1;
    int m_openMenu = -1;
    int m_tracking = 0; // 0 idle, 2 a popup is open, 1 the popup was left with Escape
    bool m_escape = false;
    bool m_noSubmenu = true;
    bool m_topPopup = true;
    POINT m_lastTrackPoint{-1, -1};
    bool m_escapeHold = false; // the title stays highlighted after Escape until the next key
    int m_hotButton = -1;
    int m_pressedButton = -1;
    UINT_PTR m_timer = 0;
    POINT m_lastMouse{-1, -1};
    bool m_leaveTracked = false;

    std::vector<std::string> m_lastWatchListNames;
    // The sector placeholders given their submenu (the others are tried again as the quote
    // menu opens).
    std::set<std::string> m_filledSectorMenus;
    std::shared_ptr<DynamicSources> m_sources;
};

} // namespace topstrip

// The class library's desktop alert: a small top-most window with a caption (its text, a close
// button) over a dialog made from a template and a dialog class, or over an icon and texts of
// an alert description. It fades in (animation type 3) or appears at once, closes itself after
// its auto-close time (0: never) with a fade out, and frees itself when it is destroyed: once
// created it belongs to the library.
#pragma once

#include <string>

#include "platform/afxwin.h"

// The description of an alert without a dialog: an icon, a text, a link text and its command.
struct CMFCDesktopAlertWndInfo {
    HICON m_hIcon = nullptr;
    std::string m_strText;
    std::string m_strURL;
    UINT m_nURLCmdID = 0;
};

class CMFCDesktopAlertWnd : public CWnd {
public:
    CMFCDesktopAlertWnd();
    ~CMFCDesktopAlertWnd() override;

    // Position (-1, -1): the bottom-right corner of the work area. The dialog class must make a
    // CDialog whose template is a child dialog; the dialog becomes the alert's content.
    virtual BOOL Create(CWnd* owner, UINT dialogTemplateId, HMENU menu = nullptr,
                        CPoint position = CPoint(-1, -1), CRuntimeClass* dialogClass = nullptr);
    virtual BOOL Create(CWnd* owner, CMFCDesktopAlertWndInfo& info, HMENU menu = nullptr,
                        CPoint position = CPoint(-1, -1));

    void SetAnimationType(int type) { m_animationType = type; }
    int GetAnimationType() const { return m_animationType; }
    void SetAnimationSpeed(UINT speed) { m_animationSpeed = speed; }
    UINT GetAnimationSpeed() const { return m_animationSpeed; }
    void SetTransparency(BYTE transparency) { m_transparency = transparency; }
    BYTE GetTransparency() const { return m_transparency; }
    void SetSmallCaption(BOOL small) { m_smallCaption = small; }
    BOOL HasSmallCaption() const { return m_smallCaption; }
    void SetAutoCloseTime(int milliseconds) { m_autoCloseTime = milliseconds; }
    int GetAutoCloseTime() const { return m_autoCloseTime; }

    CDialog* GetDialog() const { return m_dialog; }
    CRect GetCaptionRect() const;
    // The caption's close button, in client coordinates.
    CRect GetCloseButtonRect() const;
    // The alpha the window has now (the transparency once faded in).
    BYTE CurrentAlpha() const { return m_alpha; }
    // Starts closing now (the fade out, then the window is destroyed).
    void CloseAlert();

    // Overridables: the content's size, a click on the description's link, the drawing of the
    // window, the caption's height.
    virtual CSize GetDialogSize();
    virtual BOOL OnClickLinkButton(UINT commandId);
    virtual void OnDraw(CDC* dc);
    virtual int GetCaptionHeight();

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnTimer(UINT_PTR id) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    LRESULT OnNcHitTest(CPoint point) override;
    void PostNcDestroy() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // Draws the caption's close button (a cross) in the caption text colour.
    void DrawCloseButton(CDC* dc, COLORREF colour);
    COLORREF m_captionTextColour = RGB(255, 255, 255);
    COLORREF m_captionColour = RGB(45, 45, 48);
    COLORREF m_backgroundColour = RGB(240, 240, 240);
    CMFCDesktopAlertWndInfo m_info;

private:
    BOOL CreateFrame(CWnd* owner, CPoint position, CSize content);
    // Shows the made alert and starts its fade and its auto-close.
    void Start();
    void SetAlpha(BYTE alpha);

    int m_animationType = 0;
    UINT m_animationSpeed = 30;
    BYTE m_transparency = 255;
    BOOL m_smallCaption = TRUE;
    int m_autoCloseTime = 3000;
    CDialog* m_dialog = nullptr;
    bool m_hasInfo = false;
    BYTE m_alpha = 255;
    bool m_closing = false;
    HMENU m_menu = nullptr;
    bool m_freeWhenDestroyed = false; // set once Create succeeded
};

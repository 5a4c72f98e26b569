// Pop-up tips with a title band over a text band near the cursor, in the configured colours
// (131 text, 133 text band, 135 title band) and fonts (2018 title, 2019 text).
// CInfoTip appears after the cursor rests (500 ms) and stays until its owner hides it.
// CXInfoTip appears quickly (50 ms) above the cursor, hides when the cursor leaves it, can be
// pinned, dragged and closed, and copies its text through its context menu.
#pragma once

#include "platform/afxcmn.h"
#include "platform/afxwin.h"

#include <string>

class IMxColor;
class IMxFont;

// An owner that gives a tip's texts when it is about to show; held, never owned.
class IGetTipInfo {
public:
    virtual void GetTipInfo(std::string& title, std::string& text, int value) = 0;

protected:
    ~IGetTipInfo() = default;
};

class CInfoTip : public CWnd {
public:
    CInfoTip();
    ~CInfoTip() override;
    // Mode 1: centred above the cursor moved by the offsets; mode 2: top-left corner there.
    BOOL Create(CWnd* owner, unsigned long mode, int xOffset, int yOffset);
    void Show(const std::string& title, const std::string& text);
    void Show(IGetTipInfo* source, int value);
    void Hide();

    enum : UINT_PTR { kShowTimer = 100, kHoldTimer = 101 };

protected:
    void GetWindowSize(CDC* dc, CSize* size);
    void SetPosition(CSize size);
    void OnPaint() override;
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }

    std::string m_title;
    std::string m_text;
    CRect m_titleRect;
    CRect m_textRect;
    IMxFont* m_font = nullptr;
    IMxColor* m_color = nullptr;
    CPoint m_cursor{-100000, -100000};
    UINT_PTR m_timer = 0;
    int m_mode = 0;
    int m_xOffset = 0;
    int m_yOffset = 0;
    UINT m_showDelay = 500;
    UINT m_holdDelay = 3000;
    IGetTipInfo* m_source = nullptr;
    int m_value = 0;
};

class CXInfoTip : public CWnd {
public:
    CXInfoTip();
    ~CXInfoTip() override;
    BOOL Create(CWnd* owner);
    void Show(const std::string& title, const std::string& text);
    void Hide();
    void SetShowDelay(int milliseconds);
    // 1 while the pin button keeps the tip up.
    int IsPinned() const { return m_pinned; }

    enum : UINT { kPin = 100, kClose = 101, kUndo = 200, kSelectAll = 201, kCopy = 202 };

protected:
    // A press on the caption (the whole tip while the left button is down) starts the move.
    void OnNcLButtonDown(UINT hitTest, CPoint point) override;
    void GetWindowSize(CDC* dc, CSize* size);
    void SetPosition(CSize size);
    void SetButtonInfo(int pinnedLook);
    void OnPaint() override;
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;
    void OnMouseMove(UINT flags, CPoint point) override;
    LRESULT OnNcHitTest(CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnBtnTopMostClicked();
    void OnBtnCloseClicked();
    void OnCallBack();
    void OnSelect();
    void OnCopy();

    std::string m_title;
    std::string m_text;
    CRect m_titleRect;
    CRect m_textRect;
    IMxFont* m_font = nullptr;
    IMxColor* m_color = nullptr;
    CPoint m_cursor{-100000, -100000};
    UINT_PTR m_timer = 0;
    UINT m_showDelay = 50;
    CButton m_pin;
    CButton m_close;
    CToolTipCtrl m_buttonTips;
    CMenu m_menu;
    int m_pinned = 0;
    int m_textSelected = 0;
    int m_buttonsCreated = 0;

private:
    void HideAndUnpin();
};

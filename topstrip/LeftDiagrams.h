// The three diagrams Topstrip hands to page layouts for the left side: "LeftMenuBar" (the
// vertical tool bar), "LeftUserInfo" (the user-information panel) and "SelfBlockList" (the
// watch-list groups). Each is a thin element that owns one child window, the real widget, and
// keeps it at the element's rectangle inside the holder's region. Each exists once per process:
// a holder's Release destroys the window but keeps the element, so the next page that names the
// diagram gets the same element and a new window.
#pragma once

#include "chartbase/DrawBase.h"

namespace topstrip {

class CDlgToolBarEx;
class CDlgUserInfo;
class CDlgSelfBlockList;

class CLeftMenuBar : public CDrawBase {
public:
    static CLeftMenuBar* Instance();
    ~CLeftMenuBar() override;
    BOOL Create(IDrawBaseParam* param) override;
    BOOL SetRect(RECT rect) override;
    void SetStyle(DWORD style) override;
    BOOL Draw(HDC dc) override;
    BOOL Release() override;
    CDlgToolBarEx* Window() const { return m_window; }

private:
    CDlgToolBarEx* m_window = nullptr;
};

class CLeftUserInfo : public CDrawBase {
public:
    static CLeftUserInfo* Instance();
    ~CLeftUserInfo() override;
    BOOL Create(IDrawBaseParam* param) override;
    void SetStyle(DWORD style) override;
    BOOL Draw(HDC dc) override;
    BOOL Release() override;
    CDlgUserInfo* Window() const { return m_window; }

private:
    void Place();
    CDlgUserInfo* m_window = nullptr;
};

class CSelfBlockList : public CDrawBase {
public:
    static constexpr UINT kFontScaleChanged = 1029;
    static CSelfBlockList* Instance();
    ~CSelfBlockList() override;
    BOOL Create(IDrawBaseParam* param) override;
    BOOL SetRect(RECT rect) override;
    void SetStyle(DWORD style) override;
    BOOL Draw(HDC dc) override;
    void OnLayoutNotify(UINT message, IDrawBaseParam* param) override;
    BOOL Release() override;
    CDlgSelfBlockList* Window() const { return m_window; }
    bool FontScale() const { return m_fontScale; }

private:
    CDlgSelfBlockList* m_window = nullptr;
    bool m_fontScale = false;
};

// GetDiagramInstance: the name compared without regard to case over its own length with
// "LeftMenuBar", "LeftUserInfo" and "SelfBlockList" in this order; the last match is answered.
CDrawBase* DiagramInstance(const char* name);

} // namespace topstrip

// The tip beside the connection state icon: a small top-most window with a title and lines of
// text that its owner gives when it is shown.
#pragma once

#include <string>

#include "platform/afxwin.h"

namespace infobar {

// What the owner of a tip gives when it is shown.
class IGetTipInfo {
public:
    virtual void GetTipInfo(std::string& title, std::string& text) = 0;

protected:
    ~IGetTipInfo() = default;
};

class StateTip : public CWnd {
public:
    ~StateTip() override;
    BOOL CreateTip(CWnd* owner);
    // Shown with the owner's texts, its top-left corner at the screen point (kept on the screen).
    void Show(IGetTipInfo* source, POINT screen);
    void Hide();
    bool Shown() const { return m_hWnd && ::IsWindowVisible(m_hWnd); }
    const std::string& Title() const { return m_title; }
    const std::string& Text() const { return m_text; }

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }

private:
    SIZE Measure(HDC dc);
    std::string m_title, m_text;
    HFONT m_titleFont = nullptr, m_textFont = nullptr;
};

} // namespace infobar

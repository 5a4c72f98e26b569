// The class library's link control: an owner-drawn push button that shows its text as an
// underlined link in the link colour with the hand cursor. A click reaches the parent as the
// button's BN_CLICKED; the control opens nothing by itself, the parent decides what the link
// leads to (the address is kept with SetURL for it).
#pragma once

#include <string>

#include "platform/afxwin.h"

class CMFCLinkCtrl : public CButton {
public:
    void SetURL(const std::string& url) { m_url = url; }
    const std::string& GetURL() const { return m_url; }
    // The text colours of a link before and after its first click.
    COLORREF m_linkColour = RGB(0, 102, 204);
    COLORREF m_visitedColour = RGB(128, 0, 128);
    bool Visited() const { return m_visited; }
    // The cursor over the link (the owner keeps it); none: the system's hand.
    void SetMouseCursor(HCURSOR cursor) { m_cursor = cursor; }
    HCURSOR MouseCursor() const { return m_cursor; }

    void DrawItem(LPDRAWITEMSTRUCT drawItem) override;

protected:
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    std::string m_url;
    bool m_visited = false;
    HCURSOR m_cursor = nullptr;
};

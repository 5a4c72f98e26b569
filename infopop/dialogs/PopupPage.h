// What the two pop-up page dialogs share: the page filling the client area after each resize,
// the smallest size, the page-change notice when shown, and the detail page that a page asks
// for, opened from a 500 ms window timer so that two requests in a row open one window.
#pragma once

#include <memory>

#include "CefDlgBase.h"

namespace infopop {

class CSimpleClientEx;

class CPopupPage : public CCefDlgBase {
public:
    static constexpr int kMinWidth = 350, kMinHeight = 230;
    static constexpr UINT kDetailDelayMs = 500;
    using CCefDlgBase::CCefDlgBase;

    // The page asks to open an address in a new window.
    void ShowHtml(const std::string& address) override;
    bool hasPage() const;
    CSimpleClientEx* client() const { return m_client.get(); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The detail window a timer opens (a test may stand in for the modal run).
    virtual void openDetail();

protected:
    // Makes the client and the page over the client area (the page gets the address later,
    // when its view exists; see CSimpleClientEx::onCreated).
    void createPage(unsigned backgroundArgb);
    // Moves every child to the corner and grows it by the change of the client size since the
    // page was made or last resized.
    void resizeChildren(int width, int height);
    // A close request while the page is open: the page is asked to close; true when it was.
    bool closePage();
    virtual void onClose() = 0;

    std::shared_ptr<CSimpleClientEx> m_client;
    bool m_pageFailed = false; // no page could be made (no runtime): nothing to wait for
    int m_lastWidth = 0, m_lastHeight = 0;
};

} // namespace infopop

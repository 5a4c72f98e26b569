// CDlgBrowser1: the modal page dialog that a page child's "OpenMyself" opens: the system HTML
// control's page (window.external "ShutMyself" ends it with its code, clicks on "ButtonOK" and
// "ButtonCancel" end it with IDOK and IDCANCEL, Enter never reaches the page), 1200 x 800
// pixels, centred, the title as its caption, in the skin "modelset" unless given another.
#pragma once

#include <string>

#include "platform/webview.h"

namespace infopop {

class CDlgBrowser1 {
public:
    static constexpr UINT kTemplateId = 4007;
    static constexpr int kWidth = 1200;
    static constexpr int kHeight = 800;

    explicit CDlgBrowser1(std::string skinName = "modelset") : m_skinName(std::move(skinName)) {}

    std::string m_skinName;
    std::string m_address; // GBK
    std::string m_title;   // GBK

    // What the platform's web view is asked to show.
    platform::WebPageDialog request(HWND owner) const;
    // Runs the dialog; IDCANCEL at once without a web view (logged).
    INT_PTR DoModal(HWND owner = nullptr);
};

} // namespace infopop

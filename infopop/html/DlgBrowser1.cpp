/*
 * Turns the GBK address and title into a UTF-8 request, hands it to the platform's web view and
 * returns the code with which the modal dialog ended.
 */
#include "DlgBrowser1.h"

#include "protocol/PageProtocol.h"

#include "InfopopService.h"
#include "platform/sys/Codepage.h"
#include "platform/winctrl.h"

namespace infopop {
namespace {

std::string utf8Of(const std::string& gbk)
{
    std::string utf8;
    // A text that cannot be converted becomes empty; no half-converted address or title is passed
    // on.
    return platform::sys::gbkToUtf8(gbk, utf8) ? utf8 : std::string();
}

} // namespace

platform::WebPageDialog CDlgBrowser1::request(HWND owner) const
{
    platform::WebPageDialog dialog;
    dialog.kind = platform::WebPageDialog::SystemHtml;
    dialog.address = utf8Of(m_address);
    dialog.title = utf8Of(m_title);
    dialog.width = kWidth;
    dialog.height = kHeight;
    dialog.frameSize = true;
    dialog.owner = owner;
    dialog.skinName = m_skinName;
    return dialog;
}

INT_PTR CDlgBrowser1::DoModal(HWND owner)
{
    platform::IWebView* view = platform::webView();
    if (!view) {
        MXLOG(logger(), journaler::LOG_INFO, ("page dialog: no web view, not opened: " + pageproto::loggedAddress(m_address)).c_str(), __LINE__,
              "CDlgBrowser1::DoModal");
        // The same code as a cancelled page gives, so a caller cannot tell the two apart.
        return IDCANCEL;
    }
    return view->runPageDialog(request(owner));
}

} // namespace infopop

// The message pop-up: a small dark window at the bottom-right corner of the main window for
// one pushed message or notice. It closes itself after 3 seconds (watch-list results and
// reminders) or 10 seconds, and its link or exchange-code button opens the message's page or
// security. Each pop-up frees itself when its window is destroyed. Pop-ups shown at the same
// time stack up from the corner, the newest at the corner, at most kMostPopupsShown of them
// (and no more than the main window's height holds): a newer one closes the oldest. One the user
// drags away stays where it is put, out of the stack.
#pragma once

#include <string>
#include <vector>

#include "datacenter/MessageRecords.h"
#include "platform/afxlinkctrl.h"
#include "platform/afxwin.h"

namespace tools {

inline constexpr UINT kMsgPopTemplateId = 32779;
inline constexpr int kMsgPopTitleId = 32780;
inline constexpr int kMsgPopContentId = 32781;
inline constexpr int kMsgPopLinkId = 10112;
inline constexpr int kMsgPopExchangeCodeId = 10501;
inline constexpr size_t kMostPopupsShown = 3;

class CDlgMsgPop : public CDialog {
public:
    explicit CDlgMsgPop(const common::MessageItem& message);
    ~CDlgMsgPop() override;

    // Creates the modeless window, owned by the main window, and shows it; false when it could
    // not be made (the object is then the caller's to delete).
    BOOL CreateAndShow();
    void FillFromMessage(const common::MessageItem& message);
    void OnBnClickedPopupLink();
    void OnBnClickedExchangeCode();

    // The close delay of a message kind: 3 s for -2 and -4, else 10 s.
    static UINT CloseDelayMs(int columnId);
    const std::string& PageAddress() const { return m_pageAddress; }
    const std::string& SecurityText() const { return m_securityText; }
    UINT CloseDelay() const { return CloseDelayMs(m_message.columnId); }
    // The pop-ups shown now, oldest first.
    static const std::vector<CDlgMsgPop*>& Shown();
    // When set, the pop-up deletes itself once its window is gone (the service's pop-ups).
    bool m_autoDelete = true;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnCancel() override;
    void OnTimer(UINT_PTR id) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind) override;
    void OnShowWindow(BOOL show, UINT status) override;
    void OnDrawItem(int id, LPDRAWITEMSTRUCT drawItem) override;
    void OnDestroy() override;
    void PostNcDestroy() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The shared steps of the link and the exchange-code button.
    void OpenTarget(const char* handlerName);
    void End(int result);
    // Joins the stack of shown pop-ups as its newest.
    void JoinStack();
    // Leaves the stack of shown pop-ups (hidden or destroyed); the others close up.
    void LeaveStack();
    // Places the shown pop-ups from the main window's bottom-right corner upwards, newest first.
    static void Restack();

    CBrush m_brush;
    CFont m_font;
    CFont m_labelFont;
    CStatic m_title;
    CStatic m_content;
    common::MessageItem m_message;
    CMFCLinkCtrl m_link;
    CButton m_exchangeCode;
    std::string m_pageAddress;
    std::string m_securityText;
    int m_linkShown = 0;
    bool m_timerStarted = false;
    CRect m_placeBeforeDrag;
};

} // namespace tools

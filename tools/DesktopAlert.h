// Desktop alerts of the tools service: the alert maker with its kept settings, the alert
// window of one message (caption image, caption text by the message kind) and the plug-in's
// alert dialog of a message (title, content, link, exchange-code button).
#pragma once

#include <string>

#include "datacenter/MessageRecords.h"
#include "platform/afxdesktopalert.h"
#include "platform/afxlinkctrl.h"
#include "platform/afxwin.h"

namespace tools {

// The plug-in's dialog template of a message alert and its controls.
inline constexpr UINT kMessageAlertTemplateId = 10116;
inline constexpr int kAlertTitleId = 10117;
inline constexpr int kAlertContentId = 10119;
inline constexpr int kAlertLinkId = 10120;
inline constexpr int kAlertExchangeCodeId = 10121;

// The content of a message alert; FillAlertDialog fills it from the record.
class CMessageAlertDlg : public CDialog {
    DECLARE_DYNCREATE(CMessageAlertDlg)
public:
    CMessageAlertDlg();
    void FillAlertDialog(const common::MessageItem& message);
    const std::string& PageAddress() const { return m_pageAddress; }
    const std::string& SecurityText() const { return m_securityText; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind) override;

private:
    std::string m_title, m_content, m_pageAddress, m_securityText;
    CFont m_titleFont, m_contentFont;
    CMFCLinkCtrl m_link;
    CBrush m_background;
};

class CMessageAlertWnd : public CMFCDesktopAlertWnd {
public:
    // The caption's image by the edition number (kept for the alerts after it).
    static void LoadCaptionImage(int edition);
    static HICON CaptionImage();

    CSize GetDialogSize() override;
    BOOL OnClickLinkButton(UINT commandId) override;
    void OnDraw(CDC* dc) override;
    int GetCaptionHeight() override;
};

class CDesktopAlertTip {
public:
    CDesktopAlertTip(int animationType, int animationSpeed, int transparency, int smallCaption, int autoCloseTime);
    virtual ~CDesktopAlertTip() = default;

    // The window text of a message alert by its kind.
    static std::string CaptionOf(int columnId);

    CMFCDesktopAlertWnd* ShowMessageAlert(CWnd* owner, UINT templateId, const common::MessageItem& message,
                                          CRuntimeClass* dialogClass, HMENU menu, int x, int y, int edition);
    CMFCDesktopAlertWnd* ShowAlertWithInfo(CWnd* owner, CMFCDesktopAlertWndInfo* info, const char* caption,
                                           HMENU menu, int x, int y);
    CMFCDesktopAlertWnd* ShowAlertDialog(CWnd* owner, UINT templateId, const char* caption,
                                         CRuntimeClass* dialogClass, HMENU menu, int x, int y);
    // A framework alert with the kept settings.
    CMFCDesktopAlertWnd* NewAlertWnd();
    int AutoCloseTime() const { return m_autoCloseTime; }

private:
    void Apply(CMFCDesktopAlertWnd& alert) const;

    int m_animationType;
    int m_animationSpeed;
    int m_transparency;
    int m_smallCaption;
    int m_autoCloseTime;
};

} // namespace tools

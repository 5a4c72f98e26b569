// CDlgCCM: the reminder after a paid advisory service was bought: one per unsigned order, it
// names the three documents as links (each opens in a page pop-up) and on "我已阅读并同意"
// submits the consent for the order and announces the outcome as a local message.
#pragma once

#include <array>
#include <string>

#include "datacenter/IMessages.h"
#include "platform/afxwin.h"

namespace infopop {

class CDlgCCM : public CDialog {
public:
    static constexpr UINT kTemplateId = 4017;
    static constexpr int kRiskLinkId = 4007, kServiceLinkId = 4008, kCautionLinkId = 4009, kAgreeId = 4010;
    static constexpr const char* kPageHead =
        "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset = GB2312\"></head><body>";
    static constexpr const char* kPageTail = "</body></html>";

    // Writes the three document pages into the folder (the browser cache folder when empty);
    // the message centre is the data centre's when not given.
    CDlgCCM(AgreementFrameData data, std::string orderNo, CWnd* parent, std::string folder = {},
            IMessages* messages = nullptr);

    ~CDlgCCM() override;

    INT_PTR Run();
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    const std::string& pageAddress(int index) const { return m_addresses[size_t(index)]; }
    const std::string& orderNo() const { return m_orderNo; }
    bool complete() const { return m_data.agreements.size() == 3; }
    // The link text of a document title.
    static std::string linkText(const std::string& title) { return "《" + title + "》"; }
    // The page written for a document's content (GBK, under the GB2312 head).
    static std::string pageText(const std::string& content) { return kPageHead + content + kPageTail; }

protected:
    // Opens the document's page in a page pop-up (a test stands in for the modal run).
    virtual void openDocument(int index);
    void submit();

private:
    AgreementFrameData m_data;
    std::string m_orderNo;
    std::string m_folder;
    IMessages* m_messages;
    std::array<std::string, 3> m_addresses;
    HFONT m_linkFont = nullptr; // the dialog's font underlined, for the three links
};

} // namespace infopop

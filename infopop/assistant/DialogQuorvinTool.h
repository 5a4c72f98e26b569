// CDialogQuorvinTool: the two-pane assistant of the panel "quote_quorvin_tool". The left pane
// (160 pixels) shows the assistant's index page; every link it opens goes to the right pane,
// whose title is the caption above it. Once the index page has loaded, its script function
// "getIndex" names the first page of the right pane. Back, forward, refresh and close act on the
// right pane; Escape closes the panel.
#pragma once

#include <memory>
#include <string>

#include "host/MxBizDialog.h"

namespace platform::web {
class PageView;
}

namespace infopop {

// The address "getIndex" gave, as the right pane may open it: an http(s) address, or one
// relative to the index page (resolved against it); empty for anything else.
std::string assistantIndexTarget(const std::string& indexAddress, const std::string& result);
// The right pane's title for the caption: every "?" a blank.
std::string assistantCaption(const std::string& title);

class CAssistantPaneClient;

class CDialogQuorvinTool : public CMxBizDialog {
public:
    static constexpr UINT kTemplateId = 4003;
    enum { IDC_BACK = 4001, IDC_FORWARD = 4002, IDC_REFRESH = 4003, IDC_CLOSE = 4004, IDC_CAPTION = 4005 };
    enum { IDC_LEFT = 100, IDC_RIGHT = 101 };
    static constexpr UINT kIndexLoaded = WM_USER + 1;   // 1025, posted by the left pane
    static constexpr UINT kLeftNewWindow = WM_USER + 2; // 1026, sent; WPARAM the address
    static constexpr UINT kRightTitle = WM_USER + 10;   // 1034, sent; WPARAM the title
    static constexpr UINT kRightHistory = WM_USER + 11; // 1035, posted

    explicit CDialogQuorvinTool(IMainWnd* mainWindow = nullptr, std::string indexAddress = {});
    ~CDialogQuorvinTool() override;

    BOOL CreateUnder(CWnd* parent);
    // Makes the panes and loads the index; false when a pane cannot be made (headless).
    int OnInitBizWindow() override;
    void ClosePanel();
    void Layout(int width, int height);
    bool indexLoaded() const { return m_indexLoaded != 0; }
    platform::web::PageView* LeftPane() const;
    platform::web::PageView* RightPane() const;
    std::string Caption() const;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* message) override;
    void OnOK() override {}
    void OnCancel() override {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void RequestIndex();
    IMainWnd* Main() const;

    IMainWnd* m_mainWindow = nullptr;
    std::string m_indexAddress;
    int m_indexLoaded = 0;
    bool m_indexPending = false;
    std::shared_ptr<CAssistantPaneClient> m_left, m_right;
};

} // namespace infopop

// CEmbedBrowserWnd: the window of the panel "embed_browser": one page child over its client
// area, loaded again on the tool-bar linkage 1004 "refresh". Its page's new-window requests
// open nothing (it handles none of the page's messages).
#pragma once

#include <string>

#include "host/MxBizDialog.h"

namespace infopop {

class CHtmlDialogChild;

class CEmbedBrowserWnd : public CMxBizDialog {
public:
    static constexpr UINT kTemplateId = 4002;
    explicit CEmbedBrowserWnd(IMainWnd* mainWindow = nullptr);
    ~CEmbedBrowserWnd() override;

    BOOL CreateUnder(CWnd* parent);
    void Navigate(const std::string& address);
    CHtmlDialogChild* Page() const { return m_page; }

    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    int OnInitBizWindow() override;
    int OnLinkageArrived(CLinkageParam* record) override;

private:
    void stopListening();

    IMainWnd* m_mainWindow = nullptr;
    bool m_listening = false;
    CHtmlDialogChild* m_page = nullptr; // deletes itself with its window
};

} // namespace infopop

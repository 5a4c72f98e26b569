// CDlgUserInfo: the small panel of the left side bar with the logged-in user's head picture and
// name on the tool-bar background. Every two minutes it asks the business service for the
// user's information and head picture; a click opens the user centre in the quote browser.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "OwnerLink.h"
#include "ServerAnswer.h"
#include "platform/afxwin.h"
#include "platform/image.h"

namespace topstrip {

class CDlgUserInfo : public CDialog {
public:
    static constexpr UINT kTemplateId = 1008;
    static constexpr int kNameControl = 106;
    static constexpr UINT_PTR kRefreshTimer = 102;
    static constexpr UINT kRefreshMs = 120000;
    // The head picture is refused beyond this, counted while it arrives.
    static constexpr size_t kHeadPictureLimit = size_t(2) << 20;
    static constexpr UINT kRepaintMessage = WM_APP + 0x2F2;

    CDlgUserInfo();
    ~CDlgUserInfo() override;

    BOOL CreatePanel(CWnd* parent);

    UserRecord Record() const;
    bool HasHeadPicture() const;
    SIZE HeadPictureSize() const;

    // Where the user information lives; by default the configured "USERINFOURL" address.
    static void SetUserInfoUrlSource(std::function<std::string()> source);
    // Waits until `count` requests of this panel have ended (tests); false after the timeout.
    bool WaitForRequests(int count, int timeoutMs);

    // One run of the request (a pool thread).
    static void RunRequest(std::shared_ptr<OwnerLink<CDlgUserInfo>> link, const std::string& url);

protected:
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind) override;
    void OnTimer(UINT_PTR id) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnDestroy() override;
    void OnCancel() override {}
    void OnOK() override {}

private:
    void QueueRequest();
    void RequestEnded();

    mutable std::mutex m_lock; // the record and the head picture
    UserRecord m_record;
    platform::CImage m_head;
    platform::CImage m_background;
    std::shared_ptr<OwnerLink<CDlgUserInfo>> m_link;
    std::mutex m_doneMutex;
    std::condition_variable m_doneSignal;
    int m_requestsDone = 0;
};

} // namespace topstrip

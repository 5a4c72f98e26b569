// UploadInfoDlg (140, "崩溃包信息"): the user's contact data for a report. "提交" takes the four
// texts, "取消" leaves them empty; the upload follows either way.
#pragma once

#include "CrashPacket.h"
#include "platform/afxwin.h"

class CUploadInfoDlg : public CDialog {
public:
    INT_PTR DoModal() override;
    BOOL CreateShown(); // modeless, for pictures and tests
    const wreckpost::Contact& contact() const { return m_contact; }
    static constexpr int kSubmitId = 1000;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    wreckpost::Contact m_contact;
};

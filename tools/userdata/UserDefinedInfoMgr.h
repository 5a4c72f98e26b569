// "自定义信息管理": the modal dialog that uploads the colour scheme, the code marks and the
// watch-list groups to the information centre and downloads them on another computer.
#pragma once

#include <memory>

#include "platform/afxwin.h"
#include "userdata/UserDataTransfer.h"

namespace tools {

inline constexpr UINT kUserDataTemplateId = 10007;
inline constexpr int kUserDataGroupsCheck = 10232, kUserDataColorsCheck = 10230, kUserDataMarksCheck = 10072,
                     kUserDataFormulasCheck = 10038, kUserDataUploadButton = 10041,
                     kUserDataDownloadButton = 10042, kUserDataStatusText = 10040;

class CUserDefinedInfoMgr : public CDialog {
public:
    CUserDefinedInfoMgr(UserDataSetup setup, CWnd* parent);
    CUserDataTransfer& Transfer() { return m_transfer; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override {} // Enter starts no transfer and keeps the dialog

private:
    int checkedKinds() const;
    void run(bool upload);
    void enableControls(bool enable);

    CUserDataTransfer m_transfer;
};

// The client's setup: the information-core service on the first information server, the
// configuration's sections, the watch lists, the trading account's customer number.
UserDataSetup clientUserDataSetup();
// The dialog over the main window's frame.
void runUserDefinedInfoMgr(CWnd* parent);

} // namespace tools

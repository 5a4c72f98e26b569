// The patch installer's window as CHotmendDlg shows it: the same window without its worker, for
// pictures of its states.
#pragma once

#include "StatusDialog.h"

class InstallerLook : public CUpdateStatusDlg {
public:
    InstallerLook() : CUpdateStatusDlg(120, false) {}
};

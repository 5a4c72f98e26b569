// CDlgUpgradeTip: the notice a rolling banner click shows when the running version cannot open
// the banner (template 4000): "立即升级" starts the update launcher and closes with IDOK, the
// link "忽略" (control 4001) and Esc close with IDCANCEL.
#pragma once

#include "platform/afxwin.h"
#include "platform/dialogtemplate.h"

class CDlgUpgradeTip : public CDialog {
public:
    static constexpr UINT kTemplateId = 4000;
    static constexpr UINT kTextId = 4000;
    static constexpr UINT kIgnoreId = 4001;

    // No parent: the modal run is owned by the active window, as the caller has it.
    explicit CDlgUpgradeTip(CWnd* parent = nullptr);

    static const platform::DialogTemplate& Template();
    // Runs the notice modally; the result is IDOK after "立即升级", else IDCANCEL.
    INT_PTR Run();

    // Hands the launcher start to the shared pool so the notice closes at once: Updater.exe of
    // the file-path service's folder of kind 1, arguments "-mod fromquorvin", start flag 1.
    static void StartUpdater();

    BOOL OnInitDialog() override;
    void OnOK() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// CDlgCefPop: the modal pop-up page dialog of the Infopop service's operation 0: a page of the
// runtime over its whole client area, served by the dialogs' client, so the page functions act
// through the dialog base. (The pop-up windows that pages ask for and the timer of later
// pop-ups belong to the full pop-up dialog, not built yet.)
#pragma once

#include <memory>

#include "CefDlgBase.h"

namespace infopop {

class CSimpleClientEx;

class CDlgCefPop : public CCefDlgBase {
public:
    explicit CDlgCefPop(CWnd* parent, IMainWnd* mainWindow = nullptr, ICodePropertyMng* codes = nullptr);
    // Runs the dialog modally over the parent (client size: the stored size, or 1000 x 600).
    INT_PTR Run();
    BOOL OnInitDialog() override;

    // The address operation 0 gives the dialog: the client type, then the H5 version when it
    // has one, appended as query values.
    static std::string completeAddress(const std::string& address, int clientType, const std::string& h5Version);

private:
    std::shared_ptr<CSimpleClientEx> m_client;
};

} // namespace infopop

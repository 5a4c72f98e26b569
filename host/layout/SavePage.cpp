// Saving a new (edited) page under a name the user gives.
#include "HostLog.h"
#include "HostObjects.h"
#include "HostServices.h"
#include "LayoutTree.h"
#include "LayoutView.h"
#include "MainFrame.h"
#include "util/AppFolder.h"

void SaveNewPage(CLayoutView* view)
{
    CLayoutContext* context = view->Context();
    if (!context)
        return;
    std::string name;
    if (!host::hostServices().askLayoutName(view->m_hWnd, name))
        return;
    if (!IsPlainLayoutName(name)) {
        host::hostServices().messagePrompt(view->m_hWnd, 0, "布局名称不可用: " + name);
        return;
    }
    auto* frame = dynamic_cast<CMainFrame*>(static_cast<IMainWnd*>(GetObjectManager()->MainWnd()));
    if (!frame)
        return;
    if (!frame->RenameInlinePanel("new_inline_page_name", name)) {
        // The frame told a taken name itself; a page that is no longer the new page is said here.
        if (!frame->HasPanel(name))
            host::hostServices().messagePrompt(view->m_hWnd, 1, "该页面已经保存过, 不能再次保存为新布局.");
        return;
    }
    context->Save(GetAppDir() + "public/layout/self/" + name + ".xml");
}

// The settings windows on a display (Xvfb): the sheet on each of its pages in edition 9, the
// save-template and font scale dialogs show on screen what their headless pictures give.
// QUORVIN_SCREENSHOTS=<folder> keeps the screen pictures.
#include "DisplayTestSupport.h"
#include "datacenter/MessageRecords.h"
#include "Scripted.h"
#include "WindowHostRecorder.h"
#include "settings/FontScaleSettingDlg.h"
#include "settings/SystemSetSheet.h"
#include "settings/TechUnionNewSaveAsDlg.h"

using namespace tools;
using namespace quorvin_test;

// The display is the program's one environment, registered in ToolsDisplayTest.cpp.

TEST(SettingsDisplay, TheSheetShowsEachOfItsPages)
{
    tools_test::RecordingHost host(false);
    host.edition = 9;
    ScriptOwner owner;
    const char* names[] = {"settings-appearance", "settings-indicators", "settings-templates", "settings-parameters"};
    int pages = 0;
    owner.play({[&](HWND sheet) {
        auto* shown = static_cast<CPropertySheet*>(CWnd::FromHandlePermanent(sheet));
        pages = shown->GetPageCount();
        for (int page = 0; page < pages && page < 4; ++page) {
            shown->SetActivePage(page);
            expectScreenIsTheRender(sheet, names[page]);
        }
        platform::injectKeyPress(VK_ESCAPE);
    }});
    EXPECT_EQ(runSystemSettings(0, CWnd::FromHandle(owner.handle)), IDCANCEL);
    EXPECT_EQ(pages, 4);
    EXPECT_TRUE(host.linkages.empty());
}

TEST(SettingsDisplay, SaveTemplateAndFontScaleShow)
{
    tools_test::RecordingHost host(false);
    ScriptOwner owner;
    {
        CTechUnionNewSaveAsDlg dialog(CWnd::FromHandle(owner.handle));
        dialog.m_indicators = {"MA,1", "MACD,1", "KDJ,1"};
        owner.play({[&](HWND window) {
            expectScreenIsTheRender(window, "save-template");
            platform::injectKeyPress(VK_ESCAPE);
        }});
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
    CFontScaleSettingDlg dialog(CWnd::FromHandle(owner.handle));
    owner.play({[&](HWND window) {
        expectScreenIsTheRender(window, "font-scale");
        ::SendMessage(window, WM_COMMAND, MAKEWPARAM(kFontScaleCancelId, BN_CLICKED), 0);
    }});
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

// The plug-in file's entry family as the plug-in manager binds it: the skin loaded at the start
// and released at the end, the diagram names, the service id, and the keys of the library's own
// dialogs.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include "DialogSiteBrowse.h"
#include "DrawQuoteBrowser.h"
#include "HtmlDialogChild.h"
#include "InfopopFakes.h"
#include "TestPaths.h"
#include "chartbase/DrawBase.h"
#include "modhost/PluginEntry.h"
#include "platform/headless.h"
#include "skin/SkinResourceManager.h"
#include "skin/VeneerApi.h"

namespace {

struct Plugin {
    void* handle = dlopen(testpaths::installFolder("/bin/Infopop.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ~Plugin()
    {
        if (handle)
            dlclose(handle);
    }
    template <typename F>
    F bind(const char* name) const
    {
        return reinterpret_cast<F>(dlsym(handle, name));
    }
};

std::string skinFolder()
{
    return GetSkinResourceManager()->GetSkinFolder();
}

} // namespace

TEST(InfopopEntry, TheExportsAnswerAsThePluginManagerCallsThem)
{
    Plugin plugin;
    ASSERT_NE(plugin.handle, nullptr) << dlerror();
    auto init = plugin.bind<modhost::InitEntityFunction>(modhost::kInitEntityName);
    auto uninit = plugin.bind<modhost::UninitEntityFunction>(modhost::kUninitEntityName);
    auto service = plugin.bind<modhost::GetServiceObjectFunction>(modhost::kGetServiceObjectName);
    auto diagram = plugin.bind<modhost::GetDiagramInstanceFunction>(modhost::kGetDiagramInstanceName);
    auto pre = plugin.bind<modhost::DLLPreTranslateMsgFunction>(modhost::kDLLPreTranslateMsgName);
    auto frame = plugin.bind<modhost::OnFrameNotifyFunction>("OnFrameNotify");
    ASSERT_TRUE(init && uninit && service && diagram && frame);
    ASSERT_NE(pre, nullptr) << "no DLLPreTranslateMsg";

    // The start loads the shipped skin, the end releases it (the skin the test program had is
    // put back afterwards, for the cases that run after this one).
    const std::string before = skinFolder();
    UnstallVeneer();
    EXPECT_EQ(init(), 1);
    const std::string loaded = skinFolder();
    EXPECT_NE(loaded.find("ZelSkins"), std::string::npos) << loaded;

    // Diagram names: the first name the asked one is a prefix of, in any case.
    const struct {
        const char* name;
        int made; // 0 none, 1 QuoteBrowser, 2 QuoteBrowserEx
    } names[] = {
        {"QuoteBrowser", 1}, {"quotebrowser", 1}, {"Quote", 1}, {"", 1}, {"q", 1},
        {"QuoteBrowserEx", 2}, {"quotebrowserex", 2}, {"QUOTEBROWSERE", 2},
        {"QuoteBrowserX", 0}, {"QuoteBrowserExtra", 0}, {"Browser", 0}, {nullptr, 0},
    };
    for (const auto& c : names) {
        auto* made = static_cast<CDrawBase*>(diagram(c.name));
        const int kind = !made                                                  ? 0
                         : dynamic_cast<infopop::CDrawQuoteBrowserEx*>(made) ? 2
                         : dynamic_cast<infopop::CDrawQuoteBrowser*>(made)   ? 1
                                                                                : -1;
        EXPECT_EQ(kind, c.made) << (c.name ? c.name : "(null)");
        delete made;
    }
    EXPECT_EQ(frame(1), 1) << "no diagram left: nothing to close";

    void* main = service("MainInterface", nullptr);
    EXPECT_NE(main, nullptr);
    EXPECT_EQ(service("MainInterface", nullptr), main);
    EXPECT_EQ(service("mainInterface", nullptr), nullptr);

    // The library's dialogs translate their keys: Escape in a site browser's page puts the
    // site browser away (once); a window of someone else's, or no message, is not taken.
    HWND top = makeTopWindow(0, 0, 800, 600);
    RecordingMainWindow window;
    infopop::CDialogSiteBrowse browser(&window);
    ASSERT_TRUE(browser.CreateUnder(CWnd::FromHandle(top)));
    browser.OpenAddress("http://127.0.0.1/web/sse.html");
    ASSERT_NE(browser.Page(0), nullptr);
    MSG escape{browser.Page(0)->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0, 0, {0, 0}};
    window.panels.clear();
    EXPECT_EQ(pre(&escape), 1);
    EXPECT_EQ(window.panels, std::vector<std::string>{"quote_site_browse/3/public_owner"});
    MSG other{top, WM_KEYDOWN, VK_ESCAPE, 0, 0, {0, 0}};
    EXPECT_EQ(pre(&other), 0);
    EXPECT_EQ(pre(nullptr), 0);
    MSG move{browser.Page(0)->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5), 7, {0, 0}};
    EXPECT_EQ(pre(&move), 0) << "a message the page leaves";
    browser.DestroyWindow();
    ::DestroyWindow(top);

    EXPECT_EQ(uninit(), 1);
    EXPECT_EQ(skinFolder(), "") << "the skin stays loaded";
    if (!before.empty())
        Veneer_LoadSkinResourceFromFolder(before.c_str());
}

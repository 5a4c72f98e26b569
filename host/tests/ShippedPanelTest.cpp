// The panels of the shipped configuration (sysconfig.xml and sys_layout.xml of the install
// folder) against recording window entities: what each pop-up panel hosts, and that a pop-up
// hides with its close button, Esc and Alt+F4 and comes back as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include "common/XmlTree.h"

#include "FrameTestServices.h"
#include "HostTestSupport.h"
#include "PanelHosts.h"
#include "TestPaths.h"
#include "host/IMxParam.h"
#include "platform/afxwin.h"
#include "platform/headless.h"

namespace fs = std::filesystem;

namespace {

// The program's loop: the windows' own pre-translation first, as keys reach them in the client.
void pumpAsTheProgram()
{
    // Empties the queue and returns without waiting. A message that pre-translation takes is
    // neither translated nor dispatched, so a key handled there never reaches the focused window's
    // procedure.
    MSG message;
    while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (!AfxPreTranslateMessage(&message)) {
            TranslateMessage(&message);
            DispatchMessage(&message);
        }
    }
}

// Stands in for a real window entity: it keeps the location it was created for and what the panel
// passes it, so that a test can compare both with the configuration.
class Entity : public TestBizWindow {
public:
    Entity(HWND parent, std::string location) : TestBizWindow(parent), location(std::move(location)) {}
    int SetBizContext(IMainWnd*, ILayoutPanel* panel, IMxParam* param) override
    {
        owner = panel;
        // Without parameters both names stay empty, which is also what a missing key gives.
        if (param) {
            viewClass = param->GetString("ViewClassName", "");
            layoutName = param->GetString("LayoutName", "");
        }
        return 1;
    }
    ILayoutPanel* GetBizOwner() override { return owner; }
    std::string location, viewClass, layoutName;
    ILayoutPanel* owner = nullptr;
};

class ShippedPanelTest : public FrameFixture<Entity> {
protected:
    // The layout must lie in the test's home before the frame is shown. The panel configuration is
    // read straight from the install folder. A failed load returns before ShowFrame, and gtest
    // then skips the test body.
    void SetUp() override
    {
        UseHome("quorvin-shipped-panels-");
        fs::create_directories(home / "system/kwoconfig");
        fs::copy_file(testpaths::installFolder("/public/layout/sys_layout.xml"),
                      home / "public/layout/sys_layout.xml", fs::copy_options::overwrite_existing);
        ASSERT_TRUE(config.LoadFile(testpaths::installFolder("/system/kwoconfig/sysconfig.xml"),
                                    TIXML_ENCODING_LEGACY));
        ShowFrame();
    }
    // The pop-up panels of the shipped configuration.
    std::vector<std::string> PopupPanels()
    {
        // A missing root or Panels element gives an empty list, and a panel without a position is
        // passed over. A pop-up without a name is kept as an empty string, so it reaches the
        // caller instead of dropping out unseen.
        std::vector<std::string> names;
        const TiXmlElement* panels = config.RootElement() ? config.RootElement()->FirstChildElement("Panels") : nullptr;
        for (const TiXmlElement* p = panels ? panels->FirstChildElement("Panel") : nullptr; p;
             p = p->NextSiblingElement("Panel"))
            if (const char* position = p->Attribute("position"); position && std::string(position) == "P")
                names.push_back(p->Attribute("name") ? p->Attribute("name") : "");
        return names;
    }
};

} // namespace

// A holder names a view class the holder makes; any other leaves the panel empty.
TEST_F(ShippedPanelTest, EveryHolderOfAPopupPanelNamesAViewTheHolderMakes)
{
    // An empty view class is not in this set, so a holder that was given none fails as well.
    const std::set<std::string> known = {"DiagramView", "DiagramPopView", "DiagramDockView", "DiagramSingleView"};
    const std::vector<std::string> panels = PopupPanels();
    // With an empty list the loop below would check nothing and the test would pass.
    ASSERT_FALSE(panels.empty());
    for (const std::string& name : panels) {
        // Entities from here on are the ones this panel's opening added: with 4 before and 6
        // after, the loop looks at indexes 4 and 5.
        const size_t before = entities.size();
        ASSERT_EQ(frame.OpenPanel(name, "public_owner", -1, 1), 1) << name;
        for (size_t i = before; i < entities.size(); ++i) {
            const Entity& e = *entities[i];
            if (e.location == "Panehost.WndPanehost") {
                // Expected, not asserted: one run reports the wrong holders of all panels, while a
                // panel that fails to open ends the test at once.
                EXPECT_TRUE(known.count(e.viewClass)) << name << " holds view class \"" << e.viewClass << "\"";
            }
        }
        frame.ShowPanel(name, 3, "public_owner");
    }
}

TEST_F(ShippedPanelTest, HistoryPanelHoldsTheReplayBarBesideItsPage)
{
    ASSERT_EQ(frame.OpenPanel("react_of_history", "public_owner", -1, 1), 1);
    Entity* bar = Find("Panehost.WndHisToolBar");
    Entity* page = Find("Panehost.WndPanehost");
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->viewClass, "DiagramPopView");
    EXPECT_EQ(page->layoutName, "DiagramReactOfHistory");
    // Window rectangles are in screen coordinates, so the two can be compared whatever their
    // parents are.
    RECT barRect{}, pageRect{};
    GetWindowRect(bar->GetHwnd(), &barRect);
    GetWindowRect(page->GetHwnd(), &pageRect);
    EXPECT_LE(barRect.bottom, pageRect.top) << "the bar stands above the page";
    // The page must take most of the height: beside a bar 30 high it has to be more than 90 high.
    EXPECT_GT(pageRect.bottom - pageRect.top, 3 * (barRect.bottom - barRect.top));
    EXPECT_TRUE(IsWindowVisible(bar->GetHwnd()));
    EXPECT_TRUE(IsWindowVisible(page->GetHwnd()));
}

TEST_F(ShippedPanelTest, APopupHidesWithItsCloseButtonEscAndAltF4AndComesBackAsItWas)
{
    // Each way only queues the input a user would cause; the popup reacts when the loop below
    // pumps. The close button needs the popup itself, the keys go to the window that has the
    // focus.
    struct Way {
        const char* name;
        std::function<void(HWND popup, HWND focused)> close;
    } ways[] = {
        {"close button",
         [](HWND popup, HWND) {
             RECT frame{};
             GetWindowRect(popup, &frame);
             // A point 10 left of the right edge and 8 below the top: a frame with right 500 and
             // top 50 gives (490, 58), x in the low word and y in the high word.
             const LPARAM at = MAKELPARAM(WORD(frame.right - 10), WORD(frame.top + 8));
             // Makes sure the point lies on the close button before any click is posted. A failure
             // here leaves only this lambda; the popup then stays open and the visibility check in
             // the loop fails too.
             ASSERT_EQ(SendMessage(popup, WM_NCHITTEST, 0, at), LRESULT(HTCLOSE));
             PostMessage(popup, WM_NCLBUTTONDOWN, HTCLOSE, at);
             PostMessage(popup, WM_NCLBUTTONUP, HTCLOSE, at);
         }},
        {"Esc",
         [](HWND, HWND focused) {
             PostMessage(focused, WM_KEYDOWN, VK_ESCAPE, 1);
             // A key release carries repeat count 1 with bits 30 and 31 set: the key was down and
             // is now going up.
             PostMessage(focused, WM_KEYUP, VK_ESCAPE, 0xC0000001);
         }},
        {"Alt+F4",
         [](HWND, HWND focused) {
             // Bit 29 says that Alt is held, so F4 arrives as a system key; the release adds bits
             // 30 and 31, which turns 0x2 into 0xE in the top digit.
             PostMessage(focused, WM_SYSKEYDOWN, VK_F4, 0x20000001);
             PostMessage(focused, WM_SYSKEYUP, VK_F4, 0xE0000001);
         }},
    };
    ASSERT_EQ(frame.OpenPanel("react_of_history", "public_owner", -1, 1), 1);
    const HWND popup = frame.FindPanelWindow("react_of_history");
    ASSERT_NE(popup, nullptr);
    Entity* page = Find("Panehost.WndPanehost");
    ASSERT_NE(page, nullptr);
    // Counted after the first opening, so any entity made by a later showing would raise the
    // number compared at the end.
    const size_t made = entities.size();
    for (const Way& way : ways) {
        // The round before left the popup hidden, so each way starts by showing it again; this
        // also proves that the popup comes back after every way of closing.
        ASSERT_EQ(frame.ShowPanel("react_of_history", 1, "public_owner"), 1) << way.name;
        platform::pumpMessages();
        ASSERT_TRUE(IsWindowVisible(popup)) << way.name;
        // The focus is put on the hosted page, not on the popup: the keys must close the popup
        // even when a window inside it receives them.
        SetFocus(page->GetHwnd());
        way.close(popup, page->GetHwnd());
        pumpAsTheProgram();
        EXPECT_FALSE(IsWindowVisible(popup)) << way.name;
        // The handle taken before the loop must stay valid, as the later rounds and the last check
        // use it again.
        EXPECT_TRUE(IsWindow(popup)) << way.name << ": hidden, not destroyed";
        EXPECT_EQ(frame.IsPanelVisible("react_of_history", "public_owner"), 0) << way.name;
    }
    // The last way hid the popup once more; showing it must give the same handle and no new
    // entities.
    ASSERT_EQ(frame.ShowPanel("react_of_history", 1, "public_owner"), 1);
    EXPECT_EQ(frame.FindPanelWindow("react_of_history"), popup);
    EXPECT_EQ(entities.size(), made) << "the same windows come back";
}

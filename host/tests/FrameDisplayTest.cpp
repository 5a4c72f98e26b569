// The main frame on a real X display: an inline page, a docked pane and a pop-up panel shown
// together, a layout splitter dragged with XTest input, and a new page's save dialog typed into.
#include <gtest/gtest.h>

#include <filesystem>
#include <chrono>
#include <fstream>
#include <iterator>
#include "common/XmlTree.h"

#include "DisplayTestSupport.h"
#include "FrameTestServices.h"
#include "HostObjects.h"
#include "HostServices.h"
#include "HostTestSupport.h"
#include "LayoutTree.h"
#include "LayoutView.h"
#include "MainFrame.h"
#include "MxParam.h"
#include "QuorvinView.h"

namespace fs = std::filesystem;

namespace {

const auto* kDisplay = ::testing::AddGlobalTestEnvironment(new quorvin_test::DisplayEnvironment);

const char* kConfig = R"(<SysConfig><Panels>
    <Panel name="page" position="M" caption="页" layout="page"/>
    <Panel name="left1" position="L" caption="左一" layout="single" size="200,0"/>
    <Panel name="popup" position="P" caption="弹出" layout="single" size="400,300"/>
    <Panel name="new_inline_page_name" position="M" caption="新" layout=""/>
    </Panels></SysConfig>)";

const char* kLayouts = R"(<?xml version="1.0" encoding="GB2312"?><SysLayout>
    <single><Node><Window caption="one" location="T.One"/></Node></single>
    <page><Node location="L" size="0"><Window caption="list" location="T.List"/></Node>
          <Node location="R" size="300"><Window caption="chart" location="T.Chart"/></Node></page>
    </SysLayout>)";

class FrameDisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = fs::temp_directory_path() / ("quorvin-frame-display-" + std::to_string(::getpid()));
        fs::create_directories(home / "public/layout/self");
        std::ofstream(home / "public/layout/sys_layout.xml") << kLayouts;
        setenv("QUORVIN_HOME", home.c_str(), 1);
        InstallFrameTestServices([this](const char* id, HWND parent) -> IBizWindow* {
            entities.push_back(std::make_unique<TestBizWindow>(parent));
            locations.push_back(id);
            return entities.back().get();
        });
        config.Parse(kConfig, nullptr, TIXML_ENCODING_LEGACY);
        frame.SetSystemConfigDocument(&config);
        GetObjectManager()->SetMainWnd(&frame);
        ASSERT_TRUE(frame.LoadFrame(128, 0xCF8000, nullptr, nullptr));
        MoveWindow(frame.Hwnd(), 0, 0, 1000, 700, TRUE);
        ShowWindow(frame.Hwnd(), SW_SHOWNORMAL);
        ASSERT_TRUE(quorvin_test::runUntil([&] { return IsWindowVisible(frame.Hwnd()) != FALSE; }));
        // Mapped by the X server (pointer events reach only mapped windows).
        ASSERT_TRUE(quorvin_test::runUntil([] { return quorvin_test::xFocusWindowNamed("Quorvin"); }));
    }
    void TearDown() override
    {
        if (IsWindow(frame.Hwnd()))
            DestroyWindow(frame.Hwnd());
        platform::pumpMessages();
        // The frame's end posts WM_QUIT; the next test's loop must not see it.
        MSG quit;
        while (PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        entities.clear();
        GetObjectManager()->SetMainWnd(nullptr);
        GetHotKeyManager()->Clear();
        GetLinkageMsgManager()->Clear();
        host::resetHostServices();
        std::error_code ignored;
        fs::remove_all(home, ignored);
    }
    HWND Find(const std::string& location)
    {
        for (size_t i = 0; i < locations.size(); ++i)
            if (locations[i] == location)
                return entities[i]->GetHwnd();
        return nullptr;
    }
    // Runs the queue until it is empty; false when it never drains (a message storm).
    static bool settles()
    {
        for (int round = 0; round < 200; ++round)
            if (platform::pumpMessages() == 0)
                return true;
        return false;
    }

    fs::path home;
    TiXmlDocument config;
    CMainFrame frame;
    std::vector<std::unique_ptr<TestBizWindow>> entities;
    std::vector<std::string> locations;
};

TEST_F(FrameDisplayTest, InlineDockedAndPopupPanelsShowTogether)
{
    ASSERT_EQ(frame.OpenPanel("page", "public_owner", -1, 1), 1);
    ASSERT_EQ(frame.OpenPanel("left1", "public_owner", -1, 1), 1);
    ASSERT_EQ(frame.OpenPanel("popup", "public_owner", -1, 1), 1);
    HWND chart = Find("T.Chart"), side = Find("T.One");
    ASSERT_TRUE(chart && side);
    ASSERT_TRUE(quorvin_test::runUntil([&] {
        return IsWindowVisible(chart) && IsWindowVisible(side) && locations.size() == 4 &&
               IsWindowVisible(entities[3]->GetHwnd());
    }));
    // Activation between the frame and the pop-up ends: the queue drains.
    EXPECT_TRUE(settles());
    HWND popup = GetAncestor(entities[3]->GetHwnd(), GA_ROOT);
    ASSERT_NE(popup, frame.Hwnd());
    char caption[64] = {};
    GetWindowText(popup, caption, sizeof caption);
    EXPECT_STREQ(caption, "弹出");
    // Clicking into the frame and back into the pop-up moves the activation, and it settles.
    // The frame at the left, the pop-up mostly beside it.
    MoveWindow(frame.Hwnd(), 0, 0, 800, 600, TRUE);
    SetWindowPos(popup, nullptr, 700, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(settles());
    RECT popupRect, frameRect;
    GetWindowRect(popup, &popupRect);
    GetWindowRect(frame.Hwnd(), &frameRect);
    quorvin_test::xMove(frameRect.left + 20, frameRect.bottom - 20);
    quorvin_test::xButton(1, true);
    quorvin_test::xButton(1, false);
    EXPECT_TRUE(quorvin_test::runUntil([&] { return GetActiveWindow() == frame.Hwnd(); }));
    EXPECT_TRUE(settles());
    // Our frame now lies over the unowned pop-up: click the part of it beside the frame.
    ASSERT_GT(popupRect.right - 15, frameRect.right);
    quorvin_test::xMove(popupRect.right - 15, (popupRect.top + popupRect.bottom) / 2);
    quorvin_test::xButton(1, true);
    quorvin_test::xButton(1, false);
    EXPECT_TRUE(quorvin_test::runUntil([&] { return GetActiveWindow() == popup; }));
    EXPECT_TRUE(settles());
    EXPECT_TRUE(platform::saveWindowPng(frame.Hwnd(), (home.parent_path() / "quorvin-frame-display.png").string()));
}

TEST_F(FrameDisplayTest, LayoutSplitterDraggedWithRealInput)
{
    ASSERT_EQ(frame.OpenPanel("page", "public_owner", -1, 1), 1);
    CQuorvinView* view = frame.PanelView("page");
    ASSERT_NE(view, nullptr);
    CLayoutNode* root = view->Current()->context->Root();
    ASSERT_FALSE(root->IsLeaf());
    CLayoutView* left = root->first->paneView;
    ASSERT_TRUE(quorvin_test::runUntil([&] { return IsWindowVisible(left->m_hWnd) != FALSE; }));
    EXPECT_TRUE(settles());
    CLayoutView* right = root->second->paneView;
    auto widthOf = [](HWND w) {
        RECT r;
        GetWindowRect(w, &r);
        return int(r.right - r.left);
    };
    const int before = widthOf(right->m_hWnd);
    // The bar lies just right of the left pane.
    RECT leftRect;
    GetWindowRect(left->m_hWnd, &leftRect);
    RECT rightRect;
    GetWindowRect(right->m_hWnd, &rightRect);
    const int barX = (leftRect.right + rightRect.left) / 2, barY = (leftRect.top + leftRect.bottom) / 2;
    // Each step waits until our side has seen the X event.
    auto pointerAt = [](int x, int y) {
        return quorvin_test::runUntil([&] {
            POINT p;
            GetCursorPos(&p);
            return p.x == x && p.y == y;
        });
    };
    quorvin_test::xMove(barX, barY);
    ASSERT_TRUE(pointerAt(barX, barY));
    quorvin_test::xButton(1, true);
    ASSERT_TRUE(quorvin_test::runUntil([] { return GetCapture() != nullptr; }));
    for (int step = 1; step <= 5; ++step) {
        quorvin_test::xMove(barX - 20 * step, barY);
        ASSERT_TRUE(pointerAt(barX - 20 * step, barY));
    }
    quorvin_test::xButton(1, false);
    ASSERT_TRUE(quorvin_test::runUntil([] { return GetCapture() == nullptr; }));
    // The right part grew by the 100 pixels the bar moved left.
    EXPECT_TRUE(quorvin_test::runUntil([&] { return widthOf(right->m_hWnd) != before; }));
    EXPECT_NEAR(widthOf(right->m_hWnd), before + 100, 2);
}

// The page's save command asks the name in the save dialog, typed and clicked with real input:
// an empty name and the name of a saved layout are refused with their message while the dialog
// stays open with what was typed; a free name then saves the page under it.
TEST_F(FrameDisplayTest, SaveDialogRefusesAnEmptyNameAndATakenOne)
{
    auto* context = new CBizWindowContext(900);
    GetObjectManager()->SetObject("CBizWindowContext", context);
    const fs::path taken = home / "public/layout/self/taken.xml";
    std::ofstream(taken) << "<taken/>";
    ASSERT_EQ(frame.OpenPanel("new_inline_page_name", "public_owner", -1, 1), 1);
    CLayoutView* page = frame.PanelView("new_inline_page_name")->Current()->paneView;
    ASSERT_TRUE(quorvin_test::runUntil([&] { return IsWindowVisible(page->m_hWnd) != FALSE; }));
    EXPECT_TRUE(settles());

    std::vector<std::string> refusals, typedWhenRefused;
    HWND dialog = nullptr;
    auto typed = [&] {
        char text[256] = {};
        GetDlgItemText(dialog, 1000, text, sizeof text);
        return std::string(text);
    };
    auto previous = platform::setMessageBoxResponder([&](const platform::MessageBoxRequest& r) {
        refusals.push_back(r.text);
        typedWhenRefused.push_back(typed());
        return IDOK;
    });
    const std::string title = reinterpret_cast<const char*>(u8"保存布局");
    // Each step acts once what the one before caused has arrived.
    int step = 0;
    POINT target{};
    bool pressing = false;
    auto clickOk = [&] {
        RECT r;
        GetWindowRect(GetDlgItem(dialog, IDOK), &r);
        target = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        quorvin_test::xMove(target.x, target.y);
        pressing = true;
    };
    const auto guard = std::chrono::steady_clock::now() + quorvin_test::kPageGuard;
    quorvin_test::withTimerSteps(
        [&] {
            if (dialog && std::chrono::steady_clock::now() > guard) {
                ADD_FAILURE() << "the dialog is still open at step " << step;
                EndDialog(dialog, IDCANCEL);
                return;
            }
            if (pressing) {
                POINT at;
                GetCursorPos(&at);
                if (at.x != target.x || at.y != target.y)
                    return;
                quorvin_test::xButton(1, true);
                quorvin_test::xButton(1, false);
                pressing = false;
                ++step;
                return;
            }
            int x, y, width, height;
            switch (step) {
            case 0: // the dialog is up, its edit focused: OK with nothing typed
                dialog = GetActiveWindow();
                if (!dialog || typed() != "" ||
                    quorvin_test::xWindowsNamed(title, x, y, width, height) == 0 ||
                    GetFocus() != GetDlgItem(dialog, 1000))
                    return;
                clickOk();
                break;
            case 1:
                if (refusals.size() == 1) {
                    quorvin_test::xType("taken");
                    ++step;
                }
                break;
            case 2:
                if (typed() == "taken")
                    clickOk();
                break;
            case 3:
                if (refusals.size() == 2) {
                    for (int i = 0; i < 5; ++i) {
                        quorvin_test::xKey("BackSpace", true);
                        quorvin_test::xKey("BackSpace", false);
                    }
                    quorvin_test::xType("fresh");
                    ++step;
                }
                break;
            case 4:
                if (typed() == "fresh")
                    clickOk();
                break;
            default:
                break;
            }
        },
        [&] { SendMessage(page->m_hWnd, WM_COMMAND, context->GetSaveId(), 0); });
    platform::setMessageBoxResponder(previous);

    EXPECT_EQ(step, 5);
    EXPECT_EQ(refusals, (std::vector<std::string>{"布局名称不能为空!", "已存在同名布局!"}));
    EXPECT_EQ(typedWhenRefused, (std::vector<std::string>{"", "taken"}));
    std::ifstream kept(taken);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "<taken/>");
    EXPECT_TRUE(fs::exists(home / "public/layout/self/fresh.xml"));
    EXPECT_NE(frame.FindPanelWindow("fresh"), nullptr);
    GetObjectManager()->ClearObjects();
}

} // namespace

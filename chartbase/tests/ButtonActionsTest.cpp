/*
 * Clicks toolbar buttons at fixed points and checks what leaves them: a linkage record, a command,
 * a page event, a dialog or a started process. The fixture plugs a recording main window and a
 * three-group watch list into process-wide hooks, and TearDown unplugs them before those members
 * die. Menus never open for real; a tracker callback supplies the chosen command id, where 0 means
 * cancelled and n stands for entry n - 1.
 */
#include <gtest/gtest.h>

#include "ChartbaseTestSupport.h"
#include "RecordingMainWnd.h"
#include "chartbase/ToolBarButton.h"
#include "datacenter/ISelfBlockManager.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/headless.h"
#include "platform/winctrl.h"
#include "userkeep/UserLog.h"
#include "util/AppFolder.h"
#include "SundryBase.h"
#include "TestPaths.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

// The watch-list manager as the buttons see it: three groups.
class ThreeGroups : public ISelfBlockManager {
public:
    void registerCallBacker(ISelfBlockCallBacker*) override {}
    void unregisterCallBacker(ISelfBlockCallBacker*) override {}
    common::Result syncFromServer(const std::string&) override
    {
        // Counted so that a test can tell which clicks refresh the groups from the server.
        ++syncs;
        return common::Result::ok();
    }
    common::Result getGroupList(std::vector<std::string>& names) override
    {
        // The order matters to the tests: command id 2 picks "科技", and "银行" is the last group,
        // used when the selected index is out of range.
        names = {"默认分组", "科技", "银行"};
        return common::Result::ok();
    }
    int syncs = 0;
#define QUORVIN_UNUSED_SLOTS
#include "SelfBlockManagerUnusedSlots.inc"
#undef QUORVIN_UNUSED_SLOTS
};

// The active window while the upgrade notice runs: at the notice's first idle moment it
// presses the notice's "立即升级".
class UpgradeUser {
public:
    UpgradeUser()
    {
        static bool registered = false;
        if (!registered) {
            WNDCLASS windowClass;
            windowClass.lpfnWndProc = &UpgradeUser::Procedure;
            windowClass.lpszClassName = "UpgradeUser";
            RegisterClass(&windowClass);
            registered = true;
        }
        m_window = CreateWindowEx(0, "UpgradeUser", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300,
                                  nullptr, nullptr, nullptr, nullptr);
        // Messages sent during CreateWindowEx arrive before this pointer is stored, so Procedure
        // has to cope with a null self.
        SetWindowLongPtr(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        SetActiveWindow(m_window);
    }
    ~UpgradeUser() { DestroyWindow(m_window); }
    int notices = 0;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<UpgradeUser*>(GetWindowLongPtr(window, GWLP_USERDATA));
        // A modal dialog sends WM_ENTERIDLE to its owner when its queue runs empty, with the
        // dialog's handle in lParam. Pressing IDOK from here ends the modal loop, which would
        // otherwise hold the test inside click().
        if (self && message == WM_ENTERIDLE && wParam == MSGF_DIALOGBOX) {
            ++self->notices;
            SendMessage(GetDlgItem(reinterpret_cast<HWND>(lParam), IDOK), BM_CLICK, 0, 0);
        }
        return DefWindowProc(window, message, wParam, lParam);
    }
    HWND m_window = nullptr;
};

// The tools service as the buttons use it: the watch-list manager dialog.
class ManagerTools : public CSundryBase {
public:
    void ManageSelfBlocks(CWnd* parent) override { parents.push_back(parent); }
    std::vector<CWnd*> parents;
};

// Records the index of each button event. It is bound by pointer, so it has to outlive the
// button's use of it.
class Sink : public COnEnvent {
public:
    void OnButtonEvent(ButtonInfo*, int index) override { events.push_back(index); }
    void OnRollingImagesChanged() override {}
    std::vector<int> events;
};

class ButtonActionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both hooks receive plain pointers to fixture members, so TearDown has to reset them
        // before the fixture is destroyed.
        IModulePluginMgr::getInstance()->RegisterMainWnd(&main);
        ButtonInfo::SetSelfBlockManager(&groups);
    }
    void TearDown() override
    {
        IModulePluginMgr::getInstance()->RegisterMainWnd(nullptr);
        ButtonInfo::SetSelfBlockManager(nullptr);
        // The trackers set by the tests can capture test locals by reference, so none may stay
        // installed after the test.
        platform::setPopupMenuTracker(nullptr);
    }
    // Press and release land on the same point, which makes a complete click on whichever part of
    // the button lies there.
    void click(ButtonInfo& button, POINT at)
    {
        button.onLButtonDown(at);
        button.onLButtonUp(at);
    }
    std::unique_ptr<ButtonInfo> make(CToolBarButton d, bool arrow = false)
    {
        auto button = std::make_unique<ButtonInfo>(node.Window());
        button->setButtonInfo(d);
        // The main part spans x 0 to 40 and the optional arrow x 40 to 52. A click at x 5
        // therefore hits the main part and one at x 45 the arrow.
        button->getRectInfo().SetBtnRect(RECT{0, 0, 40, 24});
        if (arrow)
            button->getRectInfo().SetDropDownRect(RECT{40, 0, 52, 24});
        return button;
    }

    chartbase_test::TestRegionNode node{200, 100};
    RecordingMainWnd main;
    ThreeGroups groups;
};

} // namespace

TEST_F(ButtonActionsTest, PlainButtonsSendTheToolbarRecordOrTheirCommand)
{
    CToolBarButton d;
    d.id = "news";
    d.name = "资讯";
    d.moduleId = "ZelTools";
    d.option = "opt";
    d.url = "{Base}/news";
    auto button = make(d);
    click(*button, POINT{5, 5});
    ASSERT_EQ(main.sent.size(), 1u);
    const CLinkageParam& record = main.sent[0].record;
    EXPECT_EQ(main.sent[0].msgId, 1004);
    EXPECT_EQ(main.sent[0].post, 1);
    EXPECT_EQ(record.GetRelease(), 1);
    EXPECT_EQ(record.GetSourceName(), "Button");
    EXPECT_EQ(record.GetOwner(), ""); // every listener of 1004 hears it
    EXPECT_EQ(record.GetParamText("toolbar_id"), "news");
    // The url is sent in place of the option "opt", with its {Base} prefix left unexpanded.
    EXPECT_EQ(record.GetParamText("toolbar_option"), "{Base}/news");
    EXPECT_EQ(record.GetParamText("toolbar_name"), "资讯");
    EXPECT_EQ(record.GetParamText("toolbar_module_id"), "ZelTools");

    // With this url the record falls back to the option, so toolbar_option becomes "opt".
    d.url = "local";
    auto plain = make(d);
    click(*plain, POINT{5, 5});
    EXPECT_EQ(main.sent.back().record.GetParamText("toolbar_option"), "opt");

    d.action = "Quorvin.Help";
    auto command = make(d);
    // The two earlier clicks left records behind; clearing them lets the next check prove that a
    // command button sends none.
    main.sent.clear();
    click(*command, POINT{5, 5});
    EXPECT_TRUE(main.sent.empty());
    // The command is the action followed by the button's id in parentheses.
    EXPECT_EQ(main.commands, std::vector<std::string>{"Quorvin.Help(news)"});

    // This action goes to the bound sink instead: no record is sent, and the command count stays
    // at the one from the previous click.
    d.action = "ChangePage";
    Sink sink;
    auto page = make(d);
    page->bindOnEvent(&sink);
    click(*page, POINT{5, 5});
    EXPECT_EQ(sink.events, std::vector<int>{0});
    EXPECT_TRUE(main.sent.empty());
    EXPECT_EQ(main.commands.size(), 1u);
}

TEST_F(ButtonActionsTest, DropDownMenusSendOnlyANewChoice)
{
    CToolBarButton d;
    d.style = CToolBarButton::BTN_DROPDOWN;
    d.id = "period";
    d.params = {"日线", "周线", "月线"};
    auto button = make(d, true);
    UINT answer = 0;
    // The tracker reads answer by reference, so changing the variable changes the next menu
    // choice.
    platform::setPopupMenuTracker([&](const platform::PopupMenuRequest&) { return answer; });
    // 0 is a cancelled menu, and 1 is "日线", the entry already selected at the start. Neither sends
    // a record.
    for (UINT cancelOrChecked : {0u, 1u}) {
        answer = cancelOrChecked;
        click(*button, POINT{45, 5});
    }
    EXPECT_TRUE(main.sent.empty());
    // Command id 3 maps to index 2, "月线", which differs from the current selection and is
    // therefore sent.
    answer = 3;
    click(*button, POINT{45, 5});
    ASSERT_EQ(main.sent.size(), 1u);
    EXPECT_EQ(main.sent[0].record.GetParamText("toolbar_wparam"), "月线");
    EXPECT_EQ(button->selectedMenu(), 2);
    // The main part sends the first parameter.
    click(*button, POINT{5, 5});
    // The first parameter goes out even though the menu selection is now index 2.
    EXPECT_EQ(main.sent.back().record.GetParamText("toolbar_wparam"), "日线");
}

TEST_F(ButtonActionsTest, SelfButtonsShowTheChosenOrLastGroup)
{
    CToolBarButton d;
    d.style = CToolBarButton::BTN_DROPDOWN;
    d.id = "self";
    d.params = {"x"};
    auto button = make(d, true);
    // Index 7 is beyond the three groups, so the click on the main part falls back to the last
    // one, "银行".
    button->setSelectedMenu(7);
    click(*button, POINT{5, 5});
    ASSERT_EQ(main.sent.size(), 1u);
    const CLinkageParam& record = main.sent[0].record;
    EXPECT_EQ(main.sent[0].msgId, 10003);
    EXPECT_EQ(record.GetParamText("diagram_layout_name"), "Self");
    EXPECT_EQ(record.GetParamText("diagram_msg_id"), "1002");
    EXPECT_EQ(record.GetParamText("block_name"), "银行");
    EXPECT_EQ(record.GetParamText("default_sort_flag"), "FALSE");

    platform::setPopupMenuTracker([](const platform::PopupMenuRequest&) { return 2u; });
    click(*button, POINT{45, 5});
    // Two clicks have been made but only one sync counted: opening the menu refreshes the groups,
    // the main part does not.
    EXPECT_EQ(groups.syncs, 1);
    EXPECT_EQ(main.sent.back().record.GetParamText("block_name"), "科技");
    EXPECT_EQ(main.sent.size(), 2u);

    // The entry after the groups, "自选股管理", opens the tools service's manager over the
    // main window and sends nothing.
    ManagerTools tools;
    ButtonInfo::SetSundry(&tools);
    std::string last;
    platform::setPopupMenuTracker([&](const platform::PopupMenuRequest& request) {
        char text[64] = {};
        // The text is copied inside the tracker, while the request's menu is at hand. With three
        // groups, id 4 is the entry that follows them.
        GetMenuString(request.menu, 4, text, sizeof text, MF_BYCOMMAND);
        last = text;
        return 4u;
    });
    click(*button, POINT{45, 5});
    // The hook points at a local, so it is cleared before tools goes out of scope.
    ButtonInfo::SetSundry(nullptr);
    EXPECT_EQ(last, "自选股管理");
    EXPECT_EQ(tools.parents, std::vector<CWnd*>{nullptr});
    EXPECT_EQ(main.sent.size(), 2u);
    // Still index 1 from choosing "科技"; the manager entry does not count as a selection.
    EXPECT_EQ(button->selectedMenu(), 1);
}

TEST_F(ButtonActionsTest, BannerClicksSendTheJumpAndUnsupportedOnesSendNothing)
{
    CToolBarButton d;
    d.style = CToolBarButton::BTN_ROLLING;
    d.id = "banner";
    d.name = "横幅";
    auto button = make(d);
    std::vector<BannerInfo> banners(2);
    banners[0].description = "活动";
    banners[0].jumpUrl = "https://example.invalid/a";
    banners[1].supported = false;
    button->SetRollingImages(std::move(banners));
    // The log is shared by the whole process, so the test compares against the count before the
    // click, not against zero.
    const size_t logged = IUserLog::instance()->recentRecords().size();
    click(*button, POINT{5, 5});
    ASSERT_EQ(main.sent.size(), 1u);
    // A banner record carries release 0, where a plain button's record carries 1.
    EXPECT_EQ(main.sent[0].record.GetRelease(), 0);
    EXPECT_EQ(main.sent[0].record.GetParamText("toolbar_option"), "https://example.invalid/a");
    const auto records = IUserLog::instance()->recentRecords();
    ASSERT_EQ(records.size(), logged + 1) << "a banner click logs its own record only";
    // An unsupported banner sends nothing and starts the update launcher with its arguments.
    const std::filesystem::path home = GetAppDir();
    std::filesystem::create_directories(home / "bin");
    std::filesystem::copy_file(testpaths::testPrograms("/updater_stand_in"),
                               home / "bin" / "Updater",
                               std::filesystem::copy_options::overwrite_existing);
    const std::filesystem::path written = home / "updater_args.txt";
    // A file left from an earlier run would end the polling at once and be read as this run's
    // result.
    std::filesystem::remove(written);
    // One tick moves from banner 0 to banner 1, the unsupported one.
    button->OnTimer(101);
    // The click opens the upgrade notice modally; the user presses "立即升级".
    UpgradeUser user;
    click(*button, POINT{5, 5});
    EXPECT_EQ(user.notices, 1);
    EXPECT_EQ(main.sent.size(), 1u) << "an unsupported banner sends nothing";
    // The launcher is a separate process: its output file is polled, bounded.
    for (int i = 0; i < 500 && !std::filesystem::exists(written); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The polling gives up after 500 waits of 10 ms, about 5 seconds. If the file never appears,
    // both strings stay empty and the checks below fail.
    std::ifstream in(written);
    std::string first, second;
    std::getline(in, first);
    std::getline(in, second);
    EXPECT_EQ(first, "-mod");
    EXPECT_EQ(second, "fromquorvin");
}

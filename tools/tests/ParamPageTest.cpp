// The "参数设置" page on the installed configuration: the quick-hide hot key record, the grid
// base, the switches, the multi-day type's unit and range; OK writes only what changed and the
// information tree alone sends no settings-changed notice; what OK confirmed is in the user's
// file at once, and a file that cannot be written keeps the sheet open and says why.
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "datacenter/MessageRecords.h"
#include "GoldenImage.h"
#include "ImmutableFolder.h"
#include "OwnerFixture.h"
#include "SettingsWarmUp.h"
#include "WindowHostRecorder.h"
#include "config/IKLineTabCfg.h"
#include "config/IMiscellanyCfg.h"
#include "config/IMxInterfaceMng.h"
#include "platform/commctrl.h"
#include "platform/sys/FileSystem.h"
#include "settings/SystemParamSetPage.h"
#include "storage/CConfigBase.h"
#include "util/AppFolder.h"
#include "settings/SystemSetSheet.h"
#include "SundryServices.h"

using namespace tools;

namespace {

// The fixture tests drive the real settings sheet, mostly through onPage: it queues a script on
// the owner, runs the modal sheet, and the script changes controls and presses OK or Cancel. A
// test then compares the live configuration objects, the notices gathered in host->linkages and,
// for the exit prompt, the file on disk. The configuration outlives a single test, so SetUp copies
// the values the tests change and TearDown puts them back. Notices add up over several runs of the
// sheet within one test until linkages is cleared.
struct ParamPageFixture : tools_test::OwnerFixture {
    void SetUp() override
    {
        // Must run before the base SetUp, which counts the live windows and drawing objects:
        // whatever the warm-up leaves alive then belongs to the starting count and is not taken
        // for a leak in TearDown.
        tools_test::warmUpSettingsSheet();
        OwnerFixture::SetUp();
        host = std::make_unique<tools_test::RecordingHost>(false);
        IMxInterfaceMng* config = configuration();
        ASSERT_NE(config, nullptr);
        system = config->GetQuoteSys();
        kline = config->GetKLineTab();
        misc = config->GetMiscellany();
        ASSERT_TRUE(system && kline && misc);
        ASSERT_NE(hideKey(), nullptr);
        // A copy of the record, not the pointer: OK changes the record behind the pointer, and the
        // start value would change with it.
        keyAtStart = *hideKey();
        exitAtStart = system->IsExitNotify();
        fastAtStart = system->IsSellBuyQuickly();
        treeAtStart = system->IsDisplayRightInfoTree();
        baseAtStart = kline->GetMultiBase();
        leadAtStart = misc->GetDisplayLead();
        kline->GetMultiDayLine(&typeAtStart, &valueAtStart);
    }
    // Restores the values first, then frees the recorder, and calls the base last, because the
    // base compares the object counts and anything the fixture still held would be counted.
    void TearDown() override
    {
        *hideKey() = keyAtStart;
        system->SetGlobalHotKey(&keyAtStart);
        system->SetExitNotify(exitAtStart);
        system->SetSellBuyQuickly(fastAtStart);
        system->SetDisplayRightInfoTree(treeAtStart);
        kline->SetMultiBase(baseAtStart);
        kline->SetMultiDayLine(&typeAtStart, &valueAtStart);
        misc->SetDisplayLead(leadAtStart);
        host.reset();
        OwnerFixture::TearDown();
    }
    // Looks the record up again on each call, so a test reads what the configuration holds now.
    // The pointer leads into the configuration's own record, which is why TearDown can assign
    // through it. Null when no record has id 2; SetUp asserts against that, so the tests use the
    // result unchecked.
    KeyValue* hideKey()
    {
        std::vector<KeyValue*> keys;
        system->GetGlobalHotKeys(keys);
        for (KeyValue* key : keys)
            if (key && key->id == 2)
                return key;
        return nullptr;
    }
    // Runs the sheet once and returns its modal result. The script has to be queued before
    // runSystemSettings, which does not return until the sheet has closed; for the same reason the
    // script may hold the step by reference. The step gets the page object and the sheet's window,
    // and the button is pressed after it.
    INT_PTR onPage(const std::function<void(CSystemParamSetPage&, HWND)>& step, bool ok = true)
    {
        owner->play({[&, ok](HWND sheet) {
            // The permanent map yields the C++ object the sheet was created with, so the cast to
            // CSystemSetSheet holds; a temporary wrapper would be a plain CWnd.
            auto* shown = static_cast<CSystemSetSheet*>(CWnd::FromHandlePermanent(sheet));
            step(*static_cast<CSystemParamSetPage*>(shown->Page(kSystemParamPageKey)), sheet);
            ::SendMessage(sheet, WM_COMMAND, MAKEWPARAM(ok ? IDOK : IDCANCEL, BN_CLICKED), 0);
        }});
        return runSystemSettings(kSystemParamPageKey, ownerWnd());
    }
    // Imitates a user's click in two moves: CheckDlgButton only changes the mark and sends no
    // notification, so the page learns of it from the WM_COMMAND that follows. It works by control
    // id, so a hidden box can be clicked too.
    static void click(HWND page, int id)
    {
        HWND box = ::GetDlgItem(page, id);
        ::CheckDlgButton(page, id, ::IsDlgButtonChecked(page, id) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
        ::SendMessage(page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(box));
    }
    // Reads at most 63 characters; longer text is cut. The zeroed buffer gives an empty string
    // when nothing is read.
    static std::string text(HWND page, int id)
    {
        char t[64] = {};
        ::GetDlgItemText(page, id, t, sizeof t);
        return t;
    }

    std::unique_ptr<tools_test::RecordingHost> host;
    // Borrowed from the configuration; the fixture never deletes them.
    IMxQuoteSys* system = nullptr;
    IMxKLineTab* kline = nullptr;
    IMxMiscellany* misc = nullptr;
    KeyValue keyAtStart;
    int exitAtStart = 0, fastAtStart = 0, treeAtStart = 0, baseAtStart = 0, leadAtStart = 0, typeAtStart = 1, valueAtStart = 10;
};

// The exit prompt as the user's file of the system settings holds it (-1: not there).
int exitPromptOnDisk()
{
    // A new object loaded from the path on each call, so the answer comes from the file and not
    // from the values that system holds in memory.
    CConfigBase stored;
    stored.Init(0, "", GetAppDir() + "system/kwoconfig/ZelSystemUser.xml", 1);
    return stored.GetInt("//ViDevore/ExitNotify", "value", -1, "", "", LAYER_USER);
}

} // namespace

TEST(ParamPageValues, ModifierBitsAndGridPositions)
{
    EXPECT_EQ(syscodeOfHotKeyModifiers(HOTKEYF_CONTROL), 2);
    EXPECT_EQ(syscodeOfHotKeyModifiers(HOTKEYF_ALT | HOTKEYF_SHIFT), 5);
    EXPECT_EQ(syscodeOfHotKeyModifiers(HOTKEYF_CONTROL | HOTKEYF_EXT), 2) << "the extended-key flag is dropped";
    // All eight combinations of the three modifier bits must survive the way to the control's
    // flags and back.
    for (int syscode = 0; syscode < 8; ++syscode)
        EXPECT_EQ(syscodeOfHotKeyModifiers(hotKeyModifiersOfSyscode(syscode)), syscode);
    // Pairs of base and list position. 5 and 0 have no entry of their own and fall back to
    // position 0, the 2 x 2 grid.
    const int bases[][2] = {{2, 0}, {3, 1}, {4, 2}, {5, 0}, {0, 0}};
    for (const auto& b : bases)
        EXPECT_EQ(positionOfMultiBase(b[0]), b[1]) << b[0];
    // -1 is what a combo box answers with nothing selected (CB_ERR); it counts as base 2.
    EXPECT_EQ(multiBaseOfPosition(-1), 2);
    EXPECT_EQ(multiBaseOfPosition(1), 3);
}

TEST_F(ParamPageFixture, TheHotKeyInTheControlIsStoredAsCodeAndModifierBits)
{
    // The middle case clears the hot key: no key and no modifiers are stored as 0 and 0. Each case
    // differs from the one before it, so every OK is a real change, which the count of 3 at the
    // end depends on.
    const struct {
        WORD key, modifiers;
        int code, syscode;
    } cases[] = {
        {'D', HOTKEYF_ALT | HOTKEYF_SHIFT, 68, 5},
        {0, 0, 0, 0},
        {VK_F11, HOTKEYF_CONTROL, 122, 2},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(onPage([&](CSystemParamSetPage& page, HWND) { page.HotKey().SetHotKey(c.key, c.modifiers); }), IDOK);
        EXPECT_EQ(hideKey()->code, c.code);
        EXPECT_EQ(hideKey()->syscode, c.syscode);
        EXPECT_EQ(hideKey()->lParam, 0);
    }
    // The recorder is not cleared between the cases, so three OKs leave three notices.
    EXPECT_EQ(int(host->linkages.size()), 3) << "each change is announced once";
}

TEST_F(ParamPageFixture, TheGridBaseIsWrittenAndShownAgainAndAnUnknownBaseShowsTwoByTwo)
{
    ASSERT_EQ(onPage([&](CSystemParamSetPage& page, HWND) {
                  ::SendMessage(::GetDlgItem(page.m_hWnd, kMultiChartBaseId), CB_SETCURSEL, 1, 0);
              }),
              IDOK);
    // Position 1 in the list stands for base 3.
    EXPECT_EQ(kline->GetMultiBase(), 3);
    std::string shown;
    ASSERT_EQ(onPage([&](CSystemParamSetPage& page, HWND) { shown = text(page.m_hWnd, kMultiChartBaseId); }), IDOK);
    EXPECT_EQ(shown, "3 * 3");
    // Sets a base the list cannot show, behind the page's back. The notices so far are dropped so
    // that the count below belongs to the next OK alone.
    kline->SetMultiBase(5);
    host->linkages.clear();
    ASSERT_EQ(onPage([&](CSystemParamSetPage& page, HWND) { shown = text(page.m_hWnd, kMultiChartBaseId); }), IDOK);
    EXPECT_EQ(shown, "2 * 2");
    // The step touched no control, yet OK writes: the page shows position 0, which means base 2,
    // and that differs from the stored 5. Hence also the one notice.
    EXPECT_EQ(kline->GetMultiBase(), 2);
    EXPECT_EQ(int(host->linkages.size()), 1);
}

TEST_F(ParamPageFixture, TheInformationTreeAloneIsWrittenWithoutANoticeAndHiddenFastTradingIsStillWritten)
{
    ASSERT_EQ(onPage([&](CSystemParamSetPage& page, HWND sheet) {
                  // The picture is taken before the click, so the golden image shows the page as
                  // it opens.
                  HBITMAP picture = platform::renderWindow(sheet, true);
                  EXPECT_TRUE(quorvin_test::matchesGolden(picture, "settings-sheet-parameters"));
                  DeleteObject(picture);
                  click(page.m_hWnd, kInfoTreeId);
              }),
              IDOK);
    EXPECT_EQ(system->IsDisplayRightInfoTree(), treeAtStart ? 0 : 1);
    // Also the starting point for the count further down: the single notice there can only come
    // from the fast trading switch.
    EXPECT_TRUE(host->linkages.empty());

    bool fastShown = true;
    ASSERT_EQ(onPage([&](CSystemParamSetPage& page, HWND) {
                  fastShown = ::IsWindowVisible(::GetDlgItem(page.m_hWnd, kFastTradingId)) != FALSE;
                  click(page.m_hWnd, kFastTradingId);
              }),
              IDOK);
    // Visibility is only checked without trade support. The value below must be written in either
    // case, shown or hidden.
    if (system->IsSupportTrade() == 0) {
        EXPECT_FALSE(fastShown);
    }
    EXPECT_EQ(system->IsSellBuyQuickly(), fastAtStart ? 0 : 1);
    EXPECT_EQ(int(host->linkages.size()), 1);
}

TEST_F(ParamPageFixture, TheMultiMinuteBoxSwitchesUnitAndRangeAndTheTypeIsWritten)
{
    // The test reads the day side first and the minute side after the click. Starting from type 2,
    // the click would go the other way and the expected pairs would be swapped.
    ASSERT_EQ(typeAtStart, 1);
    std::vector<std::string> values;
    int minuteMaximum = 0, dayMaximum = 0;
    ASSERT_EQ(onPage([&](CSystemParamSetPage& page, HWND) {
                  values.push_back(text(page.m_hWnd, kMultiDayValueId));
                  dayMaximum = page.RangeMaximum();
                  click(page.m_hWnd, kMultiMinuteId);
                  values.push_back(text(page.m_hWnd, kMultiDayValueId));
                  minuteMaximum = page.RangeMaximum();
                  EXPECT_EQ(page.MultiDayType(), 2);
              }),
              IDOK);
    // The click replaces the day value 10 by 2 and lowers the maximum from 1000 to 240; the 2 is
    // then what OK stores with type 2.
    EXPECT_EQ(values, (std::vector<std::string>{"10", "2"}));
    EXPECT_EQ(dayMaximum, 1000);
    EXPECT_EQ(minuteMaximum, 240);
    int type = 0, value = 0;
    kline->GetMultiDayLine(&type, &value);
    EXPECT_EQ(type, 2);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(kline->GetMultiSetFirst(), 0);
}

TEST_F(ParamPageFixture, CancelAfterChangesLeavesTheConfigurationUntouched)
{
    // Four controls of different kinds are changed before Cancel. None of the changes may reach
    // the configuration, and no notice may go out.
    ASSERT_EQ(onPage(
                  [&](CSystemParamSetPage& page, HWND) {
                      page.HotKey().SetHotKey('Q', HOTKEYF_ALT);
                      click(page.m_hWnd, kExitPromptId);
                      click(page.m_hWnd, kLeadingLineId);
                      ::SendMessage(::GetDlgItem(page.m_hWnd, kMultiChartBaseId), CB_SETCURSEL, 2, 0);
                  },
                  false),
              IDCANCEL);
    EXPECT_EQ(hideKey()->code, keyAtStart.code);
    EXPECT_EQ(system->IsExitNotify(), exitAtStart);
    EXPECT_EQ(misc->GetDisplayLead(), leadAtStart);
    EXPECT_EQ(kline->GetMultiBase(), baseAtStart);
    EXPECT_TRUE(host->linkages.empty());
}

TEST_F(ParamPageFixture, WhatOkConfirmedIsInTheUsersFileAtOnce)
{
    // Twice, so that the value on disk is the one of this OK whatever the file held before.
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(onPage([&](CSystemParamSetPage& page, HWND) { click(page.m_hWnd, kExitPromptId); }), IDOK);
        // With a start value of 1 the rounds expect 0 and then 1, so the second round also leaves
        // the prompt as it was.
        const int expected = round == 0 ? (exitAtStart ? 0 : 1) : exitAtStart;
        EXPECT_EQ(system->IsExitNotify(), expected);
        EXPECT_EQ(exitPromptOnDisk(), expected) << "round " << round << ": confirmed but only in memory";
        // Nothing may be left waiting for a later save once the sheet has closed.
        EXPECT_EQ(system->IsModified(), 0);
    }
}

TEST_F(ParamPageFixture, AFileThatCannotBeWrittenKeepsTheSheetOpenSaysWhyAndKeepsTheEarlierFile)
{
    // The file holds the value at the start (written through the sheet itself), then the user
    // changes it on a folder that refuses the write.
    ASSERT_EQ(onPage([&](CSystemParamSetPage& page, HWND) { click(page.m_hWnd, kExitPromptId); }), IDOK);
    // Two clicks in two runs bring the value back to the start but force it into the file, so
    // exitPromptOnDisk answers a real value and not -1.
    ASSERT_EQ(onPage([&](CSystemParamSetPage& page, HWND) { click(page.m_hWnd, kExitPromptId); }), IDOK);
    ASSERT_EQ(exitPromptOnDisk(), exitAtStart);
    const std::string folder = GetAppDir() + "system/kwoconfig";
    const struct {
        const char* name;
        const char* reason;
    } roads[] = {{"full disk", "磁盘空间已满"}, {"read-only folder", "文件夹不可写"}};
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        std::unique_ptr<ImmutableFolder> readOnly;
        // One road makes the writes fail with ENOSPC inside the platform layer, the other sets the
        // immutable attribute on the real folder. Each must lead to its own reason in the message.
        if (std::string(road.name) == "full disk") {
            platform::sys::failWritesForTests(ENOSPC);
        } else {
            readOnly = std::make_unique<ImmutableFolder>(folder);
            if (!readOnly->set()) {
                // Setting the attribute needs a privilege the process may lack. That is reported
                // as a failure, and the rest of this road is skipped because its OK would simply
                // succeed.
                ADD_FAILURE() << "the immutable attribute cannot be set on " << folder;
                continue;
            }
        }
        // Answers the message box of the refused OK; without an answer the modal box would hold up
        // the script.
        quorvin_test::BoxResponder boxes({IDOK});
        bool stillOpen = false, keptOnScreen = false;
        int onDiskMeanwhile = 0;
        // Two steps: the first changes the box and presses OK, which is refused; the second finds
        // the sheet still open, looks at page and file, lifts the obstacle and presses OK again.
        owner->play({[&](HWND sheet) {
                         auto* shown = static_cast<CSystemSetSheet*>(CWnd::FromHandlePermanent(sheet));
                         click(shown->Page(kSystemParamPageKey)->m_hWnd, kExitPromptId);
                         ::SendMessage(sheet, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                     },
                     [&](HWND sheet) {
                         stillOpen = ::IsWindow(sheet) && ::IsWindowVisible(sheet);
                         auto* shown = static_cast<CSystemSetSheet*>(CWnd::FromHandlePermanent(sheet));
                         HWND page = shown->Page(kSystemParamPageKey)->m_hWnd;
                         // The box must show the opposite of the start value: with exitAtStart 1
                         // it has to be unchecked, and false == !1 holds.
                         keptOnScreen = (::IsDlgButtonChecked(page, kExitPromptId) == BST_CHECKED) == !exitAtStart;
                         onDiskMeanwhile = exitPromptOnDisk();
                         // Room again: the same OK now goes through.
                         platform::sys::failWritesForTests(0);
                         readOnly.reset();
                         ::SendMessage(sheet, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                     }});
        const INT_PTR result = runSystemSettings(kSystemParamPageKey, ownerWnd());
        // Repeated here in case the second step never ran. A failure still switched on would spoil
        // the next road and the later tests; doing it twice is harmless.
        platform::sys::failWritesForTests(0);
        readOnly.reset();
        EXPECT_EQ(result, IDOK);
        EXPECT_TRUE(stillOpen) << "the sheet closed as if saved";
        EXPECT_TRUE(keptOnScreen) << "the user's change is gone from the page";
        EXPECT_EQ(onDiskMeanwhile, exitAtStart) << "the earlier file is not whole";
        // Exactly one box: the first OK complains, the second does not. The assertion also guards
        // the index 0 below.
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_NE(boxes.boxes[0].text.find("系统参数"), std::string::npos) << boxes.boxes[0].text;
        EXPECT_NE(boxes.boxes[0].text.find(road.reason), std::string::npos) << boxes.boxes[0].text;
        EXPECT_EQ(exitPromptOnDisk(), exitAtStart ? 0 : 1) << "the second OK did not write";
        // Back to the start for the next road.
        ASSERT_EQ(onPage([&](CSystemParamSetPage& page, HWND) { click(page.m_hWnd, kExitPromptId); }), IDOK);
    }
}

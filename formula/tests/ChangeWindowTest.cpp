// The formula-change window "msgcorewnd": additions, deletions, renames and changes reach the
// formula set, the main window (linkage 10012 by the flag masks) and exactly the calculators
// that show the formula; a destroyed calculator gets nothing more; records not sent by the
// plug-in are refused.
#include <atomic>
#include <cerrno>
#include <thread>

#include "CalcFakes.h"
#include "TestFolder.h"
#include "FormulaFixture.h"
#include "calc/CalcEnvironment.h"
#include "calc/WindowHelpers.h"
#include "calc/WndMsgCore.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/headless.h"
#include "platform/sys/FileSystem.h"
#include "platform/winctrl.h"
#include "service/FormulaCalc.h"
#include "service/FormulaCore.h"
#include "service/FormulaTree.h"

using namespace formula;
using namespace formula::test;

namespace {

// Builds a definition of kind 1, the kind that stored() looks up and the calculators add, so a
// formula made here with another kind would not be found by the fixture.
FormulaDefinition definition(const char* name, const char* source)
{
    FormulaDefinition d;
    d.name = name;
    d.description = name;
    d.kind = 1;
    d.source = source;
    return d;
}

// Gives each of two calculators its own chart and its own formula, MYMA for the first and OTHER
// for the second. Which chart recorded a call therefore shows which calculator a notification
// reached.
class ChangeWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(core.GetStorage()->AddFormula(definition("MYMA", "A:MA(C,3)")));
        ASSERT_TRUE(core.GetStorage()->AddFormula(definition("OTHER", "B:MA(C,5)")));
        // The window has to exist before the calculators add their formulas: a notification sent
        // without a window is dropped and returns 0, so their registrations as listeners would be
        // lost.
        ASSERT_TRUE(core.CreateChangeWindow());
        window()->SetMainWnd(&mainWnd);
        first = core.CreateFormulaCalc(&firstChart);
        second = core.CreateFormulaCalc(&secondChart);
        ASSERT_EQ(first->AddFormula("MYMA", 1, {}), 1);
        ASSERT_EQ(second->AddFormula("OTHER", 1, {}), 1);
    }
    void TearDown() override
    {
        // ADestroyedCalculatorGetsNothingMore leaves second null, so the release below also runs
        // with a null pointer.
        core.ReleaseFormulaCalc(first);
        core.ReleaseFormulaCalc(second);
        // Creating the change window made this thread the user interface's. A default-constructed
        // id stands for no thread, so the next test starts without that mark.
        SetUiThread(std::thread::id());
    }
    CWndMsgCore* window() { return core.GetChangeWindow(); }
    // Returns the object the set itself holds, not a copy, so a test can edit its fields in place.
    // Gives null when no formula of kind 1 has the name.
    CIndexFormula* stored(const std::string& name)
    {
        CIndexFormula* formula = nullptr;
        return core.GetFormulaSet()->FindFormula(name, 1, formula) ? formula : nullptr;
    }
    // Announces a change the way an editor would: the stored object is edited first, then sent
    // with its old name beside it. With a newName the formula must exist, because it is
    // dereferenced; without one, only the flags tell what changed. Returns the window's answer, 1
    // when the change was handled.
    int change(const std::string& name, int flags, const std::string& newName = "")
    {
        IndexChangeInfo info;
        info.formula = stored(name);
        info.oldName = name;
        info.changeFlags = flags;
        // Renamed before sending, so the message carries both names: for MYMA to MYMA2, oldName is
        // "MYMA" and formula->m_name is already "MYMA2". The old one is needed to find the
        // listeners, the new one to file them again.
        if (!newName.empty())
            info.formula->m_name = newName;
        return core.SendIndexNotify(INDEX_CHANGE_CHANGED, &info);
    }

    // Members are destroyed in reverse order, so the charts and the main window go before core.
    // The calculators created with those charts are therefore released in TearDown, while the
    // charts still exist.
    CFormulaCore core;
    RecordingMainWnd mainWnd;
    RecordingChart firstChart, secondChart;
    IFormulaCalc* first = nullptr;
    IFormulaCalc* second = nullptr;
};

} // namespace

TEST_F(ChangeWindowTest, ChangesReachOnlyTheCalculatorsShowingTheFormula)
{
    EXPECT_EQ(window()->ListenerCount("MYMA", 1), 1u);
    first->AddFormula("MYMA", 1, {}); // registered twice: one entry (the key is its address)
    EXPECT_EQ(window()->ListenerCount("MYMA", 1), 1u);

    // Flags 0x200 reach the calculators but not the main window; flags 2 the reverse.
    EXPECT_EQ(change("MYMA", 0x200), 1);
    // The recorded text holds the old name, the current name and the flags in decimal, so 0x200
    // appears as 512. Without a rename both names are equal.
    EXPECT_EQ(firstChart.calls, (std::vector<std::string>{"MYMA-1>MYMA/512"}));
    EXPECT_TRUE(secondChart.calls.empty());
    EXPECT_TRUE(mainWnd.linkages.empty());
    EXPECT_EQ(change("MYMA", 2), 1);
    // Still the one call from the 0x200 change: flags 2 added nothing for the chart.
    EXPECT_EQ(firstChart.calls.size(), 1u);
    ASSERT_EQ(mainWnd.linkages.size(), 1u);
    EXPECT_EQ(mainWnd.linkages[0].message, 10012);
    EXPECT_EQ(mainWnd.linkages[0].type, 10012);
    EXPECT_EQ(mainWnd.linkages[0].change, FORMULA_CHANGE_CHANGED);
    EXPECT_EQ(mainWnd.linkages[0].formula, "MYMA");

    // A formula the chart stopped showing is no longer its business.
    second->RemoveFormula("OTHER", 1);
    // Removing the formula from the calculator must also take its entry out of the window, or the
    // change sent next would still reach secondChart.
    EXPECT_EQ(window()->ListenerCount("OTHER", 1), 0u);
    change("OTHER", 0x200);
    EXPECT_TRUE(secondChart.calls.empty());
}

TEST_F(ChangeWindowTest, ARenameMovesTheListenersToTheNewKey)
{
    EXPECT_EQ(change("MYMA", INDEX_NOTIFY_RENAMED, "MYMA2"), 1);
    EXPECT_EQ(firstChart.calls, (std::vector<std::string>{"MYMA-1>MYMA2/1"}));
    EXPECT_NE(stored("MYMA2"), nullptr);
    EXPECT_EQ(stored("MYMA"), nullptr);
    // The calculator's own list follows the rename too, not only the window's listener table and
    // the set.
    EXPECT_TRUE(first->HasFormula("MYMA2"));
    EXPECT_FALSE(first->HasFormula("MYMA"));
    EXPECT_EQ(window()->ListenerCount("MYMA2", 1), 1u);
    EXPECT_EQ(window()->ListenerCount("MYMA", 1), 0u);
    ASSERT_EQ(mainWnd.linkages.size(), 1u);
    // The main window gets both names: name holds the old one, formula the new one.
    EXPECT_EQ(mainWnd.linkages[0].name, "MYMA");
    EXPECT_EQ(mainWnd.linkages[0].formula, "MYMA2");

    // A later change is looked up under the new name, so this call arrives only if the listener
    // entry really moved.
    change("MYMA2", 0x200);
    EXPECT_EQ(firstChart.calls.back(), "MYMA2-1>MYMA2/512");
    const size_t calls = firstChart.calls.size();
    // Nothing is left under the old key.
    IndexChangeInfo old;
    // Filled by hand because change("MYMA") would look up a name the set no longer has and send a
    // null formula. Here the formula is valid and just the old name is stale, so silence means
    // that no listener is left under it.
    old.formula = stored("MYMA2");
    old.oldName = "MYMA";
    old.changeFlags = 0x200;
    core.SendIndexNotify(INDEX_CHANGE_CHANGED, &old);
    EXPECT_EQ(firstChart.calls.size(), calls);
}

TEST_F(ChangeWindowTest, AddingAndDeletingAFormula)
{
    // Not deleted here: the set takes over this very object, as the pointer comparison below
    // shows.
    auto* added = new CIndexFormula();
    added->m_name = "NEW";
    added->m_kind = 1;
    // What the second argument must point to depends on the code: the formula itself for an
    // addition or a deletion, an IndexChangeInfo for a change, an IndexNotifyRecord for a
    // listener's registration.
    EXPECT_EQ(core.SendIndexNotify(INDEX_CHANGE_ADDED, added), 1);
    EXPECT_EQ(stored("NEW"), added);
    ASSERT_EQ(mainWnd.linkages.size(), 1u);
    EXPECT_EQ(mainWnd.linkages[0].change, FORMULA_CHANGE_ADDED);
    EXPECT_EQ(mainWnd.linkages[0].name, "NEW");

    EXPECT_EQ(core.SendIndexNotify(INDEX_CHANGE_DELETED, stored("MYMA")), 1);
    EXPECT_EQ(stored("MYMA"), nullptr);
    // The deletion message has no flags of its own, yet the chart is told with 1024 (0x400), which
    // sets a deletion apart from the other changes.
    EXPECT_EQ(firstChart.calls, (std::vector<std::string>{"MYMA-1>MYMA/1024"}));
    ASSERT_EQ(mainWnd.linkages.size(), 2u);
    EXPECT_EQ(mainWnd.linkages[1].change, FORMULA_CHANGE_DELETED);
    EXPECT_EQ(mainWnd.linkages[1].name, "MYMA");
}

// The user's formula file is written as each change is announced, not only when the frame
// closes: a formula the user saved is on the disk while the client still runs.
TEST(ChangeWindowUserFile, EachAnnouncedChangeIsOnTheDiskAtOnce)
{
    // Declared before core, so the folder outlives it.
    TestFolder folder;
    CFormulaCore core;
    ASSERT_GT(core.OpenFormulaStore(folder.path().string() + "/"), 100);
    ASSERT_TRUE(core.CreateChangeWindow());
    // What a client started now would load from the folder.
    auto onDisk = [&](const std::string& name) {
        // A second core that reads the folder afresh shows what is in the file, not what the first
        // core holds in memory.
        CFormulaCore restarted;
        restarted.OpenFormulaStore(folder.path().string() + "/");
        CIndexFormula* found = nullptr;
        // The source is returned as a copy, because the formula belongs to the restarted core,
        // which ends with this lambda. "none" keeps a missing formula apart from one with an empty
        // source.
        return restarted.GetFormulaSet()->FindFormula(name, 1, found) ? found->m_source : std::string("none");
    };
    auto* added = new CIndexFormula();
    added->m_name = "MINEFILED";
    added->m_kind = 1;
    added->m_formulaType = 1;
    // The Chinese text in braces and the closing semicolon must come back from the file unchanged.
    added->m_source = "{中文}A:MA(C,5);";
    ASSERT_EQ(core.SendIndexNotify(INDEX_CHANGE_ADDED, added), 1);
    EXPECT_EQ(onDisk("MINEFILED"), "{中文}A:MA(C,5);") << "added";

    IndexChangeInfo info;
    info.formula = added;
    info.oldName = "MINEFILED";
    // The type stays the same in this rename, so the old type equals the current one.
    info.oldFormulaType = added->m_formulaType;
    info.changeFlags = INDEX_NOTIFY_RENAMED;
    added->m_name = "RENAMEDFILED";
    ASSERT_EQ(core.SendIndexNotify(INDEX_CHANGE_CHANGED, &info), 1);
    // The old name must vanish from the file as well; otherwise a restarted client would load the
    // formula under both names.
    EXPECT_EQ(onDisk("MINEFILED"), "none") << "renamed";
    EXPECT_EQ(onDisk("RENAMEDFILED"), "{中文}A:MA(C,5);") << "renamed";

    ASSERT_EQ(core.SendIndexNotify(INDEX_CHANGE_DELETED, added), 1);
    EXPECT_EQ(onDisk("RENAMEDFILED"), "none") << "deleted";
    SetUiThread(std::thread::id()); // the change window made this thread the user interface's
}

// A formula file that cannot be written (a full disk): the user is told once what was not saved
// and why, the file on disk stays as it was, and the change is written with the next save that
// works.
TEST(ChangeWindowUserFile, AFileThatCannotBeWrittenIsToldOnceAndWrittenLater)
{
    TestFolder folder;
    CFormulaCore core;
    ASSERT_GT(core.OpenFormulaStore(folder.path().string() + "/"), 100);
    ASSERT_TRUE(core.CreateChangeWindow());
    auto onDisk = [&](const std::string& name) {
        CFormulaCore restarted;
        restarted.OpenFormulaStore(folder.path().string() + "/");
        CIndexFormula* found = nullptr;
        return restarted.GetFormulaSet()->FindFormula(name, 1, found) ? found->m_source : std::string("none");
    };
    auto add = [&](const char* name) {
        auto* added = new CIndexFormula();
        added->m_name = name;
        added->m_kind = 1;
        added->m_formulaType = 1;
        added->m_source = "A:MA(C,5);";
        return core.SendIndexNotify(INDEX_CHANGE_ADDED, added);
    };
    std::vector<std::string> boxes;
    // Stands in for the user: notes each box's text and answers OK. It refers to boxes, so the
    // previous responder is put back before that vector goes away.
    auto previous = platform::setMessageBoxResponder([&boxes](const platform::MessageBoxRequest& r) {
        boxes.push_back(r.text);
        return IDOK;
    });
    platform::sys::failWritesForTests(ENOSPC);
    // The announcement still succeeds with 1 although the save fails: the formula is kept in
    // memory and just the file lags behind.
    ASSERT_EQ(add("FULLONE"), 1);
    ASSERT_EQ(add("FULLTWO"), 1);
    platform::sys::failWritesForTests(0);
    EXPECT_EQ(onDisk("FULLONE"), "none");
    ASSERT_EQ(boxes.size(), 1u) << "told once while the disk stays full";
    // The text must name what was not saved (用户公式, the user's formulas) and, in the next check,
    // the reason (磁盘空间已满, the disk is full).
    EXPECT_NE(boxes[0].find("用户公式"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("磁盘空间已满"), std::string::npos) << boxes[0];
    ASSERT_EQ(add("ROOMAGAIN"), 1);
    // Nothing announces FULLONE again, so finding it on disk means that the save caused by
    // ROOMAGAIN also wrote the change left over from the failure.
    EXPECT_EQ(onDisk("FULLONE"), "A:MA(C,5);") << "the kept change was not written later";
    EXPECT_EQ(onDisk("ROOMAGAIN"), "A:MA(C,5);");
    EXPECT_EQ(boxes.size(), 1u);
    platform::setMessageBoxResponder(previous);
    SetUiThread(std::thread::id());
}

TEST_F(ChangeWindowTest, ADestroyedCalculatorGetsNothingMore)
{
    core.ReleaseFormulaCalc(second);
    // Cleared so that TearDown does not release the same calculator a second time.
    second = nullptr;
    EXPECT_EQ(window()->ListenerCount("OTHER", 1), 0u);
    // OTHER is still in the set, so the change itself is valid; it just has no listener any more.
    change("OTHER", 0x200);
    EXPECT_TRUE(secondChart.calls.empty());
}

TEST_F(ChangeWindowTest, RecordsNotSentByThePluginAndUnknownCodesAreRefused)
{
    IndexChangeInfo info;
    info.formula = stored("MYMA");
    info.oldName = "MYMA";
    info.changeFlags = 0x200;
    // The record is complete and its code is known, so the 0 can come only from the route: it was
    // sent straight to the window instead of through SendIndexNotify.
    EXPECT_EQ(::SendMessage(window()->GetSafeHwnd(), kIndexChangeMessage, INDEX_CHANGE_CHANGED,
                            reinterpret_cast<LPARAM>(&info)),
              0);
    EXPECT_TRUE(firstChart.calls.empty());
    EXPECT_EQ(core.SendIndexNotify(9, &info), 0);
    EXPECT_TRUE(firstChart.calls.empty());
}

TEST(ChangeWindowLifetime, MessagesBeforeTheWindowExistsAreDropped)
{
    CFormulaCore core;
    RecordingChart chart;
    IFormulaCalc* calc = core.CreateFormulaCalc(&chart);
    IndexNotifyRecord record;
    // With no window to receive it, the registration is answered with 0 instead of waiting or
    // failing.
    EXPECT_EQ(core.SendIndexNotify(INDEX_CHANGE_LISTEN, &record), 0);
    core.ReleaseFormulaCalc(calc);
    core.ReleaseAtFrameClose();
    core.ReleaseAtFrameClose(); // twice is harmless
    EXPECT_EQ(core.GetChangeWindow(), nullptr);
}

TEST_F(ChangeWindowTest, MessageBoxesAreOwnedByTheMainWindow)
{
    std::vector<HWND> owners;
    auto previous = platform::setMessageBoxResponder([&owners](const platform::MessageBoxRequest& r) {
        owners.push_back(r.owner);
        return IDOK;
    });
    // The fake main window borrows the change window's handle, so there is a real window to own
    // the box.
    mainWnd.hwnd = window()->GetSafeHwnd();
    IModulePluginMgr::getInstance()->RegisterMainWnd(&mainWnd);
    EXPECT_EQ(MainWndMessageBox(nullptr, "公式已删除", "提示", MB_OK), IDOK);
    // Unregistered before the fixture's mainWnd is destroyed. The next box then has no main window
    // to fall back on, and its owner is null.
    IModulePluginMgr::getInstance()->RegisterMainWnd(nullptr);
    EXPECT_EQ(MainWndMessageBox(nullptr, "公式已删除", "提示", MB_OK), IDOK);
    platform::setMessageBoxResponder(previous);
    EXPECT_EQ(owners, (std::vector<HWND>{mainWnd.hwnd, nullptr}));
}

TEST_F(ChangeWindowTest, ACalculatorOnATaskThreadRegistersThroughTheUserInterfaceThread)
{
    // Shares secondChart, whose own calculator shows only OTHER, so a MYMA call recorded there can
    // have come only through this third calculator.
    IFormulaCalc* third = core.CreateFormulaCalc(&secondChart);
    const HWND target = window()->GetSafeHwnd();
    std::atomic<bool> done{false};
    std::thread task([&] {
        // Blocks until the user-interface thread has handled the registration.
        third->AddFormula("MYMA", 1, {});
        // Set before the message is posted. The other way round, the loop could take the message,
        // still see done as false and then wait in GetMessage for a message that never comes.
        done = true;
        ::PostMessage(target, WM_NULL, 0, 0); // wakes the loop below
    });
    MSG message;
    // Must run before the join: the task waits for this thread to handle its registration, so
    // joining first would leave both threads waiting for each other.
    while (!done && ::GetMessage(&message, nullptr, 0, 0))
        ::DispatchMessage(&message);
    task.join();
    EXPECT_EQ(window()->ListenerCount("MYMA", 1), 2u);
    change("MYMA", 0x200);
    EXPECT_EQ(secondChart.calls, (std::vector<std::string>{"MYMA-1>MYMA/512"}));
    // TearDown knows only first and second, so this one is released here; the count then falls
    // from 2 back to 1.
    core.ReleaseFormulaCalc(third);
    EXPECT_EQ(window()->ListenerCount("MYMA", 1), 1u);
}

TEST_F(ChangeWindowTest, TheManagerTreeFollowsTheChanges)
{
    // Notes each call as text, so one comparison at the end checks both the calls and their order.
    struct Tree : IFormulaTree {
        std::vector<std::string> calls;
        void AddItem(CIndexFormula* f) override { calls.push_back("add " + f->m_name); }
        void RemoveItem(CIndexFormula* f) override { calls.push_back("remove " + f->m_name); }
        void UpdateItem(int kind, const std::string& oldName, CIndexFormula* f) override
        {
            calls.push_back("update " + std::to_string(kind) + " " + oldName + ">" + f->m_name);
        }
    } tree;
    core.SetFormulaTree(&tree);
    auto* added = new CIndexFormula();
    added->m_name = "NEW";
    added->m_kind = 1;
    core.SendIndexNotify(INDEX_CHANGE_ADDED, added);
    change("NEW", INDEX_NOTIFY_RENAMED, "NEWER");
    core.SendIndexNotify(INDEX_CHANGE_DELETED, stored("NEWER"));
    // Detached before the local tree goes out of scope, as the core was given just its address.
    core.SetFormulaTree(nullptr);
    EXPECT_EQ(tree.calls,
              (std::vector<std::string>{"add NEW", "update 1 NEW>NEWER", "remove NEWER"}));
}

// The service's own tree: built from the set with its kinds and types, in step with additions,
// changes of type, renames and deletions; gone when the frame closes.
TEST_F(ChangeWindowTest, TheServicesTreeHoldsTheSetsFormulas)
{
    // The type is set before the tree is built, so OTHER is filed under 3 while MYMA stays under
    // 0, which gives the types {0, 3}.
    stored("OTHER")->m_formulaType = 3;
    auto* tree = static_cast<CFormulaTree*>(core.BuildFormulaTree());
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(core.BuildFormulaTree(), tree); // built once
    EXPECT_EQ(tree->GetCount(), 2u);
    EXPECT_EQ(tree->TypesOf(1), (std::vector<uint16_t>{0, 3}));
    auto* added = new CIndexFormula();
    added->m_name = "AAA";
    added->m_kind = 1;
    added->m_formulaType = 0;
    core.SendIndexNotify(INDEX_CHANGE_ADDED, added);
    core.SendIndexNotify(INDEX_CHANGE_ADDED, added); // once per formula
    auto names = [&](uint16_t type) {
        std::vector<std::string> out;
        for (const CFormulaTree::Item* item : tree->ItemsOf(1, type))
            out.push_back(item->name);
        return out;
    };
    // AAA was added last but comes first, so items are ordered by name within a type. It appears
    // once although its addition was announced twice.
    EXPECT_EQ(names(0), (std::vector<std::string>{"AAA", "MYMA"}));
    // The type is edited before the rename is sent, so one message has to move the item in both
    // respects: from MYMA under type 0 to ZMA under type 3.
    stored("MYMA")->m_formulaType = 3;
    change("MYMA", INDEX_NOTIFY_RENAMED, "ZMA");
    EXPECT_EQ(names(0), (std::vector<std::string>{"AAA"}));
    EXPECT_EQ(names(3), (std::vector<std::string>{"OTHER", "ZMA"}));
    EXPECT_EQ(tree->Find("MYMA", 1), nullptr);
    ASSERT_NE(tree->Find("ZMA", 1), nullptr);
    EXPECT_EQ(tree->Find("ZMA", 1)->formula, stored("ZMA"));
    core.SendIndexNotify(INDEX_CHANGE_DELETED, stored("AAA"));
    // Two at the start, three with AAA, two again after its deletion; the rename did not alter the
    // count.
    EXPECT_EQ(tree->GetCount(), 2u);
    EXPECT_EQ(tree->Find("AAA", 1), nullptr);
    // The tree pointer must not be used after this. TearDown still releases both calculators
    // afterwards, so that has to work with the window already closed.
    core.ReleaseAtFrameClose();
    EXPECT_EQ(core.GetFormulaTree(), nullptr);
}

namespace {

// A window that takes key-down messages in its pre-translation and notes what it was offered.
class KeyTakingWindow : public CWnd {
public:
    BOOL PreTranslateMessage(MSG* message) override
    {
        // Noted before the answer is given, so messages the window declines are recorded too.
        offered.push_back(message->message);
        return message->message == WM_KEYDOWN;
    }
    std::vector<UINT> offered;
};

} // namespace

// The plug-in's pre-translation reaches only its own windows (a child's message goes to the
// nearest of them).
TEST(PluginPreTranslation, OnlyThePluginsOwnWindowsSeeTheMessages)
{
    KeyTakingWindow own, child, foreign;
    ASSERT_TRUE(own.CreateEx(0, nullptr, "own", WS_POPUP, 0, 0, 60, 40, nullptr, nullptr));
    ASSERT_TRUE(child.CreateEx(0, nullptr, "child", WS_CHILD, 0, 0, 20, 20, own.m_hWnd, nullptr));
    ASSERT_TRUE(foreign.CreateEx(0, nullptr, "foreign", WS_POPUP, 0, 0, 60, 40, nullptr, nullptr));
    // Only own is registered; child belongs to it merely through its parent, and foreign has no
    // link to it at all.
    RegisterPluginWindow(&own);
    MSG key{};
    key.hwnd = child.m_hWnd;
    key.message = WM_KEYDOWN;
    EXPECT_EQ(PreTranslatePluginMessage(&key), 1);
    EXPECT_TRUE(child.offered.empty()); // not the plug-in's: the walk goes on to its parent
    key.message = WM_KEYUP;
    // A key-up is offered to own but not taken, so the result is 0. The record below shows that it
    // still arrived, which a result of 0 alone would not tell.
    EXPECT_EQ(PreTranslatePluginMessage(&key), 0);
    EXPECT_EQ(own.offered, (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP}));
    key.hwnd = foreign.m_hWnd;
    key.message = WM_KEYDOWN;
    EXPECT_EQ(PreTranslatePluginMessage(&key), 0);
    EXPECT_TRUE(foreign.offered.empty());
    EXPECT_EQ(PreTranslatePluginMessage(nullptr), 0);
    UnregisterPluginWindow(&own);
    key.hwnd = child.m_hWnd;
    // The same message that gave 1 while own was registered now gives 0, and own's record stays at
    // two entries.
    EXPECT_EQ(PreTranslatePluginMessage(&key), 0);
    EXPECT_EQ(own.offered.size(), 2u);
    // The child goes before its parent, since destroying a parent window also destroys its
    // children.
    child.DestroyWindow();
    own.DestroyWindow();
    foreign.DestroyWindow();
}

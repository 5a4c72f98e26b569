// Object registry, linkage router and hot key manager.
#include <gtest/gtest.h>

#include "HostObjects.h"
#include "HostTestSupport.h"
#include "StatusLines.h"
#include "platform/headless.h"

namespace {

class FakeMainWnd; // only its address matters

struct RegistryCase {
    const char* id;
    bool withMainWindow;
    const char* expect; // "main", "map", "lookup", "null"
};

TEST(ObjectRegistry, AnswersByIdInItsOrder)
{
    const RegistryCase cases[] = {
        {"IMainWnd", true, "main"},
        {"imainwnd", true, "lookup"},   // case matters: goes on to the map and the manager
        {"IMainWnd", false, "lookup"},  // no main window yet: the manager's answer
        {"Mapped", true, "map"},
        {"Nobody.Knows", true, "null"},
    };
    int mainWnd = 0, mapped = 0, lookedUp = 0;
    for (const RegistryCase& c : cases) {
        CObjectManager registry;
        class Held : public CRegistryObject {};
        auto* held = new Held;
        registry.SetObject("Mapped", held);
        registry.SetMainWnd(c.withMainWindow ? reinterpret_cast<IMainWnd*>(&mainWnd) : nullptr);
        registry.SetServiceLookup([&](const char* id, void*) -> void* {
            return std::string(id) == "Nobody.Knows" ? nullptr : &lookedUp;
        });
        void* got = registry.GetObject(c.id, nullptr);
        std::string expect = c.expect;
        void* want = expect == "main" ? static_cast<void*>(&mainWnd)
                     : expect == "map"  ? static_cast<void*>(held)
                     : expect == "lookup" ? static_cast<void*>(&lookedUp)
                                          : nullptr;
        EXPECT_EQ(got, want) << c.id << " main window " << c.withMainWindow;
        registry.ClearObjects();
        EXPECT_EQ(registry.ObjectCount(), 0u);
    }
    (void)mapped;
}

class LinkageTest : public ::testing::Test {
protected:
    CLinkageMsgManager router;
};

TEST_F(LinkageTest, UnknownAndEmptiedIds)
{
    TestBizWindow a;
    CLinkageParam record(10003);
    EXPECT_EQ(router.Dispatch(10003, &record, 0, FALSE), -1);
    router.AddListener(10003, &a);
    router.RemoveListener(10003, &a);
    EXPECT_EQ(router.RemoveListener(4242, &a), 1); // unknown id
    EXPECT_EQ(router.Dispatch(10003, &record, 0, FALSE), 0);
    EXPECT_TRUE(a.linkages.empty());
}

TEST_F(LinkageTest, DuplicatesAndTwoIds)
{
    TestBizWindow a;
    router.AddListener(1, &a);
    router.AddListener(1, &a);
    router.AddListener(2, &a);
    EXPECT_EQ(router.ListenerCount(1), 1u);
    CLinkageParam one(1), two(2);
    router.Dispatch(1, &one, 7, FALSE);
    router.Dispatch(2, &two, 8, FALSE);
    ASSERT_EQ(a.linkages.size(), 2u);
    EXPECT_EQ(a.linkages[0].record, &one); // sent: the caller's own record
    EXPECT_EQ(a.linkages[0].extra, 7);
    EXPECT_EQ(a.linkages[1].record, &two);
}

TEST_F(LinkageTest, OwnerFilterSentAndPosted)
{
    TestLayout pageA, pageB;
    pageA.key = "[public_owner]quote";
    pageB.key = "[other]quote";
    TestBizWindow first(nullptr, &pageA), second(nullptr, &pageA), filtered(nullptr, &pageB), bare;
    for (TestBizWindow* w : {&first, &second, &filtered, &bare})
        router.AddListener(2025, w);

    // No owner: everybody.
    CLinkageParam open(2025);
    router.Dispatch(2025, &open, 0, FALSE);
    for (TestBizWindow* w : {&first, &second, &filtered, &bare})
        EXPECT_EQ(w->linkages.size(), 1u);

    // Owner named: only the windows that layout hosts, sent and posted.
    CLinkageParam owned(2025);
    owned.SetOwner("[public_owner]quote");
    router.Dispatch(2025, &owned, 0, FALSE);
    router.Dispatch(2025, &owned, 5, TRUE);
    platform::pumpMessages();
    ASSERT_EQ(first.linkages.size(), 3u);
    ASSERT_EQ(second.linkages.size(), 3u);
    EXPECT_EQ(filtered.linkages.size(), 1u);
    // A window of no layout (a free-standing tool window) hears every owner.
    EXPECT_EQ(bare.linkages.size(), 3u);
    EXPECT_EQ(first.linkages[1].record, &owned);
    // Two posted copies, distinct, marked for release, with the owner and the extra value.
    EXPECT_NE(first.linkages[2].record, &owned);
    EXPECT_NE(first.linkages[2].record, second.linkages[2].record);
    EXPECT_EQ(first.linkages[2].release, 1);
    EXPECT_EQ(first.linkages[2].owner, "[public_owner]quote");
    EXPECT_EQ(second.linkages[2].extra, 5);

    // The main window's own dispatch reaches every listener whatever owner the record names (a
    // quote browser page's "back" names "Button", which is no layout).
    CLinkageParam button(2025);
    button.SetOwner("Button");
    router.Dispatch(2025, &button, 0, FALSE);
    EXPECT_EQ(first.linkages.size(), 3u);
    EXPECT_EQ(filtered.linkages.size(), 1u);
    router.Dispatch(2025, &button, 0, FALSE, true);
    for (TestBizWindow* w : {&first, &second, &filtered, &bare})
        EXPECT_EQ(w->linkages.back().record, &button);
}

TEST_F(LinkageTest, PostToAGoneWindowFreesTheCopy)
{
    auto* gone = new TestBizWindow;
    router.AddListener(9, gone);
    DestroyWindow(gone->GetHwnd());
    CLinkageParam record(9);
    EXPECT_EQ(router.Dispatch(9, &record, 0, TRUE), 0); // the copy is freed, not leaked (ASan)
    delete gone;
}

class HotKeyTest : public ::testing::Test {
protected:
    CHotKeyManager keys;
};

TEST_F(HotKeyTest, KeyRegistrations)
{
    TestBizWindow a, b;
    keys.Register(1, 0x70, 2, &a);
    keys.Register(1, 0x70, 2, &a); // same window, same key: one record
    keys.Register(1, 0x71, 2, &a); // another key: another record
    keys.Register(1, 0x70, 2, &b);
    ASSERT_NE(keys.KeyRecords(0x70, 2), nullptr);
    EXPECT_EQ(keys.KeyRecords(0x70, 2)->size(), 2u);
    EXPECT_EQ(keys.KeyRecords(0x71, 2)->size(), 1u);
    keys.Unregister(0x70, 2, &a);
    EXPECT_EQ(keys.KeyRecords(0x70, 2)->size(), 1u);
    keys.Unregister(0x71, 2, &a);
    ASSERT_NE(keys.KeyRecords(0x71, 2), nullptr); // the list stays, empty
    EXPECT_TRUE(keys.KeyRecords(0x71, 2)->empty());
}

TEST_F(HotKeyTest, TimedRegistrationAndUnregisterTakesOnlyIt)
{
    TestBizWindow a;
    keys.Register(0, 0, 5, &a);
    keys.Register(0, 0, 9, &a); // new threshold, same record
    ASSERT_NE(keys.TimedRecord(&a), nullptr);
    EXPECT_EQ(keys.TimedRecord(&a)->second, 9);
    keys.Register(1, 0x70, 2, &a);
    keys.Unregister(0x70, 2, &a); // removes the timed registration only
    EXPECT_EQ(keys.TimedRecord(&a), nullptr);
    EXPECT_EQ(keys.KeyRecords(0x70, 2)->size(), 1u);
}

TEST_F(HotKeyTest, HostSearchAndReplace)
{
    TestBizWindow panelA, panelB;
    TestBizWindow hosted(panelA.GetHwnd());
    keys.SetPanelWindows([&] { return std::vector<HWND>{panelA.GetHwnd(), panelB.GetHwnd()}; });
    keys.Register(3, 1, 1, &hosted);
    EXPECT_EQ(keys.KeyRecords(1, 1)->at(0).host, panelA.GetHwnd());
    EXPECT_EQ(keys.ReplaceBizWnd(panelA.GetHwnd(), reinterpret_cast<HWND>(0x7777)), 0);
    EXPECT_EQ(keys.KeyRecords(1, 1)->at(0).host, panelA.GetHwnd());
    EXPECT_EQ(keys.ReplaceBizWnd(panelA.GetHwnd(), panelB.GetHwnd()), 1);
    EXPECT_EQ(keys.KeyRecords(1, 1)->at(0).host, panelB.GetHwnd());
}

TEST_F(HotKeyTest, TimedNoticeEverySecondPastTheThreshold)
{
    TestBizWindow a;
    keys.Register(0, 0, 5, &a);
    const struct {
        unsigned seconds;
        size_t noticesSoFar;
    } ticks[] = {{0, 0}, {4, 0}, {5, 0}, {6, 1}, {7, 2}, {8, 3}};
    for (const auto& tick : ticks) {
        keys.NotifyElapsed(tick.seconds);
        EXPECT_EQ(a.commands.size(), tick.noticesSoFar) << tick.seconds;
    }
    EXPECT_EQ(a.commands.back(), (std::pair<WPARAM, LPARAM>(7, 0)));
    keys.Unregister(0, 0, &a);
    keys.NotifyElapsed(9);
    EXPECT_EQ(a.commands.size(), 3u);
}

} // namespace

// The frame's status view names each server once: a web server's base address that names its
// port is not followed by the port again.
TEST(StatusLines, AServerPlaceNamesItsPortOnce)
{
    EXPECT_EQ(host::serverPlace("127.0.0.1", 28101), "127.0.0.1:28101");
    EXPECT_EQ(host::serverPlace("http://127.0.0.1:28180", 28180), "http://127.0.0.1:28180");
    EXPECT_EQ(host::serverPlace("https://h.example/quote", 443), "https://h.example/quote");
    EXPECT_EQ(host::serverPlace("http://h.example:8080/q", 8080), "http://h.example:8080/q");
    EXPECT_EQ(host::serverPlace("http://[::1]:81", 81), "http://[::1]:81");
    EXPECT_EQ(host::serverPlace("", 0), ":0");
}

// Reference-counted base and the notification table.
#include "engine/Interface.h"
#include "engine/WindowPost.h"

#include <gtest/gtest.h>

#include <vector>

using namespace trading;

namespace {

// One recorded call of the window poster, kept whole so that a test can check the window, the
// message and both parameters.
struct Posted {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// recordPost is a free function, so what it records has to live at namespace scope. SetUp clears
// it, otherwise one test would count the posts of the test before.
std::vector<Posted> g_posted;

bool recordPost(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    g_posted.push_back({window, message, wParam, lParam});
    return true;
}

class CRecordingCallback : public INotifyCallback {
public:
    int OnNotify(int parameter, LPARAM value) override
    {
        calls.emplace_back(parameter, value);
        return 0;
    }
    std::vector<std::pair<int, LPARAM>> calls;
};

HWND window(int n)
{
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000 + n));
}

class NotifyMngTest : public ::testing::Test {
protected:
    // The poster is process-wide, so the one it replaces is kept in previous and put back by
    // TearDown.
    void SetUp() override
    {
        g_posted.clear();
        previous = setWindowPoster(&recordPost);
    }
    void TearDown() override { setWindowPoster(previous); }

    CNotifyMng manager;
    WindowPoster previous = nullptr;
};

int g_alive = 0;

class CCounted : public CInterface {
public:
    CCounted() { ++g_alive; }
    ~CCounted() override { --g_alive; }
};

} // namespace

TEST(InterfaceTest, ReleaseDeletesAtZeroAndAddRefKeeps)
{
    g_alive = 0;
    IInterface* object = new CCounted();
    EXPECT_EQ(object->QueryInterface(), 0);
    // A new object starts with one reference held by its creator, so AddRef answers 2 and the two
    // Release calls answer 1 and 0. The deletion is read from g_alive, since the object may not be
    // touched after the last Release.
    EXPECT_EQ(object->AddRef(), 2);
    EXPECT_EQ(object->Release(), 1);
    EXPECT_EQ(g_alive, 1);
    EXPECT_EQ(object->Release(), 0);
    EXPECT_EQ(g_alive, 0);
}

TEST_F(NotifyMngTest, RegistrationsAreUniquePerKindAndFireReachesBoth)
{
    CRecordingCallback object;
    // The answers follow the key: 0 for the three registrations under 257, then 1 for the first
    // one under 300.
    EXPECT_EQ(manager.AddWindow(window(1), 257, 5), 0);
    EXPECT_EQ(manager.AddWindow(window(1), 257, 9), 0); // kept with its first parameter
    EXPECT_EQ(manager.AddCallback(&object, 257, 6), 0);
    EXPECT_EQ(manager.AddCallback(&object, 300, 1), 1);
    EXPECT_EQ(manager.GetKeyCount(), 2);

    // Three registrations were made under 257 but Fire answers 2, one window and one callback. The
    // posted wParam is 5, not the 9 of the repeated registration.
    EXPECT_EQ(manager.Fire(257, 77), 2);
    ASSERT_EQ(g_posted.size(), 1u);
    EXPECT_EQ(g_posted[0].window, window(1));
    EXPECT_EQ(g_posted[0].message, kNotifyMessage);
    EXPECT_EQ(g_posted[0].wParam, 5u);
    EXPECT_EQ(g_posted[0].lParam, 77);
    ASSERT_EQ(object.calls.size(), 1u);
    EXPECT_EQ(object.calls[0], std::make_pair(6, LPARAM(77)));
    EXPECT_EQ(manager.Fire(999, 1), 0);
}

TEST_F(NotifyMngTest, RemovingEverywhereDeletesEmptiedGroupsWithoutSkipping)
{
    // Window 1 is alone under keys 1 and 2, which are neighbours, and shares key 3 with window 2.
    // Removing it empties two groups in a row, where a loop that erases and then steps on would
    // miss the second. Key 3 survives because of window 2.
    for (int key : {1, 2, 3})
        manager.AddWindow(window(1), key, 0);
    manager.AddWindow(window(2), 3, 0);
    manager.RemoveWindow(window(1));
    EXPECT_EQ(manager.GetKeyCount(), 1);
    EXPECT_EQ(manager.Fire(3, 0), 1);
    manager.RemoveWindowOfKey(window(2), 3);
    EXPECT_EQ(manager.GetKeyCount(), 0);
    manager.RemoveWindow(window(5)); // nothing registered: nothing happens
}

TEST_F(NotifyMngTest, KeyedRemovalTouchesOnlyItsKindAndKey)
{
    CRecordingCallback object;
    // A window and an object may share one address; the kinds stay apart.
    HWND sameAddress = reinterpret_cast<HWND>(static_cast<INotifyCallback*>(&object));
    manager.AddCallback(&object, 1, 0);
    manager.AddWindow(sameAddress, 1, 0);
    manager.AddCallback(&object, 2, 0);
    // Key 1 still holds the window, so both keys remain and Fire reaches one receiver, not the
    // object. Removing the object everywhere then empties key 2 and leaves key 1.
    manager.RemoveCallbackOfKey(&object, 1);
    EXPECT_EQ(manager.GetKeyCount(), 2);
    EXPECT_EQ(manager.Fire(1, 0), 1);
    EXPECT_TRUE(object.calls.empty());
    manager.RemoveCallback(&object);
    EXPECT_EQ(manager.GetKeyCount(), 1);
}

namespace {

// A receiver that unregisters itself while being notified.
class CSelfRemovingCallback : public INotifyCallback {
public:
    explicit CSelfRemovingCallback(INotifyMng& owner) : manager(owner) {}
    int OnNotify(int, LPARAM) override
    {
        ++calls;
        manager.RemoveCallback(this);
        return 0;
    }
    INotifyMng& manager;
    int calls = 0;
};

} // namespace

TEST_F(NotifyMngTest, CallbacksMayChangeTheManagerWhileItFires)
{
    CSelfRemovingCallback first(manager);
    CRecordingCallback second;
    manager.AddCallback(&first, 257, 0);
    manager.AddCallback(&second, 257, 0);
    // The first callback drops its registration in the middle of Fire, yet the second is still
    // called and both are counted. The next Fire finds one receiver.
    EXPECT_EQ(manager.Fire(257, 3), 2);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls.size(), 1u);
    EXPECT_EQ(manager.Fire(257, 4), 1);
}

TEST(NotifyMngPostTest, WithoutAPosterWindowsSimplyReceiveNothing)
{
    WindowPoster previous = setWindowPoster(nullptr);
    CNotifyMng manager;
    manager.AddWindow(window(1), 257, 0);
    // Fire counts the registered window although nothing can be posted to it.
    EXPECT_EQ(manager.Fire(257, 0), 1);
    setWindowPoster(previous);
}

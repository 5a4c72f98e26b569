// The moving news items: refilling in each direction, a drag, and the status relay's end.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <thread>

#include "InfobarApp.h"
#include "NewsStrip.h"

using namespace infobar;

namespace {
NewsStrip strip(bool multiLine, int direction, std::vector<SIZE> extents, RECT area)
{
    NewsStrip s;
    s.SetEntries(std::move(extents));
    s.SetArea(area);
    s.SetMultiLine(multiLine);
    s.SetDirection(direction);
    s.Prepare();
    return s;
}
} // namespace

TEST(NewsStrip, OneItemEntersAgainBehindItselfOnceRoomOpens)
{
    // One 100-pixel text in a 300-pixel area: items of 120 pixels, 20 apart.
    NewsStrip s = strip(false, SCROLL_LEFT, {SIZE{100, 12}}, RECT{0, 0, 300, 26});
    ASSERT_EQ(s.Items().size(), 3u); // 0, 140, 280
    EXPECT_EQ(s.Items().back().rect.left, 280);
    const size_t before = s.Items().size();
    // The last item ends at 400; a new one comes only when that end is 20 inside the area.
    for (int i = 0; i < 119; ++i)
        s.Step(), s.Prepare();
    EXPECT_EQ(s.Items().back().rect.right, 400 - 119);
    EXPECT_EQ(s.Items().size(), before); // the first still shows its last pixel
    s.Step(), s.Prepare();
    EXPECT_EQ(s.Items().size(), before - 1); // the first is gone, none entered yet
    EXPECT_EQ(s.Items().back().rect.right, 280);
    s.Step(), s.Prepare(); // 279 + 20 is inside the area now
    ASSERT_EQ(s.Items().size(), before);
    EXPECT_EQ(s.Items().back().rect.left, 299);
    for (const NewsItem& item : s.Items())
        EXPECT_EQ(item.entry, 0);
}

TEST(NewsStrip, EveryDirectionKeepsTheAreaFilled)
{
    struct Case {
        bool multiLine;
        int direction;
    } cases[] = {{false, SCROLL_LEFT}, {false, SCROLL_RIGHT}, {true, SCROLL_UP}, {true, SCROLL_DOWN}};
    for (const Case& c : cases) {
        NewsStrip s = strip(c.multiLine, c.direction, {SIZE{80, 12}, SIZE{50, 12}, SIZE{120, 12}},
                            RECT{0, 0, 400, 96});
        for (int i = 0; i < 1000; ++i) {
            s.Step();
            s.Prepare();
            ASSERT_FALSE(s.Items().empty());
            const RECT& first = s.Items().front().rect;
            const RECT& last = s.Items().back().rect;
            if (c.multiLine) {
                ASSERT_LE(first.top - 20, 96) << c.direction << " at " << i;
                ASSERT_GE(last.bottom + 20, c.direction == SCROLL_UP ? 96 : 0) << c.direction << " at " << i;
            } else {
                ASSERT_LE(first.left - 20, c.direction == SCROLL_RIGHT ? 0 : 400) << i;
                ASSERT_GE(last.right + 20, 400) << c.direction << " at " << i;
            }
        }
        // Entries follow each other in order.
        for (size_t i = 1; i < s.Items().size(); ++i)
            EXPECT_EQ(s.Items()[i].entry, (s.Items()[i - 1].entry + 1) % 3) << c.direction;
    }
}

TEST(NewsStrip, DragMovesTheItemsAndTurnsTheDirection)
{
    NewsStrip s = strip(false, SCROLL_LEFT, {SIZE{100, 12}}, RECT{0, 0, 300, 26});
    const LONG left = s.Items().front().rect.left;
    s.Drag(15, 7);
    EXPECT_EQ(s.Items().front().rect.left, left + 15);
    EXPECT_EQ(s.Items().front().rect.top, 0); // one line: only across
    EXPECT_EQ(s.Direction(), SCROLL_RIGHT);
    s.Drag(-3, 0);
    EXPECT_EQ(s.Direction(), SCROLL_LEFT);
    EXPECT_EQ(s.ItemAt(POINT{left + 20, 10}), 0);
}

// The relay's lock is not held while a notice is handed over (the target's answer may wait for
// the UI thread, the one that clears the target at the end): a second notice is handed over
// while the first is, and clearing returns once neither is.
TEST(StatusRelay, NoticesAreHandedOverSideBySideAndClearingWaitsForThem)
{
    struct Waiting : common::StatusCallBacker {
        std::mutex mutex;
        std::condition_variable changed;
        int inside = 0, seenTogether = 0;
        bool open = false;
        void onStatus(common::StatusType, const common::Result&, int) override
        {
            std::unique_lock<std::mutex> lock(mutex);
            ++inside;
            seenTogether = std::max(seenTogether, inside);
            changed.notify_all();
            changed.wait_for(lock, std::chrono::seconds(10), [&] { return open; });
            --inside;
            changed.notify_all();
        }
    } target;
    StatusRelay relay(&target);
    std::thread first([&] { relay.onStatus(common::StatusType(4), common::Result::ok(), 1); });
    std::thread second([&] { relay.onStatus(common::StatusType(4), common::Result::ok(), 2); });
    {
        std::unique_lock<std::mutex> lock(target.mutex);
        target.changed.wait_for(lock, std::chrono::seconds(10), [&] { return target.inside == 2; });
    }
    std::atomic<bool> cleared{false};
    std::thread clearing([&] {
        relay.clearTarget();
        cleared = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(cleared) << "cleared while notices were being handed over";
    {
        std::lock_guard<std::mutex> lock(target.mutex);
        target.open = true;
        target.changed.notify_all();
    }
    first.join();
    second.join();
    clearing.join();
    EXPECT_EQ(target.seenTogether, 2) << "the second notice waited for the first";
    EXPECT_TRUE(cleared);
}

TEST(StatusRelay, NoticesAfterTheTargetIsClearedAreDropped)
{
    struct Counter : common::StatusCallBacker {
        void onStatus(common::StatusType, const common::Result&, int) override { ++count; }
        int count = 0;
    } counter;
    StatusRelay relay(&counter);
    relay.onStatus(common::StatusType(4), common::Result::ok(), 1);
    relay.clearTarget();
    relay.onStatus(common::StatusType(4), common::Result::ok(), 1);
    EXPECT_EQ(counter.count, 1);
}

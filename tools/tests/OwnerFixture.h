// A test of a modal tools window over an owner window of its own, with every window and drawing
// object of the test freed again at its end.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "Scripted.h"
#include "platform/afxwin.h"
#include "platform/headless.h"

namespace tools_test {

struct OwnerFixture : ::testing::Test {
    void SetUp() override
    {
        platform::pumpMessages();
        start = platform::liveObjectCounts();
        owner = std::make_unique<quorvin_test::ScriptOwner>();
    }
    void TearDown() override
    {
        owner.reset();
        platform::pumpMessages();
        const auto end = platform::liveObjectCounts();
        EXPECT_EQ(end.windows, start.windows);
        EXPECT_EQ(end.gdiTotal(), start.gdiTotal())
            << "dc " << start.deviceContexts << "->" << end.deviceContexts << ", pen " << start.pens << "->" << end.pens
            << ", brush " << start.brushes << "->" << end.brushes << ", font " << start.fonts << "->" << end.fonts
            << ", bitmap " << start.bitmaps << "->" << end.bitmaps << ", region " << start.regions << "->" << end.regions;
    }
    CWnd* ownerWnd() { return CWnd::FromHandle(owner->handle); }

    // Opens and cancels one dialog of the kind once in the program: the first one makes the
    // objects the platform keeps for every later one (its font and control pictures).
    template <class Dialog> static void warmUpOnce()
    {
        static const bool warmed = [] {
            quorvin_test::ScriptOwner first;
            Dialog dialog(CWnd::FromHandle(first.handle));
            first.play({[](HWND window) { ::SendMessage(window, WM_COMMAND, IDCANCEL, 0); }});
            dialog.DoModal();
            return true;
        }();
        (void)warmed;
    }

    platform::LiveObjectCounts start;
    std::unique_ptr<quorvin_test::ScriptOwner> owner;
};

} // namespace tools_test

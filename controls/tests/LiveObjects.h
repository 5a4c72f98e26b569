// Declared first in a case: when the case ends (its windows closed and the queue run), the
// process holds as many windows and drawing objects as when it began.
#pragma once

#include <gtest/gtest.h>

#include "platform/headless.h"

struct LiveObjectsCheck {
    LiveObjectsCheck() : start(platform::liveObjectCounts()) {}
    ~LiveObjectsCheck()
    {
        platform::pumpMessages();
        const platform::LiveObjectCounts end = platform::liveObjectCounts();
        EXPECT_EQ(end.windows, start.windows) << "windows left open";
        EXPECT_EQ(end.gdiTotal(), start.gdiTotal())
            << "drawing objects: dc " << end.deviceContexts - start.deviceContexts << ", pens "
            << end.pens - start.pens << ", brushes " << end.brushes - start.brushes << ", fonts "
            << end.fonts - start.fonts << ", bitmaps " << end.bitmaps - start.bitmaps
            << ", regions " << end.regions - start.regions;
        EXPECT_EQ(end.menus, start.menus) << "menus left";
    }
    platform::LiveObjectCounts start;
};

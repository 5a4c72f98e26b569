// The screen's dots per inch as the desktop's settings give them (here the toolkit's scale of
// its font resolution, 1.5 x 96), read once when the display starts: what every device context
// answers for LOGPIXELSX and LOGPIXELSY, so that fonts sized in points and printing scale with
// the desktop. A program of its own: the scale applies to every window of its process.
#include <cstdlib>

#include "DisplayTestSupport.h"

using namespace quorvin_test;

namespace {

class ScaledDisplayEnvironment : public DisplayEnvironment {
public:
    void SetUp() override
    {
        setenv("GDK_DPI_SCALE", "1.5", 1); // before the toolkit starts
        DisplayEnvironment::SetUp();
    }
};

::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new ScaledDisplayEnvironment);

TEST(DisplayDpiTest, DeviceContextsAnswerTheDesktopsDotsPerInch)
{
    ASSERT_TRUE(platform::displayStarted());
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    for (HDC dc : {screen, memory}) {
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 144);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 144);
    }
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

} // namespace

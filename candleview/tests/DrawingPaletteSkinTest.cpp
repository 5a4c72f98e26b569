// The drawing palette as the running client shows it: the host skins every captioned dialog
// as it first shows, and the palette, which draws its whole face itself, keeps the skin off.
// Under the skin's dialog painter its client area was one white box with no cell pictures.
#include <gtest/gtest.h>

#include "DialogDrawTool.h"
#include "DrawingFakes.h"
#include "ClientLook.h"
#include "GoldenImage.h"
#include "GraphController.h"
#include "GraphRecords.h"
#include "PaletteLanguage.h"
#include "platform/headless.h"
#include "skin/SkinBase.h"


namespace {

TEST(DrawingPaletteSkin, ThePaletteShowsItsCellsWithTheHostsDialogSkinOn)
{
    drawing::SharedGraphRecords::Instance().Reset();
    quorvin_test::ClientLook look;
    ASSERT_TRUE(look.on());
    drawingtest::FakeChart chart;
    drawingtest::FakeStore store;
    drawingtest::PaletteLanguage language;
    drawing::CGraphController controller(&chart, &store);
    drawing::CDialogDrawTool palette(&language);
    ASSERT_TRUE(palette.CreatePalette(nullptr));
    palette.SetController(&controller);
    palette.SetWindowPos(nullptr, 600, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    palette.ShowWindow(SW_SHOW);
    platform::pumpMessages();
    EXPECT_EQ(CSkinBase::FromWindow(palette.m_hWnd), nullptr) << "the palette keeps the skin off";

    // The client area on screen is the palette's own picture: the 25 cells, parallel, delete
    // and save grey (the golden of the palette with nothing drawn).
    HBITMAP shown = platform::renderWindow(palette.m_hWnd, false);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(quorvin_test::matchesGolden(shown, "drawing_palette_empty"));
    DeleteObject(shown);
    palette.DestroyWindow();
    drawing::SharedGraphRecords::Instance().Reset();
}

} // namespace

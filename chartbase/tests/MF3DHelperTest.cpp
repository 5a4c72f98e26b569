/*
 * Checks the matrices, the track ball timer and the painting of CMF3DHelper. Initialize takes the
 * window rectangle and the corners of the box and sets up the projection; Rotate and RotateVector
 * then turn the view, and the draw calls map cube, data grid and marked point through both. The
 * timer test ties the life of the timer to that of the view. The paint test compares a PNG with a
 * golden file.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ChartbaseTestSupport.h"
#include "TestPaths.h"
#include "chartbase/MF3DHelper.h"
#include "platform/headless.h"

// A namespace of its own: the program compiles in unity batches (cmake/CompileSpeed.cmake).
namespace mf3dhelpertest {

namespace {

Vector vec(float x, float y, float z) { return Vector{x, y, z, 0}; }

std::string readAll(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

} // namespace

TEST(MF3DHelperTest, PerspectiveOfAUnitBoxAndRotationsAboutScaledAxes)
{
    CMF3DHelper view;
    // A rectangle without area is refused with 0, and the same view can still be initialized
    // afterwards.
    EXPECT_EQ(view.Initialize(RECT{0, 0, 0, 0}, vec(0, 0, 0), vec(1, 1, 1), vec(0, 0, 0)), 0);
    ASSERT_EQ(view.Initialize(RECT{0, 0, 400, 300}, vec(0, 0, 0), vec(1, 1, 1), vec(0, 0, 0)), 1);
    // d = 1 / (2 tan 22.5) = 1.2071; near d, far d + 0.5.
    const double d = 1 / (2 * std::tan(22.5 * M_PI / 180));
    // With d = 1.2071 the planes are n = 1.2071 and f = 1.7071, so the expected p[2][2] is 2.9142
    // / -0.5 = -5.828.
    const double n = d, f = d + 0.5;
    const auto& p = view.Projection();
    EXPECT_NEAR(p[2][2], (n + f) / (n - f), 1e-4);
    const double f0 = 1 / std::tan(22.5 * M_PI / 180);
    EXPECT_NEAR(p[1][1], f0, 1e-4);
    // x is divided by the aspect ratio 4 / 3, or 2.4142 / 1.3333 = 1.8107, so that shapes keep
    // their proportions in a window wider than high.
    EXPECT_NEAR(p[0][0], f0 / (400.0 / 300.0), 1e-4);
    EXPECT_FLOAT_EQ(p[3][2], -1);

    CMF3DHelper a, b;
    // The axes (0, 0, 2) and (0, 0, 1) must give the same matrix, so the length of the axis does
    // not count.
    a.RotateVector(90, 0, 0, 2, 1);
    b.RotateVector(90, 0, 0, 1, 1);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_FLOAT_EQ(a.ModelView()[r][c], b.ModelView()[r][c]);
    const float before = a.ModelView()[0][0];
    a.RotateVector(30, 0, 0, 0.00001f, 0); // an axis this short is ignored
    EXPECT_FLOAT_EQ(a.ModelView()[0][0], before);

    view.Rotate(10, 20, 30, 1);
    float ax, ay, az;
    view.GetRotation(ax, ay, az);
    EXPECT_FLOAT_EQ(ax, 10);
    EXPECT_FLOAT_EQ(az, 30);
}

TEST(MF3DHelperTest, TrackBallTimerStartsOnlyWithAWindowAndStopsWithTheView)
{
    // The node is declared outside the inner scope, so its window outlives the view and the timer
    // set on it.
    chartbase_test::TestRegionNode node(100, 100);
    {
        CMF3DHelper view;
        view.StartTrackBall();
        EXPECT_FALSE(view.TrackBallRunning()) << "no window, no timer";
        view.SetWnd(node.Window());
        view.StartTrackBall();
        EXPECT_TRUE(view.TrackBallRunning());
        view.EndTrackBall();
        EXPECT_FALSE(view.TrackBallRunning());
        view.StartTrackBall();
    } // the destructor kills the running timer: no tick reaches a dead view
    // Handles whatever is still queued after the view is gone; the test passes when this returns
    // without touching the destroyed object.
    platform::pumpMessages();
    SUCCEED();
}

TEST(MF3DHelperTest, PaintsTheBoxTheDataGridAndAMarkedPoint)
{
    CMF3DHelper view;
    ASSERT_EQ(view.Initialize(RECT{0, 0, 320, 240}, vec(-1, -1, -1), vec(1, 1, 1), vec(0.1f, 0.1f, 0.1f)), 1);
    view.Rotate(25, 35, 0, 1);
    // Stored row by row, so point (i, j) is at i * 6 + j, 30 in all. x is the column, z the row,
    // and y stays within -10 to 10 because the sine is scaled by 10.
    std::vector<_DATAVALUE3D_> points;
    const int columns = 6, rows = 5;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j)
            points.push_back({static_cast<double>(j), std::sin(i * 0.7 + j * 0.5) * 10, static_cast<double>(i)});
    DataValueVector grid;
    // The grid only points into the vector, so the vector must not grow or go away while the view
    // draws from it.
    grid.points = points.data();
    grid.columns = columns;
    grid.rows = rows;
    grid.xMin = 0;
    grid.xMax = columns - 1;
    grid.yMin = -10;
    grid.yMax = 10;
    grid.zMin = 0;
    grid.zMax = rows - 1;
    view.SetDataValueVector(&grid, 0x803000, 0x0030C0);

    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 320, 240);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, 320, 240};
    HBRUSH background = CreateSolidBrush(0x000000);
    FillRect(dc, &all, background);
    DeleteObject(background);
    // The order shows in the picture: cube first, then the grid, and the marked point last so that
    // it lies on top.
    view.DrawVisibilityCube(dc, 1, 1);
    view.DrawDataValue(dc);
    _DATAVALUE3D_ mark{2, 5, 2};
    view.DrawPointPos(dc, &mark, 0x00FFFF);
    // x = 99 is beyond xMax = 5. A mark drawn for it would change the picture and fail the
    // comparison below.
    _DATAVALUE3D_ outside{99, 0, 0};
    view.DrawPointPos(dc, &outside, 0x00FFFF); // outside the ranges: nothing
    const std::string actual = (std::filesystem::temp_directory_path() / "chartbase_3d.png").string();
    ASSERT_TRUE(platform::saveDCPng(dc, actual));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    const std::string golden = testpaths::testData("/golden/point_view_3d.png");
    // When the variable is set, the golden is overwritten before it is read, so the comparison
    // then only confirms the copy.
    if (std::getenv("QUORVIN_UPDATE_GOLDEN") != nullptr)
        std::filesystem::copy_file(actual, golden, std::filesystem::copy_options::overwrite_existing);
    const std::string expected = readAll(golden);
    ASSERT_FALSE(expected.empty()) << "golden " << golden << " missing";
    EXPECT_TRUE(readAll(actual) == expected) << "painted " << actual << " differs from " << golden;
}

} // namespace mf3dhelpertest

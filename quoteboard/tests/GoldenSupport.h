// Painting an element headless into a PNG and comparing it with the golden picture under
// tests/golden/ (rewritten with QUORVIN_UPDATE_GOLDEN=1).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "GoldenFile.h"
#include "TestPaths.h"
#include "platform/headless.h"
#include "platform/wingdi.h"

namespace qbtest {

// Paints with draw into a black bitmap of the size and compares with golden/<name>.png.
inline void expectGolden(const std::string& name, int width, int height,
                         const std::function<void(HDC)>& draw)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, width, height};
    HBRUSH background = CreateSolidBrush(0x000000);
    FillRect(dc, &all, background);
    DeleteObject(background);
    draw(dc);
    const std::string actual = (std::filesystem::temp_directory_path() /
                                ("quoteboard_" + name + "_" + std::to_string(::getpid()) + ".png"))
                                   .string();
    const bool saved = platform::saveDCPng(dc, actual);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    ASSERT_TRUE(saved);
    expectSameAsGolden(actual, name, "painted");
}

} // namespace qbtest

namespace qbtest {

// A window rendered headless (with its frame) against golden/<name>.png.
inline void expectWindowGolden(const std::string& name, HWND window)
{
    const std::string actual = (std::filesystem::temp_directory_path() /
                                ("quoteboard_" + name + "_" + std::to_string(::getpid()) + ".png"))
                                   .string();
    ASSERT_TRUE(platform::saveWindowPng(window, actual, true));
    expectSameAsGolden(actual, name, "rendered");
}

} // namespace qbtest

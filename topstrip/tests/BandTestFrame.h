// What the band's test programs share: an install folder that holds the built skin, and plain
// top-level windows of a class of their own to stand for the main window or a host.
#pragma once

#include <filesystem>
#include <set>
#include <string>

#include "InstallFolder.h"
#include "TestPaths.h"
#include "platform/winuser.h"

namespace bandtest {

inline testhome::InstallFolder* SkinnedHome()
{
    return new testhome::InstallFolder(testhome::Reset::OncePerProgram, [] {
        std::filesystem::create_directory_symlink(std::filesystem::path(testpaths::installFolder()) / "skin",
                                                  testhome::home() / "skin");
        // The configured servers, which the menu entries' web addresses are built on.
        std::filesystem::create_directories(testhome::home() / "system" / "kwoconfig");
        std::filesystem::copy_file(testpaths::sourceFolder("/config/dist/kwoconfig/Url.xml"),
                                   testhome::home() / "system" / "kwoconfig" / "Url.xml");
    });
}

inline HWND MakeTopWindow(const char* className, const char* title, DWORD style, int width, int height)
{
    static std::set<std::string> registered;
    if (registered.insert(className).second) {
        WNDCLASS description{};
        description.lpfnWndProc = &DefWindowProc;
        description.lpszClassName = className;
        RegisterClass(&description);
    }
    return CreateWindowEx(0, className, title, style, 0, 0, width, height, nullptr, nullptr, nullptr, nullptr);
}

} // namespace bandtest

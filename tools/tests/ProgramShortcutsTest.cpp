// Installed trading programmes found by their shortcuts in a Wine prefix of the test's own:
// Start-menu ".lnk" files (the user's programs before the all-users ones) and the desktop
// entries Wine writes; names matched in the path, the programme file name without regard to
// case, and only targets that exist in the prefix.
#include "trade/ProgramShortcuts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>

#include "ShortcutBytes.h"
#include "TestFolder.h"

namespace tools {
namespace {

namespace fs = std::filesystem;

// The environment variables a case sets, put back as they were afterwards.
class Environment {
public:
    void set(const char* name, const std::string& value)
    {
        if (!m_saved.count(name)) {
            const char* old = std::getenv(name);
            m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        setenv(name, value.c_str(), 1);
    }
    ~Environment()
    {
        for (const auto& [name, value] : m_saved)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }

private:
    std::map<std::string, std::optional<std::string>> m_saved;
};

void write(const fs::path& file, const std::string& bytes)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

fs::path utf8(const char8_t* text)
{
    return fs::path(std::u8string(text));
}

TEST(ProgramShortcuts, ShortcutsAndDesktopEntriesOfAPrefixGiveTheInstalledProgrammes)
{
    TestFolder home;
    Environment environment;
    const fs::path prefix = home.path() / ".wine";
    environment.set("HOME", home.path().string());
    environment.set("WINEPREFIX", prefix.string());
    environment.set("XDG_DATA_HOME", (home.path() / ".local/share").string());
    environment.set("XDG_DATA_DIRS", (home.path() / "none").string()); // none of the machine's entries
    const fs::path user = prefix / "drive_c/users/u/AppData/Roaming/Microsoft/Windows/Start Menu/Programs";
    const fs::path common = prefix / "drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs";
    // Installed programmes (the shortcuts' targets) in the prefix.
    write(prefix / "drive_c/htzq/xiadan.exe", "MZ");
    write(prefix / "drive_c/common/xiadan.exe", "MZ");
    write(prefix / "drive_c/gx/TdxW.exe", "MZ");
    // 华泰证券 in both menus: the user's shortcut wins; its target's name differs in case.
    write(user / utf8(u8"华泰证券") / utf8(u8"网上交易.lnk"), tools_test::localShortcut("C:\\htzq\\", "XIADAN.EXE"));
    write(common / utf8(u8"华泰证券") / utf8(u8"网上交易.lnk"), tools_test::localShortcut("C:\\common\\", "xiadan.exe"));
    // 平安证券: a shortcut to another programme, and one whose target is not installed.
    write(user / utf8(u8"平安证券") / "other.lnk", tools_test::localShortcut("C:\\pa\\", "other.exe"));
    write(user / utf8(u8"平安证券") / "gone.lnk", tools_test::localShortcut("C:\\pa\\", "pazq.exe"));
    // 国信证券: only a desktop entry, naming its prefix.
    write(home.path() / ".local/share/applications/wine/Programs" / utf8(u8"国信证券") / "tdx.desktop",
          "[Desktop Entry]\nName=TdxW\nExec=env WINEPREFIX=\"" + prefix.string() +
              "\" wine C:\\\\\\\\gx\\\\\\\\TdxW.exe\nType=Application\n");

    std::map<std::string, std::string> found;
    EXPECT_EQ(FindProgramShortcuts({}, found), 0);
    EXPECT_TRUE(found.empty());
    ASSERT_EQ(FindProgramShortcuts({{"华泰证券", "xiadan.exe"}, {"平安证券", "pazq.exe"}, {"国信证券", "tdxw.exe"}}, found), 1);
    ASSERT_EQ(found.count("华泰证券"), 1u);
    EXPECT_EQ(fs::path(found["华泰证券"]), prefix / "drive_c/htzq/xiadan.exe");
    ASSERT_EQ(found.count("国信证券"), 1u);
    EXPECT_EQ(fs::path(found["国信证券"]), prefix / "drive_c/gx/TdxW.exe");
    EXPECT_EQ(found.count("平安证券"), 0u) << "its shortcuts start nothing installed of that name";
}

} // namespace
} // namespace tools

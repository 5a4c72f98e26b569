// Desktop entries as Wine writes them for installed Windows programmes: the group and keys
// read, the Exec line's quoting and field codes, the programme and prefix it starts.
#include "trade/DesktopEntry.h"

#include <gtest/gtest.h>

namespace tools {
namespace {

TEST(DesktopEntry, TheWineEntryOfAnInstalledProgrammeGivesItsPathAndPrefix)
{
    const std::string wineEntry =
        "[Desktop Entry]\n"
        "Name=网上交易\n"
        "Name[zh_CN]=其他\n"
        "Exec=env WINEPREFIX=\"/home/u/.wine\" wine C:\\\\\\\\Program\\\\ Files\\\\\\\\HT\\\\\\\\xiadan.exe\n"
        "Type=Application\n"
        "[Desktop Action other]\n"
        "Exec=other\n";
    DesktopEntry entry;
    ASSERT_TRUE(readDesktopEntry(wineEntry, entry));
    EXPECT_EQ(entry.name, "网上交易") << "the localised key is passed over";
    EXPECT_EQ(entry.type, "Application");
    std::string path, prefix;
    ASSERT_TRUE(wineProgramOfEntry(entry, path, prefix));
    EXPECT_EQ(path, "C:\\Program Files\\HT\\xiadan.exe");
    EXPECT_EQ(prefix, "/home/u/.wine");

    const struct {
        const char* exec;
        bool wine;
        const char* path;
        const char* prefix;
    } cases[] = {
        {"wine \"C:\\\\\\\\交易\\\\\\\\a.exe\" %f", true, "C:\\交易\\a.exe", ""},
        {"/usr/bin/wine start /unix /tmp/x.exe", false, "", ""},
        {"env LANG=zh_CN.UTF-8 /opt/wine/bin/wine D:/trade/b.exe", true, "D:/trade/b.exe", ""},
        {"firefox %u", false, "", ""},
        {"env WINEPREFIX=/p", false, "", "/p"},
        {"", false, "", ""},
    };
    for (const auto& c : cases) {
        DesktopEntry one;
        ASSERT_TRUE(readDesktopEntry(std::string("[Desktop Entry]\nExec=") + c.exec + "\n", one)) << c.exec;
        EXPECT_EQ(wineProgramOfEntry(one, path, prefix), c.wine) << c.exec;
        EXPECT_EQ(path, c.path) << c.exec;
        if (c.wine) {
            EXPECT_EQ(prefix, c.prefix) << c.exec;
        }
    }
}

TEST(DesktopEntry, TextsWithoutTheGroupOrItsExecAreNoEntries)
{
    DesktopEntry entry;
    EXPECT_FALSE(readDesktopEntry("", entry));
    EXPECT_FALSE(readDesktopEntry("Exec=wine C:\\\\a.exe\n", entry)) << "no group";
    EXPECT_FALSE(readDesktopEntry("[Desktop Action a]\nExec=wine C:\\\\a.exe\n", entry)) << "another group";
    EXPECT_FALSE(readDesktopEntry("[Desktop Entry]\nName=a\n", entry)) << "no Exec";
    EXPECT_EQ(desktopExecArguments("a \"b c\" d\\ e %% %U \"q\\\"x\""),
              (std::vector<std::string>{"a", "b c", "d e", "%", "q\"x"}));
}

} // namespace
} // namespace tools

namespace tools {
namespace {

// The native programme an entry starts itself (a broker's package writes such an entry): only
// an absolute path that is not wine or env.
TEST(DesktopEntry, ANativeEntryGivesItsProgrammesAbsolutePath)
{
    const struct {
        const char* exec;
        const char* path; // "" when the entry names no native programme
    } cases[] = {
        {"\"/home/u/.local/share/QuorvinTrade/cjzq/cjzq\"", "/home/u/.local/share/QuorvinTrade/cjzq/cjzq"},
        {"/opt/a\\ b/prog %U", "/opt/a b/prog"},
        {"/usr/bin/wine C:\\\\x.exe", ""},
        {"env WINEPREFIX=/p wine C:\\\\x.exe", ""},
        {"/usr/bin/env prog", ""},
        {"prog --flag", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        DesktopEntry entry;
        entry.exec = c.exec;
        std::string path = "old";
        EXPECT_EQ(nativeProgramOfEntry(entry, path), *c.path != '\0') << c.exec;
        EXPECT_EQ(path, c.path) << c.exec;
    }
}

} // namespace
} // namespace tools

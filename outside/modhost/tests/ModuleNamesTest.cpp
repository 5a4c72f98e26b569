/*
 * Runs resolveModuleName over a table of accepted names and a list of refused ones, checking the
 * stem and id of the first and the reason given for the second.
 */
#include "ModuleNames.h"

#include <gtest/gtest.h>

namespace {

struct NameCase {
    const char* requested;
    const char* fileStem;
    const char* moduleId;
};

TEST(ModuleNamesTest, LibraryNamesAndAliasesMapToOneFile)
{
    const NameCase cases[] = {
        {"Prefstore", "Prefstore", "Prefstore"},
        {"KeyBoard.dll", "KeyBoard", "KeyBoard"},
        {"KeyBoard.DLL", "KeyBoard", "KeyBoard"},
        {"ZelTools", "Sundry", "ZelTools"},
        {"ZelTools.dll", "Sundry", "ZelTools"},
        {"Sundry", "Sundry", "ZelTools"},
        {"ZelMenuBar", "Topstrip", "ZelMenuBar"},
        {"Topstrip.dll", "Topstrip", "ZelMenuBar"},
        {"ZelStatus.dll", "Infobar", "ZelStatus"},
        {"zeltools", "zeltools", "zeltools"}, // ids are compared exactly
        {"Snapkey.dll", "Snapkey", "Snapkey"},
    };
    for (const NameCase& c : cases) {
        modhost::ModuleName name;
        std::string reason;
        // An assertion rather than an expectation, because the name is not filled in when the call
        // fails.
        ASSERT_TRUE(modhost::resolveModuleName(c.requested, name, reason)) << c.requested;
        // std::string against const char* compares the text, not the pointers.
        EXPECT_EQ(name.fileStem, c.fileStem) << c.requested;
        EXPECT_EQ(name.moduleId, c.moduleId) << c.requested;
    }
}

TEST(ModuleNamesTest, PathsAndEmptyNamesAreRefusedWithAReason)
{
    // The entries reach different checks: "a/../b" stops at its separator, ".." at the double
    // point, "tab\tx" at the control character 0x09, while ".dll" is empty once its suffix is
    // stripped and ".hidden" still begins with a point.
    const char* refused[] = {"",     "../x",    "/tmp/x",    "a\\b",      "..",     "a/../b", "x/",
                             ".dll", ".hidden", "..\\x.dll", "bin/x.dll", "tab\tx", "line\nx"};
    for (const char* requested : refused) {
        modhost::ModuleName name;
        std::string reason;
        EXPECT_FALSE(modhost::resolveModuleName(requested, name, reason)) << requested;
        EXPECT_FALSE(reason.empty()) << requested;
    }
}

} // namespace

// Which configured entries and top buttons stay: by grant, and for "ACTIVITY" by whether the
// activity of the entry's name (a button's caption) is open.
#include <gtest/gtest.h>

#include "GrantRules.h"
#include "config/IMenuBarCfg.h"

using namespace topstrip;

TEST(GrantRules, EntriesAndButtonsStayByGrantAndOpenActivity)
{
    struct Case {
        const char* grant;
        const char* name;
        bool contestOpen;
        bool kept;
    };
    const Case cases[] = {
        {"", "", false, true},               // no grant: always there
        {"VIP", "", true, false},            // any other grant: removed
        {"ACTIVITY", "炒股大赛", true, true},  // the contest while it is open
        {"ACTIVITY", "炒股大赛", false, false},
        {"ACTIVITY", "别的活动", true, false}, // a name of no activity
        {"activity", "炒股大赛", true, false}, // the grant is compared exactly
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.grant) + "/" + c.name + (c.contestOpen ? " open" : " closed"));
        std::vector<int> asked;
        ActivityOpen open = [&](int id) {
            asked.push_back(id);
            return c.contestOpen && id == 1;
        };
        CMenuItem item;
        item.grant = c.grant;
        item.name = c.name;
        EXPECT_EQ(KeepMenuItem(item, open), c.kept);
        CMenuTopButton button;
        button.grant = c.grant;
        button.caption = c.name;
        EXPECT_EQ(KeepTopButton(button, open), c.kept);
        // Only the contest is ever asked about.
        for (int id : asked)
            EXPECT_EQ(id, 1);
    }
}

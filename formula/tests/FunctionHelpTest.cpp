// The function help of resource 134: groups by kind bits, entries with their help items, and
// the all-functions group in name order without the operators.
#include <gtest/gtest.h>

#include <strings.h>

#include "store/FunctionHelp.h"

using namespace formula;

TEST(FunctionHelp, TheShippedHelpListsEveryFunctionOnceInNameOrder)
{
    CFunHelper help;
    ASSERT_EQ(help.GetTypeCount(), 14);
    CFunTypeItem* all = help.GetAllFunctions();
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all, help.GetTypeAt(0));
    EXPECT_EQ(all->name, "所有函数");
    // Follows from the counts below: 214 entries in the groups less the 22 operators leave 192, so
    // no shipped function stands in two groups.
    ASSERT_EQ(all->GetFunCount(), 192);
    for (int i = 1; i < all->GetFunCount(); ++i)
        EXPECT_LE(::strcasecmp(all->GetFunAt(i - 1)->name.c_str(), all->GetFunAt(i)->name.c_str()), 0) << i;
    CFunItem* entry = nullptr;
    EXPECT_FALSE(all->entries.Lookup("AND", entry)) << "operators are not functions";
    // The all-functions group is left out of the sum, as it repeats entries of the others.
    int entries = 0;
    for (int i = 0; i < help.GetTypeCount(); ++i)
        entries += help.GetTypeAt(i) == all ? 0 : help.GetTypeAt(i)->GetFunCount();
    EXPECT_EQ(entries, 214);

    CFunTypeItem* finance = help.GetFunType(0x200);
    ASSERT_NE(finance, nullptr);
    EXPECT_EQ(finance->name, "财务函数");
    EXPECT_EQ(finance->helpItemCount, 38);
    ASSERT_TRUE(finance->entries.Lookup("FINANCE", entry));
    // An entry may hold several help items, one per argument value. They are counted from 0, so
    // index 36 is the last, and an index past the end gives null.
    ASSERT_EQ(entry->GetCount(), 37);
    EXPECT_EQ(entry->GetAt(0)->name, "FINANCE");
    EXPECT_EQ(entry->GetAt(36)->name, "FINANCE(36)");
    EXPECT_EQ(entry->GetAt(37), nullptr);
    ASSERT_TRUE(help.GetFunType(0x400)->entries.Lookup("DYNAINFO", entry));
    EXPECT_EQ(entry->GetCount(), 25);
    EXPECT_EQ(help.GetFunType(0x2000)->GetFunCount(), 22);
    EXPECT_EQ(help.GetFunType(0x4000), nullptr);

    std::string tip;
    // The tip joins two texts with CR LF. The kind bits are part of the lookup, so the right name
    // under the wrong group fails.
    ASSERT_TRUE(help.GetTip(0x8, "EMA", tip));
    EXPECT_EQ(tip, "指数平滑移动平均\r\nEMA(X,N)：求X的N日指数平滑移动平均。");
    EXPECT_FALSE(help.GetTip(0x10, "EMA", tip)) << "EMA is not a logic function";
}

TEST(FunctionHelp, ANameOfTwoGroupsIsListedOnceAndABrokenDocumentGivesNothing)
{
    // The first group is empty in the document; the loader fills it from the others. The name xy
    // appears twice in one group and, in capitals, once in the next.
    const std::string document =
        "<root><FunType type=\"0x00000000\" name=\"all\"/>"
        "<FunType type=\"0x00000002\" name=\"a\"><Fun><Item name=\"ZED\" description=\"z\" usage=\"u\"/></Fun>"
        "<Fun><Item name=\"xy\" description=\"first\"/></Fun><Fun><Item name=\"xy\" description=\"again\"/></Fun></FunType>"
        "<FunType type=\"0x00000004\" name=\"b\"><Fun><Item name=\"XY\" description=\"second\"/></Fun></FunType></root>";
    CFunHelper help([&document](int id) { return id == kFunctionHelpResource ? document : std::string(); });
    CFunTypeItem* all = help.GetAllFunctions();
    ASSERT_NE(all, nullptr);
    // Four distinct entries would need the repeated xy; it is dropped and the first description
    // stays. xy and XY tie when case is ignored and both precede ZED, whereas byte order would put
    // xy last.
    ASSERT_EQ(all->GetFunCount(), 3);
    EXPECT_EQ(all->GetFunAt(0)->items[0].description, "first");
    EXPECT_EQ(all->GetFunAt(1)->name, "XY") << "letter case makes another name";
    EXPECT_EQ(all->GetFunAt(2)->name, "ZED");
    EXPECT_EQ(help.GetFunType(2)->GetFunCount(), 2) << "a second entry of one name in a group is not added";

    // After a failed parse the object is still usable: lookups report nothing found.
    CFunHelper broken([](int) { return std::string("<root><FunType"); });
    EXPECT_EQ(broken.GetTypeCount(), 0);
    EXPECT_EQ(broken.GetAllFunctions(), nullptr);
    std::string tip;
    EXPECT_FALSE(broken.GetTip(0x8, "MA", tip));
}

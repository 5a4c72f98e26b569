// The information centre: trimmed entries newest first, blank content ignored, "-" for an
// empty account, the value reader by key, and listeners of code 769 told of each entry.
#include "programmes/InfoCenter.h"

#include <gtest/gtest.h>

#include <vector>

namespace trading {
namespace {

struct Listener : INotifyCallback {
    // The value carries the new entry's address; its content is copied out as a string, so the
    // checks do not depend on the entry living on.
    int OnNotify(int parameter, LPARAM value) override
    {
        parameters.push_back(parameter);
        contents.push_back(reinterpret_cast<IInfoItem*>(value)->GetContent());
        return 0;
    }
    std::vector<int> parameters;
    std::vector<std::string> contents;
};

TEST(InfoCenterTest, EntriesGoFirstAndBlankContentAddsNothing)
{
    auto* centre = new CInfoCenter();
    Listener listener;
    centre->AddInfoNotify(&listener, kInfoAddedNotifyCode, 42);
    centre->AddInfoFor(7, 2, "  first  ", "A000001", 1);
    // Text made of white space alone is empty once trimmed: it adds no entry and tells no
    // listener, which is why three calls leave a count of 2.
    centre->AddInfoText(7, 2, " \t\r\n", 1);
    centre->AddInfoFor(8, 1, "second", "", 1);
    ASSERT_EQ(centre->GetCount(), 2);
    EXPECT_EQ(centre->GetInfoItem(0)->GetContent(), "second");
    EXPECT_EQ(centre->GetAt(0)->GetValue("info_account"), "-");
    // Keys are matched whatever their case: INFO_CONTENT and Info_Type read the same fields as
    // their lower-case forms.
    EXPECT_EQ(centre->GetAt(1)->GetValue("INFO_CONTENT"), "first");
    EXPECT_EQ(centre->GetAt(1)->GetValue("info_account"), "A000001");
    EXPECT_EQ(centre->GetAt(1)->GetValue("Info_Type"), "7");
    EXPECT_EQ(centre->GetAt(0)->GetValue("info_level"), "1");
    EXPECT_EQ(centre->GetAt(0)->GetValue("info_time").size(), 8u);
    EXPECT_EQ(centre->GetAt(0)->GetValue("remark"), "");
    EXPECT_EQ(centre->GetInfoItem(2), nullptr);
    // The listener hears entries in the order they were added, the reverse of the list, where
    // "second" is at index 0.
    EXPECT_EQ(listener.contents, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(listener.parameters, (std::vector<int>{42, 42}));
    centre->RemoveInfoNotify(&listener);
    centre->AddInfoText(7, 2, "third", 1);
    EXPECT_EQ(listener.contents.size(), 2u);
    EXPECT_EQ(centre->GetCount(), 3);
    centre->Release();
}

TEST(InfoCenterTest, AnUnfilledEntryReadsTypeOneLevelThree)
{
    auto* centre = new CInfoCenter();
    // CreateItem does not put the entry into the list, so the test owns it and deletes it.
    IDataItem* made = centre->CreateItem();
    EXPECT_EQ(made->GetValue("info_type"), "1");
    EXPECT_EQ(made->GetValue("info_level"), "3");
    delete made;
    centre->Release();
}

} // namespace
} // namespace trading

#include "Crateform.h"

#include <gtest/gtest.h>

namespace {

TEST(PackServiceTest, RowsPackAndUnpackInOrder)
{
    std::string bytes = crateform::packRows({"error_no", "entrust_no"}, {{"0", "101"}, {"0", "102"}});
    EXPECT_EQ(bytes, "2\x01" "2\x01" "error_no\x01" "entrust_no\x01" "0\x01" "101\x01" "0\x01"
                     "102\x01");
    crateform::IPackService* service = getPackServiceInstance(0);
    crateform::IResultSet* set = service->Unpack(bytes.data(), static_cast<int>(bytes.size()));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetColCount(), 2);
    EXPECT_STREQ(set->GetColName(1), "entrust_no");
    EXPECT_STREQ(set->GetStrByIndex(1), "101");
    EXPECT_EQ(set->Next(), 1);
    EXPECT_STREQ(set->GetStrByIndex(1), "102");
    EXPECT_EQ(set->Next(), 0);
    EXPECT_EQ(set->IsEOF(), 1);
    EXPECT_STREQ(set->GetStrByIndex(0), "");
    service->Free(set);
}

TEST(PackServiceTest, ARequestBodyIsAOneRowSetAndBrokenSetsAreRefused)
{
    crateform::IPackService* service = getPackServiceInstance(0);
    std::string request = "2\x01" "1\x01" "a\x01" "b\x01" "1\x01" "22\x01";
    crateform::IResultSet* set = service->Unpack(request.data(), static_cast<int>(request.size()));
    ASSERT_NE(set, nullptr);
    EXPECT_STREQ(set->GetStrByIndex(1), "22");
    service->Free(set);

    const char* broken[] = {"", "2\x01", "2\x01" "1\x01" "a\x01", "x\x01" "1\x01",
                            "1\x01" "1\x01" "a\x01" "b", "1\x01" "999999999\x01" "a\x01"};
    for (const char* bytes : broken) {
        std::string text(bytes);
        EXPECT_EQ(service->Unpack(text.data(), static_cast<int>(text.size())), nullptr) << text;
    }
}

} // namespace

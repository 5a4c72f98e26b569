/*
 * Checks a message record that holds a type, an owner, a release number, named parameters in the
 * order they were added, and security codes. One record is filled and read back, then cloned and
 * changed to show that the clone stands on its own.
 */
#include "common/LinkageParam.h"

#include <gtest/gtest.h>

#include <memory>

TEST(LinkageParamTest, ParametersSecurityAndClone)
{
    CLinkageParam record(10003);
    record.m_release = 1;
    record.m_owner = "public_owner";
    record.AddParam("diagram_msg_id", "1005");
    record.AddParam("active_quote", "1");
    record.AddParam("name", "平安银行");
    record.AddParam("diagram_msg_id", "1006"); // replaces, keeps its place
    record.AddParam("count", int64_t{-42});
    record.addParamCodeID(common::CodeID(0, 1, "000001"));
    record.addParamCodeID(common::CodeID(0, 0, "600519"));

    EXPECT_EQ(record.GetMsgType(), 10003);
    EXPECT_EQ(record.GetParamText("diagram_msg_id"), "1006");
    EXPECT_EQ(record.GetParamInt("diagram_msg_id"), 1006);
    EXPECT_EQ(record.GetParamInt("count"), -42);
    EXPECT_EQ(record.GetParamInt("name", 7), 7); // not a number
    EXPECT_EQ(record.GetParamText("missing", "无"), "无");
    EXPECT_FALSE(record.HasParam("missing"));
    // Five AddParam calls give four parameters because the repeated name counts once; the codes
    // are held apart and do not count.
    ASSERT_EQ(record.GetParamCount(), 4u);
    EXPECT_EQ(record.GetParams()[0].first, "diagram_msg_id");
    EXPECT_EQ(record.GetParams()[2].second, "平安银行");
    EXPECT_EQ(record.GetCodeID(), common::CodeID(0, 1, "000001"));

    // Clone hands over ownership, so the caller has to delete the copy.
    std::unique_ptr<CLinkageParam> copy(record.Clone());
    record.AddParam("name", "changed");
    record.m_owner.clear();
    EXPECT_EQ(copy->GetMsgType(), 10003);
    EXPECT_EQ(copy->GetRelease(), 1);
    EXPECT_EQ(copy->GetOwner(), "public_owner");
    EXPECT_EQ(copy->GetParamText("name"), "平安银行");
    EXPECT_EQ(copy->GetCodeIDs().size(), 2u);

    CLinkageParam empty(0);
    // Filled beforehand so that the reset to an empty code on failure can be seen.
    common::CodeID id(9, 9, "x");
    EXPECT_FALSE(empty.GetCodeID(id));
    EXPECT_EQ(id, common::CodeID());
    EXPECT_TRUE(record.RemoveParam("name"));
    EXPECT_FALSE(record.RemoveParam("name"));
}

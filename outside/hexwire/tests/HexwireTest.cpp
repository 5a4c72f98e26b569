#include "Hexwire.h"

#include <gtest/gtest.h>

namespace {

TEST(HexwireTest, AnErrorAnswerTravelsThroughMessageAndUnpacker)
{
    hexwire::IPacker* packer = NewPacker(1);
    packer->AddRef();
    packer->BeginPack();
    packer->AddField("error_no");
    packer->AddField("error_info");
    packer->AddStr("-5");
    packer->AddStr("柜台拒绝");
    packer->EndPack();

    hexwire::IESBMessage* out = NewESBMessage(1);
    out->AddRef();
    out->SetItem(hexwire::kRawDataItem, packer->GetPackBuf(), packer->GetPackLen());
    int length = 0;
    const void* bytes = out->GetBuffer(&length);

    hexwire::IESBMessage* in = NewESBMessage(1);
    in->AddRef();
    ASSERT_EQ(in->SetBuffer(bytes, length), 0);
    int rawLength = 0;
    const void* raw = in->GetItem(hexwire::kRawDataItem, &rawLength);
    ASSERT_GT(rawLength, 0);
    hexwire::IUnPacker* unpacker = NewUnPacker(raw, rawLength);
    ASSERT_NE(unpacker, nullptr);
    unpacker->AddRef();
    EXPECT_EQ(unpacker->GetCount("error_no"), 1);
    EXPECT_STREQ(unpacker->GetStr("error_info"), "柜台拒绝");
    EXPECT_EQ(unpacker->GetCount("absent"), 0);
    EXPECT_EQ(in->GetItem(3, &rawLength), nullptr);
    EXPECT_EQ(rawLength, 0);
    unpacker->Release();
    in->Release();
    out->Release();
    packer->Release();
}

TEST(HexwireTest, BrokenMessagesAndSetsAreRefused)
{
    hexwire::IESBMessage* message = NewESBMessage(1);
    message->AddRef();
    const char cut[] = {8, 0, 9, 0, 0, 0, 'x'}; // announces 9 bytes, holds 1
    EXPECT_NE(message->SetBuffer(cut, sizeof cut), 0);
    EXPECT_NE(message->SetBuffer(cut, 3), 0);
    message->Release();
    EXPECT_EQ(NewUnPacker("2\x01", 2), nullptr);
}

} // namespace

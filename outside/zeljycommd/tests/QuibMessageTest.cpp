#include "Quib.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Owned {
    QuibHandle handle = quib_create_pm();
    ~Owned() { quib_destroy_pm(handle); }
};

std::string composeAll(QuibHandle handle)
{
    int length = 0;
    EXPECT_EQ(quib_compose(handle, nullptr, &length), 0);
    std::string bytes(length, '\0');
    EXPECT_EQ(quib_compose(handle, bytes.data(), &length), length);
    return bytes;
}

TEST(QuibMessageTest, ComposedMessageParsesBackWithHeadersAndUnitsInOrder)
{
    Owned out;
    ASSERT_EQ(quib_set_header_value(out.handle, 0, 9406), 0);
    ASSERT_EQ(quib_set_header_value(out.handle, 6, -7), 0);
    ASSERT_EQ(quib_push_back_proto_unit(out.handle, 1, "jyreq", "mxreq", 5), 0);
    ASSERT_EQ(quib_push_back_proto_unit(out.handle, 3, "mxreq", "a\0b", 3), 0);
    ASSERT_EQ(quib_push_back_proto_unit(out.handle, 1, "empty", nullptr, 0), 0);
    std::string bytes = composeAll(out.handle);

    Owned in;
    ASSERT_EQ(quib_parse_proto_mesg(in.handle, bytes.data(), static_cast<int>(bytes.size())), 0);
    int value = 1;
    quib_get_header_value(in.handle, 0, &value);
    EXPECT_EQ(value, 9406);
    quib_get_header_value(in.handle, 6, &value);
    EXPECT_EQ(value, -7);
    quib_get_header_value(in.handle, 4, &value);
    EXPECT_EQ(value, 0) << "an absent header reads as 0";

    int length = 0;
    ASSERT_EQ(quib_get_proto_unit(in.handle, "mxreq", nullptr, &length), 0);
    std::string unit(length, '\0');
    EXPECT_EQ(quib_get_proto_unit(in.handle, "mxreq", unit.data(), &length), 1);
    EXPECT_EQ(unit, std::string("a\0b", 3));
    EXPECT_EQ(quib_get_proto_unit(in.handle, "empty", nullptr, &length), 0);
    EXPECT_EQ(length, 0);
    EXPECT_LT(quib_get_proto_unit(in.handle, "absent", nullptr, &length), 0);
}

TEST(QuibMessageTest, BrokenBytesAreRefusedAndKeepTheMessage)
{
    Owned out;
    quib_set_header_value(out.handle, 0, 1);
    quib_push_back_proto_unit(out.handle, 1, "name", "value", 5);
    std::string good = composeAll(out.handle);

    Owned in;
    ASSERT_EQ(quib_parse_proto_mesg(in.handle, good.data(), static_cast<int>(good.size())), 0);
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"cut inside a unit", good.substr(0, good.size() - 2)},
        {"trailing bytes", good + "x"},
        {"wrong magic", "XX" + good.substr(2)},
        {"lying unit length", [&] {
             std::string lying = good;
             lying[lying.size() - 9] = '\x7F'; // data length of the unit: far too long
             return lying;
         }()},
    };
    for (const Case& broken : cases) {
        EXPECT_NE(quib_parse_proto_mesg(in.handle, broken.bytes.data(),
                                        static_cast<int>(broken.bytes.size())),
                  0)
            << broken.what;
        EXPECT_STRNE(quib_get_last_error(), "") << broken.what;
        int length = 0;
        EXPECT_EQ(quib_get_proto_unit(in.handle, "name", nullptr, &length), 0) << broken.what;
    }
}

TEST(QuibMessageTest, BadArgumentsFail)
{
    Owned message;
    EXPECT_NE(quib_push_back_proto_unit(message.handle, 2, "x", "", 0), 0);
    EXPECT_NE(quib_push_back_proto_unit(message.handle, 1, "", "", 0), 0);
    EXPECT_NE(quib_set_header_value(message.handle, 256, 0), 0);
    EXPECT_NE(quib_set_header_value(nullptr, 0, 0), 0);
    int length = 2;
    char small[2];
    quib_push_back_proto_unit(message.handle, 1, "x", "abc", 3);
    EXPECT_EQ(quib_compose(message.handle, small, &length), -1);
}

} // namespace

/*
 * Feeds the packet filter with messages composed in memory and checks which of them it lets
 * through. The fixture builds three kinds: a request with a serial, an answer that ties an entrust
 * number to that serial, and a status push that names the entrust number. An order counts as the
 * program's own only after its request and then its answer have gone through the filter, so the
 * order of these calls decides what a later push returns. The strategy's record count shows
 * whether a message left anything behind.
 */
#include "Crateform.h"
#include "engine/PacketFilter.h"
#include "engine/QuibMessage.h"

#include <gtest/gtest.h>

namespace trading {
namespace {

// A message of the function with header 6 = serial and one row behind the named unit pair.
std::string message(int function, int serial, const char* unitName,
                    const std::vector<std::string>& names, const std::vector<std::string>& row)
{
    QuibMessage built;
    built.setHeader(0, function);
    built.setHeader(6, serial);
    std::string inner = std::string(19, '\0') + crateform::packRows(names, {row});
    std::string innerName = std::string(unitName) == "jyreq" ? "mxreq" : "mxans";
    // The first unit carries the name of the second as its data, and the second holds the rows
    // under that name, so innerName must be the same in both.
    built.pushUnit(1, unitName, innerName.data(), static_cast<int>(innerName.size()));
    built.pushUnit(3, innerName.c_str(), inner.data(), static_cast<int>(inner.size()));
    std::string bytes;
    built.compose(bytes);
    return bytes;
}

class PacketFilterTest : public ::testing::Test {
protected:
    void request(int serial)
    {
        std::string bytes = message(9406, serial, "jyreq", {"init_date"}, {"20240315"});
        filter.FilterRequest(0, bytes.data(), static_cast<int>(bytes.size()));
    }
    uint8_t answer(int serial, const char* entrustNo)
    {
        std::string bytes = message(9406, serial, "jyans", {"entrust_no", "entrust_time"},
                                    {entrustNo, "93000"});
        return filter.FilterAnswer(0, bytes.data(), static_cast<int>(bytes.size()));
    }
    uint8_t push(const char* entrustNo, const char* status)
    {
        std::string bytes =
            message(60000, 0, "jyans", {"entrust_no", "entrust_status"}, {entrustNo, status});
        return filter.FilterAnswer(0, bytes.data(), static_cast<int>(bytes.size()));
    }

    // This must be declared before filter: members are initialised in order of declaration, and
    // filter's initialiser reads the pointer. The tests keep using it to read the record count.
    CORLIXPacketFilterStrategy* strategy = new CORLIXPacketFilterStrategy();
    CTradePacketFilter filter{strategy};
};

TEST_F(PacketFilterTest, OrdersOfAnotherOriginPassOnceAtAFinalStatus)
{
    // Status 2 is held back, 8 passes, and 6 is held back because the order has already passed
    // once.
    struct Step {
        const char* status;
        uint8_t pass;
    } steps[] = {{"2", 0}, {"8", 1}, {"6", 0}};
    for (const Step& step : steps)
        EXPECT_EQ(push("E9", step.status), step.pass) << step.status;
    EXPECT_EQ(push("E10", ""), 0) << "an empty status never passes for others";
}

TEST_F(PacketFilterTest, OwnOrdersAlwaysPassUntilReset)
{
    request(5);
    EXPECT_EQ(answer(5, "E1"), 1);
    for (const char* status : {"2", "7", "8", "6"})
        EXPECT_EQ(push("E1", status), 1) << status;
    EXPECT_EQ(filter.Reset(), 1);
    EXPECT_EQ(push("E1", "2"), 0) << "after a reset the order is of another origin";
}

TEST_F(PacketFilterTest, AnAnswerMovesAKnownOrderToItsNewSerial)
{
    request(5);
    answer(5, "E1");
    // No request with serial 6 was made; the known entrust number alone links this answer to the
    // record of serial 5. The record is moved, not doubled, so the count below stays 1.
    answer(6, "E1"); // the same entrust number under a new serial
    EXPECT_EQ(push("E1", "2"), 1);
    EXPECT_EQ(answer(7, "unknown"), 1) << "an answer for no known order changes nothing";
    EXPECT_EQ(strategy->recordCount(), 1u);
}

TEST_F(PacketFilterTest, OtherMessagesPassAndChangeNothing)
{
    std::string other = message(405, 1, "jyans", {"entrust_no"}, {"E1"});
    EXPECT_EQ(filter.FilterAnswer(0, other.data(), static_cast<int>(other.size())), 1);
    EXPECT_EQ(filter.FilterAnswer(0, "garbage", 7), 1);
    filter.FilterRequest(0, "garbage", 7);
    // The function number is that of a push but there is no unit to read an order from, so the
    // message passes.
    QuibMessage noUnit;
    noUnit.setHeader(0, 60000);
    std::string bytes;
    noUnit.compose(bytes);
    EXPECT_EQ(filter.FilterAnswer(0, bytes.data(), static_cast<int>(bytes.size())), 1);
    EXPECT_EQ(strategy->recordCount(), 0u);
}

} // namespace
} // namespace trading

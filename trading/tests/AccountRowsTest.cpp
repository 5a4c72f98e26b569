// Bank, user information, price step and simulated account rows and lists.
#include "business/AccountAnswers.h"
#include "business/AccountRequests.h"

#include <gtest/gtest.h>

using namespace trading;

namespace {

CHKPriceStepItem* band(CHKPriceStepList& list, const char* begin, const char* end, const char* step)
{
    auto* row = new CHKPriceStepItem();
    row->AddValue("begin_price", begin);
    row->AddValue("end_price", end);
    row->AddValue("step_price", step);
    list.Add(row);
    return row;
}

// One lookup and its expected step. The flag decides which of two neighbouring bands owns the
// price they share: with 0 a band holds its end, with 1 its beginning.
struct StepCase {
    double price;
    uint8_t flag;
    double step;
};

} // namespace

TEST(AccountRowsTest, PriceStepBandsByBoundaryFlag)
{
    CHKPriceStepList list;
    // With no bands at all the step is 0.001, the same value that a price outside the bands gets.
    EXPECT_DOUBLE_EQ(list.GetPriceStep(1.0, 0), 0.001);
    band(list, "0.01", "0.25", "0.001");
    band(list, "0.25", "0.50", "0.005");
    band(list, "0.50", "10.00", "0.010");
    // At 0.25 flag 0 stays in the first band and gives 0.001, while flag 1 moves to the second and
    // gives 0.005. A price of 20.0 falls back to 0.001 and does not take over the last band's
    // 0.010.
    const StepCase cases[] = {
        {0.25, 0, 0.001},  {0.25, 1, 0.005}, // a band's end belongs to it only with flag 0
        {0.50, 0, 0.005},  {0.50, 1, 0.010},
        {0.01, 0, 0.001},  {0.01, 1, 0.001}, // below every band with flag 0 ... then inside
        {0.005, 0, 0.001}, {20.0, 1, 0.001}, // outside every band
        {9.99, 1, 0.010},
    };
    for (const StepCase& c : cases)
        EXPECT_DOUBLE_EQ(list.GetPriceStep(c.price, c.flag), c.step)
            << "price " << c.price << " flag " << int(c.flag);
}

TEST(AccountRowsTest, PriceStepBandLimitsAreComparedAsDecimals)
{
    // 0.1 + 0.2 is 0.30000000000000004 in binary and the text "0.3" reads as 0.29999999999999999:
    // compared as doubles the price would fall out of its band.
    CHKPriceStepList list;
    band(list, "0", "0.3", "0.001");
    band(list, "0.3", "1", "0.005");
    // This is the case that tells the two ways apart: compared as doubles the price would lie just
    // above 0.3 and get 0.005. With flag 1 both ways give 0.005.
    EXPECT_DOUBLE_EQ(list.GetPriceStep(0.1 + 0.2, 0), 0.001);
    EXPECT_DOUBLE_EQ(list.GetPriceStep(0.1 + 0.2, 1), 0.005);
}

TEST(AccountRowsTest, PriceStepSkipsRowsOfAnotherClass)
{
    CHKPriceStepList list;
    // The foreign row comes first, has the same keys and covers the price 1.0, so a lookup that
    // went by keys alone would answer 5.
    auto* foreign = new CDataItem();
    foreign->AddValue("begin_price", "0");
    foreign->AddValue("end_price", "100");
    foreign->AddValue("step_price", "5");
    list.Add(foreign);
    band(list, "0", "100", "0.05");
    EXPECT_DOUBLE_EQ(list.GetPriceStep(1.0, 0), 0.05);
}

TEST(AccountRowsTest, FindByAppTypeMapsKindsToAppTypes)
{
    IDataList* raw = new CAnalogAccountList();
    auto* list = dynamic_cast<IAnalogAccountList*>(raw);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->FindByAppType(0), nullptr);
    // A plain row at the front has no application type, so the typed lookup has to step over it.
    raw->Add(new CDataItem());
    IAnalogAccountItem* rows[4];
    const char* appTypes[] = {"113", "114", "115", "116"};
    for (int i = 0; i < 4; ++i) {
        rows[i] = list->NewItem();
        rows[i]->SetAppType(appTypes[i]);
        rows[i]->SetAppAccount("acc");
        raw->Add(rows[i]);
    }
    EXPECT_EQ(list->FindByAppType(0), rows[0]);
    // The kinds do not follow the order of the types: 1 finds 115 and 2 finds 114. Kinds other
    // than 0, 1 and 2, such as 7 or -1, end at 116.
    EXPECT_EQ(list->FindByAppType(1), rows[2]);
    EXPECT_EQ(list->FindByAppType(2), rows[1]);
    EXPECT_EQ(list->FindByAppType(7), rows[3]);
    EXPECT_EQ(list->FindByAppType(-1), rows[3]);
    // The untyped item-by-index operation is the plain one: any row stands.
    EXPECT_NE(raw->GetAt(0), nullptr);
    // A result of 0 means that the test held the last reference, so the lookups above left none
    // behind on the list.
    EXPECT_EQ(raw->Release(), 0);
}

TEST(AccountRowsTest, BankUserInfoAndLoginRowsReadAbsentKeysAsDefaults)
{
    CBankItem bank;
    // A key that was not set reads as 0 for a number and as an empty text for a string, so callers
    // need no test for missing columns.
    EXPECT_EQ(static_cast<IBankItem&>(bank).GetMoneyType(), 0);
    bank.AddValue("bank_name", "工商银行");
    EXPECT_EQ(static_cast<IBankItem&>(bank).GetBankName(), "工商银行");

    CUserInfoItem user;
    user.AddValue("E_MAIL", "a@b");
    EXPECT_EQ(static_cast<IUserInfoItem&>(user).GetEMail(), "a@b");

    CLoginItem login;
    EXPECT_EQ(static_cast<ILoginItem&>(login).GetClientRights(), "");
    login.AddValue("fund_account", "1001");
    EXPECT_EQ(static_cast<ILoginItem&>(login).GetFundAccount(), "1001");

    CLoginList list;
    ILoginItem* row = list.NewItem();
    list.Add(row);
    // The list gives back the very row that was added, not a copy, so a change through one pointer
    // is seen through the other.
    EXPECT_EQ(list.GetItem(0), row);
}

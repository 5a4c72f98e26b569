// The business engine's table: made on demand by cell type, registered, dropped with accounts.
#include "AccountFixture.h"
#include "business/StockBusinessLogic.h"
#include "engine/TradeBizEngine.h"
#include "trading/IPrependOrder.h"

namespace trading {
namespace {

// Checks how the business engine finds, creates and drops the logic objects of accounts. The
// fixture installs the account services, then builds an account manager and an engine; each test
// makes accounts of chosen cell types and asks the engine for their logic. Comparing pointers
// shows whether an object is reused, and size() shows what a removal takes out of the table.
// Teardown runs the other way round: the engine is released first and the services are cleared
// last.
class TradeBizEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CAccount::setServices(&services);
        manager = new CAccountMng(nullptr, false);
        engine = new CTradeBizEngine();
    }
    void TearDown() override
    {
        engine->Release();
        manager->CloseAll();
        manager->Release();
        CAccount::setServices(nullptr);
    }
    // Each call makes a new account, also for a cell type used before. Tests keep the bare pointer
    // and do not release it; TearDown closes the accounts through the manager.
    IAccount* account(int cellType)
    {
        IAccount* made = manager->CreateAccount(0);
        made->SetCellType(cellType);
        manager->AddAccount(made);
        return made;
    }
    AccountServices services;
    CAccountMng* manager = nullptr;
    CTradeBizEngine* engine = nullptr;
};

TEST_F(TradeBizEngineTest, StockLogicsByCellType)
{
    for (int cellType : {0, 2, 3, 4, 5}) {
        IAccount* stock = account(cellType);
        IStockBiz* logic = engine->GetStockBiz(stock);
        ASSERT_NE(logic, nullptr) << cellType;
        EXPECT_EQ(engine->GetStockBiz(stock), logic) << "one object per account";
        // Both look-ups must lead to the same object; the cast gives the base pointer to compare,
        // as the two interface pointers differ in type.
        EXPECT_EQ(engine->GetBusinessLogic(stock), static_cast<IBusinessLogic*>(logic));
    }
    EXPECT_EQ(engine->GetStockBiz(account(1)), nullptr) << "futures counter";
    EXPECT_EQ(engine->GetStockBiz(account(6)), nullptr) << "options counter";
    EXPECT_EQ(engine->GetStockBiz(nullptr), nullptr);
    EXPECT_EQ(engine->GetFundBiz(account(2)), nullptr);
}

TEST_F(TradeBizEngineTest, ClosingRegistrationAndRemoval)
{
    IAccount* first = account(0);
    IAccount* second = account(2);
    IStockBiz* existing = engine->GetStockBiz(first);
    engine->SetClosing(1);
    EXPECT_EQ(engine->GetStockBiz(first), existing) << "existing objects are still found";
    EXPECT_EQ(engine->GetStockBiz(second), nullptr) << "none is made while closing";
    engine->SetClosing(0);

    auto* other = new CStockBusinessLogic();
    // The account already has an object from GetStockBiz, so the new one is turned away with 1 and
    // the caller still owns it.
    BizRegistration taken{other, first};
    EXPECT_EQ(engine->RegisterStockBiz(&taken), 1) << "the first object stays";
    // Cell type 3 gets a stock logic from GetStockBiz, yet this object is refused for it, while
    // cell type 2 below accepts it. Being a stock account is not enough for registration.
    BizRegistration wrongType{other, account(3)};
    EXPECT_EQ(engine->RegisterStockBiz(&wrongType), -2);
    BizRegistration none{nullptr, first};
    EXPECT_EQ(engine->RegisterStockBiz(&none), -1);
    BizRegistration fresh{other, second};
    EXPECT_EQ(engine->RegisterStockBiz(&fresh), 0);
    EXPECT_EQ(engine->GetStockBiz(second), static_cast<IStockBiz*>(other));
    other->Release(); // the engine holds its own reference

    size_t before = engine->size();
    engine->RemoveAccountBiz(second);
    EXPECT_EQ(engine->size(), before - 1) << "a cell type 2 account's stock object goes too";
    engine->SetStockAutoPush(1);
    // The object was made before SetStockAutoPush was called, so the setting has to reach objects
    // already in the table.
    EXPECT_EQ(dynamic_cast<CStockBusinessLogic*>(existing)->pushProcessing(), 1);
}

TEST_F(TradeBizEngineTest, ConditionalOrderLogicOncePerAccountAndGoneWithIt)
{
    IAccount* first = account(0);
    IAccount* second = account(1);
    IBusinessLogic* logic = engine->GetPrependOrderBiz(first);
    ASSERT_NE(dynamic_cast<IPrependOrderBiz*>(logic), nullptr);
    EXPECT_EQ(engine->GetPrependOrderBiz(first), logic) << "one object per account";
    EXPECT_NE(engine->GetPrependOrderBiz(second), logic) << "of any cell type, its own";
    EXPECT_EQ(engine->GetPrependOrderBiz(nullptr), nullptr);
    // Both accounts have an object by now, so a drop of exactly one shows that the second
    // account's object stays.
    const size_t before = engine->size();
    engine->RemoveAccountBiz(first);
    EXPECT_EQ(engine->size(), before - 1);
    engine->SetClosing(1);
    EXPECT_EQ(engine->GetPrependOrderBiz(first), nullptr) << "none is made while closing";
    EXPECT_NE(engine->GetPrependOrderBiz(second), nullptr) << "an existing one is still found";
    engine->SetClosing(0);
}

} // namespace
} // namespace trading

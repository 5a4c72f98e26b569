// Combination requests and entrust items: the keys each setter writes and their order, the
// securities entrust's text (its price with six decimals though the key holds three), the list
// finds and texts, the entrust holders made once, the combination information find, and the
// fuzz seeds of the two answers read as typed rows.
#include "business/CombineRequests.h"
#include "TestPaths.h"
#include "business/BusinessAnswers.h"
#include "business/RequestFactory.h"
#include "engine/Trading.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace trading {
namespace {

// Pairs come out in the order the record stores them, which lets the key order be compared as one
// string. Nothing is escaped, so a value that itself ends in ";" shows up as ";;".
std::string entries(IDataItem& item)
{
    std::string text;
    for (int index = 0; index < item.GetCount(); ++index)
        text += item.GetNameAt(index) + "=" + item.GetValueAt(index) + ";";
    return text;
}

// Sets the eleven fields that make up an entrust's text. The last four are all "0", so the
// expected texts cannot tell those four apart. The entrust number is left unset, and the finds
// below rely on that.
void fillEntrust(ISecuClobEntrustItem& entrust, const char* code, const char* unit)
{
    entrust.SetBranchNo("12");
    entrust.SetTradeUnit(unit);
    entrust.SetExchangeType("1");
    entrust.SetStockCode(code);
    entrust.SetEntrustBs(1);
    entrust.SetEntrustAmount(300);
    entrust.SetEntrustPrice(10.1);
    entrust.SetEntrustType("0");
    entrust.SetPtEntrustProp("0");
    entrust.SetCashgroupProp("0");
    entrust.SetPtEntrustReference("0");
}

TEST(CombineRequestsTest, SettersWriteTheirKeysInFirstSetOrder)
{
    // The keys text leaves out whatever pairs the record already held before fill ran; the loop
    // below cuts those off.
    struct Case {
        int type;
        std::function<void(IBaseParam*)> fill;
        const char* keys;
    };
    const std::vector<Case> cases{
        {20607, [](IBaseParam* r) { dynamic_cast<IReqCombineWithDraw*>(r)->SetBatchNo(5001); },
         "batch_no=5001;"},
        {20608, [](IBaseParam* r) { dynamic_cast<IReqCombineQuery*>(r)->SetOperatorNo("A1"); },
         "operator_no=A1;"},
        {20609,
         [](IBaseParam* r) {
             auto* add = dynamic_cast<IReqCombineAdd*>(r);
             add->SetEnOperatorNo("A1");
             add->SetModelCode("M1");
             // Given as GBK bytes, the form in which the value must come back unchanged.
             add->SetModelName("\xC0\xB6\xB3\xEF"); // 蓝筹
             add->SetPowerType(2);
             // An empty value is still written: the key appears as "remark=;" and is not dropped.
             add->SetRemark("");
             // Setting a key again replaces its value where it stands, so model_code stays second
             // with M2 and does not move behind remark.
             add->SetModelCode("M2");
             EXPECT_EQ(add->GetModelCode(), "M2");
         },
         "en_operator_no=A1;model_code=M2;model_name=\xC0\xB6\xB3\xEF;power_type=2;remark=;"},
        {20613,
         [](IBaseParam* r) {
             auto* add = dynamic_cast<IReqCombineDetailAdd*>(r);
             add->SetModelCode("M1");
             add->SetExchangeType("2");
             add->SetStockCode("000001");
             // Larger than a 32-bit integer holds, so the amount has to stay 64 bits wide from the
             // setter to the text.
             add->SetAmount(5000000000LL);
         },
         "model_code=M1;exchange_type=2;stock_code=000001;amount=5000000000;"},
        {20614,
         [](IBaseParam* r) {
             auto* drop = dynamic_cast<IReqCombineDetailDelete*>(r);
             drop->SetModelCode("M1");
             drop->SetExchangeType("1");
             drop->SetStockCode("600000");
         },
         "model_code=M1;exchange_type=1;stock_code=600000;"},
        {20618,
         [](IBaseParam* r) {
             auto* query = dynamic_cast<IReqCombineProcessDetailQuery*>(r);
             query->SetCombiNo("5");
             // A negative number is written as it is, with no check of its range.
             query->SetBatchNo(-3);
             query->SetRequestNum("50");
             query->SetPositionStr("");
             query->SetTradeUnit("T1");
         },
         "combi_no=5;batch_no=-3;request_num=50;position_str=;trade_unit=T1;"},
        {20620,
         [](IBaseParam* r) {
             // The rows text goes in whole under one key. Its own closing ";" and the one added by
             // entries give the ";;" at the end of the expected text.
             dynamic_cast<IReqCombineDetailBatchOp*>(r)->SetRowsText(
                 "M1,1,600000,100;M1,2,000001,200;");
         },
         "combitemplatestock_clob=M1,1,600000,100;M1,2,000001,200;;"},
        {20606,
         [](IBaseParam* r) {
             auto* entrust = dynamic_cast<IReqCombineEntrust*>(r);
             entrust->SetBatchNo(0);
             entrust->SetCombiNo("5");
             // A null text counts as an empty one: the key is written with no value.
             entrust->SetSecuText(nullptr);
             entrust->SetFutuTextEmpty();
             entrust->SetBatchNo(7); // the second value in the first one's place
         },
         "batch_no=7;combi_no=5;ptcombentrust_secu_clob=;ptcombentrust_futu_clob=;"},
    };
    for (const Case& c : cases) {
        IBaseParam* request = CreateReqByType(c.type);
        ASSERT_NE(request, nullptr) << c.type;
        // Counted before fill, because afterwards the record's own pairs can no longer be told
        // from those the setters wrote.
        const int before = request->GetCount(); // the type stamp, if the record keeps one
        c.fill(request);
        std::string written = entries(*request);
        std::string stamped;
        for (int index = 0; index < before; ++index)
            stamped += request->GetNameAt(index) + "=" + request->GetValueAt(index) + ";";
        // The stamped text is built from the first pairs of the same record, so it is a prefix of
        // the written text and substr stays in range.
        EXPECT_EQ(written.substr(stamped.size()), c.keys) << c.type;
        request->DestroySelf(1);
    }
}

TEST(CombineRequestsTest, SecuritiesEntrustTextsAndFinds)
{
    CSecuClobEntrustList list;
    ISecuClobEntrustItem* first = list.NewItem();
    fillEntrust(*first, "600000", "T1");
    // The stored key keeps three decimals, while the text in the next check prints the same price
    // with six.
    EXPECT_EQ(first->GetValue("entrust_price"), "10.100");
    EXPECT_EQ(first->GetText(), "12,T1,1,600000,1,300,10.100000,0,0,0,0;");
    // Set after the first text was checked. The list text below still shows the same row, so the
    // business amount is no part of it.
    first->SetBusinessAmount(12.5);
    EXPECT_EQ(first->GetValue("business_amount"), "12.5000");
    list.Add(first);
    ISecuClobEntrustItem* second = list.NewItem();
    fillEntrust(*second, "00700", "T2");
    // The number serves the finds only; like the business amount, it does not appear in the text.
    second->SetEntrustNo("88");
    list.Add(second);
    // The list text is the row texts one after the other, each closed by its own ";", with nothing
    // more between them.
    EXPECT_EQ(list.GetText(),
              "12,T1,1,600000,1,300,10.100000,0,0,0,0;12,T2,1,00700,1,300,10.100000,0,0,0,0;");

    EXPECT_EQ(list.Find("00700", "T2", "88"), second);
    EXPECT_EQ(list.Find("00700", "t2", "88"), nullptr); // the code alone ignores case
    // An empty entrust number matches the row whose number was never set. All three arguments have
    // to agree, so the next line, asking for "88" on the same row, finds nothing.
    EXPECT_EQ(list.Find("600000", "T1", ""), first);
    EXPECT_EQ(list.Find("600000", "T1", "88"), nullptr);
    // Two rows make 0 and 1 the valid indexes; an index past the end or below zero gives null.
    EXPECT_EQ(list.GetEntrustAt(2), nullptr);
    EXPECT_EQ(list.GetEntrustAt(-1), nullptr);

    // A row of another kind in the list is neither an entrust nor part of the text.
    list.Add(new CDataItem());
    // Index 2 now lies inside the list, yet the typed getter still answers null because the row
    // there is no entrust.
    EXPECT_EQ(list.GetEntrustAt(2), nullptr);
    EXPECT_EQ(list.GetText(),
              "12,T1,1,600000,1,300,10.100000,0,0,0,0;12,T2,1,00700,1,300,10.100000,0,0,0,0;");
}

TEST(CombineRequestsTest, EntrustHoldersMadeOnceAndKeepTheirListsText)
{
    IBaseParam* made = CreateReqByType(20606);
    auto* request = dynamic_cast<IReqCombineEntrust*>(made);
    ASSERT_NE(request, nullptr);
    ICombineEntrustItem* holder = request->GetEntrust();
    // The second call must hand back the same holder, or values set through the first pointer
    // would be lost to the request.
    EXPECT_EQ(request->GetEntrust(), holder);
    ISecuClobEntrustList* list = holder->GetSecuList();
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_EQ(holder->GetSecuList(), list);

    auto* other = new CSecuClobEntrustList();
    ISecuClobEntrustItem* entrust = other->NewItem();
    // The row is filled and added before the list is handed over, so its text is complete when the
    // holder's key is read.
    fillEntrust(*entrust, "600000", "T1");
    other->Add(entrust);
    holder->SetSecuList(other); // the first list is released, the new one kept
    EXPECT_EQ(holder->GetSecuList(), other);
    EXPECT_EQ(holder->GetValue("ptcombentrust_secu_clob"),
              "12,T1,1,600000,1,300,10.100000,0,0,0,0;");
    // Setting the list it already holds must not release it; the count of 1 read next shows the
    // row is still there.
    holder->SetSecuList(other);
    EXPECT_EQ(holder->GetSecuList()->GetCount(), 1);
    holder->SetBatchNo(12);
    EXPECT_EQ(holder->GetBatchNo(), 12);
    made->DestroySelf(1); // with the holder and its list
}

TEST(CombineRequestsTest, CombinationInformationFoundByItsOneCharacterNumber)
{
    CCombineInfoList list;
    // "55" comes first on purpose: a find that compared only the first character would stop there,
    // while the right answer for '5' is the row at index 1.
    for (const char* number : {"55", "5", "6"}) {
        ICombineInfoItem* row = list.NewItem();
        row->SetCombiNo(number);
        row->SetEstablishDate(20261218);
        list.Add(row);
    }
    ASSERT_NE(list.FindByCombiNo('5'), nullptr);
    EXPECT_EQ(list.FindByCombiNo('5'), list.GetInfoAt(1));
    EXPECT_EQ(list.FindByCombiNo('6')->GetEstablishDate(), 20261218);
    EXPECT_EQ(list.FindByCombiNo('7'), nullptr);
    EXPECT_EQ(list.GetInfoAt(3), nullptr);
}

TEST(CombineRequestsTest, SeedAnswersReadAsTypedRows)
{
    // Parses one seed file as the answer to a request of the given type, which is set before the
    // parse. The connection is returned with its answer, so the list read from it stays valid in
    // the caller. The check inside is EXPECT because gtest's ASSERT cannot be used in a function
    // that returns a value.
    auto read = [](const char* seed, int type) {
        std::ifstream file(testpaths::sourceFolder("/trading/tests/data/answers/") +
                               seed,
                           std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        auto trading = std::make_unique<CTrading>(0, nullptr, nullptr);
        trading->SetReqType(type);
        EXPECT_EQ(trading->ParseData(bytes.data(), static_cast<int>(bytes.size())), 1) << seed;
        return trading;
    };
    auto info = read("combination-info", 20616);
    // The cast gives null if the answer was read into a plain list, so this also checks that the
    // rows are typed.
    auto* combinations = dynamic_cast<ICombineInfoList*>(info->GetAnswerList());
    ASSERT_NE(combinations, nullptr);
    ASSERT_EQ(combinations->GetCount(), 2);
    ICombineInfoItem* found = combinations->FindByCombiNo('5');
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetCombiName(), "\xC0\xB6\xB3\xEF"); // 蓝筹
    EXPECT_EQ(found->GetEstablishDate(), 20261218);
    info->ReleaseAnswerList();

    auto entrust = read("combination-entrust", 20606);
    IDataList* rows = entrust->GetAnswerList();
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->GetCount(), 2);
    EXPECT_EQ(rows->GetAt(0)->GetInt("batch_no", 0), 5001);
    // An entrust row without a number reads as an empty string.
    EXPECT_EQ(rows->GetAt(1)->GetValue("entrust_no"), "");
    entrust->ReleaseAnswerList();
}

} // namespace
} // namespace trading

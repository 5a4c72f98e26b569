// Request bases: the synchronous test, date ranges, the operation request's own numbers, the
// answer list a query owns, and the request copy.
#include "engine/BaseParam.h"
#include "business/StockRequests.h"
#include "engine/DataList.h"

#include <gtest/gtest.h>

// A namespace of its own: the program compiles in unity batches (cmake/CompileSpeed.cmake).
namespace baseparamtest {

using namespace trading;

namespace {

// Exercises the request classes through their interface references, checking what a fresh request
// holds, which keys a setter writes, and who releases an answer list. A request carries both a
// list of named values and fields of its own, so several tests set one side and read the other.
// The callback here only has to exist, since a request counts as synchronous while it has neither
// a window nor an object to notify.
class CCountingCallback : public INotifyCallback {
public:
    int OnNotify(int, LPARAM) override { return 0; }
};

// The value only has to be non-null. The test hands it to a request and never uses it as a window.
HWND someWindow()
{
    return reinterpret_cast<HWND>(0x1234);
}

} // namespace

TEST(BaseParamTest, FreshRequestsStartSynchronousWithResultOne)
{
    CReqQueryBase query;
    IBaseParam& request = query;
    EXPECT_TRUE(request.IsSynchronous());
    EXPECT_EQ(request.GetResult(), 1);
    EXPECT_EQ(request.GetErrorCode(), "");
    // A window alone ends synchronous mode, and taking it away again restores it. The mode
    // therefore follows the current targets and is not latched by the first setter.
    request.SetNotifyWindow(someWindow());
    EXPECT_FALSE(request.IsSynchronous());
    request.SetNotifyWindow(nullptr);
    EXPECT_TRUE(request.IsSynchronous());
    CCountingCallback callback;
    request.SetNotifyObject(&callback);
    EXPECT_FALSE(request.IsSynchronous());
    EXPECT_EQ(request.SetNotifyParam(9), 9);
    EXPECT_EQ(request.SetResult(0), 0);
}

// One SetBeginDate call writes the same date under two keys. The second call replaces both values,
// so after the end date the count is 2 + 1 = 3, not 5.
TEST(BaseParamTest, DateRangeWritesBothBeginKeysOnce)
{
    CReqQueryBase query;
    IReqQueryBase& history = query;
    history.SetBeginDate("20240101");
    ASSERT_EQ(query.GetCount(), 2);
    EXPECT_EQ(query.GetNameAt(0), "begin_date");
    EXPECT_EQ(query.GetNameAt(1), "start_date");
    history.SetBeginDate("20240202");
    history.SetEndDate("20240303");
    EXPECT_EQ(query.GetCount(), 3);
    EXPECT_EQ(query.GetValue("begin_date"), "20240202");
    EXPECT_EQ(query.GetValue("start_date"), "20240202");
    EXPECT_EQ(query.GetValue("end_date"), "20240303");
}

TEST(BaseParamTest, RequestNumberAndPagingPosition)
{
    CCommQuery query;
    ICommQuery& face = query;
    EXPECT_EQ(face.GetRequestNum(), 0);
    // Text that is not a number reads as 0, just like the missing key before it. SetRequestNum
    // then overwrites this same entry, which is why the count stays at 1.
    query.AddValue("REQUEST_NUM", "abc");
    EXPECT_EQ(face.GetRequestNum(), 0);
    face.SetRequestNum(50);
    EXPECT_EQ(query.GetCount(), 1);
    EXPECT_EQ(face.GetRequestNum(), 50);
    face.SetPositionStr("p1");
    face.SetPositionStr("p2");
    EXPECT_EQ(static_cast<IDataItem&>(query).GetPositionStr(), "p2");
    EXPECT_EQ(query.GetCount(), 2);
}

// The two numbers exist twice: as named values in the record and as fields of the operation
// request. The getters answer from the fields, so 111 and 222 stay invisible to them, and setting
// the fields leaves the named value 111 in place.
TEST(BaseParamTest, OperationRequestsAnswerEntrustAndSerialNumbersFromTheirFields)
{
    CReqParam operation;
    IDataItem& record = operation;
    record.SetValue("entrust_no", "111");
    record.SetValue("serial_no", "222");
    EXPECT_EQ(record.GetEntrustNo(), "");
    EXPECT_EQ(record.GetSerialNo(), "");
    IReqParam& request = operation;
    request.SetEntrustNo("333");
    request.SetSerialNo("444");
    EXPECT_EQ(record.GetEntrustNo(), "333");
    EXPECT_EQ(record.GetSerialNo(), "444");
    EXPECT_EQ(record.GetValue("entrust_no"), "111");
}

namespace {

// Shared by the tests below, so each one sets it to 0 before it creates a list.
int g_listsAlive = 0;

class CCountedList : public CDataList {
public:
    CCountedList() { ++g_listsAlive; }
    ~CCountedList() override { --g_listsAlive; }
};

} // namespace

TEST(BaseParamTest, DestroySelfReleasesTheAnswerListOnlyWhenAsked)
{
    g_listsAlive = 0;
    auto* released = new CReqQueryBase();
    released->SetAnswerList(new CCountedList());
    // Argument 1 gives up the list together with the request. With 0 below, the list outlives the
    // request, and its Release returning 0 shows that the caller held the last reference.
    static_cast<IBaseParam*>(released)->DestroySelf(1);
    EXPECT_EQ(g_listsAlive, 0);

    auto* kept = new CReqQueryBase();
    IDataList* list = new CCountedList();
    kept->SetAnswerList(list);
    static_cast<IBaseParam*>(kept)->DestroySelf(0);
    EXPECT_EQ(g_listsAlive, 1);
    EXPECT_EQ(list->Release(), 0);
    EXPECT_EQ(g_listsAlive, 0);
}

TEST(BaseParamTest, AttachingAnotherListReleasesTheFirstAndNullDetaches)
{
    g_listsAlive = 0;
    auto* query = new CReqQueryBase();
    query->SetAnswerList(new CCountedList());
    query->SetAnswerList(new CCountedList());
    EXPECT_EQ(g_listsAlive, 1);
    IDataList* taken = query->GetAnswerList();
    // Attaching null detaches without releasing, unlike attaching another list. The pointer must
    // be fetched first, because afterwards the caller is the one who has to release it.
    query->SetAnswerList(nullptr);
    delete static_cast<IDataItem*>(query);
    EXPECT_EQ(g_listsAlive, 1);
    taken->Release();
    EXPECT_EQ(g_listsAlive, 0);
}

TEST(BaseParamTest, RequestCopyKeepsTheTargetsOtherKeysAndCopiesTheFields)
{
    CReqStockEntrust source;
    source.SetStockCode("600000");
    source.SetExchangeType("1");
    IReqParam& sourceFields = source;
    sourceFields.SetEntrustNo("E1");
    sourceFields.SetSerialNo("S1");
    sourceFields.SetReportNo("R1");
    sourceFields.SetEntrustTime("093000");
    sourceFields.SetReqType(20000);
    IBaseParam& sourceBase = source;
    sourceBase.SetResult(0);
    sourceBase.SetErrorCode("-5");
    sourceBase.SetMessageText("拒绝");
    sourceBase.SetNotifyParam(4);
    sourceBase.SetText3("not copied");

    CReqStockEntrust target;
    target.SetStockAccount("A1");
    target.SetStockCode("000001");
    // Named values are merged into the target: stock_account stays, stock_code is overwritten and
    // exchange_type is added, which gives 3. The fields are copied as well, except the third text,
    // which stays empty in the target.
    source.CopyTo(static_cast<CReqParam*>(&target));
    EXPECT_EQ(target.GetCount(), 3);
    EXPECT_EQ(target.GetValue("stock_account"), "A1");
    EXPECT_EQ(target.GetValue("stock_code"), "600000");
    IReqParam& targetFields = target;
    EXPECT_EQ(static_cast<IDataItem&>(target).GetEntrustNo(), "E1");
    EXPECT_EQ(static_cast<IDataItem&>(target).GetSerialNo(), "S1");
    EXPECT_EQ(targetFields.GetReportNo(), "R1");
    EXPECT_EQ(targetFields.GetEntrustTime(), "093000");
    EXPECT_EQ(targetFields.GetReqType(), 20000);
    IBaseParam& targetBase = target;
    EXPECT_EQ(targetBase.GetResult(), 0);
    EXPECT_EQ(targetBase.GetErrorCode(), "-5");
    EXPECT_EQ(targetBase.GetMessageText(), "拒绝");
    EXPECT_EQ(targetBase.GetNotifyParam(), 4);
    EXPECT_EQ(targetBase.GetText3(), "");
}

} // namespace baseparamtest

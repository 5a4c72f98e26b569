// The basket trading window against the counter peer, headless: a basket made and shown, its
// stocks added, a run previewed with its rows, placed as one batch order whose outcome the
// window shows, and the notices it is posted released after reading.
#include "AccountFixture.h"
#include "BasketWindow.h"
#include "programmes/ExcelRWFile.h"
#include "QuoteServerFixture.h"
#include "platform/headless.h"
#include "trading/IBasketTrade.h"
#include "trading/IInfoCenter.h"
#include "trading/ITradeDataCore.h"
#include "platform/afxcmn.h"

#include <minizip/zip.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <thread>

namespace trading {
namespace {

// Each case of this fixture starts with an account logged in and its capital fetched. A failed
// ASSERT in SetUp keeps the test body from running, so the cases use account without checking it.
class BasketWindowTest : public AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        account = loggedInAccount();
        ASSERT_EQ(account->GetLoginResult(), 1);
        // accountTradeUnit reads its answer from this capital row and gives an empty text until it
        // has arrived.
        ASSERT_EQ(account->GetTradeDataCore()->Refresh(kDataFund, 1), 1);
    }
    IAccount* account = nullptr;
};

// Walks one basket from creation to a refused order; each step needs the one before it, since
// AddStock, Preview and Place take no basket id and work on what is selected or previewed.
TEST_F(BasketWindowTest, ABasketIsMadeFilledPreviewedAndPlaced)
{
    brokerlink::CBasketWindow window(account);
    ASSERT_TRUE(window.CreateWindowOf(nullptr));
    ASSERT_NE(window.m_hWnd, nullptr);
    ASSERT_NE(account->GetBasketTradeMng()->GetBasketList(), nullptr) << "the basket database is open";
    // A name of its own each time the case runs (the account's database stays in the run).
    static int round = 0;
    const std::string name = "蓝筹" + std::to_string(++round);
    const int id = window.NewBasket(name);
    ASSERT_GT(id, 0) << window.Status();
    // The window's own list controls (a second object cannot attach to them).
    CListCtrl& baskets = *static_cast<CListCtrl*>(
        CWnd::FromHandle(::GetDlgItem(window.m_hWnd, brokerlink::CBasketWindow::kBaskets)));
    int line = -1;
    for (int index = 0; index < baskets.GetItemCount(); ++index)
        if (baskets.GetItemText(index, 1) == name)
            line = index;
    ASSERT_GE(line, 0) << "the new basket is listed";
    baskets.SetItemState(line, LVIS_SELECTED, LVIS_SELECTED);
    ASSERT_EQ(window.SelectedBasket(), id);
    ASSERT_TRUE(window.AddStock("600000", "100", "1"));
    ASSERT_TRUE(window.AddStock("000001", "200", "3"));
    EXPECT_FALSE(window.AddStock("60000", "100", "1")) << "a code that is not six characters";
    ASSERT_TRUE(window.Preview("2"));
    // A preview has no saved run yet, shown by a negative id; Place turns it positive below.
    EXPECT_LT(window.RunId(), 0);
    CListCtrl& rows = *static_cast<CListCtrl*>(
        CWnd::FromHandle(::GetDlgItem(window.m_hWnd, brokerlink::CBasketWindow::kRows)));
    ASSERT_EQ(rows.GetItemCount(), 2);
    EXPECT_EQ(rows.GetItemText(1, 0), "000001");
    // 200 a portion times the 2 portions given to Preview; the ratio of 3 does not enter into it.
    EXPECT_EQ(rows.GetItemText(1, 4), "400");
    // Without a quote the rows have no price: the counter refuses both, with its text, and the
    // window shows the batch's summary.
    const size_t batches = counter.requestCount(6394);
    window.Place();
    // One more 6394 request for two stocks shows they went as one batch. Comparing with the count
    // taken before leaves earlier requests out of it.
    EXPECT_EQ(counter.requestCount(6394), batches + 1);
    EXPECT_GT(window.RunId(), 0) << "the run was saved before it was placed";
    EXPECT_NE(window.Status().find("2"), std::string::npos) << window.Status();
    IInfoCenter* info = COrderdeskObj::instance()->GetInfoCenter();
    ASSERT_GE(info->GetCount(), 3);
    EXPECT_EQ(info->GetAt(1)->GetValue("info_content"), "000001委托价格错误");
    // A notice posted to the window is read and released there.
    auto* notice = new BasketNotice();
    notice->code = 24;
    // SendMessage returns after the window has handled the notice and let go of one reference.
    // This second one keeps the object alive, so the Release afterwards does not act on a deleted
    // notice.
    notice->AddRef();
    ::SendMessage(window.m_hWnd, kBasketNoticeMessage, 12, reinterpret_cast<LPARAM>(notice));
    notice->Release(); // the last reference: the window released the other one
    window.DestroyWindow();
}

// The same window with the quote server on the channels: the preview is priced at the quoted
// last price, and the basket fills at the counter's market price.
class QuotedBasketWindowTest : public WithQuoteServer<BasketWindowTest> {};

TEST_F(QuotedBasketWindowTest, APreviewIsPricedAtTheQuoteAndFills)
{
    {
        // The inner block gives the counter's lock back at once, so the counter can take it again
        // while the test goes on.
        std::lock_guard<std::mutex> guard(counter.account().lock);
        counter.account().marketPrices["510050"] = 2.345; // a fund: priced to the thousandth
    }
    ASSERT_NE(channels->openQuoteConnection(), 0);
    StockUserInfo info;
    // Polls up to 2000 times at 5 ms, about ten seconds, and stops at the first hit. The loop also
    // ends when the time runs out, so the text is checked after it; info is used again below for
    // the expected stock name.
    for (int round = 0; round < 2000 && !engine.LookupStockInfo("600000", 6, 0x1000, &info, 0); ++round)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_NE(info.text[0], '\0') << "the table of securities arrived";
    brokerlink::CBasketWindow window(account);
    ASSERT_TRUE(window.CreateWindowOf(nullptr));
    static int round = 0;
    const int id = window.NewBasket("报价" + std::to_string(++round));
    ASSERT_GT(id, 0) << window.Status();
    CListCtrl& baskets = *static_cast<CListCtrl*>(
        CWnd::FromHandle(::GetDlgItem(window.m_hWnd, brokerlink::CBasketWindow::kBaskets)));
    for (int index = 0; index < baskets.GetItemCount(); ++index)
        if (std::atoi(baskets.GetItemText(index, 0).c_str()) == id)
            baskets.SetItemState(index, LVIS_SELECTED, LVIS_SELECTED);
    ASSERT_TRUE(window.AddStock("600000", "100", "1"));
    ASSERT_TRUE(window.AddStock("000001", "200", "1"));
    ASSERT_TRUE(window.AddStock("510050", "100", "1"));
    // The stocks take their names from the code table, not their codes.
    IBasketDetailList* stocks = account->GetBasketTradeMng()->GetBasketDetailList(id);
    ASSERT_NE(stocks, nullptr);
    ASSERT_EQ(stocks->GetCount(), 3);
    // strnlen stops at the array's end, since a name that fills the field need not have a
    // terminator.
    EXPECT_EQ(stocks->GetAt(0)->GetStockName(), std::string(info.text, strnlen(info.text, sizeof info.text)));
    EXPECT_EQ(stocks->GetAt(1)->GetStockName(), "平安银行");
    ASSERT_TRUE(window.Preview("1"));
    CListCtrl& rows = *static_cast<CListCtrl*>(
        CWnd::FromHandle(::GetDlgItem(window.m_hWnd, brokerlink::CBasketWindow::kRows)));
    // The quotes arrive on the engine's thread; the window shows them when it is told.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Ends when all three rows have a price or after ten seconds, so missing quotes fail the
    // checks below rather than hang the test. The row count is tested first: || then skips the
    // cell reads while rows are missing.
    while (std::chrono::steady_clock::now() < deadline &&
           (rows.GetItemCount() < 3 || rows.GetItemText(0, 3) == "0.00" || rows.GetItemText(1, 3) == "0.00" ||
            rows.GetItemText(2, 3) == "0.00")) {
        // This thread owns the window, so messages posted to it are handled only while the test
        // pumps; sleeping alone would leave the prices at 0.00.
        platform::pumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(rows.GetItemCount(), 3);
    EXPECT_EQ(rows.GetItemText(0, 3), "10.00") << "600000 at its last price";
    EXPECT_EQ(rows.GetItemText(1, 3), "12.50");
    EXPECT_EQ(rows.GetItemText(2, 3), "2.345") << "the fund to its thousandth";
    EXPECT_EQ(rows.GetItemText(1, 7), "0.00%") << "the last price is the previous close";
    window.Place();
    std::lock_guard<std::mutex> guard(counter.account().lock);
    int filled = 0;
    for (const auto& order : counter.account().orders)
        filled += order.status == '8' ? 1 : 0;
    EXPECT_EQ(filled, 3) << "every order met the counter's price: " << window.Status();
    window.DestroyWindow();
}

// A basket's stocks saved to a workbook from the window and read into another basket.
TEST_F(BasketWindowTest, StocksAreExportedToAWorkbookAndImportedIntoAnotherBasket)
{
    // SetAskPath is reached through the concrete class, so the interface is cast down.
    // dynamic_cast gives null both for a missing service and for another implementation, and the
    // next line catches either.
    auto* files = dynamic_cast<ExcelRWFile*>(brokerlink::spreadsheets());
    ASSERT_NE(files, nullptr) << "the trading service's reader and writer";
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("basket-stocks-" + std::to_string(::getpid()) + ".xlsx");
    std::string answer = path.string();
    // Answers in place of the file dialog. The string is captured by reference: assigning to it
    // later changes the next reply, and the default must be put back before it goes out of scope.
    files->SetAskPath([&](bool, const std::string&, const char*) { return answer; });
    brokerlink::CBasketWindow window(account);
    ASSERT_TRUE(window.CreateWindowOf(nullptr));
    CListCtrl& baskets = *static_cast<CListCtrl*>(
        CWnd::FromHandle(::GetDlgItem(window.m_hWnd, brokerlink::CBasketWindow::kBaskets)));
    auto select = [&](int id) {
        // Also clears the other rows, so moving from one basket to the next leaves a single row
        // selected.
        for (int index = 0; index < baskets.GetItemCount(); ++index)
            baskets.SetItemState(index, std::atoi(baskets.GetItemText(index, 0).c_str()) == id ? LVIS_SELECTED : 0,
                                 LVIS_SELECTED);
    };
    static int round = 0;
    const std::string suffix = std::to_string(++round);
    const int from = window.NewBasket("导出" + suffix), into = window.NewBasket("导入" + suffix);
    ASSERT_GT(from, 0);
    ASSERT_GT(into, 0);
    select(from);
    ASSERT_TRUE(window.AddStock("600000", "100", "1"));
    ASSERT_TRUE(window.AddStock("000001", "200", "3"));
    EXPECT_EQ(window.ExportStocks(), 2);
    // The wording of exportedText: the file name only, with the folder cut off.
    EXPECT_EQ(window.Status(), "篮子股票2只已导出到" + path.filename().string());
    ASSERT_TRUE(std::filesystem::exists(path));

    select(into);
    EXPECT_EQ(window.ImportStocks(), 2) << window.Status();
    IBasketDetailList* stocks = account->GetBasketTradeMng()->GetBasketDetailList(into);
    ASSERT_NE(stocks, nullptr);
    ASSERT_EQ(stocks->GetCount(), 2);
    EXPECT_EQ(stocks->GetAt(1)->GetStockCode(), "000001");
    EXPECT_EQ(stocks->GetAt(1)->GetEntrustAmount(), 200);
    EXPECT_EQ(stocks->GetAt(1)->GetRatio(), 3);
    // 000001 begins with none of 6, 9, 5 or 11, so it belongs to Shenzhen, whose market is 0x1201.
    EXPECT_EQ(stocks->GetAt(1)->GetExchangeType(), 0x1201);
    EXPECT_EQ(window.ImportStocks(), 0) << "each stock once";

    answer.clear(); // the dialog cancelled
    // Still 2 after a cancel: the return value counts the stocks, and only the status tells that
    // nothing was exported.
    EXPECT_EQ(window.ExportStocks(), 2);
    EXPECT_EQ(window.Status(), "未导出");
    files->SetAskPath(&ExcelRWFile::AskWithFileDialog);
    std::filesystem::remove(path);
    window.DestroyWindow();
}


// A workbook of only its first sheet's XML (inline texts), as the reader takes it.
void writeSheetOnlyWorkbook(const std::filesystem::path& path, const std::string& sheetXml)
{
    // The helper returns void because ASSERT_ macros leave by a plain return; a failure ends this
    // function, not the test that called it.
    zipFile archive = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(archive, nullptr);
    zip_fileinfo info{};
    ASSERT_EQ(zipOpenNewFileInZip64(archive, "xl/worksheets/sheet1.xml", &info, nullptr, 0, nullptr, 0, nullptr,
                                    Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0),
              ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(archive, sheetXml.data(), unsigned(sheetXml.size())), ZIP_OK);
    // Entry first, then archive: zipClose writes the directory that readers look entries up in.
    ASSERT_EQ(zipCloseFileInZip(archive), ZIP_OK);
    ASSERT_EQ(zipClose(archive, nullptr), ZIP_OK);
}

// An import that leaves rows or cells out, or reads nothing, says which and why.
TEST_F(BasketWindowTest, AnImportNamesWhatItLeavesOutAndWhyItReadNothing)
{
    auto* files = dynamic_cast<ExcelRWFile*>(brokerlink::spreadsheets());
    ASSERT_NE(files, nullptr);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("basket-import-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::string answer;
    files->SetAskPath([&](bool, const std::string&, const char*) { return answer; });
    brokerlink::CBasketWindow window(account);
    std::vector<std::string> notices;
    window.importNotice = [&](const std::string& text) { notices.push_back(text); };
    ASSERT_TRUE(window.CreateWindowOf(nullptr));
    static int round = 0;
    const int basket = window.NewBasket("表格导入" + std::to_string(++round));
    ASSERT_GT(basket, 0);
    CListCtrl& baskets = *static_cast<CListCtrl*>(
        CWnd::FromHandle(::GetDlgItem(window.m_hWnd, brokerlink::CBasketWindow::kBaskets)));
    for (int index = 0; index < baskets.GetItemCount(); ++index)
        baskets.SetItemState(index, std::atoi(baskets.GetItemText(index, 0).c_str()) == basket ? LVIS_SELECTED : 0,
                             LVIS_SELECTED);

    // Inline strings carry the text in the cell itself, so the workbook needs no shared string
    // table beside its sheet.
    auto cell = [](const char* reference, const std::string& text) {
        return std::string("<c r=\"") + reference + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
    };
    // UTF-8 in the file, as a spreadsheet program writes it.
    const std::string code = "\xe8\xaf\x81\xe5\x88\xb8\xe4\xbb\xa3\xe7\xa0\x81"; // 证券代码
    const std::string amount = "\xe6\xaf\x8f\xe4\xbb\xbd\xe6\x95\xb0\xe9\x87\x8f"; // 每份数量
    // Rows 2 and 6 give the two stocks. Row 3 has a five-digit code and row 7 none, and row 5
    // repeats 600000. IW is column 9*26+23 = 257 and XFD column 16384, both past 256, so rows 1
    // and 6 lose that cell but not the row itself. Row 70000 lies past the limit of 65536, though
    // its code has six digits.
    const std::string sheet =
        "<worksheet><sheetData>"
        "<row r=\"1\">" + cell("A1", code) + cell("B1", amount) + cell("IW1", "past the columns") + "</row>"
        "<row r=\"2\">" + cell("A2", "600000") + cell("B2", "100") + "</row>"
        "<row r=\"3\">" + cell("A3", "12345") + cell("B3", "100") + "</row>"
        "<row r=\"4\"></row>" // a blank row: nothing left out
        "<row r=\"5\">" + cell("A5", "600000") + cell("B5", "200") + "</row>"
        "<row r=\"6\">" + cell("A6", "000001") + cell("B6", "300") + cell("XFD6", "far right") + "</row>"
        "<row r=\"7\"><c r=\"A7\" t=\"inlineStr\"/>" + cell("B7", "50") + "</row>" // an amount, no code
        "<row r=\"70000\">" + cell("A70000", "600036") + "</row>"
        "</sheetData></worksheet>";
    writeSheetOnlyWorkbook(folder / "stocks.xlsx", sheet);
    writeSheetOnlyWorkbook(folder / "names-only.xlsx",
                           "<worksheet><sheetData><row r=\"1\">" + cell("A1", code) + "</row></sheetData></worksheet>");
    // Plain text under a workbook's name: the content decides, not the extension.
    std::ofstream(folder / "text.xlsx") << "证券代码\t每份数量\n600000\t100\n";
    // Four lines after the heading, one for each reason, which is the 4 in the status; rows left
    // out for the same reason share a line.
    const std::string leftOut = "以下内容未导入:\n第3、7行没有六位股票代码,未导入\n第5行的股票代码与前面的行重复,未导入\n"
                                "第1、6行有单元格超出第256列或次序错乱,未读入\n第70000行起的行未读入(最多读65536行)";
    // Order matters: the second case finds the stocks the first one added, so it imports 0 while
    // the rows left out are named again.
    const struct {
        const char* what;
        std::string file;
        int imported;
        std::string status;
        std::vector<std::string> notices;
    } cases[] = {
        {"rows and cells left out", "stocks.xlsx", 2, "已导入股票2只,4项未导入(见提示)", {"已导入股票2只。" + leftOut}},
        {"the same file again: nothing new", "stocks.xlsx", 0, "已导入股票0只,4项未导入(见提示)",
         {"已导入股票0只。" + leftOut}},
        {"a workbook of the column names only", "names-only.xlsx", 0, "没有读到股票:表格中没有数据行", {}},
        {"a text file named as a workbook", "text.xlsx", 0, "文件不是Excel表格,没有读到股票", {}},
        {"a file that is not there", "missing.xlsx", 0, "文件无法打开,没有读到股票", {}},
        {"the dialog cancelled", "", 0, "未导入", {}},
    };
    for (const auto& c : cases) {
        // The empty name must stay empty to play a cancelled dialog; joined to the folder it would
        // give the folder's own path.
        answer = c.file.empty() ? std::string() : (folder / c.file).string();
        notices.clear();
        EXPECT_EQ(window.ImportStocks(), c.imported) << c.what;
        EXPECT_EQ(window.Status(), c.status) << c.what;
        EXPECT_EQ(notices, c.notices) << c.what;
    }
    // Read after all the cases, so it also shows that the imports which read nothing changed
    // nothing.
    IBasketDetailList* stocks = account->GetBasketTradeMng()->GetBasketDetailList(basket);
    ASSERT_NE(stocks, nullptr);
    ASSERT_EQ(stocks->GetCount(), 2) << "600000 once, 000001; no row without a six-figure code";
    EXPECT_EQ(stocks->GetAt(0)->GetEntrustAmount(), 100) << "the first row of a code is taken";
    files->SetAskPath(&ExcelRWFile::AskWithFileDialog);
    window.DestroyWindow();
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace trading

// "所属板块" (the sectors of a security with their member counts, refreshed on request, a double
// click on a sector opening its page) and "关联品种" (code, name and kind of each instrument,
// "查看" switching the main window while the dialog stays open).
#include <gtest/gtest.h>

#include "GoldenImage.h"
#include "OwnerFixture.h"
#include "Scripted.h"
#include "SecurityTable.h"
#include "SundryObj.h"
#include "WindowHostRecorder.h"
#include "platform/headless.h"
#include "watchlist/BlockAdscriptionDlg.h"

using namespace tools;
using tools_test::SecurityTable;

namespace {

std::vector<std::string> rowTexts(CListCtrl& list)
{
    std::vector<std::string> texts;
    for (int row = 0; row < list.GetItemCount(); ++row)
        texts.push_back(list.GetItemText(row, 0) + "|" + list.GetItemText(row, 1) +
                        (list.GetHeaderCtrl() && list.GetHeaderCtrl()->GetItemCount() > 2
                             ? "|" + list.GetItemText(row, 2)
                             : std::string()));
    return texts;
}

void doubleClick(CListCtrl& list, POINT at)
{
    ::ClientToScreen(list.m_hWnd, &at);
    platform::injectMouseClick(platform::MouseButton::Left, at.x, at.y);
    platform::injectMouseClick(platform::MouseButton::Left, at.x, at.y);
    platform::pumpMessages();
}

struct SectorDialogsFixture : tools_test::OwnerFixture {
    void SetUp() override
    {
        warmUpOnce<CAssociatedSpeciesDlg>();
        OwnerFixture::SetUp();
        host = std::make_unique<tools_test::RecordingHost>(false);
        stock = table.add(0, 0, "600000", "浦发银行");
        const auto bank = table.add(4, 4, "880301", "银行");
        const auto shanghai = table.add(4, 4, "880001", "上海");
        const auto finance = table.add(4, 4, "880501", "金融科技");
        table.sectorsOf[stock] = {bank, table.block("889999"), shanghai, finance};
        table.members[bank] = {stock, SecurityTable::stock("600036"), SecurityTable::stock("601398")};
        table.members[shanghai] = {stock, SecurityTable::stock("600009")};
        table.members[finance] = {stock};
    }
    void TearDown() override
    {
        host.reset();
        OwnerFixture::TearDown();
    }
    CSundryObj::Environment environment()
    {
        CSundryObj::Environment e;
        e.mainFrame = [this] { return host->frame; };
        e.sectorSource = [this] { return table.source(); };
        return e;
    }

    SecurityTable table;
    common::CodeID stock;
    std::unique_ptr<tools_test::RecordingHost> host;
};

} // namespace

TEST_F(SectorDialogsFixture, SectorsOfASecurityWithTheirMemberCounts)
{
    CSundryObj service(environment());
    EXPECT_EQ(service.ShowStockBlocks({0, 0, ""}), 0);
    EXPECT_EQ(service.StockBlocksWindow(), nullptr);
    ASSERT_EQ(service.ShowStockBlocks(stock), 1);
    CBlockAdscriptionDlg* window = service.StockBlocksWindow();
    ASSERT_NE(window, nullptr);
    char title[128] = {};
    ::GetWindowText(window->m_hWnd, title, sizeof title);
    EXPECT_STREQ(title, "浦发银行(600000)所属板块");
    EXPECT_TRUE(::IsWindowVisible(window->m_hWnd));
    // The unknown sector 889999 is left out.
    EXPECT_EQ(rowTexts(window->List()), (std::vector<std::string>{"银行|3", "上海|2", "金融科技|1"}));
    HBITMAP bitmap = platform::renderWindow(window->m_hWnd, true);
    EXPECT_TRUE(quorvin_test::matchesGolden(bitmap, "stock-blocks"));
    ::DeleteObject(bitmap);

    // "刷新" after the data centre learned a new sector shows it; the window is the same.
    const auto chips = table.add(4, 4, "880502", "芯片");
    table.sectorsOf[stock].push_back(chips);
    table.members[chips] = {stock, SecurityTable::stock("688001")};
    ::SendMessage(window->m_hWnd, WM_COMMAND, MAKEWPARAM(kAdscriptionRefreshId, BN_CLICKED), 0);
    EXPECT_EQ(rowTexts(window->List()), (std::vector<std::string>{"银行|3", "上海|2", "金融科技|1", "芯片|2"}));

    // A double click below the rows does nothing; on the second row it opens "上海".
    RECT last{}, second{};
    window->List().GetItemRect(3, &last, LVIR_BOUNDS);
    doubleClick(window->List(), POINT{last.left + 10, last.bottom + 30});
    EXPECT_TRUE(host->linkages.empty());
    window->List().GetItemRect(1, &second, LVIR_LABEL);
    doubleClick(window->List(), POINT{(second.left + second.right) / 2, (second.top + second.bottom) / 2});
    ASSERT_EQ(host->linkages.size(), 1u);
    EXPECT_EQ(host->linkages[0].message, 10003);
    EXPECT_EQ(host->param(0, "diagram_layout_name"), "Block");
    EXPECT_EQ(host->param(0, "diagram_msg_id"), "1002");
    EXPECT_EQ(host->param(0, "block_name"), "上海");

    // An unknown security: an empty list under an empty title, in the same window.
    EXPECT_EQ(service.ShowStockBlocks({0, 0, "699999"}), 1);
    EXPECT_EQ(service.StockBlocksWindow(), window);
    ::GetWindowText(window->m_hWnd, title, sizeof title);
    EXPECT_STREQ(title, "");
    EXPECT_EQ(window->List().GetItemCount(), 0);
    service.ReleaseWindows();
}

TEST_F(SectorDialogsFixture, AssociatedInstrumentsSwitchTheMainWindowAndStayOpen)
{
    EXPECT_EQ(CAssociatedSpeciesDlg::KindText(0), "股票");
    EXPECT_EQ(CAssociatedSpeciesDlg::KindText(4), "板块");
    EXPECT_EQ(CAssociatedSpeciesDlg::KindText(5), "");
    EXPECT_EQ(CAssociatedSpeciesDlg::KindText(-1), "");

    CAssociatedSpeciesDlg dialog(ownerWnd());
    common::CodeProperty a, b, empty, c;
    a.codeId = {0, 0, "600000"};
    a.shortName = "浦发银行";
    b.codeId = {3, 0, "110059"};
    b.shortName = "浦发转债";
    c.codeId = {7, 1, "1234567"};
    c.shortName = "其他";
    dialog.m_records = {a, empty, b, c}; // the one without a code is not listed
    std::vector<std::string> rows;
    bool openAfterView = false, matched = false;
    size_t sentWithNone = 0;
    owner->play({[&](HWND window) {
        rows = rowTexts(dialog.List());
        HBITMAP bitmap = platform::renderWindow(window, true);
        matched = quorvin_test::matchesGolden(bitmap, "associated");
        ::DeleteObject(bitmap);
        dialog.List().SetItemState(0, 0, LVIS_SELECTED);
        ::SendMessage(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); // nothing selected
        sentWithNone = host->linkages.size();
        dialog.List().SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        ::SendMessage(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        openAfterView = ::IsWindowVisible(window) != FALSE;
        ::SendMessage(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }});
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(matched);
    EXPECT_EQ(rows, (std::vector<std::string>{"600000|浦发银行|股票", "110059|浦发转债|债券", "1234567|其他|"}));
    EXPECT_EQ(sentWithNone, 0u);
    EXPECT_TRUE(openAfterView);
    ASSERT_EQ(host->linkages.size(), 1u);
    EXPECT_EQ(host->linkages[0].message, 10003);
    EXPECT_EQ(host->param(0, "mark_type"), "1");
    EXPECT_EQ(host->param(0, "stock_code"), "123456");
}

// Codes as long as the market has them (five characters in Hong Kong, six for shares, eight
// for an option) show whole in the code column: each character more draws the code wider,
// where a cut code ends in an ellipsis as wide as the one before.
TEST_F(SectorDialogsFixture, AssociatedInstrumentsShowCodesOfEveryLengthWhole)
{
    CAssociatedSpeciesDlg dialog(ownerWnd());
    const char* const codes[] = {"00700", "600000", "1234567", "10004567"};
    for (const char* code : codes) {
        common::CodeProperty record;
        record.codeId = {0, 0, code};
        record.shortName = "代码";
        dialog.m_records.push_back(record);
    }
    std::vector<int> inkWidths;
    owner->play({[&](HWND window) {
        CListCtrl& list = dialog.List();
        list.SetItemState(0, 0, LVIS_SELECTED | LVIS_FOCUSED); // every row on its plain ground
        HBITMAP picture = platform::renderWindow(list.m_hWnd, false);
        HDC dc = ::CreateCompatibleDC(nullptr);
        HGDIOBJ old = ::SelectObject(dc, picture);
        for (int row = 0; row < list.GetItemCount(); ++row) {
            RECT label{};
            list.GetItemRect(row, &label, LVIR_LABEL);
            // The row's ground, at the cell's far end, where no code reaches.
            const COLORREF ground = ::GetPixel(dc, label.right - 2, (label.top + label.bottom) / 2);
            auto darkness = [](COLORREF c) {
                return 765 - GetRValue(c) - GetGValue(c) - GetBValue(c);
            };
            int first = -1, last = -1;
            for (int x = label.left; x < label.right - 1; ++x)
                for (int y = label.top + 1; y < label.bottom - 1; ++y)
                    if (darkness(::GetPixel(dc, x, y)) - darkness(ground) > 150) {
                        if (first < 0)
                            first = x;
                        last = x;
                        break;
                    }
            inkWidths.push_back(first < 0 ? 0 : last - first + 1);
        }
        ::SelectObject(dc, old);
        ::DeleteDC(dc);
        ::DeleteObject(picture);
        ::SendMessage(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }});
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_EQ(inkWidths.size(), std::size(codes));
    const int character = inkWidths[1] / 6; // a digit's advance, about
    ASSERT_GT(character, 2);
    for (size_t at = 1; at < inkWidths.size(); ++at)
        EXPECT_GE(inkWidths[at] - inkWidths[at - 1], character / 2)
            << codes[at] << " drawn " << inkWidths[at] << " wide, " << codes[at - 1] << " "
            << inkWidths[at - 1];
}

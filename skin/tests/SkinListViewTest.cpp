// List views with our skin's "listview" record: the header gets its painter with the header skin
// the record names (and its item height), cell records follow their rows on insert and delete,
// and the list with its skinned header, frame and bar as a golden picture.
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "ControlPainterHost.h"
#include "GoldenImage.h"
#include "platform/commctrl.h"
#include "platform/headless.h"
#include "platform/winansi.h"
#include "platform/winctrl.h"
#include "skin/SkinControlPainters.h"
#include "skin/SkinEngine.h"
#include "skin/VeneerApi.h"

extern "C" int Veneer_SubclassWindowEx(HWND window, int kind, const char* name);

namespace {

struct ListViewFixture : ::testing::Test {
    void SetUp() override
    {
        host = skintest::openControlHost({20, 20, 440, 320});
        ASSERT_NE(host, nullptr);
        RegisterHeaderPainters();
        RegisterListViewPainters();
    }
    void TearDown() override { skintest::closeControlHost(host); }
    void insertRow(HWND list, int row, const char* code, const char* name)
    {
        LVITEM item{};
        item.mask = LVIF_TEXT;
        item.iItem = row;
        item.pszText = const_cast<char*>(code);
        SendMessageA(list, LVM_INSERTITEM, 0, LPARAM(&item));
        item.iSubItem = 1;
        item.pszText = const_cast<char*>(name);
        SendMessageA(list, LVM_SETITEMTEXT, WPARAM(row), LPARAM(&item));
    }
    HWND list(int rows)
    {
        HWND window = CreateWindowExA(WS_EX_CLIENTEDGE, WC_LISTVIEW, "",
                                      WS_CHILD | WS_VISIBLE | LVS_REPORT | WS_VSCROLL, 10, 10, 240,
                                      120, host, HMENU(intptr_t(16)), nullptr, nullptr);
        const char* titles[] = {"代码", "名称"};
        for (int column = 0; column < 2; ++column) {
            LVCOLUMN description{};
            description.mask = LVCF_TEXT | LVCF_WIDTH;
            description.pszText = const_cast<char*>(titles[column]);
            description.cx = 90;
            SendMessageA(window, LVM_INSERTCOLUMN, WPARAM(column), LPARAM(&description));
        }
        const char* names[] = {"浦发银行", "平安银行", "万科A", "招商银行",
                               "中国平安", "贵州茅台", "五粮液"};
        for (int row = 0; row < rows; ++row)
            insertRow(window, row, std::to_string(600000 + row).c_str(), names[row % 7]);
        EXPECT_EQ(Veneer_SubclassWindowEx(window, kSkinListView, "listview"), 1);
        return window;
    }
    static CSkinListCtrlSB* painter(HWND window)
    {
        return dynamic_cast<CSkinListCtrlSB*>(CSkinBase::FromWindow(window));
    }
    HWND host = nullptr;
};

TEST_F(ListViewFixture, TheHeaderTakesTheNamedHeaderSkinAndItsHeight)
{
    HWND window = list(3);
    HWND header = HWND(SendMessageA(window, LVM_GETHEADER, 0, 0));
    auto* headerPainter = dynamic_cast<CSkinHeaderSB*>(CSkinBase::FromWindow(header));
    ASSERT_NE(headerPainter, nullptr);
    EXPECT_EQ(headerPainter->m_skinName, "header");
    SetWindowPos(window, nullptr, 0, 0, 240, 130, SWP_NOMOVE | SWP_NOZORDER);
    RECT box;
    GetWindowRect(header, &box);
    EXPECT_EQ(box.bottom - box.top, 24);
}

TEST_F(ListViewFixture, CellRecordsFollowTheirRows)
{
    const struct {
        const char* action;
        int row;
        std::map<int, int> expected; // row -> image index (the row it was made on)
    } cases[] = {
        {"insert", 1, {{0, 0}, {2, 1}, {3, 2}}},
        {"insert", 3, {{0, 0}, {1, 1}, {2, 2}}}, // after the last record: nothing moves
        {"delete", 1, {{0, 0}, {1, 2}}},
        {"delete", 0, {{0, 1}, {1, 2}}},
    };
    for (const auto& c : cases) {
        HWND window = list(3);
        CSkinListCtrlSB* p = painter(window);
        ASSERT_NE(p, nullptr);
        for (int row = 0; row < 3; ++row)
            p->SetCellImageIndex({row, 0}, row, 0);
        if (std::string(c.action) == "insert")
            insertRow(window, c.row, "000001", "平安银行");
        else
            SendMessageA(window, LVM_DELETEITEM, WPARAM(c.row), 0);
        std::map<int, int> got;
        for (const auto& [cell, record] : p->m_cells)
            got[cell.first] = record.imageIndex;
        EXPECT_EQ(got, c.expected) << c.action << " " << c.row;
        DestroyWindow(window);
    }
}

TEST_F(ListViewFixture, ListWithItsHeaderAsGolden)
{
    HWND window = list(7);
    UpdateWindow(window);
    HBITMAP picture = platform::renderWindow(window, true);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "painter_listview"));
    DeleteObject(picture);
}

} // namespace

// The market type picker: rows ticked by the caller's types (each type ticks one row), OK handing
// back the ticked or selected rows in row order, cancel keeping the caller's array.
#include <gtest/gtest.h>

#include "GoldenImage.h"
#include "OwnerFixture.h"
#include "SelectMarketDlg.h"
#include "SundryObj.h"

// A namespace of its own: the program compiles in unity batches (cmake/CompileSpeed.cmake).
namespace selectmarketdlgtest {

using namespace tools;

namespace {

// The base SetUp is called explicitly, since this override hides it; without that call ownerWnd()
// and owner would not be prepared for the tests below.
struct SelectMarketFixture : tools_test::OwnerFixture {
    void SetUp() override
    {
        warmUpOnce<CSelectMarketDlg>();
        OwnerFixture::SetUp();
    }
};

// Builds one record from a name and a code. The name goes through SetStockTypeName rather than a
// direct assignment, and the result is returned by value, so each test owns its records.
StockType kind(const char* name, int16_t code)
{
    StockType type;
    SetStockTypeName(type, name);
    type.typeCode = code;
    return type;
}

// Keeps the order of the input, so comparing the result with a literal list checks the row order
// as well as the content.
std::vector<std::string> names(const std::vector<StockType>& types)
{
    std::vector<std::string> out;
    for (const StockType& type : types)
        out.push_back(type.name);
    return out;
}

// SendMessage returns only after the dialog has handled the command, so a script can read the
// outcome on its next line.
void press(HWND dialog, int id)
{
    ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

} // namespace

TEST_F(SelectMarketFixture, EachGivenTypeTicksOneRowAndOkReturnsTickedOrSelectedRows)
{
    CSelectMarketDlg dialog(ownerWnd());
    // The first two rows share the code 0x1101 under different names. Matching by code alone would
    // tick both for 上证A股; the expected ticks are true for row 0 and false for row 1.
    dialog.m_offered = {kind("上证A股", 0x1101), kind("沪A两融", 0x1101), kind("深证A股", 0x1201),
                        kind("创业板", 0x1206)};
    // 其他 with 0x7777 is not among the offered types, so it ticks no row and is absent from the
    // selection after OK.
    dialog.m_selection = {kind("上证A股", 0x1101), kind("其他", 0x7777)};
    std::vector<bool> ticked;
    std::string caption;
    // The script is queued before DoModal, which blocks until the dialog closes. It only collects
    // values into locals; the checks follow once the modal loop has ended.
    owner->play({[&](HWND window) {
        CListCtrl& list = dialog.List();
        for (int row = 0; row < list.GetItemCount(); ++row)
            ticked.push_back(list.GetCheck(row) != FALSE);
        char buffer[64] = {};
        ::GetWindowText(window, buffer, sizeof buffer);
        caption = buffer;
        list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED); // selected, not ticked
        press(window, IDOK);
    }});
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(caption, "市场类型选择");
    EXPECT_EQ(ticked, (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(names(dialog.m_selection), (std::vector<std::string>{"上证A股", "创业板"}));
    EXPECT_EQ(dialog.m_selection[1].typeCode, 0x1206); // records copied whole
}

TEST_F(SelectMarketFixture, CancelKeepsTheCallersArrayAndOkOnNoRowsEmptiesIt)
{
    std::vector<StockType> types = {kind("上证A股", 0x1101), kind("深证A股", 0x1201)};
    owner->play({[](HWND window) { press(window, IDCANCEL); }});
    EXPECT_EQ(runSelectMarketDialog(ownerWnd(), types), 2);
    EXPECT_EQ(names(types), (std::vector<std::string>{"上证A股", "深证A股"}));

    // As shipped nothing offers types: OK hands back an empty selection.
    owner->play({[](HWND window) { press(window, IDOK); }});
    // Both results equal the size of the array after the call: 2 when kept, 0 when emptied. The 0
    // cannot be a button code, since IDOK is 1.
    EXPECT_EQ(runSelectMarketDialog(ownerWnd(), types), 0);
    EXPECT_TRUE(types.empty());
}

TEST_F(SelectMarketFixture, ServiceSlotUsesThePicker)
{
    CSundryObj::Environment environment;
    // A stand-alone function takes the dialog's place here, so no window opens. It appends to the
    // array it is given: one type before the call plus one added gives the 2 returned, and the
    // caller sees both names.
    environment.selectMarkets = [](CWnd*, std::vector<StockType>& types) {
        types.push_back(kind("北证", 0x1301));
        return int(types.size());
    };
    CSundryObj service(environment);
    std::vector<StockType> types = {kind("上证A股", 0x1101)};
    EXPECT_EQ(service.SelectMarkets(types, nullptr), 2);
    EXPECT_EQ(names(types), (std::vector<std::string>{"上证A股", "北证"}));
}

TEST_F(SelectMarketFixture, Picture)
{
    CSelectMarketDlg dialog(ownerWnd());
    dialog.m_offered = {kind("上证A股", 0x1101), kind("深证A股", 0x1201), kind("创业板", 0x1206)};
    dialog.m_selection = {kind("深证A股", 0x1201)};
    bool matched = false;
    owner->play({[&](HWND window) {
        // The picture has to be taken while the window exists, hence inside the script. The script
        // owns the bitmap and deletes it after the comparison; the cancel then lets DoModal
        // return.
        HBITMAP picture = platform::renderWindow(window, true);
        matched = quorvin_test::matchesGolden(picture, "selectmarket");
        DeleteObject(picture);
        press(window, IDCANCEL);
    }});
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(matched);
}

} // namespace selectmarketdlgtest

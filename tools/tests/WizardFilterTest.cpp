// "短线精灵过滤": rows checked unless filtered, OK storing the unchecked kinds only when the set
// changed (and then telling the main window), select all and invert.
#include <gtest/gtest.h>

#include "GoldenImage.h"
#include "OwnerFixture.h"
#include "Scripted.h"
#include "config/IShortTermWizardCfg.h"
#include "data/ShortWizardFilterDlg.h"

using namespace tools;

namespace {

// Storage for the dialog kept in memory. The counters separate the two steps of storing: writes
// counts the sets handed over, saves counts the saves that succeeded.
struct MemorySection : IMxShortTermWizard {
    std::vector<unsigned> ids{101, 102, 103, 104};
    std::vector<std::string> names{"火箭发射", "快速反弹", "大笔买入", "封涨停板"};
    // The ids of the kinds that are filtered out, which the dialog shows as unchecked rows.
    std::vector<unsigned> filtered;
    int writes = 0, saves = 0;
    bool savesFail = false;
    // A save that fails leaves the changes pending, as the storage does.
    int Save() override
    {
        // A refused save is not counted and does not undo filtered, so what SetChosenEvents put
        // there is still waiting for the next attempt.
        if (savesFail)
            return 0;
        ++saves;
        return 1;
    }
    int IsModified() override { return 0; }
    void ReloadEvents() override {}
    int GetMarketEvent(uint16_t, int, std::string&, int&, int&, std::string&, std::string&) override { return 0; }
    int GetEventList(std::vector<unsigned>& outIds, std::vector<std::string>& outNames) override
    {
        outIds = ids;
        outNames = names;
        return int(ids.size());
    }
    int GetChosenEvents(std::vector<unsigned>& out) override
    {
        out = filtered;
        return int(out.size());
    }
    int SetChosenEvents(const std::vector<unsigned>& in) override
    {
        filtered = in;
        ++writes;
        return 1;
    }
};

// The filter dialog over a parent, as warmUpOnce builds its dialogs.
struct WarmFilterDialog : CShortWizardFilterDlg {
    explicit WarmFilterDialog(CWnd* parent) : CShortWizardFilterDlg(nullptr, nullptr, parent) {}
};

struct WizardFilter : tools_test::OwnerFixture {
    void SetUp() override
    {
        // The warm-up has no section and no notice callback to give, so it goes through
        // WarmFilterDialog, which needs just a parent.
        warmUpOnce<WarmFilterDialog>();
        OwnerFixture::SetUp();
    }
    // Runs the dialog with the steps on its rows; answers whether it ended with OK.
    bool run(const std::function<void(HWND, CListCtrl&)>& steps)
    {
        // DoModal does not return until the dialog ends, so the steps are handed to the owner
        // beforehand and run inside the modal loop. The captured references stay valid because
        // DoModal returns before the dialog goes out of scope.
        CShortWizardFilterDlg dialog(&section, [this] { ++notices; }, ownerWnd());
        owner->play({[&](HWND window) {
            steps(window, dialog.List());
            ::SendMessage(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        }});
        const bool ok = dialog.DoModal() == IDOK;
        if (ok) {
            EXPECT_EQ(dialog.Filtered(), section.filtered);
        }
        // False although OK was pressed means that the dialog ended with another result, as it
        // does for an unchanged set.
        return ok;
    }
    // One value per row, true for a checked row, that is a kind that is not filtered.
    static std::vector<bool> checks(CListCtrl& list)
    {
        std::vector<bool> out;
        for (int row = 0; row < list.GetItemCount(); ++row)
            out.push_back(list.GetCheck(row) != FALSE);
        return out;
    }
    static void press(HWND window, int id) { ::SendMessage(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    MemorySection section;
    int notices = 0;
};

TEST_F(WizardFilter, UnchangedChoiceEndsAsCancelAndWritesNothing)
{
    section.filtered = {103};
    std::vector<bool> shown;
    EXPECT_FALSE(run([&](HWND, CListCtrl& list) {
        // Taken before the two clicks, so it shows how the dialog opened: 103 is the third id,
        // hence the third row is unchecked.
        shown = checks(list);
        list.SetCheck(0, FALSE); // unchecked and checked again
        list.SetCheck(0, TRUE);
    }));
    EXPECT_EQ(shown, (std::vector<bool>{true, true, false, true}));
    EXPECT_EQ(section.writes, 0);
    EXPECT_EQ(notices, 0);

    // Invert twice restores the rows.
    EXPECT_FALSE(run([&](HWND window, CListCtrl&) {
        // The rows open as on, on, off, on. The first press makes them off, off, on, off and the
        // second brings them back, so OK finds the set it started with.
        press(window, kWizardFilterInvertId);
        press(window, kWizardFilterInvertId);
    }));
    EXPECT_EQ(section.writes, 0);
}

// Both links show the language library's hand, a picture of its own and not the system's.
TEST_F(WizardFilter, TheLinksShowTheLanguageLibrarysHand)
{
    const HCURSOR hand = CShortWizardFilterDlg::LinkCursor();
    ASSERT_NE(hand, nullptr) << "cursor 106 ships in the language library";
    EXPECT_NE(hand, ::LoadCursor(nullptr, IDC_HAND));
    ICONINFO info{};
    // GetIconInfo hands out bitmaps that the caller owns, so both are deleted once the size has
    // been read.
    ASSERT_TRUE(::GetIconInfo(hand, &info));
    BITMAP picture{};
    EXPECT_TRUE(::GetObject(info.hbmColor, sizeof picture, &picture));
    EXPECT_EQ(picture.bmWidth, 32);
    EXPECT_EQ(info.xHotspot, 16u) << "the finger's tip is the centre";
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    std::vector<HCURSOR> shown;
    EXPECT_FALSE(run([&](HWND window, CListCtrl&) {
        for (int id : {kWizardFilterAllId, kWizardFilterInvertId}) {
            HWND link = ::GetDlgItem(window, id);
            ::SendMessage(link, WM_SETCURSOR, WPARAM(link), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
            // SendMessage returns after the link has handled the message, so the cursor read here
            // is the one that this link has just set.
            shown.push_back(::GetCursor());
        }
    }));
    EXPECT_EQ(shown, (std::vector<HCURSOR>{hand, hand}));
}

TEST_F(WizardFilter, AllUncheckedOrAllCheckedStoreTheSetAndNotify)
{
    // Select all checks the four rows and invert then unchecks them, so the filter grows from
    // nothing to all four ids.
    EXPECT_TRUE(run([&](HWND window, CListCtrl&) {
        press(window, kWizardFilterAllId);
        press(window, kWizardFilterInvertId);
    }));
    EXPECT_EQ(section.filtered, (std::vector<unsigned>{101, 102, 103, 104}));
    EXPECT_EQ(notices, 1);

    // This run opens with the four rows unchecked, as the first one stored them. Checking them
    // empties the filter, which is a change too and so gives a second write and a second notice.
    EXPECT_TRUE(run([&](HWND window, CListCtrl&) { press(window, kWizardFilterAllId); }));
    EXPECT_TRUE(section.filtered.empty());
    EXPECT_EQ(section.writes, 2);
    EXPECT_EQ(notices, 2);

    // One kind unchecked, with a picture of the dialog.
    bool matched = false;
    EXPECT_TRUE(run([&](HWND window, CListCtrl& list) {
        // Row 1 is id 102, the one expected in the filter below. The picture is taken in the step
        // because run presses OK right after it.
        list.SetCheck(1, FALSE);
        HBITMAP bitmap = platform::renderWindow(window, true);
        matched = quorvin_test::matchesGolden(bitmap, "wizard-filter");
        ::DeleteObject(bitmap);
    }));
    EXPECT_TRUE(matched);
    EXPECT_EQ(section.filtered, (std::vector<unsigned>{102}));
}

// With no kinds there are no rows, so the set OK would store is empty. That equals the empty
// filter of the first run, but differs from the stored 7 in the second, where it replaces it.
TEST_F(WizardFilter, SectionWithoutKindsClearsAnEarlierFilter)
{
    section.ids.clear();
    section.names.clear();
    EXPECT_FALSE(run([](HWND, CListCtrl&) {}));
    section.filtered = {7};
    EXPECT_TRUE(run([](HWND, CListCtrl& list) { EXPECT_EQ(list.GetItemCount(), 0); }));
    EXPECT_TRUE(section.filtered.empty());
}

} // namespace

// What OK confirmed is written before the dialog returns (a client killed then keeps it); a
// write that fails says so, keeps the dialog open with the user's rows, and the next OK writes.
TEST_F(WizardFilter, OkWritesTheFilterBeforeItReturnsAndAFailedWriteSaysSoAndKeepsTheDialogOpen)
{
    EXPECT_TRUE(run([&](HWND, CListCtrl& list) { list.SetCheck(1, FALSE); }));
    EXPECT_EQ(section.saves, 1) << "confirmed but only in memory";

    // Answers the box that the failed save raises, so the modal loop can go on to the next step.
    quorvin_test::BoxResponder boxes({IDOK});
    section.savesFail = true;
    bool stillOpen = false;
    std::vector<bool> rowsMeanwhile;
    // Built here and not through run, because one DoModal has to live through two presses of OK:
    // the first meets the failing save, the second the working one.
    CShortWizardFilterDlg dialog(&section, [this] { ++notices; }, ownerWnd());
    owner->play({[&](HWND window) {
                     // The run above left 102 filtered, so row 1 is already off. Taking off row 2
                     // as well makes the set 102 and 103.
                     dialog.List().SetCheck(2, FALSE);
                     ::SendMessage(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                 },
                 [&](HWND window) {
                     stillOpen = ::IsWindowVisible(window) != FALSE;
                     rowsMeanwhile = checks(dialog.List());
                     section.savesFail = false;
                     ::SendMessage(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                 }});
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(rowsMeanwhile, (std::vector<bool>{true, false, false, true}));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find("短线精灵的筛选"), std::string::npos) << boxes.boxes[0].text;
    // One save from the run at the start and one from the second OK here. The refused attempt adds
    // neither a save nor a notice.
    EXPECT_EQ(section.saves, 2) << "the second OK did not write";
    EXPECT_EQ(section.filtered, (std::vector<unsigned>{102, 103}));
    EXPECT_EQ(notices, 2) << "one notice per changed filter";
}

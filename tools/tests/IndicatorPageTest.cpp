// The "定义常用指标" page: entries in byte order, adding, removing and moving the chosen ones,
// the stored tab bar's fixed last record written back once, and OK writing only a change.
#include <gtest/gtest.h>

#include <cstring>

#include "datacenter/MessageRecords.h"
#include "GoldenImage.h"
#include "OwnerFixture.h"
#include "SettingsWarmUp.h"
#include "WindowHostRecorder.h"
#include "config/IMxInterfaceMng.h"
#include "settings/CommonTechSetPage.h"
#include "settings/SystemSetSheet.h"
#include "SundryServices.h"

using namespace tools;

namespace {

// Builds a formula as the formula service would report it. The kind is narrowed to one byte, so
// only values 0 to 255 survive. Tests that don't care about kind get 1, and style 0 leaves every
// flag bit clear.
formula::ExpPropery formulaOf(const char* name, const char* description, int kind = 1, int style = 0)
{
    formula::ExpPropery f;
    f.name = name;
    f.description = description;
    f.kind = uint8_t(kind);
    f.style = style;
    return f;
}

// chosen() holds indexes into entries(), in the order the user chose them, so the names come out
// in chosen order and not in the byte order of the entries.
std::vector<std::string> chosenNames(const IndicatorChoice& choice)
{
    std::vector<std::string> out;
    for (int at : choice.chosen())
        out.push_back(choice.entries()[size_t(at)].name);
    return out;
}

// Eighteen characters take at least 36 bytes in GBK or UTF-8, more than the 31 a TechIndex text
// field keeps. A row whose text came from such a record would therefore be cut, and the width test
// would notice.
constexpr const char* kLongDescription = "一个名字很长很长的自定义趋势指标说明";

// Measures in pixels with the list's own font. A fresh DC carries the system default font, so
// without selecting the control's font the width would not match what the list draws. The old font
// goes back before the DC is released.
int textWidth(CListCtrl& list, const std::string& text)
{
    HDC dc = ::GetDC(list.m_hWnd);
    HGDIOBJ old = ::SelectObject(dc, HGDIOBJ(list.SendMessage(WM_GETFONT)));
    SIZE size{};
    ::GetTextExtentPoint32(dc, text.c_str(), int(text.size()), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(list.m_hWnd, dc);
    return int(size.cx);
}

// strnlen bounds the read by the field size, so a name that fills the whole array without a
// terminator is still read correctly.
std::string nameOf(const TechIndex& record) { return std::string(record.name, strnlen(record.name, sizeof record.name)); }

} // namespace

TEST(IndicatorChoice, EntriesSortByBytesAndNamesDifferingInCaseAreOneChoice)
{
    IndicatorChoice choice;
    // The input is deliberately unsorted, with one name twice and one differing only in case.
    // Capitals have lower byte values than small letters, so "macd" must come last although it is
    // supplied first.
    choice.setFormulas({formulaOf("macd", "lower", 1, 3), formulaOf("MACD", "upper"), formulaOf("KDJ", ""),
                        formulaOf("BOLL", "布林线"), formulaOf("MACD", "second of the name")});
    std::vector<std::string> shown;
    for (const IndicatorEntry& e : choice.entries())
        shown.push_back(e.displayText());
    // The two MACD entries keep the order in which they were supplied, and an empty description
    // leaves out the dash as well, giving plain "KDJ".
    EXPECT_EQ(shown, (std::vector<std::string>{"BOLL-布林线", "KDJ", "MACD-upper", "MACD-second of the name", "macd-lower"}));
    // Style 3 is binary 11. With bit 0 cleared, 2 remains.
    EXPECT_EQ(choice.entries()[4].flags, 2) << "bit 0 of the style is the page's chosen mark";
    // add() takes an index into entries() and returns a position in the chosen list: the new one,
    // or that of the entry already chosen. Here entry 2 is the first choice, so it lands at 0.
    EXPECT_EQ(choice.add(2), 0);
    EXPECT_EQ(choice.add(4), 0) << "macd after MACD of the same kind selects MACD";
    EXPECT_EQ(choice.add(2), 0);
    EXPECT_EQ(choice.add(0), 1);
    // There are only five entries, so index 9 is refused with -1 and the chosen list stays as it
    // is.
    EXPECT_EQ(choice.add(9), -1);
    EXPECT_EQ(chosenNames(choice), (std::vector<std::string>{"MACD", "BOLL"}));
    EXPECT_TRUE(choice.entries()[2].chosen());
    // Only the entry that was really chosen carries the mark; the "macd" that resolved to it stays
    // unmarked.
    EXPECT_FALSE(choice.entries()[4].chosen());
}

TEST(IndicatorChoice, RemovingAndMovingKeepTheOrderAndTheMarks)
{
    IndicatorChoice choice;
    choice.setFormulas({formulaOf("A", ""), formulaOf("B", ""), formulaOf("C", "")});
    for (int i = 0; i < 3; ++i)
        choice.add(i);
    // A move returns the item's new position. At either end there is nowhere to go, so the
    // position comes back unchanged and the order holds.
    EXPECT_EQ(choice.moveUp(0), 0);
    EXPECT_EQ(choice.moveDown(2), 2);
    EXPECT_EQ(chosenNames(choice), (std::vector<std::string>{"A", "B", "C"}));
    // A goes down one place, giving B A C. Then moveUp(2) lifts C over A, giving B C A.
    EXPECT_EQ(choice.moveDown(0), 1);
    EXPECT_EQ(choice.moveUp(2), 1);
    EXPECT_EQ(chosenNames(choice), (std::vector<std::string>{"B", "C", "A"}));
    // B leaves and C A remains. Entries never move, so B's mark is checked at its entry index 1,
    // not at its old position in the chosen list.
    EXPECT_EQ(choice.remove(0), 0) << "removing the first selects the new first";
    EXPECT_FALSE(choice.entries()[1].chosen());
    // Removing the last item, A, selects the one before it, C at 0. Removing C empties the list,
    // which gives -1, and a further remove on the empty list gives -1 too.
    EXPECT_EQ(choice.remove(1), 0);
    EXPECT_EQ(choice.remove(0), -1);
    EXPECT_EQ(choice.remove(0), -1);
    choice.add(0);
    choice.add(2);
    choice.removeAll();
    EXPECT_TRUE(choice.chosen().empty());
    for (const IndicatorEntry& e : choice.entries())
        EXPECT_FALSE(e.chosen());
}

TEST(IndicatorChoice, BothFixedTabsOfTheBarAreTheTailAndAPseudoItemElsewhereIsNot)
{
    IndicatorChoice choice;
    choice.setFormulas({formulaOf("MACD", "平滑异同"), formulaOf("KDJ", "随机指标")});
    // The records with type 0 are pseudo items. The separator stands between two real indicators,
    // so it does not belong to the run at the end, which starts at index 3.
    const std::vector<TechIndex> stored = {makeTechIndex("MACD", "平滑异同", 1, 0), makeTechIndex("分隔", "", 0, 0),
                                           makeTechIndex("KDJ", "随机指标", 1, 0), makeTechIndex("更多指标", "", 0, 0),
                                           makeTechIndex("保存模板", "", 0, 0)};
    EXPECT_EQ(fixedTailStart(stored), 3u);
    // An empty bar has its tail at 0, which equals its size. A bar holding nothing but a fixed tab
    // also gives 0, because the whole bar is tail.
    EXPECT_EQ(fixedTailStart({}), 0u);
    EXPECT_EQ(fixedTailStart({makeTechIndex("更多指标", "", 0, 0)}), 0u);
    choice.setStored(stored);
    EXPECT_EQ(chosenNames(choice), (std::vector<std::string>{"MACD", "KDJ"}));
    std::vector<TechIndex> list = choice.buildList();
    // Two chosen indicators plus the two tail records make four; the separator in the middle is
    // not written back.
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(nameOf(list[2]), "更多指标");
    EXPECT_EQ(nameOf(list[3]), "保存模板");
    // Feeding the built list back in shows that the tail is recognised again. If it were appended
    // without being recognised, each OK would add two more records.
    choice.setStored(list);
    EXPECT_FALSE(choice.differsFromStored(choice.buildList())) << "written back once, not grown";
}

TEST(IndicatorChoice, TheStoredTailIsWrittenOnceAndUnknownFormulasAreDropped)
{
    IndicatorChoice choice;
    choice.setFormulas({formulaOf("MACD", "平滑异同"), formulaOf("KDJ", "随机指标")});
    // GONE has type 1 like a real indicator, but no formula has that name, so it can't become a
    // chosen entry.
    const std::vector<TechIndex> stored = {makeTechIndex("KDJ", "随机指标", 1, 0), makeTechIndex("GONE", "", 1, 0),
                                           makeTechIndex("MACD", "平滑异同", 1, 0), makeTechIndex("更多指标", "", 0, 0)};
    choice.setStored(stored);
    EXPECT_EQ(chosenNames(choice), (std::vector<std::string>{"KDJ", "MACD"}));
    std::vector<TechIndex> list = choice.buildList();
    // KDJ, MACD and the single fixed tab: three records against the four stored.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(nameOf(list[2]), "更多指标");
    EXPECT_TRUE(choice.differsFromStored(list)) << "GONE is not written back";
    // Read back what was written: now an unchanged list is no change, OK after OK.
    choice.setStored(list);
    for (int ok = 0; ok < 10; ++ok) {
        std::vector<TechIndex> again = choice.buildList();
        ASSERT_FALSE(choice.differsFromStored(again)) << ok;
        // memcmp covers whole records, including the bytes after each terminator, so buildList()
        // must fill those bytes the same way every time.
        ASSERT_EQ(std::memcmp(again.data(), list.data(), list.size() * sizeof(TechIndex)), 0);
    }
    // A name of 40 bytes keeps 31 and the terminator.
    const TechIndex cut = makeTechIndex(std::string(40, 'x'), std::string(40, 'y'), 1, 6);
    EXPECT_EQ(nameOf(cut), std::string(31, 'x'));
    // The description is cut like the name: byte 31, the last of the kept 32, is the terminator.
    EXPECT_EQ(cut.index_name[31], 0);
    EXPECT_EQ(cut.line_type, 6);
}

namespace {

// Runs the real settings sheet against the configured tab bar. SetUp takes a snapshot of the bar
// and replaces the formula source; TearDown puts both back, so a test may save changes freely.
struct IndicatorPageFixture : tools_test::OwnerFixture {
    void SetUp() override
    {
        tools_test::warmUpSettingsSheet();
        OwnerFixture::SetUp();
        host = std::make_unique<tools_test::RecordingHost>(false);
        IMxInterfaceMng* config = configuration();
        ASSERT_NE(config, nullptr);
        section = config->GetKLineTab();
        ASSERT_NE(section, nullptr);
        // Copies taken before any test step. They serve as the expected values in the tests and as
        // the data that TearDown restores.
        stored = readStored();
        // The tests subtract the two fixed tabs from this size. It is unsigned, so a shorter bar
        // would wrap round to a huge number.
        ASSERT_GE(stored.size(), 2u);
        // The formula service knows every stored indicator but the fixed last item, and one more.
        std::vector<formula::ExpPropery> known;
        for (size_t i = 0; i + 1 < stored.size(); ++i)
            known.push_back(formulaOf(stored[i].name, stored[i].index_name, stored[i].index_type, stored[i].line_type));
        known.push_back(formulaOf("ZZNEW", "新指标"));
        known.push_back(formulaOf("ZZLONG", kLongDescription));
        // The hook is static and outlives this function, so the lambda holds its own copy of the
        // list instead of a reference to the local one.
        CCommonTechSetPage::readFormulas = [known](std::vector<formula::ExpPropery>& out) {
            out = known;
            return true;
        };
    }
    void TearDown() override
    {
        // SaveIndexList takes pointers. These point into the snapshot, which must not be resized
        // until the call is done.
        std::vector<TechIndex*> pointers;
        for (TechIndex& record : stored)
            pointers.push_back(&record);
        section->SaveIndexList(0, 2, &pointers);
        section->Save();
        // The hook is shared by all pages in the process, so it must not reach into the next test.
        CCommonTechSetPage::readFormulas = nullptr;
        host.reset();
        OwnerFixture::TearDown();
    }
    // Copies each record by value, so a later save can't alter what the caller holds.
    std::vector<TechIndex> readStored()
    {
        std::vector<TechIndex*> records;
        section->GetIndexList(0, 2, &records);
        std::vector<TechIndex> out;
        for (TechIndex* r : records)
            out.push_back(*r);
        return out;
    }
    // Opens the sheet on the indicator page and runs the step on the page.
    INT_PTR onPage(const std::function<void(CCommonTechSetPage&, HWND sheet)>& step)
    {
        owner->play({[&](HWND sheet) {
            // FromHandlePermanent finds only the object already attached to the window. FromHandle
            // could make a temporary CWnd, for which the cast would be wrong.
            auto* shown = static_cast<CSystemSetSheet*>(CWnd::FromHandlePermanent(sheet));
            step(*static_cast<CCommonTechSetPage*>(shown->Page(kCommonTechPageKey)), sheet);
        }});
        return runSystemSettings(kCommonTechPageKey, ownerWnd());
    }
    // SendMessage returns after the page has handled the click, so the lists can be checked on the
    // next line.
    static void press(HWND page, int id) { ::SendMessage(page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    int notices() const { return int(host->linkages.size()); }

    std::unique_ptr<tools_test::RecordingHost> host;
    IMxKLineTab* section = nullptr;
    std::vector<TechIndex> stored;
};

} // namespace

TEST_F(IndicatorPageFixture, TenOksInARowLeaveTheStoredBarByteForByteAndSendNothing)
{
    std::vector<std::string> rightRows;
    for (int round = 0; round < 10; ++round) {
        ASSERT_EQ(onPage([&](CCommonTechSetPage& page, HWND sheet) {
                      // The rows are collected in the first round only; otherwise ten rounds would
                      // pile up ten copies.
                      if (round == 0)
                          for (int row = 0; row < page.ChosenList().GetItemCount(); ++row)
                              rightRows.push_back(std::string(page.ChosenList().GetItemText(row, 0)));
                      ::SendMessage(sheet, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                  }),
                  IDOK);
    }
    EXPECT_EQ(rightRows.size(), stored.size() - 2) << "the two fixed tabs are not offered";
    const std::vector<TechIndex> now = readStored();
    ASSERT_EQ(now.size(), stored.size());
    for (size_t i = 0; i < now.size(); ++i) {
        EXPECT_EQ(nameOf(now[i]), nameOf(stored[i]));
        EXPECT_EQ(now[i].index_type, stored[i].index_type);
    }
    // Even an unsaved change to the section would show here, not just a difference in the records.
    EXPECT_EQ(section->IsModified(), 0);
    EXPECT_EQ(notices(), 0);
}

TEST_F(IndicatorPageFixture, AnAddedIndicatorGoesBeforeTheFixedTabsAndOkAnnouncesIt)
{
    ASSERT_EQ(onPage([&](CCommonTechSetPage& page, HWND sheet) {
                  // The picture is taken before any click, so it shows the page as it opens. The
                  // caller owns the bitmap and deletes it.
                  HBITMAP picture = platform::renderWindow(sheet, true);
                  EXPECT_TRUE(quorvin_test::matchesGolden(picture, "settings-sheet-indicators"));
                  DeleteObject(picture);
                  int added = -1;
                  // The row is searched for by its text, since its position depends on which names
                  // the stored bar holds.
                  for (int row = 0; row < page.AllList().GetItemCount(); ++row)
                      if (std::string(page.AllList().GetItemText(row, 0)) == "ZZNEW-新指标")
                          added = row;
                  ASSERT_GE(added, 0);
                  page.AllList().SetItemState(added, LVIS_SELECTED, LVIS_SELECTED);
                  press(page.m_hWnd, kAddIndicatorId);
                  const int rows = page.ChosenList().GetItemCount();
                  // A new choice is appended and becomes the selected row.
                  EXPECT_EQ(page.ChosenList().GetNextItem(-1, LVNI_SELECTED), rows - 1);
                  press(page.m_hWnd, kAddIndicatorId); // already chosen: only selected
                  EXPECT_EQ(page.ChosenList().GetItemCount(), rows);
                  ::SendMessage(sheet, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
              }),
              IDOK);
    const std::vector<TechIndex> now = readStored();
    ASSERT_EQ(now.size(), stored.size() + 1);
    // The third record from the end is the last place before the two fixed tabs. With ten stored
    // records there would be eleven now, and ZZNEW would be at index 8.
    EXPECT_EQ(nameOf(now[now.size() - 3]), "ZZNEW");
    EXPECT_EQ(nameOf(now[now.size() - 2]), "更多指标");
    EXPECT_EQ(nameOf(now.back()), "保存模板");
    EXPECT_EQ(notices(), 1);
}

TEST_F(IndicatorPageFixture, ALongNameIsShownWholeInBothListsOnceChosen)
{
    // The sheet is cancelled at the end, so the long name is never written to the bar.
    ASSERT_EQ(onPage([&](CCommonTechSetPage& page, HWND sheet) {
                  const std::string text = std::string("ZZLONG-") + kLongDescription;
                  int row = -1;
                  for (int r = 0; r < page.AllList().GetItemCount(); ++r)
                      if (std::string(page.AllList().GetItemText(r, 0)) == text)
                          row = r;
                  ASSERT_GE(row, 0);
                  page.AllList().SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
                  press(page.m_hWnd, kAddIndicatorId);
                  // The column holds the icon (16 pixels) and the whole text with its margins.
                  for (CListCtrl* list : {&page.AllList(), &page.ChosenList()})
                      EXPECT_GE(list->GetColumnWidth(0), 16 + textWidth(*list, text) + 6);
                  ::SendMessage(sheet, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
              }),
              IDCANCEL);
}

TEST_F(IndicatorPageFixture, CancelAfterRemovingEverythingWritesNothing)
{
    ASSERT_EQ(onPage([&](CCommonTechSetPage& page, HWND sheet) {
                  press(page.m_hWnd, kRemoveAllIndicatorsId);
                  // The page's list empties at once, while the stored records checked below are
                  // still all there.
                  EXPECT_EQ(page.ChosenList().GetItemCount(), 0);
                  ::SendMessage(sheet, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
              }),
              IDCANCEL);
    EXPECT_EQ(readStored().size(), stored.size());
    EXPECT_EQ(notices(), 0);
}

TEST_F(IndicatorPageFixture, EveryShownButtonHoldsItsCaptionWithinItsBorder)
{
    ASSERT_EQ(onPage([&](CCommonTechSetPage& page, HWND sheet) {
                  for (int id : {kAddIndicatorId, kRemoveIndicatorId, kRemoveAllIndicatorsId, kMoveIndicatorUpId,
                                 kMoveIndicatorDownId}) {
                      HWND button = ::GetDlgItem(page.m_hWnd, id);
                      ASSERT_NE(button, nullptr) << id;
                      char caption[64] = {};
                      ::GetWindowText(button, caption, int(sizeof caption));
                      // The ampersand marks the shortcut letter and is not drawn, so it must not
                      // count towards the width.
                      std::string shown;
                      for (const char* c = caption; *c; ++c)
                          if (*c != '&')
                              shown += *c;
                      HDC dc = ::GetDC(button);
                      // As with the lists, the text is measured in the button's own font.
                      HGDIOBJ old = ::SelectObject(dc, HGDIOBJ(::SendMessage(button, WM_GETFONT, 0, 0)));
                      SIZE size{};
                      ::GetTextExtentPoint32(dc, shown.c_str(), int(shown.size()), &size);
                      ::SelectObject(dc, old);
                      ::ReleaseDC(button, dc);
                      // Four pixels are kept on each side: a caption 40 pixels wide needs a client
                      // area of at least 48.
                      RECT client{};
                      ::GetClientRect(button, &client);
                      // The border and a little air on either side of the text.
                      EXPECT_LE(size.cx + 2 * 4, client.right - client.left) << shown;
                  }
                  ::SendMessage(sheet, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
              }),
              IDCANCEL);
}

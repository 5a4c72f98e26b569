// The "系统设置" sheet and its colour page: pages and first page by key and edition, one 1005
// after OK only when a page changed, Cancel leaving the configuration alone; the colour page's
// records edited by id, save-as, delete, switch and restore; the preview and the palette.
#include <gtest/gtest.h>

#include "GoldenImage.h"
#include "datacenter/MessageRecords.h"
#include "MemoryColours.h"
#include "OwnerFixture.h"
#include "SettingsWarmUp.h"
#include "WindowHostRecorder.h"
#include "config/IMxInterfaceMng.h"
#include "settings/AppearanceSetPage.h"
#include "settings/SystemSetSheet.h"
#include "settings/TechUnionSaveAsDlg.h"
#include "SundryServices.h"
#include "platform/commctrl.h"

using namespace tools;
using tools_test::MemoryColours;

namespace {

// Gives COLORREF(-1) for an id the record lacks. RGB leaves the top byte zero, so this value
// equals no colour built with it, and a missing entry cannot pass for a real one.
COLORREF colourOf(const SchemeRecord& record, WORD id)
{
    const ColorProperty* entry = record.entryOf(id);
    return entry ? entry->colour : COLORREF(-1);
}

// Two built-in schemes and one of the user's, "B" lacking id 120.
MemoryColours threeSchemes()
{
    MemoryColours colours;
    colours.addScheme("A", MemoryColours::allEditable());
    std::vector<WORD> lacking = MemoryColours::allEditable();
    // Erasing by index depends on the order of allEditable(), where 120 stands at position 2. B
    // keeps 12 of the 13 ids.
    lacking.erase(lacking.begin() + 2); // 120
    colours.addScheme("B", lacking);
    colours.addScheme("Mine", MemoryColours::allEditable());
    // The first two schemes, A and B, count as built in, which leaves "Mine" at index 2 as the
    // user's.
    colours.builtIn = 2;
    colours.current = "A";
    return colours;
}

} // namespace

// A list position counts all 13 editable ids, while a record holds only those its scheme has.
// Behind the gap in B the two numberings differ by one, so a position must be turned into an id
// and not used as an index into entries.
TEST(SchemeBook, AnEditLandsOnTheColourOfItsListPositionEvenWhenTheSchemeLacksAnEarlierOne)
{
    MemoryColours colours = threeSchemes();
    SchemeBook book;
    book.load(&colours);
    ASSERT_EQ(book.records().size(), 3u);
    SchemeRecord& b = book.records()[1];
    ASSERT_EQ(b.entries.size(), 12u);
    // Id 121 is watched as a neighbour: it would show an edit that slipped past 119.
    const COLORREF before121 = colourOf(b, 121);
    // Position 2 is id 120, which B lacks: nothing changes. Position 3 is id 119.
    EXPECT_FALSE(b.setColourAt(2, RGB(9, 9, 9)));
    EXPECT_TRUE(b.setColourAt(3, RGB(9, 9, 9)));
    EXPECT_EQ(colourOf(b, 119), RGB(9, 9, 9));
    EXPECT_EQ(colourOf(b, 121), before121);
    // Valid positions run from 0 to 12, so 13 is the first one past the end. It and -1 are refused
    // with false.
    EXPECT_FALSE(b.setColourAt(13, RGB(9, 9, 9)));
    EXPECT_FALSE(b.setColourAt(-1, RGB(9, 9, 9)));
    // Setting it twice records the id once.
    b.setColourAt(3, RGB(8, 8, 8));
    // Two successful edits of position 3 leave a single id, so apply has one colour to write for
    // it.
    EXPECT_EQ(b.changedIds, std::vector<WORD>{119});
    // Record 0 is A, the scheme in use, and the edit was made in B. What is shown does not change,
    // so the answer is 0 even though a colour is written.
    EXPECT_EQ(book.apply(&colours, 0), 0);
    // The value written is the last one set, RGB(8, 8, 8). The earlier RGB(9, 9, 9) never reaches
    // the store.
    EXPECT_EQ(colours.writes, std::vector<std::string>{"set B 119 " + std::to_string(RGB(8, 8, 8))});
}

// apply answers 1 when the scheme in use has new colours or another scheme is selected, and then
// leaves saving to its caller. When it answers 0 it saves by itself, even with nothing to write.
TEST(SchemeBook, ApplyWritesOnlyDifferencesAndAnnouncesWhatTheSchemeInUseShows)
{
    struct Case {
        const char* what;
        int select;        // record selected at OK
        int editRecord;    // -1: none
        int changed;       // the page's flag
        bool savedAtOnce;  // Save() during apply
        std::vector<std::string> writes;
    };
    // The edit goes to position 0, which is id 3, hence the "set ... 3" in the expected writes.
    const std::string nine = std::to_string(RGB(9, 9, 9));
    const Case cases[] = {
        {"nothing changed", 0, -1, 0, true, {}},
        {"another scheme edited, the one in use kept", 0, 2, 0, true, {"set Mine 3 " + nine}},
        {"the scheme in use edited", 0, 0, 1, false, {"set A 3 " + nine}},
        {"switched to another scheme", 2, -1, 1, false, {"current Mine"}},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh store and book, so the writes and the scheme in use of one case
        // do not leak into the next.
        MemoryColours colours = threeSchemes();
        SchemeBook book;
        book.load(&colours);
        // Saves are counted as a difference from here, so what the setup may have added does not
        // matter.
        const int savesBefore = colours.saves;
        if (c.editRecord >= 0)
            book.records()[size_t(c.editRecord)].setColourAt(0, RGB(9, 9, 9));
        EXPECT_EQ(book.apply(&colours, c.select), c.changed) << c.what;
        // An edit of "Mine" with A kept gives flag 0 and one save. An edit of A gives flag 1 and
        // no save, so the change is still unsaved when apply returns.
        EXPECT_EQ(colours.saves - savesBefore, c.savedAtOnce ? 1 : 0) << c.what;
        EXPECT_EQ(colours.writes, c.writes) << c.what;
    }
}

TEST(SchemeBook, SaveAsOfASaveAsKeepsTheFirstBaseAndDeletedSchemesLeaveTheStoreOnlyOnApply)
{
    MemoryColours colours = threeSchemes();
    SchemeBook book;
    book.load(&colours);
    book.records()[1].setColourAt(0, RGB(7, 7, 7));
    // Each copy is appended: records 0 to 2 are the loaded schemes, "B2" becomes 3 and "B3"
    // becomes 4.
    ASSERT_NE(book.saveAs(1, "B2"), nullptr);
    ASSERT_NE(book.saveAs(3, "B3"), nullptr);
    EXPECT_EQ(book.records()[3].baseName, "B");
    // "B3" is copied from "B2", yet its base is "B". "B2" exists only in the book until apply,
    // while "B" is a scheme the store already has and can build on.
    EXPECT_EQ(book.records()[4].baseName, "B");
    EXPECT_EQ(colourOf(book.records()[4], 3), RGB(7, 7, 7)); // the edited copy, not the store's
    // With five records, index 9 is out of range; the answer is null and no record is made.
    EXPECT_EQ(book.saveAs(9, "X"), nullptr);
    // Names are compared without regard to case, so "mine" finds "Mine".
    EXPECT_EQ(book.indexOf("mine"), 2);
    // Removing index 2 moves "B2" from 3 to 2, which is why apply is given 2 below.
    book.remove(2); // "Mine"
    // Two save-as calls, an edit and a removal have changed the book alone; the store has seen no
    // write so far.
    EXPECT_TRUE(colours.writes.empty());
    ASSERT_EQ(book.apply(&colours, 2), 1); // "B2", now third, selected: a switch
    const std::vector<std::string>& w = colours.writes;
    // Searched for rather than compared by position: the test leaves open how the additions and
    // the deletion are ordered.
    EXPECT_NE(std::find(w.begin(), w.end(), "add B2 from B"), w.end());
    EXPECT_NE(std::find(w.begin(), w.end(), "add B3 from B"), w.end());
    EXPECT_NE(std::find(w.begin(), w.end(), "delete Mine"), w.end());
    // The switch must be the last write, since "B2" can be made current only after it has been
    // added.
    EXPECT_EQ(w.back(), "current B2");
    ASSERT_NE(colours.find("B3"), nullptr);
    // The edit made in B before the first copy has passed through both copies into the store.
    EXPECT_EQ(colours.GetColorProperty(3, "B3")->colour, RGB(7, 7, 7));
}

TEST(SchemeBook, RestoreTakesTheDeliveredColoursOrDropsTheUnsavedEdits)
{
    MemoryColours colours = threeSchemes();
    SchemeBook book;
    book.load(&colours);
    // Record 0 is the scheme in use, and its colours differ from the delivered ones, so the result
    // says that what is shown has changed. The second call below finds them already delivered and
    // gives the plain Restored.
    EXPECT_EQ(book.restore(&colours, 0), SchemeBook::Restore::RestoredInUse);
    EXPECT_EQ(colourOf(book.records()[0], 118), colours.delivered);
    EXPECT_TRUE(book.records()[0].changedIds.empty());
    // Restoring again changes nothing the notice must announce.
    EXPECT_EQ(book.restore(&colours, 0), SchemeBook::Restore::Restored);

    // From here on the store refuses to reset. Restore then falls back to the stored colours,
    // which drops the edit and empties changedIds.
    colours.resetAnswers = false;
    // Read before the edit, so that it holds the value restore has to bring back.
    const COLORREF stored = colourOf(book.records()[1], 3);
    book.records()[1].setColourAt(0, RGB(5, 5, 5));
    EXPECT_EQ(book.restore(&colours, 1), SchemeBook::Restore::Declined);
    EXPECT_EQ(colourOf(book.records()[1], 3), stored);
    EXPECT_TRUE(book.records()[1].changedIds.empty());
}

TEST(SchemePreview, ColoursComeFromTheRecordThenTheStoreThenWhite)
{
    MemoryColours colours = threeSchemes();
    // The record has only id 3, so a request for another id has to go to the store under the
    // record's name "B".
    SchemeRecord record;
    record.name = "B";
    ColorProperty own;
    own.id = 3;
    own.colour = RGB(4, 5, 6);
    record.entries.push_back(own);
    EXPECT_EQ(previewColour(&record, &colours, 3), RGB(4, 5, 6));
    EXPECT_EQ(previewColour(&record, &colours, 118), colours.GetColorProperty(118, "B")->colour);
    EXPECT_EQ(previewColour(&record, &colours, 120), RGB(255, 255, 255)) << "neither the record nor B has 120";
    // Without a record, the scheme in use, "A", supplies the colour.
    EXPECT_EQ(previewColour(nullptr, &colours, 7), colours.GetColorProperty(7, "A")->colour);
    EXPECT_EQ(previewColour(&record, &colours, 999), RGB(255, 255, 255));
    // With neither record nor store the answer is still a colour, white, so a caller may pass null
    // for both.
    EXPECT_EQ(previewColour(nullptr, nullptr, 3), RGB(255, 255, 255));
}

TEST(SchemePreview, PicturesInTwoSchemes)
{
    // Runs before the first painting, because the modules loaded with the sheet change how later
    // windows look, and the pictures are compared with stored ones.
    tools_test::warmUpSettingsSheet();
    MemoryColours colours;
    colours.addScheme("A", MemoryColours::allEditable());
    colours.current = "A";
    SchemeRecord dark;
    dark.name = "A";
    for (WORD id : {3, 118, 120, 119, 121, 114}) {
        ColorProperty entry;
        entry.id = int16_t(id);
        // Id 3 is black, 118 and 120 are light red, 114 is dark red, and the remaining 119 and 121
        // are cyan.
        entry.colour = id == 3 ? RGB(0, 0, 0) : id == 118 || id == 120 ? RGB(255, 60, 60) : id == 114 ? RGB(200, 0, 0) : RGB(0, 200, 200);
        dark.entries.push_back(entry);
    }
    // Light is a copy of dark with two changes made by index: entry 0 is id 3 and entry 5 is id
    // 114. Reordering the id list above would recolour the wrong entries.
    SchemeRecord light = dark;
    light.entries[0].colour = RGB(250, 250, 240);
    light.entries[5].colour = RGB(60, 60, 60);
    for (const auto& [record, golden] : {std::pair{&dark, "scheme-preview-dark"}, std::pair{&light, "scheme-preview-light"}}) {
        HBITMAP picture = quorvin_test::paintCase(350, 190, [&](HDC dc) {
            paintSchemePreview(dc, RECT{0, 0, 350, 190}, record, &colours);
        });
        EXPECT_TRUE(quorvin_test::matchesGolden(picture, golden));
        DeleteObject(picture);
    }
}

namespace {

struct DialogFixture : tools_test::OwnerFixture {
    void SetUp() override
    {
        tools_test::warmUpSettingsSheet();
        OwnerFixture::SetUp();
    }
};

// Writes its name and the colour to a log shared by reference, so one vector shows the order in
// which several listeners were told. The log must outlive the listeners.
struct Listener : IColorNotify {
    explicit Listener(std::vector<std::string>& log, const char* name) : log(log), name(name) {}
    void OnColorSelected(COLORREF colour) override { log.push_back(name + std::to_string(colour)); }
    std::vector<std::string>& log;
    std::string name;
};

} // namespace

TEST_F(DialogFixture, PaletteClickOnASwatchTellsEveryListenerInOrderAndBetweenSwatchesNobody)
{
    CSelDefaultColorDlg palette;
    ASSERT_TRUE(palette.Make(ownerWnd()));
    ::MoveWindow(palette.m_hWnd, 0, 0, 224, 142, TRUE);
    palette.ShowWindow(SW_SHOW);
    std::vector<std::string> log;
    Listener first(log, "first "), second(log, "second ");
    palette.AddListener(&first);
    palette.AddListener(&second);
    ASSERT_EQ(palette.Swatches().size(), 25u);
    // Sends the mouse message directly with client coordinates, so the real cursor plays no part.
    const auto click = [&](int x, int y) { ::SendMessage(palette.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y)); };
    // Swatches start at (8, 8) and repeat every 41 pixels across and 25 down. Column 2 of row 0
    // begins at (90, 8), so the click at (95, 13) is inside it.
    click(8 + 41 * 2 + 5, 8 + 25 * 0 + 5); // row 0, column 2: red
    // Five swatches to a row make row 3, column 1 number 3 * 5 + 1 = 16, counted from 0.
    click(8 + 41 * 1 + 1, 8 + 25 * 3 + 1); // row 3, column 1: colour 16
    // The first swatch begins at x = 8 and the second at 49; x = 44 falls in the gap between them.
    click(44, 10);                         // between two swatches
    click(220, 140);                       // outside the grid
    const std::string red = std::to_string(RGB(255, 0, 0)), violet = std::to_string(RGB(128, 0, 255));
    // Two of the four clicks hit a swatch and each reaches two listeners, so four entries are
    // expected, with first before second for each click.
    EXPECT_EQ(log, (std::vector<std::string>{"first " + red, "second " + red, "first " + violet, "second " + violet}));
    HBITMAP picture = platform::renderWindow(palette.m_hWnd, false);
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "colour-palette"));
    DeleteObject(picture);
    palette.DestroyWindow();
}

namespace {

struct NameDialogFixture : tools_test::OwnerFixture {
    void SetUp() override
    {
        // The sheet loads the language and skin modules that change how every later window looks.
        tools_test::warmUpSettingsSheet();
        // Warmed up after the sheet, so that this dialog is first made with the language and skin
        // modules already loaded.
        warmUpOnce<CTechUnionSaveAsDlg>();
        // The first message box makes the icons the platform keeps for every later one.
        static const bool boxWarmed = [] {
            // Answers the box below with IDOK; the call would otherwise wait for a user.
            quorvin_test::BoxResponder answer({IDOK});
            ::MessageBox(nullptr, "x", "x", MB_OK | MB_ICONINFORMATION);
            return true;
        }();
        (void)boxWarmed;
        OwnerFixture::SetUp();
    }
};

} // namespace

// Both refusals must leave the dialog open with its box shown, because the steps go on with the
// same window. Only the third name ends DoModal.
TEST_F(NameDialogFixture, NameDialogRefusesEmptyAndTakenNamesInEitherMode)
{
    // The caption is compared only for mode 0. For mode 1 the check at the end uses its own text,
    // and the empty string here is a filler.
    const struct {
        int mode;
        const char* caption;
    } modes[] = {{0, "指标组合另存为..."}, {1, ""}};
    for (const auto& m : modes) {
        CTechUnionSaveAsDlg dialog(ownerWnd());
        dialog.m_mode = m.mode;
        dialog.m_inUse = {"Mine", "经典风格"};
        std::vector<std::string> boxes;
        // Just two answers are needed: one for the empty name and one for the taken name. The
        // accepted name raises no box.
        quorvin_test::BoxResponder answers({IDOK, IDOK}, [&](const platform::MessageBoxRequest& r) { boxes.push_back(r.text); });
        std::string caption;
        owner->play({
            [&](HWND d) {
                char text[128] = {};
                ::GetWindowText(d, text, sizeof text);
                caption = text;
                HBITMAP picture = platform::renderWindow(d, true);
                // The picture is taken before any name is typed, and each mode has its own golden
                // image.
                EXPECT_TRUE(quorvin_test::matchesGolden(picture, m.mode ? "name-dialog-scheme" : "name-dialog-template"));
                DeleteObject(picture);
                ::SendMessage(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); // empty
            },
            [&](HWND d) {
                ::SetDlgItemText(d, kNameEditId, "MINE");
                ::SendMessage(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); // taken, other case
            },
            [&](HWND d) {
                ::SetDlgItemText(d, kNameEditId, "Night");
                ::SendMessage(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            },
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.m_name, "Night");
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0], "不允许空字符串");
        EXPECT_EQ(boxes[1], "名称已存在，请重新输入！");
        if (m.mode == 0)
            EXPECT_EQ(caption, m.caption);
        else
            EXPECT_EQ(caption, "配色方案另存为");
    }
}

namespace {

// The sheet over the test's owner with a recording host; the configuration is the installed one.
struct SheetFixture : tools_test::OwnerFixture {
    void SetUp() override
    {
        tools_test::warmUpSettingsSheet();
        OwnerFixture::SetUp();
        host = std::make_unique<tools_test::RecordingHost>(false);
        IMxInterfaceMng* config = configuration();
        ASSERT_NE(config, nullptr);
        colours = config->GetColor();
        ASSERT_NE(colours, nullptr);
        // Remembered before any test step can switch schemes, so that TearDown can select it
        // again.
        schemeAtStart = colours->GetCurrentScheme();
        // These hooks are static members and outlive a test. They are cleared here and in
        // TearDown, so a callback set by one test does not answer for another.
        CAppearanceSetPage::askName = nullptr;
        CAppearanceSetPage::chooseColour = nullptr;
    }
    void TearDown() override
    {
        // Back to the installed schemes for the next test.
        std::vector<std::string> names;
        colours->GetSchemeNames(names);
        // Built-in schemes come first, so everything from GetDefaultSchemeCount() on was added.
        // The loop walks a copy of the names, so deleting from the store does not shift its index.
        for (size_t i = size_t(colours->GetDefaultSchemeCount()); i < names.size(); ++i)
            colours->DeleteScheme(names[i]);
        colours->SetCurrentScheme(schemeAtStart);
        // The tests work on the installed configuration, so the clean-up has to be saved too. Only
        // added schemes and the selection are undone here; a test that recolours a built-in scheme
        // must restore it itself.
        colours->Save();
        CAppearanceSetPage::askName = nullptr;
        CAppearanceSetPage::chooseColour = nullptr;
        host.reset();
        OwnerFixture::TearDown();
    }
    // Queues the steps before opening the sheet, because runSystemSettings returns only after a
    // step has closed it. The steps must therefore end with ok or cancel.
    INT_PTR run(int key, std::vector<std::function<void(HWND)>> steps)
    {
        owner->play(std::move(steps));
        return runSystemSettings(key, ownerWnd());
    }
    static CSystemSetSheet* sheetOf(HWND window) { return static_cast<CSystemSetSheet*>(CWnd::FromHandlePermanent(window)); }
    static HWND pageWindow(HWND sheet, int key) { return sheetOf(sheet)->Page(key)->m_hWnd; }
    // Counts message 1005 alone, so other linkages the host records do not disturb the checks.
    int notices() const
    {
        int count = 0;
        for (const auto& sent : host->linkages)
            count += sent.message == 1005 ? 1 : 0;
        return count;
    }
    static void ok(HWND sheet) { ::SendMessage(sheet, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }
    static void cancel(HWND sheet) { ::SendMessage(sheet, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }

    std::unique_ptr<tools_test::RecordingHost> host;
    IMxColor* colours = nullptr;
    std::string schemeAtStart;
};

// Reads the captions from the tab control itself, so the result is what the sheet displays, not
// the list of pages it was built from.
std::vector<std::string> tabs(HWND sheet)
{
    std::vector<std::string> out;
    HWND tab = ::GetDlgItem(sheet, CPropertySheet::kTabId);
    const int count = int(::SendMessage(tab, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[64] = {};
        TCITEM item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        ::SendMessage(tab, TCM_GETITEM, WPARAM(i), LPARAM(&item));
        out.push_back(text);
    }
    return out;
}

} // namespace

// In edition 9 a fourth page is put before the last one. Key 2 therefore opens index 2 in edition
// 0 but 3 in edition 9, while key 8 opens the extra page at 2 and falls back to page 0 where that
// page is absent.
TEST_F(SheetFixture, KeysAndEditionsChooseTheTabsAndTheFirstPage)
{
    const struct {
        int key, edition;
        std::vector<std::string> tabs;
        int first;
    } cases[] = {
        {0, 0, {"外观", "定义常用指标", "参数设置"}, 0},
        {-1, 0, {"外观", "定义常用指标", "参数设置"}, 0},
        {2, 0, {"外观", "定义常用指标", "参数设置"}, 2},
        {8, 0, {"外观", "定义常用指标", "参数设置"}, 0},
        {4, 0, {"外观", "定义常用指标", "参数设置"}, 1},
        {8, 9, {"外观", "定义常用指标", "指标组合设置", "参数设置"}, 2},
        {2, 9, {"外观", "定义常用指标", "指标组合设置", "参数设置"}, 3},
        {0, 9, {"外观", "定义常用指标", "指标组合设置", "参数设置"}, 0},
    };
    for (const auto& c : cases) {
        // Set before run, as the edition has to be known when the sheet is opened.
        host->edition = c.edition;
        std::vector<std::string> shown;
        // This and applyThere start with values the checks reject, so a step that never ran cannot
        // pass.
        int active = -1;
        bool applyThere = true;
        std::string caption;
        EXPECT_EQ(run(c.key, {[&](HWND sheet) {
                      shown = tabs(sheet);
                      active = sheetOf(sheet)->GetActiveIndex();
                      applyThere = ::GetDlgItem(sheet, CPropertySheet::kApplyId) != nullptr;
                      char text[64] = {};
                      ::GetWindowText(sheet, text, sizeof text);
                      caption = text;
                      cancel(sheet);
                  }}),
                  IDCANCEL);
        EXPECT_EQ(shown, c.tabs) << c.key << "/" << c.edition;
        EXPECT_EQ(active, c.first) << c.key << "/" << c.edition;
        EXPECT_FALSE(applyThere);
        EXPECT_EQ(caption, "系统设置");
    }
    // Eight sheets were opened and cancelled, and none of them may have sent a notice.
    EXPECT_EQ(notices(), 0);
}

TEST_F(SheetFixture, OkWithoutAChangeSendsNothingAndASwitchedSchemeOneNoticeAfterTheSheetCloses)
{
    const std::string inUse = colours->GetCurrentScheme();
    ASSERT_FALSE(inUse.empty());
    ASSERT_EQ(run(0, {[&](HWND sheet) { ok(sheet); }}), IDOK);
    EXPECT_EQ(notices(), 0);
    EXPECT_EQ(colours->IsModified(), 0);

    // Save-as of the scheme in use, select it (it is selected by save-as), OK.
    CAppearanceSetPage::askName = [](CWnd*, const std::vector<std::string>&, std::string& name) {
        name = "夜间";
        return true;
    };
    HWND open = nullptr;
    std::vector<bool> deleteEnabled;
    std::vector<int> modifiedAtNotice;
    // The original function is kept and called by the replacement, so the host still records the
    // linkage that notices() counts.
    auto recordLinkage = tools::windowHost().sendLinkage;
    tools::windowHost().sendLinkage = [&](int message, CLinkageParam* record, int post) {
        // The state has to be read during the call: by the time run returns, the colours are saved
        // and IsModified() is 0 again.
        modifiedAtNotice.push_back(colours->IsModified());
        return recordLinkage(message, record, post);
    };
    ASSERT_EQ(run(0, {[&](HWND sheet) {
                  open = sheet;
                  HWND page = pageWindow(sheet, kAppearancePageKey);
                  // Delete is off for the scheme in use at the start and on after save-as, which
                  // selects the new user scheme. Restore is off for that one.
                  deleteEnabled.push_back(::IsWindowEnabled(::GetDlgItem(page, kDeleteSchemeId)) != FALSE);
                  ::SendMessage(page, WM_COMMAND, MAKEWPARAM(kSaveSchemeAsId, BN_CLICKED), 0);
                  deleteEnabled.push_back(::IsWindowEnabled(::GetDlgItem(page, kDeleteSchemeId)) != FALSE);
                  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(page, kRestoreSchemeId)));
                  ok(sheet);
              }}),
              IDOK);
    EXPECT_FALSE(::IsWindow(open));
    EXPECT_EQ(deleteEnabled, (std::vector<bool>{false, true}));
    EXPECT_EQ(notices(), 1);
    EXPECT_EQ(modifiedAtNotice, std::vector<int>{1}) << "the receivers of 1005 see the colour change unsaved";
    EXPECT_EQ(colours->GetCurrentScheme(), "夜间");
    // Together with the check above this fixes the order: apply the change, send the notice, then
    // save before runSystemSettings returns.
    EXPECT_EQ(colours->IsModified(), 0) << "confirmed, yet not on disk when OK returned";
    ASSERT_NE(colours->GetColorProperty(118, "夜间"), nullptr);
    EXPECT_EQ(colours->GetColorProperty(118, "夜间")->colour, colours->GetColorProperty(118, inUse)->colour);
}

TEST_F(SheetFixture, DeletingASchemeAndCancellingKeepsItAndAPaletteClickWithoutAColourChangesNothing)
{
    // Added and saved before the sheet opens, so the deletion concerns a scheme that is already
    // stored.
    colours->AddScheme("Mine", colours->GetCurrentScheme());
    colours->Save();
    std::vector<std::string> names;
    colours->GetSchemeNames(names);
    // The step selects the last row of the combo through names.size() - 1, which is right only if
    // "Mine" is last.
    ASSERT_EQ(names.back(), "Mine");
    quorvin_test::BoxResponder yes({IDYES});
    COLORREF before = 0, after = 0;
    ASSERT_EQ(run(0, {[&](HWND sheet) {
                  auto* page = static_cast<CAppearanceSetPage*>(sheetOf(sheet)->Page(kAppearancePageKey));
                  HWND combo = ::GetDlgItem(page->m_hWnd, kSchemeComboId);
                  // No colour selected: a palette colour changes nothing.
                  ::SendMessage(::GetDlgItem(page->m_hWnd, kColourListId), LB_SETCURSEL, WPARAM(-1), 0);
                  const SchemeRecord* shown = page->Preview().Scheme();
                  ASSERT_NE(shown, nullptr);
                  before = shown->entryOf(3)->colour;
                  // Calls the palette's listener function directly. With no row selected there is
                  // no id to recolour, so both the colour and changedIds stay as they were.
                  page->OnColorSelected(RGB(1, 2, 3));
                  after = shown->entryOf(3)->colour;
                  EXPECT_TRUE(shown->changedIds.empty());
                  ::SendMessage(combo, CB_SETCURSEL, WPARAM(names.size() - 1), 0);
                  ::SendMessage(page->m_hWnd, WM_COMMAND, MAKEWPARAM(kSchemeComboId, CBN_SELCHANGE), LPARAM(combo));
                  ::SendMessage(page->m_hWnd, WM_COMMAND, MAKEWPARAM(kDeleteSchemeId, BN_CLICKED), 0);
                  // The row leaves the combo at once although the store still has the scheme.
                  // Cancel then discards the pending deletion.
                  EXPECT_EQ(int(::SendMessage(combo, CB_GETCOUNT, 0, 0)), int(names.size()) - 1);
                  cancel(sheet);
              }}),
              IDCANCEL);
    EXPECT_EQ(before, after);
    // One confirmation was asked, for the deletion.
    ASSERT_EQ(yes.boxes.size(), 1u);
    std::vector<std::string> kept;
    colours->GetSchemeNames(kept);
    EXPECT_EQ(kept, names);
    EXPECT_EQ(notices(), 0);
}

TEST_F(SheetFixture, ThePaletteRecolorsTheSelectedColourOfTheSchemeInUseAndOkAnnouncesIt)
{
    const std::string inUse = colours->GetCurrentScheme();
    const COLORREF background = colours->GetColorProperty(3, inUse)->colour;
    // If the background were already red, the click would change nothing and the test could not
    // tell success from failure.
    ASSERT_NE(background, RGB(255, 0, 0));
    ASSERT_EQ(run(0, {[&](HWND sheet) {
                  auto* page = static_cast<CAppearanceSetPage*>(sheetOf(sheet)->Page(kAppearancePageKey));
                  HBITMAP picture = platform::renderWindow(sheet, true);
                  EXPECT_TRUE(quorvin_test::matchesGolden(picture, "settings-sheet-appearance"));
                  DeleteObject(picture);
                  // The first colour ("背景") is selected; a click on the red swatch.
                  ::SendMessage(page->Palette().m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8 + 82 + 4, 12));
                  // The click at (94, 12) lies in column 2 of row 0, which begins at x = 8 + 82 =
                  // 90. The record behind the preview changes at once.
                  EXPECT_EQ(page->Preview().Scheme()->entryOf(3)->colour, RGB(255, 0, 0));
                  EXPECT_EQ(colours->GetColorProperty(3, inUse)->colour, background) << "nothing written before OK";
                  ok(sheet);
              }}),
              IDOK);
    EXPECT_EQ(colours->GetColorProperty(3, inUse)->colour, RGB(255, 0, 0));
    EXPECT_EQ(notices(), 1);
    // TearDown does not restore colours, so the old background is written back here; the Save in
    // TearDown then stores it.
    colours->SetSchemeColor(inUse, 3, background);
}

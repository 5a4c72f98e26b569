// "委托设置": the cards' groups and places, the loading of the stored choices, picking, the
// search, the default and the removal, the download and install of a programme (digest, time-out,
// stop question), the start, and the choices stored however the window closes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <set>

#include "DialogProbes.h"
#include "GoldenImage.h"
#include "OwnerFixture.h"
#include "StandInDownloads.h"
#include "TestPaths.h"
#include "trade/IndependentTradeDlg.h"
#include "trade/TradeLaunch.h"
#include "platform/sys/FileSystem.h"
#include "sections/CMxPyjcMgr.h"

using namespace tools;
using tools_test::press;

namespace {

// Tests the card layout on its own, the shipped broker list with its pinyin table, and the whole
// dialog run modally by scripted steps. IndependentTradeFixture replaces the dialog's services
// with lambdas over its own members: list, files, stored and installed are what the dialog finds,
// while written, ran, launched, stores and announced record what it did. A test changes the former
// before run, acts through window messages inside the steps and compares the records afterwards.
// The last step of a run has to end the dialog, since DoModal returns only then.
std::vector<TradeCard> cardsOf(const std::string& initials)
{
    std::vector<TradeCard> cards;
    for (char c : initials) {
        TradeCard card;
        card.program.name = std::string(1, c);
        card.program.firstInitial = c;
        cards.push_back(card);
    }
    return cards;
}

// LVM_GETITEMTEXT takes the row in wParam and the column in iSubItem, and writes into the buffer
// given here. Text beyond 127 bytes would be cut.
std::string cell(HWND list, int row, int column)
{
    char text[128] = {};
    LVITEM item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    ::SendMessage(list, LVM_GETITEMTEXT, WPARAM(row), LPARAM(&item));
    return text;
}

// Every row as "status|number|name".
std::vector<std::string> rowsOf(HWND dialog)
{
    HWND list = ::GetDlgItem(dialog, kTradeSetListId);
    // The first column is empty unless the row is the default, so an ordinary row reads "|1|东方证券"
    // and the default one "默认启动|2|华泰证券".
    std::vector<std::string> rows;
    const int count = int(::SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row)
        rows.push_back(cell(list, row, 0) + "|" + cell(list, row, 1) + "|" + cell(list, row, 2));
    return rows;
}

// Reads a control's text into a fixed buffer, which holds at most 255 bytes and the closing zero.
std::string text(HWND dialog, int id)
{
    char buffer[256] = {};
    ::GetDlgItemText(dialog, id, buffer, sizeof buffer);
    return buffer;
}

// Sets the list's selection mark, which is separate from the selected state of a row. The remove,
// default and start buttons act on the marked row, so tests call this before pressing one of them.
void markRow(HWND dialog, int row)
{
    HWND list = ::GetDlgItem(dialog, kTradeSetListId);
    ::SendMessage(list, LVM_SETSELECTIONMARK, 0, LPARAM(row));
}

// Clicks the middle of the card's rectangle, which is in client coordinates of the dialog.
// SendMessage returns after the dialog has handled the message, so the result can be checked on
// the next line.
void clickCard(HWND dialog, const TradeCard& card)
{
    const int x = (card.card.left + card.card.right) / 2, y = (card.card.top + card.card.bottom) / 2;
    ::SendMessage(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    ::SendMessage(dialog, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// Gives the index of the first card with that name, or -1. Callers cast the result to size_t to
// index Cards(), so the name has to be in the list being shown.
int cardNamed(const CIndependentTradeDlg& dialog, const std::string& name)
{
    for (size_t i = 0; i < dialog.Cards().size(); ++i)
        if (dialog.Cards()[i].program.name == name)
            return int(i);
    return -1;
}

// Each entry serves a case. 华泰证券 is a download with a digest and 长城证券 one without; 安信证券 and 东方证券
// have a FilePath and count as shipped installed. The second 安信证券 is a duplicate that must be
// dropped, and the futures list comes second, so its entry must not show. The cellID values
// differ, so a stored choice shows which entry it came from.
const char* const kList = R"(<?xml version="1.0" encoding="GB2312"?>
<root>
  <List type="stock">
    <Item value="华泰证券" programName="ht.exe" cellID="3">
      <Download value="http://127.0.0.1:1/ht.exe" sha256="ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"/>
    </Item>
    <Item value="安信证券" programName="ax.exe" cellID="5"><FilePath value="trade/ax/ax.exe"/></Item>
    <Item value="东方证券" programName="df.exe" cellID="6"><FilePath value="trade/df/df.exe"/></Item>
    <Item value="安信证券" programName="other.exe" cellID="9"><FilePath value="trade/other.exe"/></Item>
    <Item value="长城证券" programName="cc.exe" cellID="8"><Download value="http://127.0.0.1:1/cc.exe"/></Item>
  </List>
  <List type="futures"><Item value="期货甲" programName="f.exe" cellID="1"/></List>
</root>)";

struct IndependentTradeFixture : tools_test::OwnerFixture {
    void SetUp() override
    {
        // The initializer of a static local runs once per process, so the first test opens and
        // closes a dialog with default services and later ones skip it. It uses an owner of its
        // own because the fixture's owner is not set up yet.
        static const bool warmed = [] {
            quorvin_test::ScriptOwner first;
            first.play({[](HWND window) { ::SendMessage(window, WM_CLOSE, 0, 0); }});
            runTradeSetting(CWnd::FromHandle(first.handle), TradeSetServices());
            return true;
        }();
        (void)warmed;
        OwnerFixture::SetUp();
        folder = std::filesystem::path(testing::TempDir()) / "trade-setting";
        // A temp.exe left by an interrupted run would upset the checks on whether the installer
        // was deleted, so the folder starts empty.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        services.downloads = &downloads;
        // Goes in front of a FilePath from the list: "trade/df/df.exe" becomes
        // "/q/trade/df/df.exe".
        services.programFolder = "/q/";
        services.installerPath = (folder / "temp.exe").string();
        services.skinFolder = testpaths::installFolder("/skin/");
        // Reads the member at the time of the call, so a test can replace list after SetUp. An
        // empty list counts as a failed read.
        services.readList = [this](std::string& t) {
            t = list;
            return !list.empty();
        };
        // A small pinyin table: one letter per reading, so 长 with "CZ" has two. That gives 长城证券
        // both a key starting with CC and one starting with ZC. A character outside the table is
        // reported as unknown.
        services.initials = [](const std::string& character, std::string& initials) {
            static const std::map<std::string, std::string> table = {
                {"华", "H"}, {"泰", "T"}, {"安", "A"}, {"信", "X"}, {"东", "D"}, {"方", "F"},
                {"长", "CZ"}, {"城", "C"}, {"证", "Z"}, {"券", "Q"}};
            const auto found = table.find(character);
            if (found == table.end())
                return false;
            initials = found->second;
            return true;
        };
        // Answers from the files set and not from the disk. The downloaded installer is different:
        // it is a real file under folder, and the tests check it with std::filesystem.
        services.exists = [this](const std::string& path) { return files.count(path) > 0; };
        services.loadChosen = [this](int type, std::string& defaultName) {
            loadedType = type;
            defaultName = storedDefault;
            return stored;
        };
        // Keeps only the latest store as "name path cellId" strings, while stores counts how many
        // there were.
        services.storeChosen = [this](int type, const std::vector<TradeChoice>& chosen, const std::string& name) {
            storedType = type;
            written.clear();
            for (const TradeChoice& c : chosen)
                written.push_back(c.name + " " + c.path + " " + std::to_string(c.cellId));
            writtenDefault = name;
            ++stores;
        };
        services.findInstalled = [this](const TradeProgram& program) {
            // count comes first because operator[] alone would insert an empty entry for each
            // programme asked about.
            return installed.count(program.name) ? installed[program.name] : std::string();
        };
        services.runInstaller = [this](const std::string& path) {
            // Only notes the path. Nothing gets installed by it, so a test that expects an
            // installation has to fill installed itself.
            ran.push_back(path);
            return true;
        };
        services.launch = [this](int type, const std::string& name, const std::string& path, const std::string& parameters) {
            // The four parts are joined by spaces, so a start without parameters leaves a trailing
            // space.
            launched.push_back(std::to_string(type) + " " + name + " " + path + " " + parameters);
        };
        services.announce = [this] { ++announced; };
        files = {"/q/trade/df/df.exe", "/home/u/ht.exe"};
        // Of these three, /gone/cc.exe is not in files, which makes 长城证券 the stored choice that
        // loading has to drop.
        stored = {{"东方证券", "/q/trade/df/df.exe", 6}, {"长城证券", "/gone/cc.exe", 8}, {"华泰证券", "/home/u/ht.exe", 3}};
        storedDefault = "华泰证券";
    }
    void TearDown() override
    {
        std::filesystem::remove_all(folder);
        OwnerFixture::TearDown();
    }
    // Runs the dialog with the steps, the last of which closes it.
    INT_PTR run(std::vector<std::function<void(CIndependentTradeDlg&, HWND)>> steps)
    {
        CIndependentTradeDlg dialog(ownerWnd(), services);
        // The wrappers add the dialog to each step's arguments. They hold a reference to the local
        // dialog, so they are valid only until run returns.
        std::vector<std::function<void(HWND)>> played;
        for (auto& step : steps)
            played.push_back([&dialog, step](HWND window) { step(dialog, window); });
        owner->play(played);
        return dialog.DoModal();
    }
    // A step that comes back until the condition holds (or the deadline passes).
    std::function<void(CIndependentTradeDlg&, HWND)> waitUntil(std::function<bool(CIndependentTradeDlg&)> done)
    {
        // The deadline is fixed when the step is built, before the dialog opens, so the 20 seconds
        // also cover the steps played before it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        return [this, deadline, done](CIndependentTradeDlg& dialog, HWND) {
            if (done(dialog))
                return;
            // Moving owner->next back by one makes the owner play this same step again, with
            // messages handled in between, so the download can go on. Past the deadline the step
            // reports a failure and lets the next one run, which closes the window; the test then
            // fails instead of hanging.
            if (std::chrono::steady_clock::now() < deadline)
                --owner->next;
            else
                ADD_FAILURE() << "the condition did not come";
        };
    }

    std::filesystem::path folder;
    std::string list = kList;
    tools_test::StandInDownloads downloads;
    TradeSetServices services;
    std::set<std::string> files;
    std::vector<TradeChoice> stored;
    std::string storedDefault, writtenDefault;
    std::map<std::string, std::string> installed;
    std::vector<std::string> written, ran, launched;
    int loadedType = 0, storedType = 0, stores = 0, announced = 0;
};

} // namespace

TEST(TradeCardLayout, GroupsCloseAfterAQuarterAndTheFirstLabelStartsAtA)
{
    // Room for a label column of 40 pixels and six cards of 50, starting at x = 10.
    const RECT area{10, 20, 10 + 40 + 6 * 50, 400};
    // A group closes at a change of letter once it holds more than a quarter of the cards. With
    // ten cards that takes three, as three is more than 2.5, so J is left alone in the last group.
    // With three cards one is enough. Equal letters are never split, and the first label begins at
    // A even when the first card is a C.
    const struct {
        const char* initials;
        std::vector<std::string> labels;
        std::vector<int> groups;
    } cases[] = {
        {"AAABCCDE", {"A-A", "B-C", "D-E"}, {0, 0, 0, 1, 1, 1, 2, 2}},
        {"CCDEFG", {"A-C", "D-E", "F-G"}, {0, 0, 1, 1, 2, 2}},
        {"ABCDEFG", {"A-B", "C-D", "E-F", "G-G"}, {0, 0, 1, 1, 2, 2, 3}},
        {"ABC", {"A-A", "B-B", "C-C"}, {0, 1, 2}},
        {"ABCDEFGHIJ", {"A-C", "D-F", "G-I", "J-J"}, {0, 0, 0, 1, 1, 1, 2, 2, 2, 3}},
        {"Z", {"A-Z"}, {0}},
    };
    for (const auto& row : cases) {
        std::vector<TradeCard> cards = cardsOf(row.initials);
        std::vector<std::string> labels;
        std::vector<RECT> labelRects;
        layoutTradeCards(cards, area, 13, 13, labels, labelRects);
        EXPECT_EQ(labels, row.labels) << row.initials;
        std::vector<int> groups;
        for (const TradeCard& card : cards)
            groups.push_back(card.group);
        EXPECT_EQ(groups, row.groups) << row.initials;
    }
}

// The shipped list with the shipped pinyin table: a broker is filed by the reading its name
// takes (长江 under C, not by 长's first listed reading Z) and is still found by each reading.
TEST(TradeCardLayout, TheShippedBrokersAreFiledByTheirNamesUsualReading)
{
    prefstore::CPyjcManager table;
    table.Load(testpaths::installFolder("/system/kwosetting/pyjc.ini").c_str());
    std::string text;
    ASSERT_TRUE(platform::sys::readWholeFile(testpaths::installFolder("/system/kwosetting/TradeDownList.xml"), text));
    std::vector<TradeProgram> programs;
    // The lookup is the real table's, so the test covers the shipped file and the shipped list
    // together.
    ASSERT_TRUE(readTradeDownList(text, "/opt/quorvin/", [&](const std::string& character, std::string& initials) {
        return table.Lookup(character.c_str(), initials);
    }, programs));
    // A key holds one initial per character: 长江证券 gives C, J, Z, Q. The initial decides the group
    // a broker is filed in, the keys decide what finds it.
    const struct {
        const char* name;
        char initial;
        const char* key;
    } cases[] = {{"长江证券", 'C', "CJZQ"}, {"青松证券", 'Q', "QSZQ"}, {"远航证券", 'Y', "YHZQ"}};
    for (const auto& row : cases) {
        const TradeProgram* program = findTradeProgram(programs, kTradeStock, row.name);
        // The pointer is null for a name missing from the list, so the test has to stop before it
        // is read.
        ASSERT_NE(program, nullptr) << row.name;
        EXPECT_EQ(program->firstInitial, row.initial) << row.name;
        const auto& keys = program->pinyinKeys;
        EXPECT_NE(std::find(keys.begin(), keys.end(), row.key), keys.end()) << row.name;
    }
    // The other reading of 长 still finds it.
    const auto& keys = findTradeProgram(programs, kTradeStock, "长江证券")->pinyinKeys;
    EXPECT_NE(std::find(keys.begin(), keys.end(), "ZJZQ"), keys.end());
}

TEST(TradeCardLayout, CardsRunSixToALineAndGroupsFollowTenPixelsLower)
{
    const RECT area{10, 20, 10 + 40 + 6 * 50, 400};
    std::vector<TradeCard> cards = cardsOf("AAAAAAAB"); // 7 of A: the seventh opens a second line
    std::vector<std::string> labels;
    std::vector<RECT> labelRects;
    layoutTradeCards(cards, area, 13, 11, labels, labelRects);
    ASSERT_EQ(labels.size(), 2u);
    // The label column takes x = 10 to 50, so the first card starts at 50. Its top is 5 pixels
    // below the area's, 20 + 5 = 25.
    EXPECT_EQ(cards[0].card.left, 50);
    EXPECT_EQ(cards[0].card.top, 25);
    EXPECT_EQ(cards[0].card.right, 100);
    // The sixth card starts at 50 + 5 * 50 = 300 and fills the line up to 350. The seventh goes
    // back to 50, one card height of 20 lower, at 45.
    EXPECT_EQ(cards[5].card.left, 300);
    EXPECT_EQ(cards[6].card.left, 50);
    EXPECT_EQ(cards[6].card.top, 45);
    EXPECT_EQ(cards[7].card.top, 45 + 20 + 10) << "the next group, 10 pixels below the last line";
    // A label is level with the first card of its group and ends where the cards begin.
    EXPECT_EQ(labelRects[1].top, 75);
    EXPECT_EQ(labelRects[1].left, 10);
    EXPECT_EQ(labelRects[1].right, 50);
    EXPECT_EQ(cards[0].icon.top, 25 + (20 - 11) / 2) << "the radio mark is centred";
    EXPECT_EQ(cards[0].icon.right - cards[0].icon.left, 13);

    // The cards and both vectors still hold the previous layout, so this also shows that the
    // function clears old results instead of leaving them.
    layoutTradeCards(cards, RECT{0, 0, 0, 0}, 13, 11, labels, labelRects);
    EXPECT_TRUE(labels.empty());
    EXPECT_EQ(cards[3].card.right, 0) << "an empty area clears every card";
}

TEST_F(IndependentTradeFixture, LoadingSortsTheCardsAndKeepsOnlyStoredChoicesThatStillExist)
{
    std::vector<std::string> names, rows;
    // No card has the index -2, so the check below cannot pass unless the step ran.
    int defaultCard = -2;
    run({[&](CIndependentTradeDlg& dialog, HWND window) {
        for (const TradeCard& card : dialog.Cards())
            names.push_back(card.program.name);
        rows = rowsOf(window);
        defaultCard = dialog.DefaultCard();
        // Four cards make a quarter of exactly one, and a group needs more than that. So A and C
        // share the first group, D and H the second.
        EXPECT_EQ(dialog.Labels(), (std::vector<std::string>{"A-C", "D-H"}));
        EXPECT_FALSE(tools_test::enabled(window, kTradeSetDownloadId)) << "no card is selected";
        EXPECT_EQ(::GetFocus(), ::GetDlgItem(window, kTradeSetSearchId));
        EXPECT_FALSE(tools_test::visible(window, kTradeSetAreaId));
        // The picture: one card picked, two chosen, one found by the search.
        clickCard(window, dialog.Cards()[0]);
        ::SetDlgItemText(window, kTradeSetSearchId, "cc");
        // The click and the search text above serve only this picture; the names, rows and default
        // were read before them.
        HBITMAP picture = platform::renderWindow(window, true);
        EXPECT_TRUE(quorvin_test::matchesGolden(picture, "trade-setting"));
        DeleteObject(picture);
        ::SendMessage(window, WM_CLOSE, 0, 0);
    }});
    EXPECT_EQ(names, (std::vector<std::string>{"安信证券", "长城证券", "东方证券", "华泰证券"}))
        << "by first initial, the second 安信证券 dropped";
    EXPECT_EQ(loadedType, kTradeStock);
    // The numbers are given anew after the dropped choice, so 华泰证券, stored third, becomes row 2.
    EXPECT_EQ(rows, (std::vector<std::string>{"|1|东方证券", "默认启动|2|华泰证券"}));
    // This index counts the sorted cards and not the rows: 华泰证券 is the fourth card but the second
    // row.
    EXPECT_EQ(defaultCard, 3);
    // Closing with the close box stores the choices; the vanished one is not written back.
    EXPECT_EQ(stores, 1);
    EXPECT_EQ(written, (std::vector<std::string>{"东方证券 /q/trade/df/df.exe 6", "华泰证券 /home/u/ht.exe 3"}));
    EXPECT_EQ(writtenDefault, "华泰证券");
    EXPECT_EQ(announced, 1);
}

TEST_F(IndependentTradeFixture, TheTypeIsTheFirstListsAndAMissingListGivesNoCards)
{
    // Here the futures list stands first, so it sets the type and supplies the one card; the stock
    // entry after it is ignored.
    list = R"(<root><List type="futures"><Item value="期货甲" programName="f.exe"><FilePath value="f.exe"/></Item></List>
              <List type="stock"><Item value="华泰证券" programName="ht.exe"/></List></root>)";
    stored.clear();
    size_t cards = 0;
    run({[&](CIndependentTradeDlg& dialog, HWND window) {
        cards = dialog.Cards().size();
        ::SendMessage(window, WM_CLOSE, 0, 0);
    }});
    EXPECT_EQ(cards, 1u);
    EXPECT_EQ(loadedType, kTradeFutures);
    EXPECT_EQ(storedType, kTradeFutures);

    // An empty list makes readList return false. The dialog still opens, without cards, and falls
    // back to the stock type.
    list.clear();
    run({[&](CIndependentTradeDlg& dialog, HWND window) {
        cards = dialog.Cards().size();
        ::SendMessage(window, WM_CLOSE, 0, 0);
    }});
    EXPECT_EQ(cards, 0u);
    EXPECT_EQ(loadedType, kTradeStock);
}

TEST_F(IndependentTradeFixture, PickingSearchingAndAddingAnInstalledProgramme)
{
    // With no stored choices every card is free to be added, and the first one added can become
    // the default.
    stored.clear();
    run({[&](CIndependentTradeDlg& dialog, HWND window) {
        const TradeCard& anxin = dialog.Cards()[size_t(cardNamed(dialog, "安信证券"))];
        clickCard(window, anxin);
        EXPECT_EQ(dialog.SelectedCard(), cardNamed(dialog, "安信证券"));
        EXPECT_EQ(text(window, kTradeSetNameId), "安信证券");
        EXPECT_TRUE(tools_test::enabled(window, kTradeSetDownloadId));
        // A click beside every card keeps the selection.
        ::SendMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        EXPECT_EQ(dialog.SelectedCard(), cardNamed(dialog, "安信证券"));

        // Lower-case input meets the upper-case keys; each reading of 长 is a key.
        const struct {
            const char* typed;
            // One number per card in sorted order. "zq" matches all four because their names end
            // in 证券, so a key is searched at any position and not only from its start. "东方" is
            // found by name, and an empty search marks no card rather than all of them.
            std::vector<int> matches; // 安信 长城 东方 华泰
        } searches[] = {{"ht", {0, 0, 0, 1}}, {"zc", {0, 1, 0, 0}}, {"cc", {0, 1, 0, 0}},
                        {"东方", {0, 0, 1, 0}}, {"zq", {1, 1, 1, 1}}, {"", {0, 0, 0, 0}}};
        for (const auto& search : searches) {
            ::SetDlgItemText(window, kTradeSetSearchId, search.typed);
            std::vector<int> matches;
            for (const TradeCard& card : dialog.Cards())
                matches.push_back(card.match);
            EXPECT_EQ(matches, search.matches) << search.typed;
        }

        // A programme that ships installed is added at once and becomes the first default.
        press(window, kTradeSetDownloadId);
        // 安信证券 has a FilePath, so the download button adds it on the spot. The path is the
        // programme folder plus that FilePath; files does not list it.
        EXPECT_EQ(rowsOf(window), (std::vector<std::string>{"默认启动|1|安信证券"}));
        EXPECT_FALSE(tools_test::enabled(window, kTradeSetDownloadId)) << "the card is chosen now";
        // A downloaded programme that is installed already is added with the found path.
        installed["长城证券"] = "/home/u/cc.exe";
        files.insert("/home/u/cc.exe");
        clickCard(window, dialog.Cards()[size_t(cardNamed(dialog, "长城证券"))]);
        press(window, kTradeSetDownloadId);
        EXPECT_EQ(rowsOf(window), (std::vector<std::string>{"默认启动|1|安信证券", "|2|长城证券"}));
        ::SendMessage(window, WM_CLOSE, 0, 0);
    }});
    // Neither programme needed an installer: one ships installed, the other was found by
    // findInstalled.
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(written, (std::vector<std::string>{"安信证券 /q/trade/ax/ax.exe 5", "长城证券 /home/u/cc.exe 8"}));
    EXPECT_EQ(writtenDefault, "安信证券");
}

TEST_F(IndependentTradeFixture, TheDefaultMovesAndRemovingItFollowsItsPlace)
{
    // Loading keeps a stored choice only if its path exists, so this one has to be added to files
    // for all three rows to appear.
    files.insert("/q/trade/ax/ax.exe");
    stored = {{"东方证券", "/q/trade/df/df.exe", 6}, {"安信证券", "/q/trade/ax/ax.exe", 5}, {"华泰证券", "/home/u/ht.exe", 3}};
    storedDefault = "东方证券";
    std::vector<std::vector<std::string>> seen;
    run({[&](CIndependentTradeDlg&, HWND window) {
        // Removing the default that stands first leaves no default.
        markRow(window, 0);
        press(window, kTradeSetRemoveId);
        seen.push_back(rowsOf(window));
        // A double click on a row sets the default, as the button does.
        markRow(window, 1);
        // Builds by hand the notification a list view sends its parent on a double click. The mark
        // and iItem both name row 1.
        NMITEMACTIVATE activate{};
        activate.hdr.hwndFrom = ::GetDlgItem(window, kTradeSetListId);
        activate.hdr.idFrom = kTradeSetListId;
        activate.hdr.code = NM_DBLCLK;
        activate.iItem = 1;
        ::SendMessage(window, WM_NOTIFY, kTradeSetListId, LPARAM(&activate));
        seen.push_back(rowsOf(window));
        markRow(window, 0);
        press(window, kTradeSetDefaultId);
        seen.push_back(rowsOf(window));
        // Removing the default from a later place makes the first one the default.
        markRow(window, 1);
        // The default is on row 0 at this point, so it is first moved to row 1. Removing that row
        // then makes row 0 the default, unlike the removal from row 0 above, which left none.
        press(window, kTradeSetDefaultId);
        press(window, kTradeSetRemoveId);
        seen.push_back(rowsOf(window));
        markRow(window, 5);
        press(window, kTradeSetRemoveId); // no such row: nothing
        seen.push_back(rowsOf(window));
        ::SendMessage(window, WM_CLOSE, 0, 0);
    }});
    // Stops the test if a step was cut short, because the lines below index all five entries.
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0], (std::vector<std::string>{"|1|安信证券", "|2|华泰证券"}));
    EXPECT_EQ(seen[1], (std::vector<std::string>{"|1|安信证券", "默认启动|2|华泰证券"}));
    EXPECT_EQ(seen[2], (std::vector<std::string>{"默认启动|1|安信证券", "|2|华泰证券"}));
    EXPECT_EQ(seen[3], (std::vector<std::string>{"默认启动|1|安信证券"}));
    EXPECT_EQ(seen[4], seen[3]);
    EXPECT_EQ(writtenDefault, "安信证券");
}

TEST_F(IndependentTradeFixture, StartingUsesTheCellIdOnlyForAProgrammeThatShipsInstalled)
{
    std::vector<INT_PTR> ends;
    // Row 0 is 东方证券, which ships installed, and row 1 is 华泰证券, a download. A start ends the
    // dialog, so each row needs a run of its own.
    for (int row : {0, 1}) {
        ends.push_back(run({[row](CIndependentTradeDlg&, HWND window) {
            markRow(window, row);
            press(window, kTradeSetStartId);
        }}));
    }
    // 东方证券 is started with the cellID of its list entry, 6. 华泰证券 has cellID 3 in the list but gets
    // no parameters, hence the trailing space.
    EXPECT_EQ(launched, (std::vector<std::string>{"1 东方证券 /q/trade/df/df.exe cellid=6", "1 华泰证券 /home/u/ht.exe "}));
    EXPECT_EQ(ends, (std::vector<INT_PTR>{IDCANCEL, IDCANCEL}));
    EXPECT_EQ(stores, 2) << "a start also stores the choices";
}

TEST_F(IndependentTradeFixture, ADownloadInstallsWithAListedDigestOnly)
{
    stored.clear();
    installed["华泰证券"] = "/home/u/ht.exe";
    std::vector<std::string> rows;
    std::string status;
    run({[&](CIndependentTradeDlg& dialog, HWND window) {
             // If it were still installed, the button would add it at once and no download would
             // begin.
             installed.erase("华泰证券"); // not installed before the download
             clickCard(window, dialog.Cards()[size_t(cardNamed(dialog, "华泰证券"))]);
             press(window, kTradeSetDownloadId);
             // The press only starts the download. It ends during later messages, which is why the
             // next step waits.
             EXPECT_EQ(dialog.m_downloading, 1);
             EXPECT_EQ(text(window, kTradeSetDownloadId), "取消下载");
             // The runInstaller stub installs nothing, so its result is put in place here, after
             // the start and before the download can end.
             installed["华泰证券"] = "/home/u/ht.exe"; // what the installer leaves
         },
         waitUntil([](CIndependentTradeDlg& dialog) { return !dialog.Chosen().empty(); }),
         [&](CIndependentTradeDlg&, HWND window) {
             rows = rowsOf(window);
             status = text(window, kTradeSetDownloadId);
             ::SendMessage(window, WM_CLOSE, 0, 0);
         }});
    EXPECT_EQ(ran, (std::vector<std::string>{services.installerPath}));
    EXPECT_FALSE(std::filesystem::exists(services.installerPath)) << "the installer is deleted after it ran";
    EXPECT_EQ(rows, (std::vector<std::string>{"默认启动|1|华泰证券"}));
    EXPECT_EQ(status, "开始下载");

    // 长城证券 has no digest: its installer is deleted unrun and nothing is added.
    ran.clear();
    installed["长城证券"] = "/home/u/cc.exe";
    files.insert("/home/u/cc.exe");
    bool idle = false;
    run({[&](CIndependentTradeDlg& dialog, HWND window) {
             // Unlike in the first half the entry is not put back, and the button must not find
             // the programme installed before the download.
             installed.erase("长城证券");
             clickCard(window, dialog.Cards()[size_t(cardNamed(dialog, "长城证券"))]);
             press(window, kTradeSetDownloadId);
         },
         waitUntil([&](CIndependentTradeDlg& dialog) {
             // Nothing is added in this case, so Chosen() cannot show the end. Both the flag and
             // the deleted file are waited for.
             return !dialog.m_downloading && !std::filesystem::exists(services.installerPath);
         }),
         [&](CIndependentTradeDlg& dialog, HWND window) {
             idle = dialog.Chosen().empty();
             ::SendMessage(window, WM_CLOSE, 0, 0);
         }});
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(idle);
}

TEST_F(IndependentTradeFixture, ABrokersPackageIsInstalledByItsOwnInstallerWithoutWine)
{
    stored.clear();
    services.installerRunnable = [] { return false; }; // no wine: a package needs none
    // A tar header carries "ustar" at offset 257; the rest is zeros, 1024 bytes or two tar blocks
    // in all. With this content the dialog goes to installPackage instead of runInstaller.
    std::string package(1024, '\0');
    package.replace(257, 5, "ustar");
    downloads.bytes = package;
    std::vector<std::string> installedPackages;
    services.installPackage = [&](const TradeProgram& program, const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        // Filled with spaces, so that a missing or short file cannot compare equal to the package.
        std::string head(1024, ' ');
        in.read(head.data(), 1024);
        installedPackages.push_back(program.name + (head == package ? " the package" : " another file"));
        // Takes the part of the real installation: from here on findInstalled returns this path,
        // and the dialog adds the programme with it.
        installed[program.name] = "/home/u/.local/share/QuorvinTrade/ht/ht";
        return true;
    };
    files.insert("/home/u/.local/share/QuorvinTrade/ht/ht");
    std::vector<std::string> rows;
    LRESULT progress = -1;
    run({[&](CIndependentTradeDlg& dialog, HWND window) {
             clickCard(window, dialog.Cards()[size_t(cardNamed(dialog, "华泰证券"))]);
             press(window, kTradeSetDownloadId);
         },
         waitUntil([](CIndependentTradeDlg& dialog) { return !dialog.Chosen().empty(); }),
         [&](CIndependentTradeDlg&, HWND window) {
             rows = rowsOf(window);
             // The bar's position has to be read while the window still exists.
             progress = ::SendDlgItemMessage(window, kTradeSetProgressId, PBM_GETPOS, 0, 0);
             ::SendMessage(window, WM_CLOSE, 0, 0);
         }});
    EXPECT_EQ(progress, 100) << "the bar shows the download done";
    EXPECT_EQ(installedPackages, (std::vector<std::string>{"华泰证券 the package"}));
    EXPECT_TRUE(ran.empty()) << "no Windows installer ran";
    EXPECT_FALSE(std::filesystem::exists(services.installerPath)) << "the package is deleted once installed";
    EXPECT_EQ(rows, (std::vector<std::string>{"默认启动|1|华泰证券"}));
    EXPECT_EQ(written, (std::vector<std::string>{"华泰证券 /home/u/.local/share/QuorvinTrade/ht/ht 3"}));
}

TEST_F(IndependentTradeFixture, WithoutWineTheInstallerIsDeletedAndTheUserTold)
{
    stored.clear();
    // 华泰证券 has a valid entry with a digest, and the content is no package this time, so the
    // missing runner is what keeps the installer from running.
    services.installerRunnable = [] { return false; };
    quorvin_test::BoxResponder boxes({IDOK});
    run({[&](CIndependentTradeDlg& dialog, HWND window) {
             clickCard(window, dialog.Cards()[size_t(cardNamed(dialog, "华泰证券"))]);
             press(window, kTradeSetDownloadId);
         },
         waitUntil([](CIndependentTradeDlg& dialog) { return !dialog.m_downloading; }),
         [&](CIndependentTradeDlg&, HWND window) { ::SendMessage(window, WM_CLOSE, 0, 0); }});
    ASSERT_EQ(boxes.boxes.size(), 1u);
    // The box is the only sign the user gets, since nothing is added and the file is gone.
    EXPECT_EQ(boxes.boxes[0].text, kTradeNeedsWine);
    EXPECT_TRUE(ran.empty());
    EXPECT_FALSE(std::filesystem::exists(services.installerPath));
    EXPECT_TRUE(written.empty());
}

TEST_F(IndependentTradeFixture, AFailedDownloadTellsOfTheTimeOutAndTheStopQuestionKeepsOrStops)
{
    stored.clear();
    // The download is still started by the button, and its failure arrives later, so the step
    // after it waits for m_downloading to drop.
    downloads.fail = true;
    quorvin_test::BoxResponder boxes({IDOK});
    std::string button;
    run({[&](CIndependentTradeDlg& dialog, HWND window) {
             clickCard(window, dialog.Cards()[size_t(cardNamed(dialog, "华泰证券"))]);
             press(window, kTradeSetDownloadId);
         },
         waitUntil([](CIndependentTradeDlg& dialog) { return !dialog.m_downloading; }),
         [&](CIndependentTradeDlg&, HWND window) {
             button = text(window, kTradeSetDownloadId);
             ::SendMessage(window, WM_CLOSE, 0, 0);
         }});
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "网络超时，请检查网络后重试!");
    EXPECT_EQ(boxes.boxes[0].caption, "提示");
    EXPECT_EQ(button, "开始下载");

    // The server answered without the installer: the box names the programme and the address.
    downloads.failure = wirevale::kServerRefused;
    std::string address;
    run({[&](CIndependentTradeDlg& dialog, HWND window) {
             const TradeCard& card = dialog.Cards()[size_t(cardNamed(dialog, "华泰证券"))];
             // The expected address comes from the card itself, so the text below follows the list
             // if its entry changes.
             address = card.program.downloads.at(0).address;
             clickCard(window, card);
             press(window, kTradeSetDownloadId);
         },
         waitUntil([](CIndependentTradeDlg& dialog) { return !dialog.m_downloading; }),
         [&](CIndependentTradeDlg&, HWND window) { ::SendMessage(window, WM_CLOSE, 0, 0); }});
    // boxes has been collecting since the first run, so the new message is the second entry.
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].text, "服务器上没有华泰证券的安装程序（" + address + "），请联系券商后重试!");
    downloads.failure = 1;

    downloads.fail = false;
    // Holding keeps the download from finishing by itself, so the questions below meet one still
    // in progress.
    downloads.hold = true;
    // The first question is answered with cancel, which lets the download go on, the second with
    // OK, which stops it.
    quorvin_test::BoxResponder questions({IDCANCEL, IDOK});
    int afterCancel = -1, afterOk = -1;
    run({[&](CIndependentTradeDlg& dialog, HWND window) {
        clickCard(window, dialog.Cards()[size_t(cardNamed(dialog, "华泰证券"))]);
        press(window, kTradeSetDownloadId);
        // Cards are locked while downloading.
        clickCard(window, dialog.Cards()[size_t(cardNamed(dialog, "安信证券"))]);
        EXPECT_EQ(dialog.SelectedCard(), cardNamed(dialog, "华泰证券"));
        // The same button that started the download now asks whether to stop it.
        press(window, kTradeSetDownloadId);
        afterCancel = dialog.m_downloading;
        press(window, kTradeSetDownloadId);
        // The flag is already 0 when the press returns, so stopping does not wait for a later
        // message.
        afterOk = dialog.m_downloading;
        EXPECT_EQ(text(window, kTradeSetStatusId), "");
        ::SendMessage(window, WM_CLOSE, 0, 0);
    }});
    ASSERT_EQ(questions.boxes.size(), 2u);
    EXPECT_EQ(questions.boxes[0].text, "正在下载....是否需要停止");
    EXPECT_EQ(afterCancel, 1);
    EXPECT_EQ(afterOk, 0);
    // A lower bound, because the number of cancel calls is left open; what matters is that the
    // transfer was told to stop.
    EXPECT_GE(downloads.cancels, 1);
    EXPECT_TRUE(ran.empty());
}

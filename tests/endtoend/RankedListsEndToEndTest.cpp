// The ranked market lists and the 行情 page in the installed client, as a user reaches them:
// the keyboard wizard's "60" (Ａ股涨幅) and "61" (上Ａ涨幅) open the list ranked by rise, highest
// first, which the table's own export ("导出文件" of its context menu, a CSV file) shows row by
// row; the tool bar's 行情 opens the page of the 沪深A股 table and its time-sharing chart, which
// draws the line of the row the user selects. Each step's screenshot is kept in
// <build>/endtoend/ranked/.
#include "ClientSession.h"

#include <algorithm>
#include <cmath>

using namespace endtoend;

namespace {

// Places on the screen (1600 x 900, the main window maximised), as the shipped pages lay out.
struct Offset {
    int x, y;
};
constexpr Offset kQuotesButton{139, 52}, kTableCell{400, 300};
// The 行情 page: two rows of its table (22 pixels apart) and the time-sharing chart of the
// right column.
constexpr Offset kThirdRow{300, 188}, kSixthRow{300, 254};
struct Area {
    int left, top, right, bottom;
};
constexpr Area kMiniChart{1270, 105, 1565, 440};

// The fields of a CSV line.
std::vector<std::string> fields(const std::string& line)
{
    std::vector<std::string> out;
    std::string field;
    for (char c : line) {
        if (c == ',') {
            out.push_back(field);
            field.clear();
        } else if (c != '\r') {
            field += c;
        }
    }
    out.push_back(field);
    return out;
}

struct Row {
    std::string code;
    double rise = NAN;
    std::string name, industry;
};

bool chinese(const std::string& text)
{
    for (unsigned char c : text)
        if (c >= 0x80)
            return true;
    return false;
}

// The data rows of an export, each field taken from the column its head names: 代码, 名称, 涨幅
// (the rise, "%" after its digits) and 所属行业 (the industry). The head line holds the title of
// every column, the untitled mark column after 序 included; a head not found is a failure and
// gives no rows.
std::vector<Row> exportedRows(const std::string& text)
{
    std::vector<Row> rows;
    std::istringstream lines(text);
    std::string line;
    if (!std::getline(lines, line)) {
        ADD_FAILURE() << "an empty export";
        return rows;
    }
    const std::vector<std::string> heads = fields(line);
    bool missing = false;
    auto column = [&](const std::string& title) {
        const auto found = std::find(heads.begin(), heads.end(), title);
        if (found == heads.end()) {
            missing = true;
            ADD_FAILURE() << "the export's head line has no " << title << " column: " << line;
        }
        return size_t(found - heads.begin());
    };
    const size_t code = column("代码"), name = column("名称"), rise = column("涨幅"), industry = column("所属行业");
    if (missing)
        return rows;
    while (std::getline(lines, line)) {
        std::vector<std::string> cells = fields(line);
        if (cells.size() != heads.size()) {
            ADD_FAILURE() << "a row of " << cells.size() << " fields under " << heads.size() << " heads: " << line;
            continue;
        }
        for (std::string& cell : cells)
            cell.erase(0, cell.find_first_not_of(' '));
        Row row;
        row.code = cells[code];
        row.name = cells[name];
        row.industry = cells[industry];
        if (!cells[rise].empty() && cells[rise].back() == '%')
            row.rise = std::atof(cells[rise].c_str());
        rows.push_back(row);
    }
    return rows;
}

} // namespace

TEST(EndToEnd, RankedListsFromTheWizardAndTheQuotesPageChartFollowingItsTable)
{
    ClientRun run("/endtoend/ranked");
    // A trading afternoon, whatever the hour: the day's lines cross most of the time-sharing
    // chart (a stock sealed at its limit shades most of it below the top edge).
    run.marketClock = {"--market-time", "14:30"};
    // The save dialog keeps its settings (last folder, sizes) in the desktop's settings store,
    // which a test's X server has no session bus for: they stay in memory, instead of warnings
    // on the error output.
    // The save dialog opens in the user's documents: a home of the run's own holds them, so
    // only a file name is typed there. (A whole path typed from "/tmp/" has GTK's name field
    // complete every name in a temporary folder that a busy machine may hold thousands of.)
    const fs::path documents = run.folder.path() / "user" / "Documents";
    fs::create_directories(documents);
    run.clientEnvironment = {{"GSETTINGS_BACKEND", "memory"},
                             {"HOME", (run.folder.path() / "user").string()}};
    run.launchAndLogIn();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    User& user = run.user;
    const pid_t client = run.client;
    auto logText = [&](const char* file) { return run.logText(file); };
    const std::string subscribe = "subscribeData [nReqID=";

    // The wizard's code typed into the page and Enter once its list is drawn; then the table's
    // new subscription and its first answer.
    auto wizard = [&](const std::string& text, const std::string& name) {
        const size_t subscriptions = countOf(logText("Quoteboard.log"), subscribe);
        user.type(text);
        Window list = 0;
        ASSERT_TRUE(run.windowShown(keyboardWizard(), list)) << text;
        int lx = 0, ly = 0, width = 0, height = 0;
        user.place(list, lx, ly, width, height);
        ASSERT_TRUE(waitUntil(10, [&] { // the first line found is highlighted
            return countPixels(user.screenshot(run.probe), lx, ly, lx + width, ly + height,
                               [](int r, int, int b) { return b > 90 && b > r + 30; }) > 200;
        })) << text;
        run.shot(name);
        user.key("Return");
        ASSERT_TRUE(waitUntil(15, [&] { return countOf(logText("Quoteboard.log"), subscribe) > subscriptions; }))
            << text << ": no new subscription";
        // Answered: one of the subscriptions made since the Enter (the page's other diagrams may
        // subscribe after the table) has its first answer in the log.
        auto answeredSince = [&] {
            const std::string log = logText("Quoteboard.log");
            size_t at = 0;
            for (size_t n = 0; n < subscriptions && at != std::string::npos; ++n)
                at = log.find(subscribe, at) + subscribe.size();
            for (at = log.find(subscribe, at); at != std::string::npos; at = log.find(subscribe, at)) {
                at += subscribe.size();
                const std::string answered = "[requestID=" + log.substr(at, log.find(',', at) - at) + ",";
                if (log.find(answered) != std::string::npos)
                    return true;
            }
            return false;
        };
        ASSERT_TRUE(waitUntil(15, answeredSince)) << text << ": no answer to the new subscriptions";
    };
    // The table's rows as its export writes them: the context menu's last entry "导出文件", the
    // save dialog's name, and yes to the question.
    int exports = 0;
    auto exported = [&](const std::string& name) {
        const std::string leaf = "export-" + std::to_string(++exports) + ".csv";
        const fs::path file = documents / leaf;
        user.rightClick(kTableCell.x, kTableCell.y);
        // The menu drawn at the click: a light box where the table is dark.
        EXPECT_TRUE(waitUntil(5, [&] {
            return countPixels(user.screenshot(run.probe), kTableCell.x + 5, kTableCell.y + 5, kTableCell.x + 120,
                               kTableCell.y + 120, light) > 3000;
        })) << "no context menu";
        user.key("Up"); // from no entry to the last one
        user.key("Return");
        Window save = 0;
        // GTK's chooser (the drawn dialog of that title hands over to it at once).
        if (!waitUntil(10, [&] { return (save = user.toolkitWindowTitled(client, utf8(u8"另存为"))) != 0; })) {
            ADD_FAILURE() << "no save dialog; the client's windows:\n" << user.describeWindows(client);
            return std::vector<Row>{};
        }
        // Typed once the dialog is drawn (its light face), its name field holding the default
        // name, selected: the file's name replaces it.
        int sx = 0, sy = 0, swidth = 0, sheight = 0;
        user.place(save, sx, sy, swidth, sheight);
        EXPECT_TRUE(waitUntil(10, [&] {
            return countPixels(user.screenshot(run.probe), sx, sy, sx + swidth, sy + sheight, light) >
                   swidth * sheight / 3;
        }));
        run.shot(name + "-save");
        user.focus(save);
        if (!waitUntil(10, [&] { return user.focusIn(save); })) {
            ADD_FAILURE() << "the save dialog does not keep the keyboard focus";
            return std::vector<Row>{};
        }
        // Enter once the typed name has replaced the default one in the name field (at the
        // chooser's top) and 保存 looks sensitive for it.
        const User::Picture named = user.screenshot(run.probe);
        user.typeText(leaf);
        const bool typed = waitUntil(10, [&] {
            return changedPixels(user.screenshot(run.probe), named, sx + 80, sy + 40, sx + swidth / 2, sy + 80) > 50;
        });
        if (!typed || !waitUntil(10, [&] {
                return chooserAcceptLooksSensitive(user.screenshot(run.probe), sx, sy, swidth, sheight);
            })) {
            run.shot(name + "-not-typed");
            ADD_FAILURE() << "the typed name is not in the save dialog, or 保存 stays insensitive for it";
            return std::vector<Row>{};
        }
        if (!user.keyTo(save, "Return")) {
            ADD_FAILURE() << "the save dialog lost the keyboard before Enter";
            return std::vector<Row>{};
        }
        Window question = 0;
        if (!waitUntil(10, [&] { return (question = user.windowOf(client, utf8(u8"提示"))) != 0; })) {
            run.shot(name + "-no-question");
            ADD_FAILURE() << "no question before the export";
            return std::vector<Row>{};
        }
        run.shot(name + "-question");
        EXPECT_TRUE(user.keyTo(question, "Return"));
        EXPECT_TRUE(run.windowGone(titled(utf8(u8"提示")), 10));
        EXPECT_TRUE(waitUntil(10, [&] { return fs::exists(file) && fs::file_size(file) > 0; })) << "nothing written";
        return exportedRows(readFile(file));
    };
    auto rankedByRise = [](const std::vector<Row>& rows) {
        for (size_t i = 1; i < rows.size(); ++i)
            if (!(rows[i - 1].rise >= rows[i].rise))
                return false;
        return rows.size() >= 2;
    };

    // 1. "60" Ａ股涨幅: the 沪深A股 list, ranked by rise (the first row's rise at least the
    //    second's, and so on down the rows on screen), codes of both exchanges.
    wizard("60", "wizard-60");
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    run.shot("a-shares-by-rise");
    const std::vector<Row> shares = exported("a-shares");
    ASSERT_GE(shares.size(), 2u);
    EXPECT_GE(shares[0].rise, shares[1].rise) << shares[0].code << " " << shares[1].code;
    EXPECT_TRUE(rankedByRise(shares));
    bool shanghai = false, shenzhen = false;
    for (const Row& row : shares)
        (row.code[0] == '6' ? shanghai : shenzhen) = true;
    EXPECT_TRUE(shanghai && shenzhen) << "沪深A股 holds both exchanges";
    // Every stock shows its industry: a name, not " -"; and every row its code and name.
    for (const Row& row : shares) {
        EXPECT_TRUE(chinese(row.industry)) << row.code << ": " << row.industry;
        EXPECT_EQ(row.code.size(), 6u) << row.code;
        EXPECT_TRUE(chinese(row.name)) << row.code << ": " << row.name;
    }

    // 2. "61" 上Ａ涨幅: the 上证A股 list (Shanghai codes only), ranked by rise.
    wizard("61", "wizard-61");
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    run.shot("shanghai-a-by-rise");
    const std::vector<Row> shanghaiShares = exported("shanghai-a");
    ASSERT_GE(shanghaiShares.size(), 2u);
    EXPECT_GE(shanghaiShares[0].rise, shanghaiShares[1].rise);
    EXPECT_TRUE(rankedByRise(shanghaiShares));
    for (const Row& row : shanghaiShares)
        EXPECT_EQ(row.code[0], '6') << row.code;

    // 3. The tool bar's 行情: the 沪深A股 table and the time-sharing chart beside it. A click on a
    //    row draws that stock's line in the chart (its light price line and the shaded area
    //    below it); another row draws another line.
    User::Picture before = user.screenshot(run.probe);
    user.click(kQuotesButton.x, kQuotesButton.y);
    ASSERT_TRUE(waitUntil(15, [&] {
        return changedPixels(user.screenshot(run.probe), before, 0, 80, kScreenWidth, 800) > kScreenWidth * 200;
    })) << "no 行情 page";
    run.shot("quotes-page");
    // The price line, or for a stock that stood at its limit since the open (the line on the
    // axis' top edge, under the frame) the shaded area below it.
    auto lineDrawn = [&](const User::Picture& picture) {
        auto shade = [](int r, int g, int b) { return r == g && g == b && r >= 70 && r <= 110; };
        return countPixels(picture, kMiniChart.left, kMiniChart.top, kMiniChart.right, kMiniChart.bottom, light) > 150 ||
               countPixels(picture, kMiniChart.left, kMiniChart.top, kMiniChart.right, kMiniChart.bottom, shade) >
                   (kMiniChart.right - kMiniChart.left) * (kMiniChart.bottom - kMiniChart.top) / 40;
    };
    before = user.screenshot(run.probe);
    user.click(kThirdRow.x, kThirdRow.y);
    User::Picture third;
    EXPECT_TRUE(waitUntil(15, [&] {
        third = user.screenshot(run.probe);
        return lineDrawn(third) && changedPixels(third, before, kMiniChart.left, kMiniChart.top, kMiniChart.right,
                                                 kMiniChart.bottom) > 500;
    })) << "the chart draws no line for the selected row";
    run.shot("quotes-page-third-row");
    user.click(kSixthRow.x, kSixthRow.y);
    EXPECT_TRUE(waitUntil(15, [&] {
        const User::Picture now = user.screenshot(run.probe);
        return lineDrawn(now) &&
               changedPixels(now, third, kMiniChart.left, kMiniChart.top, kMiniChart.right, kMiniChart.bottom) > 500;
    })) << "the chart did not follow the selection to another row";
    run.shot("quotes-page-sixth-row");

    run.closeClient();
}

// A formula file imported in the installed client as a user does it: 工具 > 公式管理, 导入公式, the
// file typed into the file chooser. A plain formula file is imported and stays byte for byte as
// it was, with nothing made beside it; a file over the size a formula file is read to is refused
// with its message. Each step's screenshot is kept in <build>/endtoend/formula-import/.
#include "ClientSession.h"

#include <sstream>

using namespace endtoend;

namespace {

struct Offset {
    int x, y;
};
// Inside the manager and the import dialog, from the window's top-left corner.
constexpr Offset kManagerImport{412, 219}, kImportCheckAll{51, 398}, kImportOk{430, 398};

std::string folderListing(const fs::path& folder)
{
    std::string listing;
    for (const auto& entry : fs::directory_iterator(folder))
        listing += entry.path().filename().string() + ":" + readFile(entry.path()) + "\n";
    return listing;
}

} // namespace

TEST(EndToEnd, AnImportedFormulaFileIsOnlyReadAndOneTooLargeIsRefusedWithAMessage)
{
    ClientRun run("/endtoend/formula-import");
    run.launchAndLogIn();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    // In the install folder, made at the launch.
    const fs::path files = run.home / "formula-files";
    fs::create_directories(files);
    // A plain formula document, as another program (or an export unpacked by hand) has it.
    {
        std::ofstream(files / "plain.xml", std::ios::binary)
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root><IndexType name=\"技术指标\" type=\"1\">"
               "<FormulaType name=\"其他类型\" type=\"2\"><IndexItem name=\"IMPORTED\" description=\"导入的\" "
               "password=\"\" style=\"0x000c\"><Content info=\"A:MA(C,5);\"/></IndexItem></FormulaType>"
               "</IndexType></root>\n";
        std::ofstream(files / "huge.xml", std::ios::binary)
            << "<root>" << std::string((9u << 20) - 13, ' ') << "</root>";
    }
    const std::string before = folderListing(files);
    User& user = run.user;
    const pid_t client = run.client;
    int width = 0, height = 0; // of the window found last
    auto window = [&](const char8_t* title, Window besides, Window& found, int& x, int& y) {
        if (!waitUntil(15, [&] { return (found = user.windowOf(client, utf8(title), besides)) != 0; }))
            return false;
        user.place(found, x, y, width, height);
        return waitUntil(10, [&] {
            return countPixels(user.screenshot(run.probe), x, y, x + width, y + height, light) > width * height / 3;
        });
    };

    // 工具 > 公式管理.
    user.click(311, 12);
    ASSERT_TRUE(run.windowShown(menuOver("the tool menu", 333, 266)));
    user.click(333, 266);
    ASSERT_TRUE(run.windowGone(anyMenu("the tool menu")));
    Window manager = 0;
    int mx = 0, my = 0;
    ASSERT_TRUE(window(u8"公式管理器", 0, manager, mx, my)) << "the manager did not open from the menu";

    // 导入公式 and the file typed into the chooser ("~" opens its location field).
    auto choose = [&](const fs::path& file) {
        user.click(mx + kManagerImport.x, my + kManagerImport.y);
        // GTK's chooser, not the drawn dialog of the same title that hands over to it (shown a
        // moment, then hidden and gone).
        Window chooser = 0;
        int cx = 0, cy = 0;
        if (!waitUntil(15, [&] { return (chooser = user.toolkitWindowTitled(client, utf8(u8"打开"))) != 0; })) {
            ADD_FAILURE() << "no file chooser titled 打开; the client's windows:\n" << user.describeWindows(client);
            return false;
        }
        user.place(chooser, cx, cy, width, height);
        if (!waitUntil(10, [&] {
                return countPixels(user.screenshot(run.probe), cx, cy, cx + width, cy + height, light) >
                       width * height / 3;
            }))
            return false;
        const int cw = width, ch = height;
        run.shot("chooser");
        user.focus(chooser);
        // The keys go where the focus is: the chooser keeps it (its disabled owners never take it).
        if (!waitUntil(10, [&] { return user.focusIn(chooser); })) {
            ADD_FAILURE() << "the chooser " << chooser << " does not keep the keyboard focus (at " << user.focused()
                          << ")";
            run.shot("chooser-unfocused");
            return false;
        }
        // Where the keys went, for a failure: the focus, a grab, the client's windows.
        const auto keyboard = [&] {
            std::ostringstream said;
            said << " (the focus at " << user.focused() << ", the chooser " << chooser << ", the keyboard "
                 << (user.keyboardGrabbedElsewhere() ? "grabbed by a window" : "not grabbed")
                 << "); the client's windows:\n"
                 << user.describeWindows(client);
            return said.str();
        };
        // The file by way of the user's home ("~/..."), not from "/": past the shared temporary
        // folder, which holds a folder for every test program running, GTK lists the names that
        // match as the keys come, and keys typed while that list came up were lost (the field kept
        // "/" alone, the list's window up). The run's own folders hold a few names each.
        const char* home = std::getenv("HOME");
        const std::string typedPath = "~/" + fs::relative(file, home ? home : "/").string();
        // "~" first: the location field takes the place of the folder's path bar, with the focus.
        // The rest of the path once it is there (typed sooner, keys reach the file list).
        const User::Picture pathBar = user.screenshot(run.probe);
        user.typeText("~");
        User::Picture field;
        const bool opened = waitUntil(10, [&] {
            field = user.screenshot(run.probe);
            return changedPixels(field, pathBar, cx + cw / 2, cy + 40, cx + cw, cy + 80) > 100;
        });
        if (!opened) {
            run.shot("chooser-no-location");
            ADD_FAILURE() << "\"~\" did not open the chooser's location field" << keyboard();
            return false;
        }
        user.typeText(typedPath.substr(1));
        // The location field shows what was typed (the field lies right of the places list).
        const bool typed = waitUntil(10, [&] {
            return changedPixels(user.screenshot(run.probe), field, cx + 170, cy + 40, cx + cw, cy + 80) > 100;
        });
        run.shot("chooser-typed");
        if (!typed) {
            ADD_FAILURE() << "the typed path is not in the chooser's location field" << keyboard();
            return false;
        }
        // 打开 turns sensitive once the chooser has taken the typed name: GTK does that a moment
        // after the keys, and Enter before it does nothing (a busy run once left the chooser open
        // so). The button's label, in the chooser's bottom-right corner, is dark then, grey before.
        const bool openable =
            waitUntil(10, [&] { return chooserAcceptLooksSensitive(user.screenshot(run.probe), cx, cy, cw, ch); });
        if (!openable) {
            run.shot("chooser-not-openable");
            ADD_FAILURE() << "打开 stays insensitive with the typed path in the chooser";
            return false;
        }
        // Enter in the location field opens the file, once the chooser has the keys. (The
        // mnemonic 打开(O), sent without that check, once left the chooser open in a busy run.)
        if (!user.keyTo(chooser, "Return")) {
            ADD_FAILURE() << "the chooser lost the keyboard before Enter (the focus at " << user.focused() << ")";
            return false;
        }
        const bool closed = waitUntil(15, [&] { return user.windowOf(client, utf8(u8"打开")) == 0; });
        if (!closed)
            run.shot("chooser-stays");
        return closed;
    };

    // 1. The plain file: the import dialog lists its formula; all checked and 确定.
    ASSERT_TRUE(choose(files / "plain.xml")) << "the chooser did not take the file";
    Window import = 0;
    int ix = 0, iy = 0;
    ASSERT_TRUE(window(u8"导入公式", 0, import, ix, iy)) << "no import dialog";
    run.shot("import-dialog");
    user.click(ix + kImportCheckAll.x, iy + kImportCheckAll.y);
    user.click(ix + kImportOk.x, iy + kImportOk.y);
    ASSERT_TRUE(waitUntil(15, [&] { return user.windowOf(client, utf8(u8"导入公式")) == 0; })) << "确定 did not end it";
    run.shot("imported");
    const fs::path userFile = run.home / "system" / "kwosetting" / "FormulaIndexUser.xml";
    EXPECT_TRUE(waitUntil(10, [&] { return fs::exists(userFile); })) << "the imported formula is the user's";

    // 2. The file over the limit: refused, saying so.
    ASSERT_TRUE(choose(files / "huge.xml")) << "the chooser did not take the file";
    Window refusal = 0;
    int rx = 0, ry = 0;
    ASSERT_TRUE(window(u8"提示", 0, refusal, rx, ry)) << "no message for a file too large";
    run.shot("too-large");
    EXPECT_EQ(user.windowOf(client, utf8(u8"导入公式")), 0u) << "no import dialog for it";
    EXPECT_TRUE(user.keyTo(refusal, "Return"));
    ASSERT_TRUE(waitUntil(10, [&] { return user.windowOf(client, utf8(u8"提示")) == 0; }));

    EXPECT_EQ(folderListing(files), before) << "the chosen files are as they were, nothing made beside them";
    run.closeClient();
}

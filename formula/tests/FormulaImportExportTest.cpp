// Formula import and export: checked formulas written into a formula file (adding to it),
// read back with both same-name choices and a rename, merged by the manager, and a file that
// does not load refused; headless.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "GoldenImage.h"
#include "common/Packlet.h"
#include "dialogs/FormulaManagerDlg.h"
#include "dialogs/InOutPutIndexDlg.h"
#include "platform/headless.h"
#include "service/FormulaCore.h"

using namespace formula;

namespace {

// Drives formula export and import through their dialogs with no user present: the message,
// chooseFile and runInOut hooks stand in for message boxes, the file picker and the modal run.
// Each test gets its own folder and a core holding the system formulas plus a user formula MINE.
// Exports go to one path in that folder, and imports read a file back either in the dialog alone
// or through the manager, which merges the result into the core. The change callback records what
// the core announces, so tests can check stored formulas as well as messages. TearDown compares
// window and drawing object counts with those at the start, so a test must destroy each dialog and
// picture it creates.
class ImportExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Taken before any dialog exists, as the baseline for TearDown.
        start = platform::liveObjectCounts();
        // Process id and test name keep test processes running at the same time apart; remove_all
        // clears what an earlier run with the same id left.
        folder = std::filesystem::temp_directory_path() /
                 ("formula-inout-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // A failure here skips the test body. The tests need the system formulas, since they
        // export and rename MACD.
        ASSERT_GT(core.LoadSystemFormulas(), 100);
        AddUser("MINE", "我的指标", "A:MA(C,5);");
        // Set after MINE is added, so both records start empty for the test body.
        core.SetChangeWindow([this](int code, void* data) {
            announced.push_back(code);
            // With code 0 the data is the new formula, and this callback is what puts it into the
            // set.
            if (code == 0)
                core.GetFormulaSet()->AddFormula(static_cast<CIndexFormula*>(data));
            // Code 2 carries a change record; it is copied so that the test can read it after the
            // call.
            if (code == 2)
                changes.push_back(*static_cast<IndexChangeInfo*>(data));
            return 1;
        });
    }
    void TearDown() override
    {
        // The callback writes to announced and changes, which are declared after core and so
        // destroyed before it. Detaching it first keeps a late call from reaching them.
        core.SetChangeWindow(nullptr);
        std::filesystem::remove_all(folder);
        // Lets queued messages run before counting, so that pending work does not show up as a
        // leftover window.
        platform::pumpMessages();
        EXPECT_EQ(platform::liveObjectCounts().windows, start.windows);
        EXPECT_EQ(platform::liveObjectCounts().gdiTotal(), start.gdiTotal());
    }
    void AddUser(const char* name, const char* description, const char* source)
    {
        FormulaDefinition user;
        user.name = name;
        user.description = description;
        // Kind 1 is where Stored() and the FindFormula calls look. The pair 1 and 2 also matches
        // the types Document() writes.
        user.kind = 1;
        user.formulaType = 2;
        user.flags = FORMULA_FLAG_OWN_PANE;
        user.source = source;
        ASSERT_TRUE(core.GetStorage()->AddFormula(user));
    }
    HTREEITEM Item(CFormulaTreeCtrl& tree, const std::string& prefix)
    {
        // Answers the first item in walk order whose text starts with the prefix, or null. Export
        // prefixes end in two spaces so that "MACD  " does not match a longer name such as MACD9.
        HTREEITEM found = nullptr;
        tree.Walk([&](HTREEITEM item) {
            if (!found && tree.GetItemText(item).rfind(prefix, 0) == 0)
                found = item;
        });
        return found;
    }
    // Exports the formulas whose item texts start with the prefixes; answers the messages.
    std::vector<std::string> Export(const std::vector<std::string>& prefixes, bool* done = nullptr)
    {
        CInOutPutIndexDlg dialog(&core, nullptr);
        dialog.SetMode(CInOutPutIndexDlg::Export);
        dialog.SetPath(file());
        std::vector<std::string> messages;
        dialog.message = [&](const std::string& text, UINT) { messages.push_back(text); };
        // Modeless creation returns at once, so the test can check items and call Accept itself
        // instead of sitting in a modal loop.
        EXPECT_TRUE(dialog.CreateModeless());
        for (const auto& prefix : prefixes) {
            HTREEITEM item = Item(dialog.Tree(), prefix);
            EXPECT_NE(item, nullptr) << prefix;
            dialog.Tree().SetCheck(item, TRUE);
        }
        // The result is kept before the window goes, because the dialog is destroyed whether or
        // not it accepted.
        const bool accepted = dialog.Accept();
        if (done)
            *done = accepted;
        dialog.DestroyWindow();
        return messages;
    }
    // Every export of a test goes to this one path, so a second export meets the file of the
    // first.
    std::string file() const { return (folder / "exported.xml").string(); }
    struct ImportRun {
        std::vector<std::string> messages; // the manager's and the dialog's, in order
        int dialogs = 0;
    };
    // The manager's import of the file, every formula of it checked and OK pressed.
    ImportRun ImportAll(const std::string& path)
    {
        ImportRun run;
        CVavevevOveagerDlg manager(&core, nullptr);
        manager.message = [&](const std::string& text, UINT) { run.messages.push_back(text); };
        // Answering true stands for a user who picked the file.
        manager.chooseFile = [&](bool, std::string& chosen) {
            chosen = path;
            return true;
        };
        // Replaces the modal run and answers IDOK or IDCANCEL as that would. The count shows
        // whether an import got as far as the dialog.
        manager.runInOut = [&](CInOutPutIndexDlg& dialog) {
            ++run.dialogs;
            // Sharing the manager's hook puts the messages of both windows into one list in the
            // order they appear.
            dialog.message = manager.message;
            EXPECT_TRUE(dialog.CreateModeless());
            dialog.CheckAll(true);
            const INT_PTR answer = dialog.Accept() ? IDOK : IDCANCEL;
            dialog.DestroyWindow();
            return answer;
        };
        EXPECT_TRUE(manager.CreateModeless());
        manager.ImportFormulas();
        manager.DestroyWindow();
        return run;
    }
    bool Stored(const char* name)
    {
        // FindFormula needs somewhere to put its result; only the yes or no matters here.
        CIndexFormula* found = nullptr;
        return core.GetFormulaSet()->FindFormula(name, 1, found);
    }
    // A formula document in plain XML (GBK) of the items given as IndexItem elements.
    static std::string Document(const std::string& items)
    {
        return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<root><IndexType name=\"技术指标\" type=\"1\">"
               "<FormulaType name=\"其他\" type=\"2\">" + items + "</FormulaType></IndexType></root>";
    }
    static std::string FormulaItem(const std::string& name, const std::string& source)
    {
        // Name and source are inserted without escaping, so they must not contain quotes,
        // ampersands or angle brackets.
        return "<IndexItem name=\"" + name + "\" description=\"导入\" password=\"\" style=\"0x000c\">"
               "<Content info=\"" + source + "\"/></IndexItem>";
    }
    static void Write(const std::filesystem::path& path, const std::string& bytes)
    {
        // Binary mode keeps the bytes as given, which the byte comparisons rely on. The temporary
        // stream closes at the end of the statement, so the file is complete for the next reader.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string Read(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        // A file that cannot be opened reads as an empty string.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Every file of the folder with its bytes.
    std::map<std::string, std::string> Folder() const
    {
        // The map sorts by file name, so two snapshots compare equal whatever order the directory
        // is listed in.
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            files[entry.path().filename().string()] = Read(entry.path());
        return files;
    }
    platform::LiveObjectCounts start;
    std::filesystem::path folder;
    CFormulaCore core;
    std::vector<int> announced;
    std::vector<IndexChangeInfo> changes;
};

} // namespace

TEST_F(ImportExportTest, ExportWritesTheCheckedFormulasAndAddsToAFileThere)
{
    // Starts as true so that the false checked below must have come from Accept.
    bool done = true;
    EXPECT_EQ(Export({}, &done), std::vector<std::string>{"请选择需要导出的指标！"});
    EXPECT_FALSE(done) << "nothing checked: the dialog stays";
    EXPECT_FALSE(std::filesystem::exists(file()));
    EXPECT_EQ(Export({"MINE  "}, &done), std::vector<std::string>{"一共导出1个公式"});
    EXPECT_TRUE(done);
    // The count is that of this export alone: it says 1 although the file then holds both MINE and
    // MACD.
    EXPECT_EQ(Export({"MACD  "}), std::vector<std::string>{"一共导出1个公式"});

    // Declared before the dialog that gets its address, so it is destroyed after it.
    CFormulaFileReader helper;
    ASSERT_EQ(helper.Open(file()), CFormulaFileReader::Read);
    CInOutPutIndexDlg dialog(&core, nullptr);
    dialog.SetMode(CInOutPutIndexDlg::Import);
    dialog.SetPath(file());
    dialog.SetHelper(&helper);
    ASSERT_TRUE(dialog.CreateModeless());
    EXPECT_EQ(dialog.GetWindowText(), "导入公式");
    EXPECT_NE(Item(dialog.Tree(), "MINE"), nullptr) << "the first export is kept";
    EXPECT_NE(Item(dialog.Tree(), "MACD"), nullptr);
    dialog.ShowWindow(SW_SHOW);
    // MINE is in the file and also in the core, so selecting it brings up control 1046. The
    // messages are pumped before its visibility is read.
    dialog.Tree().SelectItem(Item(dialog.Tree(), "MINE"));
    platform::pumpMessages();
    EXPECT_TRUE(dialog.GetDlgItem(1046)->IsWindowVisible()) << "a formula of that name is stored";
    // The test owns the rendered bitmap; without DeleteObject the drawing object count in TearDown
    // would differ.
    HBITMAP picture = platform::renderWindow(dialog.m_hWnd, false);
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "formula_import_dialog"));
    DeleteObject(picture);
    dialog.DestroyWindow();

    // No path is set because this dialog is only shown and compared, never accepted.
    CInOutPutIndexDlg exporting(&core, nullptr);
    exporting.SetMode(CInOutPutIndexDlg::Export);
    ASSERT_TRUE(exporting.CreateModeless());
    exporting.ShowWindow(SW_SHOW);
    EXPECT_EQ(exporting.GetWindowText(), "导出公式");
    EXPECT_FALSE(exporting.GetDlgItem(1044)->IsWindowVisible()) << "the same-name choice is the import's";
    picture = platform::renderWindow(exporting.m_hWnd, false);
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "formula_export_dialog"));
    DeleteObject(picture);
    exporting.DestroyWindow();
}

// A file that cannot be written (here: its folder is a plain file) is no export: the user is told
// so and the dialog stays, instead of the count of formulas that were never written.
TEST_F(ImportExportTest, AnExportThatCannotBeWrittenSaysSoAndKeepsTheDialog)
{
    std::ofstream(folder / "plain") << "not a folder";
    const std::string unwritable = (folder / "plain" / "exported.xml").string();
    CInOutPutIndexDlg dialog(&core, nullptr);
    dialog.SetMode(CInOutPutIndexDlg::Export);
    dialog.SetPath(unwritable);
    std::vector<std::string> messages;
    dialog.message = [&](const std::string& text, UINT) { messages.push_back(text); };
    ASSERT_TRUE(dialog.CreateModeless());
    dialog.Tree().SetCheck(Item(dialog.Tree(), "MINE  "), TRUE);
    EXPECT_FALSE(dialog.Accept());
    ASSERT_EQ(messages.size(), 1u);
    // Only the start of the message, up to and including the path, is fixed; whatever follows may
    // vary.
    EXPECT_EQ(messages[0].rfind("公式文件未能写入：" + unwritable, 0), 0u) << messages[0];
    // A path below a plain file counts as not found, so exists() answers false here instead of
    // throwing.
    EXPECT_FALSE(std::filesystem::exists(unwritable));
    dialog.DestroyWindow();
}

TEST_F(ImportExportTest, ImportKeepsFreeNamesOverwritesUserFormulasOnlyWhenAskedAndNeverSystemOnes)
{
    // With SECOND the file holds two user formulas and one system formula, all of whose names are
    // taken in the core.
    AddUser("SECOND", "第二", "B:MA(C,10);");
    Export({"MINE  ", "MACD  ", "SECOND  "});
    // The stored MINE changes after the export: an overwrite brings the file's text back.
    CIndexFormula* mine = nullptr;
    ASSERT_TRUE(core.GetFormulaSet()->FindFormula("MINE", 1, mine));
    mine->m_source = "A:MA(C,20);";
    mine->m_description = "改过";
    // Each case lists the names that should be left in the import set. Overwriting lets MINE and
    // SECOND in but not MACD, which is a system formula. Renamed to macd9 it becomes the free name
    // MACD9, while "second" clashes with SECOND, so MACD keeps its name and drops out.
    struct Case {
        const char* what;
        bool overwrite;
        const char* rename; // MACD renamed in the tree first
        std::vector<std::string> kept;
    } cases[] = {
        {"ignore same names", false, nullptr, {}},
        {"overwrite user formulas", true, nullptr, {"MINE", "SECOND"}},
        {"a system name renamed is free", false, "macd9", {"MACD9"}},
        {"a rename to a name the import holds is refused", false, "second", {}},
    };
    // The cases stop at the dialog's import set, with a fresh reader and dialog each time.
    for (const Case& c : cases) {
        CFormulaFileReader helper;
        ASSERT_EQ(helper.Open(file()), CFormulaFileReader::Read);
        CInOutPutIndexDlg dialog(&core, nullptr);
        dialog.SetMode(CInOutPutIndexDlg::Import);
        dialog.SetHelper(&helper);
        std::vector<std::string> messages;
        dialog.message = [&](const std::string& text, UINT) { messages.push_back(text); };
        ASSERT_TRUE(dialog.CreateModeless());
        dialog.CheckAll(true);
        if (c.rename)
            dialog.RenameItem(Item(dialog.Tree(), "MACD"), c.rename);
        // 1044 chooses overwriting and 1045 ignoring. CheckDlgButton changes only the control it
        // names, so both are set.
        dialog.CheckDlgButton(c.overwrite ? 1044 : 1045, BST_CHECKED);
        dialog.CheckDlgButton(c.overwrite ? 1045 : 1044, BST_UNCHECKED);
        ASSERT_TRUE(dialog.Accept()) << c.what;
        std::vector<std::string> kept;
        CIndexFormulaSet* set = dialog.GetImportSet();
        // Whatever is kept must be compiled and must be a user formula, including the one that
        // began as the system's MACD.
        for (int i = 0; i < set->GetCount(1); ++i) {
            kept.push_back(set->GetAt(1, i)->m_name);
            EXPECT_NE(set->GetAt(1, i)->GetTable(), nullptr) << "compiled";
            EXPECT_FALSE(set->GetAt(1, i)->IsSystem());
        }
        EXPECT_EQ(kept, c.kept) << c.what;
        // The message check depends on the word "refused" in the case text, so keep it there when
        // rewording.
        if (std::string(c.what).find("refused") != std::string::npos) {
            EXPECT_EQ(messages, std::vector<std::string>{"公式名称与已有的公式名称重名,请重新命名"});
        }
        dialog.DestroyWindow();
    }

    // The manager merges: the stored MINE and SECOND take the file's fields (a change with its
    // bits), the renamed MACD9 is added.
    CVavevevOveagerDlg manager(&core, nullptr);
    manager.chooseFile = [this](bool open, std::string& path) {
        EXPECT_TRUE(open);
        path = file();
        return true;
    };
    manager.runInOut = [](CInOutPutIndexDlg& dialog) {
        EXPECT_TRUE(dialog.CreateModeless());
        dialog.CheckAll(true);
        // The lambda runs on the spot and finds the item by its exact text, so a longer name
        // starting with MACD cannot be renamed by mistake. The rename has to come before Accept,
        // which reads the names.
        dialog.RenameItem([&] {
            HTREEITEM found = nullptr;
            dialog.Tree().Walk([&](HTREEITEM item) {
                if (!found && dialog.Tree().GetItemText(item) == "MACD")
                    found = item;
            });
            return found;
        }(), "MACD9");
        dialog.CheckDlgButton(1044, BST_CHECKED);
        dialog.CheckDlgButton(1045, BST_UNCHECKED);
        const INT_PTR answer = dialog.Accept() ? IDOK : IDCANCEL;
        dialog.DestroyWindow();
        return answer;
    };
    ASSERT_TRUE(manager.CreateModeless());
    manager.ImportFormulas();
    // The pointer fetched before the import sees the new text, so the stored formula was updated
    // in place: its period goes from 20 back to 5.
    EXPECT_EQ(mine->m_source, "A:MA(C,5);");
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes[0].formula, mine);
    // The bits are tested one at a time, because the same record may carry others.
    EXPECT_NE(changes[0].changeFlags & FORMULA_CHANGED_CONTENT, 0);
    EXPECT_NE(changes[0].changeFlags & FORMULA_CHANGED_DESCRIPTION, 0);
    CIndexFormula* added = nullptr;
    // MACD9 reaches the set through the SetUp callback, which adds a formula announced with code
    // 0.
    EXPECT_TRUE(core.GetFormulaSet()->FindFormula("MACD9", 1, added));
    EXPECT_NE(std::find(announced.begin(), announced.end(), 0), announced.end());
    int inTree = 0;
    // Counts the matches instead of stopping at the first, so an item inserted twice would show as
    // 2.
    manager.Tree(2).Walk([&](HTREEITEM item) { inTree += manager.Tree(2).GetItemText(item).rfind("MACD9", 0) == 0; });
    EXPECT_EQ(inTree, 1) << "the added formula shows in the user tree";
    manager.DestroyWindow();
}

TEST_F(ImportExportTest, AFileThatDoesNotLoadEndsTheImportBeforeTheDialog)
{
    // An unclosed tag, so the text cannot be parsed as a document.
    std::ofstream(file()) << "<not a formula file";
    CVavevevOveagerDlg manager(&core, nullptr);
    std::vector<std::string> messages;
    manager.message = [&](const std::string& text, UINT) { messages.push_back(text); };
    manager.chooseFile = [this](bool, std::string& path) {
        path = file();
        return true;
    };
    int dialogs = 0;
    // Should not be called at all; the counter would show it if it were.
    manager.runInOut = [&](CInOutPutIndexDlg&) {
        ++dialogs;
        return INT_PTR(IDCANCEL);
    };
    ASSERT_TRUE(manager.CreateModeless());
    manager.ImportFormulas();
    EXPECT_EQ(messages, std::vector<std::string>{"无法兼容的公式版本,导入失败！"});
    EXPECT_EQ(dialogs, 0);
    manager.DestroyWindow();
}

TEST_F(ImportExportTest, TheChosenFileIsReadNeverWrittenPlainOrPacked)
{
    struct Case {
        const char* what;
        const char* name;
        bool packed;
    } cases[] = {
        {"a plain file (another program's, or unpacked by hand)", "PLAINONE", false},
        {"the packed form the export writes", "PACKEDONE", true},
    };
    for (const Case& c : cases) {
        std::string bytes = Document(FormulaItem(c.name, "A:MA(C,5);"));
        // The input is a copy because bytes also receives the output. From here on bytes is
        // exactly what lands on disk, packed or plain.
        if (c.packed)
            ASSERT_TRUE(CPacklet::compressBuffer(std::string(bytes), bytes));
        const std::filesystem::path chosen = folder / (std::string(c.name) + ".xml");
        Write(chosen, bytes);
        // A damaged file beside it, of the name a user layer of the chosen file would have.
        Write(folder / (std::string(c.name) + "User.xml"), "<damaged");
        // Taken after both files are written, so any later difference comes from the import.
        const auto before = Folder();
        const ImportRun run = ImportAll(chosen.string());
        // No message also means that the damaged neighbour was not reported.
        EXPECT_TRUE(run.messages.empty()) << c.what << ": " << (run.messages.empty() ? "" : run.messages[0]);
        EXPECT_TRUE(Stored(c.name)) << c.what << ": imported";
        EXPECT_EQ(Read(chosen), bytes) << c.what << ": the chosen file is byte for byte as it was";
        EXPECT_EQ(Folder(), before) << c.what << ": nothing written, renamed or removed beside it";
    }
}

TEST_F(ImportExportTest, AnImportThatTakesNothingOrLeavesFormulasOutSaysWhy)
{
    // The tags take 6 + 7 = 13 characters, so the whole text is exactly 1 MB (1048576 bytes) over
    // the limit.
    const std::string spaces(CFormulaFileReader::kFileLimit + (1u << 20) - 13, ' ');
    const std::string huge = "<root>" + spaces + "</root>"; // 9 MB
    std::string hugePacked;
    // A run of spaces packs to a small file, so this one can only be refused by the size of its
    // unpacked text.
    ASSERT_TRUE(CPacklet::compressBuffer(huge, hugePacked));
    const std::string tooLarge = "公式文件太大(9.0MB,最多8.0MB),导入失败！";
    EXPECT_EQ(FormulaFileTooLargeText(huge.size()), tooLarge);
    // A dialog count of 0 means the file was refused before the dialog opened. In the last case
    // the dialog does run: one TWICE and SOUND are imported, while the second TWICE and BROKEN,
    // which calls an unknown function, are reported.
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> messages;
        int dialogs;
        std::vector<const char*> imported;
    } cases[] = {
        {"a file over the limit", huge, {tooLarge}, 0, {}},
        {"a packed file whose text is over the limit", hugePacked, {tooLarge}, 0, {}},
        {"a document without a formula", "<root><IndexType name=\"技术指标\" type=\"1\"/></root>",
         {"文件中没有读到公式,导入失败！"}, 0, {}},
        {"items without a name only", Document("<IndexItem description=\"无名\"/>"),
         {"文件中没有读到公式,导入失败！"}, 0, {}},
        {"formulas left out, each named with its reason",
         Document(FormulaItem("TWICE", "A:MA(C,5);") + FormulaItem("TWICE", "A:MA(C,6);") + FormulaItem("BROKEN", "A:NOSUCHFUNC(C);") +
                  FormulaItem("SOUND", "A:MA(C,7);")),
         {"以下2个公式未导入:\nTWICE(文件中重名)\nBROKEN(无法编译)"}, 1, {"TWICE", "SOUND"}},
    };
    // All cases share one core and one path, so each writes over the file of the case before, and
    // formulas imported earlier stay stored.
    for (const Case& c : cases) {
        Write(file(), c.bytes);
        const ImportRun run = ImportAll(file());
        EXPECT_EQ(run.messages, c.messages) << c.what;
        EXPECT_EQ(run.dialogs, c.dialogs) << c.what;
        for (const char* name : c.imported)
            EXPECT_TRUE(Stored(name)) << c.what << ": " << name;
        EXPECT_FALSE(Stored("BROKEN")) << c.what;
        EXPECT_EQ(Read(file()), c.bytes) << c.what << ": the file is left as it was";
    }
    std::vector<std::string> many;
    // Of 25 entries, F0 to F19 are listed and the last line counts the other 5.
    for (int i = 0; i < 25; ++i)
        many.push_back("F" + std::to_string(i) + "(无法编译)");
    const std::string text = CInOutPutIndexDlg::LeftOutText(many);
    // Cuts the text at the first line break, so only the heading with the full count is compared.
    EXPECT_EQ(text.substr(0, text.find('\n')), "以下25个公式未导入:");
    EXPECT_NE(text.find("F19(无法编译)"), std::string::npos);
    EXPECT_EQ(text.find("F20(无法编译)"), std::string::npos) << "a box of a screen's height";
    EXPECT_NE(text.find("……另有5个"), std::string::npos);
}
